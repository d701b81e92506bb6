// Every picture of the game, drawn in code.
#pragma once

#include <string>
#include <vector>

#include "draw.h"

namespace bombmaze {

struct Picture {
    int w, h;
    std::vector<unsigned char> pix;  // w * h palette indexes, top row first
};

// One CEL file: its pictures back to back, each with the file's palette.
struct PicFile {
    std::string name;
    Palette pal;
    std::vector<Picture> frames;
};

std::vector<PicFile> game_pictures(void);   // txt1sm.cel and the sprite files, game palette
std::vector<PicFile> menu_pictures(void);   // menu.cel, ptr.cel, mboxes.cel, intro.cel
std::vector<PicFile> hud_pictures(void);    // hud.cel, txt2sm.cel, ending.cel
std::vector<PicFile> theme_pictures(void);  // a theme file for each theme but the stone, game palette

// Turns a finished canvas into a picture; sprites get a dark rim around their shape.
Picture finish(const Canvas &cv, const Palette &pal, bool rim, bool dither = false);

// The wall texture's colour at (x, y), repeating every 64 pixels both ways.
Rgb stone(float x, float y);
// A round bomb of radius r centred at (x, y) with a spark of size spk on its fuse.
void bomb(Canvas &cv, float x, float y, float r, float spk, float rot);

// Text with a dark rim of width rim and a drop shadow, so that it reads on any ground.
void ltext(Canvas &cv, float x, float y, float s, const std::string &str, const Paint &p, float rim);
// A message box's ground, w x h: a dark rim, a gold frame, a deep blue fill.
void box_ground(Canvas &cv, int w, int h);

// The creatures in their 128 x 128 frame (use the canvas transform to place them).
void draw_tuton(Canvas &cv, int frame);
void draw_muflon(Canvas &cv, int frame);

}  // namespace bombmaze
