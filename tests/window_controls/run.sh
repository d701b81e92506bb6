#!/bin/sh
# The controls in the real game, in a real window on a private Xvfb display,
# played with xdotool: the config file's window size is the size the window
# opens at; mouse motion turns the view by its sensitivity (the picture is the
# one bombmaze-view draws at the turned heading); a key bound in the config
# walks; integer scaling keeps whole multiples in a larger window; at Quit
# the window's new size is written back, and the rest of the file stays as it
# was.
# Usage: run.sh GAME VIEW RUNDIR   (exit 77: skipped, a tool is missing)
set -u
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"  # the display libraries' own blocks, as in window_game
export ASAN_OPTIONS
game=$1
view=$2
rundir=$3

. "$(dirname "$0")/../xvfb.sh"
require Xvfb xdotool import convert compare timeout
cd "$dir" || exit 1

fail() {
    echo "FAIL: $*"
    echo "--- game errors:"; cat err.txt 2>/dev/null
    exit 1
}

startx

# A room with walls here and there, so that every heading looks different;
# the start in column 4, row 5, facing along growing column. A muflon shut in
# keeps the level from being clear.
printf 'Z Z Z Z Z Z Z Z \nZ         z   Z \nZ   z         Z \nZ       P   Z Z \nZ z           Z \nZ     Z       Z \nZ Z Z Z Z Z Z Z \nZ M Z Z Z Z Z Z \nZ Z Z Z Z Z Z Z ' >room
# Twice the frame exactly, so that the window's pixels halve to the frame's.
mkdir -p "$XDG_CONFIG_HOME/bombmaze"
# The classic look: nothing over the view, so that it is bombmaze-view's picture.
cat >"$XDG_CONFIG_HOME/bombmaze/bombmaze.ini" <<'INI'
; mine
[video]
window = 640x400
scaling = integer
[keys]
forward = W
[mouse]
sensitivity = 0.5
[game]
classic = on
INI
# SDL's silent sound driver: standard error holds only what the game says.
SDL_AUDIODRIVER=dummy
export SDL_AUDIODRIVER

timeout -k 5 60 "$game" --data "$rundir" --save-dir "$dir/save" --map "$dir/room" >out.txt 2>err.txt </dev/null &
pid=$!
waitfor findwindow || fail "start: no window titled bombmaze within 5 s"
step "focus on the window" 5 xdotool windowfocus --sync "$wid"
size=$(timeout -k 2 5 xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: //p')
[ "$size" = 640x400 ] || fail "the window opened at $size, not the config's 640x400"

alive() { kill -0 "$pid" 2>/dev/null || fail "the game ended early"; }
xdo() { alive; step "xdotool $*" 5 xdotool "$@"; }
# The window's picture halved to the 320 x 200 frame.
frame() {
    alive
    look "$1.png" && timeout -k 2 5 convert "$1.png" -sample 320x200 "$1.png" || fail "no screenshot $1"
}
differ() { pixelsapart "$1.png" "$2.png"; }
# The window's frame is the picture $1.
is() { frame now && [ "$(differ now "$1")" = 0 ]; }
shows() { waitfor is "$1" || fail "the view is $(differ now "$1") pixels off $1 after 5 s"; }

"$view" --classic "$rundir" room 4.5 5.5 0 ahead.png || fail "bombmaze-view drew no view"
"$view" --classic "$rundir" room 4.5 5.5 310 turned.png || fail "bombmaze-view drew no view"

# The intro, cut short by a key once it holds; the level then shows the start's view.
waitfor lit || fail "the intro never showed (waited 5 s)"
waitfor steady intro.png || fail "the intro did not hold still within 5 s"
xdo key space
shows ahead

# 100 counts to the right at 0.5 degrees a count: the view turned 50 degrees right.
xdo mousemove_relative -- 100 0
shows turned

# W, bound to forward, walks (held 0.4 s): the view moves on, and stops.
xdo keydown w
sleep 0.4
xdo keyup w
walked() {
    frame walked && frame again && [ "$(differ walked again)" = 0 ] && [ "$(differ walked turned)" -gt 1000 ]
}
waitfor walked || fail "W, bound to forward, did not walk (or the view never stopped)"

# A new size: with integer scaling the frame stays twice its size, in the
# middle, black around it. Then Escape, Up to Quit and Enter: the size is kept.
xdo windowsize "$wid" 700 500
resized() {
    alive
    look big.png && [ "$(timeout -k 2 5 convert big.png -format '%wx%h' info:)" = 700x500 ] &&
        timeout -k 2 5 convert big.png -crop 640x400+30+50 +repage -sample 320x200 middle.png &&
        [ "$(differ middle walked)" = 0 ]
}
waitfor resized || fail "the frame is not twice its size in the middle of the 700x500 window after 5 s"
for border in 30x500+0+0 30x500+670+0 700x50+0+0 700x50+0+450; do
    [ "$(timeout -k 2 5 convert big.png -crop "$border" +repage -format '%[fx:maxima.r+maxima.g+maxima.b]' info:)" = 0 ] ||
        fail "the border $border is not black"
done
xdo key Escape
waitfor steady_unlike big.png menu.png || fail "no menu within 5 s of Escape"
xdo key Up
waitfor moved_from menu.png quit.png || fail "the menu's cursor did not move within 5 s of Up"
xdo key Return
gone() { ! kill -0 "$pid" 2>/dev/null; }
waitfor gone || fail "Quit: the game did not end within 5 s"
wait "$pid"
status=$?
pid=
[ "$status" -eq 0 ] || fail "the game ended with status $status"
want='; mine
[video]
window = 700x500
scaling = integer
[keys]
forward = W
[mouse]
sensitivity = 0.5
[game]
classic = on'
[ "$(cat "$XDG_CONFIG_HOME/bombmaze/bombmaze.ini")" = "$want" ] ||
    fail "the config after the run: $(cat "$XDG_CONFIG_HOME/bombmaze/bombmaze.ini")"
[ ! -s err.txt ] || fail "the game wrote on standard error"
exit 0
