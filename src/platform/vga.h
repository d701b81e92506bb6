// The display: a 320 x 200 frame of palette indexes shown through a 6-bit palette.
#pragma once

namespace bombmaze {

extern unsigned char vmem[64000];  // the visible frame, row-major; written directly by the menu
// How initvga opens the window, set before it by the config file and the
// command line; kept up to date while the window is open, for the next run.
extern int winw, winh;  // the window's size in pixels when not in full screen; 960 x 720 unless set
extern int fullscreen;  // 1: in full screen (F11 toggles it)
// How the frame fills the window, at 4:3 but for SCALE_INTEGER.
enum {
    SCALE_SHARP,    // whole multiples with nearest neighbour, then filtered the rest of the way
    SCALE_INTEGER,  // the largest whole multiple that fits, square pixels, black borders
    SCALE_SMOOTH,   // filtered all the way from 320 x 200
};
extern int scaling;           // SCALE_SHARP unless set
extern const char *wintitle;  // the window's title; "bombmaze" unless set
// 1: frames go out on the display's refresh when it runs at 70 Hz, the game's
// own rate (elsewhere the game keeps its own clock); 0 unless set.
extern int vsync;

// Opens the display; if none can be opened, "Error opening display." on standard
// error and exit status 4.
void initvga(void);
void inittxt(void);                     // closes the display; nothing when none is open
void waitretrace(void);                 // returns at the next 70 Hz refresh, presenting the frame
void SETPAL(const unsigned char *pal);  // all 256 entries of 6-bit RGB, in force at once
void blast(const unsigned char *buf);   // copies 64000 bytes into the visible frame

}  // namespace bombmaze
