#!/bin/sh
# Checks scripts/deps-graph on small made-up source trees: a clean one passes,
# and each kind of wrong include fails with the offending file named.
# Run from anywhere: sh tests/deps_graph/run.sh
set -eu

script=$(cd "$(dirname "$0")/../.." && pwd)/scripts/deps-graph
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0

# A tree that keeps every rule: includes down, within a folder (also by a
# path next to the file), system headers, and the program's main() on top.
clean() {
    rm -rf "$tmp/t"
    mkdir -p "$tmp/t/scripts" "$tmp/t/src/base" "$tmp/t/src/world" "$tmp/t/src/player" \
        "$tmp/t/src/enemies" "$tmp/t/src/frame" "$tmp/t/src/platform/sdl"
    cp "$script" "$tmp/t/scripts/deps-graph"
    cd "$tmp/t/src"
    printf '#pragma once\n#include <cstdio>\n' > base/units.h
    printf '#include "base/units.h"\n' > platform/vga.h
    printf '#include "platform/vga.h"\n#include <SDL.h>\n' > platform/sdl/platform.cpp
    printf '#include "base/units.h"\n' > world/map.h
    printf '#include "map.h"\n#include "platform/vga.h"\n' > world/map.cpp
    printf '#include "world/map.h"\n' > player/player.h
    printf '#include "world/map.h"\n' > enemies/tuton.h
    printf '#include "player/player.h"\n#include "enemies/tuton.h"\n' > frame/main.h
    printf '#include "frame/main.h"\n' > bombmaze.cpp
}

# expect RC PATTERN WHAT: runs the copied script from an unrelated directory,
# wants exit status RC and PATTERN in its output.
expect() {
    status=0
    (cd / && "$tmp/t/scripts/deps-graph") > "$tmp/out" 2>&1 || status=$?
    if [ "$status" -ne "$1" ] || ! grep -qF -- "$2" "$tmp/out"; then
        echo "FAIL: $3: wanted status $1 and '$2', got status $status:"
        sed 's/^/    /' "$tmp/out"
        failures=$((failures + 1))
    else
        echo "ok: $3"
    fi
}

clean
expect 0 "frame -> player  (1 includes)" "clean tree passes and prints its edges"

clean
printf '#include "base/units.h"\n#include "player/player.h"\n' > world/bad.cpp
expect 1 'src/world/bad.cpp:2: #include "player/player.h": world includes player' "include from a higher layer"

clean
printf '#include "../frame/main.h"\n' > world/rel.cpp
expect 1 'src/world/rel.cpp:1: #include "../frame/main.h": world includes frame' "relative path to a higher layer"

clean
printf '#include "player/player.h"\n' > enemies/muflon.cpp
expect 1 'src/enemies/muflon.cpp:1: #include "player/player.h": enemies includes player, on the same floor' "enemies includes player"

clean
printf '#include "enemies/tuton.h"\n' > player/walk.cpp
expect 1 'src/player/walk.cpp:1: #include "enemies/tuton.h": player includes enemies, on the same floor' "player includes enemies"

clean
mkdir sound
printf '#include "base/units.h"\n' > sound/mix.h
expect 1 'src/sound/mix.h: not in a known layer folder' "unknown folder"

clean
printf '#include "sound/mix.h"\n' > frame/main.cpp
expect 1 'src/frame/main.cpp:1: #include "sound/mix.h": not in a known layer folder' "include from an unknown folder"

clean
(cd / && "$tmp/t/scripts/deps-graph" --dot) > "$tmp/dot"
if grep -q '^digraph' "$tmp/dot" && grep -qF '"world" -> "platform" [label="1"];' "$tmp/dot"; then
    echo "ok: --dot"
else
    echo "FAIL: --dot"; sed 's/^/    /' "$tmp/dot"; failures=$((failures + 1))
fi

cd /
[ "$failures" -eq 0 ] || { echo "$failures failed"; exit 1; }
echo "all passed"
