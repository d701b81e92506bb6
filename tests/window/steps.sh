#!/bin/sh
# The window scripts' bounds (tests/xvfb.sh): a step that hangs, even one that
# shrugs off SIGTERM, or that fails, ends the script with its own name; a wait
# for what never comes gives up. No display is needed.
set -u
. "$(dirname "$0")/../xvfb.sh"
failures=0
fail() {
    echo "$*"
    exit 1
}
# The last line one step says when run in a subshell (the shell may first
# report a command it saw killed), and its status.
expect() {  # WANT STATUS -- COMMAND...
    want=$1
    wantst=$2
    shift 3
    got=$( ("$@") 2>&1)
    st=$?
    got=$(printf '%s\n' "$got" | tail -n 1)
    if [ "$got" != "$want" ] || [ "$st" -ne "$wantst" ]; then
        echo "FAIL: '$*' said '$got' with status $st; expected '$want' with status $wantst"
        failures=$((failures + 1))
    fi
}
expect "a step that hangs: no answer within 1 s" 1 -- step "a step that hangs" 1 sleep 30
expect "a deaf step: no answer within 1 s" 1 -- step "a deaf step" 1 sh -c 'trap "" TERM; sleep 30'
expect "a failing step: failed with status 3" 1 -- step "a failing step" 5 sh -c 'exit 3'
expect "" 0 -- step "a quick step" 5 true
slow() { sleep 1; false; }
expect "" 1 -- waitfor slow
expect "" 1 -- waitfor false
expect "" 0 -- waitfor true
[ "$failures" -eq 0 ] || exit 1
exit 0
