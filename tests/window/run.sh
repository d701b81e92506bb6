#!/bin/sh
# The SDL platform in a real window on a private Xvfb display, driven by xdotool.
# Usage: run.sh PROBE CLOSE       (exit 77: skipped, a tool is missing)
#        run.sh PROBE nodisplay   (no display at all: the message and status 4)
set -u
probe=$1
# Under the sanitizers: SDL and the X libraries keep blocks until exit; those are not ours.
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
export ASAN_OPTIONS

if [ "$2" = nodisplay ]; then
    err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$probe" 2>&1 >/dev/null </dev/null)
    status=$?
    [ "$status" -eq 4 ] || { echo "exit status $status, expected 4"; exit 1; }
    [ "$err" = "Error opening display." ] || { echo "stderr: '$err'"; exit 1; }
    exit 0
fi
closer=$2

. "$(dirname "$0")/../xvfb.sh"
require Xvfb xdotool import convert
cd "$dir" || exit 1

fail() {
    echo "FAIL: $*"
    echo "--- probe output:"; cat out.txt 2>/dev/null
    echo "--- probe errors:"; cat err.txt 2>/dev/null
    exit 1
}

startx

# The colours of the pixels of window $1 in the crop $2 (WxH+X+Y), row by row.
pixels() {
    import -window "$1" shot.png 2>/dev/null &&
        convert shot.png -crop "$2" -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | tr '\n' ' '
}

# Waits up to 5 s for the window $1 to show the colours $3 in the crop $2.
shows() {
    i=0
    until [ "$(pixels "$1" "$2")" = "$3" ]; do
        i=$((i + 1))
        [ $i -ge 25 ] && fail "window shows '$(pixels "$1" "$2")' at $2, expected '$3'"
        sleep 0.2
    done
}

b="#0000FF" o="#FF8204" k="#000000"

start() {
    : >out.txt
    "$probe" >out.txt 2>err.txt </dev/null &
    pid=$!
    waitfor grep -q ready out.txt || fail "the probe did not get ready"
    wid=$(xdotool search --name '^bombmaze$' | head -n 1)
    [ -n "$wid" ] || fail "no window titled bombmaze"
}

finish() {  # waits for the probe to end; its exit status must be 0
    i=0
    while kill -0 "$pid" 2>/dev/null; do
        i=$((i + 1))
        [ $i -ge 100 ] && fail "the probe did not end"
        sleep 0.05
    done
    wait "$pid"
    status=$?
    pid=
    [ "$status" -eq 0 ] || fail "the probe ended with status $status"
    grep -q closed out.txt || fail "the probe did not shut down through onquit"
}

start
geometry=$(xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: //p')
[ "$geometry" = 960x720 ] || fail "window is $geometry, expected 960x720"
shows "$wid" 1x1+480+360 "$o "
# Three window pixels a column at this size, none of them a blend of two columns.
shows "$wid" 9x1+0+30 "$b $b $b $o $o $o $b $b $b "

xdotool windowfocus --sync "$wid"
xdotool key Up Return Escape alt+Return
waitfor grep -q "up 56" out.txt || fail "keys not seen"
expected="down 72
up 72
down 28
up 28
down 1
up 1
down 56
up 56"
[ "$(grep -E '^(down|up) ' out.txt)" = "$expected" ] || fail "key codes differ from: $expected"

# F12: a picture of the frame as shown; F11 (fullscreen, twice); neither reaches the key table.
xdotool key F11 F11 F12
# Read only once written whole: a PNG ends with its IEND chunk.
whole() { [ "$(tail -c 8 "$1" 2>/dev/null | od -An -c | tr -d ' ')" = 'IEND256B`202' ]; }
waitfor whole bombmaze-0001.png || fail "no whole screenshot"
[ "$(convert bombmaze-0001.png -format '%w %h %[pixel:p{160,100}]' info:)" = "320 200 srgb(255,130,4)" ] ||
    fail "screenshot is $(convert bombmaze-0001.png -format '%w %h %[pixel:p{160,100}]' info:)"
grep -qE " (87|88)$" out.txt && fail "F11 or F12 reached the key table"

# A wide window: the picture keeps 4:3 between black bars.
xdotool windowsize "$wid" 1200 720
shows "$wid" 1x1+60+360 "$k "
shows "$wid" 1x1+600+360 "$o "

"$closer" "$wid" || fail "could not ask the window to close"
finish

# A key held while the focus goes to another window is let go in the table.
start
xdotool windowfocus --sync "$wid"
xdotool keydown a
waitfor grep -q "down 30" out.txt || fail "a not seen"
"$probe" >other.txt 2>&1 </dev/null &
other=$!
waitfor grep -q ready other.txt || fail "the second probe did not get ready"
otherwid=$(xdotool search --name '^bombmaze$' | grep -v "^$wid\$" | head -n 1)
xdotool windowfocus --sync "$otherwid"
waitfor grep -q "up 30" out.txt || { xdotool keyup a; kill "$other"; fail "a stayed held after the focus left"; }
xdotool keyup a
kill -TERM "$other"
wait "$other"

# SIGTERM ends the program the same way as closing the window.
kill -TERM "$pid"
finish
exit 0
