#include "world/geom.h"

#include <cmath>

#include "base/angle.h"
#include "world/map.h"

namespace bombmaze {


int raycast(float x0, float y0, float x1, float y1, float *hx, float *hy)
{
    if (x1 == x0 && y1 == y0) {
        // No direction: the ray has nowhere to go.
        *hx = x0;
        *hy = y0;
        return 0;
    }
    int sx = x1 > x0 ? 1 : (x1 == x0 ? 0 : -1);
    int sy = y1 > y0 ? 1 : (y1 == y0 ? 0 : -1);
    float gx = (float)((ftoi(x0) / 256) * 256);
    if (sx == 1)
        gx += 256.0f;
    float gy = (float)((ftoi(y0) / 256) * 256);
    if (sy == 1)
        gy += 256.0f;

    float vx = x0, vy = y0;
    float dv = 1e15f;
    if (x1 != x0) {
        float k = (y1 - y0) / (x1 - x0);
        for (int i = 0; i < mapxsize; i++) {
            float yy = (gx - x0) * k + y0;
            vx = gx;
            vy = yy;
            int cx = ftoi(gx) >> 8;
            int cy = ftoi(yy) >> 8;
            if (getmap(cx, cy) > 0 && gx != x0)
                break;
            if (getmap(cx - 1, cy) > 0 && gx != x0)
                break;
            gx += (float)(256 * sx);
        }
        dv = fsqrt((vx - x0) * (vx - x0) + (vy - y0) * (vy - y0));
    }

    float wx = x0, wy = y0;
    float dh = 1e16f;
    if (y1 != y0) {
        float k = (x1 - x0) / (y1 - y0);
        for (int i = 0; i < mapysize; i++) {
            float xx = (gy - y0) * k + x0;
            wx = xx;
            wy = gy;
            int cx = ftoi(xx) >> 8;
            int cy = ftoi(gy) >> 8;
            if (getmap(cx, cy) > 0 && gy != y0)
                break;
            if (getmap(cx, cy - 1) > 0 && gy != y0)
                break;
            gy += (float)(256 * sy);
        }
        dh = fsqrt((wx - x0) * (wx - x0) + (wy - y0) * (wy - y0));
    }

    if (dh < dv) {
        *hx = wx;
        *hy = wy;
        return 1;
    }
    *hx = vx;
    *hy = vy;
    return 0;
}

int isect(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
          float *ix, float *iy)
{
    float den = (y2 - y1) * (x4 - x3) + (x1 - x2) * (y4 - y3);
    if ((double)std::fabs(den) < 1e-05)
        return 0;
    float t = ((x1 - x3) * (y2 - y1) + (y1 - y3) * (x1 - x2)) / den;
    *ix = x3 + (x4 - x3) * t;
    *iy = y3 + (y4 - y3) * t;
    return 1;
}

float dist(float x1, float y1, float x2, float y2, float x3, float y3)
{
    float r;
    if ((double)std::fabs(x1 - x2) >= 0.0001)
        r = (x3 - x1) / (x2 - x1);
    else
        r = (y3 - y1) / (y2 - y1);
    float d = fsqrt((x3 - x1) * (x3 - x1) + (y3 - y1) * (y3 - y1));
    return d * sgn(r);
}

float sgn(float v)
{
    return v < 0.0f ? -1.0f : 1.0f;
}

void compy(int h, float e, int f, int z, float d, int *row)
{
    float fz = (float)z;
    if (fz >= e)
        *row = ftoi((float)h - e - (float)f * (fz - e) / d);
    else
        *row = ftoi((float)h - fz - (e - fz) * (d - (float)f) / d);
}


void swp(float *a, float *b)
{
    float t = *a;
    *a = *b;
    *b = t;
}

}  // namespace bombmaze
