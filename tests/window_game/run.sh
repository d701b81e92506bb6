#!/bin/sh
# The real game in a real window on a private Xvfb display, played with xdotool:
# the intro, New game, a few steps and a bomb, a look at the view, Escape, Quit.
# Usage: run.sh GAME RUNDIR   (exit 77: skipped, a tool is missing)
set -u
# Under the sanitizers: SDL and the X libraries keep blocks until exit (some from
# modules they load themselves); those are not ours. The game's own memory is
# checked by the scripted sessions.
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
export ASAN_OPTIONS
game=$1
rundir=$2

. "$(dirname "$0")/../xvfb.sh"
require Xvfb xdotool import convert compare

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
waitfor xdotool search --name '^bombmaze$' >/dev/null || fail "no window titled bombmaze"
wid=$(xdotool search --name '^bombmaze$' | head -n 1)
xdotool windowfocus --sync "$wid"

# import waits for a click when its window is gone: look first, and never for long.
alive() { kill -0 "$pid" 2>/dev/null || fail "the game ended early"; }
look() { alive; timeout 10 import -window "$wid" "$1" 2>/dev/null || fail "no screenshot $1"; }
colours() { convert "$1" -format '%k' info:; }
bright() { [ "$(convert "$1" -format "%[fx:mean>$2]" info:)" = 1 ]; }
differ() { compare -metric AE "$1" "$2" null: 2>&1 | sed 's/ .*//'; }
# The intro is fading in: the window is no longer black.
lit() { look now.png && bright now.png 0.05; }
# A lit picture that holds still: two looks a few refreshes apart agree.
still() { look a.png && sleep 0.05 && look now.png && [ "$(differ a.png now.png)" = 0 ] && bright now.png 0.05; }
# A still picture other than $1.
stillbut() { still && [ "$(differ "$1" now.png)" != 0 ]; }
# The picture $1 itself.
showing() { look now.png && [ "$(differ "$1" now.png)" = 0 ]; }
# The menu has faded out: far darker than the menu picture $1.
mean() { convert "$1" -format '%[fx:mean]' info:; }
dimmed() { look now.png && awk -v a="$(mean now.png)" -v b="$(mean "$1")" 'BEGIN { exit !(a < b / 3) }'; }
# A view of the level: many colours, lit, most of it unlike the menu $1.
view() {
    look now.png && bright now.png 0.05 && [ "$(colours now.png)" -gt 8 ] &&
        [ "$(differ "$1" now.png)" -gt 100000 ] 2>/dev/null
}

# The intro fades in, holds still, and a key cuts its hold short: it fades
# out and the menu shows, still.
waitfor lit || fail "the intro never showed"
waitfor still || fail "the intro never held still"
cp now.png intro.png
xdotool key space
waitfor stillbut intro.png || fail "no menu after the intro"
cp now.png menu.png
[ "$(colours menu.png)" -gt 8 ] || fail "the menu is $(colours menu.png) colours"

# New game: the menu fades out and level 1 comes in; Up walks, and the view moves.
xdotool key Return
waitfor dimmed menu.png || fail "the menu did not fade out"
waitfor view menu.png || fail "no view of level 1 after the menu: $(colours now.png) colours, $(differ menu.png now.png) pixels unlike the menu"
cp now.png start.png
xdotool keydown Up
sleep 0.4  # how long the key is held: a walk of about two cells
xdotool keyup Up
waitfor stillbut start.png || fail "the view did not move on Up"
xdotool key Return

# Back to the menu, up from New game to Quit, and the program ends with status 0.
xdotool key Escape
waitfor showing menu.png || fail "Escape did not bring back the menu, the pointer on New game"
xdotool key Up
waitfor stillbut menu.png || fail "Up did not move the pointer"
xdotool key Return
i=0
while kill -0 "$pid" 2>/dev/null; do
    i=$((i + 1))
    [ $i -ge 100 ] && fail "the game did not end within 5 s of Quit"
    sleep 0.05
done
wait "$pid"
status=$?
pid=
[ "$status" -eq 0 ] || fail "the game ended with status $status"
exit 0
