#include "platform/controls.h"

#include <SDL_scancode.h>

#include "base/keys.h"
#include "base/units.h"
#include "platform/common/common.h"

namespace bombmaze {

const int actioncode[ACTIONS] = {
    KEY_UP, KEY_DOWN, KEY_LEFT,  KEY_RIGHT,  KEY_KP7, KEY_KP9,         KEY_ENTER,       KEY_ESC,
    KEY_F2, KEY_TAB,  KEY_MINUS, KEY_EQUALS, KEY_M,   CODE_SCREENSHOT, CODE_FULLSCREEN,
};

std::vector<int> bindings[ACTIONS] = {
    defaultkeys(0),  defaultkeys(1),  defaultkeys(2),  defaultkeys(3),  defaultkeys(4),
    defaultkeys(5),  defaultkeys(6),  defaultkeys(7),  defaultkeys(8),  defaultkeys(9),
    defaultkeys(10), defaultkeys(11), defaultkeys(12), defaultkeys(13), defaultkeys(14),
};

constexpr int SENS = 0x2666;  // 0.15 degrees a count
int mouseon = 1;
int mousesens = SENS;
int mouseinvert;

namespace {

unsigned char held[INPUTS];  // 1 while the input is down
short heldcode[INPUTS];      // the code it holds down
unsigned char holders[128];  // inputs holding each code of the table

bool grabbed;      // play holds the mouse
bool gone;         // the window is away
long long counts;  // motion gathered while mouseheld()

// Besides the action's own code, the codes its keys set on the PC: keypad 5
// walks back on its own entry, and keeps doing so when bound to walking back.
bool standsfor(int action, int code)
{
    return code == actioncode[action] || (action == ACT_BACK && code == KEY_KP5);
}

}  // namespace

std::vector<int> defaultkeys(int action)
{
    switch (action) {
    case ACT_FORWARD: return {SDL_SCANCODE_UP, SDL_SCANCODE_KP_8};
    case ACT_BACK: return {SDL_SCANCODE_DOWN, SDL_SCANCODE_KP_2, SDL_SCANCODE_KP_5};
    case ACT_TURN_LEFT: return {SDL_SCANCODE_LEFT, SDL_SCANCODE_KP_4};
    case ACT_TURN_RIGHT: return {SDL_SCANCODE_RIGHT, SDL_SCANCODE_KP_6};
    // Q and E for keyboards without a keypad.
    case ACT_STRAFE_LEFT: return {SDL_SCANCODE_HOME, SDL_SCANCODE_KP_7, SDL_SCANCODE_Q};
    case ACT_STRAFE_RIGHT: return {SDL_SCANCODE_PAGEUP, SDL_SCANCODE_KP_9, SDL_SCANCODE_E};
    case ACT_BOMB: return {SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER};
    case ACT_MENU: return {SDL_SCANCODE_ESCAPE};
    case ACT_OVERLAY: return {SDL_SCANCODE_F2};
    case ACT_AUTOMAP: return {SDL_SCANCODE_TAB};
    case ACT_VOLUME_DOWN: return {SDL_SCANCODE_MINUS};
    case ACT_VOLUME_UP: return {SDL_SCANCODE_EQUALS};
    case ACT_MUTE: return {SDL_SCANCODE_M};
    case ACT_SCREENSHOT: return {SDL_SCANCODE_F12};
    case ACT_FULLSCREEN: return {SDL_SCANCODE_F11};
    default: return {};
    }
}

int boundcode(int scancode)
{
    int own = setone(scancode);
    for (int a = 0; a < ACTIONS; a++)
        for (int sc : bindings[a])
            if (sc == scancode)
                return standsfor(a, own) ? own : actioncode[a];
    return own;
}

void input(int in, int code, int down)
{
    if (in < 0 || in >= INPUTS || !kbdon())
        return;
    if (down) {
        if (held[in] || code <= 0 || code >= 128)
            return;
        held[in] = 1;
        heldcode[in] = (short)code;
        if (holders[code]++ == 0)
            keys_event(code, 1);
    } else if (held[in]) {
        held[in] = 0;
        int c = heldcode[in];
        if (--holders[c] == 0)
            keys_event(c, 0);
    }
}

int keyinput(int scancode, int down)
{
    int code = boundcode(scancode);
    if (code == CODE_SCREENSHOT || code == CODE_FULLSCREEN)
        return down ? code : 0;
    input(IN_KEY + scancode, code, down);
    return 0;
}

void inputs_clear(void)
{
    for (int i = 0; i < INPUTS; i++)
        held[i] = 0;
    for (int c = 0; c < 128; c++)
        holders[c] = 0;
}

void mousegrab(int on)
{
    grabbed = on != 0;
    counts = 0;
    setgrab(mouseheld());
}

int mouseheld(void)
{
    return grabbed && mouseon && !gone;
}

void mousemotion(int dx)
{
    if (!mouseheld())
        return;
    counts += dx;
    // Far more than any turn needs: a bound, so the product below stays in range.
    if (counts > 1000000000LL)
        counts = 1000000000LL;
    if (counts < -1000000000LL)
        counts = -1000000000LL;
}

void mousebutton(int down)
{
    // Let go always, so that a press taken in play cannot outlast it.
    if (!down || mouseheld())
        input(IN_MOUSE, actioncode[ACT_BOMB], down);
}

int mouseturn(void)
{
    if (counts == 0)
        return 0;
    long long a = counts * mousesens;
    counts = 0;
    // Motion to the right turns right, which is a falling heading.
    if (!mouseinvert)
        a = -a;
    return (int)(a % FULL_TURN);
}

void controls_reset(void)
{
    for (int a = 0; a < ACTIONS; a++)
        bindings[a] = defaultkeys(a);
    mouseon = 1;
    mousesens = SENS;
    mouseinvert = 0;
    grabbed = gone = false;
    counts = 0;
    inputs_clear();
}

int away(void)
{
    return gone;
}

void setaway(int on)
{
    gone = on != 0;
    if (gone) {
        // A key let go in another window would otherwise stay held for ever.
        keys_clear();
        counts = 0;
    }
    setgrab(mouseheld());
}

}  // namespace bombmaze
