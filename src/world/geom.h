// Plane geometry of the renderer, in single-precision renderer units (256 per cell).
#pragma once

#include <cmath>

#include "base/angle.h"

namespace bombmaze {

// First opaque grid boundary on the ray from (x1, y1) through (x2, y2):
// 1 on a horizontal grid line, 0 on a vertical one.
struct World;
int raycast(const World &w, float x1, float y1, float x2, float y2, float *hx, float *hy);
// The rest are inline: the renderer calls them for every sprite.

// Intersection of two unbounded lines; 0 (nothing written) when parallel.
inline int isect(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, float *ix, float *iy)
{
    float den = (y2 - y1) * (x4 - x3) + (x1 - x2) * (y4 - y3);
    if ((double)std::fabs(den) < 1e-05)
        return 0;
    float t = ((x1 - x3) * (y2 - y1) + (y1 - y3) * (x1 - x2)) / den;
    *ix = x3 + (x4 - x3) * t;
    *iy = y3 + (y4 - y3) * t;
    return 1;
}

inline float sgn(float v)  // -1 for a negative value, else 1
{
    return v < 0.0f ? -1.0f : 1.0f;
}

// Distance from P1 to P3, negative when P3 lies on the far side of P1 from P2.
inline float dist(float x1, float y1, float x2, float y2, float x3, float y3)
{
    float r;
    if ((double)std::fabs(x1 - x2) >= 0.0001)
        r = (x3 - x1) / (x2 - x1);
    else
        r = (y3 - y1) / (y2 - y1);
    float d = fsqrt((x3 - x1) * (x3 - x1) + (y3 - y1) * (y3 - y1));
    return d * sgn(r);
}

// Screen row of a point of height z at depth d, for screen height h, eye e, focal f.
inline void compy(int h, float e, int f, int z, float d, int *row)
{
    float fz = (float)z;
    if (fz >= e)
        *row = ftoi((float)h - e - (float)f * (fz - e) / d);
    else
        *row = ftoi((float)h - fz - (e - fz) * (d - (float)f) / d);
}

inline void swp(float *a, float *b)  // exchanges two values
{
    float t = *a;
    *a = *b;
    *b = t;
}

}  // namespace bombmaze
