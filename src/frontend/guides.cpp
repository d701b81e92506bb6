#include "frontend/guides.h"

#include <cmath>

#include "assets/hudlayout.h"
#include "assets/pictures.h"
#include "base/settings.h"
#include "frontend/overlay.h"
#include "frontend/tints.h"
#include "world/objects.h"

namespace bombmaze {

namespace {

constexpr int W = 320, H = 200;
constexpr int STRIP_W = 121, STRIP_H = 9;  // the compass, above the level's name: a degree a pixel
constexpr int EDGE = 9;                    // the enemies' marks stand this far in from the edge
constexpr double PI = 3.141592653589793;

void put(unsigned char *buf, int x, int y, unsigned char c)
{
    if (x >= 0 && x < W && y >= 0 && y < H)
        buf[y * W + x] = c;
}

// Degrees from the heading to the bearing b, from -180 to 180; growing turns left.
double offset(double b, double heading)
{
    double r = std::fmod(b - heading, 360.0);
    if (r < -180.0)
        r += 360.0;
    if (r >= 180.0)
        r -= 360.0;
    return r;
}

void compass(unsigned char *buf, double heading)
{
    const int left = (W - STRIP_W) / 2, mid = W / 2;
    const unsigned char *dark = tint_table(TINT_DARK, 3);
    for (int y = 0; y < STRIP_H; y++)
        for (int x = left; x < left + STRIP_W; x++)
            buf[y * W + x] = dark[buf[y * W + x]];
    // North along growing row, east along growing column.
    static const char *const names[4] = {"E", "N", "W", "S"};
    for (int b = 0; b < 360; b += 15) {
        int x = mid - (int)std::lround(offset(b, heading));
        if (x < left + 3 || x > left + STRIP_W - 4)
            continue;
        if (b % 90 == 0)
            hud_text(buf, x - 2, 1, names[b / 90], 1, HUE_GOLD, false);
        else
            for (int y = b % 45 == 0 ? 4 : 6; y < STRIP_H; y++)
                put(buf, x, y, hudhue[HUE_TEXT]);
    }
    // The heading itself: a notch at the foot of the strip, in the strip.
    for (int k = 0; k < 3; k++)
        for (int x = mid - k; x <= mid + k; x++)
            put(buf, x, STRIP_H - 3 + k, hudhue[HUE_TEXT]);
}

// A triangle pointing along (dx, dy) with its middle at (cx, cy), r its size, in colour c.
void arrow(unsigned char *buf, double cx, double cy, double dx, double dy, double r, unsigned char c)
{
    double tx = cx + dx * r, ty = cy + dy * r;
    double ax = cx - dx * r * 0.6 + dy * r * 0.8, ay = cy - dy * r * 0.6 - dx * r * 0.8;
    double bx = cx - dx * r * 0.6 - dy * r * 0.8, by = cy - dy * r * 0.6 + dx * r * 0.8;
    auto side = [](double x0, double y0, double x1, double y1, double x, double y) {
        return (x1 - x0) * (y - y0) - (y1 - y0) * (x - x0);
    };
    for (int y = (int)(cy - r) - 1; y <= (int)(cy + r) + 1; y++)
        for (int x = (int)(cx - r) - 1; x <= (int)(cx + r) + 1; x++) {
            double px = x + 0.5, py = y + 0.5;
            double s1 = side(tx, ty, ax, ay, px, py), s2 = side(ax, ay, bx, by, px, py),
                   s3 = side(bx, by, tx, ty, px, py);
            if ((s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0))
                put(buf, x, y, c);
        }
}

void foemarks(const World &w, unsigned char *buf, double heading)
{
    const Spritelist *head = w.head;
    int left = 0;
    for (Spritelist *s = head->next; s != head; s = s->next)
        left += alive(s);
    if (left == 0 || left > GUIDE_FOES)
        return;
    const Player &p = p1(w);
    // A colour of its own, apart from the status's and the ring's.
    const unsigned char mark = nearest_colour(63, 16, 60);
    for (Spritelist *s = head->next; s != head; s = s->next) {
        if (!alive(s))
            continue;
        double ex = (s->s->xpos - p.xp) / 65536.0, ey = (s->s->ypos - p.yp) / 65536.0;
        double rel = offset(std::atan2(ey, ex) * 180.0 / PI, heading) * PI / 180.0;
        // On the screen ahead is up and a bearing to the left is left.
        double dx = -std::sin(rel), dy = -std::cos(rel);
        double t = 1e9;
        if (std::fabs(dx) > 1e-9)
            t = (W / 2 - EDGE) / std::fabs(dx);
        if (std::fabs(dy) > 1e-9 && (H / 2 - EDGE) / std::fabs(dy) < t)
            t = (H / 2 - EDGE) / std::fabs(dy);
        double cx = W / 2 + dx * t, cy = H / 2 + dy * t;
        arrow(buf, cx, cy, dx, dy, 7.0, hudhue[HUE_INK]);
        arrow(buf, cx, cy, dx, dy, 5.0, mark);
    }
}

}  // namespace

void guides_draw(const World &w, unsigned char *buf)
{
    if (classic != 0 || overlay_shown == 0 || w.head == nullptr)
        return;
    double heading = p1(w).alfa / 65536.0;
    compass(buf, heading);
    foemarks(w, buf, heading);
}

}  // namespace bombmaze
