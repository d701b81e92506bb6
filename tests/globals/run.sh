#!/bin/sh
# Checks scripts/globals on a made-up tree of one source file compiled for
# real: what it lists and counts, that a listed tree passes, and that an
# unlisted global of each kind, a stale entry, an entry with no reason and a
# source left unbuilt each fail, named.
# Run from anywhere: sh tests/globals/run.sh [C++ COMPILER]
set -eu

cxx=${1:-c++}
script=$(cd "$(dirname "$0")/../.." && pwd)/scripts/globals
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
t=$tmp/t
obj=$t/build/src/CMakeFiles/bombmaze-core.dir/world/map.cpp.o

# Every kind of variable once: mutable ones of each linkage and scope, and
# read-only ones (const, a const table of pointers, a string literal) that
# must not count; the std::string's guard variable must not either.
cat > "$tmp/map.cpp" <<'EOF'
#include <string>
#include "world/map.h"
namespace bombmaze {
int mapxsize;
const char *name = "grid";
const int fixed = 3;
const char *const names[] = {"a", "b"};
static int count;
namespace {
int seen[4];
}
int step(int k)
{
    count += k;
    seen[k & 3] += count;
    return seen[(k + 1) & 3] + fixed + mapxsize;
}
int tally(void)
{
    static int calls;
    return ++calls;
}
const char *remember(const char *s)
{
    static std::string own;
    own = s;
    return own.c_str();
}
const char *pick(int i)
{
    return names[i & 1];
}
}  // namespace bombmaze
EOF

# fresh [EXTRA SOURCE]: the tree with map.cpp (and EXTRA appended) built, and
# an allowlist of its six globals.
fresh() {
    rm -rf "$t"
    mkdir -p "$t/scripts" "$t/src/world" "$(dirname "$obj")"
    cp "$script" "$t/scripts/globals"
    printf 'namespace bombmaze {\nextern int mapxsize;\nextern const char *name;\nextern const int fixed;\n}\n' \
        > "$t/src/world/map.h"
    cp "$tmp/map.cpp" "$t/src/world/map.cpp"
    if [ $# -gt 0 ]; then
        printf 'namespace bombmaze {\n%s\n}\n' "$1" >> "$t/src/world/map.cpp"
    fi
    "$cxx" -std=c++20 -O2 -I"$t/src" -c "$t/src/world/map.cpp" -o "$obj"
    cat > "$t/scripts/globals-allowed.txt" <<'EOF'
# The fixture's globals.
src/world/map.cpp  mapxsize  the grid's width
src/world/map.cpp  name      its name
src/world/*.cpp    [cs]*     a pattern for two
src/world/map.cpp  tally()::calls     calls so far
src/world/map.cpp  remember()::own    kept
EOF
}

# expect RC PATTERN WHAT [ARGS]: runs the copied script from an unrelated
# directory, wants exit status RC and the fixed string PATTERN in its output.
expect() {
    rc=$1 pattern=$2 what=$3
    shift 3
    status=0
    (cd / && "$t/scripts/globals" "$@") > "$tmp/out" 2>&1 || status=$?
    if [ "$status" -ne "$rc" ] || ! grep -qF -- "$pattern" "$tmp/out"; then
        echo "FAIL: $what: wanted status $rc and '$pattern', got status $status:"
        sed 's/^/    /' "$tmp/out"
        failures=$((failures + 1))
    else
        echo "ok: $what"
    fi
}

fresh
(cd / && "$t/scripts/globals" --list) > "$tmp/list"
printf '%s\n' 'src/world/map.cpp  count' 'src/world/map.cpp  mapxsize' 'src/world/map.cpp  name' \
    'src/world/map.cpp  remember()::own' 'src/world/map.cpp  seen' 'src/world/map.cpp  tally()::calls' > "$tmp/want"
if cmp -s "$tmp/list" "$tmp/want"; then
    echo "ok: the list has the mutable globals alone, named as documented"
else
    echo "FAIL: the list:"; diff "$tmp/want" "$tmp/list" | sed 's/^/    /'; failures=$((failures + 1))
fi

expect 0 "6 mutable globals, each listed (5 entries)" "a listed tree passes"

(cd / && "$t/scripts/globals" --counts) > "$tmp/counts"
counted=0
for want in "mutable globals: 6" "(a) declared extern in src/'s headers: 2" "(b) the rest: 4" \
    "static or in an anonymous namespace: 2" "function-local statics: 2" "declared in no header: 0" \
    "1 of them: 1 extern lines with no const; 2 variables declared extern, not const themselves"; do
    if ! grep -qF -- "$want" "$tmp/counts"; then
        echo "FAIL: --counts lacks '$want':"; sed 's/^/    /' "$tmp/counts"; counted=1
    fi
done
[ "$counted" -eq 0 ] && echo "ok: --counts" || failures=$((failures + 1))

# An unlisted global of each kind, each used so that the optimiser keeps it.
while read -r kind symbol source; do
    fresh "$source"
    expect 1 "src/world/map.cpp  $symbol" "an unlisted $kind global fails, named"
done <<'EOF'
external planted int planted; int plant(void) { return ++planted; }
file-local planted namespace { int planted; } int plant(void) { return ++planted; }
function-local plant()::planted int plant(int k) { static int planted; return planted += k; }
thread-local planted thread_local int planted; int plant(void) { return ++planted; }
EOF

fresh
printf 'src/world/map.cpp  gone  taken away since\n' >> "$t/scripts/globals-allowed.txt"
expect 1 "globals-allowed.txt:7: src/world/map.cpp  gone" "a stale entry fails, named"

fresh
printf 'src/world/map.cpp  seen\n' >> "$t/scripts/globals-allowed.txt"
expect 2 "globals-allowed.txt:7: wants FILE SYMBOL REASON" "an entry with no reason fails"

fresh
printf 'int later;\n' > "$t/src/world/objects.cpp"
expect 1 "not built in" "a source with no object fails, named"
grep -qF "src/world/objects.cpp" "$tmp/out" || { echo "FAIL: the unbuilt source is not named"; failures=$((failures + 1)); }

cd /
[ "$failures" -eq 0 ] || { echo "$failures failed"; exit 1; }
echo "all passed"
