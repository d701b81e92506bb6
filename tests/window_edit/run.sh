#!/bin/sh
# The level editor in a real window on a private Xvfb display, driven by
# xdotool: it opens a shipped level, a click places a wall (the window changes
# at that cell), the view shows in the corner, the play key starts the game on
# the edited level, and Escape and Quit in the game bring the editor back;
# then SIGHUP, SIGINT and SIGTERM each end an editor with its changes kept.
# Usage: run.sh EDITOR RUNDIR   (exit 77: skipped, a tool is missing)
set -u
# The display libraries' own blocks, as in window_game.
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
export ASAN_OPTIONS
editor=$1
rundir=$2

. "$(dirname "$0")/../xvfb.sh"
require Xvfb xdotool import convert compare cmp timeout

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

# Every step is bounded and names itself when it fails.
"$editor" --data "$rundir" level1 >out.txt 2>err.txt </dev/null &
pid=$!
waitfor findwindow bombmaze-edit || fail "start: no window titled bombmaze-edit within 5 s"
step "focus on the editor" 5 xdotool windowfocus --sync "$wid"

alive() { kill -0 "$pid" 2>/dev/null || fail "the editor ended early"; }
xdo() { alive; step "xdotool $*" 5 xdotool "$@"; }
# The colour of a pixel of a picture, and the colours in a part of it.
pixel() { timeout -k 2 5 convert "$1" -format "%[pixel:p{$2}]" info:; }
colours() { timeout -k 2 5 convert "$1" -crop "$2" +repage -format '%k' info:; }

# The window is 960 x 720, the 320 x 200 frame at 3 x 3.6. level1 is 15 x 11
# cells of 10 frame pixels from (5, 25): cell 2 of the second line is floor,
# the first cell a wall; these are window pixels inside each, clear of the
# cursor's frame and the view's eye mark.
floor=82,134
wall=22,98
drawn() { look before.png && [ "$(colours before.png 480x360+480+0)" -gt 30 ]; }
waitfor drawn || fail "the view in the corner is $(colours before.png 480x360+480+0) colours after 5 s"
[ "$(pixel before.png $floor)" != "$(pixel before.png $wall)" ] || fail "the floor cell looks like a wall"

xdo mousemove --window "$wid" 90 144
xdo click 1
placed() { look placed.png && [ "$(pixel placed.png $floor)" = "$(pixel before.png $wall)" ]; }
waitfor placed || fail "the clicked cell shows $(pixel placed.png $floor), not the wall's $(pixel before.png $wall)"

# P: the level goes to the custom map and the game plays it in a window of its own.
xdo key p
waitfor findwindow bombmaze || fail "no game window within 5 s of P"
map=$XDG_DATA_HOME/bombmaze/mapa
[ "$(cmp -l "$rundir/level1" "$map" 2>/dev/null | wc -l)" -eq 1 ] ||
    fail "the custom map is not level1 with one cell changed"
[ "$(cmp -l "$rundir/level1" "$map" 2>/dev/null | awk "{print \$1}")" -eq 36 ] ||
    fail "the changed byte is not the letter of cell 2 of the second line"
gpid=$(timeout -k 2 5 xdotool getwindowpid "$wid")
tr '\0' ' ' <"/proc/$gpid/cmdline" | grep -q -- "--map $map" || fail "the game was not given --map $map"
step "focus on the game" 5 xdotool windowfocus --sync "$wid"
# The intro fades in and holds, a key cuts it short, the menu fades out and the custom map comes in.
waitfor lit || fail "the game's intro never showed (waited 5 s)"
waitfor steady intro.png || fail "the game's intro did not hold still within 5 s"
xdo key space
within 10 steady_unlike intro.png game.png 20000 || fail "no view of the custom map within 10 s of the key"
[ "$(colours game.png 960x720+0+0)" -gt 8 ] || fail "the game shows $(colours game.png 960x720+0+0) colours"

# Escape to the menu, up to Quit, and yes to its question: the editor is back.
xdo key Escape
waitfor steady_unlike game.png menu.png || fail "no menu within 5 s of Escape"
xdo key Up
waitfor moved_from menu.png quit.png || fail "the menu's cursor did not move within 5 s of Up"
xdo key Return
waitfor moved_from quit.png question.png || fail "no question within 5 s of Quit"
xdo key Return
waitfor sh -c '! kill -0 '"$gpid"' 2>/dev/null' || fail "the game did not end within 5 s of its Quit"
waitfor findwindow bombmaze-edit || fail "the editor's window did not come back within 5 s"
step "focus on the editor again" 5 xdotool windowfocus --sync "$wid"
back() { look back.png && [ "$(pixel back.png $floor)" = "$(pixel before.png $wall)" ]; }
waitfor back || fail "the edit is gone after the game"

# Escape, and yes to letting the change go: the editor ends with status 0.
xdo key Escape
asked() { look asked.png && [ "$(pixelsapart back.png asked.png)" -ge 200 ] 2>/dev/null; }
waitfor asked || fail "no question within 5 s of Escape in the editor"
xdo key Return
gone() { ! kill -0 "$pid" 2>/dev/null; }
waitfor gone || fail "the editor did not end within 5 s of Escape"
wait "$pid"
status=$?
pid=
[ "$status" -eq 0 ] || fail "the editor ended with status $status"
# A signal ends the editor as closing its window does: each session's changes
# not saved go to a file of its own, in the user's directory made private
# with its parents where there was none, none written over another's. The
# editor is started in the background, with SIGINT ignored, as a shell does.
XDG_DATA_HOME=$dir/fresh/data
export XDG_DATA_HOME
kept=$XDG_DATA_HOME/bombmaze
n=0
for sig in HUP INT TERM; do
    "$editor" --data "$rundir" level1 >out.txt 2>err.txt </dev/null &
    pid=$!
    waitfor findwindow bombmaze-edit || fail "SIG$sig: no window titled bombmaze-edit within 5 s"
    step "focus on the editor before SIG$sig" 5 xdotool windowfocus --sync "$wid"
    waitfor drawn || fail "SIG$sig: the editor drew no view within 5 s"
    xdo key space
    changed() { look changed.png && [ "$(pixelsapart before.png changed.png)" -ge 200 ] 2>/dev/null; }
    waitfor changed || fail "SIG$sig: nothing drawn within 5 s of Space"
    kill -"$sig" "$pid"
    waitfor gone || fail "the editor did not end within 5 s of SIG$sig"
    wait "$pid"
    status=$?
    pid=
    [ "$status" -eq 0 ] || fail "the editor ended with status $status on SIG$sig"
    n=$((n + 1))
    files=$(ls "$kept" 2>/dev/null | grep -c '^edit-unsaved-[0-9]\{8\}-[0-9]\{6\}-[0-9][0-9]*$')
    [ "$files" -eq "$n" ] || fail "after SIG$sig: $files rescue files in $kept, not $n: $(ls "$kept" 2>&1)"
    grep -q "changes not saved are in $kept/edit-unsaved-" err.txt || fail "SIG$sig: no word of the rescue file"
    last=$(sed -n "s|.*changes not saved are in ||p" err.txt)
    [ "$(cmp -l "$rundir/level1" "$last" 2>/dev/null | wc -l)" -eq 1 ] ||
        fail "SIG$sig: the rescue file is not level1 with one cell changed"
done
[ "$(stat -c %a "$kept")" = 700 ] || fail "the rescue's directory is not private: $(stat -c %a "$kept")"

# What it saw, kept for a person to look at.
if [ -n "${BOMBMAZE_OUT:-}" ]; then
    mkdir -p "$BOMBMAZE_OUT" && cp before.png placed.png game.png back.png "$BOMBMAZE_OUT/"
fi
exit 0
