#!/bin/sh
# The SDL platform in a real window on a private Xvfb display, driven by xdotool.
# Usage: run.sh PROBE CLOSE       (exit 77: skipped, a tool is missing)
#        run.sh PROBE nodisplay   (no display at all: the message and status 4)
# Every step is bounded and names itself when it fails.
set -u
probe=$1
# Under the sanitizers: SDL and the X libraries keep blocks until exit; those are not ours.
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
export ASAN_OPTIONS

if [ "$2" = nodisplay ]; then
    err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout -k 2 20 "$probe" 2>&1 >/dev/null </dev/null)
    status=$?
    [ "$status" -eq 124 ] && { echo "FAIL: without a display: no end within 20 s"; exit 1; }
    [ "$status" -eq 4 ] || { echo "exit status $status, expected 4"; exit 1; }
    [ "$err" = "Error opening display." ] || { echo "stderr: '$err'"; exit 1; }
    exit 0
fi
closer=$2

. "$(dirname "$0")/../xvfb.sh"
require Xvfb xdotool import convert timeout
cd "$dir" || exit 1

fail() {
    echo "FAIL: $*"
    echo "--- probe output:"; cat out.txt 2>/dev/null
    echo "--- probe errors:"; cat err.txt 2>/dev/null
    exit 1
}

startx

# The colours of the pixels of window $1 in the crop $2 (WxH+X+Y), row by row.
# import waits for a click when its window is gone: never for long.
pixels() {
    timeout -k 2 5 import -window "$1" shot.png 2>/dev/null &&
        timeout -k 2 5 convert shot.png -crop "$2" -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | tr '\n' ' '
}

# Waits up to 5 s for the window $1 to show the colours $3 in the crop $2.
shows() {
    waitfor sameas "$3" "$1" "$2" ||
        fail "window shows '$(pixels "$1" "$2")' at $2, expected '$3' (waited 5 s)"
}
sameas() { [ "$(pixels "$2" "$3")" = "$1" ]; }

b="#0000FF" o="#FF8204" k="#000000"

start() {  # $1: what this start is for, named when it fails
    : >out.txt
    "$probe" >out.txt 2>err.txt </dev/null &
    pid=$!
    waitfor grep -q ready out.txt || fail "$1: the probe did not get ready within 5 s"
    waitfor findwindow || fail "$1: no window titled bombmaze within 5 s"
}

finish() {  # waits up to 5 s for the probe to end; its exit status must be 0
    waitfor gone "$pid" || fail "$1: the probe did not end within 5 s"
    wait "$pid"
    status=$?
    pid=
    [ "$status" -eq 0 ] || fail "$1: the probe ended with status $status"
    grep -q closed out.txt || fail "$1: the probe did not shut down through onquit"
}
gone() { ! kill -0 "$1" 2>/dev/null; }

start "the first window"
geometry=$(timeout -k 2 5 xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: //p')
[ "$geometry" = 960x720 ] || fail "window is '$geometry', expected 960x720"
shows "$wid" 1x1+480+360 "$o "
# Three window pixels a column at this size, none of them a blend of two columns.
shows "$wid" 9x1+0+30 "$b $b $b $o $o $o $b $b $b "

step "focus on the window" 5 xdotool windowfocus --sync "$wid"
step "keys Up Return Escape alt+Return" 5 xdotool key Up Return Escape alt+Return
waitfor grep -q "up 56" out.txt || fail "keys: not seen within 5 s"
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
step "keys F11 F11 F12" 5 xdotool key F11 F11 F12
# The picture is renamed into place whole: once it is there, it can be read.
waitfor test -s bombmaze-0001.png || fail "screenshot: no bombmaze-0001.png within 5 s"
shotinfo=$(timeout -k 2 5 convert bombmaze-0001.png -format '%w %h %[pixel:p{160,100}]' info:)
[ "$shotinfo" = "320 200 srgb(255,130,4)" ] || fail "screenshot is '$shotinfo'"
grep -qE " (87|88)$" out.txt && fail "F11 or F12 reached the key table"

# A wide window: the picture keeps 4:3 between black bars.
step "resize to 1200x720" 5 xdotool windowsize "$wid" 1200 720
shows "$wid" 1x1+60+360 "$k "
shows "$wid" 1x1+600+360 "$o "

step "ask the window to close" 5 "$closer" "$wid"
finish "closing the window"

# A key held while the focus goes to another window is let go in the table.
start "the window that loses the focus"
step "focus on the window" 5 xdotool windowfocus --sync "$wid"
step "key a down" 5 xdotool keydown a
waitfor grep -q "down 30" out.txt || fail "key a: not seen within 5 s"
"$probe" >other.txt 2>&1 </dev/null &
other=$!
waitfor grep -q ready other.txt || { kill -KILL "$other"; fail "the second probe did not get ready within 5 s"; }
otherwindow() {
    otherwid=$(timeout -k 2 5 xdotool search --name '^bombmaze$' | grep -v "^$wid\$" | head -n 1)
    [ -n "$otherwid" ]
}
waitfor otherwindow || { kill -KILL "$other"; fail "no second window within 5 s"; }
timeout -k 2 5 xdotool windowfocus --sync "$otherwid" ||
    { kill -KILL "$other"; fail "focus on the second window: failed or no answer within 5 s"; }
waitfor grep -q "up 30" out.txt ||
    { timeout 5 xdotool keyup a; kill -KILL "$other"; fail "a stayed held after the focus left"; }
step "key a up" 5 xdotool keyup a
kill -TERM "$other"
waitfor gone "$other" || { kill -KILL "$other"; fail "the second probe did not end within 5 s of SIGTERM"; }
wait "$other"

# SIGTERM ends the program the same way as closing the window.
kill -TERM "$pid"
finish "SIGTERM"
exit 0
