// The renderer as it was before it was made fast: the oracle its speed-ups
// are held to.
#pragma once

#include "render/engine.h"

namespace kit {

extern int plainzbuf[1200];                   // zbuf of plainscene's last frame
extern bombmaze::DrawSprites plaindraw[500];  // its draw list

// drawscene of world, plainly: walls column by column, then the floor and ceiling on
// the pixels left at 0, then every sprite texel tested for colour 0.
void plainscene(const bombmaze::World &world, int x, int y, int z, int alfa, int w, int h, unsigned char *buf);
// raycast through world's grid as first written: both searches run to their walls.
int plainraycast(const bombmaze::World &world, float x0, float y0, float x1, float y1, float *hx, float *hy);
// drawslice, plainly: one texel read for every row.
void plainslice(int x, int top, int bottom, const unsigned char *txt, int u, unsigned char *buf, int w, int h);

}  // namespace kit
