// The player's controls beyond the key table: which keys act as which of the
// game's keys, turning with the mouse, the pads, and whether the window is in
// the background. A bound key, a pad button and the left mouse button all set
// the key code the game already reads, so the play loop and the menu read the
// key table as they always did; only the mouse's turn is an input of its own.
#pragma once

#include <vector>

namespace bombmaze {

// The actions a key can be bound to; the config file names them (frame/registry.cpp).
enum {
    ACT_FORWARD,
    ACT_BACK,
    ACT_TURN_LEFT,
    ACT_TURN_RIGHT,
    ACT_STRAFE_LEFT,
    ACT_STRAFE_RIGHT,
    ACT_BOMB,
    ACT_MENU,
    ACT_OVERLAY,
    ACT_AUTOMAP,
    ACT_VOLUME_DOWN,
    ACT_VOLUME_UP,
    ACT_MUTE,
    ACT_SCREENSHOT,
    ACT_FULLSCREEN,
    ACTIONS,
};

// Codes of the platform's own actions, beyond the key table: never stored in it.
constexpr int CODE_SCREENSHOT = 256;
constexpr int CODE_FULLSCREEN = 257;

extern const int actioncode[ACTIONS];       // the key code each action sets
std::vector<int> defaultkeys(int action);   // the SDL scancodes bound to it unless set
extern std::vector<int> bindings[ACTIONS];  // the SDL scancodes bound to each action now

// The key code a key sets: the code of its action when bound (its own
// set-1 code when that is one its action's code stands for, as keypad 5 for
// walking back), else its own set-1 code. So a key bound to no action keeps
// the meaning it always had: the cursor keys, Enter and Escape still work the
// menu however play's keys are bound.
int boundcode(int scancode);

// Inputs that hold key codes: every key, pad button and mouse button. A code
// held by several inputs at once stays down until the last of them lets go.
constexpr int IN_KEY = 0;    // + SDL scancode
constexpr int IN_PAD = 512;  // + pad slot * PAD_INPUTS + the pad's input
constexpr int PAD_SLOTS = 4;
constexpr int PAD_INPUTS = 32;
constexpr int IN_MOUSE = IN_PAD + PAD_SLOTS * PAD_INPUTS;  // + mouse button, 0 the left
constexpr int INPUTS = IN_MOUSE + 8;
void input(int in, int code, int down);  // input in, holding code, went down (1) or up (0)
// A key went down or up: its code into the table through input(). Returns the
// platform's own action (CODE_SCREENSHOT, CODE_FULLSCREEN) for it to act on, else 0.
int keyinput(int scancode, int down);

// Mouse turning, set from the config file before start-up.
extern int mouseon;      // 1: while play holds the mouse, motion turns and the left button lays a bomb
extern int mousesens;    // degrees * 65536 of turn per count of motion
extern int mouseinvert;  // 1: motion to the right turns left

void mousegrab(int on);      // play holds the mouse (1) or lets it go (0); what was gathered goes
int mouseheld(void);         // 1 while motion turns: play holds the mouse, mouseon, the window not away
void mousemotion(int dx);    // the platform: dx counts of motion to the right, taken while mouseheld()
void mousebutton(int down);  // the platform: the left button; while mouseheld() it holds the bomb key
// The turn the mouse made since the last call, degrees * 65536, growing
// turns left as the heading does; within one turn either way. The play loop
// takes it once per pass, as it reads the keys, so that a recording of what
// it took plays the same again.
int mouseturn(void);

// The window in the background (its focus lost, or minimised): every key is
// let go and the mouse too; `time` stands still until it is back, so that a
// game neither moves nor counts the time away.
int away(void);
void setaway(int on);  // the platform: the window went away (1) or came back (0)

}  // namespace bombmaze
