// The command line: its options are the registry's (frame/registry.h), read
// by the parser and printed by --help.
#pragma once

#include <cstdio>
#include <utility>
#include <vector>

namespace bombmaze {

struct Setting;

constexpr int EXIT_USAGE = 64;  // a bad or unknown option, or a bad value

// What the command line asked for; every field as if no option was given
// unless its option was.
struct Options {
    const char *data = nullptr;     // --data DIR: the only place the data is read from
    const char *savedir = nullptr;  // --save-dir DIR: the user's files, instead of XDG_DATA_HOME's
    const char *config = nullptr;   // --config FILE: the config file, instead of XDG_CONFIG_HOME's
    int level = 0;                  // --level N: a new game at level N after the intro; 0 none
    const char *map = nullptr;      // --map FILE: the custom map, played after the intro
    const char *record = nullptr;   // --record FILE: every game played written to the demo FILE
    const char *replay = nullptr;   // --replay FILE: the demo FILE played back instead of the menu
    double speed = 1;               // --replay-speed X: X times the recorded pace
    int headless = 0;               // --headless: the replay with no window, its final digest printed
    // The settings given (--window, --fullscreen, --classic, --mute...), each
    // with its value as given ("on" for a switch), in the command line's order.
    std::vector<std::pair<const Setting *, const char *>> given;
};

// Reads the command line into o. -1: go on and play. Otherwise the status to
// end with: 0 after the usage (--help) or the version (--version) on out, 64
// after one line on err that names the bad option and points to --help.
int parse_options(int argc, char **argv, Options *o, FILE *out, FILE *err);
void usage(FILE *out);  // the usage, one line per option of the registry
// Puts the settings o was given in force, over the config file's and the
// environment's.
void options_apply(const Options &o);

}  // namespace bombmaze
