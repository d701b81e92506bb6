// frame/options: the command line's options, their errors, the help and the version.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/settings.h"
#include "frame/options.h"
#include "frame/registry.h"
#include "platform/vga.h"

using namespace bombmaze;

namespace {

// Turns a null pointer into the text "(none)", so an option that was not given stays distinct from
// one given an empty value, and a null never reaches std::string's constructor.
std::string str(const char *s)
{
    return s ? s : "(none)";
}

// What the parser made of a command line; the values given as text, since
// the fields point into the command line, which parse() does not keep. The
// settings it was given as put in force over variables all 0.
struct Parsed {
    // As the tests below expect it: -1 to go on and play, 0 after the help or the version, 64
    // after a fault.
    int status;
    Options o;
    std::string data, map, savedir, config;
    // These are read back from the global variables after options_apply; the level has no such
    // copy and is read from o.
    int fullscreen, winw, winh, classic, mute;
    std::string out, err;
};

// parse_options on "bombmaze" followed by args, with what it printed.
Parsed parse(std::vector<std::string> args)
{
    // The program's name takes the place of argv[0]. It goes in before any pointer is taken, since
    // inserting moves the strings and would leave earlier pointers dangling.
    args.insert(args.begin(), "bombmaze");
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    // The array ends with a null, as main's argv does; the count passed to parse_options comes
    // from args and leaves it out.
    argv.push_back(nullptr);
    char *obuf = nullptr, *ebuf = nullptr;
    size_t olen = 0, elen = 0;
    // Both streams write into memory that grows as needed. The pointer and length are only sure to
    // be up to date after a flush or close, so they are read after fclose below.
    FILE *out = open_memstream(&obuf, &olen);
    FILE *err = open_memstream(&ebuf, &elen);
    Parsed p;
    p.status = parse_options((int)args.size(), argv.data(), &p.o, out, err);
    p.data = str(p.o.data);
    p.map = str(p.o.map);
    p.savedir = str(p.o.savedir);
    p.config = str(p.o.config);
    // The variables are shared by the whole test program, so their values are kept here and put
    // back after the copy; otherwise one case's settings would leak into later tests.
    const int was[] = {fullscreen, winw, winh, classic, mute};
    // From 0, a setting that no option named still reads 0 afterwards, which is what the tables
    // below expect for it.
    fullscreen = winw = winh = classic = mute = 0;
    options_apply(p.o);
    p.fullscreen = fullscreen, p.winw = winw, p.winh = winh, p.classic = classic, p.mute = mute;
    fullscreen = was[0], winw = was[1], winh = was[2], classic = was[3], mute = was[4];
    // These point into args, whose strings are gone once the caller has its result. Their text was
    // copied above, except for record and replay, which a Parsed therefore cannot show.
    p.o.data = p.o.map = p.o.savedir = p.o.config = p.o.record = p.o.replay = nullptr;
    p.o.given.clear();
    std::fclose(out);
    std::fclose(err);
    p.out.assign(obuf, olen);
    p.err.assign(ebuf, elen);
    // The buffers of open_memstream belong to the caller and may be freed only after their streams
    // are closed.
    std::free(obuf);
    std::free(ebuf);
    return p;
}

}  // namespace

// Each case checks all the listed fields, not just the one its option sets, so an option that
// spills into another field fails here.
TEST(Options, EachGoodOptionSetsItsFieldAndNothingElse)
{
    // A null string means the option was not given. config comes last with a default, so the rows
    // that do not use it can leave it out.
    struct Case {
        std::vector<std::string> args;
        const char *data, *map, *savedir;
        int fullscreen, winw, winh, level, classic, mute;
        const char *config = nullptr;
    };
    // The six numbers are fullscreen, winw, winh, level, classic and mute: "--window 640x400"
    // gives 0, 640, 400, 0, 0, 0. The first row is a bare command line, which must change nothing.
    const Case cases[] = {
        {{}, nullptr, nullptr, nullptr, 0, 0, 0, 0, 0, 0},
        {{"--data", "/usr/share/bombmaze"}, "/usr/share/bombmaze", nullptr, nullptr, 0, 0, 0, 0, 0, 0},
        {{"--data=rel/dir"}, "rel/dir", nullptr, nullptr, 0, 0, 0, 0, 0, 0},
        {{"--fullscreen"}, nullptr, nullptr, nullptr, 1, 0, 0, 0, 0, 0},
        {{"--full"}, nullptr, nullptr, nullptr, 1, 0, 0, 0, 0, 0},  // a unique abbreviation
        {{"--window", "640x400"}, nullptr, nullptr, nullptr, 0, 640, 400, 0, 0, 0},
        {{"--window=320x240"}, nullptr, nullptr, nullptr, 0, 320, 240, 0, 0, 0},
        {{"--window", "7680x4320"}, nullptr, nullptr, nullptr, 0, 7680, 4320, 0, 0, 0},
        {{"--level", "1"}, nullptr, nullptr, nullptr, 0, 0, 0, 1, 0, 0},
        {{"--level=4"}, nullptr, nullptr, nullptr, 0, 0, 0, 4, 0, 0},
        {{"--level", "2", "--level", "3"}, nullptr, nullptr, nullptr, 0, 0, 0, 3, 0, 0},  // the last wins
        {{"--map", "my maze"}, nullptr, "my maze", nullptr, 0, 0, 0, 0, 0, 0},
        {{"--classic"}, nullptr, nullptr, nullptr, 0, 0, 0, 0, 1, 0},
        {{"--mute"}, nullptr, nullptr, nullptr, 0, 0, 0, 0, 0, 1},
        {{"--save-dir", "/tmp/s"}, nullptr, nullptr, "/tmp/s", 0, 0, 0, 0, 0, 0},
        {{"--config", "my settings.ini"}, nullptr, nullptr, nullptr, 0, 0, 0, 0, 0, 0, "my settings.ini"},
        {{"--config=/etc/b.ini"}, nullptr, nullptr, nullptr, 0, 0, 0, 0, 0, 0, "/etc/b.ini"},
        {{"--mute", "--data", "d", "--window", "960x720", "--fullscreen", "--level", "2", "--classic", "--save-dir",
          "s"},
         "d",
         nullptr,
         "s",
         1,
         960,
         720,
         2,
         1,
         1},
    };
    for (const Case &c : cases) {
        std::string line;
        for (const std::string &a : c.args)
            line += a + " ";
        SCOPED_TRACE(line);
        Parsed p = parse(c.args);
        EXPECT_EQ(p.status, -1) << p.err;
        EXPECT_EQ(p.out, "");
        EXPECT_EQ(p.err, "");
        EXPECT_EQ(p.data, str(c.data));
        EXPECT_EQ(p.map, str(c.map));
        EXPECT_EQ(p.savedir, str(c.savedir));
        EXPECT_EQ(p.config, str(c.config));
        EXPECT_EQ(p.fullscreen, c.fullscreen);
        EXPECT_EQ(p.winw, c.winw);
        EXPECT_EQ(p.winh, c.winh);
        // The level is a plain number in the record, so it outlives the command line; 0 means none
        // was given, as the least good value is 1.
        EXPECT_EQ(p.o.level, c.level);
        EXPECT_EQ(p.classic, c.classic);
        EXPECT_EQ(p.mute, c.mute);
    }
}

// One line on standard error that names what was wrong and points to --help;
// nothing on standard output; status 64.
TEST(Options, BadOptionsAndValuesEndWithOneLineAndStatus64)
{
    struct Case {
        std::vector<std::string> args;
        // Only the start of the message after "bombmaze: ". What the option takes may follow, as
        // in "bad value '100' for --level: a level from 1 to 99".
        const char *says;
    };
    // The window sizes lie one past each limit: 319 and 7681 wide, 239 and 4321 high. 4294968256
    // is 2^32 + 960, so a width cut to 32 bits would pass as a good 960.
    const Case cases[] = {
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
        {{"--frobnicate=3"}, "unknown option '--frobnicate=3'"},
        {{"-x"}, "unknown option '-x'"},
        {{"--m"}, "unknown option '--m'"},  // --map or --mute
        {{"--help=yes"}, "option '--help' takes no value"},
        {{"--fullscreen=1"}, "option '--fullscreen' takes no value"},
        {{"--data"}, "option '--data' needs a value"},
        {{"--level"}, "option '--level' needs a value"},
        {{"--data="}, "bad value '' for --data"},
        {{"--save-dir", ""}, "bad value '' for --save-dir"},
        {{"--map", ""}, "bad value '' for --map"},
        {{"--config", ""}, "bad value '' for --config"},
        {{"--config"}, "option '--config' needs a value"},
        {{"--c"}, "unknown option '--c'"},  // --classic or --config
        {{"--level", "0"}, "bad value '0' for --level"},
        {{"--level", "100"}, "bad value '100' for --level"},
        {{"--level", "-1"}, "bad value '-1' for --level"},
        {{"--level", "1x"}, "bad value '1x' for --level"},
        {{"--level", "99999999999"}, "bad value '99999999999' for --level"},
        {{"--level", "two"}, "bad value 'two' for --level"},
        {{"--window", "319x240"}, "bad value '319x240' for --window"},
        {{"--window", "320x239"}, "bad value '320x239' for --window"},
        {{"--window", "7681x720"}, "bad value '7681x720' for --window"},
        {{"--window", "960x4321"}, "bad value '960x4321' for --window"},
        {{"--window", "960x"}, "bad value '960x' for --window"},
        {{"--window", "x720"}, "bad value 'x720' for --window"},
        {{"--window", "960*720"}, "bad value '960*720' for --window"},
        {{"--window", "960x720x2"}, "bad value '960x720x2' for --window"},
        {{"--window", "4294968256x720"}, "bad value '4294968256x720' for --window"},
        {{"level1"}, "unexpected argument 'level1'"},
        {{"--level", "2", "--map", "m"}, "--level and --map cannot be given together"},
        {{"--record", ""}, "bad value '' for --record"},
        {{"--replay="}, "bad value '' for --replay"},
        {{"--replay-speed", "0.1", "--replay", "d"}, "bad value '0.1' for --replay-speed"},
        {{"--replay-speed", "65"}, "bad value '65' for --replay-speed"},
        {{"--replay-speed", "fast"}, "bad value 'fast' for --replay-speed"},
        {{"--replay-speed", "2"}, "--replay-speed needs --replay"},
        {{"--headless"}, "--headless needs --replay"},
        {{"--he"}, "unknown option '--he'"},  // --help or --headless
        {{"--record", "a", "--replay", "b"}, "--record and --replay cannot be given together"},
        {{"--replay", "d", "--level", "2"}, "--replay plays its own games"},
        {{"--frobnicate", "--help"}, "unknown option '--frobnicate'"},  // the first fault ends it
    };
    for (const Case &c : cases) {
        // Many cases share their first argument, so the trace alone does not tell them apart; the
        // expected message does.
        SCOPED_TRACE(c.args[0]);
        Parsed p = parse(c.args);
        EXPECT_EQ(p.status, 64);
        EXPECT_EQ(p.out, "");
        const std::string start = std::string("bombmaze: ") + c.says, end = "; see 'bombmaze --help'\n";
        // rfind from position 0 can only match at the very start, so this tests the beginning
        // without searching the rest.
        EXPECT_EQ(p.err.rfind(start, 0), 0u) << p.err;
        // The sizes are unsigned: with a shorter message the subtraction below would wrap and
        // substr would throw, so the test stops here instead.
        ASSERT_GE(p.err.size(), end.size());
        EXPECT_EQ(p.err.substr(p.err.size() - end.size()), end);
        // The first newline must also be the last character, which rules out a second line.
        EXPECT_EQ(p.err.find('\n'), p.err.size() - 1) << "one line";
    }
}

// Looks for options by name, then compares the number of option lines with the registry, so an
// option added there without a help line fails even if this list was not extended.
TEST(Options, HelpListsEveryOptionOnStandardOutput)
{
    Parsed p = parse({"--help"});
    EXPECT_EQ(p.status, 0);
    EXPECT_EQ(p.err, "");
    EXPECT_EQ(p.out.rfind("Usage: bombmaze [OPTION]...\n", 0), 0u) << p.out;
    // The blank after each name or argument keeps a longer option from standing in for a shorter
    // one. --config is not in the list; only the count below covers it.
    for (const char *o : {"-h, --help ", "--version ", "--data DIR ", "--fullscreen ", "--window WxH ", "--level N ",
                          "--map FILE ", "--classic ", "--mute ", "--save-dir DIR ", "--record FILE ", "--replay FILE ",
                          "--replay-speed X ", "--headless "})
        EXPECT_NE(p.out.find(o), std::string::npos) << o << " is not in\n" << p.out;
    // One line for each of the registry's options, and no other: "  -h, --help" or "      --version".
    int lines = 0, options = 0;
    // at is the newline, so at + 3 is just past the two blanks matched. "  -h, --help" leaves "-h,
    // -" there and "      --version" leaves four blanks and "--"; lines indented in other ways are
    // not counted.
    for (size_t at = 0; (at = p.out.find("\n  ", at)) != std::string::npos; at++)
        lines += p.out.compare(at + 3, 5, "-h, -") == 0 || p.out.compare(at + 3, 6, "    --") == 0;
    // Settings that exist only in the config file have no option and get no line in the help.
    for (const Setting &s : settings)
        options += s.option != nullptr;
    EXPECT_EQ(lines, options) << p.out;
    // The help ends the parse where it is met: in "-hx" the unknown x is never reached, and a good
    // option before --help changes nothing in the output.
    const std::vector<std::vector<std::string>> same = {{"-h"}, {"-hx"}, {"--hel"}, {"--mute", "--help"}};
    for (const std::vector<std::string> &args : same) {
        Parsed q = parse(args);
        EXPECT_EQ(q.status, 0) << args[0];
        EXPECT_EQ(q.out, p.out) << args[0];
    }
    // Every line fits a terminal of 80 columns.
    size_t start = 0;
    // nl - start is the line's length without its newline, so 79 leaves the last column free.
    for (size_t nl; (nl = p.out.find('\n', start)) != std::string::npos; start = nl + 1)
        EXPECT_LE(nl - start, 79u) << p.out.substr(start, nl - start);
}

// The expected text is joined from literals when the test is built, so the test and the program
// must be built with the same BOMBMAZE_VERSION.
TEST(Options, VersionIsTheBuildsOne)
{
    Parsed p = parse({"--version"});
    EXPECT_EQ(p.status, 0);
    EXPECT_EQ(p.err, "");
    EXPECT_EQ(p.out, "bombmaze " BOMBMAZE_VERSION "\n");
}
