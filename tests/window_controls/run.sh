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
waitfor xdotool search --name '^bombmaze$' >/dev/null || fail "no window titled bombmaze"
wid=$(xdotool search --name '^bombmaze$' | head -n 1)
timeout 5 xdotool windowfocus --sync "$wid" || fail "the window never took the focus"
size=$(xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: //p')
[ "$size" = 640x400 ] || fail "the window opened at $size, not the config's 640x400"

alive() { kill -0 "$pid" 2>/dev/null || fail "the game ended early"; }
# The window's picture halved to the 320 x 200 frame.
frame() { alive; timeout 10 import -window "$wid" "$1.png" 2>/dev/null && convert "$1.png" -sample 320x200 "$1.png" || fail "no screenshot $1"; }
differ() { d=$(compare -metric AE "$1.png" "$2.png" null: 2>&1); echo "${d%% *}"; }
# Waits up to 5 s for the window's frame to be the picture $1.
shows() {
    i=0
    until frame now && [ "$(differ now "$1")" = 0 ]; do
        i=$((i + 1))
        [ $i -ge 25 ] && fail "the view is $(differ now "$1") pixels off $1 after 5 s"
        sleep 0.2
    done
}

"$view" --classic "$rundir" room 4.5 5.5 0 ahead.png || fail "bombmaze-view drew no view"
"$view" --classic "$rundir" room 4.5 5.5 310 turned.png || fail "bombmaze-view drew no view"

# The intro, cut short by a key; the level then shows the start's view.
sleep 1.5
xdotool key space
shows ahead

# 100 counts to the right at 0.5 degrees a count: the view turned 50 degrees right.
xdotool mousemove_relative -- 100 0
shows turned

# W, bound to forward, walks: the view moves on.
xdotool keydown w; sleep 0.4; xdotool keyup w
sleep 0.3
frame walked
[ "$(differ walked turned)" -gt 1000 ] || fail "W, bound to forward, did not walk"

# A new size: with integer scaling the frame stays twice its size, in the
# middle, black around it. Then Escape, Up to Quit and Enter: the size is kept.
xdotool windowsize "$wid" 700 500
sleep 0.5
alive
timeout 10 import -window "$wid" big.png 2>/dev/null || fail "no screenshot big"
[ "$(convert big.png -format '%wx%h' info:)" = 700x500 ] || fail "the window is $(convert big.png -format '%wx%h' info:)"
convert big.png -crop 640x400+30+50 +repage -sample 320x200 middle.png
[ "$(differ middle walked)" = 0 ] || fail "the frame is not twice its size in the middle ($(differ middle walked) pixels off)"
for border in 30x500+0+0 30x500+670+0 700x50+0+0 700x50+0+450; do
    [ "$(convert big.png -crop "$border" +repage -format '%[fx:maxima.r+maxima.g+maxima.b]' info:)" = 0 ] ||
        fail "the border $border is not black"
done
xdotool key Escape
sleep 1.5
xdotool key Up
sleep 0.3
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
