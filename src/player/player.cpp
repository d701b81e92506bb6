#include "player/player.h"

#include <cmath>

#include "base/units.h"
#include "world/map.h"

namespace bombmaze {

Player p1;

void init_player(void)
{
    p1.xp = (plx << 16) + HALFCELL;
    p1.yp = (ply << 16) + HALFCELL;
    p1.zp = 0x800000;
    p1.alfa = 0;
    p1.dosah = 5;
    p1.bomb = 1;
    p1.clip = 1;
    p1.mortal = 1;
    p1.ponem = 0;
    p1.pada = 128;
}

void walk(int f, int s, int e)
{
    double a = p1.alfa * ANGLE_PI * ANGLE_RAD;
    // The sum of position and step is truncated, not the step alone.
    int x0 = p1.xp;
    p1.xp = (int)(x0 + std::cos(a) * e * 20 * f);
    p1.xp = (int)(p1.xp + std::cos(a + QUARTER_TURN) * e * 20 * s);
    if (p1.xp != x0 && p1.clip != 0 && bodyhit(p1.xp, p1.yp))
        p1.xp = x0;
    int y0 = p1.yp;
    p1.yp = (int)(y0 + std::sin(a) * 20 * e * f);
    p1.yp = (int)(p1.yp + std::sin(a + QUARTER_TURN) * 20 * e * s);
    if (p1.yp != y0 && p1.clip != 0 && bodyhit(p1.xp, p1.yp))
        p1.yp = y0;
}

void turn(int t, int e)
{
    p1.alfa += t * 8192 * e;
    if (p1.alfa > FULL_TURN)
        p1.alfa -= FULL_TURN;
    if (p1.alfa < 0)
        p1.alfa += FULL_TURN;
}

void turnby(int a)
{
    // In 64 bits, so that any heading and turn add up without overflow.
    long long h = (long long)p1.alfa + a % FULL_TURN;
    if (h > FULL_TURN)
        h -= FULL_TURN;
    if (h < 0)
        h += FULL_TURN;
    p1.alfa = (int)h;
}

}  // namespace bombmaze
