// Every picture the game draws, and their loaders.
#pragma once

#include <functional>
#include <string>

#include "assets/gfx.h"
#include "assets/hudlayout.h"
#include "assets/menulayout.h"

namespace bombmaze {

extern unsigned char palette[768];  // the game palette, 6-bit values, from txt1sm.cel
// The 64 x 64 textures are read from the same picture of txt1sm.cel, so
// walls, floor and ceiling all show it; each drawer keeps its own copy. A
// theme (load_theme) puts its own pictures in them.
extern unsigned char txt1[4096];  // wall texture
extern unsigned char txt2[4096];  // floor texture
extern unsigned char txtc[4096];  // ceiling texture
extern Gfx tut[8];                // tuton: 0-3 walking, 4-7 dying
extern Gfx muf[8];                // muflon: 0-3 walking, 4-7 dying
extern Gfx bomba[4];              // burning bomb
extern Gfx bum[4];                // explosion
extern Gfx bonus1;                // pick-up: one more bomb
extern Gfx bonus2;                // pick-up: longer blast

extern unsigned char mgfx[64000];          // the picture behind the menu (the intro's while it runs)
extern unsigned char mpal[768];            // its palette
extern unsigned char zpal[768];            // all black
extern unsigned char mptr[PTR_W * PTR_H];  // the pointer
extern unsigned char *mbox[BOX_COUNT];     // the message boxes: saved, custom map failed, save failed

int load_textures(void);  // palette, txt2, txtc and txt1 from txt1sm.cel; 1 success, 0 failure
// The first count pictures of the strip file name, each xs * ys, into items[0..count-1].
int load_ani(const char *name, int count, int xs, int ys, Gfx *items, int n1);
int load_sprites(void);   // tut, muf, bomba, bum, bonus1, bonus2; 1 success, 0 failure
void findruns(Gfx *g);    // g->runs for the picture in g->d
void free_gfx(Gfx g);     // gives back g.d and g.runs
void free_sprites(void);  // free_gfx on every sprite picture

// A full-screen picture and its palette into mgfx and mpal; 1 when both were
// read whole, 0 otherwise.
int read_screen(const char *name);
int load_menu(void);  // menu.cel, ptr.cel, mboxes.cel; 1 done, 0 failed
// The intro and the menu picture, read whole at start-up, so that the menu
// loop never meets a picture it cannot show.
extern unsigned char intropix[64000], intropal[768];
extern unsigned char menupix[64000], menupal[768];
int load_screens(void);  // intro.cel and menu.cel into those; 1 done, 0 failed
void close_menu(void);   // gives the box pictures back

// The overlay's pictures and the rest drawn beside the classic ones.
extern unsigned char txtz[4096];                    // breakable wall texture, from txt2sm.cel
extern unsigned char hudfont[FONT_W * FONT_H];      // the font
bool glyph_lit(unsigned char g, int col, int row);  // the font's pixel (col, row) of character g is set
// Each set pixel of s in the font, one GLYPH_W cell a character from (0, 0)
// (any byte outside printable ASCII as '?'), handed to put.
void glyph_pixels(const std::string &s, const std::function<void(int x, int y)> &put);
extern unsigned char hudicon[ICON_COUNT][ICON_W * ICON_H];  // the icons
extern unsigned char hudhue[HUE_COUNT];                     // the colour key: a palette index per HUE_*
extern unsigned char hudbox[BOX_H];                         // a message box's rows, top to bottom
extern unsigned char egfx[64000];                           // the ending picture
extern unsigned char epal[768];                             // its palette
int load_txtz(void);                                        // txtz from txt2sm.cel, whole; 1 done, 0 failed
int load_hud(
    void);  // the font, icons, colour key and box rows from hud.cel, and the ending, each whole; 1 done, 0 failed

// The default look's walls, floor and ceiling in the theme name (themelayout.h):
// "stone" reads txt1sm.cel and txt2sm.cel again, any other its theme file,
// into txt1, txtz, txt2 and txtc. 1 done; 0 for an unknown name or a file
// missing, cut short or not of 64 x 64 pictures, the textures left as they
// were. The classic look keeps its one texture: there only "stone" is taken
// (as 1, touching nothing).
int load_theme(const char *name);

}  // namespace bombmaze
