// program/commandline: the program as a player starts it, the real binary with a command line, and
// whole sessions started as the command line asks, saving where the user's
// directory is.
#include <sys/stat.h>
#include <sys/wait.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>

#include "assets/episode.h"
#include "base/keys.h"
#include "base/paths.h"
#include "base/settings.h"
#include "kit/files.h"
#include "kit/pictures.h"
#include "kit/session.h"
#include "platform/common/common.h"

using namespace kit;
namespace fs = std::filesystem;

namespace {

std::string here()
{
    return fs::current_path().string();
}

struct Ran {
    int status;
    std::string out, err;
};

// The game at path with args, from the directory cwd, with no display, no
// $BOMBMAZE_DATA, and the given environment on top; bounded by a timeout.
Ran run(const std::string &game, const std::string &args, const std::string &cwd, const std::string &env = "")
{
    std::string outf = fs::absolute("run.out").string(), errf = fs::absolute("run.err").string();
    std::string cmd = "cd '" + cwd + "' && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u BOMBMAZE_DATA " +
                      "ASAN_OPTIONS=detect_leaks=0 " + env + " timeout 20 '" + game + "' " + args + " >'" + outf +
                      "' 2>'" + errf + "' </dev/null";
    int st = std::system(cmd.c_str());
    Ran r{WIFEXITED(st) ? WEXITSTATUS(st) : -1, read_file(outf), read_file(errf)};
    fs::remove(outf);
    fs::remove(errf);
    return r;
}

// Every path under dir, relative to it, sorted.
std::vector<std::string> tree(const std::string &dir)
{
    std::vector<std::string> all;
    for (const auto &e : fs::recursive_directory_iterator(dir))
        all.push_back(fs::relative(e.path(), dir).string());
    std::sort(all.begin(), all.end());
    return all;
}

int mode(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? (int)(st.st_mode & 07777) : -1;
}

// A data directory that holds the textures alone: start-up reads them and
// stops at the sprites, before it would open a display.
void textures_only(const std::string &dir)
{
    fs::create_directories(dir);
    write_file(dir + "/txt1sm.cel", cel_strip(1, 64, 64, 0));
}

const std::string LOOK = "; give its directory with --data DIR\n";
const std::string READ = "; give another directory with --data DIR\n";

}  // namespace

TEST(Program, HelpVersionAndBadOptionsEndBeforeStartUp)
{
    TempDir t;
    fs::create_directory("cwd");
    const std::string env = "HOME=" + here() + "/home XDG_DATA_HOME=" + here() + "/xdg";
    Ran help = run(BOMBMAZE_GAME, "--help", here() + "/cwd", env);
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: bombmaze [OPTION]...\n", 0), 0u) << help.out;
    EXPECT_EQ(help.err, "");
    Ran version = run(BOMBMAZE_GAME, "--version", here() + "/cwd", env);
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "bombmaze " BOMBMAZE_VERSION "\n");
    Ran bad = run(BOMBMAZE_GAME, "--level 100", here() + "/cwd", env);
    EXPECT_EQ(bad.status, 64);
    EXPECT_EQ(bad.out, "");
    EXPECT_EQ(bad.err, "bombmaze: bad value '100' for --level: a level from 1 to 99; see 'bombmaze --help'\n");
    // Past the episode's end: refused before the display is opened, naming the levels there are.
    std::vector<EpisodeLevel> list;
    std::string why;
    ASSERT_TRUE(read_episode((std::string(BOMBMAZE_DATA_DIR) + "/" + EPISODE_FILE).c_str(), list, why)) << why;
    Ran past = run(BOMBMAZE_GAME, "--level " + std::to_string(list.size() + 1), here() + "/cwd", env);
    EXPECT_EQ(past.status, 64);
    EXPECT_EQ(past.err, "bombmaze: --level " + std::to_string(list.size() + 1) + ": the levels are 1 to " +
                            std::to_string(list.size()) + "; see 'bombmaze --help'\n");
    EXPECT_EQ(tree(here()), std::vector<std::string>{"cwd"}) << "nothing written anywhere";
}

// Where the real program finds its data, and the second line of a start-up
// failure: where the data was read from, or every place looked in.
TEST(Program, DataFoundFromAnywhereOrEveryPlaceNamed)
{
    TempDir t;
    const std::string T = here();
    fs::create_directories(T + "/cwd");
    fs::create_directories(T + "/empty");
    // A copy of the program in a prefix of its own, as an install puts it.
    fs::create_directories(T + "/prefix/bin");
    fs::copy_file(BOMBMAZE_GAME, T + "/prefix/bin/bombmaze");
    fs::permissions(T + "/prefix/bin/bombmaze", fs::perms::owner_all);
    const std::string copy = T + "/prefix/bin/bombmaze";
    const std::string home = "HOME=" + T + "/home XDG_DATA_HOME=" + T + "/xdg ";
    const bool installed = holdsdata(BOMBMAZE_INSTALL_DATADIR);

    Ran r = run(BOMBMAZE_GAME, "--data " + T + "/empty", T + "/cwd", home);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "Error loading textures.\nbombmaze: no data found in " + T + "/empty" + LOOK);

    textures_only(T + "/given");
    r = run(BOMBMAZE_GAME, "--data ../given", T + "/cwd", home);
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "Error loading sprites.\nbombmaze: the data was read from " + T + "/cwd/../given" + READ);

    textures_only(T + "/env");
    r = run(BOMBMAZE_GAME, "", T + "/cwd", home + "BOMBMAZE_DATA=" + T + "/env");
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "Error loading sprites.\nbombmaze: the data was read from " + T + "/env" + READ);

    // The build's own program finds the build's data: start-up goes as far as the display.
    r = run(BOMBMAZE_GAME, "", T + "/cwd", home);
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(r.err, "Error opening display.\n");

    if (installed) {
        std::printf("the installed data in %s comes before the current directory: cases skipped\n",
                    BOMBMAZE_INSTALL_DATADIR);
    } else {
        r = run(copy, "", T + "/cwd", home);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "Error loading textures.\nbombmaze: no data found in " + T + "/prefix/share/bombmaze, " +
                             BOMBMAZE_INSTALL_DATADIR + ", " + T + "/cwd" + LOOK);
        textures_only(T + "/cwd");
        r = run(copy, "", T + "/cwd", home);
        EXPECT_EQ(r.status, 3);
        EXPECT_EQ(r.err, "Error loading sprites.\nbombmaze: the data was read from " + T + "/cwd" + READ);
    }
    textures_only(T + "/prefix/share/bombmaze");
    r = run(copy, "", T + "/cwd", home);
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "Error loading sprites.\nbombmaze: the data was read from " + T + "/prefix/share/bombmaze" + READ);

    EXPECT_FALSE(fs::exists(T + "/home")) << "nothing written in HOME";
    EXPECT_FALSE(fs::exists(T + "/xdg")) << "nor under XDG_DATA_HOME, with no save to copy";
}

// A save an earlier version left in the data directory goes to the user's
// directory once, and never over the player's own.
TEST(Program, OldSaveIsCopiedOnceIntoTheUserDirectory)
{
    TempDir t;
    const std::string T = here();
    textures_only(T + "/data");
    write_file(T + "/data/save", "an old save");
    fs::create_directories(T + "/cwd");
    struct Case {
        const char *what, *env, *args, *lands;
    };
    const Case cases[] = {
        {"XDG_DATA_HOME", "XDG_DATA_HOME=@/xdg HOME=@/home", "", "@/xdg/bombmaze/save"},
        {"no XDG_DATA_HOME", "HOME=@/home2", "", "@/home2/.local/share/bombmaze/save"},
        {"a relative XDG_DATA_HOME is not used", "XDG_DATA_HOME=rel HOME=@/home3", "",
         "@/home3/.local/share/bombmaze/save"},
        {"--save-dir", "XDG_DATA_HOME=@/xdg4 HOME=@/home4", "--save-dir mine", "@/cwd/mine/save"},
    };
    auto at = [&](std::string s) {
        for (size_t i; (i = s.find('@')) != std::string::npos;)
            s.replace(i, 1, T);
        return s;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Ran r = run(BOMBMAZE_GAME, "--data " + T + "/data " + c.args, T + "/cwd", at(c.env));
        EXPECT_EQ(r.status, 3) << r.err;
        const std::string lands = at(c.lands);
        EXPECT_EQ(read_file(lands), "an old save");
        EXPECT_EQ(mode(fs::path(lands).parent_path().string()), 0700);
        write_file(lands, "the player's own");
        run(BOMBMAZE_GAME, "--data " + T + "/data " + c.args, T + "/cwd", at(c.env));
        EXPECT_EQ(read_file(lands), "the player's own");
    }
    EXPECT_FALSE(fs::exists(T + "/xdg4")) << "--save-dir replaces XDG_DATA_HOME";
    EXPECT_EQ(read_file(T + "/data/save"), "an old save");
}

// At start the temporaries that writes cut off left in the save directory and
// beside the config file go, each named; nothing else there is touched.
TEST(Program, LeftoverTemporariesAreRemovedAtStart)
{
    TempDir t;
    const std::string T = here();
    textures_only(T + "/data");
    fs::create_directories(T + "/saves");
    fs::create_directories(T + "/conf");
    fs::create_directories(T + "/saves/screenshots");
    const char *left[] = {"saves/save.tmp-Ab12Cd", "saves/save.Qw12Er",      "saves/besttimes.31.tmp",
                          "conf/my.ini.4242.tmp",  "conf/my.ini.tmp-Zx98Cv", "saves/screenshots/bombmaze.tmp-Sh0t12"};
    const char *kept[] = {"saves/save",  "saves/notes",          "saves/mapa.tmp-Fresh1",
                          "conf/my.ini", "conf/other.ini.1.tmp", "saves/screenshots/bombmaze-0001.png"};
    for (const char *n : left)
        write_file(T + "/" + n, "left");
    for (const char *n : kept)
        write_file(T + "/" + n, "mine");
    const auto hour_ago = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const char *n : left)
        fs::last_write_time(T + "/" + n, hour_ago);
    for (const char *n : kept)
        if (std::string(n) != "saves/mapa.tmp-Fresh1")
            fs::last_write_time(T + "/" + n, hour_ago);
    Ran r = run(BOMBMAZE_GAME, "--data " + T + "/data --save-dir " + T + "/saves --config " + T + "/conf/my.ini", T);
    EXPECT_EQ(r.status, 3) << r.err;
    for (const char *n : left) {
        EXPECT_FALSE(fs::exists(T + "/" + n)) << n;
        EXPECT_NE(r.err.find("bombmaze: removed " + T + "/" + n + ", left by a write that was cut off\n"),
                  std::string::npos)
            << r.err;
    }
    for (const char *n : kept)
        EXPECT_EQ(read_file(T + "/" + n), "mine") << n;
}

// The config file the program reads: --config's, else XDG_CONFIG_HOME's,
// else HOME's; read before start-up (its warnings come even when there is no
// display) and never written by a start that fails.
TEST(Program, ConfigFileFromTheCommandLineOrTheEnvironment)
{
    TempDir t;
    const std::string T = here();
    fs::create_directories(T + "/cwd");
    fs::create_directories(T + "/xdg/bombmaze");
    fs::create_directories(T + "/home/.config/bombmaze");
    const std::string bad = "[video]\nwindow = big\n";
    write_file(T + "/cwd/mine.ini", bad);
    write_file(T + "/xdg/bombmaze/bombmaze.ini", bad);
    write_file(T + "/home/.config/bombmaze/bombmaze.ini", bad);
    const std::string says =
        ":2: [video] window: bad value 'big' (a size such as 960x720, from 320x240 to "
        "7680x4320); '960x720' is used\nError opening display.\n";
    struct Case {
        const char *env, *args, *file;
    };
    const Case cases[] = {
        {"XDG_CONFIG_HOME=@/xdg HOME=@/home", "--config mine.ini", "@/cwd/mine.ini"},
        {"XDG_CONFIG_HOME=@/xdg HOME=@/home", "", "@/xdg/bombmaze/bombmaze.ini"},
        {"HOME=@/home", "", "@/home/.config/bombmaze/bombmaze.ini"},
        {"XDG_CONFIG_HOME=relative HOME=@/home", "", "@/home/.config/bombmaze/bombmaze.ini"},
    };
    auto at = [&](std::string s) {
        for (size_t i; (i = s.find('@')) != std::string::npos;)
            s.replace(i, 1, T);
        return s;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args + std::string(" ") + c.env);
        Ran r = run(BOMBMAZE_GAME, c.args, T + "/cwd", at(c.env));
        EXPECT_EQ(r.status, 4);
        EXPECT_EQ(r.err, "bombmaze: " + at(c.file) + says);
    }
    for (const char *f : {"/cwd/mine.ini", "/xdg/bombmaze/bombmaze.ini", "/home/.config/bombmaze/bombmaze.ini"})
        EXPECT_EQ(read_file(T + f), bad) << f;
    EXPECT_EQ(tree(T), (std::vector<std::string>{"cwd", "cwd/mine.ini", "home", "home/.config", "home/.config/bombmaze",
                                                 "home/.config/bombmaze/bombmaze.ini", "xdg", "xdg/bombmaze",
                                                 "xdg/bombmaze/bombmaze.ini"}));
}

// A config file that is no file to read (a named pipe with no writer, a
// link to an endless device, a sparse file of 2 GiB) is named and refused at
// once, wherever it is found and whatever the run: the game goes on with the
// defaults and writes nothing over it.
TEST(Program, ConfigFileThatIsNoFileIsRefusedAtOnce)
{
    TempDir t;
    const std::string T = here();
    const std::string demo = std::string(BOMBMAZE_SOURCE_DIR) + "/tests/demos/level1.dem";
    struct Case {
        const char *what;
        std::function<void(const std::string &)> make;
        const char *says;
    };
    const Case cases[] =
        {
            {"a named pipe", [](const std::string &p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
             "a named pipe, not a regular file"},
            {"a link to /dev/zero", [](const std::string &p) { ASSERT_EQ(symlink("/dev/zero", p.c_str()), 0); },
             "a device, not a regular file"},
            {"a sparse file of 2 GiB",
             [](const std::string &p) {
        FILE *f = std::fopen(p.c_str(), "w");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(ftruncate(fileno(f), 2LL << 30), 0);
        std::fclose(f);
             },
             "larger than 1048576 bytes"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(T + "/xdg");
        fs::create_directories(T + "/xdg/bombmaze");
        const std::string ini = T + "/xdg/bombmaze/bombmaze.ini";
        c.make(ini);
        const fs::file_type was = fs::symlink_status(ini).type();
        const std::string said = "bombmaze: " + ini + ": " + c.says + "; the settings are the defaults\n";
        // Given on the command line, found by default, and before a headless replay.
        Ran r = run(BOMBMAZE_GAME, "--config " + ini, T);
        EXPECT_EQ(r.status, 4);
        EXPECT_EQ(r.err, said + "Error opening display.\n");
        r = run(BOMBMAZE_GAME, "", T, "XDG_CONFIG_HOME=" + T + "/xdg");
        EXPECT_EQ(r.status, 4);
        EXPECT_EQ(r.err, said + "Error opening display.\n");
        r = run(BOMBMAZE_GAME, "--data " + std::string(BOMBMAZE_DATA_DIR) + " --replay " + demo + " --headless", T,
                "XDG_CONFIG_HOME=" + T + "/xdg");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, said);
        EXPECT_NE(r.out.find("final digest"), std::string::npos) << r.out;
        EXPECT_EQ(fs::symlink_status(ini).type(), was) << "nothing written over it";
        EXPECT_EQ(std::distance(fs::directory_iterator(T + "/xdg/bombmaze"), fs::directory_iterator{}), 1);
    }
}

namespace {

// What the command line sets for a session, put back whatever the test does.
struct CommandLine {
    ~CommandLine()
    {
        savedir.clear();
        shotdir.clear();
        warp = 0;
        levnam[0] = "mapa";
    }
};

// A level of 7 x 3 cells and one of 9 x 4, each with a tuton shut in, so that
// neither is won at once.
const char *SMALL =
    "Z Z Z Z Z Z Z \n"
    "Z P     Z T Z \n"
    "Z Z Z Z Z Z Z ";
const char *WIDE =
    "Z Z Z Z Z Z Z Z Z \n"
    "Z P         Z T Z \n"
    "Z           Z Z Z \n"
    "Z Z Z Z Z Z Z Z Z ";

}  // namespace

// --level and --map: after the intro the game asked for is played with no key
// pressed; Escape then shows the menu as after New game.
TEST_F(Session, CommandLineGameStartsAfterTheIntro)
{
    CommandLine restore;
    for (const char *name : {"mapa", "level1", "level2", "level3", "level4"})
        write_file(name, SMALL);
    fs::create_directory("maps");
    write_file("maps/my maze", WIDE);
    const std::string mine = here() + "/maps/my maze";
    struct Case {
        int warp;
        const char *custom;
        int level, width;
    };
    const Case cases[] = {{3, nullptr, 3, 7}, {4, nullptr, 4, 7}, {-1, mine.c_str(), 0, 9}};
    startup();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.level);
        warp = c.warp;
        actpos = 0;  // as a new run of the program has it
        if (c.custom)
            levnam[0] = c.custom;
        Keys k(script::now() + INTRO + 2000);
        long long esc = k.t;
        k.tap(KEY_ESC).tap(KEY_UP).tap(KEY_ENTER);
        menu(k);
        EXPECT_EQ(w.actgame, 1);
        EXPECT_EQ(w.actlevel, c.level);
        EXPECT_EQ(w.mapxsize, c.width);
        EXPECT_EQ(warp, 0) << "once only";
        bool played = false;
        for (const script::Frame *f : frames_from(esc - 1000))
            played = played || (is_game(*f) && f->t < esc);
        EXPECT_TRUE(played) << "the game shows before any key";
        release_game(w);
    }
}

// The whole program from its command line: --level N plays level N after the
// intro, the first level as any other; with no --level the menu waits.
TEST_F(Session, CommandLineLevelIsPlayedAfterTheIntro)
{
    CommandLine restore;
    const int was = classic;
    static std::vector<std::string> args;
    struct Case {
        const char *level;  // null: no --level
        int played;
    } cases[] = {{"1", 1}, {"3", 3}, {nullptr, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.level != nullptr ? c.level : "no --level");
        args = {"bombmaze", "--data", BOMBMAZE_DATA_DIR, "--save-dir", here()};
        if (c.level != nullptr)
            args.insert(args.end(), {"--level", c.level});
        actpos = 0;
        script::reset();
        first = 0;
        Keys k(INTRO + 2000);
        long long esc = k.t;
        k.tap(KEY_ESC).tap(KEY_UP).tap(KEY_ENTER).tap(KEY_ENTER);  // Quit, and yes with a game held
        script::keys(k.ev);
        script::limit(k.t + 10000);
        // main holds its world as a local: the level is read off the world on
        // screen at every refresh, the last time from the menu's before Quit.
        static int held;
        held = -1;
        script::player([] {
            if (onscreen != nullptr)
                held = onscreen->actlevel;
        });
        static int status;
        ASSERT_EQ(script::run([] {
                      std::vector<char *> argv;
                      for (std::string &a : args)
                          argv.push_back(a.data());
                      status = bombmaze::main((int)argv.size(), argv.data());
                  }),
                  script::RETURNED)
            << script::why();
        script::player(nullptr);
        EXPECT_EQ(status, 0);
        bool game = false;
        for (const script::Frame *f : frames_from(esc - 1000))
            game = game || (is_game(*f) && f->t < esc);
        EXPECT_EQ(game, c.played != 0) << "a game before any key";
        EXPECT_EQ(held, c.played);
    }
    classic = was;
}

// The save and the screenshots go to the user's directory, made with its
// parents, each private; nothing is written in the current directory, and
// Load reads the save back from there.
TEST_F(Session, SaveAndScreenshotsLandInTheUserDirectory)
{
    CommandLine restore;
    write_file("level1", SMALL);
    const std::string user = userdir((here() + "/xdg/data").c_str(), "/nonexistent");
    savedir = user;
    shotdir = joinpath(user, "screenshots");
    const std::vector<std::string> before = tree(".");
    startup();
    Keys k(INTRO + 200);
    k.tap(KEY_ENTER).wait(2000).tap(KEY_ESC);                               // New game, back
    k.tap(KEY_DOWN).tap(KEY_DOWN).tap(KEY_ENTER).wait(400).tap(KEY_SPACE);  // Save
    k.tap(KEY_UP).tap(KEY_ENTER).wait(2000).tap(KEY_ESC);                   // Load, back
    k.tap(KEY_UP).tap(KEY_UP).tap(KEY_ENTER);                               // Quit
    menu(k);
    EXPECT_EQ(w.actgame, 1);
    EXPECT_EQ(w.actlevel, 1);
    EXPECT_EQ(screenshot(vmem, mpal), 1);
    EXPECT_EQ(screenshot(vmem, mpal), 2);

    EXPECT_EQ(tree("."), [&] {
        std::vector<std::string> want = before;
        for (const char *p :
             {"xdg", "xdg/data", "xdg/data/bombmaze", "xdg/data/bombmaze/save", "xdg/data/bombmaze/save.lock",
              "xdg/data/bombmaze/screenshots", "xdg/data/bombmaze/screenshots/bombmaze-0001.png",
              "xdg/data/bombmaze/screenshots/bombmaze-0002.png"})
            want.push_back(p);
        std::sort(want.begin(), want.end());
        return want;
    }());
    for (const char *d : {"xdg", "xdg/data", "xdg/data/bombmaze", "xdg/data/bombmaze/screenshots"})
        EXPECT_EQ(mode(d), 0700) << d;
    EXPECT_GE(read_file(user + "/save").size(), 48u);
}
