#include "player/player.h"

#include <cmath>
#include <cstdlib>

#include "base/units.h"
#include "world/map.h"

namespace bombmaze {

void init_player(World &w)
{
    Player &p = p1(w);
    p.xp = (w.plx << 16) + HALFCELL;
    p.yp = (w.ply << 16) + HALFCELL;
    p.zp = 0x800000;
    p.alfa = 0;
    p.dosah = 5;
    p.bomb = 1;
    p.clip = 1;
    p.mortal = 1;
    p.ponem = 0;
    p.pada = 128;
}

namespace {

// One step of e ms as the play loop moves the player.
void step(const World &w, Player &p, double a, int f, int s, int e)
{
    // The sum of position and step is truncated, not the step alone.
    int x0 = p.xp;
    p.xp = (int)(x0 + std::cos(a) * e * 20 * f);
    p.xp = (int)(p.xp + std::cos(a + QUARTER_TURN) * e * 20 * s);
    if (p.xp != x0 && p.clip != 0 && bodyhit(w, p.xp, p.yp))
        p.xp = x0;
    int y0 = p.yp;
    p.yp = (int)(y0 + std::sin(a) * 20 * e * f);
    p.yp = (int)(p.yp + std::sin(a + QUARTER_TURN) * 20 * e * s);
    if (p.yp != y0 && p.clip != 0 && bodyhit(w, p.xp, p.yp))
        p.yp = y0;
}

}  // namespace

void walk(const World &w, Player &p, int f, int s, int e)
{
    double a = p.alfa * ANGLE_PI * ANGLE_RAD;
    // The wall test looks only where a step ends, so a step must stay within a
    // cell on each axis: a long frame (the program stopped, a machine asleep)
    // would otherwise land beyond a wall. Such a frame is walked in steps of
    // that size; every shorter frame is the one step it always was.
    int speed = 20 * (std::abs(f) + std::abs(s));  // 1/65536 cell per ms, at most, on either axis
    int most = speed > 0 && CELL / speed > 0 ? CELL / speed : 1;
    if (p.clip == 0 || speed == 0 || (e <= most && e >= -most)) {
        step(w, p, a, f, s, e);
        return;
    }
    int part = e > 0 ? most : -most;
    long long whole = (std::llabs((long long)e) - 1) / most;  // steps of part before the last one
    for (long long i = 0; i < whole; i++) {
        int x = p.xp, y = p.yp;
        step(w, p, a, f, s, part);
        // Stopped by walls on both axes: so is every further step of this size.
        if (p.xp == x && p.yp == y)
            break;
    }
    step(w, p, a, f, s, (int)(e - whole * part));
}

void turn(Player &p, int t, int e)
{
    // In 64 bits: t * 8192 * e overflows an int after 131 s of one frame.
    long long a = (long long)p.alfa + (long long)t * 8192 * e;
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
    p.alfa = (int)a;
}

void turnby(Player &p, int a)
{
    // In 64 bits, so that any heading and turn add up without overflow.
    long long h = (long long)p.alfa + a % FULL_TURN;
    if (h > FULL_TURN)
        h -= FULL_TURN;
    if (h < 0)
        h += FULL_TURN;
    p.alfa = (int)h;
}

}  // namespace bombmaze
