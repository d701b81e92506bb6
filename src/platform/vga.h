// The display: a 320 x 200 frame of palette indexes shown through a 6-bit palette.
#pragma once

namespace bombmaze {

extern unsigned char vmem[64000];  // the visible frame, row-major; written directly by the menu
// How initvga opens the window, set before it by the command line.
extern int winw, winh;   // the window's size in pixels; 960 x 720 unless set
extern int fullscreen;   // 1: start in full screen

// Opens the display; if none can be opened, "Error opening display." on standard
// error and exit status 4.
void initvga(void);
void inittxt(void);                      // closes the display; nothing when none is open
void waitretrace(void);                  // returns at the next 70 Hz refresh, presenting the frame
void SETPAL(const unsigned char *pal);   // all 256 entries of 6-bit RGB, in force at once
void blast(const unsigned char *buf);    // copies 64000 bytes into the visible frame

}  // namespace bombmaze
