// What both platforms share: the globals of vga and ints, screenshots, the
// refresh clock and the key table with its tap rule.
#pragma once

namespace bombmaze {

// Writes the frame as bombmaze-NNNN.png in shotdir (made with its parents when
// missing; "" the current directory) under the first number from 0001 not yet
// taken, never overwriting; the number, 0 on failure. The picture is written
// first to SHOT_TEMPNAME.tmp-XXXXXX there, which a cut-off write leaves behind.
constexpr const char SHOT_TEMPNAME[] = "bombmaze";
int screenshot(const unsigned char *frame, const unsigned char *pal);

long long refreshat(long long k);     // ms of refresh boundary k of the 70 Hz clock: trunc(k * 1000 / 70)
long long nextrefresh(long long ms);  // index of the first refresh boundary strictly after ms
// `time` kept from a platform's refresh clock of ms: clock_hold keeps it where
// it stands from ms on (the clock started, the window away); clock_follow
// moves it on with ms, from the value the program put there if it did
// (settimer, the intro's reset).
void clock_hold(long long ms);
void clock_follow(long long ms);

// SDL scancode to set-1 key code; 0 for keys the table does not know and for
// F11 and F12, which the platform keeps for itself.
int setone(int scancode);

// The key table is fed in pumps. A key that goes down and up within one pump
// stays 1 until the next pump starts, so a poll can never miss a tap.
void keys_pump(void);                 // a pump starts: releases held over from the last pump take effect
void keys_event(int code, int down);  // key code went down (1) or up (0); ignored while keys are off
void keys_clear(void);                // every key up at once (the window lost the focus), every input too
void inputs_clear(void);              // every input of controls.h up, leaving the table as it is
bool kbdon(void);                     // between kbd_init(1) and kbd_init(0)

// Each platform: the mouse's motion is relative, and the pointer hidden and
// held in the window, while on (mouseheld()).
void setgrab(int on);
// The controls as a fresh program has them: the default keys, the mouse's
// defaults, the window not away, the mouse not held, every input up.
void controls_reset(void);

void pointer_apply(void);  // each platform: shows or hides the pointer as pointer_shown() says

// The window was closed: onquit if set, then keys, clock and display put back,
// as the program's own shutdown does.
void closedown(void);

}  // namespace bombmaze
