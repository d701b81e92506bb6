// The real platform: an SDL2 window for the frame, the monotonic clock for
// `time` and the 70 Hz refresh, SDL key events for the key table.
#include <SDL.h>
#include <time.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "assets/png.h"
#include "platform/common/common.h"
#include "platform/ints.h"
#include "platform/sound.h"
#include "platform/vga.h"

namespace bombmaze {

namespace {

SDL_Window *win;
SDL_Renderer *ren;
// The frame enlarged by whole multiples with nearest neighbour, stretched over
// the rest of the way with linear filtering: sharp pixels at any window size.
SDL_Texture *frametex;
int scalex, scaley;      // the multiples frametex was made for
unsigned char curpal[768];
Uint32 argb[256];
// What the window shows, so that an unchanged frame is not drawn again.
unsigned char shownpix[64000];
unsigned char shownpal[768];
SDL_Rect showndst;
bool stale = true;       // the window has changed (size, exposure) since the last drawing

long long t0 = -1;       // ns of the monotonic clock at which the refresh clock starts
long long lastshown = -1;  // the last refresh boundary presented
bool timeron;
unsigned written;        // what the clock last stored in `time`
long long origin;        // ms of the refresh clock at which `time` was 0

long long clockns(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    long long ns = (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
    if (t0 < 0)
        t0 = ns;
    return ns - t0;
}

long long clockms(void)
{
    return clockns() / 1000000;
}

void sleepuntil(long long ns)
{
    clockns();
    struct timespec ts;
    long long at = t0 + ns;
    ts.tv_sec = (time_t)(at / 1000000000LL);
    ts.tv_nsec = (long)(at % 1000000000LL);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
}

[[noreturn]] void nodisplay(void)
{
    if (frametex != nullptr)
        SDL_DestroyTexture(frametex);
    if (ren != nullptr)
        SDL_DestroyRenderer(ren);
    if (win != nullptr)
        SDL_DestroyWindow(win);
    frametex = nullptr;
    ren = nullptr;
    win = nullptr;
    SDL_Quit();
    std::fputs("Error opening display.\n", stderr);
    std::exit(4);
}

// SDL falls back on drivers that show nothing (offscreen, dummy, evdev) when there is
// no display; those count as none, unless asked for by name. Wayland is tried
// only where a compositor is announced, so that its failure prints nothing.
bool opendisplay(void)
{
    const char *asked = std::getenv("SDL_VIDEODRIVER");
    if (asked != nullptr && asked[0] != 0)
        return SDL_Init(SDL_INIT_VIDEO) == 0;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); i++) {
        const char *name = SDL_GetVideoDriver(i);
        if (std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0 ||
            std::strcmp(name, "evdev") == 0 ||
            (std::strcmp(name, "wayland") == 0 && std::getenv("WAYLAND_DISPLAY") == nullptr))
            continue;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, name);
        if (SDL_Init(SDL_INIT_VIDEO) == 0)
            return true;
    }
    return false;
}

// The largest 4:3 rectangle that fits the window, centred; the rest stays black.
SDL_Rect outrect(void)
{
    int w, h;
    SDL_GetRendererOutputSize(ren, &w, &h);
    SDL_Rect r;
    if ((long long)w * 3 >= (long long)h * 4) {
        r.h = h;
        r.w = h * 4 / 3;
    } else {
        r.w = w;
        r.h = w * 3 / 4;
    }
    r.x = (w - r.w) / 2;
    r.y = (h - r.h) / 2;
    return r;
}

bool maketexture(int sx, int sy)
{
    if (frametex != nullptr)
        SDL_DestroyTexture(frametex);
    frametex = SDL_CreateTexture(ren, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 320 * sx, 200 * sy);
    scalex = sx;
    scaley = sy;
    if (frametex == nullptr)
        return false;
    SDL_SetTextureScaleMode(frametex, SDL_ScaleModeLinear);
    return true;
}

void present(void)
{
    if (ren == nullptr)
        return;
    SDL_Rect dst = outrect();
    if (!stale && std::memcmp(&dst, &showndst, sizeof dst) == 0 &&
        std::memcmp(shownpix, vmem, 64000) == 0 && std::memcmp(shownpal, curpal, 768) == 0)
        return;
    int sx = dst.w / 320 > 1 ? dst.w / 320 : 1;
    int sy = dst.h / 200 > 1 ? dst.h / 200 : 1;
    if ((sx != scalex || sy != scaley) && !maketexture(sx, sy) && !maketexture(1, 1))
        return;
    void *pixels;
    int pitch;
    if (SDL_LockTexture(frametex, nullptr, &pixels, &pitch) != 0)
        return;
    for (int y = 0; y < 200; y++) {
        unsigned char *first = (unsigned char *)pixels + y * scaley * pitch;
        Uint32 *out = (Uint32 *)first;
        const unsigned char *src = vmem + y * 320;
        for (int x = 0; x < 320; x++) {
            Uint32 c = argb[src[x]];
            for (int i = 0; i < scalex; i++)
                *out++ = c;
        }
        for (int i = 1; i < scaley; i++)
            std::memcpy(first + i * pitch, first, (size_t)scalex * 320 * 4);
    }
    SDL_UnlockTexture(frametex);
    SDL_SetRenderDrawColor(ren, 0, 0, 0, 255);
    SDL_RenderClear(ren);
    SDL_RenderCopy(ren, frametex, nullptr, &dst);
    SDL_RenderPresent(ren);
    std::memcpy(shownpix, vmem, 64000);
    std::memcpy(shownpal, curpal, 768);
    showndst = dst;
    stale = false;
}

void togglefullscreen(void)
{
    Uint32 full = SDL_GetWindowFlags(win) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(win, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// The window closed or SIGINT or SIGTERM (which SDL turns into SDL_QUIT): end as Quit does.
[[noreturn]] void quit(void)
{
    sound_close();
    closedown();
    std::exit(0);
}

void key(const SDL_KeyboardEvent &k, int down)
{
    SDL_Scancode sc = k.keysym.scancode;
    bool enter = sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER;
    if (down && (sc == SDL_SCANCODE_F11 || (enter && (k.keysym.mod & KMOD_ALT)))) {
        // Alt+Enter must not reach the table: Enter lays a bomb.
        if (!k.repeat)
            togglefullscreen();
        return;
    }
    if (down && sc == SDL_SCANCODE_F12) {
        if (!k.repeat)
            screenshot(vmem, curpal);
        return;
    }
    if (down && k.repeat)
        return;
    keys_event(setone(sc), down);
}

void advancetime(void)
{
    if (!timeron)
        return;
    long long ms = clockms();
    // A value other than the one last stored was put there by the program
    // (settimer, the intro's reset): count on from it.
    if ((unsigned)time != written)
        origin = ms - time;
    written = (unsigned)(ms - origin);
    time = (int)written;
}

void pump(void)
{
    keys_pump();
    SDL_Event ev;
    while (ren != nullptr && SDL_PollEvent(&ev)) {
        switch (ev.type) {
        case SDL_QUIT:
            quit();
        case SDL_KEYDOWN:
            key(ev.key, 1);
            break;
        case SDL_KEYUP:
            key(ev.key, 0);
            break;
        case SDL_WINDOWEVENT:
            stale = true;
            // A key let go in another window would otherwise stay held for ever.
            if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                keys_clear();
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            stale = true;
            break;
        default:
            break;
        }
    }
    advancetime();
}

}  // namespace

void initvga(void)
{
    if (win != nullptr)
        return;
    if (!opendisplay())
        nodisplay();
    win = SDL_CreateWindow("bombmaze", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, winw, winh,
                           SDL_WINDOW_RESIZABLE | (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
    if (win == nullptr)
        nodisplay();
    SDL_SetWindowMinimumSize(win, 320, 240);
    ren = SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED);
    if (ren == nullptr)
        ren = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
    if (ren == nullptr)
        nodisplay();
    if (!maketexture(1, 1))
        nodisplay();
    stale = true;
    SDL_StopTextInput();
    SDL_ShowCursor(SDL_DISABLE);
    SETPAL(curpal);
    present();
}

void inittxt(void)
{
    if (win == nullptr)
        return;
    SDL_DestroyTexture(frametex);
    SDL_DestroyRenderer(ren);
    SDL_DestroyWindow(win);
    frametex = nullptr;
    ren = nullptr;
    win = nullptr;
    SDL_Quit();
}

void SETPAL(const unsigned char *pal)
{
    std::memcpy(curpal, pal, 768);
    unsigned char rgb[768];
    expandpal(curpal, rgb);
    for (int i = 0; i < 256; i++)
        argb[i] = 0xFF000000u | (Uint32)rgb[i * 3] << 16 | (Uint32)rgb[i * 3 + 1] << 8 | rgb[i * 3 + 2];
}

void blast(const unsigned char *buf)
{
    std::memcpy(vmem, buf, 64000);
}

// The frame is finished when the program waits, so it goes out at once and the
// wait sleeps off the rest of the refresh: the picture is up by the boundary,
// and however long drawing it takes, the returns stay on the 70 Hz grid.
void waitretrace(void)
{
    long long k = nextrefresh(clockms());
    present();
    sleepuntil(refreshat(k) * 1000000);
    pump();
    lastshown = k;
}

void poll_events(void)
{
    pump();
    long long ns = clockns();
    long long next = nextrefresh(ns / 1000000);
    if (next - 1 > lastshown) {
        present();
        lastshown = next - 1;
    }
    long long wake = ns + 1000000;
    if (wake > refreshat(next) * 1000000)
        wake = refreshat(next) * 1000000;
    sleepuntil(wake);
}

void timer_init(char on)
{
    timeron = on != 0;
    if (timeron) {
        origin = clockms() - time;
        written = (unsigned)time;
    }
}

}  // namespace bombmaze
