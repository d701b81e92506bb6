// The millisecond clock and the key table.
#pragma once

namespace bombmaze {

extern volatile unsigned char keypressed[256];  // 1 while the key of that set-1 code is held
extern volatile int time;                       // milliseconds since it was last set to 0
extern int timrate;                             // 1193180 / rate, 0 for the standard rate

void settimer(int rate);   // time = 0; timrate from the rate (0: standard)
void timer_init(char on);  // starts (nonzero) or stops the clock
void kbd_init(char on);    // starts (nonzero) or stops following the keys
// Called on every pass of every polling or waiting loop: takes pending key events
// into keypressed, advances time, presents the frame when a refresh is due, and
// gives up the processor for at most a millisecond.
void poll_events(void);
// Set by the program if it has things to put back when the window is closed or
// SIGHUP, SIGINT or SIGTERM arrives; the platform calls it, then puts back the key table,
// the clock and the display itself and ends the program with status 0, as Quit does.
// A signal is acted on at the next poll; when none comes within a second (the
// program busy elsewhere), or at a second signal, the program ends at once
// with status 0 and without onquit.
extern void (*onquit)(void);

}  // namespace bombmaze
