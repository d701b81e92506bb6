// The real platform: an SDL2 window for the frame, the monotonic clock for
// `time` and the 70 Hz refresh, SDL key events for the key table, mouse
// events for the pointer.
#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "assets/png.h"
#include "platform/common/common.h"
#include "platform/controls.h"
#include "platform/ints.h"
#include "platform/pointer.h"
#include "platform/sdl/input.h"
#include "platform/sdl/present.h"
#include "platform/sound.h"
#include "platform/vga.h"

namespace bombmaze {

namespace {

SDL_Window *win;
SDL_Renderer *ren;
Presenter shower;  // the frame's textures on ren
bool synced;       // ren presents on the display's refresh, which runs at 70 Hz
int xfd = -1;      // the X server's connection, when SDL talks to one
#if defined(SDL_VIDEO_DRIVER_X11)
Display *xdpy;  // its display, for the events Xlib holds already read
#endif
// A wait on the X connection that finds nothing there skips SDL's pump, the
// most of an idle menu's CPU, unless SDL may still have work of its own: up to
// this ms of the refresh clock after anything came in or the platform spoke
// to the server (SDL settles focus changes some 200 ms later), and at least
// every QUIETMOST refreshes (a pad plugged in, the screen saver kept off).
long long loud = -1;
int quietrun;  // waits in a row that skipped the pump
constexpr int LOUDMS = 300, QUIETMOST = 35;
unsigned char curpal[768];
Uint32 argb[256];
// What the window shows, so that an unchanged frame is not drawn again.
unsigned char shownpix[64000];
unsigned char shownpal[768];
SDL_Rect showndst;
bool stale = true;  // the window has changed (size, exposure) since the last drawing

long long t0 = -1;         // ns of the monotonic clock at which the refresh clock starts
long long lastshown = -1;  // the last refresh boundary presented
bool timeron;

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
    present_free(&shower);
    if (ren != nullptr)
        SDL_DestroyRenderer(ren);
    if (win != nullptr)
        SDL_DestroyWindow(win);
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
        if (std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0 || std::strcmp(name, "evdev") == 0 ||
            (std::strcmp(name, "wayland") == 0 && std::getenv("WAYLAND_DISPLAY") == nullptr))
            continue;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, name);
        if (SDL_Init(SDL_INIT_VIDEO) == 0)
            return true;
    }
    return false;
}

// The largest 4:3 rectangle that fits the window, centred; the rest stays black.
// SCALE_INTEGER: the largest whole multiple of 320 x 200 that fits.
SDL_Rect outrect(void)
{
    int w, h;
    SDL_GetRendererOutputSize(ren, &w, &h);
    SDL_Rect r;
    if (scaling == SCALE_INTEGER) {
        int k = w / 320 < h / 200 ? w / 320 : h / 200;
        r.w = 320 * (k > 1 ? k : 1);
        r.h = 200 * (k > 1 ? k : 1);
    } else if ((long long)w * 3 >= (long long)h * 4) {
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

// A point of the window, in its own coordinates, as a pixel of the frame.
void framepoint(int x, int y)
{
    int ww, wh, ow, oh;
    SDL_GetWindowSize(win, &ww, &wh);
    SDL_GetRendererOutputSize(ren, &ow, &oh);
    if (ww <= 0 || wh <= 0)
        return;
    // The output may have more pixels than the window has points (high DPI).
    long long px = (long long)x * ow / ww, py = (long long)y * oh / wh;
    SDL_Rect r = outrect();
    if (px < r.x || py < r.y || r.w <= 0 || r.h <= 0) {
        pointer_move(-1, -1);
        return;
    }
    pointer_move((int)((px - r.x) * 320 / r.w), (int)((py - r.y) * 200 / r.h));
}

int button(Uint8 b)
{
    return b == SDL_BUTTON_LEFT ? POINTER_LEFT : b == SDL_BUTTON_RIGHT ? POINTER_RIGHT : 0;
}

// The whole multiples the frame is repeated by before the filter takes it the
// rest of the way into dst: none for SCALE_SMOOTH.
void multiples(SDL_Rect dst, int *sx, int *sy)
{
    *sx = dst.w / 320 > 1 && scaling != SCALE_SMOOTH ? dst.w / 320 : 1;
    *sy = dst.h / 200 > 1 && scaling != SCALE_SMOOTH ? dst.h / 200 : 1;
}

// The platform spoke to the display (or heard from it): SDL's pump runs for a while.
void spoke(void)
{
    loud = clockms() + LOUDMS;
}

// True when the frame went to the window; an unchanged frame is not drawn again.
bool present(void)
{
    if (ren == nullptr)
        return false;
    SDL_Rect dst = outrect();
    if (!stale && std::memcmp(&dst, &showndst, sizeof dst) == 0 && std::memcmp(shownpix, vmem, 64000) == 0 &&
        std::memcmp(shownpal, curpal, 768) == 0)
        return false;
    int sx, sy;
    multiples(dst, &sx, &sy);
    if (!present_draw(&shower, vmem, argb, dst, sx, sy, nullptr))
        return false;
    SDL_RenderPresent(ren);
    spoke();
    std::memcpy(shownpix, vmem, 64000);
    std::memcpy(shownpal, curpal, 768);
    showndst = dst;
    stale = false;
    return true;
}

void togglefullscreen(void)
{
    Uint32 full = SDL_GetWindowFlags(win) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (SDL_SetWindowFullscreen(win, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) == 0)
        fullscreen = !full;
    spoke();
}

// The window closed, or SIGHUP, SIGINT or SIGTERM: end as Quit does.
[[noreturn]] void quit(void)
{
    sound_close();
    closedown();
    std::exit(0);
}

// SIGHUP, SIGINT and SIGTERM are taken here rather than by SDL, whose handler only
// queues an event that nobody reads while the program is busy elsewhere. The
// next pump ends the program as Quit does; a program that does not pump within
// a second, or a second signal, ends it on the spot. Nothing is lost by that:
// the save is only ever replaced whole.
volatile sig_atomic_t quitasked;

void onsignal(int)
{
    if (quitasked != 0)
        _exit(0);
    quitasked = 1;
    alarm(1);
}

void onalarm(int)
{
    _exit(0);
}

// A signal ignored when the program started (a background job's SIGINT, the
// SIGHUP of one started with nohup) stays ignored.
void catchsignals(bool on)
{
    struct sigaction sa, was;
    std::memset(&sa, 0, sizeof sa);
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    const int sigs[3] = {SIGHUP, SIGINT, SIGTERM};
    for (int sig : sigs) {
        if (sigaction(sig, nullptr, &was) != 0 || was.sa_handler == SIG_IGN)
            continue;
        sa.sa_handler = on ? onsignal : SIG_DFL;
        sigaction(sig, &sa, nullptr);
    }
    sa.sa_handler = on ? onalarm : SIG_DFL;
    sigaction(SIGALRM, &sa, nullptr);
    if (!on)
        alarm(0);
}

void key(const SDL_KeyboardEvent &k, int down)
{
    SDL_Scancode sc = k.keysym.scancode;
    bool enter = sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER;
    if (down && enter && (k.keysym.mod & KMOD_ALT)) {
        // Alt+Enter must not reach the table: Enter lays a bomb.
        if (!k.repeat)
            togglefullscreen();
        return;
    }
    if (down && k.repeat)
        return;
    int own = keyinput(sc, down);
    if (own == CODE_FULLSCREEN)
        togglefullscreen();
    else if (own == CODE_SCREENSHOT)
        screenshot(vmem, curpal);
}

// The window's size kept for the next run, and whether it is in the background.
void windowevent(const SDL_WindowEvent &w)
{
    static bool focused = true, minimised = false;
    switch (w.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        if (!(SDL_GetWindowFlags(win) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP))) {
            winw = w.data1;
            winh = w.data2;
        }
        return;
    case SDL_WINDOWEVENT_FOCUS_LOST: focused = false; break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: focused = true; break;
    case SDL_WINDOWEVENT_MINIMIZED: minimised = true; break;
    case SDL_WINDOWEVENT_RESTORED: minimised = false; break;
    default: return;
    }
    if (away() != (!focused || minimised))
        setaway(!focused || minimised);
}

void advancetime(void)
{
    if (!timeron)
        return;
    // The window away: the clock stands still, and counts on from there when it is back.
    if (away())
        clock_hold(clockms());
    else
        clock_follow(clockms());
}

void handle(const SDL_Event &ev)
{
    switch (ev.type) {
    case SDL_QUIT: quit();
    case SDL_KEYDOWN: key(ev.key, 1); break;
    case SDL_KEYUP: key(ev.key, 0); break;
    case SDL_WINDOWEVENT:
        stale = true;
        windowevent(ev.window);
        if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            pointer_clear();
        if (ev.window.event == SDL_WINDOWEVENT_LEAVE)
            pointer_move(-1, -1);
        break;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // The pointer over the frame, and the controls' turning and bomb button.
        if (ev.type == SDL_MOUSEMOTION) {
            framepoint(ev.motion.x, ev.motion.y);
        } else {
            framepoint(ev.button.x, ev.button.y);
            if (button(ev.button.button) != 0)
                pointer_button(button(ev.button.button), ev.type == SDL_MOUSEBUTTONDOWN);
        }
        inputevent(ev);
        break;
    case SDL_RENDER_TARGETS_RESET: stale = true; break;
    case SDL_RENDER_DEVICE_RESET:
        // Every texture is lost: made again at the next drawing.
        present_free(&shower);
        stale = true;
        break;
    default: inputevent(ev); break;
    }
}

// One pump: every event waiting. After a wait, first is the event that ended
// it, or null when the wait found none, having just looked. Quiet: the X
// connection had nothing, so only the events SDL already holds (those other
// threads post) are taken, without SDL's pump.
void pump(const SDL_Event *first = nullptr, bool looked = false, bool quiet = false)
{
    if (quitasked != 0)
        quit();
    keys_pump();
    pointer_pump();
    if (first != nullptr)
        handle(*first);
    SDL_Event ev;
    bool any = false;
    if (quiet) {
        while (SDL_PeepEvents(&ev, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
            handle(ev);
            any = true;
        }
    } else {
        while (ren != nullptr && !(looked && first == nullptr) && SDL_PollEvent(&ev)) {
            handle(ev);
            any = true;
        }
    }
    if (any)
        spoke();
    advancetime();
}

}  // namespace

void initvga(void)
{
    if (win != nullptr)
        return;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    catchsignals(true);
    if (!opendisplay())
        nodisplay();
    win = SDL_CreateWindow(wintitle, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, winw, winh,
                           SDL_WINDOW_RESIZABLE | (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
    if (win == nullptr)
        nodisplay();
    SDL_SetWindowMinimumSize(win, 320, 240);
    // Presenting on the display's refresh only where it runs at the game's own rate.
    SDL_DisplayMode mode;
    synced = vsync != 0 && SDL_GetWindowDisplayMode(win, &mode) == 0 && mode.refresh_rate == 70;
    ren = SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED | (synced ? SDL_RENDERER_PRESENTVSYNC : 0));
    if (ren == nullptr)
        ren = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
    if (ren == nullptr)
        nodisplay();
    SDL_RendererInfo info;
    synced = synced && SDL_GetRendererInfo(ren, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
#if defined(SDL_VIDEO_DRIVER_X11)
    if (SDL_GetWindowWMInfo(win, &wm) && wm.subsystem == SDL_SYSWM_X11) {
        xfd = ConnectionNumber(wm.info.x11.display);
        xdpy = wm.info.x11.display;
    }
#endif
    present_open(&shower, ren, enlargement(ren));
    // A renderer that cannot draw the frame is no display.
    SDL_Rect dst = outrect();
    int sx, sy;
    multiples(dst, &sx, &sy);
    if (!present_draw(&shower, vmem, argb, dst, sx, sy, nullptr)) {
        present_open(&shower, ren, ENLARGE_CPU);
        if (!present_draw(&shower, vmem, argb, dst, sx, sy, nullptr))
            nodisplay();
    }
    pads_open();
    stale = true;
    SDL_StopTextInput();
    pointer_clear();
    pointer_apply();
    SETPAL(curpal);
    present();
}

void inittxt(void)
{
    if (win == nullptr)
        return;
    pads_close();
    present_free(&shower);
    SDL_DestroyRenderer(ren);
    SDL_DestroyWindow(win);
    ren = nullptr;
    xfd = -1;
    loud = -1;
    quietrun = 0;
    win = nullptr;
    SDL_Quit();
    catchsignals(false);
}

void pointer_apply(void)
{
    if (win != nullptr) {
        SDL_ShowCursor(pointer_shown() ? SDL_ENABLE : SDL_DISABLE);
        spoke();
    }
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
// and however long drawing it takes, the returns stay on the 70 Hz grid. On a
// display presenting on its own 70 Hz refresh, that refresh is the wait.
void waitretrace(void)
{
    long long k = nextrefresh(clockms());
    if (!(present() && synced))
        sleepuntil(refreshat(k) * 1000000);
    pump();
    lastshown = k;
}

// Sleeps to the next refresh boundary, when the frame may have changed, or to
// the first event before it; one pump then takes in whatever came, so a tap
// is held for the caller as ever.
void poll_events(void)
{
    long long ns = clockns();
    long long wake = refreshat(nextrefresh(ns / 1000000)) * 1000000;
    SDL_Event ev;
    bool got = false, quiet = false;
    // Whole milliseconds, rounded up: no wake-up before the boundary.
    int ms = (int)((wake - ns + 999999) / 1000000);
    if (xfd >= 0) {
        // Straight on the connection: SDL's own wait reads it many times over
        // at every wake-up. What it brings is taken in by the pump; nothing
        // there (nor in Xlib's queue) needs no pump, unless a pad is open,
        // whose state comes only through SDL's pump.
        struct pollfd pf = {xfd, POLLIN, 0};
        quiet = poll(&pf, 1, ms) == 0 && clockms() > loud && quietrun < QUIETMOST && !pads_any();
#if defined(SDL_VIDEO_DRIVER_X11)
        quiet = quiet && QLength(xdpy) == 0;
#endif
        quietrun = quiet ? quietrun + 1 : 0;
    } else if (ren != nullptr) {
        got = SDL_WaitEventTimeout(&ev, ms) != 0;
    } else {
        sleepuntil(wake);
    }
    pump(got ? &ev : nullptr, ren != nullptr && xfd < 0, quiet);
    long long next = nextrefresh(clockms());
    if (next - 1 > lastshown) {
        present();
        lastshown = next - 1;
    }
}

void timer_init(char on)
{
    timeron = on != 0;
    if (timeron)
        clock_hold(clockms());
}

// The window holds the mouse: here, not with the pads in input.cpp, which the
// browser's platform shares while it holds the mouse its own way.
void setgrab(int on)
{
    SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
    spoke();
}

}  // namespace bombmaze
