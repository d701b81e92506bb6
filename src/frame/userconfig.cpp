#include "frame/userconfig.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include "base/paths.h"
#include "base/settings.h"
#include "frontend/overlay.h"
#include "frontend/sounds.h"
#include "platform/config.h"
#include "platform/controls.h"
#include "platform/vga.h"

namespace bombmaze {

namespace {

std::string file;  // the config file of the run; "" none
Config asread;     // its settings as read (the defaults where it has none)
bool missing;      // there was no file: config_first writes one
bool keep;         // the file may be written at exit

void apply(const Config &c)
{
    for (int a = 0; a < ACTIONS; a++)
        bindings[a] = c.keys[a];
    mouseon = c.mouseturn;
    mousesens = (int)std::lround(c.sensitivity * 65536);
    mouseinvert = c.invert;
    fullscreen = c.fullscreen;
    winw = c.winw;
    winh = c.winh;
    scaling = c.scaling;
    vsync = c.vsync;
    classic = c.classic;
    volume = c.volume;
    muted = c.mute;
    overlay_shown = c.overlay;
}

// The directory of path: all before its last slash.
std::string dirof(const std::string &path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

void config_read(const std::string &path, FILE *err)
{
    file = path;
    asread = configdefaults();
    missing = keep = false;
    if (!file.empty()) {
        int r = readconfig(file, &asread, err);
        missing = r == 0;
        // A file that is there but cannot be read is never written over.
        keep = r == 1;
    }
    apply(asread);
}

void config_first(FILE *err)
{
    if (!missing)
        return;
    missing = false;
    std::string dir = dirof(file);
    errno = 0;
    if ((dir.empty() || makedirs(dir)) && writeconfig(file, asread)) {
        keep = true;
        return;
    }
    std::fprintf(err,
                 "bombmaze: the settings cannot be written to %s (%s); playing with the defaults, "
                 "and nothing is kept\n",
                 file.c_str(), std::strerror(errno != 0 ? errno : EIO));
}

void config_keep(FILE *err)
{
    if (!keep)
        return;
    keep = false;
    Config now = asread;
    now.winw = winw;
    now.winh = winh;
    now.fullscreen = fullscreen;
    now.volume = volume;
    now.mute = muted;
    now.overlay = overlay_shown;
    errno = 0;
    if (!updateconfig(file, asread, now))
        std::fprintf(err, "bombmaze: the window's size and full screen cannot be kept in %s (%s)\n", file.c_str(),
                     std::strerror(errno != 0 ? errno : EIO));
}

}  // namespace bombmaze
