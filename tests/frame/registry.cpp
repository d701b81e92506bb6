// The registry of settings: every setting of the file reaches its own
// variable and nothing else, its default is what the program starts with,
// and the command line's values go where its options say.
#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "base/settings.h"
#include "frame/options.h"
#include "frame/registry.h"
#include "frame/userconfig.h"
#include "kit/files.h"
#include "platform/controls.h"
#include "platform/vga.h"

using namespace bombmaze;
using kit::TempDir;
using kit::write_file;

namespace {

// The settings as the program has them before anything sets them: taken
// before the first test, as every test may change them.
std::vector<std::string> initial;

struct Initial : ::testing::Environment {
    void SetUp() override { initial = settings_now(); }
};
[[maybe_unused]] const ::testing::Environment *const initialenv = ::testing::AddGlobalTestEnvironment(new Initial);

// The settings at their defaults for each test, and as the test found them after.
class Registry : public ::testing::Test {
protected:
    void SetUp() override { settings_reset(); }
    void TearDown() override
    {
        settings_reset();
        classic = look;
    }
    const int look = classic;  // this program's tests play the classic game unless they say
    TempDir t;
};

// A value of s other than its default, as the file writes it.
std::string otherthan(const Setting &s)
{
    char buf[64];
    switch (s.kind) {
    case FLAG: return defaulttext(s) == "on" ? "off" : "on";
    case WHOLE: return std::to_string((int)(defaulttext(s) == std::to_string((int)s.lo) ? s.hi : s.lo));
    case FIXED: std::snprintf(buf, sizeof buf, "%g", s.hi); return buf;
    case SIZE: std::snprintf(buf, sizeof buf, "%gx%g", s.lo, s.lo2); return buf;
    case CHOICE: return s.choices[defaulttext(s) == s.choices[0] ? 1 : 0];
    case KEYS: return "F1";
    default: return "";
    }
}

}  // namespace

// Each setting and option declared once, with the lines that tell of it.
TEST_F(Registry, EachSettingAndOptionIsDeclaredOnceAndDescribed)
{
    std::set<std::string> names, options;
    for (const Setting &s : settings) {
        ASSERT_TRUE(s.section != nullptr || s.option != nullptr) << "neither in the file nor on the command line";
        if (s.section != nullptr) {
            SCOPED_TRACE(std::string(s.section) + " " + s.name);
            EXPECT_TRUE(names.insert(std::string(s.section) + " " + s.name).second) << "twice in the file";
            ASSERT_NE(s.comment, nullptr);
            EXPECT_TRUE(s.def != nullptr || s.kind == KEYS) << "no default";
        }
        if (s.option != nullptr) {
            SCOPED_TRACE(s.option);
            EXPECT_TRUE(options.insert(s.option).second) << "twice on the command line";
            EXPECT_NE(s.help, nullptr);
            // A switch turns a flag on; every other kind takes a value.
            EXPECT_EQ(s.arg == nullptr, s.kind == FLAG || s.kind == HELP || s.kind == VERSION);
        }
    }
}

// The defaults read as themselves, and they are what the program starts
// with: the tools, which read no config file, play with the same settings.
TEST_F(Registry, DefaultsReadBackAndAreWhatTheProgramStartsWith)
{
    std::vector<std::string> defaults;
    for (const Setting &s : settings) {
        defaults.push_back(s.section != nullptr ? defaulttext(s) : "");
        if (s.section == nullptr || s.kind == KEYS)
            continue;
        Value v;
        std::string want;
        EXPECT_TRUE(readvalue(s, s.def, &v, &want)) << s.name << ": " << want;
    }
    EXPECT_EQ(settings_now(), defaults);
    // But for the look: the tests' own program starts in the classic game.
    std::vector<std::string> start = initial;
    for (size_t i = 0; i < settings.size(); i++)
        if (settings[i].var == &classic)
            start[i] = "off";
    EXPECT_EQ(start, defaults);
}

// A file that sets one setting to another value than its default changes that
// setting alone: no two settings share a variable, none is bound to nothing.
TEST_F(Registry, EachSettingOfTheFileSetsItsOwnVariable)
{
    const std::vector<std::string> defaults = settings_now();
    for (size_t i = 0; i < settings.size(); i++) {
        const Setting &s = settings[i];
        if (s.section == nullptr)
            continue;
        SCOPED_TRACE(std::string(s.section) + " " + s.name);
        settings_reset();
        const std::string value = otherthan(s);
        ASSERT_NE(value, defaults[i]);
        write_file("bombmaze.ini", "[" + std::string(s.section) + "]\n" + s.name + " = " + value + "\n");
        ASSERT_EQ(readconfig("bombmaze.ini", stderr), 1);
        std::vector<std::string> want = defaults;
        want[i] = value;
        // F1 is no action's key by default: no other action loses it.
        EXPECT_EQ(settings_now(), want);
    }
}

// A mouse sensitivity kept in 16.16 fixed point is written back as the
// fewest digits that read as the same value, so a file keeps what it said.
TEST_F(Registry, SensitivityIsWrittenAsTheFewestDigitsThatReadBack)
{
    const Setting *sens = nullptr;
    for (const Setting &s : settings)
        if (s.var == &mousesens)
            sens = &s;
    ASSERT_NE(sens, nullptr);
    for (auto [text, shows] : {std::pair{"0.15", "0.15"},
                               {"0.5", "0.5"},
                               {"10", "10"},
                               {"0.01", "0.01"},
                               {"1e-1", "0.1"},
                               {"2.50", "2.5"},
                               {"0.150009", "0.15001"}}) {
        Value v;
        std::string want;
        ASSERT_TRUE(readvalue(*sens, text, &v, &want)) << text;
        putvalue(*sens, v, nullptr);
        EXPECT_EQ(shown(*sens), shows) << text;
    }
    // Every value the range holds, a sample of them, reads back from its text.
    for (int n = (int)std::lround(0.01 * 65536); n <= 10 * 65536; n += 97) {
        mousesens = n;
        Value v;
        std::string want;
        ASSERT_TRUE(readvalue(*sens, shown(*sens), &v, &want)) << shown(*sens);
        ASSERT_EQ(v.n, n) << shown(*sens);
        EXPECT_EQ(shown(*sens).find('e'), std::string::npos) << shown(*sens);
    }
}

// The command line's own values go into its record, its settings into their
// variables when put in force, over what the config file said.
TEST_F(Registry, CommandLineValuesGoWhereTheirOptionsSay)
{
    write_file("bombmaze.ini", "[video]\nwindow = 800x600\nfullscreen = on\n[game]\nclassic = off\n");
    std::vector<std::string> args = {"bombmaze",   "--replay", "d",         "--replay-speed", "2.5",    "--headless",
                                     "--window",   "640X400",  "--classic", "--mute",         "--data", "dir",
                                     "--save-dir", "saves",    "--config",  "c.ini"};
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    Options o;
    ASSERT_EQ(parse_options((int)args.size(), argv.data(), &o, stdout, stderr), -1);
    EXPECT_EQ(o.speed, 2.5);
    EXPECT_EQ(o.headless, 1);
    EXPECT_STREQ(o.replay, "d");
    EXPECT_STREQ(o.data, "dir");
    EXPECT_STREQ(o.savedir, "saves");
    EXPECT_STREQ(o.config, "c.ini");
    // Nothing is in force before the config file is read.
    EXPECT_EQ(winw, 960);
    EXPECT_EQ(classic, 0);
    EXPECT_EQ(mute, 0);
    config_read("bombmaze.ini", stderr);
    options_apply(o);
    EXPECT_EQ(winw, 640);
    EXPECT_EQ(winh, 400);
    EXPECT_EQ(fullscreen, 1) << "the file's, which no option changed";
    EXPECT_EQ(classic, 1);
    EXPECT_EQ(mute, 1);

    // The same record read again from a bare command line: as if new.
    ASSERT_EQ(parse_options(1, argv.data(), &o, stdout, stderr), -1);
    EXPECT_EQ(o.speed, 1);
    EXPECT_EQ(o.headless, 0);
    EXPECT_EQ(o.replay, nullptr);
    EXPECT_TRUE(o.given.empty());
}

// A bad value on the command line is told what the option takes, in the
// registry's own words for its kind and range; the ends of a range are good.
TEST_F(Registry, OptionValuesAreToldWhatTheyTake)
{
    struct Case {
        std::vector<std::string> args;
        const char *says;  // "" a good command line
    };
    const Case cases[] = {
        {{"--map="}, "bad value '' for --map: a level file"},
        {{"--level", "100"}, "bad value '100' for --level: a level from 1 to 99"},
        {{"--window", "960x4321"},
         "bad value '960x4321' for --window: a size such as 960x720, from 320x240 to 7680x4320"},
        {{"--replay", "d", "--replay-speed", "64.5"}, "bad value '64.5' for --replay-speed: a number from 0.25 to 64"},
        {{"--replay", "d", "--replay-speed", "64"}, ""},
        {{"--replay", "d", "--replay-speed", "0.25"}, ""},
        {{"--level", "4"}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.back());
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), "bombmaze");
        std::vector<char *> argv;
        for (std::string &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        char *buf = nullptr;
        size_t len = 0;
        FILE *err = open_memstream(&buf, &len);
        Options o;
        int status = parse_options((int)args.size(), argv.data(), &o, stdout, err);
        std::fclose(err);
        const std::string said(buf, len);
        std::free(buf);
        if (*c.says == '\0') {
            EXPECT_EQ(status, -1) << said;
            EXPECT_EQ(o.speed, c.args.size() == 4 ? std::atof(c.args[3].c_str()) : 1);
        } else {
            EXPECT_EQ(status, 64);
            EXPECT_EQ(said, std::string("bombmaze: ") + c.says + "; see 'bombmaze --help'\n");
        }
    }
}

// A list of keys takes blanks on either side of its commas; a key named
// twice is there twice, for the file's reader to keep once.
TEST_F(Registry, KeyListsTakeBlanksAroundTheirCommas)
{
    const Setting &forward = *std::find_if(settings.begin(), settings.end(),
                                           [](const Setting &s) { return s.kind == KEYS && s.action == ACT_FORWARD; });
    struct Case {
        const char *text;
        std::vector<int> keys;
    };
    const Case cases[] = {
        {"W , S", {SDL_SCANCODE_W, SDL_SCANCODE_S}},
        {"W,S", {SDL_SCANCODE_W, SDL_SCANCODE_S}},
        {"Keypad 8 ,\tw", {SDL_SCANCODE_KP_8, SDL_SCANCODE_W}},
        {"W, w", {SDL_SCANCODE_W, SDL_SCANCODE_W}},
        {"", {}},
    };
    for (const Case &c : cases) {
        Value v;
        std::string want;
        EXPECT_TRUE(readvalue(forward, c.text, &v, &want)) << c.text << ": " << want;
        EXPECT_EQ(v.keys, c.keys) << c.text;
    }
}
