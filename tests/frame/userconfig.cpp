// frame/userconfig, the config file of a run: read into the settings at start, written whole
// at the first start, told at exit what the run changed; and a directory
// that cannot be written, which the game plays on without.
#include <SDL_scancode.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "assets/atomic.h"
#include "base/settings.h"
#include "frame/options.h"
#include "frame/registry.h"
#include "frame/userconfig.h"
#include "frontend/overlay.h"
#include "frontend/sounds.h"
#include "kit/files.h"
#include "platform/common/common.h"
#include "platform/controls.h"
#include "platform/vga.h"

using namespace bombmaze;
using kit::read_file;
using kit::TempDir;
using kit::write_file;
namespace fs = std::filesystem;

namespace {

// Every line the three steps of a run write on their warning stream.
std::vector<std::string> run(const std::string &path, void (*between)(void) = nullptr)
{
    char *buf = nullptr;
    size_t len = 0;
    FILE *err = open_memstream(&buf, &len);
    config_read(path, err);
    config_first(err);
    if (between != nullptr)
        between();
    config_keep(err);
    std::fclose(err);
    std::vector<std::string> lines;
    std::istringstream in(std::string(buf, len));
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    std::free(buf);
    return lines;
}

int mode(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? (int)(st.st_mode & 07777) : -1;
}

std::string defaultsfile(void)
{
    std::vector<std::string> defaults;
    for (const Setting &s : settings)
        defaults.push_back(s.section != nullptr ? defaulttext(s) : "");
    writeconfig("defaults.ini", defaults);
    std::string s = read_file("defaults.ini");
    fs::remove("defaults.ini");
    return s;
}

// The settings a fresh program has, before and after each test.
class UserConfig : public ::testing::Test {
protected:
    void SetUp() override
    {
        was = classic;
        fresh();
    }
    void TearDown() override
    {
        fresh();
        classic = was;
    }
    static void fresh()
    {
        controls_reset();
        winw = 960;
        winh = 720;
        fullscreen = 0;
        scaling = SCALE_SHARP;
        classic = 0;
        volume = 7;
        muted = 0;
        overlay_shown = 1;
    }
    TempDir t;
    const std::string T = fs::current_path().string();
    int was = 0;  // classic as the test found it
};

}  // namespace

// No file yet: the defaults, no word said; the file appears only after a good
// start-up, whole and in a private directory made with its parents; at exit
// it takes what the run changed (the window's size, full screen, the volume,
// mute, the status), and nothing else changes.
TEST_F(UserConfig, MissingFileIsWrittenWithDefaultsAndKeepsTheWindow)
{
    const std::string path = T + "/xdg/bombmaze/bombmaze.ini";
    char *buf = nullptr;
    size_t len = 0;
    FILE *err = open_memstream(&buf, &len);
    config_read(path, err);
    EXPECT_FALSE(fs::exists(T + "/xdg")) << "nothing before start-up has gone well";
    EXPECT_EQ(bindings[ACT_STRAFE_LEFT], (std::vector<int>{SDL_SCANCODE_HOME, SDL_SCANCODE_KP_7, SDL_SCANCODE_Q}));
    EXPECT_EQ(winw, 960);
    config_first(err);
    EXPECT_EQ(read_file(path), defaultsfile());
    EXPECT_EQ(mode(T + "/xdg/bombmaze"), 0700);
    winw = 1100;
    winh = 700;
    fullscreen = 1;
    volume = 4;
    muted = 1;
    overlay_shown = 0;
    config_keep(err);
    std::fclose(err);
    EXPECT_EQ(std::string(buf, len), "");
    std::free(buf);

    std::string want = defaultsfile();
    want.replace(want.find("window = 960x720"), 16, "window = 1100x700");
    want.replace(want.find("fullscreen = off"), 16, "fullscreen = on");
    want.replace(want.find("volume = 7"), 10, "volume = 4");
    want.replace(want.find("mute = off"), 10, "mute = on");
    want.replace(want.find("overlay = on"), 12, "overlay = off");
    EXPECT_EQ(read_file(path), want);

    // The next run opens the window at that size, in full screen.
    fresh();
    EXPECT_EQ(run(path), std::vector<std::string>{});
    config_read(path, stderr);
    EXPECT_EQ(winw, 1100);
    EXPECT_EQ(winh, 700);
    EXPECT_EQ(fullscreen, 1);
    EXPECT_EQ(volume, 4);
    EXPECT_EQ(muted, 1);
    EXPECT_EQ(overlay_shown, 0);
}

// A config directory nothing can be written in: the game plays with the
// defaults and says so once, at start-up; nothing is left there.
TEST_F(UserConfig, ReadOnlyDirectoryGivesTheDefaultsAndOneWarning)
{
    fs::create_directory("ro");
    chmod("ro", 0555);
    std::string dir = T + "/ro";
    // Root writes in any directory: a path under a file is one nobody can write.
    if (access("ro", W_OK) == 0) {
        std::printf("running as root: a directory under a file stands in for a read-only one\n");
        write_file("file", "");
        dir = T + "/file/bombmaze";
    }
    const std::string path = dir + "/bombmaze.ini";
    std::vector<std::string> warned = run(path, [] { winw = 1234; });
    ASSERT_EQ(warned.size(), 1u) << ::testing::PrintToString(warned);
    EXPECT_EQ(warned[0].rfind("bombmaze: the settings cannot be written to " + path + " (", 0), 0u) << warned[0];
    EXPECT_NE(warned[0].find("); playing with the defaults, and nothing is kept"), std::string::npos) << warned[0];
    EXPECT_EQ(winh, 720);
    EXPECT_EQ(bindings[ACT_BOMB], (std::vector<int>{SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER}));
    EXPECT_TRUE(fs::is_empty("ro"));
    chmod("ro", 0755);
}

// A config path that cannot be read (here a directory) is named once and
// never written over, at start or at exit.
TEST_F(UserConfig, UnreadableFileIsNeverWrittenOver)
{
    fs::create_directory("bombmaze.ini");
    std::vector<std::string> warned = run(T + "/bombmaze.ini", [] { winw = 1234; });
    EXPECT_EQ(warned, std::vector<std::string>{
                          "bombmaze: " + T + "/bombmaze.ini: a directory, not a file; the settings are the defaults"});
    EXPECT_TRUE(fs::is_directory("bombmaze.ini"));
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator("."), fs::directory_iterator()),
              std::vector<fs::path>{"./bombmaze.ini"});
}

// Every setting of the file reaches what the platform and the game read.
TEST_F(UserConfig, SettingsArePutInForce)
{
    write_file("bombmaze.ini",
               "[keys]\nforward = W\nstrafe_left = Comma\n"
               "[mouse]\nturn = off\nsensitivity = 0.5\ninvert = on\n"
               "[video]\nfullscreen = on\nwindow = 800x600\nscaling = smooth\n"
               "[game]\nclassic = on\noverlay = off\n[audio]\nvolume = 3\nmute = on\n");
    EXPECT_EQ(run(T + "/bombmaze.ini"), std::vector<std::string>{});
    EXPECT_EQ(bindings[ACT_FORWARD], std::vector<int>{SDL_SCANCODE_W});
    EXPECT_EQ(bindings[ACT_STRAFE_LEFT], std::vector<int>{SDL_SCANCODE_COMMA});
    EXPECT_EQ(bindings[ACT_BACK], (std::vector<int>{SDL_SCANCODE_DOWN, SDL_SCANCODE_KP_2, SDL_SCANCODE_KP_5}));
    EXPECT_EQ(mouseon, 0);
    EXPECT_EQ(mousesens, 0x8000);
    EXPECT_EQ(mouseinvert, 1);
    EXPECT_EQ(fullscreen, 1);
    EXPECT_EQ(winw, 800);
    EXPECT_EQ(winh, 600);
    EXPECT_EQ(scaling, SCALE_SMOOTH);
    EXPECT_EQ(classic, 1);
    EXPECT_EQ(overlay_shown, 0);
    EXPECT_EQ(volume, 3);
    EXPECT_EQ(muted, 1);
}

// The first run's file holds the defaults, not the command line's settings;
// at exit the settings kept at exit are written as the run ends with them,
// --window's size too, and a setting not kept (--classic) is not.
TEST_F(UserConfig, FirstFileHasTheDefaultsAndExitKeepsTheWindowAsItEnds)
{
    char *argv[] = {(char *)"bombmaze", (char *)"--window=640x400", (char *)"--classic", nullptr};
    Options o;
    ASSERT_EQ(parse_options(3, argv, &o, stdout, stderr), -1);
    config_read(T + "/bombmaze.ini", stderr);
    options_apply(o);
    EXPECT_EQ(winw, 640);
    EXPECT_EQ(classic, 1);
    config_first(stderr);
    EXPECT_EQ(read_file("bombmaze.ini"), defaultsfile());
    config_keep(stderr);
    std::string want = defaultsfile();
    want.replace(want.find("window = 960x720"), 16, "window = 640x400");
    EXPECT_EQ(read_file("bombmaze.ini"), want);

    // The next run finds the file there, and keeps what it ends with too.
    config_read(T + "/bombmaze.ini", stderr);
    config_first(stderr);
    volume = 2;
    config_keep(stderr);
    want.replace(want.find("volume = 7"), 10, "volume = 2");
    EXPECT_EQ(read_file("bombmaze.ini"), want);
}

// A file written before the map had a key binds the status to Tab: Tab goes to
// the map and the status to its own key. A file that binds both keeps its word.
TEST_F(UserConfig, TheStatusOnTabFromAnOlderFileGivesTabToTheMap)
{
    struct Case {
        const char *keys;
        std::vector<int> status, map;
    } cases[] = {
        {"[keys]\noverlay = Tab\n", {SDL_SCANCODE_F2}, {SDL_SCANCODE_TAB}},
        {"[keys]\noverlay = Tab\nautomap = N\n", {SDL_SCANCODE_TAB}, {SDL_SCANCODE_N}},
        {"[keys]\noverlay = H\n", {SDL_SCANCODE_H}, {SDL_SCANCODE_TAB}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys);
        fresh();
        write_file("bombmaze.ini", c.keys);
        EXPECT_EQ(run(T + "/bombmaze.ini"), std::vector<std::string>{});
        EXPECT_EQ(bindings[ACT_OVERLAY], c.status);
        EXPECT_EQ(bindings[ACT_AUTOMAP], c.map);
    }
}

// A binding that leaves the menu no key would leave no way to it: the menu
// keeps its own key, taken back from the action that named it, with a warning.
TEST_F(UserConfig, BindingThatLeavesTheMenuNoKeyIsRefused)
{
    struct Case {
        const char *keys;
        int line;  // of the warning
        std::vector<int> forward;
    } cases[] = {
        {"[keys]\nforward = Escape\nmenu =\n", 3, {}},
        {"[keys]\nforward = W, Escape\n", 2, {SDL_SCANCODE_W}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys);
        fresh();
        write_file("bombmaze.ini", c.keys);
        std::vector<std::string> said = run(T + "/bombmaze.ini");
        ASSERT_EQ(said.size(), 1u);
        EXPECT_EQ(said[0], "bombmaze: " + T + "/bombmaze.ini:" + std::to_string(c.line) +
                               ": [keys] menu: no key is left for the menu; 'Escape' is used");
        EXPECT_EQ(bindings[ACT_MENU], std::vector<int>{SDL_SCANCODE_ESCAPE});
        EXPECT_EQ(bindings[ACT_FORWARD], c.forward);
    }
    // Another key for the menu is no fault.
    fresh();
    write_file("bombmaze.ini", "[keys]\nforward = Escape\nmenu = F1\n");
    EXPECT_EQ(run(T + "/bombmaze.ini"), std::vector<std::string>{});
    EXPECT_EQ(bindings[ACT_MENU], std::vector<int>{SDL_SCANCODE_F1});
}

// A window made smaller than the least size the file takes is not kept: the
// next start would refuse it. One at the least size is.
TEST_F(UserConfig, WindowBelowTheLeastSizeIsNotKept)
{
    struct Case {
        int w, h;
        const char *kept;
    } cases[] = {{40, 30, "window = 960x720"}, {320, 239, "window = 960x720"}, {320, 240, "window = 320x240"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        fresh();
        write_file("bombmaze.ini", "[video]\nwindow = 960x720\n");
        EXPECT_EQ(run(T + "/bombmaze.ini", [] {}), std::vector<std::string>{});
        config_read(T + "/bombmaze.ini", stderr);
        winw = c.w;
        winh = c.h;
        config_keep(stderr);
        EXPECT_EQ(read_file("bombmaze.ini"), std::string("[video]\n") + c.kept + "\n");
    }
}

// A config file that is a link (a dotfiles setup) stays a link; the file it
// leads to takes the change, however many links and whatever relative paths.
TEST_F(UserConfig, LinkedFileKeepsItsLinkAndItsTargetIsWritten)
{
    fs::create_directories("dots/sub");
    write_file("dots/sub/real.ini", "[audio]\nvolume = 7\n");
    ASSERT_EQ(symlink("sub/real.ini", "dots/mid.ini"), 0);
    ASSERT_EQ(symlink("dots/mid.ini", "link.ini"), 0);
    config_read(T + "/link.ini", stderr);
    volume = 3;
    config_keep(stderr);
    EXPECT_TRUE(fs::is_symlink("link.ini"));
    EXPECT_TRUE(fs::is_symlink("dots/mid.ini"));
    EXPECT_EQ(read_file("dots/sub/real.ini"), "[audio]\nvolume = 3\n");
    for (const auto &e : fs::directory_iterator("dots/sub"))
        EXPECT_TRUE(e.path().filename() == "real.ini" || e.path().filename() == "real.ini.lock") << e.path();
}

// Two games on one file ending at once: B's keep, started while A is in the
// middle of its own read and write, waits for A and then puts its change into
// what A wrote, so both changes are there.
TEST_F(UserConfig, TwoGamesEndingAtOnceKeepBothChanges)
{
    const std::string path = T + "/bombmaze.ini";
    write_file("bombmaze.ini", "[audio]\nvolume = 7\nmute = off\n");
    // A holds the lock and has read the file.
    std::string why;
    int lock = takelock(path + ".lock", 0, systemio, &why);
    ASSERT_GE(lock, 0) << why;
    const std::string a = read_file("bombmaze.ini");
    // B, in a process of its own, pressed M and ends now.
    pid_t b = fork();
    ASSERT_GE(b, 0);
    if (b == 0) {
        config_read(path, stderr);
        muted = 1;
        config_keep(stderr);
        _exit(0);
    }
    // Time for B to write if nothing holds it back (half a second at most, far
    // within its wait for the lock).
    int status = 0;
    bool ended = false;
    for (int i = 0; i < 50 && !ended; i++) {
        ended = waitpid(b, &status, WNOHANG) == b;
        if (!ended)
            usleep(10000);
    }
    // A pressed - twice: its file, from what it read, goes in.
    std::string mine = a;
    mine.replace(mine.find("volume = 7"), 10, "volume = 5");
    write_file("bombmaze.ini.new", mine);
    ASSERT_EQ(std::rename("bombmaze.ini.new", "bombmaze.ini"), 0);
    close(lock);
    // B's end, waited for with a bound.
    for (int i = 0; i < 1000 && !ended; i++) {
        ended = waitpid(b, &status, WNOHANG) == b;
        if (!ended)
            usleep(10000);
    }
    if (!ended) {
        kill(b, SIGKILL);
        waitpid(b, &status, 0);
    }
    ASSERT_TRUE(ended) << "B's keep had not ended after ten seconds";
    EXPECT_EQ(read_file("bombmaze.ini"), "[audio]\nvolume = 5\nmute = on\n");
}

// A section whose name has a blank at an end is another section, which the
// reader ignores: the settings kept at exit go into the real one, where the
// next start reads them, not under the odd name.
TEST_F(UserConfig, KeptSettingsNeverGoUnderASectionWithBlanksInItsName)
{
    write_file("bombmaze.ini", "[video]\nwindow = 800x600\n[video ]\n");
    run(T + "/bombmaze.ini", [] {
        winw = 640;
        winh = 480;
        fullscreen = 1;
    });
    fresh();
    run(T + "/bombmaze.ini");
    EXPECT_EQ(winw, 640) << read_file("bombmaze.ini");
    EXPECT_EQ(winh, 480);
    EXPECT_EQ(fullscreen, 1) << "a setting the file did not have, added where it is read";
}
