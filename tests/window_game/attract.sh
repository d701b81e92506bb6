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
require Xvfb xdotool import convert compare timeout

fail() {
    echo "FAIL: $*"
    echo "--- game errors:"; cat "$dir/err.txt" 2>/dev/null
    exit 1
}

cd "$dir" || exit 1
startx

# Every step is bounded and names itself when it fails.
"$game" --data "$rundir" --save-dir "$dir/user" --mute >out.txt 2>err.txt </dev/null &
pid=$!
waitfor findwindow || fail "start: no window titled bombmaze within 5 s"
step "focus on the window" 5 xdotool windowfocus --sync "$wid"

alive() { kill -0 "$pid" 2>/dev/null || fail "the game ended early"; }
key() { alive; step "key $*" 5 xdotool key "$@"; }
colours() { timeout -k 2 5 convert "$1" -format '%k' info:; }

# The intro, cut short by a key; then the menu, and no key for 30 s.
waitfor lit || fail "the intro never showed (waited 5 s)"
waitfor steady intro.png || fail "the intro did not hold still within 5 s"
key space
waitfor steady_unlike intro.png menu.png || fail "no menu within 5 s of the key"
# Left alone, the menu stays as it is: 20 s in, it has not changed.
sleep 20
alive
step "screenshot still.png" 10 import -window "$wid" still.png
[ "$(pixelsapart menu.png still.png)" -lt 2000 ] 2>/dev/null || fail "the menu changed before 30 s"
# The menu fades out at 30 s and the demo plays: looked for until 15 s past it.
demo() { alive; look attract.png && [ "$(pixelsapart menu.png attract.png)" -gt 100000 ] 2>/dev/null; }
within 25 demo || fail "no demo within 15 s past the 30 s: the menu still shows"
# Playing, past the menu's fade: a key while the menu fades out is not seen. Two looks 0.3 s
# apart of the same brightness and not the same picture.
mean() { timeout -k 2 5 convert "$1" -format '%[fx:mean]' info: 2>/dev/null; }
moving() {
    alive
    look attract.png && sleep 0.3 && look attract2.png &&
        awk -v a="$(mean attract.png)" -v b="$(mean attract2.png)" \
            'BEGIN { d = a - b; if (d < 0) d = -d; exit !(a > 0.05 && d < 0.01) }' &&
        [ "$(pixelsapart attract.png attract2.png)" -gt 1000 ] 2>/dev/null
}
waitfor moving || fail "the demo did not play on its own within 5 s"
[ "$(colours attract.png)" -gt 8 ] || fail "the demo shows $(colours attract.png) colours"
cp attract.png "$out" || fail "cannot keep the screenshot as $out"

# Any key: the menu again, and Quit ends the program with status 0.
key space
back() { alive; steady back.png && [ "$(pixelsapart menu.png back.png)" -lt 2000 ] 2>/dev/null; }
waitfor back || fail "the menu did not come back within 5 s of a key"
key Up
waitfor moved_from back.png quit.png || fail "the menu's cursor did not move within 5 s of Up"
key Return
gone() { ! kill -0 "$pid" 2>/dev/null; }
waitfor gone || fail "Quit: the game did not end within 5 s"
wait "$pid"
status=$?
pid=
[ "$status" -eq 0 ] || fail "the game ended with status $status"
exit 0
