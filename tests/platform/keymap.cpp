// platform/keymap: the SDL key table, the set-1 entry each key lands on.
#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "platform/common/common.h"
#include "platform/controls.h"

using namespace bombmaze;

// Checks the table that turns SDL scancodes into keyboard entries, where 0 means a key has none.
// Spot checks of single keys come first, then runs of neighbouring keys, then sweeps over every
// scancode that look for shared entries and values out of range. The last test asks boundcode
// instead of setone, and takes setone's answer as the expected one except for four keys. The table
// tests call setone alone and need no set-up; the bindings must be reset before boundcode is
// asked.
TEST(KeyTable, EveryKeyTheGameReadsLandsOnItsEntry)
{
    struct Case {
        SDL_Scancode sc;
        int code;
    };
    const Case cases[] = {
        {SDL_SCANCODE_ESCAPE, 1},
        {SDL_SCANCODE_RETURN, 28},
        {SDL_SCANCODE_KP_ENTER, 28},
        {SDL_SCANCODE_UP, 72},
        {SDL_SCANCODE_KP_8, 72},
        {SDL_SCANCODE_DOWN, 80},
        {SDL_SCANCODE_KP_2, 80},
        {SDL_SCANCODE_LEFT, 75},
        {SDL_SCANCODE_KP_4, 75},
        {SDL_SCANCODE_RIGHT, 77},
        {SDL_SCANCODE_KP_6, 77},
        {SDL_SCANCODE_KP_7, 71},
        {SDL_SCANCODE_HOME, 71},
        {SDL_SCANCODE_KP_9, 73},
        {SDL_SCANCODE_PAGEUP, 73},
        {SDL_SCANCODE_KP_5, 76},
        {SDL_SCANCODE_SPACE, 57},
        {SDL_SCANCODE_1, 2},
        {SDL_SCANCODE_0, 11},
        {SDL_SCANCODE_Q, 16},
        {SDL_SCANCODE_P, 25},
        {SDL_SCANCODE_A, 30},
        {SDL_SCANCODE_L, 38},
        {SDL_SCANCODE_Z, 44},
        {SDL_SCANCODE_M, 50},
        {SDL_SCANCODE_SLASH, 53},
        {SDL_SCANCODE_GRAVE, 41},
        {SDL_SCANCODE_LSHIFT, 42},
        {SDL_SCANCODE_RSHIFT, 54},
        {SDL_SCANCODE_LCTRL, 29},
        {SDL_SCANCODE_RCTRL, 29},
        {SDL_SCANCODE_LALT, 56},
        {SDL_SCANCODE_RALT, 56},
        {SDL_SCANCODE_F1, 59},
        {SDL_SCANCODE_F10, 68},
        {SDL_SCANCODE_END, 79},
        {SDL_SCANCODE_PAGEDOWN, 81},
        {SDL_SCANCODE_INSERT, 82},
        {SDL_SCANCODE_DELETE, 83},
        {SDL_SCANCODE_NONUSBACKSLASH, 86},
        // The platform's own keys and keys without a held state reach nothing.
        {SDL_SCANCODE_F11, 0},
        {SDL_SCANCODE_F12, 0},
        {SDL_SCANCODE_PAUSE, 0},
        {SDL_SCANCODE_MUTE, 0},
        {SDL_SCANCODE_UNKNOWN, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(setone(c.sc), c.code) << "scancode " << c.sc;
}

TEST(KeyTable, LettersAndFunctionKeysFollowTheKeyboardRows)
{
    // SDL numbers letters alphabetically while the entries run along each keyboard row, so each
    // letter is turned into a scancode by its distance from 'a' and into an entry by its place in
    // the row. For example 's' is A + 18 and second in its row, so 30 + 1 = 31.
    const char *rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    const int first[] = {16, 30, 44};
    for (int r = 0; r < 3; r++)
        for (int i = 0; rows[r][i] != 0; i++)
            EXPECT_EQ(setone(SDL_SCANCODE_A + (rows[r][i] - 'a')), first[r] + i) << rows[r][i];
    // Stops at F10, entry 68: F11 and F12 have no entry in this table.
    for (int i = 0; i < 10; i++)
        EXPECT_EQ(setone(SDL_SCANCODE_F1 + i), 59 + i);
}

TEST(KeyTable, TheNumberRowFollowsTheKeyboard)
{
    // 1 to 9, then 0, from 2 up.
    for (int i = 0; i < 10; i++)
        EXPECT_EQ(setone(SDL_SCANCODE_1 + i), 2 + i) << i;
}

// Two keys share an entry only where one is the other's 0xE0 twin, or the
// ISO key beside Enter; every other key has an entry of its own.
TEST(KeyTable, NoTwoKeysShareAnEntryButTwins)
{
    // The order within a pair does not matter. A pair listed here is allowed to share an entry,
    // not required to.
    const SDL_Scancode twins[][2] = {
        {SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER},
        {SDL_SCANCODE_LCTRL, SDL_SCANCODE_RCTRL},
        {SDL_SCANCODE_BACKSLASH, SDL_SCANCODE_NONUSHASH},
        {SDL_SCANCODE_SLASH, SDL_SCANCODE_KP_DIVIDE},
        {SDL_SCANCODE_KP_MULTIPLY, SDL_SCANCODE_PRINTSCREEN},
        {SDL_SCANCODE_LALT, SDL_SCANCODE_RALT},
        {SDL_SCANCODE_KP_7, SDL_SCANCODE_HOME},
        {SDL_SCANCODE_KP_8, SDL_SCANCODE_UP},
        {SDL_SCANCODE_KP_9, SDL_SCANCODE_PAGEUP},
        {SDL_SCANCODE_KP_4, SDL_SCANCODE_LEFT},
        {SDL_SCANCODE_KP_6, SDL_SCANCODE_RIGHT},
        {SDL_SCANCODE_KP_1, SDL_SCANCODE_END},
        {SDL_SCANCODE_KP_2, SDL_SCANCODE_DOWN},
        {SDL_SCANCODE_KP_3, SDL_SCANCODE_PAGEDOWN},
        {SDL_SCANCODE_KP_0, SDL_SCANCODE_INSERT},
        {SDL_SCANCODE_KP_PERIOD, SDL_SCANCODE_DELETE},
    };
    // Scancodes are added in rising order, so each list is sorted: entry 28 gets Return, then
    // keypad Enter. Entry 0 is left out because many keys without an entry share it.
    std::map<int, std::vector<int>> by;
    for (int sc = 0; sc < SDL_NUM_SCANCODES; sc++)
        if (setone(sc) != 0)
            by[setone(sc)].push_back(sc);
    for (const auto &[code, keys] : by) {
        if (keys.size() == 1)
            continue;
        bool twin = false;
        // The size must be exactly two, so a third key landing on a twins' entry fails even if the
        // first two are a listed pair.
        for (const auto &t : twins)
            twin = twin || (keys.size() == 2 && keys[0] == std::min(t[0], t[1]) && keys[1] == std::max(t[0], t[1]));
        EXPECT_TRUE(twin) << "entry " << code << " has " << keys.size() << " keys, the first " << keys[0];
    }
}

TEST(KeyTable, NoScancodeReachesTheUpperHalf)
{
    // The sweep includes numbers SDL gives to no key, which must also stay within 0 to 127.
    for (int sc = 0; sc < SDL_NUM_SCANCODES; sc++) {
        int code = setone(sc);
        EXPECT_TRUE(code >= 0 && code < 128) << sc;
    }
}

// With no config, every key sets the entry it always did, but for Q and E,
// which step sideways as keypad 7 and 9 do, and F11 and F12, which stay the
// platform's own.
TEST(KeyTable, DefaultBindingsAreTheOldKeysWithQAndEForStepping)
{
    // Puts the default bindings in force, so the result does not hang on what an earlier test in
    // the same process bound.
    controls_reset();
    for (int sc = 0; sc < SDL_NUM_SCANCODES; sc++) {
        // F11 and F12 are 0 in the key table, so their codes can come only from the bindings; Q
        // would be 16 but becomes 71, the entry of keypad 7.
        int want = setone(sc);
        if (sc == SDL_SCANCODE_Q)
            want = 71;
        else if (sc == SDL_SCANCODE_E)
            want = 73;
        else if (sc == SDL_SCANCODE_F11)
            want = CODE_FULLSCREEN;
        else if (sc == SDL_SCANCODE_F12)
            want = CODE_SCREENSHOT;
        EXPECT_EQ(boundcode(sc), want) << "scancode " << sc;
    }
}
