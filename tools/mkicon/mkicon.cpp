// mkicon: draws the program's icon, a lit bomb before a brick wall, as RGBA
// PNG files at the sizes the desktop asks for. Each size is drawn afresh from
// the shapes (16 samples a pixel), not scaled from another.
// Usage: mkicon OUTDIR   writes OUTDIR/bombmaze-48.png ... bombmaze-256.png
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "assets/png.h"

namespace {

struct Rgba {
    double r, g, b, a;  // straight alpha, 0..1
};

// c over dst, with c's alpha scaled by cover.
void over(Rgba &dst, Rgba c, double cover)
{
    double a = c.a * std::clamp(cover, 0.0, 1.0);
    double out = a + dst.a * (1 - a);
    if (out <= 0) {
        dst = {0, 0, 0, 0};
        return;
    }
    dst.r = (c.r * a + dst.r * dst.a * (1 - a)) / out;
    dst.g = (c.g * a + dst.g * dst.a * (1 - a)) / out;
    dst.b = (c.b * a + dst.b * dst.a * (1 - a)) / out;
    dst.a = out;
}

Rgba rgb(int r, int g, int b, double a = 1)
{
    return {r / 255.0, g / 255.0, b / 255.0, a};
}

Rgba mix(Rgba p, Rgba q, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
}

// Inside the square from m to 1 - m with corners of radius rad.
bool inrounded(double x, double y, double m, double rad)
{
    if (x < m || y < m || x > 1 - m || y > 1 - m)
        return false;
    double cx = std::clamp(x, m + rad, 1 - m - rad), cy = std::clamp(y, m + rad, 1 - m - rad);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= rad * rad;
}

// Distance from p to the fuse, a quadratic curve from the bomb's cap to the spark.
const double F0[2] = {0.655, 0.345}, F1[2] = {0.80, 0.30}, F2[2] = {0.79, 0.15};
double fusedist(double x, double y)
{
    double best = 1e9, px = F0[0], py = F0[1];
    for (int i = 1; i <= 48; i++) {
        double t = i / 48.0, u = 1 - t;
        double qx = u * u * F0[0] + 2 * u * t * F1[0] + t * t * F2[0];
        double qy = u * u * F0[1] + 2 * u * t * F1[1] + t * t * F2[1];
        double dx = qx - px, dy = qy - py, len = dx * dx + dy * dy;
        double s = len > 0 ? std::clamp(((x - px) * dx + (y - py) * dy) / len, 0.0, 1.0) : 0;
        best = std::min(best, std::hypot(x - (px + s * dx), y - (py + s * dy)));
        px = qx;
        py = qy;
    }
    return best;
}

// The icon at one point of the unit square, y growing downwards.
Rgba sample(double x, double y)
{
    Rgba c = {0, 0, 0, 0};
    // The wall: rows of bricks, each row shifted by half a brick, darker towards the bottom.
    if (inrounded(x, y, 0.03, 0.17)) {
        int row = (int)std::floor(y * 6);
        double bx = x * 3 + (row % 2) * 0.5, fx = bx - std::floor(bx), fy = y * 6 - row;
        bool mortar = fx < 0.05 || fx > 0.95 || fy < 0.08 || fy > 0.92;
        int brick = (int)std::floor(bx) * 7 + row * 3;
        Rgba b = mix(rgb(150, 62, 40), rgb(120, 48, 34), (brick % 5) / 4.0);
        c = mortar ? rgb(70, 56, 50) : b;
        c = mix(c, rgb(20, 14, 22), y * 0.55);
    }
    // The bomb: a dark ball with a soft shadow below it, lit from the upper left.
    const double bx = 0.45, by = 0.60, br = 0.28;
    double sd = std::hypot((x - bx - 0.03) / 1.0, (y - by - 0.04) / 1.0);
    over(c, rgb(0, 0, 0, 0.45), (br + 0.05 - sd) / 0.05);
    double d = std::hypot(x - bx, y - by);
    if (d <= br + 0.02)
        over(c, rgb(8, 8, 12), 1);
    if (d <= br) {
        double lx = x - (bx - 0.10), ly = y - (by - 0.11);
        double light = 1 - std::min(1.0, std::hypot(lx, ly) / (br * 1.5));
        over(c, mix(rgb(26, 28, 38), rgb(92, 100, 124), light * light), 1);
    }
    double hx = (x - (bx - 0.11)) / 0.075, hy = (y - (by - 0.12)) / 0.05;
    over(c, rgb(235, 240, 255, 0.8), 1 - std::hypot(hx, hy));
    // The cap, a small square turned with the fuse, where the fuse leaves the ball.
    double cx = x - 0.625, cy = y - 0.375;
    double ux = (cx + cy) * 0.7071, uy = (cy - cx) * 0.7071;
    if (std::fabs(ux) < 0.055 && std::fabs(uy) < 0.075)
        over(c, mix(rgb(150, 150, 160), rgb(90, 90, 100), (ux + 0.055) / 0.11), 1);
    // The fuse, then the spark: a glow, eight rays and a white-hot middle.
    double f = fusedist(x, y);
    over(c, rgb(60, 40, 20), (0.028 - f) / 0.006 + 1);
    over(c, rgb(214, 180, 120), (0.018 - f) / 0.006 + 1);
    double sx = x - F2[0], sy = y - F2[1], s = std::hypot(sx, sy);
    over(c, rgb(255, 150, 30, 0.7), 1 - s / 0.13);
    double ang = std::atan2(sy, sx);
    double ray = std::pow(std::fabs(std::cos(ang * 4)), 12);
    over(c, rgb(255, 220, 80), (ray * 0.12 - s) / 0.02);
    over(c, rgb(255, 240, 160), (0.045 - s) / 0.01);
    over(c, rgb(255, 255, 255), (0.022 - s) / 0.01);
    return c;
}

bool draw(int size, const std::string &path)
{
    const int n = 4;  // n x n samples a pixel
    std::vector<unsigned char> px((size_t)size * size * 4);
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            double r = 0, g = 0, b = 0, a = 0;
            for (int j = 0; j < n; j++)
                for (int i = 0; i < n; i++) {
                    Rgba c = sample((x + (i + 0.5) / n) / size, (y + (j + 0.5) / n) / size);
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                }
            unsigned char *p = &px[((size_t)y * size + x) * 4];
            p[0] = a > 0 ? (unsigned char)std::lround(255 * r / a) : 0;
            p[1] = a > 0 ? (unsigned char)std::lround(255 * g / a) : 0;
            p[2] = a > 0 ? (unsigned char)std::lround(255 * b / a) : 0;
            p[3] = (unsigned char)std::lround(255 * a / (n * n));
        }
    return bombmaze::writergbapng(path.c_str(), px.data(), size, size) != 0;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkicon OUTDIR\n");
        return 2;
    }
    for (int size : {48, 64, 128, 256}) {
        std::string path = std::string(argv[1]) + "/bombmaze-" + std::to_string(size) + ".png";
        if (!draw(size, path)) {
            std::fprintf(stderr, "mkicon: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
