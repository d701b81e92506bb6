#!/bin/sh
# scripts/mutate on a project of one small file: it must name the one mutant
# the fixture's tests let through, kill the others (a loop that never ends
# among them, through the time it gives the tests), trying the tests of the
# mutated file's own test source first and the whole suite only on what gets
# past the test binary, not count a failure that does not come again, leave
# out the two listed as equivalent, fail a score bar above the score it
# reached unless fewer mutants were judged than asked for, and keep the
# mutants of a sample when code is added above them.
# Run from anywhere: sh tests/mutate/run.sh
set -eu
here=$(cd "$(dirname "$0")" && pwd)
script=$here/../../scripts/mutate
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cp -r "$here/fixture" "$tmp/p"
failures=0

status=0
python3 "$script" --root "$tmp/p" --workdir "$tmp/w" --files clamp.cpp -j 4 --test-timeout 1 \
    --target fixture-tests fixture-gtests --min-score 95 >"$tmp/out" 2>&1 </dev/null || status=$?

check() {  # what, then a command that must succeed
    what=$1
    shift
    if ! "$@" >/dev/null 2>&1; then
        echo "FAIL: $what"
        failures=$((failures + 1))
    fi
}
check "exit status 1 below the score bar (got $status)" test "$status" -eq 1
check "the untested upper bound survives" \
    grep -qxF 'survived [drop check] clamp.cpp:7: if (v > hi) → if (false)' "$tmp/out"
check "no other survivor" test "$(grep -c '^survived' "$tmp/out")" -eq 1
check "the score and the equivalents left out" \
    grep -qF 'mutate: 14 judged, 13 killed: a score of 92.9%; 1 survived, 0 did not compile, 2 listed as equivalent' "$tmp/out"
check "the score under the bar said" grep -qxF 'mutate: score 92.9% below 95%' "$tmp/out"
kill_by() {  # line, operator, before, after, then what killed it
    grep -qxF "$(printf 'killed\tclamp.cpp:%s\t%s\t%s\t%s\t%s' "$@")" "$tmp/w/results.tsv"
}
check "the tested lower bound is killed by clamp.cpp's own test" \
    kill_by 5 'drop check' 'if (v < lo)' 'if (false)' 'Clamp.LowerBound (Failed)'
# Steps.OfFour comes first in the binary and fails too, but is not clamp.cpp's.
check "a lost step is killed by clamp.cpp's own test first" \
    kill_by 18 'drop assignment' 's++;' ';' 'Halves.EvenCount (Failed)'
check "the endless loop is killed by the timeout" \
    kill_by 17 'drop assignment' 'n -= 2;' ';' 'Halves.EvenCount (Timeout)'
check "a mutant the test binary lets through is killed by the rest of the suite" \
    kill_by 17 literal 'n -= 2;' 'n -= 3;' 'clamp.InsideAndBelow (Failed)'
check "the equivalents are not run" sh -c "! grep -qF '<= lo' '$tmp/w/results.tsv'"
# The same bar over fewer mutants than --min-judged asks for: printed, not failed.
# The workers' builds are kept, so this run only tries the mutants again.
status=0
python3 "$script" --root "$tmp/p" --workdir "$tmp/w" --files clamp.cpp -j 4 --test-timeout 1 \
    --target fixture-tests fixture-gtests --min-score 95 --min-judged 15 >"$tmp/few" 2>&1 </dev/null || status=$?
check "below the bar but too few judged: exit status 0 (got $status)" test "$status" -eq 0
check "too few judged: said" grep -qF 'mutate: 14 mutants are too few to judge the score by (fewer than 15)' "$tmp/few"
# A failure of the whole suite that does not come again when its test runs
# alone is the machine's, not the mutant's: met by a test failing once, the
# survivor still survives, after the whole suite once more.
status=0
MUTATE_FLAKE=$tmp/runs python3 "$script" --root "$tmp/p" --workdir "$tmp/w" --files clamp.cpp -j 1 --test-timeout 1 \
    --target fixture-tests fixture-gtests --grep 'clamp\.cpp:7: .* if \(false\)' >"$tmp/flaky" 2>&1 </dev/null ||
    status=$?
check "a failure once: exit status 0 (got $status)" test "$status" -eq 0
check "a failure once kills nothing" \
    grep -qxF 'survived [drop check] clamp.cpp:7: if (v > hi) → if (false)' "$tmp/flaky"
check "the failing test ran: with the unmutated suite, the mutant's, alone, the mutant's again" \
    test "$(cat "$tmp/runs" 2>/dev/null)" = 4
for w in "$tmp"/w/w*/tree; do
    check "the worker copy $w is left unmutated" cmp "$here/fixture/clamp.cpp" "$w/clamp.cpp"
done

# A sample keeps its mutants while the code around them changes: with lines
# and a function of k mutants put above them, the first sample's mutants are
# all in a sample k larger (each new mutant can push out one at most).
list() {  # project, sample size: the mutants drawn, without line numbers
    python3 "$script" --root "$1" --files clamp.cpp --equivalent "$tmp/none" --list --sample "$2" --seed 7 2>/dev/null </dev/null |
        sed -n 's/^  \[[^]]*\] \([^:]*\):[0-9]*:/\1:/p' | sort
}
cp -r "$here/fixture" "$tmp/q"
{ printf '// moved down\n\nint low(int v)\n{\n    return v < 10 ? v : 10;\n}\n'; cat "$here/fixture/clamp.cpp"; } \
    >"$tmp/q/clamp.cpp"
count() { python3 "$script" --root "$1" --files clamp.cpp --list 2>/dev/null </dev/null | sed -n 's/^mutate: \([0-9]*\) mutants.*/\1/p'; }
k=$(($(count "$tmp/q") - $(count "$tmp/p")))
list "$tmp/p" 6 >"$tmp/s1"
list "$tmp/q" $((6 + k)) >"$tmp/s2"
check "the new function brings mutants (got $k)" test "$k" -gt 0
check "a sample of 6 drawn" test "$(wc -l <"$tmp/s1")" -eq 6
check "the sample keeps its mutants when code above them is added" \
    sh -c "comm -23 '$tmp/s1' '$tmp/s2' | grep -q . && exit 1 || exit 0"

if [ "$failures" -ne 0 ]; then
    echo "--- scripts/mutate printed:"
    cat "$tmp/out"
    exit 1
fi
echo "mutate: the known survivor and the known kills reported"
