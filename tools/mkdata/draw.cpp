/*
 * Draws shapes in floating-point colour on a canvas with SS by SS samples to each pixel, then
 * turns it into palette indices. The shape calls end in fill, which asks a shape test and a Paint
 * about each sample and lets later shapes cover earlier ones. turn and grow change the canvas's
 * transform, so they must come before the shapes they are to move. reduce averages the samples
 * into pixels, with index 0 for those left empty; outline then works on those indices.
 */
#include "draw.h"

#include <algorithm>
#include <cmath>

namespace bombmaze {

// t is not limited here: 0 gives a, 1 gives b, and values outside go past them. ramp clamps before
// it calls.
Rgb mix(Rgb a, Rgb b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb rgb8(int r, int g, int b)
{
    return {r / 255.0f, g / 255.0f, b / 255.0f};
}

Rgb ramp(const Ramp &r, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    // Each half of the range is stretched to a whole mix: t = 0.25 is midway from dark to mid,
    // 0.75 midway from mid to light.
    if (t < 0.5f)
        return mix(r.dark, r.mid, t * 2);
    return mix(r.mid, r.light, t * 2 - 1);
}

// The order fixes the palette: ramp r fills entries 16r to 16r + 15, so gold, number 14, has 224
// to 239. Moving a row changes the meaning of indices already drawn.
const Ramp ramps[R_COUNT] = {
    {rgb8(0, 0, 0), rgb8(128, 128, 128), rgb8(255, 255, 255)},     // grey; entry 0 black
    {rgb8(28, 24, 22), rgb8(118, 106, 92), rgb8(218, 206, 184)},   // stone
    {rgb8(16, 18, 26), rgb8(72, 78, 92), rgb8(168, 176, 190)},     // slate, mortar
    {rgb8(6, 28, 8), rgb8(62, 150, 40), rgb8(206, 250, 130)},      // tuton green
    {rgb8(44, 4, 12), rgb8(200, 58, 74), rgb8(255, 206, 206)},     // pink: mouths
    {rgb8(28, 12, 4), rgb8(136, 68, 32), rgb8(220, 146, 92)},      // coat: reddish brown
    {rgb8(64, 52, 36), rgb8(192, 176, 144), rgb8(255, 250, 236)},  // cream belly
    {rgb8(34, 28, 20), rgb8(134, 118, 92), rgb8(234, 222, 196)},   // horn
    {rgb8(40, 0, 0), rgb8(176, 22, 0), rgb8(255, 120, 0)},         // ember
    {rgb8(255, 120, 0), rgb8(255, 210, 40), rgb8(255, 255, 232)},  // flame
    {rgb8(40, 0, 6), rgb8(204, 22, 32), rgb8(255, 172, 160)},      // red
    {rgb8(0, 10, 44), rgb8(34, 92, 222), rgb8(192, 230, 255)},     // blue
    {rgb8(6, 7, 14), rgb8(42, 46, 66), rgb8(164, 172, 204)},       // bomb steel
    {rgb8(40, 24, 10), rgb8(150, 110, 60), rgb8(242, 212, 152)},   // tan: fuse
    {rgb8(52, 26, 0), rgb8(206, 142, 20), rgb8(255, 246, 172)},    // gold: text
    {rgb8(10, 26, 20), rgb8(50, 104, 82), rgb8(152, 204, 172)},    // moss
};

Rgb rc(int rampno, float t)
{
    return ramp(ramps[rampno], t);
}

Palette game_palette(void)
{
    Palette p;
    for (int r = 0; r < R_COUNT; r++)
        for (int i = 0; i < 16; i++) {
            // Dividing by 15 makes shade 0 exactly the dark colour and shade 15 exactly the light
            // one.
            Rgb c = rc(r, i / 15.0f);
            unsigned char *e = &p.v[(r * 16 + i) * 3];
            // Palette components run from 0 to 63, as the VGA takes them, not to 255.
            e[0] = (unsigned char)std::lround(c.r * 63);
            e[1] = (unsigned char)std::lround(c.g * 63);
            e[2] = (unsigned char)std::lround(c.b * 63);
        }
    return p;
}

// The search starts at 1 because reduce uses 0 for an empty pixel, so a painted black must land on
// another entry. Differences in green weigh most and in blue least; of equal matches the lowest
// index wins.
int nearest(const Palette &p, Rgb c)
{
    float r = c.r * 63, g = c.g * 63, b = c.b * 63;
    int best = 1;
    float bestd = 1e30f;
    for (int i = 1; i < 256; i++) {
        float dr = r - p.v[i * 3], dg = g - p.v[i * 3 + 1], db = b - p.v[i * 3 + 2];
        float d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        if (d < bestd) {
            bestd = d;
            best = i;
        }
    }
    return best;
}

// Colours start black but no sample is marked as painted; reduce goes by the marks, so the black
// never shows.
Canvas canvas(int w, int h)
{
    Canvas cv;
    cv.w = w;
    cv.h = h;
    cv.c.assign((size_t)w * h * SS * SS, Rgb{0, 0, 0});
    cv.on.assign((size_t)w * h * SS * SS, 0);
    return cv;
}

Paint solid(Rgb c)
{
    return [c](float, float) { return c; };
}

// Shades an ellipse as if it were a solid ball: the point's place gives a surface normal, and its
// angle to the light picks a shade between lo and hi. At the centre l = 0.67, so t = 0.835.
Paint ball(int rampno, float cx, float cy, float rx, float ry, float lo, float hi)
{
    return [=](float x, float y) {
        float nx = (x - cx) / rx, ny = (y - cy) / ry;
        float q = nx * nx + ny * ny;
        // Outside the ellipse the root would be of a negative number; the surface is taken as
        // edge-on there, so the paint also works on larger shapes.
        float nz = q < 1 ? std::sqrt(1 - q) : 0;
        // Light from the upper left and a little in front.
        float l = -0.48f * nx - 0.56f * ny + 0.67f * nz;
        float t = std::clamp(0.5f + 0.5f * l, 0.0f, 1.0f);
        return rc(rampno, lo + (hi - lo) * t);
    };
}

Paint grad(int rampno, float x0, float y0, float x1, float y1, float t0, float t1)
{
    float dx = x1 - x0, dy = y1 - y0;
    float len2 = dx * dx + dy * dy;
    // When both ends are the same point this avoids a division by zero; u is then 0 and the whole
    // shape gets shade t0.
    if (len2 == 0)
        len2 = 1;
    return [=](float x, float y) {
        float u = std::clamp(((x - x0) * dx + (y - y0) * dy) / len2, 0.0f, 1.0f);
        return rc(rampno, t0 + (t1 - t0) * u);
    };
}

// inside and p are called with the shape's own coordinates, before turning and scaling. The box
// must enclose the whole shape, since samples outside it are not tested.
void fill(Canvas &cv, float x0, float y0, float x1, float y1, const std::function<bool(float, float)> &inside,
          const Paint &p)
{
    int W = cv.w * SS, H = cv.h * SS;
    float cs = std::cos(cv.tf.rot) * cv.tf.k, sn = std::sin(cv.tf.rot) * cv.tf.k;
    // The box's corners in samples, and back from a sample to the shape.
    float bx0 = 1e30f, by0 = 1e30f, bx1 = -1e30f, by1 = -1e30f;
    // All four corners are carried over because a turned box can have its extremes at any of them.
    for (float cx : {x0, x1})
        for (float cy : {y0, y1}) {
            float dx = (cv.tf.ox + cs * cx - sn * cy) * SS, dy = (cv.tf.oy + sn * cx + cs * cy) * SS;
            bx0 = std::min(bx0, dx), by0 = std::min(by0, dy), bx1 = std::max(bx1, dx), by1 = std::max(by1, dy);
        }
    // Clipped to the canvas, so shapes may hang over its edge.
    int sx0 = std::max(0, (int)std::floor(bx0)), sy0 = std::max(0, (int)std::floor(by0));
    int sx1 = std::min(W, (int)std::ceil(bx1) + 1), sy1 = std::min(H, (int)std::ceil(by1) + 1);
    // Equal to k squared. The inverse below is the turn the other way divided by this, so the
    // scale must not be 0.
    float det = cs * cs + sn * sn;
    for (int sy = sy0; sy < sy1; sy++)
        for (int sx = sx0; sx < sx1; sx++) {
            // The half moves the test to the middle of the sample.
            float dx = (sx + 0.5f) / SS - cv.tf.ox, dy = (sy + 0.5f) / SS - cv.tf.oy;
            float x = (cs * dx + sn * dy) / det, y = (-sn * dx + cs * dy) / det;
            if (!inside(x, y))
                continue;
            size_t i = (size_t)sy * W + sx;
            // The new colour replaces the old with no blending; smooth edges come only from the
            // averaging in reduce.
            cv.c[i] = p(x, y);
            cv.on[i] = 1;
        }
}

// Turns what is drawn next about (px, py), in the shape's coordinates, by shifting the origin so
// that this point stays put. From no turn and scale 1, a quarter turn about (10, 0) adds (10, -10)
// to the origin, and (10, 0) still lands on (10, 0).
void turn(Canvas &cv, float px, float py, float phi)
{
    float c0 = std::cos(cv.tf.rot), s0 = std::sin(cv.tf.rot);
    float c1 = std::cos(cv.tf.rot + phi), s1 = std::sin(cv.tf.rot + phi);
    cv.tf.ox += cv.tf.k * ((c0 * px - s0 * py) - (c1 * px - s1 * py));
    cv.tf.oy += cv.tf.k * ((s0 * px + c0 * py) - (s1 * px + c1 * py));
    cv.tf.rot += phi;
}

// Scales what is drawn next by s with (px, py) held still. Doubling about (10, 0) from scale 1
// moves the origin by -10, and -10 + 2 * 10 is 10 again. k changes last because the shift needs
// the old scale.
void grow(Canvas &cv, float px, float py, float s)
{
    float c = std::cos(cv.tf.rot), n = std::sin(cv.tf.rot);
    cv.tf.ox += cv.tf.k * (1 - s) * (c * px - n * py);
    cv.tf.oy += cv.tf.k * (1 - s) * (n * px + c * py);
    cv.tf.k *= s;
}

void ellipse(Canvas &cv, float cx, float cy, float rx, float ry, const Paint &p)
{
    fill(
        cv, cx - rx, cy - ry, cx + rx, cy + ry,
        [=](float x, float y) {
        float nx = (x - cx) / rx, ny = (y - cy) / ry;
        return nx * nx + ny * ny <= 1;
        },
        p);
}

namespace {

void bounds(const std::vector<Pt> &pts, float pad, float *x0, float *y0, float *x1, float *y1)
{
    *x0 = *y0 = 1e30f;
    *x1 = *y1 = -1e30f;
    for (const Pt &q : pts) {
        *x0 = std::min(*x0, q.x - pad);
        *y0 = std::min(*y0, q.y - pad);
        *x1 = std::max(*x1, q.x + pad);
        *y1 = std::max(*y1, q.y + pad);
    }
}

// Counts the edges crossed by a ray going towards larger x; an odd count is inside. Where the
// outline overlaps itself an even count leaves a hole.
bool in_polygon(const std::vector<Pt> &pts, float x, float y)
{
    bool in = false;
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
        const Pt &a = pts[i], &b = pts[j];
        // Counting only one of an edge's ends as above keeps a shared corner from being crossed
        // twice, and a level edge fails the first test, so the division is never by zero.
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
            in = !in;
    }
    return in;
}

// Distance from (x, y) to the segment ab, and the position t along it.
float segdist(Pt a, Pt b, float x, float y, float *t)
{
    float dx = b.x - a.x, dy = b.y - a.y;
    float len2 = dx * dx + dy * dy;
    // A segment of no length counts as its point a.
    float u = len2 > 0 ? std::clamp(((x - a.x) * dx + (y - a.y) * dy) / len2, 0.0f, 1.0f) : 0;
    *t = u;
    float ex = a.x + u * dx - x, ey = a.y + u * dy - y;
    return std::sqrt(ex * ex + ey * ey);
}

// True within half the local width, plus grow, of the path; the ends and joints come out round. A
// single point makes a disc of width w0, and no points match nothing.
bool near_stroke(const std::vector<Pt> &pts, float w0, float w1, float grow, float x, float y)
{
    size_t n = pts.size();
    for (size_t i = 0; i + 1 < n || (n == 1 && i == 0); i++) {
        float t;
        Pt b = n == 1 ? pts[0] : pts[i + 1];
        float d = segdist(pts[i], b, x, y, &t);
        // The width changes evenly by point number, not by length: with three points and widths 2
        // to 6, it is 4 at the middle one however uneven the segments.
        float along = n <= 1 ? 0 : (i + t) / (n - 1);
        float w = w0 + (w1 - w0) * along;
        if (d <= w / 2 + grow)
            return true;
        if (n == 1)
            break;
    }
    return false;
}

}  // namespace

void polygon(Canvas &cv, const std::vector<Pt> &pts, const Paint &p)
{
    float x0, y0, x1, y1;
    bounds(pts, 0, &x0, &y0, &x1, &y1);
    fill(
        cv, x0, y0, x1, y1, [&](float x, float y) { return in_polygon(pts, x, y); }, p);
}

void stroke(Canvas &cv, const std::vector<Pt> &pts, float w0, float w1, const Paint &p)
{
    float x0, y0, x1, y1;
    // Half the wider end is as far as the stroke reaches from its points; the 1 is margin.
    bounds(pts, std::max(w0, w1) / 2 + 1, &x0, &y0, &x1, &y1);
    fill(
        cv, x0, y0, x1, y1, [&](float x, float y) { return near_stroke(pts, w0, w1, 0, x, y); }, p);
}

void rect(Canvas &cv, float x0, float y0, float x1, float y1, const Paint &p)
{
    // The right and bottom edges are left out, so rectangles side by side share no sample.
    fill(
        cv, x0, y0, x1, y1, [=](float x, float y) { return x >= x0 && x < x1 && y >= y0 && y < y1; }, p);
}

Rgb ink(void)
{
    return rgb8(14, 10, 10);
}

void oellipse(Canvas &cv, float cx, float cy, float rx, float ry, const Paint &p, float ow)
{
    // The larger ink shape goes first; the paint then covers all but a rim ow wide.
    ellipse(cv, cx, cy, rx + ow, ry + ow, solid(ink()));
    ellipse(cv, cx, cy, rx, ry, p);
}

void opolygon(Canvas &cv, const std::vector<Pt> &pts, const Paint &p, float ow)
{
    float x0, y0, x1, y1;
    bounds(pts, ow + 1, &x0, &y0, &x1, &y1);
    std::vector<Pt> ring = pts;
    // The first point is repeated to close the ring, or the last edge would get no outline. There
    // must be at least one point.
    ring.push_back(pts[0]);
    fill(
        cv, x0, y0, x1, y1,
        [&](float x, float y) { return in_polygon(pts, x, y) || near_stroke(ring, 0, 0, ow, x, y); }, solid(ink()));
    polygon(cv, pts, p);
}

void ostroke(Canvas &cv, const std::vector<Pt> &pts, float w0, float w1, const Paint &p, float ow)
{
    // Widths are measured right across, so ow on both sides adds twice ow.
    stroke(cv, pts, w0 + 2 * ow, w1 + 2 * ow, solid(ink()));
    stroke(cv, pts, w0, w1, p);
}

// Gives n + 1 points, from a to d with both included; n must be at least 1. b and c pull the curve
// but are not generally on it.
std::vector<Pt> bezier(Pt a, Pt b, Pt c, Pt d, int n)
{
    std::vector<Pt> out;
    for (int i = 0; i <= n; i++) {
        float t = (float)i / n, u = 1 - t;
        float k0 = u * u * u, k1 = 3 * u * u * t, k2 = 3 * u * t * t, k3 = t * t * t;
        out.push_back({k0 * a.x + k1 * b.x + k2 * c.x + k3 * d.x, k0 * a.y + k1 * b.y + k2 * c.y + k3 * d.y});
    }
    return out;
}

std::vector<unsigned char> reduce(const Canvas &cv, const Palette &p, bool dither)
{
    static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    std::vector<unsigned char> out((size_t)cv.w * cv.h, 0);
    int W = cv.w * SS;
    for (int y = 0; y < cv.h; y++)
        for (int x = 0; x < cv.w; x++) {
            int n = 0;
            Rgb sum{0, 0, 0};
            for (int j = 0; j < SS; j++)
                for (int i = 0; i < SS; i++) {
                    size_t k = (size_t)(y * SS + j) * W + x * SS + i;
                    if (!cv.on[k])
                        continue;
                    n++;
                    sum.r += cv.c[k].r;
                    sum.g += cv.c[k].g;
                    sum.b += cv.c[k].b;
                }
            // A pixel less than half covered stays 0, and exactly half is enough. This also keeps
            // n above zero for the division.
            if (2 * n < SS * SS)
                continue;
            // Only painted samples are averaged, so the canvas's black does not darken the edges.
            Rgb c{sum.r / n, sum.g / n, sum.b / n};
            if (dither) {
                // About a third of a ramp step either way.
                float d = (bayer[y % 4][x % 4] - 7.5f) / 16 * 0.05f;
                c = {c.r + d, c.g + d, c.b + d};
            }
            out[(size_t)y * cv.w + x] = (unsigned char)nearest(p, c);
        }
    return out;
}

void outline(std::vector<unsigned char> &pix, int w, int h, int idx)
{
    // Neighbours are looked up in a copy; in the picture itself, pixels just set would count as
    // shape and the outline would spread. It grows outwards into empty pixels and ignores diagonal
    // neighbours.
    std::vector<unsigned char> src = pix;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            if (src[(size_t)y * w + x] != 0)
                continue;
            bool touch = (x > 0 && src[(size_t)y * w + x - 1]) || (x + 1 < w && src[(size_t)y * w + x + 1]) ||
                         (y > 0 && src[(size_t)(y - 1) * w + x]) || (y + 1 < h && src[(size_t)(y + 1) * w + x]);
            if (touch)
                pix[(size_t)y * w + x] = (unsigned char)idx;
        }
}

// A repeatable number from 0 to 1, both included, for a grid point. Unsigned arithmetic is used
// because its overflow wraps by definition; the low 24 bits are divided by their greatest value.
float hash01(int x, int y, int seed)
{
    unsigned h = (unsigned)x * 374761393u + (unsigned)y * 668265263u + (unsigned)seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFFFF) / 16777215.0f;
}

// Smooth noise between random values at whole coordinates, repeating every period steps both ways
// so that a texture tiles without a seam. period must be positive.
float vnoise(float x, float y, int period, int seed)
{
    int ix = (int)std::floor(x), iy = (int)std::floor(y);
    float fx = x - ix, fy = y - iy;
    // Eases the fraction so that the slope is zero at grid points and no creases show: 0.25
    // becomes about 0.156.
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    auto at = [&](int i, int j) {
        // The remainder of a negative number is negative in C++, hence the second one: with period
        // 8, -1 becomes 7.
        return hash01(((i % period) + period) % period, ((j % period) + period) % period, seed);
    };
    float a = at(ix, iy), b = at(ix + 1, iy), c = at(ix, iy + 1), d = at(ix + 1, iy + 1);
    // Blends the four corners; with both fractions 1 the terms cancel to leave d.
    return a + (b - a) * fx + (c - a) * fy + (a - b - c + d) * fx * fy;
}

}  // namespace bombmaze
