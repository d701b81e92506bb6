#!/bin/sh
# The level editor in a real window on a private Xvfb display, driven by
# xdotool: it opens a shipped level, a click places a wall (the window changes
# at that cell), the view shows in the corner, the play key starts the game on
# the edited level, and Escape and Quit in the game bring the editor back.
# Usage: run.sh EDITOR RUNDIR   (exit 77: skipped, a tool is missing)
set -u
# The display libraries' own blocks, as in window_game.
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
export ASAN_OPTIONS
editor=$1
rundir=$2

. "$(dirname "$0")/../xvfb.sh"
require Xvfb xdotool import convert cmp

fail() {
    echo "FAIL: $*"
    echo "--- editor errors:"; cat "$dir/err.txt" 2>/dev/null
    exit 1
}

cp "$rundir/level1" "$dir/level1" || fail "no level1 in $rundir"
HOME=$dir/home
XDG_DATA_HOME=$dir/xdg
SDL_AUDIODRIVER=dummy
export HOME XDG_DATA_HOME SDL_AUDIODRIVER
cd "$dir" || exit 1
startx

"$editor" --data "$rundir" level1 >out.txt 2>err.txt </dev/null &
pid=$!
waitfor xdotool search --name '^bombmaze-edit$' >/dev/null || fail "no window titled bombmaze-edit"
wid=$(xdotool search --name '^bombmaze-edit$' | head -n 1)
timeout 5 xdotool windowfocus --sync "$wid" || fail "the window never took the focus"

alive() { kill -0 "$pid" 2>/dev/null || fail "the editor ended early"; }
shot() { alive; timeout 10 import -window "$1" "$2" 2>/dev/null || fail "no screenshot $2"; }
# The colour of a pixel of a picture, and the colours in a part of it.
pixel() { convert "$1" -format "%[pixel:p{$2}]" info:; }
colours() { convert "$1" -crop "$2" +repage -format '%k' info:; }

# The window is 960 x 720, the 320 x 200 frame at 3 x 3.6. level1 is 15 x 11
# cells of 10 frame pixels from (5, 25): cell 2 of the second line is floor,
# the first cell a wall; these are window pixels inside each, clear of the
# cursor's frame and the view's eye mark.
floor=82,134
wall=22,98
sleep 0.5
shot "$wid" before.png
[ "$(pixel before.png $floor)" != "$(pixel before.png $wall)" ] || fail "the floor cell looks like a wall"
[ "$(colours before.png 480x360+480+0)" -gt 30 ] ||
    fail "the view in the corner is $(colours before.png 480x360+480+0) colours"

xdotool mousemove --window "$wid" 90 144
sleep 0.2
xdotool click 1
sleep 0.5
shot "$wid" placed.png
[ "$(pixel placed.png $floor)" = "$(pixel before.png $wall)" ] ||
    fail "the clicked cell shows $(pixel placed.png $floor), not the wall's $(pixel before.png $wall)"

# P: the level goes to the custom map and the game plays it in a window of its own.
xdotool key p
waitfor xdotool search --name '^bombmaze$' >/dev/null || fail "no game window after P"
gid=$(xdotool search --name '^bombmaze$' | head -n 1)
map=$XDG_DATA_HOME/bombmaze/mapa
[ "$(cmp -l "$rundir/level1" "$map" 2>/dev/null | wc -l)" -eq 1 ] ||
    fail "the custom map is not level1 with one cell changed"
[ "$(cmp -l "$rundir/level1" "$map" 2>/dev/null | awk "{print \$1}")" -eq 36 ] ||
    fail "the changed byte is not the letter of cell 2 of the second line"
gpid=$(xdotool getwindowpid "$gid")
tr '\0' ' ' <"/proc/$gpid/cmdline" | grep -q -- "--map $map" || fail "the game was not given --map $map"
timeout 5 xdotool windowfocus --sync "$gid" || fail "the game's window never took the focus"
# The intro fades in, a key cuts it short, the menu fades out and the custom map comes in.
sleep 1.2
xdotool key space
sleep 3
timeout 10 import -window "$gid" game.png 2>/dev/null || fail "no screenshot of the game"
[ "$(convert game.png -format '%k' info:)" -gt 8 ] || fail "the game shows $(convert game.png -format '%k' info:) colours"

# Escape to the menu, up to Quit, and yes to its question: the editor is back.
xdotool key Escape
sleep 0.8
xdotool key Up
sleep 0.3
xdotool key Return
sleep 0.5
xdotool key Return
waitfor sh -c '! kill -0 '"$gpid"' 2>/dev/null' || fail "the game did not end at Quit"
waitfor xdotool search --name '^bombmaze-edit$' >/dev/null || fail "the editor's window did not come back"
wid=$(xdotool search --name '^bombmaze-edit$' | head -n 1)
timeout 5 xdotool windowfocus --sync "$wid" || fail "the editor's window never took the focus again"
sleep 0.5
shot "$wid" back.png
[ "$(pixel back.png $floor)" = "$(pixel before.png $wall)" ] || fail "the edit is gone after the game"

# Escape, and yes to letting the change go: the editor ends with status 0.
xdotool key Escape
sleep 0.3
xdotool key Return
i=0
while kill -0 "$pid" 2>/dev/null; do
    i=$((i + 1))
    [ $i -ge 100 ] && fail "the editor did not end within 5 s of Escape"
    sleep 0.05
done
wait "$pid"
status=$?
pid=
[ "$status" -eq 0 ] || fail "the editor ended with status $status"
# What it saw, kept for a person to look at.
if [ -n "${BOMBMAZE_OUT:-}" ]; then
    mkdir -p "$BOMBMAZE_OUT" && cp before.png placed.png game.png back.png "$BOMBMAZE_OUT/"
fi
exit 0
