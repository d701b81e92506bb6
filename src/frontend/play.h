// The play loop: it owns the clock and the keys, and hands each tick its time.
#pragma once

#include "world/world.h"

namespace bombmaze {

extern int lt;               // time at the last elapsed-time reading
extern unsigned char *vbuf;  // the off-screen frame while play runs

// The controls the play loop reads in a pass, as bits of one number: the
// player's Input, then the play's own keys. Demos record them.
enum {
    CTL_FORWARD = 1,
    CTL_BACK = 2,
    CTL_TURNLEFT = 4,
    CTL_TURNRIGHT = 8,
    CTL_STRAFELEFT = 16,
    CTL_STRAFERIGHT = 32,
    CTL_BOMB = 64,      // also: on from a clear level
    CTL_MENU = 128,     // back to the menu
    CTL_OVERLAY = 256,  // the status shown or hidden
    CTL_AUTOMAP = 512,  // the map shown or hidden
    CTL_ALL = 1023,
};
int controls_of(const volatile unsigned char *keys);  // the controls held in a key table (keypressed's layout)
Input input_of(int controls, int mouse);              // what they ask of the next pass, with the mouse's turn

void inittimer(void);  // lt = time
int deltatime(void);   // time - lt, then lt = time
// What ended a play.
enum {
    PLAY_LEFT = 0,   // Escape
    PLAY_WON = 1,    // Enter on a clear level
    PLAY_RETRY = 2,  // Enter after a death (not in classic mode): the level is to start afresh
};
int play(World &w);  // runs w's level until one of PLAY_*

}  // namespace bombmaze
