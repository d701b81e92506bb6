// Plane geometry of the renderer, in single-precision renderer units (256 per cell).
#pragma once

#include "base/angle.h"

namespace bombmaze {

// First opaque grid boundary on the ray from (x1, y1) through (x2, y2):
// 1 on a horizontal grid line, 0 on a vertical one.
int raycast(float x1, float y1, float x2, float y2, float *hx, float *hy);
// Intersection of two unbounded lines; 0 (nothing written) when parallel.
int isect(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
          float *ix, float *iy);
// Distance from P1 to P3, negative when P3 lies on the far side of P1 from P2.
float dist(float x1, float y1, float x2, float y2, float x3, float y3);
float sgn(float v);  // -1 for a negative value, else 1
// Screen row of a point of height z at depth d, for screen height h, eye e, focal f.
void compy(int h, float e, int f, int z, float d, int *row);
void swp(float *a, float *b);                         // exchanges two values

}  // namespace bombmaze
