// enemies/muflon: the muflon's bombs, pick-ups, hunting, moves along walls and its death.
#include <cstring>
#include <string>
#include <vector>

#include "kit/grid.h"
#include "kit/world.h"
#include "world/geom.h"

using namespace bombmaze;
using kit::centre;

namespace {

class Muflons : public kit::WorldTest {
protected:
    // The level's first muflon, its record, and one step of it on fresh maps.
    void setup(const std::vector<std::string> &rows)
    {
        level(rows);
        node = first(TYP_MUFLON);
        m = (Muflon *)node->obj;
        m->refresh = 100000;  // no bomb decision unless a test asks for one
    }
    void walkto(int x, int y, int alfa)
    {
        node->s->xpos = x;
        node->s->ypos = y;
        m->pzx = x >> 16;
        m->pzy = y >> 16;
        m->alfa = alfa;
        m->stav = STAV_HUNT;
    }
    int step(int ms) { return muflon_play(w, node, ms); }
    Spritelist *node = nullptr;
    Muflon *m = nullptr;
};

// A corridor row: a wall, n floor cells, the muflon, then the given cells.
std::string corridor(int n, const std::string &after)
{
    return "Z " + std::string(2 * n, ' ') + "M " + after;
}

const int DEG = 0x10000;

}  // namespace

TEST_F(Muflons, LaysABombOnlyWhenItCanRunFromItInTime)
{
    struct Case {
        const char *what;
        int dosah, bomb;
        bool lays;
    };
    const Case cases[] = {
        {"safe cell one step away", 2, 1, true},
        {"three steps: path of 4 cells", 3, 1, true},
        {"four steps: path of 5 cells", 4, 1, false},
        {"no bomb in hand", 2, 0, false},
        {"dosah 1 reaches only its own cell", 1, 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A breakable wall right of the muflon in column 6; the start cell shut away.
        setup({"Z Z Z Z Z Z Z Z Z Z ", corridor(5, "z Z Z "), "Z Z Z Z Z Z Z Z Z Z ", "Z Z Z Z Z Z Z Z P Z ",
               "Z Z Z Z Z Z Z Z Z Z "});
        m->dosah = c.dosah;
        m->bomb = c.bomb;
        m->maxbomb = 1;
        m->refresh = 10;
        initmaps(w);
        std::vector<int> before(w.vybuchy, w.vybuchy + w.mapxsize * w.mapysize);
        EXPECT_EQ(step(14), 0);
        // The estimate's marks are gone again.
        EXPECT_EQ(std::vector<int>(w.vybuchy, w.vybuchy + w.mapxsize * w.mapysize), before);
        EXPECT_EQ(m->refresh, 200);
        Spritelist *b = first(TYP_BOMB);
        ASSERT_EQ(b != nullptr, c.lays);
        if (c.lays) {
            Bomba *r = (Bomba *)b->obj;
            EXPECT_EQ(m->bomb, 0);
            EXPECT_EQ(b->s->xpos, node->s->xpos);
            EXPECT_EQ(b->s->ypos, node->s->ypos);
            EXPECT_EQ(b->s->g, &bomba[0]);
            EXPECT_EQ(r->timer, 3000);
            EXPECT_EQ(r->anit, 70);
            EXPECT_EQ(r->dosah, c.dosah);
            EXPECT_EQ(r->polobj, OWNER_MUFLON);
            EXPECT_EQ(r->pol, m);
            EXPECT_EQ(r->idx, 0);
            // From the next tick on its own cell is marked: it runs.
            tick(14);
            EXPECT_EQ(m->stav, STAV_FLEE);
        }
        close_game(w);
        free_map(w);
    }
}

// The bomb is weighed once the time to the next decision has run below zero:
// not at zero itself.
TEST_F(Muflons, WeighsABombOnlyOnceItsTimeHasRunOut)
{
    setup({"Z Z Z Z Z Z Z Z Z Z ", corridor(5, "z Z Z "), "Z Z Z Z Z Z Z Z Z Z ", "Z Z Z Z Z Z Z Z P Z ",
           "Z Z Z Z Z Z Z Z Z Z "});
    m->dosah = 2;
    m->bomb = m->maxbomb = 1;
    m->refresh = 14;
    initmaps(w);
    step(14);
    EXPECT_EQ(m->refresh, 0);
    EXPECT_EQ(first(TYP_BOMB), nullptr);
    initmaps(w);
    step(1);
    EXPECT_EQ(m->refresh, 200);
    EXPECT_NE(first(TYP_BOMB), nullptr);
}

// Walking over pick-ups, a muflon takes them as the player does: one more
// bomb in hand and at most, or one more cell of range.
TEST_F(Muflons, TakesThePickUpsItWalksOver)
{
    setup({"Z Z Z Z Z Z Z ", "Z M         Z ", "Z Z Z Z Z Z Z ", "Z P Z Z Z Z Z ", "Z Z Z Z Z Z Z "});
    m->bomb = 1;
    m->maxbomb = 2;
    m->dosah = 3;
    addbonus(2, 3, TYP_BONUS_BOMB);
    addbonus(3, 3, TYP_BONUS_RANGE);
    walkto(centre(1), centre(3), 0);
    for (int t = 0; t < 300 && (first(TYP_BONUS_BOMB) != nullptr || first(TYP_BONUS_RANGE) != nullptr); t++)
        tick(14);
    EXPECT_EQ(m->bomb, 2);
    EXPECT_EQ(m->maxbomb, 3);
    EXPECT_EQ(m->dosah, 4);
    EXPECT_EQ(first(TYP_BONUS_BOMB), nullptr);
    EXPECT_EQ(first(TYP_BONUS_RANGE), nullptr);
}

// On a hazard with no safe cell to reach, it stands and waits.
TEST_F(Muflons, StandsWhenNoSafeCellIsInReach)
{
    setup({"Z Z Z Z Z ", "Z M Z P Z ", "Z Z Z Z Z "});
    walkto(centre(1), centre(1), 0);
    addbum(w, centre(1), centre(1));  // the tick is not run, so the flame does not kill it
    initmaps(w);
    step(14);
    EXPECT_EQ(m->stav, STAV_IDLE);
}

TEST_F(Muflons, WhatABombWouldCatch)
{
    struct Case {
        const char *what;
        std::string right;  // the cells right of the muflon
        bool pickup;        // a pick-up to walk to: STAV_BONUS
        int target;         // a target this many cells to the right (0 its own cell), -1 none
        bool lays;
    };
    const Case cases[] = {
        {"breakable wall, idle", "z Z Z ", false, -1, true},
        {"breakable wall, after a pick-up", "z Z Z ", true, -1, false},
        {"target in its own cell, after a pick-up", "    Z ", true, 0, true},
        {"target, after a pick-up", "    Z ", true, 1, true},
        {"target behind a breakable wall", "z   Z ", true, 2, true},
        {"target behind a solid wall", "Z   Z ", true, 2, false},
        {"target out of reach", "      ", true, 3, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        setup({"Z Z Z Z Z Z Z Z Z Z ", corridor(4, c.right + "Z "), "Z Z Z Z Z Z Z Z P Z ", "Z Z Z Z Z Z Z Z Z Z "});
        if (c.pickup)
            addbonus(1, 2, TYP_BONUS_BOMB);
        m->dosah = 3;
        m->refresh = 0;
        initmaps(w);
        if (c.target >= 0)
            w.nepritel[cell(5 + c.target, 2)] = NEP_PLAYER;
        step(14);
        EXPECT_EQ(m->stav, c.pickup ? STAV_BONUS : c.target >= 0 ? STAV_HUNT : STAV_IDLE);
        EXPECT_EQ(first(TYP_BOMB) != nullptr, c.lays);
        close_game(w);
        free_map(w);
    }
}

TEST_F(Muflons, HuntsATutonsTrackOnlyFromFourPathCellsOn)
{
    struct Case {
        int distance;
        int stav;
    };
    for (Case c : {Case{2, STAV_IDLE}, Case{3, STAV_HUNT}}) {
        SCOPED_TRACE(c.distance);
        setup({"Z Z Z Z Z Z Z Z Z Z ", "Z M             Z Z ", "Z Z Z Z Z Z Z Z P Z ", "Z Z Z Z Z Z Z Z Z Z "});
        initmaps(w);
        w.vybuchy[cell(1 + c.distance, 2)] = VYB_TUTON_PATH;
        step(14);
        EXPECT_EQ(m->stav, c.stav);
        close_game(w);
        free_map(w);
    }
}

TEST_F(Muflons, SlidesAlongAWallOneDegreeATick)
{
    struct Case {
        const char *what;
        int alfa;
        int x, y;  // near a wall of the room of cells 1 to 5
        int after;
        int ms;
        int speed = 100;
    };
    const int nearright = 6 * 0x10000 - 0x3200 - 100, nearleft = 0x10000 + 0x3200 + 100;
    const int neartop = nearright, nearbottom = nearleft;
    // Headings half a degree off the x axis move y by only 12 units a tick.
    const int closetop = 6 * 0x10000 - 0x3200 - 5, closebottom = 0x10000 + 0x3200 + 5;
    const Case cases[] = {
        {"x blocked, heading up-right", 30 * DEG, nearright, centre(3), 31 * DEG, 14},
        {"x blocked, heading down-right", 330 * DEG, nearright, centre(3), 329 * DEG, 14},
        {"x blocked, heading up-left", 150 * DEG, nearleft, centre(3), 149 * DEG, 14},
        {"y blocked, heading up-right", 60 * DEG, centre(3), neartop, 59 * DEG, 14},
        {"y blocked, heading up-left", 120 * DEG, centre(3), neartop, 121 * DEG, 14},
        {"y blocked, heading down-left", 240 * DEG, centre(3), nearbottom, 239 * DEG, 14},
        // Turning past a full circle wraps in both directions.
        {"wraps up", 0x1680000 - DEG / 2, centre(3), closebottom, DEG / 2, 14},
        {"wraps down", DEG / 2, centre(3), closetop, 0x1680000 - DEG / 2, 14},
        // dx = dy = 49497: their product is beyond the int range, its sign is not.
        {"x blocked, a long step", 45 * DEG, nearright, 0x20000 + 0x3200 + 10, 46 * DEG, 700},
        // Along an axis the step has no part across it: the product is 0, and
        // a blocked move turns it clockwise.
        {"x blocked, heading along +x", 0, nearright, centre(3), 0x1680000 - DEG, 14},
        {"x blocked, heading along -x", 180 * DEG, nearleft, centre(3), 179 * DEG, 14},
        {"y blocked, heading along +y", 90 * DEG, centre(3), neartop, 89 * DEG, 14},
        {"y blocked, heading along -y", 270 * DEG, centre(3), nearbottom, 269 * DEG, 14},
        // Turned down to 0 exactly, it stays 0, not a full turn.
        {"y blocked, down to 0", DEG, centre(3), closetop, 0, 14},
        {"y blocked, down past 0 by one", DEG - 1, centre(3), closetop, 0x1680000 - 1, 14},
        // Steps of one unit on each axis, at a speed of 2 for 1 ms: products of +1 and -1.
        {"x blocked by one unit, heading up-right", 45 * DEG, 6 * 0x10000 - 0x3200 - 1, centre(3), 46 * DEG, 1, 2},
        {"y blocked by one unit, heading up-left", 135 * DEG, centre(3), 6 * 0x10000 - 0x3200 - 1, 136 * DEG, 1, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        setup({"Z Z Z Z Z Z Z ", "Z           Z ", "Z           Z ", "Z     M     Z ", "Z           Z ",
               "Z P         Z ", "Z Z Z Z Z Z Z "});
        walkto(c.x, c.y, c.alfa);
        m->rychlost = c.speed;
        initmaps(w);
        step(c.ms);
        EXPECT_EQ(m->alfa, c.after);
        EXPECT_EQ(m->stav, STAV_HUNT);
        close_game(w);
        free_map(w);
    }
}

TEST_F(Muflons, StuckInACornerStopsAndPlansAtOnce)
{
    setup({"Z Z Z Z Z ", "Z     M Z ", "Z       Z ", "Z P  1  Z ", "Z Z Z Z Z "});
    // Against the walls at +x and +y, heading into the corner.
    int x = 4 * 0x10000 - 0x3200 - 100, y = 4 * 0x10000 - 0x3200 - 100;
    walkto(x, y, 45 * DEG);
    m->ani = 2;
    node->s->g = &muf[2];
    initmaps(w);
    step(14);
    EXPECT_EQ(node->s->xpos, x);
    EXPECT_EQ(node->s->ypos, y);
    EXPECT_EQ(m->ani, 0);
    EXPECT_EQ(m->anit, 100);
    EXPECT_EQ(node->s->g, &muf[0]);
    // Idle now, so it planned in the same tick: off to the pick-up.
    EXPECT_EQ(m->stav, STAV_BONUS);
    // Straight at the pick-up's centre (2, 1), in sight across the open room,
    // from its position in renderer units.
    EXPECT_EQ(m->alfa, getalfa((float)(x / 256), (float)(y / 256), 2 * 256 + 128, 1 * 256 + 128));
}

TEST_F(Muflons, ALongTickDoesNotCarryItThroughAWall)
{
    // A breakable wall three cells ahead, open floor beyond it.
    setup({"Z Z Z Z Z Z Z Z Z Z Z Z Z Z Z Z Z Z Z Z ", "Z M     z                             Z ",
           "Z Z Z Z Z Z Z Z Z Z Z Z Z Z Z Z Z Z Z P ", "Z Z Z Z Z Z Z Z Z Z Z Z Z Z Z Z Z Z Z Z "});
    walkto(centre(1), centre(2), 0);
    initmaps(w);
    step(10000);
    EXPECT_LT(node->s->xpos, 4 * 0x10000 - 0x3200);
    EXPECT_GT(node->s->xpos, centre(2));
}

// A tick too short to carry it across a cell and its body (911 ms at a speed
// of 100) is one step: 90000 units at 35 degrees are 73723.68 and 51621.88.
TEST_F(Muflons, ATickShorterThanACellIsOneStep)
{
    setup({"Z Z Z Z Z Z ", "Z         Z ", "Z         Z ", "Z         Z ", "Z M     P Z ", "Z Z Z Z Z Z "});
    walkto(centre(1), centre(1), 35 * DEG);
    initmaps(w);
    step(900);
    EXPECT_EQ(node->s->xpos, centre(1) + 73723);
    EXPECT_EQ(node->s->ypos, centre(1) + 51621);
}

TEST_F(Muflons, DyingWhileIdleInAClosedCellRunsItsWholeSequence)
{
    // Ticks of 14 ms as in play, and of 1 ms, where each picture's time shows to the millisecond.
    struct Case {
        int ms, hiddenat, goneat;
    };
    for (Case c : {Case{14, 448, 1526}, Case{1, 400, 1501}}) {
        SCOPED_TRACE(c.ms);
        setup({"Z Z Z Z Z ", "Z M Z P Z ", "Z Z Z Z Z "});
        // One of its bombs still burns far away: once dead, it waits hidden.
        m->bomb = 0;
        m->maxbomb = 1;
        bombat(3, 1, 1, OWNER_MUFLON, m, 1500);
        addbum(w, centre(1), centre(1));
        std::vector<Gfx *> shown;
        int hiddenat = -1, goneat = -1;
        for (int t = c.ms; t <= 3000; t += c.ms) {
            tick(c.ms);
            Spritelist *n = first(TYP_MUFLON);
            if (n == nullptr) {
                goneat = t;
                break;
            }
            if (shown.empty() || shown.back() != n->s->g)
                shown.push_back(n->s->g);
            if (n->draw == 0 && hiddenat < 0)
                hiddenat = t;
            EXPECT_EQ(m->stav, STAV_IDLE);
        }
        // Its picture for rychlost ms, then 5, 6, 7 for 100 ms each, then hidden.
        EXPECT_EQ(shown, (std::vector<Gfx *>{&muf[0], &muf[5], &muf[6], &muf[7], &muf[4]}));
        EXPECT_EQ(hiddenat, c.hiddenat);
        // Removed in the tick after its bomb went off.
        EXPECT_EQ(goneat, c.goneat);
        close_game(w);
        free_map(w);
    }
}
