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
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$dir"
}
trap cleanup EXIT

# Waits up to 5 s for a command to succeed.
waitfor() {
    i=0
    until "$@"; do
        i=$((i + 1))
        [ $i -ge 100 ] && return 1
        sleep 0.05
    done
}

# Starts Xvfb in the current directory; it picks a free display itself and
# writes its number on descriptor 3.
startx() {
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>display.txt 2>xvfb.log </dev/null &
    xvfb=$!
    waitfor grep -q . display.txt || fail "Xvfb did not start: $(cat xvfb.log)"
    DISPLAY=:$(cat display.txt)
    export DISPLAY
}
