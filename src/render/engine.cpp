#include "render/engine.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "assets/pictures.h"
#include "base/myalloc.h"
#include "base/settings.h"
#include "base/units.h"
#include "world/geom.h"
#include "world/map.h"

namespace bombmaze {

int zbuf[1200];
DrawSprites DrawSpr[500];
bool scene_lanes = true;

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

// One sprite column over a span; texels of colour 0 leave the frame alone.
void spritecolumn(unsigned char *buf, int w, int x, const Span &span, const unsigned char *col, int s)
{
    unsigned char *p = buf + (long long)span.y * w + x;
    unsigned char *end = p + (long long)span.rows * w;
    for (unsigned a = span.acc; p != end; p += w, a += span.step) {
        unsigned char t = col[(size_t)(a >> 16) * (size_t)s];
        if (t != 0)
            *p = t;
    }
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
const unsigned char *walltexture(const World &w, int side, float px, float py, float hx, float hy)
{
    if (classic != 0)
        return txt1;
    // The cells on either side of the line: the upper or right one, the lower or left one.
    int ux = ftoi(hx) >> 8, uy = ftoi(hy) >> 8;
    int lx = side == 1 ? ux : ux - 1, ly = side == 1 ? uy - 1 : uy;
    bool onward = side == 1 ? hy > py : hx > px;
    int cell = onward ? getmap(w, ux, uy) : getmap(w, lx, ly);
    if (cell == CELL_FLOOR)
        cell = onward ? getmap(w, lx, ly) : getmap(w, ux, uy);
    return cell == CELL_BREAKABLE ? txtz : txt1;
}

}  // namespace

namespace {

// What the ray of each screen column found: the wall's unclipped rows, its
// texture and the texture's column.
struct Wall {
    int top, bottom, u;
    const unsigned char *tex;
};
Wall walls[1200];

// Rays: one per column, all cast before any is drawn; writes zbuf. Depth is
// measured from the line through the eye parallel to the screen, not along
// the ray, so straight walls stay straight.
// Calls f(c, side, hx, hy) with the ray of each screen column c in turn.
template <class F>
void eachray(const View &v, F f)
{
    const World &world = *v.world;
    const int w = v.w;
    const float px = v.px, py = v.py, ex = v.ex, ey = v.ey;
    float tsx = ex / (float)w, tsy = ey / (float)w;
    float tx = v.e1x, ty = v.e1y;
    for (int c = 0; c < w; c++) {
        float hx, hy;
        int side = raycast(world, px, py, tx, ty, &hx, &hy);
        f(c, side, hx, hy);
        // The next ray's end is stepped, not recomputed from c: the rounding of
        // the sums is part of the picture.
        tx += tsx;
        ty += tsy;
    }
}

void castrays(const View &v)
{
    const World &world = *v.world;
    const int h = v.h;
    const float px = v.px, py = v.py, pz = v.pz;
    const float ex = v.ex, ey = v.ey;
    bool upright = v.e1x == v.e2x;
    float m = 0.0f, k = 0.0f, norm = 1.0f;
    if (!upright) {
        m = ey / ex;
        k = py - m * px;
        norm = froot(m * m + 1.0f);
    }
    eachray(v, [&](int c, int side, float hx, float hy) {
        walls[c].u = ftoi((side == 1 ? hx : hy) * 0.25f) & 63;
        float d = upright ? std::fabs(hx - px) : std::fabs(m * hx - hy + k) / norm;
        // Truncated to whole units: the sprite pass compares against these.
        zbuf[c] = ftoi(d);
        walls[c].bottom = ftoi((float)h - (d - 256.0f) * pz / d);
        walls[c].top = ftoi((float)h - pz - 256.0f * (256.0f - pz) / d);
        walls[c].tex = walltexture(world, side, px, py, hx, hy);
    });
}

// Walls: the column of each ray, into a cleared frame.
void drawwalls(const View &v, unsigned char *buf)
{
    const int w = v.w, h = v.h;
    for (int c = 0; c < w; c++)
        drawslice(c, walls[c].top, walls[c].bottom, walls[c].tex, walls[c].u, buf, w, h);
}

// The first column c >= 0 at which f + c * d has another sign than at c = 0,
// or w when none of the first w has. The value is linear in c, so its sign
// changes once at most.
int signchange(long long f, long long d, int w)
{
    bool neg = f < 0;
    if ((f + (long long)(w - 1) * d < 0) == neg)
        return w;
    // neg: d > 0, the first c with f + c * d >= 0; else d < 0, the first with
    // f + c * d < 0.
    return (int)(neg ? (-f + d - 1) / d : f / -d + 1);
}

// The floor texel at a column, from the low 32 bits of the 16.16 surface
// point (pu, pv) there: ((p >> 16) / 4) & 63 of the whole point, along each
// axis. The division truncates toward zero, so a negative point adds 3 (its
// a) before the shift, which is (p >> 16) / 4 for p < 0; bits 2 to 7 of the
// sum depend only on bits 16 to 23 of p, which the low 32 bits hold.
inline int floortexel(unsigned pu, unsigned pv, unsigned au, unsigned av)
{
    return (int)(((((pv >> 16) + av) << 4) & 0xfc0) | ((((pu >> 16) + au) >> 2) & 63));
}

// The 16.16 surface point of a floor or ceiling row at its column 0, (fu,
// fv), and its step per column, (du, dv); dd carries from row to row.
inline void floorrow(int row, int h, float px, float py, float pz, float cl, float sl, float cr, float sr, float chf,
                     float horizon, float invw, float &dd, long long &fu, long long &fv, long long &du, long long &dv)
{
    float up = (float)(h - row);
    if ((float)row > horizon)
        dd = 256.0f + 256.0f * up / (pz - up);
    else if ((float)row < horizon)
        dd = 256.0f * (256.0f - pz) / (up - pz);
    // On the horizon row itself dd keeps the row above's value (0 on row 0).
    float len = dd / chf;
    float f1x = px + len * cl, f1y = py + len * sl;
    float f2x = px + len * cr, f2y = py + len * sr;
    du = ftoll((f2x - f1x) * 65536.0f * invw);
    dv = ftoll((f2y - f1y) * 65536.0f * invw);
    fu = ftoll(f1x * 65536.0f);
    fv = ftoll(f1y * 65536.0f);
}

// Floor and ceiling: every pixel the walls left at 0, wall texels of colour 0
// included, the floor from txt2 and the ceiling from txtc. The row's two end
// points are found in float; along the row the surface point moves in 16.16
// fixed point, fu + c * du at column c.
void drawfloor(const View &v, unsigned char *buf)
{
    const int w = v.w, h = v.h;
    const float px = v.px, py = v.py, pz = v.pz;
    const float cl = v.cl, sl = v.sl, cr = v.cr, sr = v.sr;
    float chf = fcos(v.hf);
    float horizon = (float)h - pz;
    float invw = 1.0f / (float)w;
    float dd = 0.0f;
#ifdef __SSE2__
    const bool inlanes = scene_lanes;
#endif
    for (int row = 0; row < h; row++) {
        long long fu, fv, du, dv;
        floorrow(row, h, px, py, pz, cl, sl, cr, sr, chf, horizon, invw, dd, fu, fv, du, dv);
        // The horizon row keeps the row above's point, and so its texture: the ceiling's.
        const unsigned char *tex = (float)row > horizon ? txt2 : txtc;
        unsigned char *p = buf + (size_t)row * (size_t)w;
        // Where each coordinate turns negative, or back, its a changes.
        const int cu = signchange(fu, du, w), cv = signchange(fv, dv, w);
        const unsigned au0 = fu < 0 ? 3 : 0, av0 = fv < 0 ? 3 : 0;
        const unsigned du32 = (unsigned)du, dv32 = (unsigned)dv;
        int c = 0;
#ifdef __SSE2__
        // Sixteen columns at a time: which of them the walls left at 0, and
        // their texels' places in four lanes of 32 bits.
        const __m128i zero = _mm_setzero_si128();
        const __m128i step4u = _mm_set1_epi32((int)(4 * du32)), step4v = _mm_set1_epi32((int)(4 * dv32));
        const __m128i three = _mm_set1_epi32(3), mask6 = _mm_set1_epi32(63), maskv = _mm_set1_epi32(0xfc0);
        const __m128i vcu = _mm_set1_epi32(cu), vcv = _mm_set1_epi32(cv);
        const __m128i au0v = _mm_set1_epi32((int)au0), av0v = _mm_set1_epi32((int)av0);
        const __m128i lanes = _mm_set_epi32(3, 2, 1, 0), four = _mm_set1_epi32(4);
        for (; inlanes && c + 16 <= w; c += 16) {
            __m128i pix = _mm_loadu_si128((const __m128i *)(p + c));
            unsigned open = (unsigned)_mm_movemask_epi8(_mm_cmpeq_epi8(pix, zero));
            if (open == 0)
                continue;
            __m128i col = _mm_add_epi32(_mm_set1_epi32(c), lanes);
            alignas(16) unsigned short at[16];
            unsigned pu0 = (unsigned)fu + (unsigned)c * du32, pv0 = (unsigned)fv + (unsigned)c * dv32;
            __m128i vu = _mm_set_epi32((int)(pu0 + 3 * du32), (int)(pu0 + 2 * du32), (int)(pu0 + du32), (int)pu0);
            __m128i vv = _mm_set_epi32((int)(pv0 + 3 * dv32), (int)(pv0 + 2 * dv32), (int)(pv0 + dv32), (int)pv0);
            __m128i idx[4];
            if ((cu <= c || cu >= c + 16) && (cv <= c || cv >= c + 16)) {
                // No coordinate turns within these columns: one a for all.
                unsigned au = c < cu ? au0 : au0 ^ 3, av = c < cv ? av0 : av0 ^ 3;
                if (au == 0 && av == 0) {
                    // Both at or above 0: bits 18 to 23 of each, as they are.
                    for (int q = 0; q < 4; q++) {
                        idx[q] = _mm_or_si128(_mm_and_si128(_mm_srli_epi32(vu, 18), mask6),
                                              _mm_and_si128(_mm_srli_epi32(vv, 12), maskv));
                        vu = _mm_add_epi32(vu, step4u);
                        vv = _mm_add_epi32(vv, step4v);
                    }
                } else {
                    const __m128i auv = _mm_set1_epi32((int)au), avv = _mm_set1_epi32((int)av);
                    for (int q = 0; q < 4; q++) {
                        __m128i tu = _mm_srli_epi32(_mm_add_epi32(_mm_srli_epi32(vu, 16), auv), 2);
                        __m128i tv = _mm_slli_epi32(_mm_add_epi32(_mm_srli_epi32(vv, 16), avv), 4);
                        idx[q] = _mm_or_si128(_mm_and_si128(tu, mask6), _mm_and_si128(tv, maskv));
                        vu = _mm_add_epi32(vu, step4u);
                        vv = _mm_add_epi32(vv, step4v);
                    }
                }
            } else {
                for (int q = 0; q < 4; q++) {
                    // a flips from its value at column 0 at cu (cv): a0 ^ 3 from there on.
                    __m128i fu3 = _mm_andnot_si128(_mm_cmpgt_epi32(vcu, col), three);
                    __m128i fv3 = _mm_andnot_si128(_mm_cmpgt_epi32(vcv, col), three);
                    __m128i au = _mm_xor_si128(au0v, fu3), av = _mm_xor_si128(av0v, fv3);
                    __m128i tu = _mm_and_si128(_mm_srli_epi32(_mm_add_epi32(_mm_srli_epi32(vu, 16), au), 2), mask6);
                    __m128i tv = _mm_and_si128(_mm_slli_epi32(_mm_add_epi32(_mm_srli_epi32(vv, 16), av), 4), maskv);
                    idx[q] = _mm_or_si128(tu, tv);
                    vu = _mm_add_epi32(vu, step4u);
                    vv = _mm_add_epi32(vv, step4v);
                    col = _mm_add_epi32(col, four);
                }
            }
            _mm_store_si128((__m128i *)at, _mm_packs_epi32(idx[0], idx[1]));
            _mm_store_si128((__m128i *)(at + 8), _mm_packs_epi32(idx[2], idx[3]));
            if (open == 0xffff) {
                for (int q = 0; q < 16; q++)
                    p[c + q] = tex[at[q]];
            } else {
                for (; open != 0; open &= open - 1) {
                    int q = __builtin_ctz(open);
                    p[c + q] = tex[at[q]];
                }
            }
        }
#endif
        // The columns left over, or all of them: one at a time, most of a row
        // being wall.
        unsigned pu = (unsigned)fu + (unsigned)c * du32, pv = (unsigned)fv + (unsigned)c * dv32;
        for (; c < w; c++, pu += du32, pv += dv32) {
            if (p[c] != 0)
                continue;
            unsigned au = c < cu ? au0 : au0 ^ 3, av = c < cv ? av0 : av0 ^ 3;
            p[c] = tex[floortexel(pu, pv, au, av)];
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
            DrawSpr[n].s = s;
            DrawSpr[n].d1 = depth;
            if (n < 499)
                n++;
        }
    }
    std::qsort(DrawSpr, (size_t)n, sizeof(DrawSprites), cmpspr);
    return n;
}

// Where the sprite pass writes a sprite's rows: the frame columns it shows in,
// from left to right, and the picture column each shows.
int shown[1200];
int picture_col[1200];
// For a sprite whose picture columns never fall from left to right: the first
// entry of shown at or past each picture column from the leftmost shown on.
const int FIRSTSHOWN = 4096 + 2;
int firstshown[FIRSTSHOWN];
// The end of the ray through each shown column, on the screen line.
float rayx[1200], rayy[1200];

// A sprite's picture as a segment across the view, what each column's
// picture column is worked out from: isect of the column's ray with the
// segment, then dist along it, written out with what does not change from
// column to column taken out: the same operations on the same values, so the
// same bits.
struct Segment {
    float ax, ay;      // its left end
    float sabx, saby;  // from its left end to its right end
    float spax, spay;  // from its left end to the eye
    float px, py;      // the eye
    float width;       // the picture's width in units, 2 * its half width
    bool alongx;       // the segment is not upright: the sign of along from x
    double ab;         // its length, in double
    int xs;            // the picture's columns
};

// picture_col[j] for shown entries from to n - 1, one at a time.
void picturecols(const Segment &sg, int from, int n)
{
    const float ax = sg.ax, ay = sg.ay, sabx = sg.sabx, saby = sg.saby, spax = sg.spax, spay = sg.spay;
    const float px = sg.px, py = sg.py, width = sg.width;
    const double ab = sg.ab;
    for (int j = from; j < n; j++) {
        const float qx = rayx[j], qy = rayy[j];
        float hx = ax, hy = ay;
        float rdy = qy - py, rdx = px - qx;
        float den = rdy * sabx + rdx * saby;
        if (!((double)std::fabs(den) < 1e-05)) {
            float t = (spax * rdy + spay * rdx) / den;
            hx = ax + sabx * t;
            hy = ay + saby * t;
        }
        float r = sg.alongx ? (hx - ax) / sabx : (hy - ay) / saby;
        float along = fsqrt((hx - ax) * (hx - ax) + (hy - ay) * (hy - ay)) * sgn(r);
        double pos = (double)(along * width) / ab;
        // The ray through the last column meets the segment at its end, one
        // past the picture: that column shows the picture's last column.
        picture_col[j] = !(pos > 0.0) ? 0 : pos >= (double)sg.xs ? sg.xs - 1 : (int)pos;
    }
}

#ifdef __SSE2__
// The smallest float that is not below 1e-05 in double: |den| < it in float
// is (double)|den| < 1e-05.
float denlimit()
{
    float e = (float)1e-05;
    return (double)e < 1e-05 ? std::nextafter(e, 1.0f) : e;
}
const float DENLIMIT = denlimit();

// picturecols four entries at a time in SSE2 lanes, the same operations in
// the same order (IEEE's in a lane as in a scalar register), the last
// entries one at a time.
void picturecols4(const Segment &sg, int n)
{
    const __m128 ax = _mm_set1_ps(sg.ax), ay = _mm_set1_ps(sg.ay), sabx = _mm_set1_ps(sg.sabx),
                 saby = _mm_set1_ps(sg.saby), spax = _mm_set1_ps(sg.spax), spay = _mm_set1_ps(sg.spay),
                 px = _mm_set1_ps(sg.px), py = _mm_set1_ps(sg.py), width = _mm_set1_ps(sg.width);
    const __m128 sabr = sg.alongx ? sabx : saby;
    const __m128 absmask = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff)), limit = _mm_set1_ps(DENLIMIT);
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f), minus = _mm_set1_ps(-1.0f);
    const __m128d ab = _mm_set1_pd(sg.ab), zerod = _mm_setzero_pd(), last = _mm_set1_pd((double)(sg.xs - 1));
    int j = 0;
    for (; j + 4 <= n; j += 4) {
        const __m128 qx = _mm_loadu_ps(rayx + j), qy = _mm_loadu_ps(rayy + j);
        const __m128 rdy = _mm_sub_ps(qy, py), rdx = _mm_sub_ps(px, qx);
        const __m128 den = _mm_add_ps(_mm_mul_ps(rdy, sabx), _mm_mul_ps(rdx, saby));
        // Where den is near 0 the ray is taken to meet the segment at its left end.
        const __m128 meets = _mm_cmpnlt_ps(_mm_and_ps(den, absmask), limit);
        const __m128 t = _mm_div_ps(_mm_add_ps(_mm_mul_ps(spax, rdy), _mm_mul_ps(spay, rdx)), den);
        const __m128 hx = _mm_or_ps(_mm_and_ps(meets, _mm_add_ps(ax, _mm_mul_ps(sabx, t))), _mm_andnot_ps(meets, ax));
        const __m128 hy = _mm_or_ps(_mm_and_ps(meets, _mm_add_ps(ay, _mm_mul_ps(saby, t))), _mm_andnot_ps(meets, ay));
        const __m128 dx = _mm_sub_ps(hx, ax), dy = _mm_sub_ps(hy, ay);
        const __m128 r = _mm_div_ps(sg.alongx ? dx : dy, sabr);
        const __m128 neg = _mm_cmplt_ps(r, zero);
        const __m128 sign = _mm_or_ps(_mm_and_ps(neg, minus), _mm_andnot_ps(neg, one));
        // A float's square root rounded once is the double's rounded to float.
        const __m128 along = _mm_mul_ps(_mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy))), sign);
        const __m128 m = _mm_mul_ps(along, width);
        const __m128d lo = _mm_div_pd(_mm_cvtps_pd(m), ab), hi = _mm_div_pd(_mm_cvtps_pd(_mm_movehl_ps(m, m)), ab);
        // max(pos, 0) gives 0 for NaN as !(pos > 0) does; the clamped
        // value's integer part is the column.
        const __m128i clo = _mm_cvttpd_epi32(_mm_min_pd(_mm_max_pd(lo, zerod), last));
        const __m128i chi = _mm_cvttpd_epi32(_mm_min_pd(_mm_max_pd(hi, zerod), last));
        _mm_storeu_si128((__m128i *)(picture_col + j), _mm_unpacklo_epi64(clo, chi));
    }
    picturecols(sg, j, n);
}
#endif

// The frame's pixels a sprite has written, a bit each, covwords words to a row.
// Sprites are drawn nearest first and leave written pixels alone: the same
// frame as drawing them farthest first over each other, without the overdraw.
// Frames of up to 400 rows keep the bits here, taller ones on the heap.
std::uint64_t coverstore[(1200 + 63) / 64 * 400];
std::uint64_t *covered;
int covwords;

// n pixels from the picture row's texels at columns cols[0] to cols[n - 1];
// four read before four are written, the frame being free to alias them.
inline void copycols(unsigned char *dst, const unsigned char *texels, const int *cols, int n)
{
    int k = 0;
    for (; k + 4 <= n; k += 4) {
        const int c0 = cols[k], c1 = cols[k + 1], c2 = cols[k + 2], c3 = cols[k + 3];
        const unsigned char t0 = texels[c0], t1 = texels[c1], t2 = texels[c2], t3 = texels[c3];
        dst[k] = t0;
        dst[k + 1] = t1;
        dst[k + 2] = t2;
        dst[k + 3] = t3;
    }
    for (; k < n; k++)
        dst[k] = texels[cols[k]];
}

// Row pixels x0 to x1 - 1 from picture columns picture_col[j0] on, but those
// already covered: each stretch of open pixels in a word copied whole.
inline void writerun(std::uint64_t *cov, unsigned char *row, int x0, int x1, const unsigned char *texels,
                     const int *cols)
{
    while (x0 < x1) {
        int word = x0 >> 6, bit = x0 & 63;
        int n = x1 - x0 < 64 - bit ? x1 - x0 : 64 - bit;
        std::uint64_t want = (n == 64 ? ~0ULL : ((1ULL << n) - 1)) << bit;
        std::uint64_t open = want & ~cov[word];
        cov[word] |= want;
        unsigned char *at = row + (x0 - bit);
        const int *from = cols - bit;
        if (open == want) {
            copycols(row + x0, texels, cols, n);
            open = 0;
        }
        while (open != 0) {
            int first = __builtin_ctzll(open);
            std::uint64_t rest = ~(open >> first);
            int len = rest == 0 ? 64 - first : __builtin_ctzll(rest);
            copycols(at + first, texels, from + first, len);
            open = first + len == 64 ? 0 : open & (~0ULL << (first + len));
        }
        x0 += n;
        cols += n;
    }
}

// The sprite's rows over its span, into the pixels not yet covered. With the
// picture's opaque runs, only the frame columns whose picture columns lie in a
// run of the row are visited; else each texel is tested for colour 0.
void spriterows(const Gfx *g, const Span &span, int nshown, unsigned char *buf, int w)
{
    const int xs = g->xs;
    const int first = picture_col[0], last = picture_col[nshown - 1];
    bool rising = g->runs != nullptr && g->xs == g->ys && first <= last && last - first + 2 <= FIRSTSHOWN;
    for (int j = 1; j < nshown && rising; j++)
        rising = picture_col[j - 1] <= picture_col[j];
    // The table costs a pass over the picture columns shown: worth it unless
    // the sprite has very few rows.
    if (!rising || (long long)(last - first + 1 + nshown) > (long long)nshown * span.rows) {
        unsigned acc = span.acc;
        for (int y = span.y; y < span.y + span.rows; y++, acc += span.step) {
            const unsigned char *texels = g->d + (size_t)(acc >> 16) * (size_t)xs;
            unsigned char *row = buf + (size_t)y * (size_t)w;
            std::uint64_t *cov = covered + (size_t)y * (size_t)covwords;
            for (int j = 0; j < nshown; j++) {
                unsigned char t = texels[picture_col[j]];
                int x = shown[j];
                std::uint64_t bit = 1ULL << (x & 63);
                if (t != 0 && (cov[x >> 6] & bit) == 0) {
                    row[x] = t;
                    cov[x >> 6] |= bit;
                }
            }
        }
        return;
    }
    // firstshown[k] counts the entries whose picture column is below first + k:
    // each entry's count at its column + 1, summed from the left.
    const int kinds = last - first + 2;
    std::memset(firstshown, 0, (size_t)kinds * sizeof *firstshown);
    for (int j = 0; j < nshown; j++)
        firstshown[picture_col[j] - first + 1]++;
    for (int k = 1; k < kinds; k++)
        firstshown[k] += firstshown[k - 1];
    // Shown columns side by side (no wall cuts in): whole runs of the frame.
    const bool together = shown[nshown - 1] - shown[0] == nshown - 1;
    const int *runs = g->runs;
    unsigned acc = span.acc;
    for (int y = span.y; y < span.y + span.rows; y++, acc += span.step) {
        int v = (int)(acc >> 16);
        const unsigned char *texels = g->d + (size_t)v * (size_t)xs;
        unsigned char *row = buf + (size_t)y * (size_t)w;
        std::uint64_t *cov = covered + (size_t)y * (size_t)covwords;
        for (int r = runs[v]; r < runs[v + 1]; r += 2) {
            int a = runs[r] < first ? first : runs[r];
            int b = runs[r + 1] > last + 1 ? last + 1 : runs[r + 1];
            if (a >= b)
                continue;
            int j0 = firstshown[a - first], j1 = firstshown[b - first];
            if (together) {
                writerun(cov, row, shown[0] + j0, shown[0] + j1, texels, picture_col + j0);
                continue;
            }
            for (int j = j0; j < j1; j++) {
                int x = shown[j];
                std::uint64_t bit = 1ULL << (x & 63);
                if ((cov[x >> 6] & bit) == 0) {
                    row[x] = texels[picture_col[j]];
                    cov[x >> 6] |= bit;
                }
            }
        }
    }
}

// The first n entries of DrawSpr: a flat picture facing the eye, cut column
// by column against zbuf, each over the farther ones.
void drawsprites(const View &v, int n, unsigned char *buf)
{
    const int w = v.w, h = v.h;
    const float px = v.px, py = v.py, pz = v.pz;
    const float e1x = v.e1x, e1y = v.e1y, e2x = v.e2x, e2y = v.e2y, ex = v.ex, ey = v.ey;
    float ls = froot(ex * ex + ey * ey);
    float eux = ex / ls, euy = ey / ls;
    if (n == 0)
        return;
    covwords = (w + 63) / 64;
    int words = covwords * h;
    covered = words <= (int)(sizeof coverstore / sizeof *coverstore)
                  ? coverstore
                  : (std::uint64_t *)mymalloc(words * (int)sizeof(std::uint64_t));
    std::memset(covered, 0, (size_t)words * sizeof(std::uint64_t));
    for (int i = 0; i < n; i++) {
        Sprite *s = DrawSpr[i].s;
        float depth = DrawSpr[i].d1;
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
        if (c0 > c1)
            continue;
        // The columns with a row of the span not yet covered by nearer
        // sprites: the others would take no pixel, so they are not worked out.
        std::uint64_t open[(1200 + 63) / 64];
        const int k0 = c0 >> 6, k1 = c1 >> 6;
        for (int k = k0; k <= k1; k++)
            open[k] = 0;
        for (int y = span.y; y < span.y + span.rows; y++) {
            const std::uint64_t *cov = covered + (size_t)y * (size_t)covwords;
            for (int k = k0; k <= k1; k++)
                open[k] |= ~cov[k];
        }
        open[k0] &= ~0ULL << (c0 & 63);
        open[k1] &= (c1 & 63) == 63 ? ~0ULL : (2ULL << (c1 & 63)) - 1;
        bool any = false;
        for (int k = k0; k <= k1; k++)
            any |= open[k] != 0;
        if (!any)
            continue;
        int nshown = 0;
        for (int c = c0; c <= c1; c++, qx += qsx, qy += qsy) {
            // zbuf holds whole units: a sprite less than a unit in front of a
            // wall can be hidden by it.
            if (((open[c >> 6] >> (c & 63)) & 1) == 0 || !((float)zbuf[c] > depth))
                continue;
            shown[nshown] = c;
            rayx[nshown] = qx;
            rayy[nshown++] = qy;
        }
        Segment sg;
        sg.ax = ax;
        sg.ay = ay;
        sg.sabx = bx - ax;
        sg.saby = by - ay;
        sg.spax = px - ax;
        sg.spay = py - ay;
        sg.px = px;
        sg.py = py;
        sg.width = (float)(2 * hw);
        sg.alongx = (double)std::fabs(ax - bx) >= 0.0001;
        sg.ab = ab;
        sg.xs = g->xs;
#ifdef __SSE2__
        if (scene_lanes)
            picturecols4(sg, nshown);
        else
#endif
            picturecols(sg, 0, nshown);
        if (nshown > 0)
            spriterows(g, span, nshown, buf, w);
    }
    if (covered != coverstore)
        myfree(covered, words * (int)sizeof(std::uint64_t));
}

}  // namespace

void drawslice(int x, int top, int bottom, const unsigned char *txt, int u, unsigned char *buf, int w, int h)
{
    // The texture's 64 rows spread over bottom - top rows of the unclipped span.
    Span span;
    if (x < 0 || x >= w || u < 0 || u > 63 || !clipspan(top, bottom, h, 0x400000, 0, &span))
        return;
    unsigned char *p = buf + (long long)span.y * w + x;
    const unsigned char *col = txt + u;
    const unsigned step = span.step;
    const long long w1 = w, w2 = 2 * w1, w3 = 3 * w1;
    unsigned a = span.acc;
    int n = span.rows;
    // ((acc >> 16) & 63) * 64 in one step; row 64 on the last row repeats row 0.
    // Four rows at a time, each from the accumulator it would have reached
    // one row after another: the rows do not wait on each other.
    // The four texels are read before any is written, which might be them.
    for (; n >= 4; n -= 4, p += 4 * w1, a += 4 * step) {
        const unsigned char t0 = col[(a >> 10) & 0xfc0], t1 = col[((a + step) >> 10) & 0xfc0];
        const unsigned char t2 = col[((a + 2 * step) >> 10) & 0xfc0], t3 = col[((a + 3 * step) >> 10) & 0xfc0];
        p[0] = t0;
        p[w1] = t1;
        p[w2] = t2;
        p[w3] = t3;
    }
    for (; n > 0; n--, p += w1, a += step)
        *p = col[(a >> 10) & 0xfc0];
}

void drawTslice(int x, int top, int bottom, const unsigned char *pic, int s, int ys, int u, unsigned char *buf, int w,
                int h)
{
    (void)ys;  // sprite pictures are square: the side s serves for both
    // The picture's s rows spread over all bottom - top + 1 rows, so the row never reaches s.
    Span span;
    if (x < 0 || x >= w || s <= 0 || s > 0x7fff || u < 0 || u >= s ||
        !clipspan(top, bottom, h, (unsigned)s << 16, 1, &span))
        return;
    spritecolumn(buf, w, x, span, pic + u, s);
}

// Depths less than a unit apart compare equal, and qsort promises no order
// among equals: the order of such sprites is the C library's.
int cmpspr(const void *a, const void *b)
{
    return ftoi(((const DrawSprites *)a)->d1 - ((const DrawSprites *)b)->d1);
}

// The passes run in this order, each on what the one before left: the floor
// fills the pixels the walls left at 0, the sprites are cut against the walls'
// zbuf.
void drawscene(const World &world, int x, int y, int z, int alfa, int w, int h, unsigned char *buf)
{
    if (w < 1 || w > 1200 || h < 1)
        return;  // zbuf holds 1200 columns
    std::memset(buf, 0, (size_t)w * (size_t)h);
    const View view = makeview(world, x, y, z, alfa, w, h);
    castrays(view);
    drawwalls(view, buf);
    drawfloor(view, buf);
    int n = gathersprites(view);
    drawsprites(view, n, buf);
}

void viewrays(const World &world, const Camera &cam, int w, int h, float *eyex, float *eyey, Ray *rays)
{
    if (w < 1 || w > 1200 || h < 1)
        return;
    const View view = makeview(world, cam.x, cam.y, cam.z, cam.alfa, w, h);
    *eyex = view.px;
    *eyey = view.py;
    eachray(view, [rays](int c, int side, float hx, float hy) { rays[c] = Ray{hx, hy, side}; });
}

void floorcells(const World &world, const Camera &cam, int w, int h, int *cells)
{
    if (w < 1 || w > 1200 || h < 1)
        return;
    // The walls and the sprites alone, on a cleared frame: what is left at 0
    // is the floor and the ceiling the floor pass draws and no sprite covers.
    // The passes write zbuf and the draw list again, with the same values.
    const int bytes = w * h;
    unsigned char *buf = (unsigned char *)mymalloc(bytes);
    std::memset(buf, 0, (size_t)bytes);
    const View v = makeview(world, cam.x, cam.y, cam.z, cam.alfa, w, h);
    castrays(v);
    drawwalls(v, buf);
    drawsprites(v, gathersprites(v), buf);
    float chf = fcos(v.hf), horizon = (float)h - v.pz, invw = 1.0f / (float)w, dd = 0.0f;
    for (int row = 0; row < h; row++) {
        long long fu, fv, du, dv;
        floorrow(row, h, v.px, v.py, v.pz, v.cl, v.sl, v.cr, v.sr, chf, horizon, invw, dd, fu, fv, du, dv);
        for (int c = 0; c < w; c++) {
            int at = row * w + c;
            cells[at] = -1;
            if (buf[at] != 0 || !((float)row > horizon))
                continue;
            // The floor texture repeats once a cell: 256 units of 16.16.
            long long cx = (fu + (long long)c * du) >> 24, cy = (fv + (long long)c * dv) >> 24;
            if (cx >= 0 && cy >= 0 && cx < world.mapxsize && cy < world.mapysize)
                cells[at] = (int)cx + (int)cy * world.mapxsize;
        }
    }
    myfree(buf, bytes);
}

}  // namespace bombmaze
