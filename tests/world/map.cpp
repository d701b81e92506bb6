// world/map: a level file loaded into the grid and its objects, failed loads, and the grid's edges.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/pictures.h"
#include "base/myalloc.h"
#include "base/rng.h"
#include "kit/files.h"
#include "kit/heap.h"
#include "world/map.h"
#include "world/objects.h"
#include "world/world.h"

using namespace bombmaze;
using kit::TempDir;
using kit::write_file;

namespace {

// Runs level text through the loader and checks the grid, the object list and the heap count it
// leaves. Tests hand bytes to load, which writes them to a file and reads that file into w, then
// inspect w directly or through objects. TearDown empties w after each test, so whatever a test
// leaves behind must be reachable from w's grid or its object list, or the final heap count is
// off.
class MapFile : public ::testing::Test {
protected:
    void TearDown() override
    {
        free_map(w);
        while (w.head->next != w.head)
            removeobj(w.head->next);
        EXPECT_EQ(memcnt, base + heldbytes);
    }
    int load(const std::string &bytes, int flag = 1)
    {
        write_file("lvl", bytes);
        return load_map(w, "lvl", flag);
    }
    std::vector<Spritelist *> objects()
    {
        std::vector<Spritelist *> v;
        for (Spritelist *n = w.head->next; n != w.head; n = n->next)
            v.push_back(n);
        return v;
    }
    TempDir dir;
    // Members are initialised in the order they are declared: base must stay before w and
    // heldbytes after it, or the difference no longer measures the empty world.
    long long base = memcnt;              // the heap before the world was made
    World w;                              // the world levels are loaded into
    long long heldbytes = memcnt - base;  // what an empty world holds
};

}  // namespace

TEST_F(MapFile, ThreeRowsOfFourCells)
{
    // A cell takes two characters, so eight make four columns. The last text line is y = 0: its
    // 'z' at character 4 is cell (2, 0).
    ASSERT_EQ(load("Z Z Z Z \n  P     \nZ Z z Z "), 1);
    EXPECT_EQ(w.mapxsize, 4);
    EXPECT_EQ(w.mapysize, 3);
    // The first line is the top row.
    EXPECT_EQ(w.plx, 1);
    EXPECT_EQ(w.ply, 1);
    EXPECT_EQ(getmap(w, 0, 2), CELL_WALL);
    EXPECT_EQ(getmap(w, 2, 0), CELL_BREAKABLE);
    EXPECT_EQ(getmap(w, 1, 1), CELL_FLOOR);
}

TEST_F(MapFile, RowEndsAndWidths)
{
    // ok is the expected return value; xs and ys are compared only when it is 1. An odd last byte
    // belongs to no cell: seven bytes give three cells, and the CR in a CR LF row drops out the
    // same way, nine bytes giving four.
    struct Case {
        const char *name;
        std::string bytes;
        int ok;
        int xs, ys;
    } cases[] = {
        {"final line feed makes an empty row", "Z Z Z Z \n  P     \nZ Z z Z \n", 0, 0, 0},
        {"CR LF rows", "Z Z Z Z \r\n  P     \r\nZ Z z Z ", 1, 4, 3},
        {"odd byte before the line feed is ignored", "Z Z Z Z\n  P    \nZ Z z ", 1, 3, 3},
        {"width mismatch", "Z Z Z Z \n  P   \nZ Z z Z ", 0, 0, 0},
        {"first row without a cell", "\nP ", 0, 0, 0},
        {"empty file", "", 0, 0, 0},
        {"no start cell", "Z Z \n    ", 0, 0, 0},
        {"two start cells", "P P ", 0, 0, 0},
        {"lower-case p is floor", "P p ", 1, 2, 1},
        {"NUL and high bytes are floor", std::string("P \0\x01\xff\xfe", 6), 1, 3, 1},
    };
    for (const Case &c : cases) {
        // A successful load is freed by hand below, while a failed one must already have given
        // back everything itself; the same two checks then serve both.
        int before = memcnt;
        EXPECT_EQ(load(c.bytes), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(w.mapxsize, c.xs) << c.name;
            EXPECT_EQ(w.mapysize, c.ys) << c.name;
            free_map(w);
        }
        EXPECT_EQ(w.map, nullptr) << c.name;
        EXPECT_EQ(memcnt, before) << c.name;
    }
}

TEST_F(MapFile, StartCellInTheFirstCellOfTheLastLineIsOrigin)
{
    // Both coordinates are 0 here, which must still count as a start cell found; the mark for none
    // is -1.
    ASSERT_EQ(load("Z Z \nP   "), 1);
    EXPECT_EQ(w.plx, 0);
    EXPECT_EQ(w.ply, 0);
}

TEST_F(MapFile, ObjectsInReadingOrderWithTheirRecords)
{
    // A second generator with the same seed foretells the world's draws. The muflon and the
    // pick-ups created between the two tutons must draw nothing, or r2 would not match.
    Rng drawn;
    rng_seed(drawn, 1);
    int r1 = rng_rand(drawn) % 4, r2 = rng_rand(drawn) % 4;
    rng_seed(w.rng, 1);
    // Row 1 (top line): tuton with a range pick-up, muflon. Row 0: start with a
    // bomb pick-up, tuton, breakable wall hiding a range pick-up.
    ASSERT_EQ(load("T2M   \nP1T z2"), 1);
    // Within a cell the letter's object comes before the digit's. The breakable wall adds no
    // object of its own, only its hidden pick-up.
    std::vector<Spritelist *> v = objects();
    ASSERT_EQ(v.size(), 6u);
    int types[] = {TYP_TUTON, TYP_BONUS_RANGE, TYP_MUFLON, TYP_BONUS_BOMB, TYP_TUTON, TYP_BONUS_RANGE};
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(v[i]->typ, types[i]) << i;

    // Positions have 16 fraction bits and objects stand in cell centres: column 0 gives 0x8000,
    // row 1 gives 0x10000 + 0x8000 = 0x18000.
    EXPECT_EQ(v[0]->s->xpos, 0x8000);
    EXPECT_EQ(v[0]->s->ypos, 0x18000);
    EXPECT_EQ(v[0]->s->g, &tut[0]);
    Tuton *t = (Tuton *)v[0]->obj;
    EXPECT_EQ(t->rychlost, 50);
    EXPECT_EQ(t->anit, 100);
    EXPECT_EQ(t->smer, r1);  // the tuton nearer the top draws first
    EXPECT_EQ(((Tuton *)v[4]->obj)->smer, r2);
    // A tuton's oxp and oyp are whole cell numbers, unlike the muflon's below, which are full
    // positions.
    EXPECT_EQ(t->oxp, 0);
    EXPECT_EQ(t->oyp, 1);

    EXPECT_EQ(v[1]->s->g, &bonus2);
    EXPECT_EQ(v[1]->obj, nullptr);
    Muflon *m = (Muflon *)v[2]->obj;
    EXPECT_EQ(v[2]->s->g, &muf[0]);
    EXPECT_EQ(m->rychlost, 100);
    EXPECT_EQ(m->oxp, 0x18000);
    EXPECT_EQ(m->oyp, 0x18000);
    EXPECT_EQ(m->pzx, 1);
    EXPECT_EQ(m->pzy, 1);
    EXPECT_EQ(m->bomb, 1);
    EXPECT_EQ(m->maxbomb, 1);
    EXPECT_EQ(m->dosah, 2);
    EXPECT_EQ(m->stav, 1);
    EXPECT_EQ(m->refresh, 200);
    EXPECT_EQ(v[3]->s->g, &bonus1);
    EXPECT_EQ(getmap(w, 2, 0), CELL_BREAKABLE);
    EXPECT_EQ(v[5]->s->xpos, 0x28000);
}

// Every field of the records a level creates is set, whatever the heap held.
TEST_F(MapFile, NewRecordsHaveEveryFieldSet)
{
    // This has to run before the load, with the sizes of the records that the load allocates.
    kit::dirty_heap({sizeof(Spritelist), sizeof(Sprite), sizeof(Tuton), sizeof(Muflon)});
    rng_seed(w.rng, 1);
    ASSERT_EQ(load("T M  1\nP     "), 1);
    std::vector<Spritelist *> v = objects();
    ASSERT_EQ(v.size(), 3u);
    for (Spritelist *n : v) {
        EXPECT_EQ(n->draw, 1) << n->typ;
        EXPECT_EQ(n->s->zpos, 0) << n->typ;
    }
    const Tuton *t = (const Tuton *)v[0]->obj;
    EXPECT_EQ(t->rychlost, 50);
    EXPECT_EQ(t->nahoda, 0);
    EXPECT_EQ(t->ani, 0);
    EXPECT_EQ(t->anit, 100);
    EXPECT_TRUE(t->smer >= 0 && t->smer < 4) << t->smer;
    EXPECT_EQ(t->oxp, 0);
    EXPECT_EQ(t->oyp, 1);
    EXPECT_EQ(t->chcip, 0);
    const Muflon *m = (const Muflon *)v[1]->obj;
    // The values go in by position, so they follow the field order of Muflon. The byte comparison
    // also relies on the record having no padding.
    const Muflon want{100, 0, 100, 0, 0x18000, 0x18000, 1, 1, 0, 1, 1, 2, STAV_IDLE, 200};
    EXPECT_EQ(std::memcmp(m, &want, sizeof want), 0);
}

TEST_F(MapFile, GridOnlyLoadCreatesNothing)
{
    ASSERT_EQ(load("T2M   \nP1T z2", 0), 1);
    EXPECT_TRUE(objects().empty());
    EXPECT_EQ(getmap(w, 0, 1), CELL_FLOOR);
}

TEST_F(MapFile, FailedLoadTakesBackItsObjectsAndKeepsEarlierOnes)
{
    addbum(w, 0x8000, 0x8000);  // an object from before the call
    // Counted after addbum, so the earlier object is part of what must remain. The first text
    // fails at its second 'P', after the top line's objects were read; the second fails only for
    // want of a start cell.
    int before = memcnt;
    EXPECT_EQ(load("T1M2\nP1P "), 0);
    EXPECT_EQ(objects().size(), 1u);
    EXPECT_EQ(w.map, nullptr);
    EXPECT_EQ(memcnt, before);
    EXPECT_EQ(load("T1M2\nT1M2"), 0);  // no start cell
    EXPECT_EQ(objects().size(), 1u);
    EXPECT_EQ(memcnt, before);
}

TEST_F(MapFile, OutsideTheGridIsSolidAndUnwritable)
{
    ASSERT_EQ(load("P   \n    "), 1);
    // The 2 x 2 cells with guard cells on both sides, where a write one row
    // or one cell off the grid would land.
    int guarded[12] = {};
    // With a width of 2, an unchecked write to (0, -1) would land at index -2, in the guard cells,
    // and one to (2, 0) at index 2, which is really cell (0, 1). So the loop below checks the
    // inner cells too.
    int *cells = guarded + 4;
    struct {
        int x, y;
    } outside[] = {{-1, 0}, {2, 0}, {0, 2}, {0, -1}, {-1, 1}, {2, 1}, {1, 2}, {1, -1}, {-100000, 5}};
    for (auto o : outside) {
        EXPECT_EQ(getmap(w, o.x, o.y), 1);
        ormap(w, cells, o.x, o.y, 7);
    }
    for (int i = 0; i < 12; i++)
        EXPECT_EQ(guarded[i], 0) << "cell " << i - 4;
    // Cell (1, 1) is index 1 + 1 * 2 = 3. The two writes to cell 0 give 1 | 2 = 3.
    ormap(w, cells, 1, 1, 4);
    ormap(w, cells, 0, 0, 1);
    ormap(w, cells, 0, 0, 2);
    EXPECT_EQ(cells[3], 4);
    EXPECT_EQ(cells[0], 3) << "ormap adds bits";
}

TEST_F(MapFile, PrintmapShowsWallsAndValues)
{
    ASSERT_EQ(load("Z z \nP   "), 1);
    // Index 0 is the bottom left cell, but the top row is printed first: 5 appears in the first
    // line, 3 and 0 in the second. The 9 under the breakable wall is not shown.
    int cells[4] = {3, 0, 5, 9};
    testing::internal::CaptureStdout();
    printmap(w, cells);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Z5 z\n 3 0\n");
}

// Every load closes its file, whatever it finds.
TEST_F(MapFile, EveryLoadClosesItsFile)
{
    // Listing the directory opens a descriptor of its own, which is counted in every call alike
    // and so cancels out in the comparison.
    auto open_files = [] {
        int n = 0;
        for (const auto &e : std::filesystem::directory_iterator("/proc/self/fd"))
            n += e.path().filename() != "." ? 1 : 0;
        return n;
    };
    int before = open_files();
    // The texts cover two good loads and the failures for no start cell, two start cells, unequal
    // widths and an empty first row.
    for (const char *bytes : {"P   \n    ", "Z Z \nZ Z ", "P P ", "Z Z \nZ ", "\nP ", "P T M 1 2 "}) {
        load(bytes);
        while (w.head->next != w.head)
            removeobj(w.head->next);
        free_map(w);
        EXPECT_EQ(open_files(), before) << bytes;
    }
}

TEST_F(MapFile, MissingFileFails)
{
    EXPECT_EQ(load_map(w, "no-such-level", 1), 0);
    EXPECT_EQ(w.map, nullptr);
    // After a level, too: no grid is left, so every cell is wall.
    ASSERT_EQ(load("P   \n    "), 1);
    free_map(w);
    EXPECT_EQ(load_map(w, "no-such-level", 1), 0);
    EXPECT_EQ(w.map, nullptr);
    EXPECT_EQ(w.mapxsize, 0);
    EXPECT_EQ(w.mapysize, 0);
    // With both sizes 0 every coordinate is outside the grid, so getmap answers without touching
    // the null map.
    EXPECT_EQ(getmap(w, 0, 0), CELL_WALL);
    EXPECT_EQ(w.plx, -1) << "no start cell read";
}
