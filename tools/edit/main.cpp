// bombmaze-edit [--data DIR] [FILE]: the level editor, in a window of its own.
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "assets/episode.h"
#include "assets/pictures.h"
#include "assets/themelayout.h"
#include "base/myalloc.h"
#include "base/paths.h"
#include "editor.h"
#include "platform/vga.h"

#ifndef BOMBMAZE_VERSION
#error "the build gives the version: BOMBMAZE_VERSION"
#endif

namespace {

using namespace bombmaze;

const char USAGE[] =
    "Usage: bombmaze-edit [OPTION]... [FILE]\n"
    "Draws a bombmaze level: the level file FILE, or with none the custom map\n"
    "in $XDG_DATA_HOME/bombmaze (~/.local/share/bombmaze), which the game's menu\n"
    "plays. A FILE that is not there yet is a new level, saved by that name.\n\n"
    "  -h, --help        show this help and exit\n"
    "      --version     show the version and exit\n"
    "      --data DIR    read the pictures from DIR only (the game started by the\n"
    "                    play key is given it too)\n"
    "      --theme NAME  draw the view's walls, floor and ceiling in the theme\n"
    "                    NAME: stone, brick, wood or metal; by default the one\n"
    "                    the episode gives the level, else stone\n\n"
    "H in the editor shows every key; they are in bombmaze-edit(6).\n";

// Gives back the exit status for a wrong command line, so that run can return the call itself.
int bad(const std::string &what)
{
    std::fprintf(stderr, "bombmaze-edit: %s; see 'bombmaze-edit --help'\n", what.c_str());
    return 64;
}

// The pictures the editor draws with, read by their names in the data directory.
bool loadpictures(const std::string &data)
{
    // The loaders take bare file names, so the process must stand in the data directory; run has
    // to go back afterwards. The first loader that fails stops the rest.
    if (chdir(data.c_str()) != 0)
        return false;
    return load_textures() && load_sprites() && load_txtz() && load_hud();
}

int run(int argc, char **argv)
{
    const char *data = nullptr, *file = nullptr, *theme = nullptr;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        if (a == "-h" || a == "--help") {
            std::fputs(USAGE, stdout);
            return 0;
        }
        if (a == "--version") {
            std::printf("bombmaze-edit %s\n", BOMBMAZE_VERSION);
            return 0;
        }
        if (a == "--data" || a.rfind("--data=", 0) == 0) {
            if (a == "--data" && i + 1 == argc)
                return bad("option '--data' needs a value");
            data = a == "--data" ? argv[++i] : argv[i] + 7;
            if (*data == '\0')
                return bad("bad value '' for --data: a directory");
        } else if (a == "--theme" || a.rfind("--theme=", 0) == 0) {
            if (a == "--theme" && i + 1 == argc)
                return bad("option '--theme' needs a value");
            theme = a == "--theme" ? argv[++i] : argv[i] + 8;
        } else if (a == "--") {
            if (i + 1 < argc)
                file = argv[++i];
            if (i + 1 < argc)
                return bad(std::string("unexpected argument '") + argv[i + 1] + "'");
        } else if (a.size() > 1 && a[0] == '-') {
            return bad("unknown option '" + a + "'");
        } else if (file != nullptr) {
            return bad("unexpected argument '" + a + "'");
        } else {
            file = argv[i];
        }
    }

    const std::string cwd = currentdir();
    DataRoots roots;
    roots.option = data != nullptr ? absolute(data, cwd) : "";
    roots.env = getenvstr("BOMBMAZE_DATA").empty() ? "" : absolute(getenvstr("BOMBMAZE_DATA"), cwd);
    roots.exe = exepath();
    roots.installed = BOMBMAZE_INSTALL_DATADIR;
    roots.builddir = BOMBMAZE_BUILD_DIR;
    roots.rundir = BOMBMAZE_RUN_DIR;
    roots.cwd = cwd;
    std::string found = finddata(roots);
    if (found.empty() || !loadpictures(found)) {
        std::string places;
        for (const std::string &d : datadirs(roots))
            places += (places.empty() ? "" : ", ") + d;
        std::fprintf(stderr, "bombmaze-edit: cannot read the pictures from %s; give their directory with --data DIR\n",
                     found.empty() ? places.c_str() : found.c_str());
        return 2;
    }
    // A level of the episode is drawn in its theme unless another is asked for.
    const std::string listed =
        listed_theme(joinpath(found, EPISODE_FILE).c_str(), file != nullptr ? std::string(file) : std::string());
    if (theme == nullptr)
        theme = listed.c_str();
    if (!load_theme(theme)) {
        std::fprintf(stderr, "bombmaze-edit: no theme '%s' in %s (%s%s%s missing or damaged)\n", theme, found.c_str(),
                     THEME_PREFIX, theme, THEME_SUFFIX);
        return 2;
    }
    // Names the player types are from where the editor was started.
    if (chdir(cwd.c_str()) != 0) {
        std::fprintf(stderr, "bombmaze-edit: cannot go back to %s\n", cwd.c_str());
        return 2;
    }

    std::string user = userdir(std::getenv("XDG_DATA_HOME"), homedir());
    // F12 puts its pictures where the game's go.
    shotdir = user.empty() ? "" : joinpath(user, "screenshots");
    edit_custom = user.empty() ? "" : joinpath(user, "mapa");
    edit_rescue = user.empty() ? "" : joinpath(user, edit_rescue_name(std::time(nullptr), (long)getpid()));
    // The game beside the editor, as they are installed and built, else the one on PATH.
    std::string exe = exepath();
    std::string beside = exe.substr(0, exe.rfind('/') + 1) + "bombmaze";
    edit_game = !exe.empty() && access(beside.c_str(), X_OK) == 0 ? beside : "bombmaze";
    if (data != nullptr)
        edit_gameargs = {"--data", absolute(data, cwd)};

    std::string path = file != nullptr ? absolute(file, cwd) : edit_custom;
    std::string why;
    if (!edit_open(path, &why)) {
        std::fprintf(stderr, "bombmaze-edit: %s: %s\n", file != nullptr ? file : path.c_str(), why.c_str());
        return 1;
    }
    onexhaust = inittxt;
    wintitle = "bombmaze-edit";
    // A shell starts a program in the background with SIGINT ignored, and the
    // platform keeps what it finds ignored; the editor ends on it all the
    // same, its changes kept first, as on SIGHUP and SIGTERM.
    std::signal(SIGINT, SIG_DFL);
    edit_session();
    free_sprites();
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    return run(argc, argv);
}
