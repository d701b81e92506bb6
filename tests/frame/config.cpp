// platform/config, the config file: what a file of each kind gives, the one warning of each bad
// line, the keys' names, and the file kept as the player wrote it when the
// game writes back what a run changed.
#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "base/settings.h"
#include "frame/registry.h"
#include "frame/userconfig.h"
#include "frontend/overlay.h"
#include "frontend/sounds.h"
#include "kit/files.h"
#include "platform/controls.h"
#include "platform/ini.h"
#include "platform/vga.h"

using namespace bombmaze;
using kit::read_file;
using kit::TempDir;
using kit::write_file;

namespace {

// What a function wrote on its warning stream, one string per line.
std::vector<std::string> warnings(const std::function<void(FILE *)> &f)
{
    char *buf = nullptr;
    size_t len = 0;
    FILE *err = open_memstream(&buf, &len);
    f(err);
    std::fclose(err);
    std::vector<std::string> lines;
    std::istringstream in(std::string(buf, len));
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    std::free(buf);
    return lines;
}

// Every variable the file sets, the keys as scancodes.
std::string describe(void)
{
    std::string s;
    for (int a = 0; a < ACTIONS; a++) {
        s += std::to_string(a) + ":";
        for (int sc : bindings[a])
            s += " " + std::to_string(sc);
        s += "; ";
    }
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "turn %d sens %d invert %d full %d window %dx%d scaling %d vsync %d volume %d mute %d "
                  "classic %d overlay %d",
                  mouseon, mousesens, mouseinvert, fullscreen, winw, winh, scaling, vsync, volume, muted, classic,
                  overlay_shown);
    return s + buf;
}

// The file text read over the defaults, and its warnings: the variables as it left them.
std::string readtext(const std::string &text, std::vector<std::string> *warned)
{
    write_file("bombmaze.ini", text);
    settings_reset();
    *warned = warnings([&](FILE *err) { EXPECT_EQ(readconfig("bombmaze.ini", err), 1); });
    return describe();
}

// The variables at their defaults but for what change sets.
std::string with(const std::function<void()> &change)
{
    settings_reset();
    change();
    return describe();
}

std::vector<std::string> defaults(void)
{
    settings_reset();
    return settings_now();
}

std::vector<int> keys(std::initializer_list<int> k)
{
    return k;
}

// The settings at their defaults for each test, and as the test found them after.
class ConfigFile : public ::testing::Test {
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

}  // namespace

// The file of the first run: every setting under its one-line comment, and
// read back it gives the defaults and says nothing.
TEST_F(ConfigFile, DefaultsWrittenWholeReadBackSilently)
{
    ASSERT_EQ(writeconfig("bombmaze.ini", defaults()), 1);
    const std::string text = read_file("bombmaze.ini");
    EXPECT_EQ(text.rfind("; bombmaze's settings, read at every start. Each line is name = value; a\n; key is", 0), 0u)
        << text;
    for (const char *line : {"[keys]",
                             "forward = Up, Keypad 8",
                             "back = Down, Keypad 2, Keypad 5",
                             "turn_left = Left, Keypad 4",
                             "turn_right = Right, Keypad 6",
                             "strafe_left = Home, Keypad 7, Q",
                             "strafe_right = PageUp, Keypad 9, E",
                             "bomb = Return, Keypad Enter",
                             "menu = Escape",
                             "overlay = F2",
                             "automap = Tab",
                             "volume_down = -",
                             "volume_up = =",
                             "mute = M",
                             "screenshot = F12",
                             "fullscreen = F11",
                             "[mouse]",
                             "turn = on",
                             "sensitivity = 0.15",
                             "invert = off",
                             "[video]",
                             "fullscreen = off",
                             "window = 960x720",
                             "scaling = sharp",
                             "vsync = off",
                             "[audio]",
                             "volume = 7",
                             "mute = off",
                             "[game]",
                             "classic = off",
                             "overlay = on"})
        EXPECT_NE(text.find("\n" + std::string(line) + "\n"), std::string::npos) << line;
    // Every setting follows its comment.
    std::istringstream in(text);
    std::string prev;
    int written = 0;
    for (std::string l; std::getline(in, l); prev = l)
        if (l.find(" =") != std::string::npos && l[0] != ';') {
            written++;
            EXPECT_EQ(prev.rfind("; ", 0), 0u) << "no comment above " << l;
        }
    int declared = 0;
    for (const Setting &s : bombmaze::settings)
        declared += s.section != nullptr;
    EXPECT_EQ(written, declared);
    std::vector<std::string> warned;
    std::string c = readtext(text, &warned);
    EXPECT_EQ(warned, std::vector<std::string>{});
    EXPECT_EQ(c, with([] {}));
}

// A file the player wrote: every setting changed, names and sections in any
// case, indented lines, CR LF line ends, a byte-order mark, comments of both
// kinds, and the keys that need a name of their own in a list.
TEST_F(ConfigFile, EverySettingOfAGoodFileIsTaken)
{
    const std::string text =
        "\xEF\xBB\xBF; mine\r\n"
        "[Keys]\r\n"
        "  forward = w, Up\r\n"
        "\tback = S\r\n"
        "TURN_LEFT = A\r\n"
        "turn_right = D ; right hand\r\n"
        "strafe_left = Comma\r\n"
        "strafe_right = ., Semicolon\r\n"
        "bomb = Space, Keypad Enter\r\n"
        "menu = Backspace, Escape\r\n"
        "overlay = Keypad *\r\n"
        "volume_down = F5\r\n"
        "volume_up = F6\r\n"
        "mute =\r\n"
        "screenshot = F9\r\n"
        "fullscreen = F10\r\n"
        "# the mouse\r\n"
        "[mouse]\r\n"
        "turn = off\r\n"
        "sensitivity = 0.5\r\n"
        "invert = yes\r\n"
        "[video]\r\n"
        "fullscreen = true\r\n"
        "window = 1280x800\r\n"
        "scaling = Integer\r\n"
        "vsync = on\r\n"
        "[audio]\r\n"
        "volume = 0\r\n"
        "mute = 1\r\n"
        "[game]\r\n"
        "classic = ON\r\n"
        "overlay = no";
    std::vector<std::string> warned;
    std::string c = readtext(text, &warned);
    EXPECT_EQ(warned, std::vector<std::string>{});
    ASSERT_EQ(writeconfig("again.ini", settings_now()), 1);
    std::string want = with([] {
        bindings[ACT_FORWARD] = keys({SDL_SCANCODE_W, SDL_SCANCODE_UP});
        bindings[ACT_BACK] = keys({SDL_SCANCODE_S});
        bindings[ACT_TURN_LEFT] = keys({SDL_SCANCODE_A});
        bindings[ACT_TURN_RIGHT] = keys({SDL_SCANCODE_D});
        bindings[ACT_STRAFE_LEFT] = keys({SDL_SCANCODE_COMMA});
        bindings[ACT_STRAFE_RIGHT] = keys({SDL_SCANCODE_PERIOD, SDL_SCANCODE_SEMICOLON});
        bindings[ACT_BOMB] = keys({SDL_SCANCODE_SPACE, SDL_SCANCODE_KP_ENTER});
        bindings[ACT_MENU] = keys({SDL_SCANCODE_BACKSPACE, SDL_SCANCODE_ESCAPE});
        bindings[ACT_OVERLAY] = keys({SDL_SCANCODE_KP_MULTIPLY});
        bindings[ACT_VOLUME_DOWN] = keys({SDL_SCANCODE_F5});
        bindings[ACT_VOLUME_UP] = keys({SDL_SCANCODE_F6});
        bindings[ACT_MUTE] = keys({});
        bindings[ACT_SCREENSHOT] = keys({SDL_SCANCODE_F9});
        bindings[ACT_FULLSCREEN] = keys({SDL_SCANCODE_F10});
        mouseon = 0;
        mousesens = 0x8000;
        mouseinvert = 1;
        fullscreen = 1;
        winw = 1280;
        winh = 800;
        scaling = SCALE_INTEGER;
        vsync = 1;
        volume = 0;
        muted = 1;
        classic = 1;
        overlay_shown = 0;
    });
    EXPECT_EQ(c, want);
    // The ends of the window's range are sizes too.
    for (auto [w, h] : {std::pair{320, 240}, std::pair{7680, 4320}}) {
        readtext("[video]\nwindow = " + std::to_string(w) + "x" + std::to_string(h), &warned);
        EXPECT_EQ(warned, std::vector<std::string>{});
        EXPECT_EQ(winw, w);
        EXPECT_EQ(winh, h);
    }

    // Written back and read again, the same settings.
    settings_reset();
    EXPECT_EQ(warnings([&](FILE *err) { readconfig("again.ini", err); }), std::vector<std::string>{});
    EXPECT_EQ(describe(), want);
}

// Each bad line of a file: one warning naming the file, its line and the
// setting, and the setting as it was; the good line above it still counts.
TEST_F(ConfigFile, EachBadLineIsOneWarningAndTheSettingKeepsItsDefault)
{
    static const std::string LONG = "bomb = Return" + std::string(250, ' ') + ", Space";
    struct Case {
        const char *section, *line;
        const char *says;  // the warning after "bombmaze: bombmaze.ini:3: "
    };
    const Case cases[] = {
        {"keys", "bomb = Retrun",
         "[keys] bomb: bad value 'Retrun' (no key is named 'Retrun'); "
         "'Return, Keypad Enter' is used"},
        {"keys", "bomb = Return,, Space",
         "[keys] bomb: bad value 'Return,, Space' (a key name between "
         "each two commas); 'Return, Keypad Enter' is used"},
        {"keys", "bomb = Return,",
         "[keys] bomb: bad value 'Return,' (a key name between each two commas); "
         "'Return, Keypad Enter' is used"},
        {"keys", "jump = Space", "[keys] jump: no such setting; ignored"},
        {"mouse", "turn = maybe", "[mouse] turn: bad value 'maybe' (on or off); 'on' is used"},
        {"mouse", "sensitivity = 0",
         "[mouse] sensitivity: bad value '0' (a number from 0.01 to 10); "
         "'0.15' is used"},
        {"mouse", "sensitivity = 20",
         "[mouse] sensitivity: bad value '20' (a number from 0.01 to 10); "
         "'0.15' is used"},
        {"mouse", "sensitivity = fast",
         "[mouse] sensitivity: bad value 'fast' (a number from 0.01 to 10); "
         "'0.15' is used"},
        {"mouse", "sensitivity = 0.5x",
         "[mouse] sensitivity: bad value '0.5x' (a number from 0.01 to 10); "
         "'0.15' is used"},
        {"mouse", "sensitivity = nan",
         "[mouse] sensitivity: bad value 'nan' (a number from 0.01 to 10); "
         "'0.15' is used"},
        {"mouse", "sensitivity =",
         "[mouse] sensitivity: bad value '' (a number from 0.01 to 10); "
         "'0.15' is used"},
        {"mouse", "invert = 2", "[mouse] invert: bad value '2' (on or off); 'off' is used"},
        {"mouse", "speed = 3", "[mouse] speed: no such setting; ignored"},
        {"video", "window = 100x100",
         "[video] window: bad value '100x100' (a size such as 960x720, from "
         "320x240 to 7680x4320); '960x720' is used"},
        {"video", "window = 960",
         "[video] window: bad value '960' (a size such as 960x720, from "
         "320x240 to 7680x4320); '960x720' is used"},
        {"video", "window = 960x",
         "[video] window: bad value '960x' (a size such as 960x720, from "
         "320x240 to 7680x4320); '960x720' is used"},
        {"video", "window = 20000x720",
         "[video] window: bad value '20000x720' (a size such as 960x720, "
         "from 320x240 to 7680x4320); '960x720' is used"},
        {"video", "window = 7681x720",
         "[video] window: bad value '7681x720' (a size such as 960x720, "
         "from 320x240 to 7680x4320); '960x720' is used"},
        {"video", "window = 960x4321",
         "[video] window: bad value '960x4321' (a size such as 960x720, "
         "from 320x240 to 7680x4320); '960x720' is used"},
        {"video", "window = 319x240",
         "[video] window: bad value '319x240' (a size such as 960x720, "
         "from 320x240 to 7680x4320); '960x720' is used"},
        {"video", "window = 320x239",
         "[video] window: bad value '320x239' (a size such as 960x720, "
         "from 320x240 to 7680x4320); '960x720' is used"},
        {"video", "window = 960x720x2",
         "[video] window: bad value '960x720x2' (a size such as 960x720, "
         "from 320x240 to 7680x4320); '960x720' is used"},
        {"video", "window = -960x720",
         "[video] window: bad value '-960x720' (a size such as 960x720, "
         "from 320x240 to 7680x4320); '960x720' is used"},
        {"video", "scaling = blurry",
         "[video] scaling: bad value 'blurry' (sharp, integer or smooth); "
         "'sharp' is used"},
        {"video", "fullscreen = please", "[video] fullscreen: bad value 'please' (on or off); 'off' is used"},
        {"audio", "volume = 11", "[audio] volume: bad value '11' (a whole number from 0 to 10); '7' is used"},
        {"audio", "volume = -1", "[audio] volume: bad value '-1' (a whole number from 0 to 10); '7' is used"},
        {"audio", "volume = loud",
         "[audio] volume: bad value 'loud' (a whole number from 0 to 10); "
         "'7' is used"},
        {"audio", "mute = maybe", "[audio] mute: bad value 'maybe' (on or off); 'off' is used"},
        {"game", "classic = yes please", "[game] classic: bad value 'yes please' (on or off); 'off' is used"},
        {"game", "overlay = none", "[game] overlay: bad value 'none' (on or off); 'on' is used"},
        {"game", "tip = on", "[game] tip: no such setting; ignored"},
        {"sound", "volume = 3", "[sound]: no such section; its settings are ignored"},
        {"keys", "hello world", "'hello world' is neither a setting (name = value) nor a [section]; ignored"},
        {"keys", "[video", "'[video' is neither a setting (name = value) nor a [section]; ignored"},
        {"keys", LONG.c_str(), "a line longer than 198 characters; ignored"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        // A good line or a comment first, then the bad line, then a good one.
        std::string text = std::string("[keys]\nmenu = Q\n");
        if (std::string(c.section) != "keys")
            text = std::string("[") + c.section + "]\n; a comment\n";
        text += std::string(c.line) + "\n[keys]\nforward = W\n";
        std::vector<std::string> warned;
        std::string got = readtext(text, &warned);
        EXPECT_EQ(warned, std::vector<std::string>{std::string("bombmaze: bombmaze.ini:3: ") + c.says});
        std::string want = with([&] {
            bindings[ACT_FORWARD] = keys({SDL_SCANCODE_W});
            if (std::string(c.section) == "keys")
                bindings[ACT_MENU] = keys({SDL_SCANCODE_Q});
            // Q went to the menu: strafing left keeps its other keys.
            if (std::string(c.section) == "keys")
                bindings[ACT_STRAFE_LEFT] = keys({SDL_SCANCODE_HOME, SDL_SCANCODE_KP_7});
        });
        EXPECT_EQ(got, want);
    }
}

// A section the game does not have is named once, however many settings it
// holds, and a setting before any section is named on its own.
TEST_F(ConfigFile, UnknownSectionIsNamedOnceAndSettingsOutsideSectionsEach)
{
    std::vector<std::string> warned;
    std::string c = readtext("volume = 3\n[sound]\na = 1\nb = 2\n[keys]\nforward = W\n[Sound]\nc = 3\n", &warned);
    EXPECT_EQ(warned, (std::vector<std::string>{
                          "bombmaze: bombmaze.ini:1: volume: a setting before any [section]; ignored",
                          "bombmaze: bombmaze.ini:3: [sound]: no such section; its settings are ignored",
                          "bombmaze: bombmaze.ini:8: [Sound]: no such section; its settings are ignored",
                      }));
    EXPECT_EQ(c, with([] { bindings[ACT_FORWARD] = keys({SDL_SCANCODE_W}); }));
}

// One key, one action: a key the file names moves to its new action from the
// one it had by default, silently; named for two actions, it stays with the
// first and the second line is named. A key listed twice counts once.
TEST_F(ConfigFile, AKeyActsForOneActionOnly)
{
    struct Case {
        const char *text;
        std::vector<std::string> warned;
        std::function<void()> want;
    };
    const Case cases[] =
        {
            {"[keys]\nstrafe_left = M\n",
             {},
             [] {
        bindings[ACT_STRAFE_LEFT] = keys({SDL_SCANCODE_M});
        bindings[ACT_MUTE] = keys({});
             }},
            {"[keys]\nforward = W\nback = W, S\n",
             {"bombmaze: bombmaze.ini:3: [keys] back: W is bound to forward already; it stays there"},
             [] {
        bindings[ACT_FORWARD] = keys({SDL_SCANCODE_W});
        bindings[ACT_BACK] = keys({SDL_SCANCODE_S});
             }},
               {"[keys]\nback = Up\nforward = Up, W\n",
                {"bombmaze: bombmaze.ini:3: [keys] forward: Up is bound to back already; it stays there"},
                [] {
        bindings[ACT_BACK] = keys({SDL_SCANCODE_UP});
        bindings[ACT_FORWARD] = keys({SDL_SCANCODE_W});
                }},
        {"[keys]\nbomb = Space, space, Return\n",
         {},
         [] {
        bindings[ACT_BOMB] = keys({SDL_SCANCODE_SPACE, SDL_SCANCODE_RETURN});
         }},
        };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> warned;
        std::string got = readtext(c.text, &warned);
        EXPECT_EQ(warned, c.warned);
        EXPECT_EQ(got, with(c.want));
    }
}

// Every key SDL names reads back from its name (a name two keys share, as
// Return, gives the first), so any key can be bound; no name holds what would
// part a list or start a comment.
TEST_F(ConfigFile, EveryNamedKeyReadsBackFromItsName)
{
    int named = 0;
    for (int sc = 1; sc < SDL_NUM_SCANCODES; sc++) {
        std::string name = keyname(sc);
        if (name.empty())
            continue;
        named++;
        int back = keyfromname(name);
        EXPECT_TRUE(back == sc || (back > 0 && back < sc && keyname(back) == name)) << name;
        EXPECT_EQ(name.find_first_of(",;"), std::string::npos) << name;
    }
    EXPECT_GT(named, 200);
    EXPECT_EQ(keyname(SDL_SCANCODE_KP_COMMA), "Keypad Comma");
    EXPECT_EQ(keyfromname("keypad comma"), SDL_SCANCODE_KP_COMMA);
    EXPECT_EQ(keyfromname("SEMICOLON"), SDL_SCANCODE_SEMICOLON);
    for (const char *bad : {"", ",", ";", "Nokey", "Keypad", "Up,Down"})
        EXPECT_EQ(keyfromname(bad), -1) << bad;
}

// What a file that cannot be read gives: one line naming it, and the defaults.
TEST_F(ConfigFile, UnreadableOrMissingFile)
{
    EXPECT_EQ(warnings([&](FILE *err) { EXPECT_EQ(readconfig("nothere.ini", err), 0); }), std::vector<std::string>{});
    std::filesystem::create_directory("adir.ini");
    auto warned = warnings([&](FILE *err) { EXPECT_EQ(readconfig("adir.ini", err), -1); });
    EXPECT_EQ(warned,
              std::vector<std::string>{"bombmaze: adir.ini: a directory, not a file; the settings are the defaults"});
    EXPECT_EQ(describe(), with([] {}));
}

// Writing back what a run changed keeps the player's file: comments, order,
// spacing and bad lines stay; a changed setting is rewritten on its own line,
// a missing one added to its section, a missing section added at the end.
TEST_F(ConfigFile, UpdateRewritesOnlyTheChangedSettings)
{
    const std::string mine =
        "; my settings\n"
        "[video]\n"
        "scaling   =  smooth   ; as I like it\n"
        "window = 800x600\n"
        "colour = blue\n"
        "\n"
        "[keys]\n"
        "forward = W\n";
    write_file("bombmaze.ini", mine);
    readconfig("bombmaze.ini", nullptr);
    const std::vector<std::string> was = settings_now();

    // Nothing changed: nothing written.
    ASSERT_EQ(updateconfig("bombmaze.ini", was, was), 1);
    EXPECT_EQ(read_file("bombmaze.ini"), mine);

    winw = 1024;
    winh = 768;
    fullscreen = 1;
    muted = 1;
    const std::vector<std::string> now = settings_now();
    ASSERT_EQ(updateconfig("bombmaze.ini", was, now), 1);
    EXPECT_EQ(read_file("bombmaze.ini"),
              "; my settings\n"
              "[video]\n"
              "scaling   =  smooth   ; as I like it\n"
              "window = 1024x768\n"
              "colour = blue\n"
              "; on: full screen; kept at exit\n"
              "fullscreen = on\n"
              "\n"
              "[keys]\n"
              "forward = W\n"
              "\n"
              "[audio]\n"
              "; on: start muted (M mutes and unmutes); kept at exit\n"
              "mute = on\n");
    settings_reset();
    readconfig("bombmaze.ini", nullptr);
    EXPECT_EQ(settings_now(), now);

    // No file: written whole.
    ASSERT_EQ(updateconfig("new.ini", was, now), 1);
    settings_reset();
    EXPECT_EQ(readconfig("new.ini", nullptr), 1);
    EXPECT_EQ(settings_now(), now);
}
