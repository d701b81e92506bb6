// The game's own pictures: the stone texture and every sprite.
#include <algorithm>
#include <cmath>

#include "pictures.h"

namespace bombmaze {

namespace {

const float PI = 3.14159265f;

Picture texture(const Palette &pal)
{
    Canvas cv = canvas(64, 64);
    rect(cv, 0, 0, 64, 64, stone);
    return finish(cv, pal, false);
}

// The tuton: a round green biter on two stubby feet. Frames 0-3 walk; 4-7
// sink into a heap (sink 0.2 to 1).
}  // namespace

void draw_tuton(Canvas &cv, int frame)
{
    bool dying = frame >= 4;
    float sink = dying ? (frame - 3) / 4.0f : 0;
    float ph = frame * PI / 2;
    float sway = dying ? 0 : 2.0f * std::sin(ph);
    float cx = 64 + sway;
    float ry = 38 * (1 - 0.72f * sink), rx = 36 * (1 + 0.3f * sink);
    float bottom = dying ? 126 - 4 * (1 - sink) : 108;
    float cy = bottom - ry;

    // Feet: one lifts while the other stays on the bottom rows.
    if (!dying || sink < 0.5f) {
        float liftl = dying ? 0 : std::max(0.0f, 7 * std::sin(ph));
        float liftr = dying ? 0 : std::max(0.0f, -7 * std::sin(ph));
        float spread = 1 + sink;
        for (int side = -1; side <= 1; side += 2) {
            float lift = side < 0 ? liftl : liftr;
            float fx = 64 + side * 15 * spread;
            ostroke(cv, {{fx, cy + ry * 0.7f}, {fx, 119 - lift}}, 9, 8, ball(R_GREEN, fx, 110, 6, 14, 0.05f, 0.6f));
            oellipse(cv, fx + side * 3, 121.5f - lift, 10, 5.5f,
                     ball(R_TAN, fx + side * 3, 121 - lift, 10, 5.5f, 0.1f, 0.7f));
        }
    }
    // The body leans over the foot it stands on.
    Transform saved = cv.tf;
    if (!dying)
        turn(cv, 64, 112, 0.06f * std::sin(ph));
    // Arms, swinging against the feet.
    for (int side = -1; side <= 1 && sink < 0.7f; side += 2) {
        float swing = dying ? 6 : 6 * std::sin(ph) * side;
        float ax = cx + side * (rx + 3), ay = cy + 8 + swing;
        oellipse(cv, ax, ay, 7, 9 * (1 - 0.4f * sink), ball(R_GREEN, ax, ay, 7, 9, 0.1f, 0.8f));
    }
    // Ears: two pointed tufts that give the head its outline.
    if (sink < 0.8f)
        for (int side = -1; side <= 1; side += 2) {
            float ex = cx + side * 16, ey = cy - ry + 6;
            opolygon(cv, {{ex - 8, ey + 6}, {ex + side * 8, ey - 16 * (1 - sink)}, {ex + 8, ey + 4}},
                     grad(R_GREEN, ex - 8, ey - 10, ex + 8, ey + 6, 0.8f, 0.3f));
        }
    // Body and belly.
    oellipse(cv, cx, cy, rx, ry, ball(R_GREEN, cx, cy, rx, ry, 0.08f, 0.9f));
    ellipse(cv, cx + 2, cy + ry * 0.35f, rx * 0.6f, ry * 0.5f, ball(R_GREEN, cx, cy, rx, ry, 0.45f, 1.0f));
    // Eyes: big and staring; crosses once it dies.
    float eyy = cy - ry * 0.3f;
    for (int side = -1; side <= 1; side += 2) {
        float ex = cx + side * 13;
        float er = 9 * (1 - 0.35f * sink);
        if (!dying) {
            oellipse(cv, ex, eyy, er, er * 1.15f, ball(R_GREY, ex, eyy, er, er, 0.7f, 1.0f), 1.0f);
            ellipse(cv, ex + side * 1.5f, eyy + 2, 4, 4.5f, solid(ink()));
            ellipse(cv, ex + side * 1.5f - 1.5f, eyy, 1.3f, 1.3f, solid(rc(R_GREY, 1)));
            // A frown over each eye.
            stroke(cv, {{ex - side * 8, eyy - 9}, {ex + side * 9, eyy - 15}}, 3, 3, solid(ink()));
        } else {
            float s = er * 0.8f;
            stroke(cv, {{ex - s, eyy - s}, {ex + s, eyy + s}}, 3, 3, solid(ink()));
            stroke(cv, {{ex - s, eyy + s}, {ex + s, eyy - s}}, 3, 3, solid(ink()));
        }
    }
    // Mouth with two teeth.
    float my = cy + ry * 0.3f, mw = rx * 0.55f;
    float open = dying ? 3 : 7 + 2 * std::cos(ph * 2);
    std::vector<Pt> mouth = {{cx - mw, my - 2}};
    for (int i = 0; i <= 10; i++) {
        float t = i / 10.0f;
        mouth.push_back({cx - mw + 2 * mw * t, my + open * std::sin(t * PI)});
    }
    mouth.push_back({cx + mw, my - 2});
    opolygon(cv, mouth, solid(rc(R_PINK, 0.25f)), 1.0f);
    if (!dying)
        for (int side = -1; side <= 1; side += 2) {
            float tx = cx + side * mw * 0.45f;
            polygon(cv, {{tx - 3, my - 1}, {tx + 3, my - 1}, {tx, my + 5}}, solid(rc(R_GREY, 0.95f)));
        }
    cv.tf = saved;
}

namespace {

// One curled horn on side (-1 left, +1 right): out of the crown at (x, y), up
// and outwards, then down and round beside the face, its tip forward.
void horn(Canvas &cv, float x, float y, int side)
{
    float ccx = x + side * 23, ccy = y + 14;
    std::vector<Pt> pts = {{x, y + 2}};
    for (int i = 0; i <= 48; i++) {
        float t = i / 48.0f;
        float a = PI * (-0.8f + 1.9f * t);
        float r = 16 - 9.5f * t;
        pts.push_back({ccx + side * r * std::cos(a), ccy + r * std::sin(a)});
    }
    ostroke(cv, pts, 10, 4, [=](float px, float py) {
        // Lit on its upper outer turn, dark where it curls under.
        float dx = (px - ccx) * side, dy = py - ccy;
        float l = -0.55f * dy / 17 + 0.25f * dx / 17;
        return rc(R_HORN, 0.55f + 0.35f * l);
    });
    // Ridges across the horn.
    for (int i = 5; i < 45; i += 4) {
        Pt a = pts[i], b = pts[i + 1];
        float dx = b.x - a.x, dy = b.y - a.y, l = std::sqrt(dx * dx + dy * dy);
        float w = (10 - 6 * i / 49.0f) * 0.5f;
        stroke(cv, {{a.x - dy / l * w, a.y + dx / l * w}, {a.x + dy / l * w, a.y - dx / l * w}}, 0.8f, 0.8f,
               solid(rc(R_HORN, 0.22f)));
    }
}

}  // namespace

// The muflon: a horned wild sheep seen from the front, reddish-brown coat,
// pale belly and muzzle. Frames 0-3 walk; 4-7 topple it onto its side.
void draw_muflon(Canvas &cv, int frame)
{
    bool dying = frame >= 4;
    const float fall[4] = {0.3f, 0.7f, 1.05f, 1.3f};
    const float size[4] = {1, 0.95f, 0.88f, 0.84f};
    Transform saved = cv.tf;
    if (dying) {
        turn(cv, 64, 126, -fall[frame - 4]);
        grow(cv, 64, 126, size[frame - 4]);
    }
    float ph = frame * PI / 2;
    float bodyy = 78, heady = 48;

    // Legs: back pair first, then the front pair; diagonal pairs lift together.
    float legtop = bodyy + 8;
    for (int pass = 0; pass < 2; pass++)
        for (int side = -1; side <= 1; side += 2) {
            bool front = pass == 1;
            float lx = 64 + side * (front ? 14 : 25);
            float lift = dying ? 0 : std::max(0.0f, 4 * std::sin(ph) * side * (front ? 1 : -1));
            float foot = (front ? 126 : 123) - lift;
            float len = foot - legtop;
            float top = foot - len;
            ostroke(cv, {{lx, top}, {lx, foot - 4}}, 6, 5, ball(R_COAT, lx, top + len / 2, 4, len, 0.05f, 0.5f));
            // White socks and dark hooves.
            stroke(cv, {{lx, foot - 9}, {lx, foot - 4}}, 5.5f, 5.5f, solid(rc(R_CREAM, 0.8f)));
            oellipse(cv, lx, foot - 2.5f, 4, 2.5f, solid(rc(R_GREY, 0.12f)), 1.0f);
        }
    // The woolly body, its rim tufted.
    float brx = 35, bry = 21;
    for (int i = 0; i < 18; i++) {
        float a = i * 2 * PI / 18;
        float tx = 64 + std::cos(a) * brx, ty = bodyy + std::sin(a) * bry;
        oellipse(cv, tx, ty, 6, 6, ball(R_COAT, 64, bodyy, brx + 6, bry + 6, 0.1f, 0.75f));
    }
    ellipse(cv, 64, bodyy, brx + 2, bry + 2, ball(R_COAT, 64, bodyy, brx + 6, bry + 6, 0.1f, 0.75f));
    // Pale belly and chest.
    ellipse(cv, 64, bodyy + 7, 17, 12, ball(R_CREAM, 64, bodyy + 2, 20, 16, 0.25f, 0.9f));
    // Head: a long face with a pale muzzle.
    oellipse(cv, 64, heady, 15, 20, ball(R_COAT, 64, heady, 15, 20, 0.15f, 0.85f));
    oellipse(cv, 64, heady + 12, 10.5f, 8.5f, ball(R_CREAM, 64, heady + 12, 10.5f, 8.5f, 0.3f, 0.95f), 0.8f);
    for (int side = -1; side <= 1; side += 2) {
        ellipse(cv, 64 + side * 4, heady + 12, 1.8f, 1.3f, solid(ink()));
        float ex = 64 + side * 7.5f, ey = heady - 1;
        if (!dying) {
            // Amber eyes with the sheep's level pupil.
            oellipse(cv, ex, ey, 4, 3.6f, solid(rc(R_GOLD, 0.8f)), 1.0f);
            ellipse(cv, ex + side * 0.5f, ey + 0.4f, 2.2f, 1.4f, solid(ink()));
            ellipse(cv, ex - 1.4f, ey - 1.5f, 1.0f, 1.0f, solid(rc(R_GREY, 1)));
        } else {
            stroke(cv, {{ex - 3, ey - 3}, {ex + 3, ey + 3}}, 1.8f, 1.8f, solid(ink()));
            stroke(cv, {{ex - 3, ey + 3}, {ex + 3, ey - 3}}, 1.8f, 1.8f, solid(ink()));
        }
    }
    // The curled horns sit on the crown, one to each side.
    for (int side = -1; side <= 1; side += 2)
        horn(cv, 64 + side * 6, heady - 17, side);
    cv.tf = saved;
}

namespace {

// A creature's frame: drawn with a margin all round, then set down so that
// its lowest pixels stand on the bottom rows, and moved sideways only as far
// as it must to fit.
Picture creature(const Palette &pal, void (*draw)(Canvas &, int), int frame)
{
    const int M = 32, W = 128 + 2 * M;
    Canvas cv = canvas(W, W);
    cv.tf.ox = cv.tf.oy = M;
    draw(cv, frame);
    std::vector<unsigned char> big = reduce(cv, pal);
    int x0 = W, x1 = -1, y1 = -1;
    for (int y = 0; y < W; y++)
        for (int x = 0; x < W; x++)
            if (big[(size_t)y * W + x] != 0) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    int wx = M, wy = y1 - 126;  // one row left for the rim
    // Two columns spare at either side: one for the rim.
    if (x0 - wx < 2)
        wx = x0 - 2;
    if (x1 - wx > 125)
        wx = x1 - 125;
    Picture p{128, 128, std::vector<unsigned char>(128 * 128, 0)};
    for (int y = 0; y < 128; y++)
        for (int x = 0; x < 128; x++) {
            int bx = x + wx, by = y + wy;
            if (bx >= 0 && by >= 0 && bx < W && by < W)
                p.pix[(size_t)y * 128 + x] = big[(size_t)by * W + bx];
        }
    outline(p.pix, 128, 128, nearest(pal, ink()));
    return p;
}

// A burning star of n rays.
void spark(Canvas &cv, float x, float y, float r, float rot, int n)
{
    std::vector<Pt> star;
    for (int i = 0; i < 2 * n; i++) {
        float a = rot + i * PI / n;
        float rr = i % 2 == 0 ? r : r * 0.4f;
        star.push_back({x + rr * std::cos(a), y + rr * std::sin(a)});
    }
    polygon(cv, star, solid(rc(R_FLAME, 0.35f)));
    ellipse(cv, x, y, r * 0.35f, r * 0.35f, solid(rc(R_FLAME, 1)));
}

}  // namespace

void bomb(Canvas &cv, float x, float y, float r, float spk, float rot)
{
    float k = r / 19;
    Pt neck{x + 11 * k, y - 14 * k};
    oellipse(cv, neck.x, neck.y, 5 * k, 4 * k, ball(R_STEEL, neck.x, neck.y - 1, 5 * k, 4 * k, 0.1f, 0.8f));
    oellipse(cv, x, y, r, r, ball(R_STEEL, x, y, r, r, 0.0f, 0.62f));
    ellipse(cv, x - 7 * k, y - 7 * k, 4.5f * k, 3 * k, solid(rc(R_STEEL, 0.95f)));
    std::vector<Pt> fuse = bezier({neck.x + 1 * k, neck.y - 3 * k}, {neck.x + 4 * k, neck.y - 10 * k},
                                  {neck.x + 10 * k, neck.y - 9 * k}, {neck.x + 12 * k, neck.y - 15 * k});
    ostroke(cv, fuse, 2.6f * k, 2.2f * k, grad(R_TAN, 0, neck.y, 0, neck.y - 15 * k, 0.4f, 0.8f), 0.9f);
    if (spk > 0)
        spark(cv, fuse.back().x, fuse.back().y, spk, rot, 6);
}

namespace {

Picture bomb_frame(const Palette &pal, int frame)
{
    Canvas cv = canvas(64, 64);
    const float size[4] = {5.5f, 7.5f, 4.5f, 6.5f};
    bomb(cv, 28, 40, 21, size[frame], frame * 0.45f);
    return finish(cv, pal, true);
}

// The fireball: grows (0, 1), peaks (2), breaks up and fades (3).
Picture fire_frame(const Palette &pal, int frame)
{
    Canvas cv = canvas(128, 128);
    const float radius[4] = {28, 46, 58, 54};
    float R = radius[frame];
    int seed = 20 + frame;
    auto edge = [=](float x, float y) {
        float dx = x - 64, dy = y - 64;
        float a = std::atan2(dy, dx);
        float u = (a + PI) / (2 * PI);
        float n = vnoise(u * 7, (float)frame * 3, 7, seed);
        // Tongues of flame licking out, most of them upwards.
        float tongues = std::pow(std::max(0.0f, std::sin(a * 6 + frame * 1.7f)), 2.0f);
        float up = 0.6f - 0.4f * std::sin(a);
        return R * (0.66f + 0.3f * n + 0.26f * tongues * up);
    };
    auto inside = [=](float x, float y) {
        float dx = x - 64, dy = y - 64;
        float d = std::sqrt(dx * dx + dy * dy);
        if (d > edge(x, y))
            return false;
        if (frame == 3) {
            // Holes open up and the cloud falls apart.
            float h = vnoise(x / 9, y / 9, 64, 31);
            return h > 0.28f + 0.35f * (d / R);
        }
        return true;
    };
    Paint p = [=](float x, float y) {
        float dx = x - 64, dy = y - 64;
        float u = std::sqrt(dx * dx + dy * dy) / (R * 0.9f);
        u += 0.3f * (vnoise(x / 7, y / 7, 64, seed + 5) - 0.5f);
        float heat = 1 - u;
        if (frame == 3)
            heat -= 0.35f;
        if (heat > 0.45f)
            return rc(R_FLAME, (heat - 0.45f) / 0.55f * 1.1f);
        return rc(R_EMBER, 0.25f + heat / 0.45f * 0.75f);
    };
    fill(cv, 0, 0, 128, 128, inside, p);
    return finish(cv, pal, false);
}

// The glowing disc behind both pick-ups, so that they read as things to take.
void token(Canvas &cv)
{
    oellipse(cv, 32, 38, 25, 23, solid(rc(R_GOLD, 0.55f)), 1.2f);
    ellipse(cv, 32, 38, 22.5f, 20.5f, ball(R_BLUE, 32, 36, 26, 24, 0.05f, 0.55f));
}

// One more bomb: a small bomb and a plus.
Picture bonus_bomb(const Palette &pal)
{
    Canvas cv = canvas(64, 64);
    token(cv);
    bomb(cv, 27, 44, 14, 4, 0.3f);
    float x = 46, y = 22, a = 8.5f, b = 3;
    std::vector<Pt> plus = {{x - b, y - a}, {x + b, y - a}, {x + b, y - b}, {x + a, y - b},
                            {x + a, y + b}, {x + b, y + b}, {x + b, y + a}, {x - b, y + a},
                            {x - b, y + b}, {x - a, y + b}, {x - a, y - b}, {x - b, y - b}};
    opolygon(cv, plus, grad(R_GREEN, x - a, y - a, x + a, y + a, 0.95f, 0.45f), 1.5f);
    return finish(cv, pal, true);
}

// A flame, the shape of a teardrop, of height h standing at (x, y).
void flame(Canvas &cv, float x, float y, float h, float w)
{
    std::vector<Pt> outer = bezier({x, y - h}, {x + w * 0.9f, y - h * 0.45f}, {x + w, y}, {x, y});
    std::vector<Pt> left = bezier({x, y}, {x - w, y}, {x - w * 0.9f, y - h * 0.45f}, {x, y - h});
    outer.insert(outer.end(), left.begin() + 1, left.end());
    opolygon(cv, outer, grad(R_EMBER, x, y - h, x, y, 0.95f, 0.55f), 1.3f);
    std::vector<Pt> inner = bezier({x, y - h * 0.6f}, {x + w * 0.5f, y - h * 0.3f}, {x + w * 0.55f, y - 2}, {x, y - 2});
    std::vector<Pt> il = bezier({x, y - 2}, {x - w * 0.55f, y - 2}, {x - w * 0.5f, y - h * 0.3f}, {x, y - h * 0.6f});
    inner.insert(inner.end(), il.begin() + 1, il.end());
    polygon(cv, inner, grad(R_FLAME, x, y - h * 0.6f, x, y, 0.6f, 1.0f));
}

// An arrow from (x, y) pointing along dir (-1 left, +1 right).
void arrow(Canvas &cv, float x, float y, int dir)
{
    float s = (float)dir;
    opolygon(cv,
             {{x, y - 2.5f},
              {x + s * 9, y - 2.5f},
              {x + s * 9, y - 7},
              {x + s * 17, y},
              {x + s * 9, y + 7},
              {x + s * 9, y + 2.5f},
              {x, y + 2.5f}},
             grad(R_GOLD, x, y - 7, x, y + 7, 0.95f, 0.5f), 1.3f);
}

// Longer blast: a flame between two arrows pointing outwards.
Picture bonus_range(const Palette &pal)
{
    Canvas cv = canvas(64, 64);
    token(cv);
    arrow(cv, 22, 44, -1);
    arrow(cv, 42, 44, 1);
    flame(cv, 32, 58, 36, 12);
    return finish(cv, pal, true);
}

}  // namespace

// Stone blocks in four courses, each course shifted, so that the picture
// repeats seamlessly across walls, floor and ceiling.
Rgb stone(float x, float y)
{
    x = std::fmod(x, 64.0f) + (x < 0 ? 64 : 0);
    y = std::fmod(y, 64.0f) + (y < 0 ? 64 : 0);
    int row = (int)(y / 16);
    float off = (row % 2) * 16 + (row == 2 ? 5 : 0);
    float bx = std::fmod(x + off, 64.0f);
    int col = (int)(bx / 32);
    float u = bx - col * 32, v = y - row * 16;
    float m = 1.3f;  // mortar width
    float n = vnoise(x / 4, y / 4, 16, 3) * 0.6f + vnoise(x / 2, y / 2, 32, 4) * 0.4f;
    if (u < m || v < m)
        return rc(R_SLATE, 0.18f + 0.12f * n);
    float tint = hash01(col, row, 7);
    // Bevel: lit top and left edges, shaded bottom and right.
    float t = 0.42f + 0.16f * tint + 0.18f * (n - 0.5f);
    if (u < m + 2.5f || v < m + 2.5f)
        t += 0.18f;
    if (u > 32 - 2.5f || v > 16 - 2.5f)
        t -= 0.16f;
    // A few pits and chips.
    if (hash01((int)x, (int)y, 11) > 0.985f)
        t -= 0.15f;
    if (tint > 0.86f)
        return mix(rc(R_STONE, t), rc(R_MOSS, t), 0.25f);
    return rc(R_STONE, t);
}

Picture finish(const Canvas &cv, const Palette &pal, bool rim, bool dither)
{
    Picture p{cv.w, cv.h, reduce(cv, pal, dither)};
    if (rim)
        outline(p.pix, p.w, p.h, nearest(pal, ink()));
    return p;
}

std::vector<PicFile> game_pictures(void)
{
    Palette pal = game_palette();
    std::vector<PicFile> out;
    out.push_back({"txt1sm.cel", pal, {texture(pal)}});
    PicFile tut{"tutoni.cel", pal, {}}, muf{"mufloni.cel", pal, {}};
    for (int k = 0; k < 8; k++) {
        tut.frames.push_back(creature(pal, draw_tuton, k));
        muf.frames.push_back(creature(pal, draw_muflon, k));
    }
    out.push_back(tut);
    out.push_back(muf);
    PicFile bomby{"bomby.cel", pal, {}}, bumy{"bumy.cel", pal, {}};
    for (int k = 0; k < 4; k++) {
        bomby.frames.push_back(bomb_frame(pal, k));
        bumy.frames.push_back(fire_frame(pal, k));
    }
    out.push_back(bomby);
    out.push_back(bumy);
    out.push_back({"bonus1.cel", pal, {bonus_bomb(pal)}});
    out.push_back({"bonus2.cel", pal, {bonus_range(pal)}});
    return out;
}

}  // namespace bombmaze
