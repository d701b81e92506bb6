/*
 * Turns the command line into a DemoArgs with getopt_long, driven by a single option table that
 * feeds both the parser and the usage text. Faults met during the scan end it at once, while
 * leftover arguments and options that conflict or need one another are checked after it. The
 * strings stored in the result point into argv, so argv must outlive them.
 */
#include "frame/demoargs.h"

#include <getopt.h>

#include <cmath>
#include <cstdlib>

namespace bombmaze {

namespace {

enum {
    OPT_HELP = 'h',
    // Options with no short form take codes no character can have.
    OPT_RECORD = 256,
    OPT_REPLAY,
    OPT_SPEED,
    OPT_HEADLESS,
};

struct Opt {
    const char *name;
    int code;
    const char *arg;  // the value's name in the usage; null: the option takes none
    const char *help;
};

const Opt table[] = {
    {"help", OPT_HELP, nullptr, "show this help and exit"},
    {"record", OPT_RECORD, "FILE", "write every game played to the demo file FILE"},
    {"replay", OPT_REPLAY, "FILE", "play the demo file FILE back, then exit"},
    {"replay-speed", OPT_SPEED, "X", "play it back at X times the recorded pace (0.25 to 64)"},
    {"headless", OPT_HEADLESS, nullptr, "play it back with no window and print its final digest"},
};
constexpr int NOPT = sizeof table / sizeof table[0];

int bad(FILE *err, const char *what)
{
    std::fprintf(err, "bombmaze: %s; see 'bombmaze --help'\n", what);
    return EXIT_USAGE;
}

void usage(FILE *out)
{
    std::fprintf(out, "Usage: bombmaze [OPTION]...\nA first-person maze game with bombs.\n\n");
    for (const Opt &o : table) {
        char left[64];
        // The short form is the literal -h, so a second option with a code below 256 would need
        // its own text here and its letter in the getopt string.
        std::snprintf(left, sizeof left, "%s--%s%s%s", o.code < 256 ? "-h, " : "    ", o.name, o.arg ? " " : "",
                      o.arg ? o.arg : "");
        std::fprintf(out, "  %-24s %s\n", left, o.help);
    }
}

}  // namespace

int parse_demo_args(int argc, char **argv, DemoArgs *a, FILE *out, FILE *err)
{
    *a = DemoArgs();
    option longopts[NOPT + 1];
    for (int i = 0; i < NOPT; i++)
        longopts[i] = {table[i].name, table[i].arg ? required_argument : no_argument, nullptr, table[i].code};
    // getopt_long finds the end of the array by this all-zero entry.
    longopts[NOPT] = {nullptr, 0, nullptr, 0};
    // Needed because the default speed of 1 looks the same as an explicit --replay-speed 1.
    bool speed = false;
    // Zero makes glibc start a fresh scan, so the function can be called again with another argv.
    optind = 0;
    opterr = 0;
    for (;;) {
        // The leading colon makes a missing value come back as ':' instead of '?', which gives it
        // its own message.
        int c = getopt_long(argc, argv, ":h", longopts, nullptr);
        if (c == -1)
            break;
        char line[512];
        switch (c) {
        case OPT_HELP:
            usage(out);
            return 0;
        case OPT_RECORD:
            a->record = optarg;
            break;
        case OPT_REPLAY:
            a->replay = optarg;
            break;
        case OPT_SPEED: {
            char *end = nullptr;
            a->speed = std::strtod(optarg, &end);
            // "2x" stops at the x and is refused; NaN would pass both range comparisons, hence
            // isfinite.
            if (end == optarg || *end != '\0' || !std::isfinite(a->speed) || a->speed < 0.25 || a->speed > 64) {
                std::snprintf(line, sizeof line, "bad value '%.200s' for --replay-speed: a number from 0.25 to 64",
                              optarg);
                return bad(err, line);
            }
            speed = true;
            break;
        }
        case OPT_HEADLESS:
            a->headless = 1;
            break;
        case ':':
            std::snprintf(line, sizeof line, "option '%.200s' needs a value", argv[optind - 1]);
            return bad(err, line);
        default:
            std::snprintf(line, sizeof line, "unknown option '%.200s'", argv[optind - 1]);
            return bad(err, line);
        }
    }
    if (optind < argc) {
        char line[512];
        std::snprintf(line, sizeof line, "unexpected argument '%.200s'", argv[optind]);
        return bad(err, line);
    }
    if (a->record != nullptr && a->replay != nullptr)
        return bad(err, "--record and --replay cannot go together");
    if ((speed || a->headless) && a->replay == nullptr)
        return bad(err, speed ? "--replay-speed needs --replay" : "--headless needs --replay");
    return -1;
}

}  // namespace bombmaze
