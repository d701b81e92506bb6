// The overlay's pictures (the font, the icons, the colour key, the box rows),
// the cracked stone of the breakable walls and the ending picture.
#include <algorithm>
#include <cmath>

#include "assets/hudlayout.h"
#include "pictures.h"

namespace bombmaze {

namespace {

const float PI = 3.14159265f;

Rgb scale(Rgb c, float k)
{
    return {c.r * k, c.g * k, c.b * k};
}

// The game's own font, one palette index for every lit cell.
Picture font(const Palette &pal)
{
    Picture p{FONT_W, FONT_H, std::vector<unsigned char>((size_t)FONT_W * FONT_H, 0)};
    unsigned char lit = (unsigned char)nearest(pal, rc(R_GREY, 1));
    for (int c = 32; c < 128; c++) {
        int x0 = (c - 32) % FONT_COLS * GLYPH_W, y0 = (c - 32) / FONT_COLS * GLYPH_H;
        for (int row = 0; row < GLYPH_H; row++)
            for (int col = 0; col < GLYPH_W; col++) {
                // The dash spans the whole cell, so that it reads as one long stroke.
                bool on = c == GLYPH_DASH ? row == 3 : glyph_cell((char)c, col, row);
                if (on)
                    p.pix[(size_t)(y0 + row) * FONT_W + x0 + col] = lit;
            }
    }
    return p;
}

Picture icon_bomb(const Palette &pal)
{
    Canvas cv = canvas(ICON_W, ICON_H);
    oellipse(cv, 5.0f, 7.5f, 3.7f, 3.7f, ball(R_STEEL, 5.0f, 7.5f, 3.7f, 3.7f, 0.05f, 0.7f), 0.7f);
    ellipse(cv, 3.9f, 6.3f, 1.0f, 0.8f, solid(rc(R_STEEL, 0.95f)));
    stroke(cv, {{7.4f, 4.6f}, {8.4f, 3.0f}, {9.4f, 2.4f}}, 1.2f, 1.0f, solid(rc(R_TAN, 0.75f)));
    ellipse(cv, 9.9f, 2.0f, 1.7f, 1.7f, solid(rc(R_FLAME, 0.3f)));
    ellipse(cv, 9.9f, 2.0f, 0.8f, 0.8f, solid(rc(R_FLAME, 1)));
    return finish(cv, pal, true);
}

// The reach of a blast: its cross of flames, hot at the heart.
Picture icon_range(const Palette &pal)
{
    Canvas cv = canvas(ICON_W, ICON_H);
    Paint heat = [](float x, float y) {
        float d = std::max(std::fabs(x - 6), std::fabs(y - 6)) / 5.2f;
        return d < 0.4f ? rc(R_FLAME, 0.9f - d) : rc(R_EMBER, 1.15f - 0.6f * d);
    };
    std::vector<Pt> cross = {{4.4f, 0.8f},  {7.6f, 0.8f},  {7.6f, 4.4f}, {11.2f, 4.4f}, {11.2f, 7.6f}, {7.6f, 7.6f},
                             {7.6f, 11.2f}, {4.4f, 11.2f}, {4.4f, 7.6f}, {0.8f, 7.6f},  {0.8f, 4.4f},  {4.4f, 4.4f}};
    polygon(cv, cross, heat);
    return finish(cv, pal, true);
}

// The tuton's face: a green ball with pointed ears, staring eyes, teeth.
Picture icon_tuton(const Palette &pal)
{
    Canvas cv = canvas(ICON_W, ICON_H);
    for (int side = -1; side <= 1; side += 2) {
        float s = (float)side;
        opolygon(cv, {{6 + s * 1.2f, 3.2f}, {6 + s * 4.6f, 0.6f}, {6 + s * 4.4f, 4.6f}}, solid(rc(R_GREEN, 0.6f)),
                 0.6f);
    }
    oellipse(cv, 6, 6.8f, 4.8f, 4.3f, ball(R_GREEN, 6, 6.8f, 4.8f, 4.3f, 0.1f, 0.85f), 0.7f);
    for (int side = -1; side <= 1; side += 2) {
        float ex = 6 + side * 2.0f;
        ellipse(cv, ex, 5.6f, 1.35f, 1.5f, solid(rc(R_GREY, 1)));
        ellipse(cv, ex + side * 0.3f, 5.9f, 0.6f, 0.7f, solid(ink()));
    }
    rect(cv, 3.6f, 8.4f, 8.4f, 9.6f, solid(rc(R_PINK, 0.2f)));
    return finish(cv, pal, true);
}

// The muflon's head: a long brown face, pale muzzle, curled horns.
Picture icon_muflon(const Palette &pal)
{
    Canvas cv = canvas(ICON_W, ICON_H);
    for (int side = -1; side <= 1; side += 2) {
        float s = (float)side;
        std::vector<Pt> curl =
            bezier({6 + s * 1.4f, 2.6f}, {6 + s * 4.6f, 0.2f}, {6 + s * 6.0f, 4.4f}, {6 + s * 3.6f, 6.2f}, 10);
        ostroke(cv, curl, 2.0f, 1.2f, solid(rc(R_HORN, 0.7f)), 0.5f);
    }
    oellipse(cv, 6, 6.4f, 2.9f, 4.0f, ball(R_COAT, 6, 6.4f, 2.9f, 4.0f, 0.15f, 0.85f), 0.7f);
    ellipse(cv, 6, 8.9f, 2.2f, 1.6f, solid(rc(R_CREAM, 0.85f)));
    for (int side = -1; side <= 1; side += 2)
        ellipse(cv, 6 + side * 1.5f, 5.6f, 0.75f, 0.75f, solid(rc(R_GOLD, 0.8f)));
    return finish(cv, pal, true);
}

Picture hue_key(const Palette &pal)
{
    Picture p{HUE_COUNT, 1, std::vector<unsigned char>(HUE_COUNT, 0)};
    p.pix[HUE_TEXT] = (unsigned char)nearest(pal, rc(R_GREY, 1));
    p.pix[HUE_GOLD] = (unsigned char)nearest(pal, rc(R_GOLD, 0.9f));
    p.pix[HUE_INK] = (unsigned char)nearest(pal, ink());
    p.pix[HUE_RING_OUT] = (unsigned char)nearest(pal, rc(R_RED, 0.45f));
    p.pix[HUE_RING_IN] = (unsigned char)nearest(pal, rc(R_FLAME, 0.2f));
    return p;
}

// One column of a box BOX_H high, away from its sides.
Picture box_rows(const Palette &pal)
{
    Canvas cv = canvas(8, BOX_H);
    box_ground(cv, 8, BOX_H);
    Picture whole = finish(cv, pal, false);
    Picture p{1, BOX_H, std::vector<unsigned char>(BOX_H, 0)};
    for (int y = 0; y < BOX_H; y++)
        p.pix[(size_t)y] = whole.pix[(size_t)y * 8 + 4];
    return p;
}

// A crack of n jagged steps from (x, y) heading along a, turning back into
// the box whenever a step would leave it.
std::vector<Pt> crack(float x, float y, float a, int n, int seed, float bx0, float by0, float bx1, float by1)
{
    std::vector<Pt> pts = {{x, y}};
    for (int i = 0; i < n; i++) {
        a += (hash01(i, seed, 41) - 0.5f) * 1.4f;
        float len = 2.5f + 2.0f * hash01(i, seed, 42);
        float nx = x + std::cos(a) * len, ny = y + std::sin(a) * len;
        if (nx < bx0 || nx > bx1) {
            a = PI - a;
            nx = x + std::cos(a) * len;
        }
        if (ny < by0 || ny > by1) {
            a = -a;
            ny = y + std::sin(a) * len;
        }
        x = std::clamp(nx, bx0, bx1);
        y = std::clamp(ny, by0, by1);
        pts.push_back({x, y});
    }
    return pts;
}

// Drawn at x and one texture width to either side, so that the wall repeats seamlessly.
void wrapped(Canvas &cv, const std::vector<Pt> &pts, float w0, float w1, const Paint &p)
{
    for (float dx : {-64.0f, 0.0f, 64.0f}) {
        std::vector<Pt> moved = pts;
        for (Pt &q : moved)
            q.x += dx;
        stroke(cv, moved, w0, w1, p);
    }
}

// A dark crack with a lit lip under it, so that it reads as cut into the stone.
void cut(Canvas &cv, const std::vector<Pt> &pts, float w0, float w1)
{
    std::vector<Pt> lip = pts;
    for (Pt &q : lip)
        q.y += 0.9f;
    wrapped(cv, lip, w0 * 0.8f, w1 * 0.8f, solid(rc(R_STONE, 0.7f)));
    wrapped(cv, pts, w0, w1, solid(rc(R_STONE, 0.03f)));
}

// The breakable wall: the same courses of blocks as the solid stone, warmer
// and dustier, split from top to bottom by one fracture and every block by
// cracks of its own, with a corner or two knocked off.
Picture cracked(const Palette &pal)
{
    Canvas cv = canvas(64, 64);
    rect(cv, 0, 0, 64, 64, [](float x, float y) {
        Rgb s = stone(x, y);
        float n = vnoise(x / 3, y / 3, 64 / 3, 9);
        return mix(s, rc(R_TAN, 0.3f + 0.3f * n), 0.5f);
    });
    for (int row = 0; row < 4; row++) {
        float off = (row % 2) * 16 + (row == 2 ? 5 : 0);
        for (int col = 0; col < 2; col++) {
            int seed = row * 2 + col;
            float bx0 = col * 32 - off + 3, bx1 = bx0 + 27;
            float by0 = row * 16 + 3, by1 = by0 + 11;
            // A knocked-off corner: a chipped facet, in shadow at its back edge.
            if (hash01(seed, 4, 43) > 0.4f) {
                bool left = hash01(seed, 5, 43) > 0.5f, top = hash01(seed, 6, 43) > 0.5f;
                float cx = left ? bx0 - 1.7f : bx1 + 1.7f, cy = top ? by0 - 1.7f : by1 + 1.7f;
                float sx = left ? 1.0f : -1.0f, sy = top ? 1.0f : -1.0f;
                for (float dx : {-64.0f, 0.0f, 64.0f}) {
                    std::vector<Pt> chip = {{cx + dx, cy},
                                            {cx + dx + sx * 7, cy},
                                            {cx + dx + sx * 2.5f, cy + sy * 2},
                                            {cx + dx, cy + sy * 5}};
                    polygon(cv, chip, solid(rc(R_STONE, 0.62f)));
                    stroke(cv, {chip[1], chip[2], chip[3]}, 0.9f, 0.9f, solid(rc(R_STONE, 0.08f)));
                }
            }
            float sx = bx0 + 3 + 20 * hash01(seed, 1, 43), sy = by0 + 8 * hash01(seed, 2, 43);
            float a = hash01(seed, 3, 43) * 2 * PI;
            std::vector<Pt> main = crack(sx, sy, a, 6, seed, bx0, by0, bx1, by1);
            std::vector<Pt> branch = crack(main[3].x, main[3].y, a + 1.3f, 3, seed + 20, bx0, by0, bx1, by1);
            cut(cv, main, 1.4f, 0.6f);
            cut(cv, branch, 1.0f, 0.5f);
        }
    }
    // The fracture: down through every course and the mortar between them,
    // ending at the column it started from so that wall meets wall.
    std::vector<Pt> frac;
    const float fx[9] = {24, 28, 25, 31, 36, 33, 39, 31, 24};
    for (int i = 0; i < 9; i++)
        frac.push_back({fx[i] + 2 * (hash01(i, 7, 44) - 0.5f), i * 8.0f});
    cut(cv, frac, 2.0f, 1.6f);
    return finish(cv, pal, false);
}

// A firework: rays out from (x, y) fading to their tips, a bright heart.
void burst(Canvas &cv, float x, float y, float r, int rampno, int seed)
{
    const int rays = 18;
    for (int i = 0; i < rays; i++) {
        float a = (i + 0.5f * hash01(i, seed, 51)) * 2 * PI / rays;
        float len = r * (0.7f + 0.3f * hash01(i, seed, 52));
        Pt p0{x + std::cos(a) * r * 0.2f, y + std::sin(a) * r * 0.2f};
        Pt p1{x + std::cos(a) * len, y + std::sin(a) * len};
        stroke(cv, {p0, p1}, 1.6f, 0.7f, grad(rampno, p0.x, p0.y, p1.x, p1.y, 0.95f, 0.35f));
        ellipse(cv, p1.x, p1.y, 1.1f, 1.1f, solid(rc(rampno, 0.9f)));
    }
    ellipse(cv, x, y, r * 0.12f, r * 0.12f, solid(rc(R_FLAME, 1)));
}

// After the last level: a night over the maze's outer wall, fireworks, the
// two kinds of enemy beaten on the flagstones, and the words.
Picture ending(const Palette &pal)
{
    Canvas cv = canvas(320, 200);
    const float horizon = 118;
    rect(cv, 0, 0, 320, horizon, [](float x, float y) {
        if (hash01((int)x, (int)y, 61) > 0.994f)
            return rc(R_GREY, 0.6f + 0.4f * hash01((int)x, (int)y, 62));
        return rc(R_BLUE, 0.02f + 0.2f * y / 118);
    });
    // The outer wall along the horizon, lit from above by the fireworks.
    rect(cv, 0, 92, 320, horizon,
         [](float x, float y) { return scale(stone(x * 0.8f, (y - 92) * 1.25f), 0.35f + 0.3f * (1 - (y - 92) / 26)); });
    // Flagstones in perspective, darker into the distance.
    rect(cv, 0, horizon, 320, 200, [=](float x, float y) {
        float z = 40 / (y - horizon + 0.5f);
        float u = (x - 160) * z * 0.5f + 32, v = z * 40;
        return scale(stone(u, v), std::clamp(0.95f - 0.22f * z, 0.2f, 0.9f));
    });
    burst(cv, 52, 88, 30, R_FLAME, 1);
    burst(cv, 272, 84, 34, R_GREEN, 2);
    burst(cv, 226, 98, 18, R_RED, 3);
    burst(cv, 100, 100, 16, R_BLUE, 4);
    // The beaten enemies and the bomb that did it.
    cv.tf = {24, 112, 0.6f, 0};
    draw_tuton(cv, 7);
    cv.tf = {222, 106, 0.66f, 0};
    draw_muflon(cv, 7);
    cv.tf = {};
    bomb(cv, 160, 172, 16, 0, 0);
    const std::string lines[2] = {"Every level", "cleared"};
    for (int i = 0; i < 2; i++) {
        float y = 16 + 30 * i;
        ltext(cv, std::round(160 - text_width(lines[i], 3) / 2), y, 3, lines[i],
              grad(R_GOLD, 0, y, 0, y + 21, 0.95f, 0.5f), 1.0f);
    }
    return finish(cv, pal, false, true);
}

}  // namespace

std::vector<PicFile> hud_pictures(void)
{
    Palette pal = game_palette();
    std::vector<PicFile> out;
    PicFile hud{HUD_CEL, pal, {font(pal)}};
    hud.frames.push_back(icon_bomb(pal));
    hud.frames.push_back(icon_range(pal));
    hud.frames.push_back(icon_tuton(pal));
    hud.frames.push_back(icon_muflon(pal));
    hud.frames.push_back(hue_key(pal));
    hud.frames.push_back(box_rows(pal));
    out.push_back(hud);
    out.push_back({TXTZ_CEL, pal, {cracked(pal)}});
    out.push_back({ENDING_CEL, pal, {ending(pal)}});
    return out;
}

}  // namespace bombmaze
