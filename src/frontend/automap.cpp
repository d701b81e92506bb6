#include "frontend/automap.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/angle.h"
#include "base/settings.h"
#include "frontend/tints.h"
#include "render/engine.h"
#include "world/map.h"

namespace bombmaze {

int automap_shown = 0;

namespace {

constexpr int W = 320, H = 200;
constexpr int TOP = 14, BOTTOM = 178;  // between the compass and the status
constexpr int MAXCELL = 12;            // pixels a cell at most

int keyheld = 0;  // the map key was down last frame

void mark(World &w, int x, int y, unsigned char bit)
{
    if (ongrid(w, x, y))
        w.seen[x + y * w.mapxsize] |= bit;
}

// Every cell whose inside the segment from (x0, y0) to (x1, y1) crosses, in
// renderer units: the segment is cut where it crosses the grid's lines, and
// each piece lies in one cell, the one holding its middle.
void markpath(World &w, double x0, double y0, double x1, double y1, unsigned char bit)
{
    std::vector<double> cuts{0.0, 1.0};
    double dx = x1 - x0, dy = y1 - y0;
    if (dx != 0.0) {
        double a = std::min(x0, x1), b = std::max(x0, x1);
        for (double g = std::floor(a / 256.0) * 256.0 + 256.0; g < b; g += 256.0)
            cuts.push_back((g - x0) / dx);
    }
    if (dy != 0.0) {
        double a = std::min(y0, y1), b = std::max(y0, y1);
        for (double g = std::floor(a / 256.0) * 256.0 + 256.0; g < b; g += 256.0)
            cuts.push_back((g - y0) / dy);
    }
    std::sort(cuts.begin(), cuts.end());
    for (size_t i = 0; i + 1 < cuts.size(); i++) {
        if (!(cuts[i + 1] > cuts[i]))
            continue;
        double t = (cuts[i] + cuts[i + 1]) * 0.5;
        mark(w, (int)std::floor((x0 + dx * t) / 256.0), (int)std::floor((y0 + dy * t) / 256.0), bit);
    }
}

// The walls on either side of the grid line a ray stopped on, as the ray
// caster tests them.
void markwall(World &w, const Ray &r, unsigned char bit)
{
    int cx = ftoi(r.hx) >> 8, cy = ftoi(r.hy) >> 8;
    int ox = r.side == 1 ? cx : cx - 1, oy = r.side == 1 ? cy - 1 : cy;
    if (getmap(w, cx, cy) > 0)
        mark(w, cx, cy, bit);
    if (getmap(w, ox, oy) > 0)
        mark(w, ox, oy, bit);
}

void fill(unsigned char *buf, int x, int y, int wd, int ht, unsigned char c)
{
    for (int r = std::max(y, 0); r < std::min(y + ht, H); r++)
        for (int q = std::max(x, 0); q < std::min(x + wd, W); q++)
            buf[r * W + q] = c;
}

}  // namespace

void automap_input(int tab)
{
    if (tab != 0 && keyheld == 0)
        automap_shown = !automap_shown;
    keyheld = tab != 0;
}

void automap_see(World &w, int player, const Camera &cam)
{
    if (w.seen == nullptr || w.map == nullptr)
        return;
    Ray rays[W];
    float ex = 0.0f, ey = 0.0f;
    viewrays(w, cam, W, H, &ex, &ey, rays);
    unsigned char bit = (unsigned char)(1 << player);
    for (const Ray &r : rays) {
        markpath(w, ex, ey, r.hx, r.hy, bit);
        markwall(w, r, bit);
    }
}

void automap_draw(const World &w, unsigned char *buf)
{
    if (classic != 0 || automap_shown == 0 || w.seen == nullptr || w.map == nullptr)
        return;
    int s = std::min({MAXCELL, (W - 20) / w.mapxsize, (BOTTOM - TOP - 4) / w.mapysize});
    s = std::max(s, 1);
    int mw = w.mapxsize * s, mh = w.mapysize * s;
    int left = (W - mw) / 2, top = TOP + (BOTTOM - TOP - mh) / 2;
    // The whole view dimmed, and darker still under the map, so that the
    // cells stand out of it and the unseen part reads as nothing.
    const unsigned char *dim = tint_table(TINT_DARK, 2), *dark = tint_table(TINT_DARK, TINT_LEVELS);
    for (int i = 0; i < W * H; i++)
        buf[i] = dim[buf[i]];
    for (int r = std::max(top - 2, 0); r < std::min(top + mh + 2, H); r++)
        for (int q = std::max(left - 2, 0); q < std::min(left + mw + 2, W); q++)
            buf[r * W + q] = dark[buf[r * W + q]];
    const unsigned char floorc = nearest_colour(3, 11, 28), wallc = nearest_colour(54, 52, 48),
                        breakc = nearest_colour(52, 28, 8), youc = nearest_colour(63, 60, 10),
                        edgec = nearest_colour(0, 0, 0);
    for (int y = 0; y < w.mapysize; y++)
        for (int x = 0; x < w.mapxsize; x++) {
            int c = x + y * w.mapxsize;
            if ((w.seen[c] & 1) == 0)
                continue;
            unsigned char col = w.map[c] == CELL_FLOOR ? floorc : w.map[c] == CELL_BREAKABLE ? breakc : wallc;
            // Row 0 is the file's last line: it is at the bottom.
            fill(buf, left + x * s, top + (w.mapysize - 1 - y) * s, s, s, col);
        }
    // The player: a dot and a stroke along the heading, two pixels wide and
    // edged in black, so that they show over the walls as over the floor.
    const Player &p = p1(w);
    double px = left + p.xp / 65536.0 * s, py = top + (w.mapysize - p.yp / 65536.0) * s;
    double a = p.alfa / 65536.0 * 3.141592653589793 / 180.0;
    int len = std::max(6, 2 * s), dot = std::max(3, s / 2);
    int dx = (int)std::floor(px) - dot / 2, dy = (int)std::floor(py) - dot / 2;
    for (int pass = 0; pass < 2; pass++) {
        int grow = pass == 0 ? 1 : 0;
        unsigned char col = pass == 0 ? edgec : youc;
        for (int i = 0; i <= len; i++) {
            int x = (int)std::floor(px + std::cos(a) * i - 0.5), y = (int)std::floor(py - std::sin(a) * i - 0.5);
            fill(buf, x - grow, y - grow, 2 + 2 * grow, 2 + 2 * grow, col);
        }
        fill(buf, dx - grow, dy - grow, dot + 2 * grow, dot + 2 * grow, col);
    }
}

}  // namespace bombmaze
