/*
 * Turns the command line into an Options record, or into an exit status when there is nothing to
 * play. One table holds the options' names, codes, value names and help texts: parse_options
 * builds getopt_long's array from it, usage prints it, and bycode looks up names in it for the
 * messages. Faults go through bad, which prints one line and gives the status to return. The rules
 * between options are checked after the scan, so their order on the command line does not matter.
 */
#include "frame/options.h"

#include <getopt.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#ifndef BOMBMAZE_VERSION
#error "the build gives the version: BOMBMAZE_VERSION"
#endif

namespace bombmaze {

namespace {

enum {
    OPT_HELP = 'h',
    // Options with no short form take codes no character can have.
    OPT_VERSION = 256,
    OPT_DATA,
    OPT_FULLSCREEN,
    OPT_WINDOW,
    OPT_LEVEL,
    OPT_MAP,
    OPT_CLASSIC,
    OPT_MUTE,
    OPT_SAVEDIR,
    OPT_CONFIG,
    OPT_RECORD,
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

// A new option needs its code in the enum, a row here and a case in parse_options; with the code
// and the row alone it is accepted and does nothing. The usage lists the rows in this order.
const Opt table[] = {
    {"help", OPT_HELP, nullptr, "show this help and exit"},
    {"version", OPT_VERSION, nullptr, "show the version and exit"},
    {"data", OPT_DATA, "DIR", "read the pictures and levels from DIR only"},
    {"fullscreen", OPT_FULLSCREEN, nullptr, "start in full screen (F11 toggles it)"},
    {"window", OPT_WINDOW, "WxH", "open a window of W x H pixels (at least 320x240)"},
    {"level", OPT_LEVEL, "N", "start a new game at level N (1 to 4) after the intro"},
    {"map", OPT_MAP, "FILE", "play level file FILE as the custom map after the intro"},
    {"classic", OPT_CLASSIC, nullptr, "the game exactly as first made, nothing over the view"},
    {"mute", OPT_MUTE, nullptr, "no sound"},
    {"save-dir", OPT_SAVEDIR, "DIR", "keep the save and the screenshots in DIR"},
    {"config", OPT_CONFIG, "FILE", "read and keep the settings in FILE"},
    {"record", OPT_RECORD, "FILE", "write every game played to the demo file FILE"},
    {"replay", OPT_REPLAY, "FILE", "play the demo file FILE back in the window, then exit"},
    {"replay-speed", OPT_SPEED, "X", "play it back at X times its pace (0.25 to 64)"},
    {"headless", OPT_HEADLESS, nullptr, "play it back with no window; print its final digest"},
};
constexpr int NOPT = sizeof table / sizeof table[0];

const Opt *bycode(int code)
{
    for (const Opt &o : table)
        if (o.code == code)
            return &o;
    return nullptr;
}

int bad(FILE *err, const char *what)
{
    std::fprintf(err, "bombmaze: %s; see 'bombmaze --help'\n", what);
    return EXIT_USAGE;
}

int badvalue(FILE *err, const char *value, const Opt *o, const char *want)
{
    char line[512];
    std::snprintf(line, sizeof line, "bad value '%.200s' for --%s: %s", value, o->name, want);
    return bad(err, line);
}

// A whole number of at most five digits at s, no sign; the character after it
// in *end. -1 when s does not start with a digit or the number is longer.
int number(const char *s, const char **end)
{
    int v = 0, n = 0;
    while (s[n] >= '0' && s[n] <= '9') {
        // A sixth digit is refused before it is added, so v stays at 99999 or less and cannot
        // overflow. *end is not set on this path; callers must test for -1 before they look at it.
        if (n == 5)
            return -1;
        v = v * 10 + (s[n] - '0');
        n++;
    }
    *end = s + n;
    return n == 0 ? -1 : v;
}

}  // namespace

void usage(FILE *out)
{
    std::fprintf(out,
                 "Usage: bombmaze [OPTION]...\n"
                 "A first-person maze game with bombs.\n\n");
    for (const Opt &o : table) {
        char shortform[8] = "    ";
        // Only codes that are characters have a short form. "-h, " is as wide as the four blanks
        // it replaces, so the long names line up.
        if (o.code < 256)
            std::snprintf(shortform, sizeof shortform, "-%c, ", o.code);
        char left[64];
        std::snprintf(left, sizeof left, "%s--%s%s%s", shortform, o.name, o.arg ? " " : "", o.arg ? o.arg : "");
        // Twenty columns just hold the widest entry, four blanks and "--replay-speed X"; a longer
        // one would push its help text out of line.
        std::fprintf(out, "  %-20s %s\n", left, o.help);
    }
    std::fprintf(out,
                 "\n"
                 "The data is read from --data DIR, else $BOMBMAZE_DATA, else share/bombmaze\n"
                 "beside the program's own directory (the build's data for a program in the\n"
                 "build tree), else the installed data, else the current directory. The save\n"
                 "and the screenshots go to $XDG_DATA_HOME/bombmaze (~/.local/share/bombmaze),\n"
                 "or to --save-dir DIR. The settings and the keys are read from\n"
                 "$XDG_CONFIG_HOME/bombmaze/bombmaze.ini (~/.config/bombmaze/bombmaze.ini),\n"
                 "or from --config FILE, and described in bombmaze(6).\n");
}

int parse_options(int argc, char **argv, Options *o, FILE *out, FILE *err)
{
    *o = Options();
    // One more than the table, because getopt_long stops at a row of zeros. The null flag in the
    // other rows makes it return the option's code.
    option longopts[NOPT + 1];
    for (int i = 0; i < NOPT; i++)
        longopts[i] = {table[i].name, table[i].arg ? required_argument : no_argument, nullptr, table[i].code};
    longopts[NOPT] = {nullptr, 0, nullptr, 0};

    // Set when --replay-speed is given, since o->speed is 1 both by default and when 1 is asked
    // for.
    bool speed = false;
    optind = 0;  // a full restart of the scan, as for a new command line
    opterr = 0;  // the messages are ours
    for (;;) {
        // The leading colon makes a missing value come back as ':' instead of '?', so that it gets
        // its own message. h is the one short option.
        int c = getopt_long(argc, argv, ":h", longopts, nullptr);
        if (c == -1)
            break;
        char line[512];
        if (c == ':') {
            std::snprintf(line, sizeof line, "option '--%s' needs a value", bycode(optopt)->name);
            return bad(err, line);
        }
        if (c == '?') {
            // optopt is the code of a known long option that was given a value it does not take,
            // the letter of an unknown short option, and 0 for an unknown long one, which is then
            // found in argv just before optind.
            const Opt *known = optopt != 0 ? bycode(optopt) : nullptr;
            if (known != nullptr)
                std::snprintf(line, sizeof line, "option '--%s' takes no value", known->name);
            else if (optopt != 0)
                std::snprintf(line, sizeof line, "unknown option '-%c'", optopt);
            else
                std::snprintf(line, sizeof line, "unknown option '%.200s'", argv[optind - 1]);
            return bad(err, line);
        }
        const Opt *opt = bycode(c);
        const char *end = nullptr;
        switch (c) {
        // Ends the scan at once: "--help --level 9" prints the usage with status 0, while "--level
        // 9 --help" stops at the bad level.
        case OPT_HELP: usage(out); return 0;
        case OPT_VERSION: std::fprintf(out, "bombmaze %s\n", BOMBMAZE_VERSION); return 0;
        case OPT_DATA:
            if (*optarg == '\0')
                return badvalue(err, optarg, opt, "a directory");
            // Points into argv, as the other text options do, so argv must outlive o.
            o->data = optarg;
            break;
        case OPT_FULLSCREEN: o->fullscreen = 1; break;
        case OPT_WINDOW: {
            // "960x720" gives w 960 with end at the x, then h 720 with end at the closing null.
            // "960" leaves end at the null, so h becomes -1. A failed number is below the least
            // size, and the tests stop there before *end is read.
            int w = number(optarg, &end);
            int h = w < 0 || *end != 'x' ? -1 : number(end + 1, &end);
            // The window is never smaller than 320 x 240, the frame at 4:3.
            if (w < 320 || h < 240 || w > 16384 || h > 16384 || *end != '\0')
                return badvalue(err, optarg, opt, "a size such as 960x720, from 320x240 to 16384x16384");
            o->winw = w;
            o->winh = h;
            break;
        }
        case OPT_LEVEL: {
            int n = number(optarg, &end);
            if (n < 1 || n > 4 || *end != '\0')
                return badvalue(err, optarg, opt, "a level from 1 to 4");
            o->level = n;
            break;
        }
        case OPT_MAP:
            if (*optarg == '\0')
                return badvalue(err, optarg, opt, "a level file");
            o->map = optarg;
            break;
        case OPT_CLASSIC: o->classic = 1; break;
        case OPT_MUTE: o->mute = 1; break;
        case OPT_SAVEDIR:
            if (*optarg == '\0')
                return badvalue(err, optarg, opt, "a directory");
            o->savedir = optarg;
            break;
        case OPT_CONFIG:
            if (*optarg == '\0')
                return badvalue(err, optarg, opt, "a file");
            o->config = optarg;
            break;
        case OPT_RECORD:
        case OPT_REPLAY:
            if (*optarg == '\0')
                return badvalue(err, optarg, opt, "a demo file");
            (c == OPT_RECORD ? o->record : o->replay) = optarg;
            break;
        case OPT_SPEED: {
            char *stop = nullptr;
            // stop still at the start means no number, and anything after the number, as in "2x",
            // is refused. The test for a finite value is needed for "nan", which compares false
            // with both bounds.
            o->speed = std::strtod(optarg, &stop);
            if (stop == optarg || *stop != '\0' || !std::isfinite(o->speed) || o->speed < 0.25 || o->speed > 64)
                return badvalue(err, optarg, opt, "a number from 0.25 to 64");
            speed = true;
            break;
        }
        case OPT_HEADLESS: o->headless = 1; break;
        }
    }
    if (optind < argc) {
        char line[512];
        std::snprintf(line, sizeof line, "unexpected argument '%.200s'", argv[optind]);
        return bad(err, line);
    }
    if (o->level != 0 && o->map != nullptr)
        return bad(err, "--level and --map cannot be given together");
    if (o->record != nullptr && o->replay != nullptr)
        return bad(err, "--record and --replay cannot be given together");
    if (o->replay != nullptr && (o->level != 0 || o->map != nullptr))
        return bad(err, "--replay plays its own games: no --level or --map with it");
    if (o->replay == nullptr && o->headless)
        return bad(err, "--headless needs --replay");
    if (o->replay == nullptr && speed)
        return bad(err, "--replay-speed needs --replay");
    return -1;
}

}  // namespace bombmaze
