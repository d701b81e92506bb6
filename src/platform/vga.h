// The display: a 320 x 200 frame of palette indexes shown through a 6-bit palette.
#pragma once

namespace bombmaze {

extern unsigned char vmem[64000];  // the visible frame, row-major; written directly by the menu
// 1: frames go out on the display's refresh when it runs at 70 Hz, the game's
// own rate (elsewhere the game keeps its own clock). Set before initvga.
extern int vsync;

// Opens the display; if none can be opened, "Error opening display." on standard
// error and exit status 4.
void initvga(void);
void inittxt(void);                      // closes the display; nothing when none is open
void waitretrace(void);                  // returns at the next 70 Hz refresh, presenting the frame
void SETPAL(const unsigned char *pal);   // all 256 entries of 6-bit RGB, in force at once
void blast(const unsigned char *buf);    // copies 64000 bytes into the visible frame

}  // namespace bombmaze
