# Shared by the real-window test scripts (sourced): a scratch directory, a
# private Xvfb display, and clean-up on every way out. The script sets $pid to
# the program it starts, and defines fail().

# Exits 77 (skipped) unless every named tool is installed.
require() {
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is not installed"; exit 77; }
    done
}

dir=$(mktemp -d)
# The game keeps its settings under XDG_CONFIG_HOME: a scratch one, never the user's.
XDG_CONFIG_HOME=$dir/config
export XDG_CONFIG_HOME
xvfb=
pid=
# Asks the program and Xvfb to end, gives them 2 s, then ends them for sure:
# the clean-up of a failed run must not hang either.
cleanup() {
    left=
    for p in $pid $xvfb; do
        kill "$p" 2>/dev/null && left="$left $p"
    done
    i=0
    while [ $i -lt 40 ]; do
        alive=
        for p in $left; do
            kill -0 "$p" 2>/dev/null && alive="$alive $p"
        done
        [ -z "$alive" ] && break
        sleep 0.05
        i=$((i + 1))
    done
    for p in $left; do
        kill -KILL "$p" 2>/dev/null
    done
    rm -rf "$dir"
}
trap cleanup EXIT

# Waits up to SECS seconds for a command (or function) to succeed; 1 when it
# never did. The bound is on the clock, so a slow command cannot stretch it; a
# command that may block must bound itself (see step). Usage: within SECS COMMAND...
within() {
    end=$(($(date +%s) + $1))
    shift
    until "$@"; do
        [ "$(date +%s)" -ge "$end" ] && return 1
        sleep 0.05
    done
}
# The same for 5 s.
waitfor() { within 5 "$@"; }

# One named step of a script: runs an external command for at most $2
# seconds, and fails the script, naming the step, when the command fails or
# has not ended by then. Usage: step WHAT SECONDS COMMAND [ARG...]
step() {
    what=$1
    secs=$2
    shift 2
    timeout -k 2 "$secs" "$@"
    st=$?
    case $st in
    0) return 0 ;;
    124 | 137) fail "$what: no answer within $secs s" ;;
    *) fail "$what: failed with status $st" ;;
    esac
}

# Starts Xvfb in the current directory; it picks a free display itself and
# writes its number on descriptor 3.
startx() {
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>display.txt 2>xvfb.log </dev/null &
    xvfb=$!
    waitfor grep -q . display.txt || fail "starting Xvfb: no display within 5 s: $(cat xvfb.log)"
    DISPLAY=:$(cat display.txt)
    export DISPLAY
}

# findwindow [TITLE]: sets $wid to the window of that title (bombmaze).
findwindow() {
    wid=$(timeout -k 2 5 xdotool search --name "^${1:-bombmaze}\$" | head -n 1)
    [ -n "$wid" ]
}

# Screen states, read from screenshots of the window $wid (set by the script),
# so that a script waits for what the game shows instead of for a time. Each
# look and each reading is bounded.
look() { timeout -k 2 10 import -window "$wid" "$1" 2>/dev/null; }
pixelsapart() {
    d=$(timeout -k 2 10 compare -metric AE "$1" "$2" null: 2>&1)
    echo "${d%% *}"
}
# lit: the window is no longer black (the intro is fading in). A script's
# alive, when it has one, first says whether the program ended.
lit() {
    ! command -v alive >/dev/null || alive
    look "$dir/lit.png" && [ "$(timeout -k 2 5 convert "$dir/lit.png" -format '%[fx:mean>0.05]' info:)" = 1 ]
}
# steady FILE [PIXELS]: a lit picture that two looks 0.1 s apart agree on to
# fewer than PIXELS (2000) pixels: no fade or slide is running. The second
# look is left in FILE.
steady() {
    look "$dir/steady.png" && sleep 0.1 && look "$1" || return 1
    [ "$(timeout -k 2 5 convert "$1" -format '%[fx:mean>0.05]' info: 2>/dev/null)" = 1 ] &&
        [ "$(pixelsapart "$dir/steady.png" "$1")" -lt "${2:-2000}" ] 2>/dev/null
}
# steady_unlike OLD FILE [PIXELS]: steady, and at least 100 000 pixels unlike
# the picture OLD: another screen has come in.
steady_unlike() {
    steady "$2" "${3:-2000}" && [ "$(pixelsapart "$1" "$2")" -ge 100000 ] 2>/dev/null
}
# moved_from OLD FILE: steady, and at least 200 pixels unlike OLD: a cursor or
# the view has moved since OLD was taken.
moved_from() {
    steady "$2" && [ "$(pixelsapart "$1" "$2")" -ge 200 ] 2>/dev/null
}
