#!/bin/sh
# The real game's sound, on a private Xvfb display, played with xdotool.
#   run.sh GAME RUNDIR CHECKER        SDL's disk driver writes what is mixed to
#       a file: the tune in the menu, silence as play starts, a bomb laid and
#       left behind on the player's left, its blast; CHECKER measures the file.
#       One sound file is missing, one is broken and one is a named pipe: a
#       line for each, and the game plays on.
#   run.sh GAME RUNDIR nodriver       an audio driver that does not exist: one
#       "No sound" line, and the game starts, plays and quits with status 0.
# Exit 77: skipped, a tool or the disk driver is missing.
set -u
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
export ASAN_OPTIONS
game=$1
rundir=$2
mode=$3

. "$(dirname "$0")/../xvfb.sh"
require Xvfb xdotool timeout

cp "$rundir"/* "$dir"/ || { echo "FAIL: no run directory at $rundir"; exit 1; }
cd "$dir" || exit 1

fail() {
    echo "FAIL: $*"
    echo "--- game errors:"; cat err.txt 2>/dev/null
    exit 1
}

# The custom map: a corridor from the start cell, turning up at its end, and
# a tuton shut in a cell of its own so that the level is not clear.
printf 'Z Z Z Z Z Z Z \nZ Z Z   Z T Z \nZ Z Z   Z Z Z \nZ P     Z Z Z \nZ Z Z Z Z Z Z ' >mapa

if [ "$mode" = nodriver ]; then
    SDL_AUDIODRIVER=nosuchdriver
    export SDL_AUDIODRIVER
else
    rm saved.wav muflon_die.wav
    printf 'RIFF\044\000\000\000WAVEjunk' >menu_move.wav
    mkfifo muflon_die.wav
    SDL_AUDIODRIVER=disk
    SDL_DISKAUDIOFILE=$dir/audio.raw
    export SDL_AUDIODRIVER SDL_DISKAUDIOFILE
fi

# The copy is the data directory; the user's files and the sound libraries'
# runtime files go to scratch directories, as in a login session.
HOME=$dir/home
XDG_DATA_HOME=$dir/home/data
XDG_RUNTIME_DIR=$dir/runtime
export HOME XDG_DATA_HOME XDG_RUNTIME_DIR
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# The game's own look, whose Quit asks first.
unset BOMBMAZE_CLASSIC
startx
"$game" --data "$dir" >out.txt 2>err.txt </dev/null &
pid=$!
waitfor findwindow || fail "start: no window titled bombmaze within 5 s"
step "focus on the window" 5 xdotool windowfocus --sync "$wid"
alive() { kill -0 "$pid" 2>/dev/null || fail "the game ended early"; }
key() { alive; step "key $*" 5 xdotool key "$@"; }
hold() {
    alive
    step "key $1 down" 5 xdotool keydown "$1"
    sleep "$2"
    step "key $1 up" 5 xdotool keyup "$1"
}

# The intro, cut short; the menu and its tune for a moment; down to the
# custom map and into it.
sleep 2
key space
sleep 2.5
for k in Down Down Down; do
    key "$k"
    sleep 0.2
done
key Return
if [ "$mode" = nodriver ]; then
    # A bomb laid and gone off in silence.
    sleep 1.5
    alive
    key Return
    sleep 3.5
else
    # The menu fades out, then the tune; play goes on in silence for a while.
    sleep 4
    # A bomb, then off along the corridor, left at its end and up: the bomb
    # lies behind to the left, out of the flames' way.
    alive
    key Return
    sleep 0.1
    hold Up 0.6
    hold Left 0.36
    hold Up 0.6
    sleep 4
fi
alive
key Escape
sleep 0.5
key Down
sleep 0.2
key Return
# Quit with a game held asks first.
sleep 0.3
key Return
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

if [ "$mode" != nodriver ] && grep -q "^No sound: " err.txt; then
    echo "skipped: SDL has no disk audio driver here"
    cat err.txt
    exit 77
fi
lines=$(grep -c "No sound" err.txt)
if [ "$mode" = nodriver ]; then
    [ "$lines" -eq 1 ] || fail "$lines lines say \"No sound\", not one"
    grep -q "^No sound: " err.txt || fail "no \"No sound: ...\" line"
    exit 0
fi
[ "$lines" -eq 3 ] && grep -q "^No sound saved.wav: " err.txt && grep -q "^No sound menu_move.wav: " err.txt &&
    grep -q "^No sound muflon_die.wav: a named pipe, not a regular file$" err.txt ||
    fail "not one line each for the missing saved.wav, the broken menu_move.wav and the pipe muflon_die.wav"
[ -s audio.raw ] || fail "the disk driver wrote nothing"
timeout -k 2 30 "$mode" audio.raw || fail "the sound is not what the session played (or no answer within 30 s)"
