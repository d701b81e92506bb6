// The looks of the maze beside the stone: brick, wood and metal, each a wall,
// its breakable version, a floor and a ceiling. Every picture repeats every
// 64 pixels both ways, as the renderer lays one copy on each cell.
#include <algorithm>
#include <cmath>
#include <string>

#include "assets/themelayout.h"
#include "pictures.h"

namespace bombmaze {

namespace {

const float PI = 3.14159265f;

// x and y folded into one copy of the picture.
float wrap64(float v)
{
    v = std::fmod(v, 64.0f);
    return v < 0 ? v + 64 : v;
}

Rgb shade(Rgb c, float k)
{
    return {std::clamp(c.r * k, 0.0f, 1.0f), std::clamp(c.g * k, 0.0f, 1.0f), std::clamp(c.b * k, 0.0f, 1.0f)};
}

// A stroke drawn at its place and one picture away on every side, so that
// what crosses an edge goes on at the other.
void wrapped(Canvas &cv, const std::vector<Pt> &pts, float w0, float w1, const Paint &p)
{
    for (float dy : {-64.0f, 0.0f, 64.0f})
        for (float dx : {-64.0f, 0.0f, 64.0f}) {
            std::vector<Pt> moved = pts;
            for (Pt &q : moved)
                q = {q.x + dx, q.y + dy};
            stroke(cv, moved, w0, w1, p);
        }
}

void wrappedpoly(Canvas &cv, const std::vector<Pt> &pts, const Paint &p)
{
    for (float dy : {-64.0f, 0.0f, 64.0f})
        for (float dx : {-64.0f, 0.0f, 64.0f}) {
            std::vector<Pt> moved = pts;
            for (Pt &q : moved)
                q = {q.x + dx, q.y + dy};
            polygon(cv, moved, p);
        }
}

// A jagged crack of n steps from (x, y) heading along a.
std::vector<Pt> crackline(float x, float y, float a, int n, float step, int seed)
{
    std::vector<Pt> pts = {{x, y}};
    for (int i = 0; i < n; i++) {
        a += (hash01(i, seed, 71) - 0.5f) * 1.2f;
        float len = step * (0.7f + 0.6f * hash01(i, seed, 72));
        x += std::cos(a) * len;
        y += std::sin(a) * len;
        pts.push_back({x, y});
    }
    return pts;
}

// A crack cut into a surface: dark in its middle, a lit lip below it.
void cut(Canvas &cv, const std::vector<Pt> &pts, float w0, float w1, Rgb dark, Rgb lip)
{
    std::vector<Pt> low = pts;
    for (Pt &q : low)
        q.y += 0.9f;
    wrapped(cv, low, w0 * 0.8f, w1 * 0.8f, solid(lip));
    wrapped(cv, pts, w0, w1, solid(dark));
}

// A hole knocked through: a ragged outline of n points round (cx, cy), black
// inside, with a lit rim on its lower edge and a shadowed one above.
void hole(Canvas &cv, float cx, float cy, float rx, float ry, int seed, Rgb lit, Rgb deep)
{
    std::vector<Pt> rim, in;
    const int n = 14;
    for (int i = 0; i < n; i++) {
        float a = i * 2 * PI / n;
        float r = 0.65f + 0.45f * hash01(i, seed, 73);
        rim.push_back({cx + std::cos(a) * rx * r * 1.18f, cy + std::sin(a) * ry * r * 1.18f});
        in.push_back({cx + std::cos(a) * rx * r, cy + std::sin(a) * ry * r});
    }
    wrappedpoly(cv, rim, [=](float, float y) { return y > cy ? lit : shade(lit, 0.45f); });
    wrappedpoly(cv, in, solid(deep));
}

// -- Brick: red bricks in running bond, eight courses of 8.

// The brick a point lies in: its course, its column, and where in it.
struct BrickAt {
    int row, col;
    float u, v;  // from the brick's top left, within 16 x 8
};

BrickAt brickat(float x, float y)
{
    x = wrap64(x);
    y = wrap64(y);
    int row = (int)(y / 8);
    float bx = wrap64(x + (row % 2) * 8);
    int col = (int)(bx / 16);
    return {row, col, bx - col * 16, y - row * 8};
}

Rgb brick(float x, float y)
{
    BrickAt b = brickat(x, y);
    float n = vnoise(x / 2, y / 2, 32, 81) * 0.6f + vnoise(x, y, 64, 82) * 0.4f;
    const float m = 1.4f;  // mortar
    if (b.u < m || b.v < m)
        return rc(R_CREAM, 0.22f + 0.12f * n);
    float tint = hash01(b.col, b.row, 83);
    float t = 0.34f + 0.12f * tint + 0.16f * (n - 0.5f);
    if (b.v < m + 1.5f)
        t += 0.1f;
    if (b.v > 8 - 1.5f || b.u > 16 - 1.2f)
        t -= 0.1f;
    if (hash01((int)wrap64(x), (int)wrap64(y), 84) > 0.97f)
        t -= 0.08f;
    Rgb c = mix(rc(R_RED, t), rc(R_COAT, t + 0.06f), 0.45f);
    // Some bricks burnt darker, a few nearer orange.
    if (tint > 0.8f)
        c = mix(c, rc(R_COAT, t * 0.9f), 0.6f);
    else if (tint < 0.15f)
        c = mix(c, rc(R_EMBER, 0.4f + 0.2f * n), 0.2f);
    return c;
}

Picture brick_wall(const Palette &pal)
{
    Canvas cv = canvas(64, 64);
    rect(cv, 0, 0, 64, 64, brick);
    return finish(cv, pal, false);
}

// The breakable brick: sooty and dusty, split by a stair-step crack that
// follows the joints, with bricks knocked out.
Picture brick_breakable(const Palette &pal)
{
    Canvas cv = canvas(64, 64);
    rect(cv, 0, 0, 64, 64, [](float x, float y) {
        float n = vnoise(x / 4, y / 4, 16, 85);
        return mix(brick(x, y), rc(R_TAN, 0.2f + 0.25f * n), 0.35f);
    });
    // The stair-step crack: down the joints, a brick across at each course.
    std::vector<Pt> stair;
    float x = 10;
    for (int row = 0; row <= 8; row++) {
        float y = row * 8.0f + 0.7f;
        stair.push_back({x, y});
        x += (row % 2 == 0 ? 8.0f : 0.0f) + 4.0f * hash01(row, 1, 86);
        stair.push_back({x, y + 0.2f});
        stair.push_back({x + 0.5f, y + 8});
    }
    cut(cv, stair, 1.8f, 1.4f, rc(R_GREY, 0.04f), rc(R_CREAM, 0.45f));
    // Bricks gone: holes where they were.
    hole(cv, 44, 20, 8, 4.5f, 1, rc(R_RED, 0.5f), rc(R_GREY, 0.02f));
    hole(cv, 22, 46, 7, 4.2f, 2, rc(R_RED, 0.5f), rc(R_GREY, 0.02f));
    // Cracks out of the holes into the bricks around them.
    for (int i = 0; i < 4; i++) {
        float a = i * PI / 2 + 0.5f;
        cut(cv, crackline(44 + std::cos(a) * 6, 20 + std::sin(a) * 3, a, 4, 2.5f, 10 + i), 1.1f, 0.5f,
            rc(R_GREY, 0.05f), rc(R_RED, 0.55f));
        cut(cv, crackline(22 + std::cos(a) * 5, 46 + std::sin(a) * 3, a + 0.4f, 4, 2.5f, 20 + i), 1.1f, 0.5f,
            rc(R_GREY, 0.05f), rc(R_RED, 0.55f));
    }
    return finish(cv, pal, false);
}

// Square clay tiles, two to a side of a cell's quarter, in two tones.
Picture brick_floor(const Palette &pal)
{
    Canvas cv = canvas(64, 64);
    rect(cv, 0, 0, 64, 64, [](float x, float y) {
        int tx = (int)(x / 16), ty = (int)(y / 16);
        float u = x - tx * 16, v = y - ty * 16;
        float n = vnoise(x / 2, y / 2, 32, 87);
        if (u < 1.2f || v < 1.2f)
            return rc(R_SLATE, 0.12f + 0.08f * n);
        float t = 0.4f + 0.1f * hash01(tx, ty, 88) + 0.15f * (n - 0.5f);
        if (u < 3 || v < 3)
            t += 0.08f;
        return (tx + ty) % 2 == 0 ? rc(R_COAT, t) : rc(R_TAN, t * 0.85f);
    });
    return finish(cv, pal, false);
}

// Whitewashed plaster between two dark timber beams.
Picture brick_ceiling(const Palette &pal)
{
    Canvas cv = canvas(64, 64);
    rect(cv, 0, 0, 64, 64, [](float x, float y) {
        float n = vnoise(x / 4, y / 4, 16, 89);
        float b = std::fmod(y, 32.0f);
        if (b < 10) {
            float grain = vnoise(x / 8, y, 8, 90);
            float t = 0.22f + 0.1f * grain - (b < 1.5f || b > 8.5f ? 0.1f : 0.0f);
            return rc(R_COAT, t);
        }
        float t = 0.42f + 0.1f * n - (b < 13 ? 0.15f : 0.0f);
        return rc(R_CREAM, t);
    });
    return finish(cv, pal, false);
}

// -- Wood: upright planks on the walls, boards on the floor.

// Grain: streaks along v, varying across u, with a knot now and then.
float grain(float u, float v, int seed)
{
    float g = vnoise(u, v / 8, 8, seed) * 0.6f + vnoise(u * 2, v / 4, 16, seed + 1) * 0.4f;
    return 0.5f + 0.5f * std::sin(g * 9);
}

Rgb plank(float x, float y)
{
    x = wrap64(x);
    y = wrap64(y);
    int p = (int)(x / 16);
    float u = x - p * 16;
    float t = 0.36f + 0.12f * hash01(p, 0, 91) + 0.12f * (grain(x, y, 92 + p) - 0.5f);
    if (u < 1.3f)
        return rc(R_COAT, 0.08f);
    if (u < 2.5f)
        t += 0.08f;
    if (u > 14.5f)
        t -= 0.1f;
    Rgb c = hash01(p, 1, 91) > 0.5f ? rc(R_TAN, t) : mix(rc(R_TAN, t), rc(R_COAT, t), 0.5f);
    // Nails near the top and the bottom of each plank.
    for (float ny : {6.0f, 58.0f}) {
        float dx = u - 8, dy = y - ny;
        if (dx * dx + dy * dy < 2.2f)
            return rc(R_GREY, dx + dy < 0 ? 0.7f : 0.3f);
    }
    return c;
}

Picture wood_wall(const Palette &pal)
{
    Canvas cv = canvas(64, 64);
    rect(cv, 0, 0, 64, 64, plank);
    return finish(cv, pal, false);
}

// The breakable wood: grey and weathered, split along the grain, with a board
// smashed through and splinters round the hole.
Picture wood_breakable(const Palette &pal)
{
    Canvas cv = canvas(64, 64);
    rect(cv, 0, 0, 64, 64, [](float x, float y) {
        float n = vnoise(x / 4, y / 4, 16, 93);
        return mix(plank(x, y), rc(R_HORN, 0.3f + 0.2f * n), 0.4f);
    });
    // Splits down the planks.
    const float sx[4] = {5, 22, 37, 55};
    for (int i = 0; i < 4; i++) {
        std::vector<Pt> split = {{sx[i], 4.0f + 10 * hash01(i, 2, 94)}};
        for (int k = 1; k <= 6; k++)
            split.push_back({sx[i] + 2.4f * (hash01(i, k, 95) - 0.5f), split[0].y + k * (6 + 2 * hash01(i, k, 96))});
        cut(cv, split, 1.3f, 0.5f, rc(R_COAT, 0.03f), rc(R_TAN, 0.75f));
    }
    // The smashed board: a ragged hole with pale splinters sticking in.
    hole(cv, 32, 34, 11, 13, 3, rc(R_TAN, 0.8f), rc(R_GREY, 0.02f));
    for (int i = 0; i < 9; i++) {
        float a = i * 2 * PI / 9 + 0.3f;
        float r0 = 12 + 2 * hash01(i, 4, 97), r1 = 6 + 3 * hash01(i, 5, 97);
        Pt out{32 + std::cos(a) * r0 * 0.9f, 34 + std::sin(a) * r0 * 1.05f};
        Pt in{32 + std::cos(a + 0.15f) * r1, 34 + std::sin(a + 0.15f) * r1 * 1.15f};
        wrapped(cv, {out, in}, 2.2f, 0.4f, grad(R_TAN, out.x, out.y, in.x, in.y, 0.7f, 0.95f));
    }
    return finish(cv, pal, false);
}

// Floorboards across, each 8 wide, their ends staggered.
Picture wood_floor(const Palette &pal)
{
    Canvas cv = canvas(64, 64);
    rect(cv, 0, 0, 64, 64, [](float x, float y) {
        int b = (int)(y / 8);
        float v = y - b * 8;
        float end = std::fmod(x + 23.0f * b, 64.0f);
        float t = 0.3f + 0.12f * hash01(b, 0, 98) + 0.14f * (grain(y * 2, x, 99 + b) - 0.5f);
        if (v < 1.0f || end < 1.0f)
            return rc(R_COAT, 0.06f);
        if (v > 6.8f)
            t -= 0.08f;
        return mix(rc(R_COAT, t * 0.85f), rc(R_HORN, t * 0.8f), 0.3f);
    });
    return finish(cv, pal, false);
}

// A coffered ceiling: dark beams round sunken panels.
Picture wood_ceiling(const Palette &pal)
{
    Canvas cv = canvas(64, 64);
    rect(cv, 0, 0, 64, 64, [](float x, float y) {
        float u = std::fmod(x, 32.0f), v = std::fmod(y, 32.0f);
        float edge = std::min(std::min(u, 32 - u), std::min(v, 32 - v));
        float g = grain(x, y, 100);
        if (edge < 4)
            return rc(R_COAT, 0.14f + 0.08f * g + (u < 4 && v > 4 && v < 28 ? 0.06f : 0.0f));
        float t = 0.3f + 0.08f * g - (edge < 6 ? 0.1f : 0.0f);
        return rc(R_TAN, t);
    });
    return finish(cv, pal, false);
}

// -- Metal: riveted plates, a hazard band, tread plate and a grille.

Rgb plate(float x, float y)
{
    x = wrap64(x);
    y = wrap64(y);
    int px = (int)(x / 32), py = (int)(y / 32);
    float u = x - px * 32, v = y - py * 32;
    float brush = vnoise(x / 8, y, 8, 101 + py) * 0.7f + vnoise(x, y / 2, 32, 102) * 0.3f;
    if (u < 1.0f || v < 1.0f)
        return rc(R_STEEL, 0.06f);
    float t = 0.5f + 0.08f * hash01(px, py, 103) + 0.1f * (brush - 0.5f);
    if (u < 2.2f || v < 2.2f)
        t += 0.12f;
    if (u > 30.5f || v > 30.5f)
        t -= 0.14f;
    // Rivets along the plate's rim, lit on the upper left.
    for (float rx : {5.0f, 16.0f, 27.0f})
        for (float ry : {5.0f, 27.0f}) {
            for (int k = 0; k < 2; k++) {
                float ax = k == 0 ? rx : ry, ay = k == 0 ? ry : rx;
                float dx = u - ax, dy = v - ay;
                if (dx * dx + dy * dy < 3.0f)
                    return rc(R_STEEL, dx + dy < 0 ? 0.85f : 0.3f);
            }
        }
    return mix(rc(R_STEEL, t), rc(R_GREY, t), 0.35f);
}

// Yellow and black stripes along the wall's foot.
Rgb hazard(float x, float y, Rgb above)
{
    if (y < 50 || y > 60)
        return above;
    if (y < 51 || y > 59)
        return rc(R_STEEL, 0.08f);
    bool dark = std::fmod(wrap64(x) + y, 16.0f) < 8;
    return dark ? rc(R_GREY, 0.08f) : rc(R_GOLD, 0.62f);
}

Picture metal_wall(const Palette &pal)
{
    Canvas cv = canvas(64, 64);
    rect(cv, 0, 0, 64, 64, [](float x, float y) { return hazard(x, y, plate(x, y)); });
    return finish(cv, pal, false);
}

// The breakable metal: rusted through in patches, dented, torn open with the
// edges bent back.
Picture metal_breakable(const Palette &pal)
{
    Canvas cv = canvas(64, 64);
    rect(cv, 0, 0, 64, 64, [](float x, float y) {
        Rgb c = hazard(x, y, plate(x, y));
        float r = vnoise(x / 8, y / 8, 8, 104) * 0.7f + vnoise(x / 2, y / 2, 32, 105) * 0.3f;
        if (r > 0.5f)
            return mix(c, rc(R_COAT, 0.3f + 0.5f * (r - 0.5f)), std::min(0.85f, (r - 0.5f) * 3));
        return c;
    });
    // The tear: a jagged gash with its lips lit and bent.
    hole(cv, 36, 24, 10, 8, 5, rc(R_STEEL, 0.9f), rc(R_GREY, 0.02f));
    for (int i = 0; i < 5; i++) {
        float a = i * 2 * PI / 5 + 0.7f;
        cut(cv, crackline(36 + std::cos(a) * 9, 24 + std::sin(a) * 7, a, 5, 2.8f, 30 + i), 1.4f, 0.5f,
            rc(R_GREY, 0.03f), rc(R_STEEL, 0.85f));
    }
    // Dents: dark rings half lit.
    for (int i = 0; i < 2; i++) {
        float cx = i == 0 ? 12.0f : 50.0f, cy = i == 0 ? 40.0f : 44.0f;
        ellipse(cv, cx, cy, 5, 4, ball(R_STEEL, cx + 1, cy + 1, 5, 4, 0.75f, 0.2f));
    }
    return finish(cv, pal, false);
}

// Tread plate: raised diagonal bars in pairs.
Picture metal_floor(const Palette &pal)
{
    Canvas cv = canvas(64, 64);
    rect(cv, 0, 0, 64, 64, [](float x, float y) {
        int cx = (int)(x / 8), cy = (int)(y / 8);
        float u = x - cx * 8 - 4, v = y - cy * 8 - 4;
        // Each cell's bar leans one way, its neighbours' the other.
        float s = (cx + cy) % 2 == 0 ? 1.0f : -1.0f;
        float along = (u + s * v) * 0.7071f, across = (u - s * v) * 0.7071f;
        float n = vnoise(x / 4, y / 4, 16, 106);
        if (std::fabs(along) < 3.2f && std::fabs(across) < 1.0f)
            return rc(R_GREY, across < 0 ? 0.62f : 0.3f);
        return mix(rc(R_GREY, 0.4f + 0.08f * n), rc(R_STEEL, 0.45f), 0.4f);
    });
    return finish(cv, pal, false);
}

// A grille of slats over the dark, with a lamp's blue glow in every second bay.
Picture metal_ceiling(const Palette &pal)
{
    Canvas cv = canvas(64, 64);
    rect(cv, 0, 0, 64, 64, [](float x, float y) {
        float u = std::fmod(x, 32.0f), v = std::fmod(y, 8.0f);
        if (u < 3)
            return rc(R_STEEL, u < 1.2f ? 0.65f : 0.35f);
        if (v < 3)
            return rc(R_STEEL, v < 1.2f ? 0.55f : 0.3f);
        bool lamp = ((int)(x / 32) + (int)(y / 32)) % 2 == 0;
        return lamp ? rc(R_BLUE, 0.55f + 0.1f * std::sin(u / 29 * PI)) : rc(R_STEEL, 0.05f);
    });
    return finish(cv, pal, false);
}

PicFile theme(const Palette &pal, const std::string &name, Picture (*wall)(const Palette &),
              Picture (*breakable)(const Palette &), Picture (*floor)(const Palette &),
              Picture (*ceiling)(const Palette &))
{
    PicFile f{std::string(THEME_PREFIX) + name + THEME_SUFFIX, pal, {}};
    f.frames.resize(THEME_PICTURES);
    f.frames[THEME_WALL] = wall(pal);
    f.frames[THEME_BREAKABLE] = breakable(pal);
    f.frames[THEME_FLOOR] = floor(pal);
    f.frames[THEME_CEILING] = ceiling(pal);
    return f;
}

}  // namespace

std::vector<PicFile> theme_pictures(void)
{
    Palette pal = game_palette();
    return {theme(pal, "brick", brick_wall, brick_breakable, brick_floor, brick_ceiling),
            theme(pal, "wood", wood_wall, wood_breakable, wood_floor, wood_ceiling),
            theme(pal, "metal", metal_wall, metal_breakable, metal_floor, metal_ceiling)};
}

}  // namespace bombmaze
