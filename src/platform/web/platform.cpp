// The browser platform: the page's canvas for the frame, the browser's clock
// for `time` and the 70 Hz refresh, the page's key events for the key table.
// Every wait gives the browser its turn (emscripten_sleep, with asyncify), so
// the game's own nested waiting loops run unchanged.
#include <SDL_scancode.h>
#include <emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "assets/png.h"
#include "base/paths.h"
#include "platform/common/common.h"
#include "platform/controls.h"
#include "platform/ints.h"
#include "platform/sdl/input.h"
#include "platform/vga.h"

// The page's side of the platform, in library.js.
extern "C" {
int web_open(void);                          // 1 the canvas is ready, 0 the page has no #game
void web_keyname(const char *code, int sc);  // the page keeps this key (KeyboardEvent.code) from the browser
int web_takekey(void);                       // the next input event, as library.js says; -3 none left
int web_takemotion(void);                    // the mouse's motion to the right since the last call
void web_grab(int on);                       // the mouse held by the canvas (pointer lock) or let go
int web_stale(void);                         // 1 once after the canvas changed size or was hidden
void web_draw(const unsigned char *rgba);    // shows 320 x 200 pixels of R, G, B, A bytes
void web_close(void);                        // blanks the canvas and tells the page the game ended
void web_download(const char *path);         // offers the file to the user as a download
}

namespace bombmaze {

namespace {

// The browser's file system starts with a umask of 0777, so that a file made
// with the permissions a plain create gives (as the save is) could not be
// read again once the store gives it back: the usual mask, before main().
const mode_t startmask = umask(022);

bool open_;
unsigned char curpal[768];
unsigned rgba[256];  // the palette as canvas bytes R, G, B, A in memory order
unsigned pixels[64000];
unsigned char shownpix[64000];
unsigned char shownpal[768];

double t0 = -1;            // the browser's ms at which the refresh clock starts
long long lastshown = -1;  // the last refresh boundary presented
unsigned retraces;         // waitretrace calls, the play loop's frames
bool timeron;

long long clockms(void)
{
    double now = emscripten_get_now();
    if (t0 < 0)
        t0 = now;
    return (long long)std::floor(now - t0);
}

// Gives the browser its turn until the refresh clock reads ms (at least once).
void sleepuntil(long long ms)
{
    long long d = ms - clockms();
    emscripten_sleep(d > 0 ? (unsigned)d : 0);
}

// The page names keys by their place (KeyboardEvent.code), as SDL's scancodes do.
struct Name {
    const char *code;
    SDL_Scancode sc;
};

const Name names[] = {
    {"Escape", SDL_SCANCODE_ESCAPE},
    {"Minus", SDL_SCANCODE_MINUS},
    {"Equal", SDL_SCANCODE_EQUALS},
    {"Backspace", SDL_SCANCODE_BACKSPACE},
    {"Tab", SDL_SCANCODE_TAB},
    {"BracketLeft", SDL_SCANCODE_LEFTBRACKET},
    {"BracketRight", SDL_SCANCODE_RIGHTBRACKET},
    {"Enter", SDL_SCANCODE_RETURN},
    {"NumpadEnter", SDL_SCANCODE_KP_ENTER},
    {"ControlLeft", SDL_SCANCODE_LCTRL},
    {"ControlRight", SDL_SCANCODE_RCTRL},
    {"Semicolon", SDL_SCANCODE_SEMICOLON},
    {"Quote", SDL_SCANCODE_APOSTROPHE},
    {"Backquote", SDL_SCANCODE_GRAVE},
    {"ShiftLeft", SDL_SCANCODE_LSHIFT},
    {"Backslash", SDL_SCANCODE_BACKSLASH},
    {"IntlBackslash", SDL_SCANCODE_NONUSBACKSLASH},
    {"Comma", SDL_SCANCODE_COMMA},
    {"Period", SDL_SCANCODE_PERIOD},
    {"Slash", SDL_SCANCODE_SLASH},
    {"NumpadDivide", SDL_SCANCODE_KP_DIVIDE},
    {"ShiftRight", SDL_SCANCODE_RSHIFT},
    {"NumpadMultiply", SDL_SCANCODE_KP_MULTIPLY},
    {"PrintScreen", SDL_SCANCODE_PRINTSCREEN},
    {"AltLeft", SDL_SCANCODE_LALT},
    {"AltRight", SDL_SCANCODE_RALT},
    {"Space", SDL_SCANCODE_SPACE},
    {"CapsLock", SDL_SCANCODE_CAPSLOCK},
    {"NumLock", SDL_SCANCODE_NUMLOCKCLEAR},
    {"ScrollLock", SDL_SCANCODE_SCROLLLOCK},
    {"Numpad7", SDL_SCANCODE_KP_7},
    {"Home", SDL_SCANCODE_HOME},
    {"Numpad8", SDL_SCANCODE_KP_8},
    {"ArrowUp", SDL_SCANCODE_UP},
    {"Numpad9", SDL_SCANCODE_KP_9},
    {"PageUp", SDL_SCANCODE_PAGEUP},
    {"NumpadSubtract", SDL_SCANCODE_KP_MINUS},
    {"Numpad4", SDL_SCANCODE_KP_4},
    {"ArrowLeft", SDL_SCANCODE_LEFT},
    {"Numpad5", SDL_SCANCODE_KP_5},
    {"Numpad6", SDL_SCANCODE_KP_6},
    {"ArrowRight", SDL_SCANCODE_RIGHT},
    {"NumpadAdd", SDL_SCANCODE_KP_PLUS},
    {"Numpad1", SDL_SCANCODE_KP_1},
    {"End", SDL_SCANCODE_END},
    {"Numpad2", SDL_SCANCODE_KP_2},
    {"ArrowDown", SDL_SCANCODE_DOWN},
    {"Numpad3", SDL_SCANCODE_KP_3},
    {"PageDown", SDL_SCANCODE_PAGEDOWN},
    {"Numpad0", SDL_SCANCODE_KP_0},
    {"Insert", SDL_SCANCODE_INSERT},
    {"NumpadDecimal", SDL_SCANCODE_KP_PERIOD},
    {"Delete", SDL_SCANCODE_DELETE},
    {"NumpadEqual", SDL_SCANCODE_KP_EQUALS},
    {"NumpadComma", SDL_SCANCODE_KP_COMMA},
    {"MetaLeft", SDL_SCANCODE_LGUI},
    {"MetaRight", SDL_SCANCODE_RGUI},
    {"ContextMenu", SDL_SCANCODE_APPLICATION},
    {"IntlRo", SDL_SCANCODE_INTERNATIONAL1},
    {"KanaMode", SDL_SCANCODE_INTERNATIONAL2},
    {"IntlYen", SDL_SCANCODE_INTERNATIONAL3},
    {"Convert", SDL_SCANCODE_INTERNATIONAL4},
    {"NonConvert", SDL_SCANCODE_INTERNATIONAL5},
};

// Tells the page every key the game reads, so that it keeps those from the browser.
void namekeys(void)
{
    char name[16];
    for (int i = 0; i < 26; i++) {
        std::snprintf(name, sizeof name, "Key%c", 'A' + i);
        web_keyname(name, SDL_SCANCODE_A + i);
    }
    for (int i = 0; i < 10; i++) {
        std::snprintf(name, sizeof name, "Digit%d", (i + 1) % 10);
        web_keyname(name, SDL_SCANCODE_1 + i);
    }
    for (int i = 0; i < 12; i++) {
        std::snprintf(name, sizeof name, "F%d", i + 1);
        web_keyname(name, SDL_SCANCODE_F1 + i);
    }
    for (const Name &n : names)
        if (setone(n.sc) != 0)
            web_keyname(n.code, n.sc);
}

void present(void)
{
    if (!open_)
        return;
    if (!web_stale() && std::memcmp(shownpix, vmem, 64000) == 0 && std::memcmp(shownpal, curpal, 768) == 0)
        return;
    for (int i = 0; i < 64000; i++)
        pixels[i] = rgba[vmem[i]];
    web_draw((const unsigned char *)pixels);
    std::memcpy(shownpix, vmem, 64000);
    std::memcpy(shownpal, curpal, 768);
}

void shot(void)
{
    int n = screenshot(vmem, curpal);
    if (n == 0)
        return;
    char name[32];
    std::snprintf(name, sizeof name, "bombmaze-%04d.png", n);
    const std::string path = joinpath(shotdir, name);
    web_download(path.c_str());
    // The download has it; the browser's store need not.
    unlink(path.c_str());
}

void advancetime(void)
{
    if (!timeron)
        return;
    // The page away: the clock stands still, and counts on from there when it is back.
    if (away())
        clock_hold(clockms());
    else
        clock_follow(clockms());
}

void pump(void)
{
    keys_pump();
    for (int k; open_ && (k = web_takekey()) != -3;) {
        if (k == -1 || k == -2) {
            if (away() != (k == -1))
                setaway(k == -1);
        } else if (k == -4 || k == -5) {
            mousebutton(k == -4);
        } else if (keyinput(k & 0xFFFF, (k & 0x10000) == 0) == CODE_SCREENSHOT) {
            shot();
        }
    }
    if (int dx = web_takemotion())
        mousemotion(dx);
    // SDL's queue brings the pads (and tells of the sound device, which is not ours to handle).
    SDL_Event ev;
    while (open_ && SDL_PollEvent(&ev))
        inputevent(ev);
    advancetime();
}

}  // namespace

void setgrab(int on)
{
    if (open_)
        web_grab(on);
}

void initvga(void)
{
    if (open_)
        return;
    if (!web_open()) {
        std::fputs("Error opening display.\n", stderr);
        std::exit(4);
    }
    open_ = true;
    namekeys();
    pads_open();
    SETPAL(curpal);
    present();
}

void inittxt(void)
{
    if (!open_)
        return;
    open_ = false;
    pads_close();
    web_close();
}

void SETPAL(const unsigned char *pal)
{
    std::memcpy(curpal, pal, 768);
    unsigned char rgb[768];
    expandpal(curpal, rgb);
    for (int i = 0; i < 256; i++)
        rgba[i] = 0xFF000000u | (unsigned)rgb[i * 3 + 2] << 16 | (unsigned)rgb[i * 3 + 1] << 8 | rgb[i * 3];
}

void blast(const unsigned char *buf)
{
    std::memcpy(vmem, buf, 64000);
}

// As on the desktop: the frame goes out at once and the wait gives the rest of
// the refresh to the browser, which shows the canvas in its next paint.
void waitretrace(void)
{
    long long k = nextrefresh(clockms());
    present();
    sleepuntil(refreshat(k));
    pump();
    lastshown = k;
    retraces++;
}

// Key events arrive only while the browser has its turn, and the picture is
// shown only at a refresh: the poll sleeps to the next refresh boundary.
void poll_events(void)
{
    pump();
    long long next = nextrefresh(clockms());
    if (next - 1 > lastshown) {
        present();
        lastshown = next - 1;
    }
    sleepuntil(refreshat(next));
}

void timer_init(char on)
{
    timeron = on != 0;
    if (timeron)
        clock_hold(clockms());
}

}  // namespace bombmaze

// The frames counted so far, for the page and its tests.
extern "C" EMSCRIPTEN_KEEPALIVE unsigned bombmaze_frames(void)
{
    return bombmaze::retraces;
}
