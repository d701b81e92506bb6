#!/bin/sh
# The real game with a virtual pad on a private Xvfb display: the level walked
# with the left stick, a bomb from A, the menu from Start, Quit by the D-pad
# and A, and A again to answer Quit's question (see pad.cpp).
# Usage: run.sh PADTEST RUNDIR   (exit 77: skipped, a tool is missing or no virtual joystick)
set -u
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"  # the display libraries' own blocks, as in window_game
export ASAN_OPTIONS
padtest=$1
rundir=$2

. "$(dirname "$0")/../xvfb.sh"
require Xvfb xdotool timeout
cd "$dir" || exit 1

fail() {
    echo "FAIL: $*"
    echo "--- output:"; cat out.txt 2>/dev/null
    echo "--- errors:"; cat err.txt 2>/dev/null
    exit 1
}

startx
# SDL's silent sound driver: no sound device is needed.
SDL_AUDIODRIVER=dummy
export SDL_AUDIODRIVER

# A corridor east from the start, and a muflon shut in so that the level stays on.
printf 'Z Z Z Z Z Z Z Z Z Z \nZ P               Z \nZ Z Z Z Z Z Z Z Z Z \nZ M Z Z Z Z Z Z Z Z \nZ Z Z Z Z Z Z Z Z Z ' >corridor

timeout -k 5 60 "$padtest" --data "$rundir" --save-dir "$dir/save" --map "$dir/corridor" >out.txt 2>err.txt </dev/null &
pid=$!
waitfor xdotool search --name '^bombmaze$' >/dev/null || fail "no window titled bombmaze"
wid=$(xdotool search --name '^bombmaze$' | head -n 1)
# Pads speak only to the window that has the focus.
timeout 5 xdotool windowfocus --sync "$wid" || fail "the window never took the focus"
wait "$pid"
status=$?
pid=
[ "$status" -eq 77 ] && { cat out.txt; exit 77; }
[ "$status" -eq 0 ] || fail "status $status"
cat out.txt
exit 0
