#include "curve.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "assets/pictures.h"

namespace bombmaze {

namespace {

struct Rgb {
    unsigned char r, g, b;
};

const Rgb PAPER = {250, 250, 246}, INK = {40, 40, 48}, GRID = {214, 214, 208}, RATE = {92, 156, 92},
          SHORT = {210, 96, 64}, TIME = {48, 92, 176};

// The two panels: their tops and bottoms, and the plot's left and right.
constexpr int LEFT = 56, RIGHT = CURVE_W - 16;
constexpr int RATE_TOP = 28, RATE_BOTTOM = 160;
constexpr int TIME_TOP = 200, TIME_BOTTOM = 350;
constexpr int KEY_TOP = TIME_BOTTOM + 28;  // the key from each level's place to its name

struct Canvas {
    std::vector<unsigned char> px = std::vector<unsigned char>((size_t)CURVE_W * CURVE_H * 3);
};

void dot(Canvas &cv, int x, int y, Rgb c)
{
    if (x < 0 || y < 0 || x >= CURVE_W || y >= CURVE_H)
        return;
    unsigned char *p = &cv.px[((size_t)y * CURVE_W + x) * 3];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
}

void box(Canvas &cv, int x0, int y0, int x1, int y1, Rgb c)
{
    for (int y = std::min(y0, y1); y <= std::max(y0, y1); y++)
        for (int x = std::min(x0, x1); x <= std::max(x0, x1); x++)
            dot(cv, x, y, c);
}

// A line two pixels thick, step by step along its longer axis.
void line(Canvas &cv, int x0, int y0, int x1, int y1, Rgb c)
{
    int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int i = 0; i <= n; i++) {
        int x = x0 + (n == 0 ? 0 : (x1 - x0) * i / n), y = y0 + (n == 0 ? 0 : (y1 - y0) * i / n);
        box(cv, x, y, x + 1, y + 1, c);
    }
}

void text(Canvas &cv, int x, int y, const std::string &s, Rgb c)
{
    glyph_pixels(s, [&](int gx, int gy) { dot(cv, x + gx, y + gy, c); });
}

int width(const std::string &s)
{
    return (int)s.size() * GLYPH_W;
}

// A round number of seconds above every time drawn: the time panel's top.
double timescale(const std::vector<LevelFigures> &levels)
{
    double most = 0;
    for (const LevelFigures &f : levels)
        most = std::max({most, f.median, f.q3});
    for (double top : {10.0, 20.0, 30.0, 60.0, 120.0, 180.0, 300.0, 600.0})
        if (most <= top)
            return top;
    return std::ceil(most / 600) * 600;
}

}  // namespace

std::vector<unsigned char> draw_curve(const std::vector<LevelFigures> &levels)
{
    Canvas cv;
    box(cv, 0, 0, CURVE_W - 1, CURVE_H - 1, PAPER);
    size_t n = levels.size();
    double slot = n > 0 ? (double)(RIGHT - LEFT) / (double)n : 0;
    auto mid = [&](size_t i) { return LEFT + (int)((double)i * slot + slot / 2); };
    // The clear rate: grid lines at 0, 50, 90 and 100 %, a bar a level, red under 90 %.
    for (int pc : {0, 50, 90, 100}) {
        int y = RATE_BOTTOM - (RATE_BOTTOM - RATE_TOP) * pc / 100;
        box(cv, LEFT, y, RIGHT, y, pc == 0 ? INK : GRID);
        std::string label = std::to_string(pc) + "%";
        if (pc != 90)  // too near 100 % for a label of its own
            text(cv, LEFT - 6 - width(label), y - GLYPH_H / 2, label, INK);
    }
    text(cv, LEFT, RATE_TOP - GLYPH_H - 8, "clear rate", INK);
    for (size_t i = 0; i < n; i++) {
        const LevelFigures &f = levels[i];
        double rate = f.runs > 0 ? (double)f.cleared / f.runs : 0;
        int half = std::max(2, (int)(slot * 0.3));
        int top = RATE_BOTTOM - (int)std::lround((RATE_BOTTOM - RATE_TOP) * rate);
        box(cv, mid(i) - half, top, mid(i) + half, RATE_BOTTOM - 1, rate >= 0.9 ? RATE : SHORT);
    }
    // The time to the clear: grid lines at quarters of the scale, the quartiles
    // as a stroke, the medians joined level to level.
    double scale = timescale(levels);
    auto ty = [&](double s) { return TIME_BOTTOM - (int)std::lround((TIME_BOTTOM - TIME_TOP) * s / scale); };
    for (int q = 0; q <= 4; q++) {
        double s = scale * q / 4;
        box(cv, LEFT, ty(s), RIGHT, ty(s), q == 0 ? INK : GRID);
        char label[16];
        std::snprintf(label, sizeof label, "%gs", s);
        text(cv, LEFT - 6 - width(label), ty(s) - GLYPH_H / 2, label, INK);
    }
    text(cv, LEFT, TIME_TOP - GLYPH_H - 8, "median time to the clear, 1st to 3rd quartile", INK);
    int lastx = -1, lasty = -1;
    for (size_t i = 0; i < n; i++) {
        const LevelFigures &f = levels[i];
        if (f.median < 0) {
            lastx = -1;  // never cleared: the line breaks
            continue;
        }
        int x = mid(i);
        box(cv, x, ty(f.q3), x + 1, ty(f.q1), TIME);
        box(cv, x - 4, ty(f.q1), x + 5, ty(f.q1), TIME);
        box(cv, x - 4, ty(f.q3), x + 5, ty(f.q3), TIME);
        if (lastx >= 0)
            line(cv, lastx, lasty, x, ty(f.median), TIME);
        box(cv, x - 3, ty(f.median) - 3, x + 4, ty(f.median) + 4, TIME);
        lastx = x;
        lasty = ty(f.median);
    }
    // Each level's place under the panels, and a key from place to name in
    // columns below: the names are too long to stand side by side.
    constexpr int COLUMNS = 4;
    const int rows = (int)(n + COLUMNS - 1) / COLUMNS;
    for (size_t i = 0; i < n; i++) {
        const std::string place = std::to_string(i + 1);
        text(cv, mid(i) - width(place) / 2, TIME_BOTTOM + 8, place, INK);
        const int col = (int)i / std::max(rows, 1), row = (int)i % std::max(rows, 1);
        text(cv, LEFT + col * ((RIGHT - LEFT) / COLUMNS), KEY_TOP + row * (GLYPH_H + 3), place + " " + levels[i].level,
             INK);
    }
    return std::move(cv.px);
}

}  // namespace bombmaze
