// The program's entry point and every picture the game draws.
#pragma once

#include "world/game.h"

namespace bombmaze {

extern unsigned char palette[768];  // the game palette, 6-bit values, from txt1sm.cel
extern unsigned char txt1[4096];    // 64 x 64 wall texture
extern unsigned char txt2[4096];    // 64 x 64 floor and ceiling texture
extern Gfx tut[8];                  // tuton: 0-3 walking, 4-7 dying
extern Gfx muf[8];                  // muflon: 0-3 walking, 4-7 dying
extern Gfx bomba[4];                // burning bomb
extern Gfx bum[4];                  // explosion
extern Gfx bonus1;                  // pick-up: one more bomb
extern Gfx bonus2;                  // pick-up: longer blast

int load_textures(void);  // palette, txt2 and txt1 from txt1sm.cel; 1 success, 0 failure
// The first count pictures of the strip file name, each xs * ys, into items[0..count-1].
int load_ani(const char *name, int count, int xs, int ys, Gfx *items, int n1);
int load_sprites(void);  // tut, muf, bomba, bum, bonus1, bonus2; 1 success, 0 failure
void free_gfx(Gfx g);    // gives back g.d
void free_sprites(void); // free_gfx on every sprite picture

// Loads every picture and brings up the platform: 0, or the exit status of the
// failure after its message on standard error.
int startup(void);
void shutdown(void);  // releases everything startup took (and a game still held), in reverse
int main(void);       // the whole program: startup, the menu loop, shutdown; the exit status

}  // namespace bombmaze
