// The demo options of the command line: --record, --replay, --replay-speed, --headless.
#pragma once

#include <cstdio>

namespace bombmaze {

constexpr int EXIT_USAGE = 64;  // a bad or unknown option, or a bad value

struct DemoArgs {
    const char *record = nullptr;  // --record FILE: the games played written to FILE
    const char *replay = nullptr;  // --replay FILE: FILE played back instead of the menu
    double speed = 1;              // --replay-speed X: X times the recorded pace
    int headless = 0;              // --headless: the replay with no window, its final digest printed
};

// Reads the command line into a. -1: go on. Otherwise the status to end with:
// 0 after the usage (--help) on out, 64 after one line on err naming the fault.
int parse_demo_args(int argc, char **argv, DemoArgs *a, FILE *out, FILE *err);

}  // namespace bombmaze
