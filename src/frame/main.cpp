#include "frame/main.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "assets/atomic.h"
#include "assets/pictures.h"
#include "base/myalloc.h"
#include "base/paths.h"
#include "base/settings.h"
#include "frame/options.h"
#include "frame/userconfig.h"
#include "frontend/besttimes.h"
#include "frontend/demo.h"
#include "frontend/loadsave.h"
#include "frontend/menu.h"
#include "frontend/session.h"
#include "frontend/sounds.h"
#include "frontend/volumebar.h"
#include "platform/common/common.h"
#include "platform/ints.h"
#include "platform/sound.h"
#include "platform/vga.h"
#include "world/world.h"

namespace bombmaze {

int startup(void)
{
    onexhaust = inittxt;
    if (!load_textures()) {
        std::fprintf(stderr, "Error loading textures.\n");
        return 2;
    }
    if (!load_sprites()) {
        std::fprintf(stderr, "Error loading sprites.\n");
        return 3;
    }
    if (!load_menu()) {
        std::fprintf(stderr, "Error loading menu.\n");
        return 5;
    }
    if (!load_screens()) {
        close_menu();
        std::fprintf(stderr, "Error loading the intro or menu picture.\n");
        return 6;
    }
    if (!load_txtz() || !load_hud()) {
        close_menu();
        std::fprintf(stderr, "Error loading the overlay pictures.\n");
        return 7;
    }
    initvga();
    if (!mute)
        sound_init();
    sound_volume(muted ? 0 : volume);
    kbd_init(1);
    timer_init(1);
    settimer(1000);
    // A bar from an earlier start would come back when the new clock reached its time.
    hide_volume();
    return 0;
}

void shutdown(void)
{
    close_menu();
    free_sprites();
    kbd_init(0);
    settimer(0);
    timer_init(0);
    sound_close();
    inittxt();
}

int main(void)
{
    classic_from_env();
    int status = startup();
    if (status != 0)
        return status;
    {
        World held;  // the game the menu holds; given back before the platform goes
        menu_init(held);
    }
    shutdown();
    return 0;
}

namespace {

// --replay FILE: the demo played back, in the window or headless.
int replay(const Options &o, const std::string &file)
{
    Demo d;
    std::string why;
    int status = demo_read(file.c_str(), &d, &why);
    if (status != 0) {
        std::fprintf(stderr, "bombmaze: %s\n", why.c_str());
        return status;
    }
    if (o.headless) {
        // The world alone: no picture is drawn, no display or sound is opened.
        World w;
        status = demo_replay(w, d, REPLAY_HEADLESS, 1, &why);
        if (status == 0) {
            int passes = 0;
            for (const DemoPlay &p : d.plays)
                passes += p.passes();
            std::printf("final digest 0x%016llx after %d passes in %zu plays\n", (unsigned long long)world_digest(w),
                        passes, d.plays.size());
        }
    } else {
        status = startup();
        if (status != 0)
            return status;
        {
            World w;
            status = demo_replay(w, d, REPLAY_WINDOW, o.speed, &why);
        }
        shutdown();
    }
    if (status != 0)
        std::fprintf(stderr, "bombmaze: %s: %s\n", o.replay, why.c_str());
    return status;
}

// The line after a start-up failure's own: where the data was read from, or
// every place it was looked for.
// The temporaries that writes cut off (a power cut, a kill) left in the
// user's directory and beside the config file, each named on err.
void sweep(const std::string &user, const std::string &config, FILE *err)
{
    std::vector<std::string> gone[3];
    const std::vector<std::string> ours = {SAVE_FILE, CAMPAIGN_FILE, LEVELSTART_FILE,
                                           BEST_FILE, "mapa",        "edit-unsaved"};
    // What the save and the copy of an old one made before their names said tmp.
    const std::vector<std::string> old = {SAVE_FILE, CAMPAIGN_FILE, LEVELSTART_FILE, "save.copy"};
    const long long now = (long long)std::time(nullptr);
    gone[0] = sweeptemps(user, ours, old, now);
    const std::string target = config.empty() ? "" : writetarget(config);
    const std::string cdir = dirof(target);
    if (!target.empty() && cdir != user)
        gone[1] = sweeptemps(cdir, {target.substr(target.rfind('/') + 1)}, {}, now);
    gone[2] = sweeptemps(shotdir, {SHOT_TEMPNAME}, {}, now);
    const std::string dirs[3] = {user, cdir, shotdir};
    for (int i = 0; i < 3; i++)
        for (const std::string &name : gone[i])
            std::fprintf(err, "bombmaze: removed %s, left by a write that was cut off\n",
                         joinpath(dirs[i], name).c_str());
}

void wherelooked(const std::string &data, const DataRoots &roots)
{
    if (!data.empty()) {
        std::fprintf(stderr, "bombmaze: the data was read from %s; give another directory with --data DIR\n",
                     data.c_str());
        return;
    }
    std::string places;
    for (const std::string &d : datadirs(roots))
        places += (places.empty() ? "" : ", ") + d;
    std::fprintf(stderr, "bombmaze: no data found in %s; give its directory with --data DIR\n", places.c_str());
}

}  // namespace

namespace {

// The program behind main(argc, argv), which puts back what it sets for the run.
int program(int argc, char **argv)
{
    Options o;
    int status = parse_options(argc, argv, &o, stdout, stderr);
    if (status >= 0)
        return status;

    // Every path the command line or the environment gives is made absolute
    // before the program moves into its data directory.
    const std::string cwd = currentdir();
    DataRoots roots;
    roots.option = o.data != nullptr ? absolute(o.data, cwd) : "";
    roots.env = getenvstr("BOMBMAZE_DATA").empty() ? "" : absolute(getenvstr("BOMBMAZE_DATA"), cwd);
    roots.exe = exepath();
    roots.installed = BOMBMAZE_INSTALL_DATADIR;
    roots.builddir = BOMBMAZE_BUILD_DIR;
    roots.rundir = BOMBMAZE_RUN_DIR;
    roots.cwd = cwd;
    std::string data = finddata(roots);

    std::string user =
        o.savedir != nullptr ? absolute(o.savedir, cwd) : userdir(std::getenv("XDG_DATA_HOME"), homedir());
    if (user.empty()) {
        std::fprintf(stderr, "bombmaze: no home directory to keep the save in; give one with --save-dir DIR\n");
        return EXIT_USAGE;
    }
    savedir = user;
    shotdir = joinpath(user, "screenshots");

    static std::string map;
    if (o.map != nullptr) {
        map = absolute(o.map, cwd);
        levnam[0] = map.c_str();
        warp = -1;
    }
    if (o.level != 0)
        warp = o.level;

    // The config file's settings, then the command line's over them.
    std::string config;
    if (o.config != nullptr)
        config = absolute(o.config, cwd);
    else if (!configdir(std::getenv("XDG_CONFIG_HOME"), homedir()).empty())
        config = joinpath(configdir(std::getenv("XDG_CONFIG_HOME"), homedir()), "bombmaze.ini");
    config_read(config, stderr);
    // The environment goes over the config file, and the command line over both.
    classic_from_env();
    options_apply(o);

    const std::string demo = o.replay != nullptr   ? absolute(o.replay, cwd)
                             : o.record != nullptr ? absolute(o.record, cwd)
                                                   : "";

    // The pictures and levels are read by their names from the data directory.
    if (!data.empty() && chdir(data.c_str()) != 0)
        data.clear();
    // The default look plays the episode the data directory lists; what is
    // wrong with the list is told once the data is known to be there.
    std::string unlisted;
    if (classic == 0 && !data.empty())
        use_episode(unlisted);
    if (o.replay != nullptr) {
        std::fputs(unlisted.c_str(), stderr);
        return replay(o, demo);
    }
    if (o.level > nlevels) {
        std::fprintf(stderr, "bombmaze: --level %d: the levels are 1 to %d; see 'bombmaze --help'\n", o.level, nlevels);
        return EXIT_USAGE;
    }
    if (!data.empty() && copyonce(joinpath(data, "save"), user) < 0)
        std::fprintf(stderr, "bombmaze: the save of an earlier version in %s could not be copied to %s\n", data.c_str(),
                     user.c_str());

    sweep(user, config, stderr);

    if (o.record != nullptr) {
        std::string why;
        if (!demo_record(demo.c_str(), &why)) {
            std::fprintf(stderr, "bombmaze: cannot record: %s\n", why.c_str());
            return DEMO_FILE;
        }
    }
    status = startup();
    if (status != 0) {
        demo_finish();
        wherelooked(data, roots);
        return status;
    }
    std::fputs(unlisted.c_str(), stderr);
    config_first(stderr);
    // Closing the window ends the program from inside the platform.
    onquit = [] {
        config_keep(stderr);
        demo_finish();
    };
    {
        World held;  // the game the menu holds; given back before the platform goes
        menu_init(held);
    }
    shutdown();
    config_keep(stderr);
    demo_finish();
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    // The run's directories, the custom map and the level to start at are
    // the command line's for this run only: a caller that runs the program
    // again (a test) starts from what was there before.
    const std::string save = savedir, shots = shotdir;
    const char *custom = levnam[0];
    const int start = warp;
    int status = program(argc, argv);
    savedir = save;
    shotdir = shots;
    levnam[0] = custom;
    use_classic_levels();
    warp = start;
    return status;
}

}  // namespace bombmaze
