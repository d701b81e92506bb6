#!/bin/sh
# The real game in a real window on a private Xvfb display, played with xdotool:
# the intro, New game, a few steps and a bomb, a look at the view, Escape, Quit.
# Usage: run.sh GAME RUNDIR   (exit 77: skipped, a tool is missing)
# Every step is bounded and names itself when it fails.
set -u
# Under the sanitizers: SDL and the X libraries keep blocks until exit (some from
# modules they load themselves); those are not ours. The game's own memory is
# checked by the scripted sessions.
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
export ASAN_OPTIONS
game=$1
rundir=$2

. "$(dirname "$0")/../xvfb.sh"
require Xvfb xdotool import convert compare timeout

# A copy of the run directory, so that nothing the game writes lands in the build.
cp "$rundir"/* "$dir"/ || { echo "FAIL: no run directory at $rundir"; exit 1; }
cd "$dir" || exit 1

fail() {
    echo "FAIL: $*"
    echo "--- game errors:"; cat err.txt 2>/dev/null
    exit 1
}

startx

"$game" >out.txt 2>err.txt </dev/null &
pid=$!
waitfor findwindow || fail "start: no window titled bombmaze within 5 s"
step "focus on the window" 5 xdotool windowfocus --sync "$wid"

# import waits for a click when its window is gone: look first, and never for long.
alive() { kill -0 "$pid" 2>/dev/null || fail "the game ended early"; }
shot() { alive; step "screenshot $1" 10 import -window "$wid" "$1"; }
colours() { timeout -k 2 5 convert "$1" -format '%k' info:; }
key() { alive; step "key $*" 5 xdotool key "$@"; }

# The intro fades in and holds; a key cuts its hold short, it fades out and
# the menu fades in.
waitfor lit || fail "the intro never showed (waited 5 s)"
waitfor steady intro.png || fail "the intro did not hold still within 5 s"
key space
waitfor steady_unlike intro.png menu.png || fail "no menu within 5 s of the key"
[ "$(colours menu.png)" -gt 8 ] 2>/dev/null || fail "the menu is '$(colours menu.png)' colours"

# New game: the menu fades out and level 1 comes in (its enemies may walk).
key Return
waitfor steady_unlike menu.png ready.png 20000 || fail "no view of level 1 within 5 s of New game"
alive
# A step forward: Up held for 0.4 s of the game's own clock or more.
step "key Up down" 5 xdotool keydown Up
sleep 0.4
step "key Up up" 5 xdotool keyup Up
key Return
waitfor moved_from ready.png play.png || fail "the view did not move within 5 s of the step"
[ "$(colours play.png)" -gt 8 ] 2>/dev/null || fail "the view is '$(colours play.png)' colours"
differ=$(pixelsapart menu.png play.png)
[ "$differ" -gt 100000 ] 2>/dev/null || fail "the view looks like the menu ($differ pixels differ)"

# Back to the menu, up from New game to Quit, and the program ends with status 0.
key Escape
waitfor steady_unlike play.png back.png || fail "no menu within 5 s of Escape"
key Up
waitfor moved_from back.png quit.png || fail "the menu's cursor did not move within 5 s of Up"
key Return
gone() { ! kill -0 "$pid" 2>/dev/null; }
waitfor gone || fail "Quit: the game did not end within 5 s"
wait "$pid"
status=$?
pid=
[ "$status" -eq 0 ] || fail "Quit: the game ended with status $status"
exit 0
