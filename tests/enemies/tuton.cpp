// enemies/tuton: the tuton's turns at walls, in dead ends and free, its pictures and its death.
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "kit/grid.h"
#include "kit/world.h"

using namespace bombmaze;
using kit::centre;

namespace {

class Tutons : public kit::WorldTest {
protected:
    // The level's only tuton, given a direction and a free-turn chance.
    Spritelist *tuton(int smer, int nahoda = 0)
    {
        Spritelist *n = first(TYP_TUTON);
        Tuton *t = (Tuton *)n->obj;
        t->smer = smer;
        t->nahoda = nahoda;
        return n;
    }
    static Tuton *rec(Spritelist *n) { return (Tuton *)n->obj; }
};

// How many values were drawn from g since it was seeded with 1, up to limit.
int drawnsince1(Rng g, int limit)
{
    int next = rng_rand(g);
    Rng fresh;
    rng_seed(fresh, 1);
    for (int k = 0; k < limit; k++)
        if (rng_rand(fresh) == next)
            return k;
    return -1;
}

}  // namespace

TEST(TutonGeometry, BlizkoAndZed)
{
    // Directions 0 and 1 count one unit less than the exact distance.
    EXPECT_EQ(blizko(0, 0, 0x18000), 0x7FFF);
    EXPECT_EQ(blizko(1, 0x18000, 0), 0x7FFF);
    EXPECT_EQ(blizko(2, 0, 0x18000), 0x8000);
    EXPECT_EQ(blizko(3, 0x18000, 0), 0x8000);
    EXPECT_EQ(blizko(1, 0x1FFFF, 0), 0);
    EXPECT_EQ(blizko(3, 0x10000, 0), 0);
}

TEST_F(Tutons, TurnsAtAWallAheadOnlyPastTheCentre)
{
    // A wall at +x and at -x; the corridor runs along y.
    level({"Z Z Z Z Z ", "Z Z   Z Z ", "Z Z T Z Z ", "Z Z P Z Z ", "Z Z Z Z Z "});
    struct Case {
        int smer;
        bool turnsatonce;
    };
    for (Case c : {Case{1, true}, Case{3, false}}) {
        SCOPED_TRACE(c.smer);
        Spritelist *n = tuton(c.smer);
        n->s->xpos = centre(2);
        n->s->ypos = centre(2);
        rng_seed(w.rng, 1);
        EXPECT_EQ(tuton_play(w, n, 14), 0);
        if (c.turnsatonce) {
            // On the centre, +x counts as past it: it turns to a side and moves.
            EXPECT_TRUE(rec(n)->smer == 0 || rec(n)->smer == 2);
            EXPECT_EQ(n->s->xpos, centre(2));
            EXPECT_EQ(std::abs(n->s->ypos - centre(2)), 700);
        } else {
            // On the centre, -x does not count as past it: it steps towards the wall first.
            EXPECT_EQ(rec(n)->smer, 3);
            EXPECT_EQ(n->s->xpos, centre(2) - 700);
            tuton_play(w, n, 14);
            EXPECT_TRUE(rec(n)->smer == 0 || rec(n)->smer == 2);
            EXPECT_EQ(n->s->xpos, centre(2));
            EXPECT_EQ(std::abs(n->s->ypos - centre(2)), 700);
        }
    }
}

TEST_F(Tutons, ReversesAtTheCentreOfADeadEnd)
{
    level({"Z Z Z Z Z ", "Z T   Z Z ", "Z P Z Z Z ", "Z Z Z Z Z "});
    Spritelist *n = tuton(1, -1);
    // Walk east into the dead end (2, 2); it comes back west from its centre.
    int x = n->s->xpos;
    for (int i = 0; i < 200; i++) {
        tuton_play(w, n, 14);
        if (rec(n)->smer != 1)
            break;
        EXPECT_GT(n->s->xpos, x);
        x = n->s->xpos;
    }
    EXPECT_EQ(rec(n)->smer, 3);
    EXPECT_EQ(n->s->xpos, centre(2) - 700);
    EXPECT_EQ(n->s->ypos, centre(2));
}

TEST_F(Tutons, StaysByTheCentreOfAClosedCell)
{
    level({"Z Z Z Z Z ", "Z Z Z P Z ", "Z Z T Z Z ", "Z Z Z Z Z "});
    // Speed 50 as in play, and speed 1 with a tick of 40 s, still walked in
    // steps under half a cell. It has just come in: a free turn finds no way.
    // At speed 1 the last step of the long tick is what is left after one of
    // 0x7FFF; a tick of exactly one step (655 ms at 50) is one move.
    struct Case {
        int speed;
        std::vector<int> ms, along;  // the ticks, and where each leaves it (none: anywhere short)
    } cases[] = {{50, {14, 14, 300, 14, 10000, 14, 655}, {}}, {1, {40000, 14}, {40000 - 0x7FFF, 14}}};
    for (const Case &c : cases) {
        for (int smer = 0; smer < 4; smer++) {
            SCOPED_TRACE(std::to_string(c.speed) + " " + std::to_string(smer));
            Spritelist *n = tuton(smer, 99);
            rec(n)->rychlost = c.speed;
            rec(n)->oxp = 1;
            n->s->xpos = centre(2);
            n->s->ypos = centre(1);
            for (size_t k = 0; k < c.ms.size(); k++) {
                tuton_play(w, n, c.ms[k]);
                EXPECT_EQ(rec(n)->smer, smer);
                // Pulled back to the centre, then less than half a cell along smer.
                int dx = n->s->xpos - centre(2), dy = n->s->ypos - centre(1);
                int along = smer == 0 ? dy : smer == 1 ? dx : smer == 2 ? -dy : -dx;
                int across = smer % 2 == 0 ? dx : dy;
                EXPECT_GT(along, 0);
                EXPECT_LT(along, 0x8000);
                EXPECT_EQ(across, 0);
                if (!c.along.empty()) {
                    EXPECT_EQ(along, c.along[k]);
                }
            }
        }
    }
}

TEST_F(Tutons, FreeTurnIsDrawnOncePerNewCell)
{
    // A straight corridor from (1, 2) to (9, 2): the free turn can only keep the
    // direction or go back.
    std::string wall = "Z Z Z Z Z Z Z Z Z Z Z Z ";
    level({wall, "Z T " + std::string(16, ' ') + "Z Z ", "Z Z Z Z Z Z Z Z Z Z Z P ", wall});
    struct Case {
        int nahoda;
        int drawspercell;
        bool turns;
    };
    // With nahoda 99 the free turn always faces an open way, so no wall turn follows.
    for (Case c : {Case{-1, 1, false}, Case{99, 2, true}}) {
        SCOPED_TRACE(c.nahoda);
        Spritelist *n = tuton(1, c.nahoda);
        n->s->xpos = centre(1);
        n->s->ypos = centre(2);
        rec(n)->oxp = 1;
        rec(n)->oyp = 2;
        rng_seed(w.rng, 1);
        int cells = 0, walls = 0;
        bool turned = false;
        // 1 ms ticks: many ticks in every cell.
        for (int i = 0; i < 20000; i++) {
            int smer = rec(n)->smer, ox = rec(n)->oxp;
            bool atwall = zed(w, smer, n->s->xpos, n->s->ypos) && blizko(smer, n->s->xpos, n->s->ypos) < 0x8000;
            tuton_play(w, n, 1);
            cells += rec(n)->oxp != ox;
            walls += atwall;
            if (rec(n)->smer != smer && !atwall)
                turned = true;
            EXPECT_EQ(n->s->ypos, centre(2));
            ASSERT_EQ(getmap(w, n->s->xpos >> 16, n->s->ypos >> 16), CELL_FLOOR);
        }
        EXPECT_GT(cells, 10);
        // Each new cell draws the chance (and the choice when it passes); each wall turn one more.
        EXPECT_EQ(drawnsince1(w.rng, 200), cells * c.drawspercell + (c.turns ? 0 : walls));
        EXPECT_EQ(turned, c.turns);
    }
}

// The free turn draws the chance, then the way from those open, listed
// straight on, right, left, back: at a crossing all four, at a T the three.
TEST_F(Tutons, FreeTurnChoosesAmongTheOpenWaysInTheirOrder)
{
    std::string wall = "Z Z Z Z Z Z Z ", open = "Z           Z ";
    struct Case {
        const char *what;
        std::vector<std::string> rows;
        std::vector<int> ways;  // turns from the heading (0 north), in the order the choice reads them
    } cases[] = {
        {"a crossing", {wall, open, open, "Z     T     Z ", open, "Z P         Z ", wall}, {0, 1, 3, 2}},
        {"a T without a right", {wall, open, open, "Z     T Z   Z ", open, "Z P         Z ", wall}, {0, 3, 2}},
    };
    for (const Case &c : cases)
        for (unsigned seed = 1; seed <= 12; seed++) {
            SCOPED_TRACE(std::string(c.what) + ", seed " + std::to_string(seed));
            level(c.rows);
            Spritelist *n = tuton(0, 99);
            // Heading north, a unit past the centre of (3, 3), just come from (3, 2).
            n->s->xpos = centre(3);
            n->s->ypos = centre(3) + 1;
            rec(n)->oxp = 3;
            rec(n)->oyp = 2;
            Rng drawn;
            rng_seed(drawn, seed);
            rng_rand(drawn);  // the chance, always passed at 99
            int way = c.ways[(size_t)(rng_rand(drawn) % (int)c.ways.size())];
            rng_seed(w.rng, seed);
            n->s->xpos = centre(3) - 1;  // odd units across: the turn puts it on the centre line
            tuton_play(w, n, 1);
            EXPECT_EQ(rec(n)->smer, way);
            // Recentred, then one ms at 50 units along the new way.
            EXPECT_EQ(n->s->xpos, centre(3) + 50 * DIR_DX[way]);
            EXPECT_EQ(n->s->ypos, centre(3) + 50 * DIR_DY[way]);
            close_game(w);
            free_map(w);
        }
}

TEST_F(Tutons, NahodaNinetyNineTurnsInEveryNewCellOfAnOpenRoom)
{
    std::string wall = "Z Z Z Z Z Z Z Z ", room = "Z " + std::string(12, ' ') + "Z ";
    level({wall, room, room, "Z     T       Z ", room, "Z P           Z ", wall});
    Spritelist *n = tuton(0, 99);
    rng_seed(w.rng, 1);
    std::set<int> dirs;
    int turns = 0;
    for (int i = 0; i < 30000; i++) {
        int ox = rec(n)->oxp, oy = rec(n)->oyp;
        tuton_play(w, n, 2);
        dirs.insert(rec(n)->smer);
        if (rec(n)->oxp != ox || rec(n)->oyp != oy) {
            turns++;
            // The free turn recentres it before the move.
            int across = rec(n)->smer % 2 == 0 ? n->s->xpos : n->s->ypos;
            EXPECT_EQ(across & 0xFFFF, 0x8000);
        }
        ASSERT_EQ(getmap(w, n->s->xpos >> 16, n->s->ypos >> 16), CELL_FLOOR);
    }
    EXPECT_GT(turns, 20);
    EXPECT_EQ(dirs.size(), 4u);
}

// Walking, it shows its four pictures 100 ms each, to the millisecond.
TEST_F(Tutons, WalksThroughItsPicturesEveryHundredMilliseconds)
{
    level({"Z Z Z Z Z Z Z ", "Z T         Z ", "Z Z Z Z Z P Z ", "Z Z Z Z Z Z Z "});
    Spritelist *n = tuton(1);
    rec(n)->rychlost = 0;
    for (int t = 1; t <= 400; t++) {
        tuton_play(w, n, 1);
        EXPECT_EQ(n->s->g, &tut[t / 100 % 4]) << t;
    }
    EXPECT_EQ(rec(n)->anit, 100);
}

TEST_F(Tutons, DyingShowsItsLastPicturesThenAsksToBeRemoved)
{
    level({"Z Z Z Z ", "Z T P Z ", "Z Z Z Z "});
    Spritelist *n = tuton(1);
    Tuton *t = rec(n);
    t->chcip = 1;
    t->ani = 4;
    t->anit = 50;
    int x = n->s->xpos;
    EXPECT_EQ(tuton_play(w, n, 40), 0);
    EXPECT_EQ(n->s->g, &tut[0]);
    for (int k = 5; k <= 7; k++) {
        EXPECT_EQ(tuton_play(w, n, 100), 0);
        EXPECT_EQ(n->s->g, &tut[k]);
    }
    EXPECT_EQ(tuton_play(w, n, 99), 0);
    EXPECT_EQ(tuton_play(w, n, 1), 1);
    EXPECT_EQ(n->s->xpos, x);  // a dying tuton does not move
}
