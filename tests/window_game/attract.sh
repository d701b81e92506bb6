#!/bin/sh
# The attract mode in a real window on a private Xvfb display: left alone in
# the menu for 30 s the game plays a stored demo; a key brings the menu back.
# The screenshot of the demo playing is kept as OUT.
# Usage: attract.sh GAME RUNDIR OUT   (exit 77: skipped, a tool is missing)
set -u
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
export ASAN_OPTIONS
game=$1
rundir=$2
out=$3

. "$(dirname "$0")/../xvfb.sh"
require Xvfb xdotool import convert compare

fail() {
    echo "FAIL: $*"
    echo "--- game errors:"; cat "$dir/err.txt" 2>/dev/null
    exit 1
}

cd "$dir" || exit 1
startx

"$game" --data "$rundir" --save-dir "$dir/user" --mute >out.txt 2>err.txt </dev/null &
pid=$!
waitfor xdotool search --name '^bombmaze$' >/dev/null || fail "no window titled bombmaze"
wid=$(xdotool search --name '^bombmaze$' | head -n 1)
xdotool windowfocus --sync "$wid"

alive() { kill -0 "$pid" 2>/dev/null || fail "the game ended early"; }
shot() { alive; timeout 10 import -window "$wid" "$1" 2>/dev/null || fail "no screenshot $1"; }
colours() { convert "$1" -format '%k' info:; }
differ() { d=$(compare -metric AE "$1" "$2" null: 2>&1); echo "${d%% *}"; }
lit() {
    alive
    timeout 10 import -window "$wid" lit.png 2>/dev/null &&
        [ "$(convert lit.png -format '%[fx:mean>0.05]' info:)" = 1 ]
}

# The intro, cut short by a key; then the menu, and no key for 30 s.
waitfor lit || fail "the intro never showed"
sleep 1.2
xdotool key space
sleep 1.5
shot menu.png
sleep 20
shot still.png
[ "$(differ menu.png still.png)" -lt 2000 ] 2>/dev/null || fail "the menu changed before 30 s"
# The menu fades out at 30 s and the demo plays.
sleep 12
shot attract.png
sleep 1
shot attract2.png
[ "$(colours attract.png)" -gt 8 ] || fail "the demo shows $(colours attract.png) colours"
[ "$(differ menu.png attract.png)" -gt 100000 ] 2>/dev/null || fail "no demo after 30 s: the menu still shows"
[ "$(differ attract.png attract2.png)" -gt 1000 ] 2>/dev/null || fail "the demo does not move"
cp attract.png "$out" || fail "cannot keep the screenshot as $out"

# Any key: the menu again, and Quit ends the program with status 0.
xdotool key space
sleep 1
shot back.png
[ "$(differ menu.png back.png)" -lt 2000 ] 2>/dev/null || fail "the menu did not come back after a key"
xdotool key Up
sleep 0.2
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
