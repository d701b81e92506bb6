#include "platform/common/common.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "assets/atomic.h"
#include "assets/png.h"
#include "base/paths.h"
#include "platform/ints.h"
#include "platform/vga.h"

namespace bombmaze {

unsigned char vmem[64000];
int winw = 960, winh = 720;
int fullscreen;
const char *wintitle = "bombmaze";
int scaling = SCALE_SHARP;
int vsync;
volatile unsigned char keypressed[256];
volatile int time;
int timrate;
void (*onquit)(void);

namespace {

bool keyson;
bool pending;                 // downnow or heldover has an entry set
unsigned char downnow[128];   // went down during the current pump
unsigned char heldover[128];  // came up during the pump it went down in

}  // namespace

int screenshot(const unsigned char *frame, const unsigned char *pal)
{
    if (!shotdir.empty() && !makedirs(shotdir))
        return 0;
    // The picture is written whole to a new temporary of its own first (never
    // through a link), put on disk, then renamed over the number it took: no
    // one ever reads half a picture under that name.
    std::string temp = joinpath(shotdir, std::string(SHOT_TEMPNAME) + TEMPSUFFIX);
    int tfd = maketemp(temp.data());
    if (tfd < 0)
        return 0;
    FILE *f = fdopen(tfd, "wb");
    if (f == nullptr) {
        close(tfd);
        unlink(temp.c_str());
        return 0;
    }
    // mkstemp makes it for its owner alone; a picture is as any other file.
    const mode_t mask = umask(0);
    umask(mask);
    int ok = fchmod(tfd, 0644 & ~mask) == 0 && writepngfile(f, frame, 320, 200, pal) && std::fflush(f) == 0 &&
             fsync(tfd) == 0;
    if (std::fclose(f) != 0)
        ok = 0;
    if (!ok) {
        unlink(temp.c_str());
        return 0;
    }
    for (int n = 1; n <= 9999; n++) {
        char file[32];
        std::snprintf(file, sizeof file, "bombmaze-%04d.png", n);
        std::string path = joinpath(shotdir, file);
        const char *name = path.c_str();
        // O_EXCL: a file of that name, even one made a moment ago by someone
        // else, is never replaced; the empty one made here is ours to replace.
        int fd = open(name, O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            break;
        }
        close(fd);
        if (rename(temp.c_str(), name) != 0) {
            unlink(name);
            break;
        }
        syncdir(shotdir, systemio);
        return n;
    }
    unlink(temp.c_str());
    return 0;
}

long long refreshat(long long k)
{
    return k * 1000 / 70;
}

namespace {

unsigned written;  // what the clock last stored in `time`
long long origin;  // ms of the refresh clock at which `time` was 0

}  // namespace

void clock_hold(long long ms)
{
    origin = ms - time;
    written = (unsigned)time;
}

void clock_follow(long long ms)
{
    if ((unsigned)time != written)
        origin = ms - time;
    written = (unsigned)(ms - origin);
    time = (int)written;
}

long long nextrefresh(long long ms)
{
    // trunc(k * 1000 / 70) > ms exactly when k * 1000 >= (ms + 1) * 70.
    return ((ms + 1) * 70 + 999) / 1000;
}

void settimer(int rate)
{
    time = 0;
    timrate = rate != 0 ? 1193180 / rate : 0;
}

void kbd_init(char on)
{
    keyson = on != 0;
    std::memset(downnow, 0, sizeof downnow);
    std::memset(heldover, 0, sizeof heldover);
}

void keys_pump(void)
{
    if (!pending)
        return;
    pending = false;
    for (int c = 0; c < 128; c++) {
        if (heldover[c])
            keypressed[c] = 0;
        heldover[c] = 0;
        downnow[c] = 0;
    }
}

void keys_event(int code, int down)
{
    if (!keyson || code <= 0 || code >= 128)
        return;
    pending = true;
    if (down) {
        keypressed[code] = 1;
        downnow[code] = 1;
        heldover[code] = 0;
    } else if (downnow[code]) {
        heldover[code] = 1;
    } else {
        keypressed[code] = 0;
    }
}

bool kbdon(void)
{
    return keyson;
}

void keys_clear(void)
{
    inputs_clear();
    for (int c = 0; c < 128; c++) {
        keypressed[c] = 0;
        downnow[c] = 0;
        heldover[c] = 0;
    }
}

void closedown(void)
{
    if (onquit != nullptr)
        onquit();
    kbd_init(0);
    settimer(0);
    timer_init(0);
    inittxt();
}

}  // namespace bombmaze
