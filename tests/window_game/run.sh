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
findwindow() {
    wid=$(timeout -k 2 5 xdotool search --name '^bombmaze$' | head -n 1)
    [ -n "$wid" ]
}
waitfor findwindow || fail "start: no window titled bombmaze within 5 s"
step "focus on the window" 5 xdotool windowfocus --sync "$wid"

# import waits for a click when its window is gone: look first, and never for long.
alive() { kill -0 "$pid" 2>/dev/null || fail "the game ended early"; }
shot() { alive; step "screenshot $1" 10 import -window "$wid" "$1"; }
colours() { timeout -k 2 5 convert "$1" -format '%k' info:; }
key() { alive; step "key $*" 5 xdotool key "$@"; }
lit() {  # the window is no longer black: the intro is fading in
    alive
    timeout -k 2 5 import -window "$wid" lit.png 2>/dev/null &&
        [ "$(timeout -k 2 5 convert lit.png -format '%[fx:mean>0.05]' info:)" = 1 ]
}

# The intro fades in (about 0.9 s), then a key cuts its hold short and it fades out.
waitfor lit || fail "the intro never showed (waited 5 s)"
sleep 1.2
key space
sleep 1.3
shot menu.png
[ "$(colours menu.png)" -gt 8 ] 2>/dev/null || fail "the menu is '$(colours menu.png)' colours"

# New game: the menu fades out and level 1 comes in.
key Return
sleep 1.3
alive
step "key Up down" 5 xdotool keydown Up
sleep 0.4
step "key Up up" 5 xdotool keyup Up
key Return
sleep 0.3
shot play.png
[ "$(colours play.png)" -gt 8 ] 2>/dev/null || fail "the view is '$(colours play.png)' colours"
differ=$(timeout -k 2 10 compare -metric AE menu.png play.png null: 2>&1)
[ "${differ%% *}" -gt 100000 ] 2>/dev/null || fail "the view looks like the menu ($differ pixels differ)"

# Back to the menu, up from New game to Quit, and the program ends with status 0.
key Escape
sleep 0.5
key Up
sleep 0.2
key Return
gone() { ! kill -0 "$pid" 2>/dev/null; }
waitfor gone || fail "Quit: the game did not end within 5 s"
wait "$pid"
status=$?
pid=
[ "$status" -eq 0 ] || fail "Quit: the game ended with status $status"
exit 0
