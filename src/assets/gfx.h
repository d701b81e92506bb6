// A picture loaded at start-up, and the picture sets the game knows.
#pragma once

namespace bombmaze {

// Picture sets (Gfx.n1); the save file records them by these numbers.
enum {
    PIC_TUTON = 1,        // tut
    PIC_MUFLON = 2,       // muf
    PIC_BOMB = 3,         // bomba
    PIC_EXPLOSION = 4,    // bum
    PIC_BONUS_BOMB = 5,   // bonus1
    PIC_BONUS_RANGE = 6,  // bonus2
};

// A picture shared by every sprite that shows it.
struct SGfx {
    int xs, ys;        // width and height in pixels
    int n1;            // picture set PIC_*
    int n2;            // frame number inside its set
    unsigned char *d;  // xs * ys colour indexes, row by row, top row first; owned
    // The opaque runs of each row, so that drawing passes colour 0 by; owned,
    // or null when not found (findruns). Row v's runs are the pairs (first
    // column, column past the last) at runs[runs[v]] to runs[runs[v + 1]];
    // runs[ys] is the table's length in ints.
    int *runs = nullptr;
};
typedef SGfx Gfx;

}  // namespace bombmaze
