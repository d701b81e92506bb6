// Measures the SDL platform by hand (it asserts nothing): run it on a display.
//   bombmaze-measure pace [WxH]  10 s of waitretrace, a new frame each refresh (as in play):
//                                refreshes a second and the spread of intervals
//   bombmaze-measure still [WxH] the same with a frame that never changes
//   bombmaze-measure turn [WxH]  the same with every pixel changing each refresh, as
//                                while turning: presents a second, and the CPU each takes
//   bombmaze-measure idle        10 s of a menu's key wait: the share of one core used
//   bombmaze-measure present     main-thread ms of each step of a presentation, both ways
//                                of enlarging, in windows of 960x720, 1920x1440, 3840x2160
// The window is 960x720 unless WxH is given (the display must hold it).
#include <SDL.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/ints.h"
#include "platform/sdl/present.h"
#include "platform/vga.h"

using namespace bombmaze;

namespace {

double seconds(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (double)ts.tv_sec + (double)ts.tv_nsec * 1e-9;
}

double cpuseconds(void)
{
    struct rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    return (double)ru.ru_utime.tv_sec + (double)ru.ru_utime.tv_usec * 1e-6 + (double)ru.ru_stime.tv_sec +
           (double)ru.ru_stime.tv_usec * 1e-6;
}

// 0: the frame stays; 1: one pixel changes each refresh; 2: all of them do.
void pace(int change)
{
    std::vector<double> at;
    waitretrace();
    double start = seconds(), c0 = cpuseconds();
    at.push_back(start);
    while (at.back() - start < 10.0) {
        if (change == 1)
            vmem[at.size() % 64000] ^= 0x55;
        if (change == 2)
            for (int i = 0; i < 64000; i++)
                vmem[i] = (unsigned char)(i % 320 + at.size());
        waitretrace();
        at.push_back(seconds());
    }
    double cpu = cpuseconds() - c0;
    int n = (int)at.size() - 1;
    std::vector<double> iv;
    int near = 0;
    for (int i = 1; i <= n; i++) {
        double ms = (at[i] - at[i - 1]) * 1000.0;
        iv.push_back(ms);
        if (std::fabs(ms - 1000.0 / 70.0) <= 1.0)
            near++;
    }
    std::sort(iv.begin(), iv.end());
    std::printf("refreshes: %d in %.3f s = %.3f Hz\n", n, at.back() - start, n / (at.back() - start));
    std::printf("intervals within 1 ms of 14.29 ms: %d of %d (%.2f%%)\n", near, n, 100.0 * near / n);
    std::printf("interval min %.3f, median %.3f, max %.3f ms\n", iv.front(), iv[iv.size() / 2], iv.back());
    std::printf("CPU %.2f%% of one core\n", 100.0 * cpu / (at.back() - start));
    // The renderer's threads count too: on a shared machine this varies less than the rate.
    std::printf("CPU per refresh %.2f ms (all threads)\n", 1000.0 * cpu / n);
}

void idle(void)
{
    double w0 = seconds(), c0 = cpuseconds();
    long polls = 0;
    bombmaze::time = 0;
    // The menu loop's shape: spin on the key table, calling only the poll.
    while (bombmaze::time < 10000) {
        poll_events();
        polls++;
    }
    double w = seconds() - w0, c = cpuseconds() - c0;
    std::printf("waiting: %.3f s wall, %.3f s CPU = %.2f%% of one core, %ld polls\n", w, c, 100.0 * c / w, polls);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Both ways of enlarging at each size: 200 frames, each one new, after 20 to warm up.
int present(void)
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "no display: %s\n", SDL_GetError());
        return 1;
    }
    std::vector<unsigned char> frame(64000);
    Uint32 argb[256];
    for (int i = 0; i < 256; i++)
        argb[i] = 0xFF000000u | (Uint32)(i * 0x010203);
    std::printf("%-10s %-4s %8s %8s %8s %8s %8s   (median ms of the main thread)\n", "window", "way", "fill", "upload",
                "copy", "present", "total");
    const int sizes[3][2] = {{960, 720}, {1920, 1440}, {3840, 2160}};
    for (const auto &size : sizes) {
        SDL_Window *win = SDL_CreateWindow("bombmaze", 0, 0, size[0], size[1], 0);
        SDL_Renderer *ren = win != nullptr ? SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED) : nullptr;
        if (ren == nullptr) {
            std::fprintf(stderr, "no %dx%d window: %s\n", size[0], size[1], SDL_GetError());
            return 1;
        }
        int w, h;
        SDL_GetRendererOutputSize(ren, &w, &h);
        SDL_Rect dst = {0, 0, w, w * 3 / 4};
        if (dst.h > h)
            dst = {0, 0, h * 4 / 3, h};
        for (int how : {ENLARGE_CPU, ENLARGE_GPU}) {
            Presenter p;
            present_open(&p, ren, how);
            std::vector<double> fill, upload, copy, shown, total;
            for (int k = 0; k < 220; k++) {
                for (int i = 0; i < 64000; i++)
                    frame[i] = (unsigned char)(i % 320 + k);
                SDL_Event ev;
                while (SDL_PollEvent(&ev)) {
                }
                PresentTimes t;
                double t0 = seconds();
                if (!present_draw(&p, frame.data(), argb, dst, dst.w / 320, dst.h / 200, &t)) {
                    std::fprintf(stderr, "cannot draw: %s\n", SDL_GetError());
                    return 1;
                }
                double t1 = seconds();
                SDL_RenderPresent(ren);
                double t2 = seconds();
                if (k < 20)
                    continue;
                fill.push_back(t.fill);
                upload.push_back(t.upload);
                copy.push_back(t.copy);
                shown.push_back((t2 - t1) * 1000.0);
                total.push_back((t2 - t0) * 1000.0);
            }
            std::printf("%4dx%-5d %-4s %8.3f %8.3f %8.3f %8.3f %8.3f\n", size[0], size[1],
                        how == ENLARGE_CPU ? "cpu" : "gpu", median(fill), median(upload), median(copy), median(shown),
                        median(total));
            present_free(&p);
        }
        SDL_DestroyRenderer(ren);
        SDL_DestroyWindow(win);
    }
    SDL_Quit();
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    const char *mode = argc >= 2 ? argv[1] : "";
    int w = 0, h = 0;
    bool sized = argc == 3 && std::sscanf(argv[2], "%dx%d", &w, &h) == 2 && w >= 320 && h >= 240;
    bool paced = std::strcmp(mode, "pace") == 0 || std::strcmp(mode, "still") == 0 || std::strcmp(mode, "turn") == 0;
    if (!(argc == 2 && (paced || std::strcmp(mode, "idle") == 0 || std::strcmp(mode, "present") == 0)) &&
        !(paced && sized)) {
        std::fputs("usage: bombmaze-measure pace|still|turn [WxH] | idle | present\n", stderr);
        return 2;
    }
    if (std::strcmp(mode, "present") == 0)
        return present();
    initvga();
    if (sized) {
        // The platform's one window.
        for (Uint32 id = 1; id < 64; id++)
            if (SDL_Window *win = SDL_GetWindowFromID(id)) {
                SDL_SetWindowSize(win, w, h);
                break;
            }
    }
    kbd_init(1);
    timer_init(1);
    settimer(1000);
    unsigned char pal[768];
    for (int i = 0; i < 768; i++)
        pal[i] = (unsigned char)(i / 3 % 64);
    for (int i = 0; i < 64000; i++)
        vmem[i] = (unsigned char)(i % 320);
    SETPAL(pal);
    if (std::strcmp(mode, "idle") == 0)
        idle();
    else
        pace(std::strcmp(mode, "pace") == 0 ? 1 : std::strcmp(mode, "turn") == 0 ? 2 : 0);
    kbd_init(0);
    settimer(0);
    timer_init(0);
    inittxt();
    return 0;
}
