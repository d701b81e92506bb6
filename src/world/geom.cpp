#include "world/geom.h"

#include <cmath>

#include "base/angle.h"
#include "world/map.h"

namespace bombmaze {

// Once the horizontal grid lines' crossing passes the vertical lines' hit, no
// farther crossing can be nearer, so their search stops there. Past the eye
// the crossings move away from it, every operation rounding in the one
// direction, so the squared distance never falls; that bound decides dh < dv
// as running both searches to their walls would.
int raycast(const World &w, float x0, float y0, float x1, float y1, float *hx, float *hy)
{
    if (x1 == x0 && y1 == y0) {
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
    float dv = 1e15f, sv = 0.0f;
    if (x1 != x0) {
        float k = (y1 - y0) / (x1 - x0);
        for (int i = 0; i < w.mapxsize; i++) {
            float yy = (gx - x0) * k + y0;
            vx = gx;
            vy = yy;
            int cx = ftoi(gx) >> 8;
            int cy = ftoi(yy) >> 8;
            if (getmap(w, cx, cy) > 0 && gx != x0)
                break;
            if (getmap(w, cx - 1, cy) > 0 && gx != x0)
                break;
            gx += (float)(256 * sx);
        }
        sv = (vx - x0) * (vx - x0) + (vy - y0) * (vy - y0);
        dv = fsqrt(sv);
    }

    float wx = x0, wy = y0;
    float dh = 1e16f;
    if (y1 != y0) {
        float k = (x1 - x0) / (y1 - y0);
        for (int i = 0; i < w.mapysize; i++) {
            float xx = (gy - y0) * k + x0;
            wx = xx;
            wy = gy;
            if (x1 != x0 && (sy == 1 ? gy > y0 : gy < y0) && (wx - x0) * (wx - x0) + (wy - y0) * (wy - y0) >= sv) {
                *hx = vx;
                *hy = vy;
                return 0;
            }
            int cx = ftoi(xx) >> 8;
            int cy = ftoi(gy) >> 8;
            if (getmap(w, cx, cy) > 0 && gy != y0)
                break;
            if (getmap(w, cx, cy - 1) > 0 && gy != y0)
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

}  // namespace bombmaze
