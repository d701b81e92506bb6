/*
 * Runs a level in first person: p1 moves over the map while a frame loop repeats until a key ends
 * it. Each frame runs the game tick, draws into vbuf, waits for the refresh, copies vbuf to the
 * visible frame, moves p1 by the current velocities, then reads the keys that set the next ones.
 * play does not reset p1, so init_player's values must be in place before it starts.
 */
#include "player/play.h"

#include <cmath>

#include "frame/myalloc.h"
#include "platform/ints.h"
#include "platform/vga.h"
#include "render/engine.h"
#include "world/game.h"
#include "world/map.h"

namespace bombmaze {

Player p1;
unsigned char *vbuf = nullptr;

namespace {

const int HALF = 0x3200;        // half the width of the player's body square
const int FULL = 0x1680000;     // 360 degrees
const double DEG = 3.141592654; // alfa to radians: * DEG * RAD
// 1 / (180 * 65536): alfa 0x5a0000, 90 degrees, becomes pi / 2.
const double RAD = 8.477105034722223e-08;
const double QUARTER = 1.570796327;

int held(int a, int b) { return keypressed[a] != 0 || keypressed[b] != 0; }

int clamp(int v, int lim) { return v > lim ? lim : (v < -lim ? -lim : v); }

int towards0(int v) { return v > 0 ? v - 1 : (v < 0 ? v + 1 : 0); }

}  // namespace

void init_player(void)
{
    p1.xp = (plx << 16) + 0x8000;
    p1.yp = (ply << 16) + 0x8000;
    // Must agree with pada below: 128 << 16 is 0x800000.
    p1.zp = 0x800000;
    p1.alfa = 0;
    p1.dosah = 5;
    p1.bomb = 1;
    p1.clip = 1;
    p1.mortal = 1;
    p1.ponem = 0;
    p1.pada = 128;
}

// Four corners are enough because the square, 0x6400 wide, is narrower than a cell. At x = 0x1ce00
// the right corners reach 0x20000 and so test cell 2.
int bodyhit(int x, int y)
{
    return getmap((x - HALF) >> 16, (y - HALF) >> 16) > 0 ||
           getmap((x + HALF) >> 16, (y - HALF) >> 16) > 0 ||
           getmap((x - HALF) >> 16, (y + HALF) >> 16) > 0 ||
           getmap((x + HALF) >> 16, (y + HALF) >> 16) > 0;
}

// Each axis is undone alone, so the player slides along a wall met at an angle; y is tested with x
// already settled.
void walk(int f, int s, int e)
{
    double a = p1.alfa * DEG * RAD;
    // The sum of position and step is truncated, not the step alone.
    int x0 = p1.xp;
    p1.xp = (int)(x0 + std::cos(a) * e * 20 * f);
    p1.xp = (int)(p1.xp + std::cos(a + QUARTER) * e * 20 * s);
    if (p1.xp != x0 && p1.clip != 0 && bodyhit(p1.xp, p1.yp))
        p1.xp = x0;
    int y0 = p1.yp;
    p1.yp = (int)(y0 + std::sin(a) * 20 * e * f);
    p1.yp = (int)(p1.yp + std::sin(a + QUARTER) * 20 * e * s);
    if (p1.yp != y0 && p1.clip != 0 && bodyhit(p1.xp, p1.yp))
        p1.yp = y0;
}

void turn(int t, int e)
{
    p1.alfa += t * 8192 * e;
    // Exactly FULL stays as it is. With t 2 and e 14 the turn is 229376, 3.5 degrees.
    if (p1.alfa > FULL)
        p1.alfa -= FULL;
    if (p1.alfa < 0)
        p1.alfa += FULL;
}

// Returns 1 when Enter is pressed on a cleared level, 0 when key 1 leaves it. A hit does not end
// the loop.
int play(void)
{
    vbuf = (unsigned char *)mymalloc(64000);
    inittimer();
    int fwd = 1, strafe = 0, spin = 0;
    int bombkey = 0;  // 0 ready, 1 lay one in the next tick, -1 laid and Enter not yet let go
    int elapsed = 1;
    int result = 0;
    for (;;) {
        // The bomb is paid for before the tick; with none left the tick gets 0, and Enter still
        // held asks again below.
        if (bombkey == 1) {
            if (p1.bomb != 0)
                p1.bomb -= 1;
            else
                bombkey = 0;
        }
        int r = game(&p1, bombkey, &elapsed, &p1.vict);
        if (p1.ponem == 0 && p1.vict != 0 && p1.pada < 170) {
            p1.pada += 1;
            p1.zp = p1.pada << 16;
        }
        if (bombkey == 1)
            bombkey = -1;
        drawscene(p1.xp, p1.yp, p1.zp, p1.alfa, 320, 200, vbuf);
        if (r == 1 && p1.mortal != 0)
            p1.ponem = 1;
        if (p1.ponem != 0 && p1.pada > 64) {
            p1.pada -= 1;
            p1.zp = p1.pada << 16;
        }
        waitretrace();
        blast(vbuf);
        if (keypressed[1])
            break;
        if (keypressed[28] && p1.vict != 0) {
            result = 1;
            break;
        }
        walk(fwd, strafe, elapsed);
        turn(spin, elapsed);
        // Drag takes 1 and a held key adds 2, so speed grows by 1 a frame up to 16 and fades to 0
        // after release.
        fwd = towards0(fwd);
        strafe = towards0(strafe);
        spin = towards0(spin);
        if (held(75, 105))
            spin += 2;
        if (held(77, 106))
            spin -= 2;
        // A dying player can still turn, but only coasts to a stop.
        if (p1.ponem == 0) {
            if (held(72, 103))
                fwd += 2;
            if (held(80, 108) || keypressed[76])
                fwd -= 2;
            if (keypressed[71])
                strafe += 2;
            if (keypressed[73])
                strafe -= 2;
            if (bombkey == 0 && keypressed[28])
                bombkey = 1;
            else if (bombkey == -1 && !keypressed[28])
                bombkey = 0;
        }
        fwd = clamp(fwd, 16);
        strafe = clamp(strafe, 16);
        spin = clamp(spin, 2);
    }
    myfree(vbuf, 64000);
    vbuf = nullptr;
    // The key that ended the level must not act on the menu.
    while (keypressed[1] || keypressed[28])
        poll_events();
    return result;
}

}  // namespace bombmaze
