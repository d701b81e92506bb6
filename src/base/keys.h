// Names for the PC scan-code set 1 entries of the key table that the game reads.
#pragma once

namespace bombmaze {

enum {
    KEY_ESC = 1,
    KEY_MINUS = 12,
    KEY_EQUALS = 13,
    KEY_TAB = 15,
    KEY_Q = 16,
    KEY_E = 18,
    KEY_T = 20,      // the menu's table of best times
    KEY_ENTER = 28,  // also keypad Enter
    KEY_M = 50,
    KEY_SPACE = 57,
    KEY_F2 = 60,
    KEY_KP7 = 71,    // keypad 7 and Home: step left
    KEY_UP = 72,     // cursor up and keypad 8
    KEY_KP9 = 73,    // keypad 9 and Page Up: step right
    KEY_LEFT = 75,   // cursor left and keypad 4
    KEY_KP5 = 76,    // keypad 5: walk back
    KEY_RIGHT = 77,  // cursor right and keypad 6
    KEY_DOWN = 80,   // cursor down and keypad 2
    // The cursor block as the Linux input layer numbers it, read beside the
    // set-1 codes so that either mapping of the platform works.
    KEY_LINUX_UP = 103,
    KEY_LINUX_LEFT = 105,
    KEY_LINUX_RIGHT = 106,
    KEY_LINUX_DOWN = 108,
};

}  // namespace bombmaze
