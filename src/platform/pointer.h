// The mouse pointer over the frame, for programs that point at things on it
// (the level editor); the game itself hides the pointer and never reads it.
#pragma once

namespace bombmaze {

extern int pointerx, pointery;  // the frame pixel under the pointer; -1 -1 when it is off the frame
extern int pointerbuttons;      // the buttons held, POINTER_LEFT and POINTER_RIGHT
constexpr int POINTER_LEFT = 1;
constexpr int POINTER_RIGHT = 2;

// 1: the pointer shows over the window, from now on and in every window
// initvga opens; 0 (the default): hidden, as the game has it.
void pointer_show(int on);

// For the platforms. Buttons follow the keys' tap rule: one that goes down
// and up within a pump stays held until the next pump starts.
void pointer_pump(void);                    // a pump starts
void pointer_move(int x, int y);            // the pointer is over frame pixel (x, y); -1 -1 off the frame
void pointer_button(int button, int down);  // POINTER_LEFT or POINTER_RIGHT went down (1) or up (0)
void pointer_clear(void);                   // every button up, the pointer off the frame
bool pointer_shown(void);                   // as pointer_show last set it

}  // namespace bombmaze
