// tick/tick: bombs, flames, explosions, pick-ups and deaths in the game tick.
#include <string>
#include <vector>

#include "kit/grid.h"
#include "kit/world.h"

using namespace bombmaze;
using kit::centre;

namespace {

class Tick : public kit::WorldTest {
protected:
    // The flames' cells as a picture like the level's lines.
    std::vector<std::string> flames() const
    {
        std::vector<std::string> v(w.mapysize, std::string(w.mapxsize, '.'));
        for (Spritelist *n : objects(TYP_EXPLOSION))
            v[w.mapysize - 1 - (n->s->ypos >> 16)][n->s->xpos >> 16] = '*';
        return v;
    }
};

const std::vector<std::string> open9 = {
    "Z Z Z Z Z Z Z Z Z Z Z ", "Z                   Z ", "Z                   Z ", "Z                   Z ",
    "Z                   Z ", "Z         P         Z ", "Z                   Z ", "Z                   Z ",
    "Z                   Z ", "Z                   Z ", "Z Z Z Z Z Z Z Z Z Z Z ",
};

}  // namespace

TEST_F(Tick, ExplosionCrossesStopAtWallsAndBreakOnlyWithinReach)
{
    struct Case {
        const char *what;
        std::string row;  // the bomb lies in column 3 of this row
        int dosah;
        std::string fire;
        std::string after;  // the row's cells after the blast
    };
    const Case cases[] = {
        {"open row", "Z             Z ", 3, ".*****..", "Z             Z "},
        {"dosah 1: the centre only", "Z   z   z     Z ", 1, "...*....", "Z   z   z     Z "},
        {"breakable next, dosah 2", "Z   z   z     Z ", 2, "...*....", "Z             Z "},
        {"breakable two away, dosah 3", "Z z       z   Z ", 3, "..***...", "Z             Z "},
        {"breakable just out of reach", "Z z       z   Z ", 2, "..***...", "Z z       z   Z "},
        {"solid walls next", "Z   Z   Z     Z ", 4, "...*....", "Z   Z   Z     Z "},
        {"the grid's edge", "                ", 9, "********", "                "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        level({"Z Z Z Z Z Z Z P ", c.row, "Z Z Z Z Z Z Z Z "});
        exploze(w, centre(3), centre(1), c.dosah);
        EXPECT_EQ(flames(), (std::vector<std::string>{"........", c.fire, "........"}));
        std::string after;
        for (int x = 0; x < w.mapxsize; x++)
            after += getmap(w, x, 1) == CELL_WALL ? "Z " : getmap(w, x, 1) == CELL_BREAKABLE ? "z " : "  ";
        EXPECT_EQ(after, c.after);
        close_game(w);
        free_map(w);
    }
}

TEST_F(Tick, SeventeenFlamesForRangeFiveInTheOpen)
{
    level(open9);
    exploze(w, centre(5), centre(5), 5);
    EXPECT_EQ(objects(TYP_EXPLOSION).size(), 17u);
    // The centre flame lies at the bomb's exact position, the others a whole cell apart.
    Spritelist *c = first(TYP_EXPLOSION);
    EXPECT_EQ(c->s->xpos, centre(5));
    EXPECT_EQ(c->s->zpos, 64);
}

TEST_F(Tick, BombsGoOffAfterTheirFuseWithTheOwnersRangeThenAndReturnTheBomb)
{
    level(open9);
    pl.bomb = 0;
    pl.dosah = 2;
    EXPECT_EQ(tick(14, 1), 0);
    Spritelist *b = first(TYP_BOMB);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(((Bomba *)b->obj)->dosah, 2);
    EXPECT_EQ(((Bomba *)b->obj)->idx, 0);
    EXPECT_EQ(((Bomba *)b->obj)->pol, &pl);
    // The laid bomb is walked in the tick that lays it.
    EXPECT_EQ(((Bomba *)b->obj)->timer, 3000 - 14);
    initmaps(w);
    EXPECT_EQ(picture(w.vybuchy, VYB_BLAST)[5], "....###....");
    // A range pick-up taken while it burns lengthens the blast.
    pl.dosah = 4;
    tick(2985);
    EXPECT_EQ(objects(TYP_EXPLOSION).size(), 0u);
    EXPECT_EQ(tick(1), 1);  // the player stands in the centre flame
    EXPECT_EQ(objects(TYP_BOMB).size(), 0u);
    EXPECT_EQ(objects(TYP_EXPLOSION).size(), 13u);
    EXPECT_EQ(pl.bomb, 1);
}

TEST_F(Tick, FlamesAnimateEveryFiftyMillisecondsAndThenGo)
{
    level(open9);
    pl.xp = centre(1);
    addbum(w, centre(5), centre(5));
    Spritelist *f = first(TYP_EXPLOSION);
    tick(49);
    EXPECT_EQ(f->s->g, &bum[0]);
    for (int k = 1; k <= 3; k++) {
        tick(50 + k * 10);  // the overshoot is not carried over
        EXPECT_EQ(f->s->g, &bum[k]);
        EXPECT_EQ(((Vybuch *)f->obj)->anit, 50);
    }
    EXPECT_EQ(clear, 0);
    tick(50);
    EXPECT_EQ(objects(TYP_EXPLOSION).size(), 0u);
    EXPECT_EQ(clear, 0);  // it was still there during this walk
    tick(14);
    EXPECT_EQ(clear, 1);
}

TEST_F(Tick, BombsAnimateEverySeventyMilliseconds)
{
    level(open9);
    pl.xp = centre(1);
    bombat(5, 5, 2, OWNER_PLAYER, &pl);
    Spritelist *b = first(TYP_BOMB);
    tick(69);
    EXPECT_EQ(b->s->g, &bomba[0]);
    for (int k = 1; k <= 4; k++) {
        tick(k == 1 ? 1 : 70 + k);  // the overshoot is not carried over
        EXPECT_EQ(b->s->g, &bomba[k % 4]);
        EXPECT_EQ(((Bomba *)b->obj)->anit, 70);
    }
}

// A tuton kills a muflon by touch: in its cell, not in the cells about it.
TEST_F(Tick, ATutonKillsAMuflonInItsCell)
{
    for (bool same : {true, false}) {
        SCOPED_TRACE(same);
        level({"Z Z Z Z Z Z ", "Z T M     Z ", "Z Z Z Z Z Z ", "Z P Z Z Z Z ", "Z Z Z Z Z Z "});
        Spritelist *t = first(TYP_TUTON), *m = first(TYP_MUFLON);
        ((Tuton *)t->obj)->rychlost = 1;  // it barely moves
        ((Muflon *)m->obj)->refresh = 100000;
        ((Muflon *)m->obj)->anit = 37;  // its dying picture's time is its speed, whatever this was
        if (same)
            m->s->xpos = t->s->xpos;
        tick(14);
        const Muflon *r = (const Muflon *)m->obj;
        EXPECT_EQ(r->chcip, same ? 1 : 0);
        if (same) {
            EXPECT_EQ(r->ani, 4);
            EXPECT_EQ(r->anit, r->rychlost - 14);
        }
        close_game(w);
        free_map(w);
    }
}

// Flames kill an enemy in any cell of the grid, the first one too.
TEST_F(Tick, FlamesKillEnemiesInTheGridsFirstCell)
{
    for (const char *enemy : {"T ", "M "}) {
        SCOPED_TRACE(enemy);
        level({std::string(enemy) + "    ", "    P "});
        Spritelist *n = objects(-1)[0];
        addbum(w, centre(0), centre(1));  // the first line is the top row: (0, 1)
        n->s->ypos = centre(1);
        n->s->xpos = centre(0);
        tick(14);
        EXPECT_EQ(n->typ == TYP_TUTON ? ((Tuton *)n->obj)->chcip : ((Muflon *)n->obj)->chcip, 1);
        close_game(w);
        free_map(w);
        level({"    P ", std::string(enemy) + "    "});  // now in cell 0 itself
        n = objects(-1)[0];
        addbum(w, centre(0), centre(0));
        tick(14);
        EXPECT_EQ(n->typ == TYP_TUTON ? ((Tuton *)n->obj)->chcip : ((Muflon *)n->obj)->chcip, 1) << "cell 0";
        close_game(w);
        free_map(w);
    }
}

// The player and a muflon in one cell with a pick-up: the player, first in
// the tick, takes it, and it is gone for the muflon.
TEST_F(Tick, APickUpTakenByThePlayerIsGoneForAMuflonInTheSameCell)
{
    level({"Z Z Z Z Z ", "Z P M  1Z ", "Z Z Z Z Z "});
    Spritelist *mn = first(TYP_MUFLON);
    Muflon *m = (Muflon *)mn->obj;
    m->refresh = 100000;
    pl.xp = mn->s->xpos = centre(3);
    EXPECT_EQ(tick(14), 2);
    EXPECT_EQ(pl.bomb, 2);
    EXPECT_EQ(m->bomb, 1);
    EXPECT_EQ(m->maxbomb, 1);
    EXPECT_EQ(first(TYP_BONUS_BOMB), nullptr);
}

// A blast opens a breakable wall that hides a pick-up; the player then walks
// in and takes it.
TEST_F(Tick, APickUpHiddenInABrokenWallCanBeTaken)
{
    level({"Z Z Z Z Z Z ", "Z P   z1  Z ", "Z Z Z Z Z Z "});
    pl.bomb = 0;
    exploze(w, centre(2), centre(1), 3);
    EXPECT_EQ(getmap(w, 3, 1), CELL_FLOOR);
    while (!objects(TYP_EXPLOSION).empty())
        tick(50);
    pl.xp = centre(3);
    EXPECT_EQ(tick(14), 2);
    EXPECT_EQ(pl.bomb, 1);
    EXPECT_EQ(first(TYP_BONUS_BOMB), nullptr);
}

TEST_F(Tick, NoChainReactionAndFlamesPassOverObjects)
{
    level({"Z Z Z Z Z Z Z Z Z ", "Z P    1T M     Z ", "Z Z Z Z Z Z Z Z Z "});
    Muflon *m = (Muflon *)first(TYP_MUFLON)->obj;
    m->rychlost = 0;  // keep the muflon where it is
    m->refresh = 100000;
    ((Tuton *)first(TYP_TUTON)->obj)->rychlost = 1;
    bombat(1, 1, 7, OWNER_PLAYER, &pl, 10);
    Spritelist *other = bombat(6, 1, 2, OWNER_MUFLON, m, 2000);
    pl.dosah = 7;
    tick(10);
    // Across the pick-up, the tuton, the muflon and the other bomb.
    EXPECT_EQ(flames()[1], ".*******.");
    EXPECT_EQ(objects(TYP_BONUS_BOMB).size(), 1u);
    tick(14);
    EXPECT_EQ(((Bomba *)other->obj)->timer, 2000 - 24);
    // The enemies caught in the flames start dying from the next tick on.
    EXPECT_EQ(((Tuton *)first(TYP_TUTON)->obj)->chcip, 1);
    EXPECT_EQ(m->chcip, 1);
}

TEST_F(Tick, BombOfAnUnknownOwnerIsRemovedWithoutFlames)
{
    level(open9);
    Muflon m{};
    m.dosah = 3;
    bombat(3, 3, 3, TYP_TUTON, &m, 10);  // a type code, which is no owner code
    bombat(7, 7, 3, OWNER_PLAYER, &pl, 10);
    pl.dosah = 3;
    tick(10);
    EXPECT_EQ(objects(TYP_BOMB).size(), 0u);
    EXPECT_EQ(flames()[w.mapysize - 1 - 3], "...........");  // none for the first
    EXPECT_EQ(flames()[w.mapysize - 1 - 7], ".....*****.");  // the second went off as well
    EXPECT_EQ(pl.bomb, 2);
    EXPECT_EQ(m.bomb, 0);
}

TEST_F(Tick, TheObjectAfterARemovedOneStillAdvances)
{
    level(open9);
    pl.xp = centre(1);
    pl.dosah = 1;
    addbum(w, centre(2), centre(2));
    Spritelist *f1 = first(TYP_EXPLOSION);
    ((Vybuch *)f1->obj)->ani = 3;
    bombat(8, 8, 1, OWNER_PLAYER, &pl, 20);
    addbum(w, centre(3), centre(3));
    Spritelist *f2 = objects(TYP_EXPLOSION)[1];
    tick(50);
    // The flame at its last picture and the bomb both went; the flame after them advanced.
    EXPECT_EQ(objects(TYP_BOMB).size(), 0u);
    EXPECT_EQ(f2->s->g, &bum[1]);
    // The bomb's new flame, appended during the walk, lost this tick's time at once.
    Spritelist *fresh = objects(TYP_EXPLOSION).back();
    EXPECT_EQ(fresh->s->xpos, centre(8));
    EXPECT_EQ(fresh->s->g, &bum[1]);
}

TEST_F(Tick, ResultTellsAHitBeforeAPickUp)
{
    struct Case {
        const char *what;
        std::string row;  // the player in column 1
        int flame;        // column of a flame, -1 none
        int dyingtuton;   // 1: the tuton is already dying
        int result;
        int clear;
    };
    const Case cases[] = {
        {"nothing", "Z P       Z ", -1, 0, 0, 1},
        {"a pick-up", "Z P1      Z ", -1, 0, 2, 1},
        {"a pick-up in a flame", "Z P1      Z ", 1, 0, 1, 0},
        {"a flame elsewhere", "Z P       Z ", 3, 0, 0, 0},
        {"a tuton", "Z P T     Z ", -1, 0, 1, 0},
        {"a dying tuton", "Z P T     Z ", -1, 1, 1, 0},
        {"a muflon does not hurt", "Z P M     Z ", -1, 0, 0, 0},
        {"pick-ups only", "Z P    1 2Z ", -1, 0, 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        level({"Z Z Z Z Z Z ", c.row, "Z Z Z Z Z Z "});
        if (c.flame >= 0)
            addbum(w, centre(c.flame), centre(1));
        if (Spritelist *t = first(TYP_TUTON)) {
            t->s->xpos = pl.xp;
            ((Tuton *)t->obj)->chcip = c.dyingtuton;
            ((Tuton *)t->obj)->ani = 4;
            ((Tuton *)t->obj)->anit = 1000;
        }
        if (Spritelist *m = first(TYP_MUFLON))
            m->s->xpos = pl.xp;
        EXPECT_EQ(tick(14), c.result);
        EXPECT_EQ(dt, 14);
        EXPECT_EQ(clear, c.clear);
        if (c.result != 0 && c.row[3] == '1') {
            EXPECT_EQ(pl.bomb, 2);  // the pick-up is taken, hit or not
        }
        close_game(w);
        free_map(w);
    }
}

TEST_F(Tick, ElapsedTimeCountsFromTheLastTick)
{
    level(open9);
    inittimer();
    bombmaze::time = bombmaze::time + 7;
    tick(0);
    EXPECT_EQ(dt, 7);
    tick(0);
    EXPECT_EQ(dt, 0);
    // The millisecond clock wraps round after some 24 days.
    bombmaze::time = 2147483647 - 5;
    tick(0);
    bombmaze::time = -2147483647 - 1 + 4;
    tick(0);
    EXPECT_EQ(dt, 10);
}

TEST_F(Tick, HiddenDeadMuflonKeepsTheLevelOpenUntilItsBombHasGone)
{
    level({"Z Z Z Z Z Z Z ", "Z P   Z   M Z ", "Z Z Z Z Z Z Z "});
    Spritelist *mn = first(TYP_MUFLON);
    Muflon *m = (Muflon *)mn->obj;
    m->chcip = 2;
    m->bomb = 0;
    mn->draw = 0;
    bombat(4, 1, 2, OWNER_MUFLON, m, 100);
    tick(50);
    EXPECT_EQ(clear, 0);
    EXPECT_NE(first(TYP_MUFLON), nullptr);
    tick(50);  // the bomb goes off and gives its bomb back
    EXPECT_EQ(m->bomb, 1);
    EXPECT_NE(first(TYP_MUFLON), nullptr);
    tick(14);  // removed in the tick after
    EXPECT_EQ(first(TYP_MUFLON), nullptr);
    while (!objects(TYP_EXPLOSION).empty())
        tick(50);
    tick(14);
    EXPECT_EQ(clear, 1);
}

TEST_F(Tick, LongTicksLeaveNoEnemyInAWallOrOffTheGrid)
{
    level({"Z Z Z Z Z Z Z Z Z Z Z Z Z Z ", "Z T         Z     M       Z ", "Z Z Z Z Z   Z   Z Z Z Z   Z ",
           "Z M     T   Z       T     Z ", "Z   Z Z Z Z Z Z Z Z Z Z Z Z ", "Z T       M             P Z ",
           "Z Z Z Z Z Z Z Z Z Z Z Z Z Z "});
    // The walls split the floor into parts: nobody may change parts.
    std::vector<int> part(w.mapxsize * w.mapysize, -1);
    for (int start = 0; start < w.mapxsize * w.mapysize; start++) {
        if (w.map[start] != CELL_FLOOR || part[start] >= 0)
            continue;
        std::vector<int> todo{start};
        part[start] = start;
        while (!todo.empty()) {
            int c = todo.back();
            todo.pop_back();
            for (int d : {1, -1, w.mapxsize, -w.mapxsize}) {
                int e = c + d;
                if (e >= 0 && e < w.mapxsize * w.mapysize && w.map[e] == CELL_FLOOR && part[e] < 0 &&
                    (d == w.mapxsize || d == -w.mapxsize || e / w.mapxsize == c / w.mapxsize)) {
                    part[e] = start;
                    todo.push_back(e);
                }
            }
        }
    }
    rng_seed(w.rng, 1);
    std::vector<std::pair<Spritelist *, int>> enemies;
    for (Spritelist *n : objects()) {
        if (n->typ == TYP_MUFLON)
            ((Muflon *)n->obj)->bomb = 0;  // no bombs: breaking walls would join the parts
        if (n->typ == TYP_TUTON || n->typ == TYP_MUFLON)
            enemies.push_back({n, part[cell(n->s->xpos >> 16, n->s->ypos >> 16)]});
    }
    for (int i = 0; i < 30; i++) {
        tick(10000);
        EXPECT_EQ(dt, 10000);
        // A muflon that a tuton caught leaves the list.
        std::vector<std::pair<Spritelist *, int>> alive;
        for (auto e : enemies)
            for (Spritelist *n : objects())
                if (n == e.first)
                    alive.push_back(e);
        enemies = alive;
        for (auto [n, where] : enemies) {
            int x = n->s->xpos, y = n->s->ypos;
            ASSERT_EQ(getmap(w, x >> 16, y >> 16), CELL_FLOOR) << n->typ << " at " << x << "," << y;
            EXPECT_EQ(part[cell(x >> 16, y >> 16)], where);
        }
    }
}

// A negative elapsed time counts as none: nothing moves, so a tuton, which
// would walk backwards out of its cell and off the grid, stays where it is.
TEST_F(Tick, ANegativeElapsedTimeMovesNothing)
{
    level({"Z Z Z Z Z Z Z ", "Z T       T Z ", "Z   Z Z Z   Z ", "Z T   P   T Z ", "Z Z Z Z Z Z Z "});
    std::vector<std::pair<int, int>> was;
    for (Spritelist *n : objects(TYP_TUTON))
        was.push_back({n->s->xpos, n->s->ypos});
    ASSERT_EQ(was.size(), 4u);
    for (int d : {-1, -14, -100000, -2000000000}) {
        EXPECT_EQ(game(w, &pl, 0, d, &clear), 0) << d;
        std::vector<std::pair<int, int>> now;
        for (Spritelist *n : objects(TYP_TUTON)) {
            now.push_back({n->s->xpos, n->s->ypos});
            EXPECT_EQ(getmap(w, n->s->xpos >> 16, n->s->ypos >> 16), CELL_FLOOR) << d;
        }
        EXPECT_EQ(now, was) << d;
    }
    // And time that is not negative still moves them.
    game(w, &pl, 0, 500, &clear);
    std::vector<std::pair<int, int>> later;
    for (Spritelist *n : objects(TYP_TUTON))
        later.push_back({n->s->xpos, n->s->ypos});
    EXPECT_NE(later, was);
}
