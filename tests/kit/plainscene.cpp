// drawscene as it was before it was made fast, kept word for word (bar the
// names, and the world it is handed) as the oracle the fast one is compared
// with; the ray caster it called then is kept beside it.
#include "kit/plainscene.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "assets/pictures.h"
#include "base/settings.h"
#include "base/units.h"
#include "world/geom.h"
#include "world/map.h"

namespace kit {

using namespace bombmaze;

int plainzbuf[1200];

int plainraycast(const World &world, float x0, float y0, float x1, float y1, float *hx, float *hy)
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
        for (int i = 0; i < world.mapxsize; i++) {
            float yy = (gx - x0) * k + y0;
            vx = gx;
            vy = yy;
            int cx = ftoi(gx) >> 8;
            int cy = ftoi(yy) >> 8;
            if (getmap(world, cx, cy) > 0 && gx != x0)
                break;
            if (getmap(world, cx - 1, cy) > 0 && gx != x0)
                break;
            gx += (float)(256 * sx);
        }
        dv = fsqrt((vx - x0) * (vx - x0) + (vy - y0) * (vy - y0));
    }

    float wx = x0, wy = y0;
    float dh = 1e16f;
    if (y1 != y0) {
        float k = (x1 - x0) / (y1 - y0);
        for (int i = 0; i < world.mapysize; i++) {
            float xx = (gy - y0) * k + x0;
            wx = xx;
            wy = gy;
            int cx = ftoi(xx) >> 8;
            int cy = ftoi(gy) >> 8;
            if (getmap(world, cx, cy) > 0 && gy != y0)
                break;
            if (getmap(world, cx, cy - 1) > 0 && gy != y0)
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

DrawSprites plaindraw[500];

namespace {


// The part of a column span that lies in the frame: its first row, its number
// of rows, and the 16.16 accumulator at that row with its step per row.
struct Span {
    int y, rows;
    unsigned acc, step;
};

// Spreads num (texel rows in 16.16, below 2^31) over bottom - top + extra
// screen rows and clips to the frame; false when no row of it is in the frame.
bool clipspan(int top, int bottom, int h, unsigned num, int extra, Span *span)
{
    long long n = (long long)bottom - top + extra;
    if (n <= 0 || bottom < 0 || top >= h)
        return false;
    span->step = n > num ? 0 : num / (unsigned)n;
    // Rows above the frame are skipped as if drawn; since bottom >= 0 this stays
    // below num.
    span->acc = top < 0 ? (unsigned)((long long)span->step * -(long long)top) : 0;
    span->y = top < 0 ? 0 : top;
    span->rows = (bottom < h - 1 ? bottom : h - 1) - span->y + 1;
    return true;
}

}  // namespace

void plainslice(int x, int top, int bottom, const unsigned char *txt, int u, unsigned char *buf, int w, int h)
{
    // The texture's 64 rows spread over bottom - top rows of the unclipped span.
    Span span;
    if (x < 0 || x >= w || u < 0 || u > 63 || !clipspan(top, bottom, h, 0x400000, 0, &span))
        return;
    unsigned char *p = buf + (long long)span.y * w + x;
    unsigned char *end = p + (long long)span.rows * w;
    const unsigned char *col = txt + u;
    // ((acc >> 16) & 63) * 64 in one step; row 64 on the last row repeats row 0.
    for (unsigned a = span.acc; p != end; p += w, a += span.step)
        *p = col[(a >> 10) & 0xfc0];
}

namespace {

// Depths less than a unit apart compare equal, and qsort promises no order
// among equals: the order of such sprites is the C library's.
int plaincmp(const void *a, const void *b)
{
    return ftoi(((const DrawSprites *)a)->d1 - ((const DrawSprites *)b)->d1);
}

// Standard math functions are used in double and rounded to float at once, so
// every value of the view is a float.
float fcos(float v)
{
    return (float)std::cos((double)v);
}

float fsin(float v)
{
    return (float)std::sin((double)v);
}

float froot(float v)
{
    return (float)std::sqrt((double)v);
}

// The screen columns a sprite shows in, and the picture column of each.
int shown[1200];
int picture_col[1200];

// Floor coordinates near the horizon pass the 32-bit range; the bound keeps a
// whole row's steps within 64 bits.
long long ftoll(float v)
{
    const float lim = 1125899906842624.0f;  // 2^50
    if (!(v > -lim))
        return -(1LL << 50);
    if (v >= lim)
        return 1LL << 50;
    return (long long)v;
}

// What every pass of one frame reads: the frame's size, the eye, and the screen
// line 256 units ahead of it, one unit per column, from its left end e1 to its
// right end e2.
struct View {
    const World *world;  // what is seen
    int w, h;
    float px, py, pz;          // the eye in renderer units, 256 to a cell and to a wall's height
    float hf;                  // half the horizontal field of view
    float cl, sl, cr, sr;      // cosine and sine of the headings of the left and right edges
    float e1x, e1y, e2x, e2y;  // ends of the screen line
    float ex, ey;              // e2 - e1
};

View makeview(const World &world, int x, int y, int z, int alfa, int w, int h)
{
    View v;
    v.world = &world;
    v.w = w;
    v.h = h;
    v.px = (float)x * 0.00390625f;
    v.py = (float)y * 0.00390625f;
    v.pz = (float)z * 1.52587890625e-05f;
    v.hf = (float)std::atan2((double)((float)w * 0.5f * 0.00390625f), 1.0);
    float a = (float)((double)alfa * ANGLE_PI * ANGLE_RAD);
    // The edges lie half a frame to each side of the point 256 ahead; w * w / 4
    // is an int division, so an odd width's square loses its quarter.
    float r = froot((float)(w * w / 4 + 65536));
    v.cl = fcos(a + v.hf);
    v.sl = fsin(a + v.hf);
    v.cr = fcos(a - v.hf);
    v.sr = fsin(a - v.hf);
    v.e1x = v.px + r * v.cl;
    v.e1y = v.py + r * v.sl;
    v.e2x = v.px + r * v.cr;
    v.e2y = v.py + r * v.sr;
    v.ex = v.e2x - v.e1x;
    v.ey = v.e2y - v.e1y;
    return v;
}

// Each pass below copies the view values it uses into locals: the frame is
// written through unsigned char, which may alias the view, so the loops would
// otherwise load them again after every pixel.

// The texture of the wall a ray from the eye (px, py) met at (hx, hy) on a
// grid line (side 1 a line of constant y, 0 of constant x): the cracked stone
// when that wall will break. The wall is the cell beyond the line, or the one
// before it when the eye stands inside a wall; the classic game has one texture.
const unsigned char *walltexture(const World &world, int side, float px, float py, float hx, float hy)
{
    if (classic != 0)
        return txt1;
    // The cells on either side of the line: the upper or right one, the lower or left one.
    int ux = ftoi(hx) >> 8, uy = ftoi(hy) >> 8;
    int lx = side == 1 ? ux : ux - 1, ly = side == 1 ? uy - 1 : uy;
    bool onward = side == 1 ? hy > py : hx > px;
    int cell = onward ? getmap(world, ux, uy) : getmap(world, lx, ly);
    if (cell == CELL_FLOOR)
        cell = onward ? getmap(world, lx, ly) : getmap(world, ux, uy);
    return cell == CELL_BREAKABLE ? txtz : txt1;
}

// Walls: one ray per column, into a cleared frame; writes zbuf. Depth is
// measured from the line through the eye parallel to the screen, not along the
// ray, so straight walls stay straight.
void drawwalls(const View &v, unsigned char *buf)
{
    const World &world = *v.world;
    const int w = v.w, h = v.h;
    const float px = v.px, py = v.py, pz = v.pz;
    const float e1x = v.e1x, e1y = v.e1y, ex = v.ex, ey = v.ey;
    bool upright = e1x == v.e2x;
    float m = 0.0f, k = 0.0f, norm = 1.0f;
    if (!upright) {
        m = ey / ex;
        k = py - m * px;
        norm = froot(m * m + 1.0f);
    }
    float tsx = ex / (float)w, tsy = ey / (float)w;
    float tx = e1x, ty = e1y;
    for (int c = 0; c < w; c++) {
        float hx, hy;
        int side = plainraycast(world, px, py, tx, ty, &hx, &hy);
        int u = ftoi((side == 1 ? hx : hy) * 0.25f) & 63;
        float d = upright ? std::fabs(hx - px) : std::fabs(m * hx - hy + k) / norm;
        // Truncated to whole units: the sprite pass compares against these.
        plainzbuf[c] = ftoi(d);
        int bottom = ftoi((float)h - (d - 256.0f) * pz / d);
        int top = ftoi((float)h - pz - 256.0f * (256.0f - pz) / d);
        plainslice(c, top, bottom, walltexture(world, side, px, py, hx, hy), u, buf, w, h);
        // The next ray's end is stepped, not recomputed from c: the rounding of
        // the sums is part of the picture.
        tx += tsx;
        ty += tsy;
    }
}

// Floor and ceiling: every pixel the walls left at 0, wall texels of colour 0
// included. The row's two end points are found in float; along the row the
// surface point moves in 16.16 fixed point, fu + c * du at column c.
void drawfloor(const View &v, unsigned char *buf)
{
    const int w = v.w, h = v.h;
    const float px = v.px, py = v.py, pz = v.pz;
    const float cl = v.cl, sl = v.sl, cr = v.cr, sr = v.sr;
    float chf = fcos(v.hf);
    float horizon = (float)h - pz;
    float invw = 1.0f / (float)w;
    float dd = 0.0f;
    for (int row = 0; row < h; row++) {
        float up = (float)(h - row);
        if ((float)row > horizon)
            dd = 256.0f + 256.0f * up / (pz - up);
        else if ((float)row < horizon)
            dd = 256.0f * (256.0f - pz) / (up - pz);
        // On the horizon row itself dd keeps the row above's value (0 on row 0).
        float len = dd / chf;
        float f1x = px + len * cl, f1y = py + len * sl;
        float f2x = px + len * cr, f2y = py + len * sr;
        long long du = ftoll((f2x - f1x) * 65536.0f * invw);
        long long dv = ftoll((f2y - f1y) * 65536.0f * invw);
        long long fu = ftoll(f1x * 65536.0f);
        long long fv = ftoll(f1y * 65536.0f);
        unsigned char *p = buf + (size_t)row * (size_t)w;
        // The coordinates are linear along the row: when both ends are >= 0,
        // all are, and the division by 4 is a shift.
        bool nonneg = fu >= 0 && fv >= 0 && fu + (w - 1) * du >= 0 && fv + (w - 1) * dv >= 0;
        int c = 0;
        for (;;) {
            // Most of a row is wall: eight covered pixels are passed at once.
            for (std::uint64_t bytes; c + 8 <= w; c += 8) {
                std::memcpy(&bytes, p + c, 8);
                if (((bytes - 0x0101010101010101ULL) & ~bytes & 0x8080808080808080ULL) != 0)
                    break;
            }
            while (c < w && p[c] != 0)
                c++;
            if (c == w)
                break;
            long long pu = fu + c * du, pv = fv + c * dv;
            if (nonneg) {
                // ((pv >> 16) / 4 & 63) * 64 + ((pu >> 16) / 4 & 63) for values >= 0.
                for (; c < w && p[c] == 0; c++, pu += du, pv += dv)
                    p[c] = txt2[((pv >> 12) & 0xfc0) | ((pu >> 18) & 63)];
            } else {
                // Division, not a shift: it truncates toward zero, so the
                // texture does not repeat evenly across 0.
                for (; c < w && p[c] == 0; c++, pu += du, pv += dv) {
                    int tu = (int)(((pu >> 16) / 4) & 63);
                    int tv = (int)(((pv >> 16) / 4) & 63);
                    p[c] = txt2[tv * 64 + tu];
                }
            }
        }
    }
}

// The draw list: every object node marked for drawing at least 64 units in
// front of the eye, with its depth along the view direction, into DrawSpr
// sorted nearest first. Returns its length.
int gathersprites(const View &v)
{
    const float px = v.px, py = v.py;
    const float e1x = v.e1x, e1y = v.e1y, e2x = v.e2x, e2y = v.e2y, ex = v.ex, ey = v.ey;
    int n = 0;
    float mx = (e1x + e2x) * 0.5f, my = (e1y + e2y) * 0.5f;
    const Spritelist *head = v.world->head;
    for (Spritelist *node = head != nullptr ? head->next : nullptr; node != nullptr && node->typ != TYP_HEAD;
         node = node->next) {
        if (node->draw == 0)
            continue;
        Sprite *s = node->s;
        float sx = (float)s->xpos * 0.00390625f;
        float sy = (float)s->ypos * 0.00390625f;
        // The two lines are perpendicular: isect always meets them.
        float ix = px, iy = py;
        isect(px, py, px + ex, py + ey, sx, sy, sx + (e1y - e2y), sy + ex, &ix, &iy);
        float depth = dist(ix, iy, ix + (mx - px), iy + (my - py), sx, sy);
        if (depth >= 64.0f) {
            // Entry 499 takes every visible object past the 499th and is never drawn.
            plaindraw[n].s = s;
            plaindraw[n].d1 = depth;
            if (n < 499)
                n++;
        }
    }
    std::qsort(plaindraw, (size_t)n, sizeof(DrawSprites), plaincmp);
    return n;
}

// The first n entries of plaindraw, farthest first: a flat picture facing the
// eye, cut column by column against zbuf.
void drawsprites(const View &v, int n, unsigned char *buf)
{
    const int w = v.w, h = v.h;
    const float px = v.px, py = v.py, pz = v.pz;
    const float e1x = v.e1x, e1y = v.e1y, e2x = v.e2x, e2y = v.e2y, ex = v.ex, ey = v.ey;
    float ls = froot(ex * ex + ey * ey);
    float eux = ex / ls, euy = ey / ls;
    for (int i = n - 1; i >= 0; i--) {
        Sprite *s = plaindraw[i].s;
        float depth = plaindraw[i].d1;
        const Gfx *g = s->g;
        // Pictures are square: the height gives the half width, the width the height.
        int hw = g->ys / 2;
        float sx = (float)s->xpos * 0.00390625f;
        float sy = (float)s->ypos * 0.00390625f;
        float ax = sx - (float)hw * eux, ay = sy - (float)hw * euy;
        float bx = sx + (float)hw * eux, by = sy + (float)hw * euy;
        float qax, qay, qbx, qby;
        if (!isect(px, py, ax, ay, e1x, e1y, e2x, e2y, &qax, &qay) ||
            !isect(px, py, bx, by, e1x, e1y, e2x, e2y, &qbx, &qby))
            continue;
        float da = dist(e1x, e1y, e2x, e2y, qax, qay);
        float db = dist(e1x, e1y, e2x, e2y, qbx, qby);
        if (da > db) {
            swp(&qax, &qbx);
            swp(&qay, &qby);
            swp(&da, &db);
        }
        int c0 = ftoi(da * (float)w / ls);
        int c1 = ftoi(db * (float)w / ls);
        // A sprite narrower than a column gives 1/0 here; only its first column
        // is drawn, before the step is used.
        float inv = 1.0f / (float)((long long)c1 - c0);
        float qsx = (qbx - qax) * inv, qsy = (qby - qay) * inv;
        float qx = qax, qy = qay;
        if (c1 >= w)
            c1 = w - 1;
        if (c0 < 0) {
            qx = qx - (float)c0 * qsx;
            qy = qy - (float)c0 * qsy;
            c0 = 0;
        }
        // The picture's length alone is in double; the picture columns depend
        // on its rounding.
        double abx = (double)bx - (double)ax, aby = (double)by - (double)ay;
        double ab = std::sqrt(abx * abx + aby * aby);
        int foot = s->zpos / 256;
        int top, bottom;
        compy(h, pz, 256, foot, depth, &bottom);
        compy(h, pz, 256, foot + g->xs, depth, &top);
        // Every column of a sprite has the same rows: drawTslice's span, found once.
        Span span;
        if (g->xs <= 0 || g->xs > 0x7fff || !clipspan(top, bottom, h, (unsigned)g->xs << 16, 1, &span))
            continue;
        int nshown = 0;
        for (int c = c0; c <= c1; c++, qx += qsx, qy += qsy) {
            // zbuf holds whole units: a sprite less than a unit in front of a
            // wall can be hidden by it.
            if (c < 0 || c >= w || !((float)plainzbuf[c] > depth))
                continue;
            float hx = ax, hy = ay;
            isect(px, py, qx, qy, ax, ay, bx, by, &hx, &hy);
            double pos = (double)(dist(ax, ay, bx, by, hx, hy) * (float)(2 * hw)) / ab;
            // The ray through the last column meets the segment at its end, one
            // past the picture: that column shows the picture's last column.
            shown[nshown] = c;
            picture_col[nshown++] = !(pos > 0.0) ? 0 : pos >= (double)g->xs ? g->xs - 1 : (int)pos;
        }
        // The columns drawTslice would draw, filled row by row: the picture and
        // the frame are then read and written along their rows.
        unsigned acc = span.acc;
        for (int y = span.y; y < span.y + span.rows; y++, acc += span.step) {
            const unsigned char *texels = g->d + (size_t)(acc >> 16) * (size_t)g->xs;
            unsigned char *row = buf + (size_t)y * (size_t)w;
            for (int j = 0; j < nshown; j++) {
                unsigned char t = texels[picture_col[j]];
                if (t != 0)
                    row[shown[j]] = t;
            }
        }
    }
}

}  // namespace

// The passes run in this order, each on what the one before left: the floor
// fills the pixels the walls left at 0, the sprites are cut against the walls'
// zbuf.
void plainscene(const World &world, int x, int y, int z, int alfa, int w, int h, unsigned char *buf)
{
    if (w < 1 || w > 1200 || h < 1)
        return;  // plainzbuf holds 1200 columns
    std::memset(buf, 0, (size_t)w * (size_t)h);
    const View view = makeview(world, x, y, z, alfa, w, h);
    drawwalls(view, buf);
    drawfloor(view, buf);
    int n = gathersprites(view);
    drawsprites(view, n, buf);
}

}  // namespace kit
