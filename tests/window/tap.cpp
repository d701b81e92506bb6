// A tap that comes while a menu waits on a quiet display is in the key table
// at the next wait: the wait that skips SDL's pump still wakes for the
// display's connection. The tap (a key pressed and let go) is sent from a
// connection of its own, as from the keyboard, twice: after a quiet stretch
// shorter and one longer than the run of waits between SDL's own pumps.
// Exits 0, 1 with what was wrong, 77 without a display.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <cstdio>
#include <cstring>

#include "platform/ints.h"
#include "platform/vga.h"

using namespace bombmaze;

namespace {

constexpr int KEY_A = 30;  // the set-1 code of A

// The platform's one window.
Window ourwindow(void)
{
    for (Uint32 id = 1; id < 64; id++)
        if (SDL_Window *win = SDL_GetWindowFromID(id)) {
            SDL_SysWMinfo wm;
            SDL_VERSION(&wm.version);
            if (SDL_GetWindowWMInfo(win, &wm) && wm.subsystem == SDL_SYSWM_X11)
                return wm.info.x11.window;
        }
    return 0;
}

void send(Display *d, Window w, int type, unsigned keycode)
{
    XEvent ev = {};
    ev.xkey.type = type;
    ev.xkey.display = d;
    ev.xkey.window = w;
    ev.xkey.root = DefaultRootWindow(d);
    ev.xkey.time = CurrentTime;
    ev.xkey.keycode = keycode;
    ev.xkey.same_screen = True;
    XSendEvent(d, w, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &ev);
}

// Waits n times as a menu does, watching for A.
bool waitfor(int n, bool *seen)
{
    for (int i = 1; i <= n; i++) {
        poll_events();
        if (keypressed[KEY_A] != 0) {
            *seen = true;
            return true;
        }
    }
    return false;
}

}  // namespace

int main()
{
    initvga();
    kbd_init(1);
    timer_init(1);
    settimer(1000);
    std::memset(vmem, 7, sizeof vmem);
    waitretrace();
    Window w = ourwindow();
    Display *d = XOpenDisplay(nullptr);
    if (w == 0 || d == nullptr) {
        std::puts("skipped: no X window to send keys to");
        return 77;
    }
    XSetInputFocus(d, w, RevertToParent, CurrentTime);
    XSync(d, False);
    unsigned keycode = XKeysymToKeycode(d, XK_a);
    // Quiet stretches by the count of waits, each at least a refresh long.
    const int quiet[2] = {70, 150};
    for (int round = 0; round < 2; round++) {
        bool seen = false;
        if (waitfor(quiet[round], &seen)) {
            std::printf("FAIL: A held before any tap (round %d)\n", round + 1);
            return 1;
        }
        send(d, w, KeyPress, keycode);
        send(d, w, KeyRelease, keycode);
        // Both are on the game's connection once the server has answered this.
        XSync(d, False);
        int waits = 0;
        for (; waits < 200 && !seen; waits++)
            waitfor(1, &seen);
        if (!seen) {
            std::printf("FAIL: round %d: the tap never reached the key table in 200 waits\n", round + 1);
            return 1;
        }
        // A server slow to write may cost a wait or two; the pump's own turn
        // comes only every 35.
        if (waits > 3) {
            std::printf("FAIL: round %d: the tap reached the key table at wait %d, not at the next\n", round + 1,
                        waits);
            return 1;
        }
        std::printf("round %d: the tap at wait %d\n", round + 1, waits);
        // Let go, and the next round starts quiet.
        waitfor(2, &seen);
    }
    XCloseDisplay(d);
    kbd_init(0);
    settimer(0);
    timer_init(0);
    inittxt();
    return 0;
}
