// world/hazardmaps: the per-cell maps of blasts, enemies and pick-ups, kept as bombs, walls and objects change.
#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "base/myalloc.h"
#include "kit/bigworld.h"
#include "kit/grid.h"
#include "kit/maze.h"
#include "kit/world.h"
#include "world/events.h"

using namespace bombmaze;
using kit::centre;

namespace {

class Maps : public kit::WorldTest {
protected:
    // What cellmarks should hold: the maps' bits and the grid's walls.
    std::vector<unsigned char> marks() const
    {
        std::vector<unsigned char> v((size_t)(w.mapxsize * w.mapysize));
        for (size_t c = 0; c < v.size(); c++)
            v[c] =
                (unsigned char)((w.vybuchy[c] & MARK_HAZARDS) | (w.nepritel[c] != 0 ? MARK_TARGET : 0) |
                                (w.bonusy[c] != nullptr ? MARK_PICKUP : 0) | (w.map[c] != CELL_FLOOR ? MARK_SOLID : 0));
        return v;
    }
};

std::vector<std::string> rows(const std::string &wall, const std::string &inner, int n)
{
    std::vector<std::string> v{wall};
    for (int i = 0; i < n; i++)
        v.push_back(inner);
    v.push_back(wall);
    return v;
}

}  // namespace

TEST_F(Maps, BlastCrossIsClippedToTheGridButNotStoppedByWalls)
{
    struct Case {
        int x, y, dosah;
        std::vector<std::string> blast;
    };
    const Case cases[] = {
        {4, 2, 3, {"....#....", "....#....", "..#####..", "....#....", "....#...."}},
        // At the grid's edge the cross is cut off, not folded back.
        {1, 1, 5, {".#.......", ".#.......", ".#.......", "######...", ".#......."}},
        {8, 4, 2, {".......##", "........#", ".........", ".........", "........."}},
        {4, 2, 1, {".........", ".........", "....#....", ".........", "........."}},
        // The bottom row, and arms that end just at the grid's first column and row.
        {4, 0, 2, {".........", ".........", ".........", "....#....", "...###..."}},
        {1, 2, 3, {".#.......", ".#.......", "####.....", ".#.......", ".#......."}},
        {4, 1, 3, {".........", "....#....", "....#....", "..#####..", "....#...."}},
    };
    // Walls, solid and breakable, everywhere around the bomb cells.
    level(
        {"Z Z Z Z Z Z Z Z   ", "Z   z Z Z Z Z Z Z ", "Z P Z Z   Z Z Z Z ", "Z   z Z Z Z Z Z Z ", "Z Z Z Z Z Z Z Z Z "});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dosah);
        bombat(c.x, c.y, c.dosah, OWNER_PLAYER, &pl);
        initmaps(w);
        EXPECT_EQ(picture(w.vybuchy, VYB_BLAST), c.blast);
        for (int i = 0; i < w.mapxsize * w.mapysize; i++)
            EXPECT_EQ((w.vybuchy[i] & VYB_BOMB) != 0, i == cell(c.x, c.y));
        removeobj(first(TYP_BOMB));
    }
}

TEST_F(Maps, TutonTrackAndWhereABombWouldCatchIt)
{
    struct Case {
        const char *what;
        std::string corridor;  // the row of the tuton, which stands in column 1
        int frac;              // its x within the cell
        int smer;
        std::string track;  // VYB_TUTON_PATH along that row
        int markx;          // column of the NEP_TUTON mark, -1 for none
    };
    const Case cases[] = {
        // h = 3000 - 32767 / 50 = 2345, then -1310 a cell: below 0 after the second step.
        {"middle facing +x", "Z T                 Z ", 0x8000, 1, "##########.", 3},
        // 3000 - 65535 / 50 = 1690: below 0 after the second step as well.
        {"cell start facing +x", "Z T                 Z ", 0, 1, "##########.", 3},
        // 3000 - 0 / 50 = 3000: three steps.
        {"cell end facing +x", "Z T                 Z ", 0xFFFF, 1, "##########.", 4},
        // 3000 - 19000 / 50 = 2620: exactly 0 after the second step, not below it.
        {"time runs out at a step's end", "Z T                 Z ", 0xFFFF - 19000, 1, "##########.", 4},
        // 3000 - 19050 / 50 = 2619: -1 after the second step.
        {"time runs out a millisecond before", "Z T                 Z ", 0xFFFF - 19050, 1, "##########.", 3},
        {"wall right ahead", "Z T Z               Z ", 0x8000, 1, "###........", -1},
        // Time runs out on the step that reaches the wall: the mark lies on the wall.
        {"wall two cells ahead", "Z T   Z             Z ", 0x8000, 1, "###........", 3},
        {"facing the wall behind", "Z T                 Z ", 0x8000, 3, "###........", -1},
    };
    std::string wall = "Z Z Z Z Z Z Z Z Z Z Z ";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        level({wall, "Z Z Z Z Z Z Z Z Z Z P ", c.corridor, wall, wall});
        Spritelist *n = first(TYP_TUTON);
        ((Tuton *)n->obj)->smer = c.smer;
        n->s->xpos = 0x10000 + c.frac;
        initmaps(w);
        std::vector<std::string> nep(5, std::string(11, '.'));
        if (c.markx >= 0)
            nep[2][c.markx] = '#';
        EXPECT_EQ(picture(w.nepritel, NEP_TUTON), nep);
        std::string none(11, '.'), ring = "###........";
        EXPECT_EQ(picture(w.vybuchy, VYB_TUTON), (std::vector<std::string>{none, none, ".#.........", none, none}));
        EXPECT_EQ(picture(w.vybuchy, VYB_TUTON_PATH), (std::vector<std::string>{none, ring, c.track, ring, none}));
        close_game(w);
        free_map(w);
    }
}

// At the grid's edge the ring round a tuton is the cells of it on the grid,
// every one: here the tuton stands in the last column, facing off the grid.
TEST_F(Maps, TutonRingAtTheGridsEdgeKeepsEveryCellOnTheGrid)
{
    level({"          ", "P       T ", "          "});
    Spritelist *n = first(TYP_TUTON);
    ((Tuton *)n->obj)->smer = 1;
    initmaps(w);
    EXPECT_EQ(picture(w.vybuchy, VYB_TUTON), (std::vector<std::string>{".....", "....#", "....."}));
    EXPECT_EQ(picture(w.vybuchy, VYB_TUTON_PATH), (std::vector<std::string>{"...##", "...##", "...##"}));
}

TEST_F(Maps, PickUpMapKeepsTheLaterOfTwoInOneCell)
{
    level({"Z Z Z Z Z ", "Z P1    Z ", "Z Z Z Z Z "});
    Spritelist *later = addbonus(1, 1, TYP_BONUS_RANGE);
    initmaps(w);
    EXPECT_EQ(w.bonusy[cell(1, 1)], later);

    // The player takes the later one first, the other in the next tick.
    EXPECT_EQ(tick(14), 2);
    EXPECT_EQ(pl.dosah, 6);
    EXPECT_EQ(pl.bomb, 1);
    EXPECT_EQ(tick(14), 2);
    EXPECT_EQ(pl.bomb, 2);
    EXPECT_EQ(objects(TYP_BONUS_BOMB).size(), 0u);
}

TEST_F(Maps, MuflonsAppearInNoArray)
{
    level({"Z Z Z Z Z ", "Z P   M Z ", "Z     M Z ", "Z Z Z Z Z "});
    initmaps(w);
    for (int i = 0; i < w.mapxsize * w.mapysize; i++) {
        EXPECT_EQ(w.vybuchy[i], 0);
        EXPECT_EQ(w.nepritel[i], 0);
        EXPECT_EQ(w.bonusy[i], nullptr);
    }
}

TEST_F(Maps, CloseGameGivesBackEveryObjectAndTheArrays)
{
    level({"Z Z Z Z Z Z ", "Z P1T M z2Z ", "Z   T2    Z ", "Z Z Z Z Z Z "});
    int held = memcnt;
    bombat(1, 1, 2, OWNER_PLAYER, &pl);
    addbum(w, centre(2), centre(2));
    tick(14);
    EXPECT_GT(memcnt, held);
    close_game(w);
    EXPECT_EQ(w.head->next, w.head);
    EXPECT_EQ(w.head->prev, w.head);
    free_map(w);
    // The fixture checks that nothing else is held.
}

// A bomb off the grid (a player without walls can lay one there) marks only
// the part of its cross that lies on it: no row wraps into the next.
TEST_F(Maps, ABombOffTheGridMarksOnlyWhatLiesOnIt)
{
    struct Case {
        int x, y;
        std::vector<std::string> blast;
    } cases[] = {
        {-1, 2, {".....", ".....", "##...", ".....", "....."}},
        {5, 2, {".....", ".....", "...##", ".....", "....."}},
        {2, -1, {".....", ".....", ".....", "..#..", "..#.."}},
        {2, 5, {"..#..", "..#..", ".....", ".....", "....."}},
    };
    level({"P         ", "          ", "          ", "          ", "          "});
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.y));
        bombat(c.x, c.y, 3, OWNER_PLAYER, &pl);
        initmaps(w);
        EXPECT_EQ(picture(w.vybuchy, VYB_BLAST), c.blast);
        removeobj(first(TYP_BOMB));
    }
}

// On a grid higher than it is wide, a pick-up far up is in the pick-up map.
TEST_F(Maps, PickUpsAreMappedOnATallGrid)
{
    level({"Z Z Z ", "Z  1Z ", "Z   Z ", "Z   Z ", "Z   Z ", "Z P Z ", "Z Z Z "});
    initmaps(w);
    ASSERT_NE(first(TYP_BONUS_BOMB), nullptr);
    EXPECT_EQ(w.bonusy[cell(1, 5)], first(TYP_BONUS_BOMB));
}

TEST_F(Maps, LargeRangesStayInsideTheGrid)
{
    level({"Z Z Z ", "Z P Z ", "Z Z Z "});
    bombat(1, 1, 2000000000, OWNER_PLAYER, &pl);
    initmaps(w);
    EXPECT_EQ(picture(w.vybuchy, VYB_BLAST), rows(".#.", "###", 1));
}

// The maps of random worlds, tick after tick: clearing only the cells marked
// since the last rebuild gives what clearing the maps whole gives, and the
// counts and the cellmarks the muflon's searches trust match the maps and the
// grid, after the tick too.
TEST_F(Maps, ClearingTheMarkedCellsGivesTheMapsOfAFullClear)
{
    std::mt19937 rng(11);
    for (int world = 0; world < 40; world++) {
        SCOPED_TRACE("world " + std::to_string(world));
        rng_seed(w.rng, (unsigned)world);
        int xs = 3 + (int)(rng() % 22), ys = 3 + (int)(rng() % 22);
        std::vector<std::string> text(ys, std::string(2 * xs, ' '));
        int muflons = 0;
        for (int y = 0; y < ys; y++)
            for (int x = 0; x < xs; x++) {
                int r = (int)(rng() % 100);
                if (r >= 50 && r < 54 && muflons++ >= LEVEL_MAXMUFLONS)
                    r = 99;
                text[y][2 * x] = r < 25 ? 'Z' : r < 45 ? 'z' : r < 50 ? 'T' : r < 54 ? 'M' : ' ';
                r = (int)(rng() % 100);
                text[y][2 * x + 1] = r < 6 ? '1' : r < 12 ? '2' : ' ';
            }
        text[rng() % ys][2 * (rng() % xs)] = 'P';
        level(text);
        const int n = w.mapxsize * w.mapysize;
        pl.dosah = 1 + (int)(rng() % 10);
        pl.mortal = 0;
        for (int t = 0; t < 300; t++) {
            initmaps(w);
            std::vector<int> v(w.vybuchy, w.vybuchy + n), e(w.nepritel, w.nepritel + n);
            std::vector<Spritelist *> b(w.bonusy, w.bonusy + n);
            EXPECT_EQ(w.nbonus, n - std::count(b.begin(), b.end(), nullptr)) << "tick " << t;
            EXPECT_EQ(w.ntuton,
                      std::count_if(v.begin(), v.end(), [](int c) { return (c & (VYB_TUTON | VYB_TUTON_PATH)) != 0; }))
                << "tick " << t;
            ASSERT_EQ(std::vector<unsigned char>(w.cellmarks, w.cellmarks + n), marks()) << "tick " << t;
            std::memset(w.vybuchy, 0, sizeof(int) * n);
            std::memset(w.nepritel, 0, sizeof(int) * n);
            std::memset(w.bonusy, 0, sizeof(Spritelist *) * n);
            initmaps(w);
            ASSERT_EQ(std::vector<int>(w.vybuchy, w.vybuchy + n), v) << "tick " << t;
            ASSERT_EQ(std::vector<int>(w.nepritel, w.nepritel + n), e) << "tick " << t;
            ASSERT_EQ(std::vector<Spritelist *>(w.bonusy, w.bonusy + n), b) << "tick " << t;
            // Now and then the player jumps to another cell (and its pick-up)
            // or lays a bomb.
            if (rng() % 8 == 0) {
                int c = (int)(rng() % n);
                if (w.map[c] == CELL_FLOOR) {
                    pl.xp = centre(c % w.mapxsize);
                    pl.yp = centre(c / w.mapxsize);
                }
            }
            tick(rng() % 20 == 0 ? 400 : 1 + (int)(rng() % 40), rng() % 30 == 0);
            EXPECT_EQ(w.nbonus, n - std::count(w.bonusy, w.bonusy + n, nullptr)) << "after tick " << t;
            ASSERT_EQ(std::vector<unsigned char>(w.cellmarks, w.cellmarks + n), marks()) << "after tick " << t;
        }
        close_game(w);
        free_map(w);
    }
}

// The benchmarks build worlds past the loader's limits with the kit: within
// them, random levels come out of it as the loader makes them, grids, start
// cell, objects in their order, records and the world's draws.
TEST_F(Maps, TheKitBuildsALevelAsTheLoaderLoadsIt)
{
    struct Snapshot {
        std::vector<int> cells, cells0, objects;
        int w, h, x, y, draw;
        bool operator==(const Snapshot &) const = default;
    };
    auto snapshot = [this] {
        Snapshot s{std::vector<int>(w.map, w.map + w.mapxsize * w.mapysize),
                   std::vector<int>(w.map0, w.map0 + w.mapxsize * w.mapysize),
                   {},
                   w.mapxsize,
                   w.mapysize,
                   w.plx,
                   w.ply,
                   rng_rand(w.rng)};
        for (Spritelist *n = w.head->next; n != w.head; n = n->next) {
            s.objects.insert(s.objects.end(), {n->typ, n->draw, n->s->xpos, n->s->ypos, n->s->zpos});
            s.objects.push_back(n->s->g == &tut[0] ? 1 : n->s->g == &muf[0] ? 2 : n->s->g == &bonus1 ? 3 : 4);
            const int *r = (const int *)n->obj;
            s.objects.insert(s.objects.end(), r, r + objsize(n->typ) / 4);
        }
        return s;
    };
    std::mt19937 rng(5);
    const char letters[] = "  ZzTMxP", digits[] = " 12 9";
    for (int k = 0; k < 200; k++) {
        SCOPED_TRACE("level " + std::to_string(k));
        int xs = 1 + (int)(rng() % 36), ys = 1 + (int)(rng() % 36), muflons = 0;
        std::string text;
        for (int y = 0; y < ys; y++) {
            for (int x = 0; x < xs; x++) {
                char letter = letters[rng() % 7];
                if (letter == 'M' && ++muflons > LEVEL_MAXMUFLONS)
                    letter = ' ';
                text += letter;
                text += digits[rng() % 5];
            }
            text += y + 1 < ys ? "\n" : "";
        }
        int start = (int)(rng() % (unsigned)(xs * ys));
        text[(size_t)((start / xs) * (2 * xs + 1) + 2 * (start % xs))] = 'P';
        ASSERT_TRUE(kit::write_file("lvl", text));
        rng_seed(w.rng, (unsigned)k);
        ASSERT_EQ(load_map(w, "lvl", 1), 1);
        Snapshot loaded = snapshot();
        close_game(w);
        rng_seed(w.rng, (unsigned)k);
        ASSERT_TRUE(kit::build_level(w, text));
        EXPECT_TRUE(snapshot() == loaded);
        close_game(w);
        free_map(w);
    }
}

// The tick and the muflons read cellmarks where the plain way reads the maps
// and the grid. Random worlds, crowded with muflons (built past the loader's
// limit) so that they meet, played both ways tick after tick with the same
// draws: every object, the grid, the player, the events and the world's
// draws stay the same.
TEST_F(Maps, TheFastWayPlaysAsThePlainWay)
{
    struct Run {
        std::vector<long long> state;  // one tick after another
        int draw;                      // the world's draw after the last
    };
    auto play = [&](const std::string &text, int seed, int fast) {
        w.plainmaps = fast ? 0 : 1;
        rng_seed(w.rng, (unsigned)seed);
        EXPECT_TRUE(kit::build_level(w, text));
        init_game(w);
        pl = Player{centre(w.plx), centre(w.ply), 128 << 16, 0, 5, 1, 1, 0, 0, 128, 0};
        std::mt19937 rng((unsigned)seed);
        pl.dosah = 1 + (int)(rng() % 8);
        Run run{{}, 0};
        auto put = [&](long long v) { run.state.push_back(v); };
        for (int t = 0; t < 500; t++) {
            if (rng() % 16 == 0) {
                int c = (int)(rng() % (unsigned)(w.mapxsize * w.mapysize));
                if (w.map[c] == CELL_FLOOR) {
                    pl.xp = centre(c % w.mapxsize);
                    pl.yp = centre(c / w.mapxsize);
                }
            }
            clear_events(w);
            put(tick(rng() % 25 == 0 ? 300 : 1 + (int)(rng() % 40), rng() % 12 == 0));
            put(clear);
            for (int v : {pl.xp, pl.yp, pl.bomb, pl.dosah})
                put(v);
            for (int i = 0; i < w.nevents; i++)
                for (int v : {w.events[i].kind, w.events[i].x, w.events[i].y})
                    put(v);
            for (Spritelist *n = w.head->next; n != w.head; n = n->next) {
                for (int v : {n->typ, n->draw, n->s->xpos, n->s->ypos, n->s->zpos})
                    put(v);
                put((long long)(n->s->g - &tut[0]));
                if (n->typ == TYP_BOMB) {
                    const Bomba *b = (const Bomba *)n->obj;
                    for (int v : {b->timer, b->ani, b->anit, b->dosah, b->polobj})
                        put(v);
                } else if (n->obj != nullptr) {
                    const int *r = (const int *)n->obj;
                    run.state.insert(run.state.end(), r, r + objsize(n->typ) / 4);
                }
            }
            run.state.insert(run.state.end(), w.map, w.map + w.mapxsize * w.mapysize);
        }
        run.draw = rng_rand(w.rng);
        close_game(w);
        free_map(w);
        w.plainmaps = 0;
        return run;
    };
    std::mt19937 rng(23);
    for (int world = 0; world < 80; world++) {
        SCOPED_TRACE("world " + std::to_string(world));
        // Every other world a maze with loops and breakable walls (every
        // fourth with breakable walls on its edge too), the others rooms with
        // a few walls and no wall around them.
        int xs = 5 + (int)(rng() % 36), ys = 5 + (int)(rng() % 36);
        kit::MazeRandom draws{(unsigned)rng(), 8, ~0u};
        std::vector<int> cells = kit::maze(xs, ys, draws, 10, [](int, int r) -> int {
            return r < 3 ? CELL_FLOOR : r < 6 ? CELL_BREAKABLE : CELL_WALL;
        });
        std::string text;
        for (int y = 0; y < ys; y++) {
            for (int x = 0; x < xs; x++) {
                int r = (int)(rng() % 100), v = cells[(size_t)(x + y * xs)];
                bool edge = x == 0 || y == 0 || x == xs - 1 || y == ys - 1;
                if (world % 2 == 1)
                    v = r < 6 ? CELL_WALL : r < 16 ? CELL_BREAKABLE : CELL_FLOOR;
                else if (world % 4 == 2 && edge && r < 40)
                    v = CELL_BREAKABLE;
                char letter = v == CELL_WALL ? 'Z' : v == CELL_BREAKABLE ? 'z' : ' ';
                r = (int)(rng() % 100);
                if (letter == ' ')
                    letter = r < 7 ? 'T' : r < 14 ? 'M' : ' ';
                text += letter;
                r = (int)(rng() % 100);
                text += r < 10 ? '1' : r < 20 ? '2' : ' ';
            }
            text += y + 1 < ys ? "\n" : "";
        }
        int start = (int)(rng() % (unsigned)(xs * ys));
        text[(size_t)((start / xs) * (2 * xs + 1) + 2 * (start % xs))] = 'P';
        Run fast = play(text, world, 1), plain = play(text, world, 0);
        ASSERT_EQ(fast.state.size(), plain.state.size());
        auto at = std::mismatch(fast.state.begin(), fast.state.end(), plain.state.begin());
        EXPECT_TRUE(at.first == fast.state.end()) << "first difference at entry " << (at.first - fast.state.begin());
        EXPECT_EQ(fast.draw, plain.draw);
    }
}

// The fast way remembers, for the rest of a tick, the cells from which a
// search found nothing. A blast longer than its bomb's marks (its owner took a
// longer range since) breaks a wall that the tick's maps did not foresee:
// muflon A, before the bomb in the list, finds no pick-up; muflon B in the
// same pocket, after the bomb, finds the one the broken wall opened.
TEST_F(Maps, AWallBrokenInTheTickOpensTheWayForTheMuflonsAfterTheBomb)
{
    for (int fast : {1, 0}) {
        SCOPED_TRACE(fast ? "fast" : "plain");
        w.plainmaps = fast ? 0 : 1;
        level({"Z Z Z Z Z Z Z Z Z ", "Z M     z       Z ", "Z Z     z      2Z ", "Z P Z Z Z Z Z Z Z ",
               "Z Z Z Z Z Z Z Z Z "});
        bombat(6, 3, 1, OWNER_PLAYER, &pl, 1);
        pl.dosah = 3;
        Spritelist *a = first(TYP_MUFLON);
        Muflon *m = (Muflon *)mymalloc(sizeof(Muflon));
        *m = *(const Muflon *)a->obj;
        m->pzx = 2;
        Spritelist *b = addspr(w.head, newsprite(centre(2), centre(3), 0, &muf[0]), TYP_MUFLON, m);
        tick(14);
        EXPECT_EQ(getmap(w, 4, 3), CELL_FLOOR) << "the blast broke the wall";
        EXPECT_EQ(((Muflon *)a->obj)->stav, STAV_IDLE);
        EXPECT_EQ(((Muflon *)b->obj)->stav, STAV_BONUS);
        close_game(w);
        free_map(w);
        w.plainmaps = 0;
    }
}
