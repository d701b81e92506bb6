// Pads through SDL's game controller layer, which maps every pad it knows
// (from its own database, or SDL_GAMECONTROLLERCONFIG) onto one layout: the
// left stick and the D-pad walk and turn, the shoulders step sideways, A
// (south) lays a bomb and chooses, B (east) and Start go to the menu.
#include "platform/sdl/input.h"

#include "base/keys.h"
#include "platform/common/common.h"
#include "platform/controls.h"

namespace bombmaze {

namespace {

// A stick counts as pushed past a quarter of its travel.
constexpr int DEAD_ZONE = 8192;

// The pad's inputs beyond its buttons: the left stick's four directions.
enum { STICK_UP = SDL_CONTROLLER_BUTTON_MAX, STICK_DOWN, STICK_LEFT, STICK_RIGHT };
static_assert(STICK_RIGHT < PAD_INPUTS, "the pad's inputs fit its slot");

struct Pad {
    SDL_GameController *gc;
    SDL_JoystickID id;
};
Pad pads[PAD_SLOTS];
bool padson;

int buttoncode(int button)
{
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return KEY_UP;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return KEY_DOWN;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return KEY_LEFT;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return KEY_RIGHT;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return KEY_KP7;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return KEY_KP9;
    case SDL_CONTROLLER_BUTTON_A: return KEY_ENTER;
    case SDL_CONTROLLER_BUTTON_B: return KEY_ESC;
    case SDL_CONTROLLER_BUTTON_START: return KEY_ESC;
    default: return 0;
    }
}

int slotof(SDL_JoystickID id)
{
    for (int i = 0; i < PAD_SLOTS; i++)
        if (pads[i].gc != nullptr && pads[i].id == id)
            return i;
    return -1;
}

void release(int slot)
{
    for (int n = 0; n < PAD_INPUTS; n++)
        input(IN_PAD + slot * PAD_INPUTS + n, 0, 0);
}

void add(int device)
{
    if (!SDL_IsGameController(device))
        return;
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device);
    if (slotof(id) >= 0)
        return;
    for (Pad &p : pads) {
        if (p.gc != nullptr)
            continue;
        p.gc = SDL_GameControllerOpen(device);
        p.id = id;
        return;
    }
}

void remove(SDL_JoystickID id)
{
    int slot = slotof(id);
    if (slot < 0)
        return;
    release(slot);
    SDL_GameControllerClose(pads[slot].gc);
    pads[slot].gc = nullptr;
}

// One axis of the left stick: the direction it points past the dead zone is held.
void stick(int slot, int value, int minus, int plus)
{
    int base = IN_PAD + slot * PAD_INPUTS;
    input(base + minus, minus == STICK_UP ? KEY_UP : KEY_LEFT, value < -DEAD_ZONE);
    input(base + plus, plus == STICK_DOWN ? KEY_DOWN : KEY_RIGHT, value > DEAD_ZONE);
}

}  // namespace

void pads_open(void)
{
    padson = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!padson)
        return;
    // Pads already there come as added events too; these are opened now.
    for (int i = 0; i < SDL_NumJoysticks(); i++)
        add(i);
}

void pads_close(void)
{
    for (int i = 0; i < PAD_SLOTS; i++)
        if (pads[i].gc != nullptr) {
            release(i);
            SDL_GameControllerClose(pads[i].gc);
            pads[i].gc = nullptr;
        }
    if (padson)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    padson = false;
}

bool pads_any(void)
{
    for (const Pad &p : pads)
        if (p.gc != nullptr)
            return true;
    return false;
}

bool inputevent(const SDL_Event &ev)
{
    switch (ev.type) {
    case SDL_MOUSEMOTION:
        if (ev.motion.which != SDL_TOUCH_MOUSEID)
            mousemotion(ev.motion.xrel);
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (ev.button.button == SDL_BUTTON_LEFT && ev.button.which != SDL_TOUCH_MOUSEID)
            mousebutton(ev.type == SDL_MOUSEBUTTONDOWN);
        return true;
    case SDL_CONTROLLERDEVICEADDED: add(ev.cdevice.which); return true;
    case SDL_CONTROLLERDEVICEREMOVED: remove(ev.cdevice.which); return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        int slot = slotof(ev.cbutton.which);
        if (slot >= 0 && ev.cbutton.button < SDL_CONTROLLER_BUTTON_MAX)
            input(IN_PAD + slot * PAD_INPUTS + ev.cbutton.button, buttoncode(ev.cbutton.button),
                  ev.type == SDL_CONTROLLERBUTTONDOWN);
        return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
        int slot = slotof(ev.caxis.which);
        if (slot >= 0 && ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
            stick(slot, ev.caxis.value, STICK_UP, STICK_DOWN);
        else if (slot >= 0 && ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
            stick(slot, ev.caxis.value, STICK_LEFT, STICK_RIGHT);
        return true;
    }
    default: return false;
    }
}

}  // namespace bombmaze
