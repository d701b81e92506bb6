// The menu's pictures: the menu screen, its pointer, the three message boxes
// and the intro picture.
#include <algorithm>
#include <cmath>

#include "assets/menulayout.h"
#include "pictures.h"

namespace bombmaze {

namespace {

const char *const items[ITEM_COUNT] = {"New game", "Load game", "Save game", "Custom map", "Quit"};
const char *const boxes[BOX_COUNT] = {"Game saved", "Cannot load the custom map", "Cannot load the saved game"};

Rgb scale(Rgb c, float k)
{
    return {c.r * k, c.g * k, c.b * k};
}

// The game's name in flame colours, centred on the column cx.
void title(Canvas &cv, float cx, float y, float s)
{
    const std::string name = "BOMBMAZE";
    float x = std::round(cx - text_width(name, s) / 2);
    ltext(
        cv, x, y, s, name,
        [=](float, float py) {
        float t = (py - y) / (7 * s);
        return t < 0.5f ? rc(R_FLAME, 1 - t * 1.2f) : rc(R_EMBER, 1.6f - t);
        },
        s * 0.3f);
}

Picture menu_screen(const Palette &pal)
{
    Canvas cv = canvas(320, 200);
    // Dim stone all over, darker towards the edges.
    rect(cv, 0, 0, 320, 200, [](float x, float y) {
        float dx = (x - 160) / 160, dy = (y - 100) / 100;
        float k = 0.55f - 0.25f * (dx * dx + dy * dy);
        return scale(stone(x * 0.75f, y * 0.75f), std::max(0.18f, k));
    });
    title(cv, 160, 14, 5);
    // A dark panel behind the items, framed in gold.
    float px0 = 54, py0 = 60, px1 = 212, py1 = 164;
    rect(cv, px0 - 2, py0 - 2, px1 + 2, py1 + 2, solid(ink()));
    rect(cv, px0 - 1, py0 - 1, px1 + 1, py1 + 1, solid(rc(R_GOLD, 0.45f)));
    rect(cv, px0, py0, px1, py1, [](float, float y) { return rc(R_STEEL, 0.2f + 0.1f * (y - 60) / 104); });
    for (int i = 0; i < ITEM_COUNT; i++) {
        float x = ppos[i][0] + PTR_W + 5, y = ppos[i][1];
        ltext(cv, x, y, 2, items[i], grad(R_GOLD, 0, y, 0, y + 14, 0.95f, 0.5f), 0.75f);
    }
    bomb(cv, 262, 118, 34, 11, 0.3f);
    // The two kinds of enemy keep watch beside the panel.
    cv.tf = {1, 56, 0.4f, 0};
    draw_tuton(cv, 0);
    cv.tf = {1, 110, 0.4f, 0};
    draw_muflon(cv, 0);
    cv.tf = {};
    const std::string help = "Up, Down: choose   Enter: go   Esc: back to the game";
    text(cv, std::round(160 - text_width(help, 1) / 2), 184, 1, help, solid(rc(R_STONE, 0.75f)));
    return finish(cv, pal, false, true);
}

Picture pointer(const Palette &pal)
{
    Canvas cv = canvas(PTR_W, PTR_H);
    opolygon(cv, {{1.5f, 4.5f}, {10, 4.5f}, {10, 1}, {19.5f, 6.5f}, {10, 12}, {10, 8.5f}, {1.5f, 8.5f}},
             grad(R_FLAME, 10, 1, 10, 12, 0.9f, 0.1f), 1.0f);
    return finish(cv, pal, false);
}

Picture mbox(const Palette &pal, int i)
{
    int w = mboxsize[i][0], h = mboxsize[i][1];
    Canvas cv = canvas(w, h);
    box_ground(cv, w, h);
    float x = std::round((w - text_width(boxes[i], 1)) / 2);
    text(cv, x, (float)((h - 7) / 2), 1, boxes[i], solid(rc(R_GREY, 1)));
    return finish(cv, pal, false);
}

// The colour seen along one ray through a small maze of our stone: walls one
// cell high, the eye half-way up, the view fading into the dark.
Rgb maze_ray(const char *const *grid, float ex, float ey, float dx, float dy, float dz)
{
    int cx = (int)ex, cy = (int)ey;
    int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    float tdx = dx != 0 ? std::fabs(1 / dx) : 1e30f, tdy = dy != 0 ? std::fabs(1 / dy) : 1e30f;
    float tx = dx != 0 ? (dx < 0 ? ex - cx : cx + 1 - ex) * tdx : 1e30f;
    float ty = dy != 0 ? (dy < 0 ? ey - cy : cy + 1 - ey) * tdy : 1e30f;
    float t = 0;
    bool side = false;
    for (int i = 0; i < 64; i++) {
        if (tx < ty) {
            t = tx;
            tx += tdx;
            cx += sx;
            side = false;
        } else {
            t = ty;
            ty += tdy;
            cy += sy;
            side = true;
        }
        if (cy < 0 || cy >= 8 || cx < 0 || cx >= 8 || grid[cy][cx] != '.')
            break;
    }
    float z = 0.5f + dz * t;
    Rgb c;
    float dist = t;
    if (z > 1 || z < 0) {
        // Floor or ceiling: where the ray meets the plane.
        float tp = dz > 0 ? 0.5f / dz : -0.5f / dz;
        float hx = ex + dx * tp, hy = ey + dy * tp;
        c = scale(stone(hx * 64, hy * 64), dz > 0 ? 0.55f : 0.8f);
        dist = tp;
    } else {
        float u = side ? ex + dx * t : ey + dy * t;
        c = scale(stone((u - std::floor(u)) * 64, (1 - z) * 64), side ? 0.85f : 1.0f);
    }
    float fog = std::clamp(1.25f - dist * 0.22f, 0.0f, 1.0f);
    return scale(c, fog);
}

Picture intro_screen(const Palette &pal)
{
    static const char *const grid[8] = {
        "########", "#......#", "#.##.#.#", "#.#..#.#", "#.#.##.#", "#.#....#", "#.####.#", "########",
    };
    Canvas cv = canvas(320, 200);
    rect(cv, 0, 0, 320, 200, [](float x, float y) {
        // Eye in cell (1, 6) looking along the corridor towards row 1.
        float fx = (x - 160) / 160 * 0.6f, fy = (y - 110) / 160 * 0.6f;
        float dx = fx, dy = -1;
        float l = std::sqrt(dx * dx + dy * dy);
        return maze_ray(grid, 1.5f, 6.6f, dx / l, dy / l, -fy / l);
    });
    // A muflon down the corridor, a tuton nearer, a bomb at our feet.
    cv.tf = {136, 96, 0.38f, 0};
    draw_muflon(cv, 1);
    cv.tf = {60, 106, 0.7f, 0};
    draw_tuton(cv, 2);
    cv.tf = {};
    title(cv, 160, 12, 6);
    bomb(cv, 236, 150, 36, 12, 0.2f);
    return finish(cv, pal, false, true);
}

}  // namespace

void ltext(Canvas &cv, float x, float y, float s, const std::string &str, const Paint &p, float rim)
{
    for (float dy = -rim; dy <= rim + 0.01f; dy += rim)
        for (float dx = -rim; dx <= rim + 0.01f; dx += rim)
            text(cv, x + dx, y + dy, s, str, solid(ink()));
    text(cv, x + rim * 2, y + rim * 2, s, str, solid(ink()));
    text(cv, x, y, s, str, p);
}

void box_ground(Canvas &cv, int w, int h)
{
    rect(cv, 0, 0, (float)w, (float)h, solid(ink()));
    rect(cv, 1, 1, (float)w - 1, (float)h - 1, solid(rc(R_GOLD, 0.6f)));
    rect(cv, 2, 2, (float)w - 2, (float)h - 2, [h](float, float y) { return rc(R_BLUE, 0.28f - 0.1f * y / h); });
}

std::vector<PicFile> menu_pictures(void)
{
    Palette pal = game_palette();
    std::vector<PicFile> out;
    out.push_back({MENU_CEL, pal, {menu_screen(pal)}});
    out.push_back({PTR_CEL, pal, {pointer(pal)}});
    PicFile mb{MBOXES_CEL, pal, {}};
    for (int i = 0; i < BOX_COUNT; i++)
        mb.frames.push_back(mbox(pal, i));
    out.push_back(mb);
    out.push_back({INTRO_CEL, pal, {intro_screen(pal)}});
    return out;
}

}  // namespace bombmaze
