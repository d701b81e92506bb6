#!/bin/sh
# SIGINT and SIGTERM end a program on the SDL platform whether it is polling
# (through onquit, status 0) or busy without polling (at once, status 0). No
# display is needed: SDL's dummy driver stands in for one.
# Usage: signals.sh PROBE
set -u
probe=$1
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
export ASAN_OPTIONS
SDL_VIDEODRIVER=dummy
export SDL_VIDEODRIVER
dir=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; rm -rf "$dir"' EXIT
cd "$dir" || exit 1

fail() {
    echo "FAIL: $*"
    echo "--- probe output:"; cat out.txt 2>/dev/null
    echo "--- probe errors:"; cat err.txt 2>/dev/null
    exit 1
}

# Waits up to $1 tenths of a second for the command after it to succeed.
within() {
    n=$1
    shift
    i=0
    until "$@"; do
        i=$((i + 1))
        [ $i -ge "$n" ] && return 1
        sleep 0.1
    done
}

gone() { ! kill -0 "$pid" 2>/dev/null; }

for mode in poll busy; do
    for sig in TERM INT; do
        what="$mode, SIG$sig"
        # Emptied here, before the start: the last run's "ready" must not be
        # taken for this one's. A background job of a script ignores SIGINT,
        # and the game would too: the probe gets it back.
        : >out.txt
        env --default-signal=INT,TERM "$probe" "$mode" >>out.txt 2>err.txt </dev/null &
        pid=$!
        within 100 grep -q ready out.txt || fail "$what: the probe did not get ready within 10 s"
        kill -s "$sig" "$pid"
        # The probe gives up by itself after 20 s of being busy; well before
        # that, the signal must have ended it.
        within 50 gone || fail "$what: still running 5 s after the signal"
        wait "$pid"
        status=$?
        pid=
        [ "$status" -eq 0 ] || fail "$what: ended with status $status"
        grep -q timeout out.txt && fail "$what: the probe ran out its own time"
        if [ "$mode" = poll ]; then
            grep -q closed out.txt || fail "$what: did not shut down through onquit"
        fi
    done
done
exit 0
