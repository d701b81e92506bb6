#include "render/engine.h"

namespace bombmaze {

int zbuf[1200];
DrawSprites DrawSpr[500];

void drawslice(int x, int top, int bottom, const unsigned char *txt, int u,
               unsigned char *buf, int w, int h)
{
    // Nothing to draw, or nothing that would land inside the frame and the texture.
    if (x < 0 || x >= w || bottom <= top || bottom < 0 || top >= h || u < 0 || u > 63)
        return;
    // The texture's 64 rows spread over bottom - top rows of the unclipped span;
    // the difference is taken in 64 bits so that no pair of rows can overflow it.
    int step = (int)(0x400000 / ((long long)bottom - top));
    int acc = 0;
    int y = top;
    if (top < 0) {
        // Rows above the frame are skipped as if drawn; bottom >= 0 keeps this
        // below 0x400000.
        acc = (int)((long long)step * -(long long)top);
        y = 0;
    }
    int last = bottom < h - 1 ? bottom : h - 1;
    unsigned char *p = buf + (long long)y * w + x;
    for (; y <= last; y++, p += w, acc += step)
        *p = txt[((acc >> 16) & 63) * 64 + u];  // row 64 on the last row repeats row 0
}

void drawTslice(int x, int top, int bottom, const unsigned char *pic, int s, int ys, int u,
                unsigned char *buf, int w, int h)
{
    (void)ys;  // sprite pictures are square: the side s serves for both
    if (x < 0 || x >= w || bottom < top || bottom < 0 || top >= h || s <= 0 || s > 0x7fff ||
        u < 0 || u >= s)
        return;
    // The picture's s rows spread over all bottom - top + 1 rows, so the row never reaches s.
    int step = (int)(((long long)s << 16) / ((long long)bottom - top + 1));
    int acc = 0;
    int y = top;
    if (top < 0) {
        acc = (int)((long long)step * -(long long)top);
        y = 0;
    }
    int last = bottom < h - 1 ? bottom : h - 1;
    unsigned char *p = buf + (long long)y * w + x;
    const unsigned char *col = pic + u;
    for (; y <= last; y++, p += w, acc += step) {
        unsigned char t = col[(acc >> 16) * s];
        if (t != 0)
            *p = t;
    }
}

}  // namespace bombmaze
