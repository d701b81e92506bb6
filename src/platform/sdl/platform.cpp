// The real platform: an SDL2 window for the frame, the monotonic clock for
// `time` and the 70 Hz refresh, SDL key events for the key table.
#include <SDL.h>
#include <time.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/common/common.h"
#include "platform/ints.h"
#include "platform/vga.h"

namespace bombmaze {

namespace {

SDL_Window *win;
SDL_Renderer *ren;
SDL_Texture *frametex;   // 320 x 200, drawn with nearest neighbour
SDL_Texture *scaledtex;  // the frame at whole multiples, drawn to the window with linear filtering
int scalex, scaley;      // the multiples scaledtex was made for
unsigned char curpal[768];
Uint32 argb[256];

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

void present(void)
{
    if (ren == nullptr)
        return;
    void *pixels;
    int pitch;
    if (SDL_LockTexture(frametex, nullptr, &pixels, &pitch) == 0) {
        for (int y = 0; y < 200; y++) {
            Uint32 *row = (Uint32 *)((unsigned char *)pixels + y * pitch);
            const unsigned char *src = vmem + y * 320;
            for (int x = 0; x < 320; x++)
                row[x] = argb[src[x]];
        }
        SDL_UnlockTexture(frametex);
    }
    SDL_Rect dst = outrect();
    int sx = dst.w / 320 > 1 ? dst.w / 320 : 1;
    int sy = dst.h / 200 > 1 ? dst.h / 200 : 1;
    if (scaledtex != nullptr && (sx != scalex || sy != scaley)) {
        SDL_DestroyTexture(scaledtex);
        scaledtex = nullptr;
    }
    if (scaledtex == nullptr && SDL_RenderTargetSupported(ren)) {
        scaledtex = SDL_CreateTexture(ren, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                      320 * sx, 200 * sy);
        if (scaledtex != nullptr)
            SDL_SetTextureScaleMode(scaledtex, SDL_ScaleModeLinear);
        scalex = sx;
        scaley = sy;
    }
    SDL_SetRenderDrawColor(ren, 0, 0, 0, 255);
    if (scaledtex != nullptr && SDL_SetRenderTarget(ren, scaledtex) == 0) {
        SDL_RenderCopy(ren, frametex, nullptr, nullptr);
        SDL_SetRenderTarget(ren, nullptr);
        SDL_RenderClear(ren);
        SDL_RenderCopy(ren, scaledtex, nullptr, &dst);
    } else {
        SDL_RenderClear(ren);
        SDL_RenderCopy(ren, frametex, nullptr, &dst);
    }
    SDL_RenderPresent(ren);
}

void togglefullscreen(void)
{
    Uint32 full = SDL_GetWindowFlags(win) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(win, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// The window closed or SIGINT or SIGTERM (which SDL turns into SDL_QUIT): end as Quit does.
[[noreturn]] void quit(void)
{
    if (onquit != nullptr)
        onquit();
    kbd_init(0);
    settimer(0);
    timer_init(0);
    inittxt();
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
            // A key let go in another window would otherwise stay held for ever.
            if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                keys_clear();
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
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        nodisplay();
    win = SDL_CreateWindow("bombmaze", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 960, 720,
                           SDL_WINDOW_RESIZABLE);
    if (win == nullptr)
        nodisplay();
    SDL_SetWindowMinimumSize(win, 320, 240);
    ren = SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED);
    if (ren == nullptr)
        ren = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
    if (ren == nullptr)
        nodisplay();
    frametex = SDL_CreateTexture(ren, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 320, 200);
    if (frametex == nullptr)
        nodisplay();
    SDL_SetTextureScaleMode(frametex, SDL_ScaleModeNearest);
    SDL_StopTextInput();
    SDL_ShowCursor(SDL_DISABLE);
    SETPAL(curpal);
    present();
}

void inittxt(void)
{
    if (win == nullptr)
        return;
    if (scaledtex != nullptr)
        SDL_DestroyTexture(scaledtex);
    SDL_DestroyTexture(frametex);
    SDL_DestroyRenderer(ren);
    SDL_DestroyWindow(win);
    scaledtex = nullptr;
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

void waitretrace(void)
{
    long long k = nextrefresh(clockms());
    sleepuntil(refreshat(k) * 1000000);
    pump();
    present();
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
