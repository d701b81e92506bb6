#include "platform/script/script.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "assets/png.h"
#include "platform/common/common.h"
#include "platform/ints.h"
#include "platform/vga.h"

namespace bombmaze {

namespace {

// Thrown through the game's code to end a scripted session.
struct Timeout : std::runtime_error {
    using std::runtime_error::runtime_error;
};
struct Closed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

long long vclock;
bool dispon, timeron;
unsigned char curpal[768];
std::vector<script::Keyev> events;
std::size_t nextev;
long long bound = 60000;
std::size_t maxframes;
std::deque<script::Frame> captured;
int npresents;
std::string ending;
void (*atkeys)(void);

void present(void)
{
    if (!dispon)
        return;
    npresents++;
    if (!captured.empty()) {
        script::Frame &last = captured.back();
        if (std::memcmp(last.pix, vmem, 64000) == 0 && std::memcmp(last.pal, curpal, 768) == 0) {
            last.shown++;
            return;
        }
    }
    captured.emplace_back();
    script::Frame &f = captured.back();
    f.t = vclock;
    f.shown = 1;
    std::memcpy(f.pix, vmem, 64000);
    std::memcpy(f.pal, curpal, 768);
    if (maxframes != 0 && captured.size() > maxframes)
        captured.pop_front();
}

void closewindow(void)
{
    closedown();
    throw Closed("scripted platform: the window was closed at " + std::to_string(vclock) +
                 " ms outside script::run");
}

// Moves the clock to t, pumps the script's events up to it and checks the bound.
void advance(long long t)
{
    if (timeron)
        time = (int)((unsigned)time + (unsigned)(t - vclock));
    vclock = t;
    keys_pump();
    while (nextev < events.size() && events[nextev].t <= vclock) {
        const script::Keyev &e = events[nextev++];
        if (e.code == script::CLOSE)
            closewindow();
        keys_event(e.code, e.down);
    }
    if (vclock > bound)
        throw Timeout("scripted platform: the virtual clock passed its bound of " +
                      std::to_string(bound) + " ms (the script ends at " +
                      std::to_string(script::scriptend()) + " ms) without the program finishing");
}

}  // namespace

void initvga(void)
{
    dispon = true;
}

void inittxt(void)
{
    dispon = false;
}

void SETPAL(const unsigned char *pal)
{
    std::memcpy(curpal, pal, 768);
}

void blast(const unsigned char *buf)
{
    std::memcpy(vmem, buf, 64000);
}

void waitretrace(void)
{
    advance(refreshat(nextrefresh(vclock)));
    if (atkeys != nullptr)
        atkeys();
    present();
}

void poll_events(void)
{
    long long due = refreshat(nextrefresh(vclock));
    advance(vclock + 1);
    if (vclock >= due)
        present();
}

void timer_init(char on)
{
    timeron = on != 0;
}

namespace script {

void reset(void)
{
    vclock = 0;
    dispon = timeron = false;
    kbd_init(0);
    keys_clear();
    time = 0;
    timrate = 0;
    std::memset(vmem, 0, sizeof vmem);
    std::memset(curpal, 0, sizeof curpal);
    onquit = nullptr;
    events.clear();
    nextev = 0;
    bound = 60000;
    maxframes = 0;
    captured.clear();
    npresents = 0;
    ending.clear();
    atkeys = nullptr;
}

void keys(const std::vector<Keyev> &script)
{
    events = script;
    std::stable_sort(events.begin(), events.end(),
                     [](const Keyev &a, const Keyev &b) { return a.t < b.t; });
    nextev = 0;
}

void limit(long long ms)
{
    bound = ms;
}

void keep(std::size_t n)
{
    maxframes = n;
    while (maxframes != 0 && captured.size() > maxframes)
        captured.pop_front();
}

void player(void (*f)(void))
{
    atkeys = f;
}

void press(int code, int down)
{
    keys_event(code, down);
}

End run(void (*f)(void))
{
    End end = RETURNED;
    try {
        f();
        ending = "returned at " + std::to_string(vclock) + " ms";
    } catch (const Closed &) {
        end = CLOSED;
        ending = "the window was closed at " + std::to_string(vclock) + " ms";
    } catch (const Timeout &e) {
        end = TIMEOUT;
        ending = e.what();
    }
    return end;
}

const std::string &why(void)
{
    return ending;
}

long long now(void)
{
    return vclock;
}

long long scriptend(void)
{
    return events.empty() ? 0 : events.back().t;
}

const std::deque<Frame> &frames(void)
{
    return captured;
}

int presents(void)
{
    return npresents;
}

const unsigned char *palette(void)
{
    return curpal;
}

bool displayopen(void)
{
    return dispon;
}

bool keyson(void)
{
    return kbdon();
}

bool clockon(void)
{
    return timeron;
}

int savepng(const char *name, const Frame &f)
{
    return writepng(name, f.pix, 320, 200, f.pal);
}

}  // namespace script

}  // namespace bombmaze
