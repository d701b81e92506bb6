#include "player/player.h"

#include <cmath>
#include <cstdlib>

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

namespace {

// One step of e ms as the play loop moves the player.
void step(double a, int f, int s, int e)
{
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

}  // namespace

void walk(int f, int s, int e)
{
    double a = p1.alfa * ANGLE_PI * ANGLE_RAD;
    // The wall test looks only where a step ends, so a step must stay within a
    // cell on each axis: a long frame (the program stopped, a machine asleep)
    // would otherwise land beyond a wall. Such a frame is walked in steps of
    // that size; every shorter frame is the one step it always was.
    int speed = 20 * (std::abs(f) + std::abs(s));  // 1/65536 cell per ms, at most, on either axis
    int most = speed > 0 && CELL / speed > 0 ? CELL / speed : 1;
    if (p1.clip == 0 || speed == 0 || (e <= most && e >= -most)) {
        step(a, f, s, e);
        return;
    }
    int part = e > 0 ? most : -most;
    long long whole = (std::llabs((long long)e) - 1) / most;  // steps of part before the last one
    for (long long i = 0; i < whole; i++) {
        int x = p1.xp, y = p1.yp;
        step(a, f, s, part);
        // Stopped by walls on both axes: so is every further step of this size.
        if (p1.xp == x && p1.yp == y)
            break;
    }
    step(a, f, s, (int)(e - whole * part));
}

void turn(int t, int e)
{
    // In 64 bits: t * 8192 * e overflows an int after 131 s of one frame.
    long long a = (long long)p1.alfa + (long long)t * 8192 * e;
    if (a > FULL_TURN)
        a -= FULL_TURN;
    if (a < 0)
        a += FULL_TURN;
    // A long frame turns by more than a circle: the rest of the way into range,
    // keeping the ends as one wrap does (0x1680000 stays, 0 stays).
    if (a > FULL_TURN)
        a = (a - 1) % FULL_TURN + 1;
    else if (a < 0 && (a %= FULL_TURN) < 0)
        a += FULL_TURN;
    p1.alfa = (int)a;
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
