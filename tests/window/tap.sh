#!/bin/sh
# Runs the tap check on a private Xvfb display (exit 77: skipped).
# Usage: tap.sh CHECK
set -u
check=$1
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
export ASAN_OPTIONS

. "$(dirname "$0")/../xvfb.sh"
require Xvfb timeout
cd "$dir" || exit 1
fail() {
    echo "FAIL: $*"
    exit 1
}
startx
timeout -k 2 30 "$check"
status=$?
[ "$status" -eq 124 ] && fail "the tap check did not end within 30 s"
exit "$status"
