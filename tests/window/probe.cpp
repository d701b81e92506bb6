// Opens the real window showing a known picture (colour 7 everywhere but the top
// 20 rows, whose columns alternate 9 and 7), prints "ready", then a line
// "down N" or "up N" for every change of the key table, and "closed" when the
// window is closed. Gives up after 20 s with status 3 so that no test hangs.
// With the argument busy it works without polling after "ready" (as a long
// load would), so that only the platform's own signal handling can end it.
#include <time.h>

#include <cstdio>
#include <cstring>

#include "platform/ints.h"
#include "platform/vga.h"

using namespace bombmaze;

namespace {

long long nowms(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (long long)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace

int main(int argc, char **argv)
{
    bool busy = argc > 1 && std::strcmp(argv[1], "busy") == 0;
    initvga();
    kbd_init(1);
    timer_init(1);
    settimer(1000);
    onquit = [] {
        std::puts("closed");
        std::fflush(stdout);
    };
    unsigned char pal[768] = {};
    pal[7 * 3] = 63;
    pal[7 * 3 + 1] = 32;
    pal[7 * 3 + 2] = 1;
    pal[9 * 3 + 2] = 63;
    std::memset(vmem, 7, sizeof vmem);
    // The top rows alternate columns, to show whether pixels stay sharp.
    for (int i = 0; i < 20 * 320; i++)
        vmem[i] = (i & 1) ? 7 : 9;
    SETPAL(pal);
    waitretrace();
    std::puts("ready");
    std::fflush(stdout);
    for (long long end = nowms() + 20000; busy && nowms() < end;) {
    }
    if (busy) {
        std::puts("timeout");
        return 3;
    }
    unsigned char was[256] = {};
    while (bombmaze::time < 20000) {
        poll_events();
        for (int c = 0; c < 256; c++) {
            if (keypressed[c] != was[c]) {
                was[c] = keypressed[c];
                std::printf("%s %d\n", was[c] ? "down" : "up", c);
                std::fflush(stdout);
            }
        }
    }
    std::puts("timeout");
    kbd_init(0);
    settimer(0);
    timer_init(0);
    inittxt();
    return 3;
}
