#!/bin/sh
# Each way of enlarging draws the picture the game drew before, on every
# renderer SDL offers on a private Xvfb display (exit 77: skipped).
set -u
check=$1
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
export ASAN_OPTIONS

. "$(dirname "$0")/../xvfb.sh"
require Xvfb
cd "$dir" || exit 1
fail() {
    echo "FAIL: $*"
    exit 1
}
# Room for the largest window the check opens.
Xvfb -displayfd 3 -screen 0 2048x1536x24 -nolisten tcp 3>display.txt 2>xvfb.log </dev/null &
xvfb=$!
waitfor grep -q . display.txt || fail "Xvfb did not start: $(cat xvfb.log)"
DISPLAY=:$(cat display.txt)
export DISPLAY

ran=0
for driver in opengl opengles2 software; do
    SDL_RENDER_DRIVER=$driver "$check"
    status=$?
    [ "$status" -eq 77 ] && continue
    [ "$status" -eq 0 ] || exit 1
    ran=$((ran + 1))
done
[ "$ran" -gt 0 ] || { echo "skipped: no renderer could open a window"; exit 77; }
exit 0
