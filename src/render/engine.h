// Column drawers and the scene composer.
#pragma once

#include "world/world.h"

namespace bombmaze {

struct SDrawSprites {
    Sprite *s;  // the object's sprite
    float d1;   // its depth in front of the eye
};
typedef SDrawSprites DrawSprites;

extern int zbuf[1200];            // wall depth per screen column of the last frame
extern DrawSprites DrawSpr[500];  // the draw list of the last frame
// Whether drawscene works in SSE2 lanes where it was built with them (the
// default); false draws it with the plain scalar code alone, as elsewhere.
extern bool scene_lanes;

// An opaque wall column of a 64 x 64 texture, rows top to bottom, clipped to the frame.
void drawslice(int x, int top, int bottom, const unsigned char *txt, int u, unsigned char *buf, int w, int h);
// A sprite column of an s x s picture; colour 0 is not drawn.
void drawTslice(int x, int top, int bottom, const unsigned char *pic, int s, int ys, int u, unsigned char *buf, int w,
                int h);
// One first-person view of world from the 16.16 eye (x, y), height z (16.16), heading alfa.
void drawscene(const World &world, int x, int y, int z, int alfa, int w, int h, unsigned char *buf);
inline void drawscene(const World &world, const Camera &c, int w, int h, unsigned char *buf)  // from a camera
{
    drawscene(world, c.x, c.y, c.z, c.alfa, w, h, buf);
}
int cmpspr(const void *a, const void *b);  // qsort order of DrawSpr: nearer first

// Where one screen column's ray met a wall, in renderer units (256 a cell).
struct Ray {
    float hx, hy;
    int side;  // 1 on a grid line of constant y, 0 of constant x
};
// The rays drawscene casts for the w columns of a view from cam, and the eye they start from.
void viewrays(const World &world, const Camera &cam, int w, int h, float *eyex, float *eyey, Ray *rays);
// Per pixel of the frame drawscene draws from cam, w x h: the grid cell whose
// floor shows there (x + y * mapxsize), or -1 for a wall, the ceiling, a sprite or no cell.
void floorcells(const World &world, const Camera &cam, int w, int h, int *cells);

}  // namespace bombmaze
