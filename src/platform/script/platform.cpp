// Minimal scripted platform: a virtual clock and a frame in memory.
#include <cstring>

#include "platform/ints.h"
#include "platform/vga.h"

namespace bombmaze {

unsigned char vmem[64000];
volatile unsigned char keypressed[256];
volatile int time;
int timrate;

namespace {
unsigned char curpal[768];
long long vclock;  // virtual milliseconds since start
}

void initvga(void) {}
void inittxt(void) {}

void poll_events(void)
{
    vclock++;
    time = time + 1;
}

void waitretrace(void)
{
    // The division rounds down, so the first guess can be the boundary the clock already stands
    // on: at 14, 14 * 70 / 1000 + 1 gives k = 1 and next = 14 again. The loop then steps to k = 2,
    // next = 28, so the clock moves forward on each call.
    long long k = vclock * 70 / 1000 + 1;
    long long next = k * 1000 / 70;
    while (next <= vclock) {
        k++;
        next = k * 1000 / 70;
    }
    time = time + (int)(next - vclock);
    vclock = next;
}

void SETPAL(const unsigned char *pal) { std::memcpy(curpal, pal, 768); }
void blast(const unsigned char *buf) { std::memcpy(vmem, buf, 64000); }

void settimer(int rate)
{
    time = 0;
    timrate = rate != 0 ? 1193180 / rate : 0;
}
void timer_init(char) {}
void kbd_init(char) {}

}  // namespace bombmaze
