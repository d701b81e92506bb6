#!/bin/sh
# The installed game: `cmake --install` into a scratch prefix, then the
# installed bombmaze started from another directory, on a private Xvfb display
# and played with xdotool, must find its data, show the menu, save and take a
# screenshot into a scratch $XDG_DATA_HOME, keep its settings in a scratch
# $XDG_CONFIG_HOME, write nothing anywhere else, and end with status 0 at Quit. Its window is the size --window asks for, and the
# game --level asks for starts by itself. (--fullscreen cannot be seen here:
# with no window manager on the display, nothing makes a window full screen.)
# Usage: run.sh BUILDDIR VERSION   (exit 77: skipped, a tool is missing)
set -u
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"  # the display libraries' own blocks, as in window_game
export ASAN_OPTIONS
build=$1
version=$2

. "$(dirname "$0")/../xvfb.sh"
require Xvfb xdotool import convert compare od timeout

fail() {
    echo "FAIL: $*"
    echo "--- game errors:"; cat "$dir/err.txt" 2>/dev/null
    exit 1
}

prefix=$dir/prefix
cmake --install "$build" --prefix "$prefix" >"$dir/install.log" 2>&1 || fail "cmake --install: $(tail -5 "$dir/install.log")"
game=$prefix/bin/bombmaze
for f in bin/bombmaze bin/bombmaze-check bin/bombmaze-view bin/bombmaze-edit share/bombmaze/txt1sm.cel share/bombmaze/level1 \
    share/applications/bombmaze.desktop share/icons/hicolor/48x48/apps/bombmaze.png \
    share/icons/hicolor/256x256/apps/bombmaze.png share/man/man6/bombmaze.6.gz share/man/man6/bombmaze-edit.6.gz \
    share/doc/bombmaze/README.md; do
    [ -e "$prefix/$f" ] || fail "the install lacks $f"
done
[ "$("$game" --version)" = "bombmaze $version" ] || fail "--version says $("$game" --version)"

# Somewhere with no data, a home of its own, and the user's files under XDG_DATA_HOME.
mkdir "$dir/elsewhere" "$dir/home"
HOME=$dir/home
XDG_DATA_HOME=$dir/xdg/data
# A sound device that always opens (SDL's silent one), so that standard error
# holds only what the game has to say and no sound library looks in HOME;
# where no device opens, the game's one "No sound" line is tested with the
# real sound.
SDL_AUDIODRIVER=dummy
export HOME XDG_DATA_HOME SDL_AUDIODRIVER
unset BOMBMAZE_DATA
# A copy of what the install holds, to tell later that nothing was written there.
find "$prefix" -type f | sort >"$dir/installed.txt"

cd "$dir" || exit 1
startx
cd "$dir/elsewhere" || exit 1
# The installed editor finds the pictures from here too: it gets as far as the display.
editor=$prefix/bin/bombmaze-edit
[ "$("$editor" --version)" = "bombmaze-edit $version" ] || fail "the editor's --version says $("$editor" --version)"
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$editor" >"$dir/edit.txt" 2>&1 </dev/null
status=$?
[ "$status" -eq 4 ] && [ "$(cat "$dir/edit.txt")" = "Error opening display." ] ||
    fail "the editor with no display ended with status $status: $(cat "$dir/edit.txt")"
# Starts the installed game with the given options and finds its window.
start() {
    "$game" "$@" >"$dir/out.txt" 2>"$dir/err.txt" </dev/null &
    pid=$!
    waitfor findwindow || fail "start: no window titled bombmaze within 5 s"
    step "focus on the window" 5 xdotool windowfocus --sync "$wid"
}
size() { timeout -k 2 5 xdotool getwindowgeometry "$wid" 2>/dev/null | sed -n 's/.*Geometry: //p'; }
# Waits up to 5 s for the game to end, and checks its status.
ended() {
    i=0
    while kill -0 "$pid" 2>/dev/null; do
        i=$((i + 1))
        [ $i -ge 100 ] && fail "the game did not end within 5 s of $1"
        sleep 0.05
    done
    wait "$pid"
    status=$?
    pid=
    [ "$status" -eq 0 ] || fail "the game ended with status $status after $1"
}

start --window 800x600 --level 2
[ "$(size)" = 800x600 ] || fail "the window is $(size), not the 800x600 of --window"

alive() { kill -0 "$pid" 2>/dev/null || fail "the game ended early"; }
shot() { alive; step "screenshot $1" 10 import -window "$wid" "$dir/$1"; }
colours() { timeout -k 2 5 convert "$dir/$1" -format '%k' info:; }
key() { alive; step "key $*" 5 xdotool key "$@"; }

# The intro (the data was found: it shows), then level 2 by itself (--level 2).
waitfor lit || fail "the intro never showed"
waitfor steady "$dir/intro.png" || fail "the intro did not hold still within 5 s"
key space
waitfor steady_unlike "$dir/intro.png" "$dir/play.png" 20000 || fail "no view of level 2 within 5 s of the key"
[ "$(colours play.png)" -gt 8 ] || fail "the view is $(colours play.png) colours"

# Escape: the menu, unlike the view.
key Escape
waitfor steady_unlike "$dir/play.png" "$dir/menu.png" || fail "no menu within 5 s of Escape"
[ "$(colours menu.png)" -gt 8 ] || fail "the menu is $(colours menu.png) colours"

# F12 in the menu: a screenshot in the user's directory.
key F12
waitfor test -s "$XDG_DATA_HOME/bombmaze/screenshots/bombmaze-0001.png" || fail "no screenshot under XDG_DATA_HOME"

# Down, each step seen, to Save: the save lands in the user's directory, and holds level 2.
menukey() {
    cp "$dir/menu.png" "$dir/before.png"
    key "$1"
    waitfor moved_from "$dir/before.png" "$dir/menu.png" || fail "the menu did not answer $1 within 5 s"
}
menukey Down
menukey Down
key Return
waitfor test -s "$XDG_DATA_HOME/bombmaze/save" || fail "no save under XDG_DATA_HOME"
level=$(od -An -tu4 -N4 "$XDG_DATA_HOME/bombmaze/save" | tr -d ' ')
[ "$level" = 2 ] || fail "the save holds level $level, not the 2 of --level"
# The box that says the game is saved, then a key closes it.
waitfor moved_from "$dir/menu.png" "$dir/box.png" || fail "no box within 5 s of the save"
cp "$dir/box.png" "$dir/menu.png"
menukey space

# Down twice more to Quit, and the program ends with status 0.
menukey Down
menukey Down
key Return
ended Quit

# The user's directory is private, and nothing was written anywhere else.
[ "$(stat -c %a "$XDG_DATA_HOME/bombmaze")" = 700 ] || fail "the user directory is $(stat -c %a "$XDG_DATA_HOME/bombmaze")"
[ -z "$(ls -A "$dir/elsewhere")" ] || fail "written in the current directory: $(ls -A "$dir/elsewhere")"
[ -z "$(ls -A "$dir/home")" ] || fail "written in HOME: $(ls -A "$dir/home")"
# The settings written at the first run, with the window's size at exit.
grep -qx 'window = 800x600' "$XDG_CONFIG_HOME/bombmaze/bombmaze.ini" ||
    fail "no config under XDG_CONFIG_HOME keeping the window's size: $(ls -R "$XDG_CONFIG_HOME" 2>&1)"
find "$prefix" -type f | sort | cmp -s - "$dir/installed.txt" || fail "written into the install"
[ "$(cd "$XDG_DATA_HOME" && find . | sort | tr '\n' ' ')" = ". ./bombmaze ./bombmaze/save ./bombmaze/save.lock ./bombmaze/screenshots ./bombmaze/screenshots/bombmaze-0001.png " ] ||
    fail "the user directory holds $(cd "$XDG_DATA_HOME" && find . | sort | tr '\n' ' ')"
[ ! -s "$dir/err.txt" ] || fail "the game wrote on standard error"
exit 0
