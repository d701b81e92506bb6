// The real game with a pad: SDL's virtual joystick, plugged in once the game's
// window is up, plays a level as a player would. The left stick walks, A lays
// a bomb, Start goes to the menu, the D-pad moves the pointer to Quit, A
// chooses it and A again answers yes to Quit's question. The steps run in the joystick's update, which SDL calls on the
// game's own thread each time the game takes its events, so they read the
// game as it stands. Exit 0 when all went, 1 naming the step that did not
// come within its bound, 77 when no virtual joystick can be attached.
// Usage: bombmaze-padtest GAME-OPTIONS...
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "assets/menulayout.h"
#include "base/units.h"
#include "frame/main.h"
#include "frontend/play.h"
#include "frontend/screen.h"
#include "frontend/session.h"
#include "player/player.h"
#include "world/objects.h"

using namespace bombmaze;

namespace {

const char *const steps[] = {
    "the level to start",
    "the stick to walk the player half a cell",
    "A to lay a bomb",
    "A to be let go",
    "Start to leave the level for the menu",
    "the menu to settle",
    "the D-pad to be let go",
    "the pointer to reach Quit",
    "A to be let go on Quit",
    "the question to show",
    "A to be let go on the question",
    "the game to end",
};
constexpr int DONE = 11;
constexpr Uint64 BOUND = 20000;  // ms a step may take

SDL_Joystick *joy;
bool plugged;  // the pad is plugged in, or being plugged in (its own events come meanwhile)
int step;
Uint64 since;
int x0;

void next(void)
{
    std::printf("pad: %s: done\n", steps[step]);
    std::fflush(stdout);
    step++;
    since = SDL_GetTicks64();
}

void press(SDL_GameControllerButton b, int down)
{
    SDL_JoystickSetVirtualButton(joy, b, (Uint8)down);
}

// The player of the world on screen, which is the one in play once the level has started.
const Player &player(void)
{
    return p1(*onscreen);
}

bool bombs(void)
{
    const Spritelist *head = onscreen->head;
    for (Spritelist *s = head->next; s != head; s = s->next)
        if (s->typ == TYP_BOMB)
            return true;
    return false;
}

void SDLCALL update(void *)
{
    Uint64 held = SDL_GetTicks64() - since;
    if (step < DONE && held > BOUND) {
        std::printf("FAIL: waited %llu ms for %s\n", (unsigned long long)held, steps[step]);
        std::fflush(stdout);
        std::_Exit(1);
    }
    switch (step) {
    case 0:
        if (vbuf != nullptr) {
            x0 = player().xp;
            SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTY, SDL_JOYSTICK_AXIS_MIN);
            next();
        }
        break;
    case 1:
        if (player().xp - x0 > HALFCELL) {
            SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTY, 0);
            press(SDL_CONTROLLER_BUTTON_A, 1);
            next();
        }
        break;
    case 2:
        if (player().bomb == 0 && bombs()) {
            press(SDL_CONTROLLER_BUTTON_A, 0);
            next();
        }
        break;
    case 3:
        if (held > 200) {
            press(SDL_CONTROLLER_BUTTON_START, 1);
            next();
        }
        break;
    case 4:
        if (vbuf == nullptr) {
            press(SDL_CONTROLLER_BUTTON_START, 0);
            next();
        }
        break;
    case 5:
        if (held > 1000) {
            press(SDL_CONTROLLER_BUTTON_DPAD_UP, 1);
            next();
        }
        break;
    case 6:
        if (held > 200) {
            press(SDL_CONTROLLER_BUTTON_DPAD_UP, 0);
            next();
        }
        break;
    case 7:
        if (held > 200 && actpos == ITEM_QUIT) {
            press(SDL_CONTROLLER_BUTTON_A, 1);
            next();
        } else if (held > 200) {
            std::printf("FAIL: the D-pad moved the pointer to item %d, not to Quit\n", actpos);
            std::_Exit(1);
        }
        break;
    case 8:
        if (held > 200) {
            press(SDL_CONTROLLER_BUTTON_A, 0);
            next();
        }
        break;
    case 9:
        if (held > 500) {
            press(SDL_CONTROLLER_BUTTON_A, 1);
            next();
        }
        break;
    case 10:
        if (held > 200) {
            press(SDL_CONTROLLER_BUTTON_A, 0);
            next();
        }
        break;
    default: break;
    }
}

// Plugs the pad in at the first event after the game has opened its pads:
// the game finds it as a player's pad plugged in while it runs.
int SDLCALL plugin(void *, SDL_Event *)
{
    if (plugged || !SDL_WasInit(SDL_INIT_GAMECONTROLLER))
        return 0;
    plugged = true;
    SDL_VirtualJoystickDesc d;
    SDL_zero(d);
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    d.naxes = SDL_CONTROLLER_AXIS_MAX;
    d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    d.name = "bombmaze test pad";
    d.Update = update;
    int device = SDL_JoystickAttachVirtualEx(&d);
    if (device < 0) {
        std::printf("skipped: no virtual joystick: %s\n", SDL_GetError());
        std::fflush(stdout);
        std::_Exit(77);
    }
    joy = SDL_JoystickOpen(device);
    if (joy == nullptr || !SDL_IsGameController(device)) {
        std::printf("FAIL: the virtual joystick is no game controller: %s\n", SDL_GetError());
        std::_Exit(1);
    }
    since = SDL_GetTicks64();
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    SDL_Init(SDL_INIT_EVENTS);
    SDL_AddEventWatch(plugin, nullptr);
    int status = bombmaze::main(argc, argv);
    if (status != 0) {
        std::printf("FAIL: the game ended with status %d\n", status);
        return 1;
    }
    if (step != DONE) {
        std::printf("FAIL: the game ended before %s\n", steps[step]);
        return 1;
    }
    std::printf("pad: the game ended at Quit\n");
    return 0;
}
