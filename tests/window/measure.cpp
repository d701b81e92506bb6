// Measures the SDL platform by hand (it asserts nothing): run it on a display.
//   bombmaze-measure pace   10 s of waitretrace, a new frame each refresh (as in play):
//                           refreshes a second and the spread of intervals
//   bombmaze-measure still  the same with a frame that never changes
//   bombmaze-measure idle   10 s of a menu's key wait: the share of one core used
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/ints.h"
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
    return (double)ru.ru_utime.tv_sec + (double)ru.ru_utime.tv_usec * 1e-6 +
           (double)ru.ru_stime.tv_sec + (double)ru.ru_stime.tv_usec * 1e-6;
}

void pace(bool change)
{
    std::vector<double> at;
    waitretrace();
    double start = seconds(), c0 = cpuseconds();
    at.push_back(start);
    while (at.back() - start < 10.0) {
        if (change)
            vmem[at.size() % 64000] ^= 0x55;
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
    std::printf("waiting: %.3f s wall, %.3f s CPU = %.2f%% of one core, %ld polls\n", w, c,
                100.0 * c / w, polls);
}

}  // namespace

int main(int argc, char **argv)
{
    const char *mode = argc == 2 ? argv[1] : "";
    if (std::strcmp(mode, "pace") != 0 && std::strcmp(mode, "still") != 0 &&
        std::strcmp(mode, "idle") != 0) {
        std::fputs("usage: bombmaze-measure pace|still|idle\n", stderr);
        return 2;
    }
    initvga();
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
        pace(std::strcmp(mode, "pace") == 0);
    kbd_init(0);
    settimer(0);
    timer_init(0);
    inittxt();
    return 0;
}
