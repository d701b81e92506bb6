/*
 * Turns the command line into an Options value, with the settings table as the one source for the
 * option names, the help text and the reading of values. parse_options builds getopt's tables from
 * it, and code and bycode carry a table entry through getopt and back. Settings that have a
 * variable are only noted in the given list; options_apply writes them later, so the caller can
 * read the config file and the environment first and let the command line win.
 */
#include "frame/options.h"

#include <getopt.h>

#include <cstring>
#include <string>

#include "frame/registry.h"

#ifndef BOMBMAZE_VERSION
#error "the build gives the version: BOMBMAZE_VERSION"
#endif

namespace bombmaze {

namespace {

// An option's code from getopt: its letter, else one no character can have.
int code(const Setting &s)
{
    // The index comes from the address, so s must be an element of settings itself, not a copy.
    // The entry at index 3 without a letter gets 259, above any unsigned char.
    return s.letter != 0 ? s.letter : 256 + (int)(&s - settings.data());
}

const Setting *bycode(int c)
{
    for (const Setting &s : settings)
        if (s.option != nullptr && code(s) == c)
            return &s;
    return nullptr;
}

int bad(FILE *err, const char *what)
{
    std::fprintf(err, "bombmaze: %s; see 'bombmaze --help'\n", what);
    return EXIT_USAGE;
}

int badvalue(FILE *err, const char *value, const Setting &s, const std::string &want)
{
    char line[512];
    std::snprintf(line, sizeof line, "bad value '%.200s' for --%s: %s", value, s.option, want.c_str());
    return bad(err, line);
}

}  // namespace

void usage(FILE *out)
{
    std::fprintf(out,
                 "Usage: bombmaze [OPTION]...\n"
                 "A first-person maze game with bombs.\n\n");
    for (const Setting &s : settings) {
        if (s.option == nullptr)
            continue;
        // Four blanks take the place of "-x, ", so the long names line up whether or not there is
        // a letter.
        char shortform[8] = "    ";
        if (s.letter != 0)
            std::snprintf(shortform, sizeof shortform, "-%c, ", s.letter);
        char left[64];
        std::snprintf(left, sizeof left, "%s--%s%s%s", shortform, s.option, s.arg ? " " : "", s.arg ? s.arg : "");
        std::fprintf(out, "  %-20s %s\n", left, s.help);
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
    std::vector<option> longopts;
    // The leading colon makes getopt_long return ':' for a missing value, which keeps it apart
    // from the '?' of an unknown option.
    std::string letters = ":";
    for (const Setting &s : settings) {
        if (s.option == nullptr)
            continue;
        longopts.push_back({s.option, s.arg ? required_argument : no_argument, nullptr, code(s)});
        if (s.letter != 0)
            letters += s.letter;
    }
    // getopt_long has no count of the entries and stops at this all-zero one.
    longopts.push_back({nullptr, 0, nullptr, 0});

    bool speed = false;
    optind = 0;  // a full restart of the scan, as for a new command line
    opterr = 0;  // the messages are ours
    for (;;) {
        int c = getopt_long(argc, argv, letters.c_str(), longopts.data(), nullptr);
        if (c == -1)
            break;
        char line[512];
        if (c == ':') {
            std::snprintf(line, sizeof line, "option '--%s' needs a value", bycode(optopt)->option);
            return bad(err, line);
        }
        if (c == '?') {
            // optopt holds the code of a known long option given an unwanted value, as in
            // --help=x, the character of an unknown letter, or 0 for an unknown long name. In the
            // last case optind has already moved past the word, hence argv[optind - 1].
            const Setting *known = optopt != 0 ? bycode(optopt) : nullptr;
            if (known != nullptr)
                std::snprintf(line, sizeof line, "option '--%s' takes no value", known->option);
            else if (optopt != 0)
                std::snprintf(line, sizeof line, "unknown option '-%c'", optopt);
            else
                std::snprintf(line, sizeof line, "unknown option '%.200s'", argv[optind - 1]);
            return bad(err, line);
        }
        const Setting &s = *bycode(c);
        if (s.kind == HELP) {
            usage(out);
            return 0;
        }
        if (s.kind == VERSION) {
            std::fprintf(out, "bombmaze %s\n", BOMBMAZE_VERSION);
            return 0;
        }
        Value v;
        v.n = 1;  // a switch turns its setting on
        std::string want;
        if (s.arg != nullptr && !readvalue(s, optarg, &v, &want))
            return badvalue(err, optarg, s, want);
        if (s.var != nullptr)
            o->given.push_back({&s, s.arg != nullptr ? optarg : "on"});
        else if (s.text != nullptr)
            o->*s.text = optarg;
        else
            putvalue(s, v, o);
        // Notes that the option was given at all, since its value may equal the default.
        speed = speed || s.dec == &Options::speed;
    }
    if (optind < argc) {
        char line[512];
        std::snprintf(line, sizeof line, "unexpected argument '%.200s'", argv[optind]);
        return bad(err, line);
    }
    // The combinations are checked after the loop, so the order of the options does not matter. A
    // level of 0 means none was given.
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

void options_apply(const Options &o)
{
    for (auto [s, text] : o.given) {
        Value v;
        std::string want;
        // Option arguments passed readvalue in parse_options before they were listed, so the
        // result is not checked again.
        readvalue(*s, text, &v, &want);
        putvalue(*s, v, nullptr);
    }
}

}  // namespace bombmaze
