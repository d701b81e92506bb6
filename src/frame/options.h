// The command line: one table of options, read by the parser and printed by --help.
#pragma once

#include <cstdio>

namespace bombmaze {

constexpr int EXIT_USAGE = 64;  // a bad or unknown option, or a bad value

// What the command line asked for; every field as if no option was given
// unless its option was.
struct Options {
    const char *data = nullptr;     // --data DIR: the only place the data is read from
    int fullscreen = 0;             // --fullscreen: start in full screen
    int winw = 0, winh = 0;         // --window WxH: the window's size; 0 0 the platform's own
    int level = 0;                  // --level N: a new game at level N after the intro; 0 none
    const char *map = nullptr;      // --map FILE: the custom map, played after the intro
    int classic = 0;                // --classic: the game exactly as first made
    int mute = 0;                   // --mute: no sound
    const char *savedir = nullptr;  // --save-dir DIR: the user's files, instead of XDG_DATA_HOME's
    const char *config = nullptr;   // --config FILE: the config file, instead of XDG_CONFIG_HOME's
    const char *record = nullptr;   // --record FILE: every game played written to the demo FILE
    const char *replay = nullptr;   // --replay FILE: the demo FILE played back instead of the menu
    double speed = 1;               // --replay-speed X: X times the recorded pace
    int headless = 0;               // --headless: the replay with no window, its final digest printed
};

// Reads the command line into o. -1: go on and play. Otherwise the status to
// end with: 0 after the usage (--help) or the version (--version) on out, 64
// after one line on err that names the bad option and points to --help.
int parse_options(int argc, char **argv, Options *o, FILE *out, FILE *err);
void usage(FILE *out);  // the usage, one line per option of the table

}  // namespace bombmaze
