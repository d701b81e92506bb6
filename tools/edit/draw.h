// The editor's screen on the 320 x 200 frame in the game palette: the grid in
// tiles of our own drawn from the overlay's icons, the marks of the verdict,
// the cursor, the view, the kinds, the status and the keys.
#pragma once

#include <string>
#include <vector>

#include "editor.h"

namespace bombmaze {

struct Rect {
    int x, y, w, h;
};

// Where things are on the screen.
constexpr Rect GRID_AREA = {0, 10, 160, 140};
constexpr Rect VIEW_AREA = {160, 0, 160, 100};    // the view in the corner, at half size
constexpr Rect KINDS_AREA = {160, 100, 160, 50};  // two columns of five kinds
constexpr int STATUS_Y = 150;                     // two lines of status
constexpr int KEYS_Y = 170;                       // three lines of keys

// Palette indexes of the editor's colours, found in the game palette.
enum {
    C_BACK,
    C_PANEL,
    C_FLOOR,
    C_GRIDLINE,
    C_WALL,
    C_WALL_LIGHT,
    C_WALL_DARK,
    C_BRICK,
    C_MORTAR,
    C_START,
    C_CURSOR,
    C_ERROR,
    C_WARNING,
    C_TEXT,
    C_DIM,
    C_GOLD,
    C_EYE,
    C_NOCELL,
    C_COLOURS
};
extern unsigned char colour[C_COLOURS];
void edit_colours(void);  // colour[] from the game palette, which must be loaded

int cellsize(const Editor &e);                 // pixels a side of a cell on the grid: 4 to 12
int gridcols(const Editor &e);                 // cells of a line that fit on the screen at once
int gridrows(const Editor &e);                 // lines that fit
Rect cellrect(const Editor &e, int x, int r);  // a cell's place on the screen; w 0 when it is not shown
// The cell of the grid under frame pixel (px, py); 0 when the pixel is not on a cell shown.
int cellunder(const Editor &e, int px, int py, int *x, int *r);
int kindunder(int px, int py);  // the kind whose entry the pixel is on; -1 none

void draw_editor(const Editor &e, unsigned char *buf);  // the whole screen, or the page of every key
// A box in the middle of the screen with these lines, framed in palette colour
// frame, over what buf holds.
void draw_box(unsigned char *buf, const std::vector<std::string> &lines, unsigned char frame);
// Text with its top-left at (x, y) in palette colour c, clipped to the frame; its width in pixels.
int draw_text(unsigned char *buf, int x, int y, const std::string &s, unsigned char c);
int textwidth(const std::string &s);
// s cut into lines of at most w pixels, at spaces where it can be.
std::vector<std::string> wrap(const std::string &s, int w);

}  // namespace bombmaze
