// frontend/loadsave: the saved game field by field, damaged and missing files, size limits, walls under bodies.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "assets/pictures.h"
#include "base/myalloc.h"
#include "frontend/loadsave.h"
#include "frontend/session.h"
#include "kit/files.h"
#include "kit/grid.h"
#include "kit/pictures.h"
#include "kit/session.h"
#include "player/player.h"
#include "world/map.h"
#include "world/objects.h"
#include "world/world.h"

using namespace bombmaze;
using namespace kit;

namespace {

// 7 x 5: start (1,3); a breakable wall with a hidden bomb pick-up at (4,3);
// a solid wall at (2,2).
const char *LEVEL =
    "Z Z Z Z Z Z Z \n"
    "Z P     z1  Z \n"
    "Z   Z       Z \n"
    "Z T   M     Z \n"
    "Z Z Z Z Z Z Z ";


class SaveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = std::make_unique<TempDir>();
        write_game_pictures();
        ASSERT_EQ(load_sprites(), 1);
        write_file("level1", LEVEL);
        start = memcnt;
    }
    void TearDown() override
    {
        clear_list();
        free_sprites();
        dir.reset();
    }

    Spritelist *add(int typ, int x, int y, Gfx *g, void *obj)
    {
        Sprite *s = (Sprite *)mymalloc(sizeof(Sprite));
        s->xpos = x;
        s->ypos = y;
        s->zpos = typ == TYP_EXPLOSION ? 64 : 0;
        s->g = g;
        return addspr(w.head, s, typ, obj);
    }
    Bomba *bomb(int x, int y, int owner, void *pol)
    {
        Bomba *b = (Bomba *)mymalloc(sizeof(Bomba));
        *b = Bomba{2345, 2, 33, 4, owner, pol, 0};
        add(TYP_BOMB, x, y, &bomba[2], b);
        return b;
    }
    Muflon *muflon(int x, int y)
    {
        Muflon *m = (Muflon *)mymalloc(sizeof(Muflon));
        *m = Muflon{100, 3, 41, 0x5A0000, x - 5, y + 7, x >> 16, y >> 16, 0, 0, 1, 3, 2, 150};
        add(TYP_MUFLON, x, y, &muf[3], m);
        return m;
    }
    Tuton *tuton(int x, int y)
    {
        Tuton *t = (Tuton *)mymalloc(sizeof(Tuton));
        *t = Tuton{50, 7, 2, 60, 3, x >> 16, y >> 16, 0};
        add(TYP_TUTON, x, y, &tut[2], t);
        return t;
    }

    // A game of level 1 whose list starts with a muflon's bomb laid before
    // the muflon's node, then a player's bomb, a flame, a pick-up, a tuton and the muflon.
    void sample_game()
    {
        ASSERT_EQ(load_map(w, "level1", 0), 1);
        w.actlevel = 1;
        p1(w) = Player{centre(1) + 100, centre(3) - 200, 130 << 16, 0x123456, 6, 2, 1, 1, 0, 130, 0};
        Bomba *theirs = bomb(centre(3), centre(2), OWNER_MUFLON, nullptr);
        bomb(centre(1), centre(3), OWNER_PLAYER, &p1(w));
        Vybuch *v = (Vybuch *)mymalloc(sizeof(Vybuch));
        *v = Vybuch{20, 1};
        add(TYP_EXPLOSION, centre(3), centre(3), &bum[1], v);
        add(TYP_BONUS_RANGE, centre(5), centre(2), &bonus2, nullptr)->draw = 1;
        tuton(centre(1), centre(1) + 0x1000);
        theirs->pol = muflon(centre(3), centre(1));
        w.head->prev->draw = 1;
    }

    void clear_list()
    {
        while (w.head->next != w.head)
            removeobj(w.head->next);
        free_map(w);
    }

    std::unique_ptr<TempDir> dir;
    World w;  // the game saved and loaded
    int start = 0;
};

// Entry sizes in the file by type.
int entry_size(int typ)
{
    static const int size[7] = {0, 76, 56, 48, 48, 80, 104};
    return size[typ];
}

}  // namespace

TEST_F(SaveTest, SavedGameComesBackFieldByFieldWithOwnersAndZeroAddresses)
{
    sample_game();
    Player saved = p1(w);
    ASSERT_EQ(save_game(w), 1);
    std::string bytes = read_file("save");
    ASSERT_EQ(bytes.size(), 48u + 76 + 76 + 56 + 48 + 80 + 104);
    EXPECT_EQ(field(bytes, 0), 1);
    EXPECT_EQ(field(bytes, 4), saved.xp);
    EXPECT_EQ(field(bytes, 16), 0x123456);
    EXPECT_EQ(field(bytes, 40), 130);
    int at = 48;
    for (Spritelist *n = w.head->next; n != w.head; n = n->next) {
        for (int addr : {0, 8, 16, 20, 36})
            EXPECT_EQ(field(bytes, at + addr), 0) << "entry at " << at << " field " << addr;
        at += entry_size(n->typ);
    }
    // Owner indexes: the muflon is the 6th node, the player is -1.
    EXPECT_EQ(field(bytes, 48 + 72), 6);
    EXPECT_EQ(field(bytes, 48 + 76 + 72), -1);

    clear_list();
    p1(w) = Player{};
    w.actlevel = 3;
    ASSERT_EQ(load_game(w), 1);
    EXPECT_EQ(w.actlevel, 1);
    EXPECT_EQ(std::memcmp(&p1(w), &saved, sizeof saved), 0);
    ASSERT_NE(w.map, nullptr);
    EXPECT_EQ(w.mapxsize, 7);

    Spritelist *n = w.head->next;
    ASSERT_EQ(n->typ, TYP_BOMB);
    Bomba *theirs = (Bomba *)n->obj;
    EXPECT_EQ(theirs->timer, 2345);
    EXPECT_EQ(theirs->polobj, OWNER_MUFLON);
    EXPECT_EQ(n->s->g, &bomba[2]);
    n = n->next;
    EXPECT_EQ(((Bomba *)n->obj)->pol, &p1(w));
    n = n->next;
    ASSERT_EQ(n->typ, TYP_EXPLOSION);
    EXPECT_EQ(n->s->zpos, 64);
    EXPECT_EQ(((Vybuch *)n->obj)->ani, 1);
    EXPECT_EQ(n->s->g, &bum[1]);
    n = n->next;
    ASSERT_EQ(n->typ, TYP_BONUS_RANGE);
    EXPECT_EQ(n->obj, nullptr);
    EXPECT_EQ(n->s->g, &bonus2);
    n = n->next;
    ASSERT_EQ(n->typ, TYP_TUTON);
    Tuton *t = (Tuton *)n->obj;
    EXPECT_EQ(t->nahoda, 7);
    EXPECT_EQ(t->smer, 3);
    EXPECT_EQ(n->s->ypos, centre(1) + 0x1000);
    n = n->next;
    ASSERT_EQ(n->typ, TYP_MUFLON);
    Muflon *m = (Muflon *)n->obj;
    EXPECT_EQ(theirs->pol, m);
    EXPECT_EQ(m->alfa, 0x5A0000);
    EXPECT_EQ(m->refresh, 150);
    EXPECT_EQ(m->maxbomb, 1);
    EXPECT_EQ(n->draw, 1);
    EXPECT_EQ(n->next, w.head);

    // Saving what was loaded gives the same bytes.
    ASSERT_EQ(save_game(w), 1);
    EXPECT_EQ(read_file("save"), bytes);
}

TEST_F(SaveTest, HeadAloneLoadsAnEmptyGame)
{
    write_file("save", le(1) + le(centre(1)) + le(centre(3)) + le(128 << 16) + le(0) + le(5) + le(1) + le(1) + le(1) +
                           le(0) + le(128) + le(0));
    ASSERT_EQ(load_game(w), 1);
    EXPECT_EQ(w.head->next, w.head);
    EXPECT_EQ(p1(w).bomb, 1);
    EXPECT_NE(w.map, nullptr);
}

// A save that cannot be finished leaves the old one whole and reports failure.
TEST_F(SaveTest, FailedSaveKeepsTheOldFile)
{
    sample_game();
    write_file("save", "old game");
    mkdir("save.lock", 0755);  // the lock cannot be taken
    EXPECT_EQ(save_game(w), 0);
    EXPECT_EQ(read_file("save"), "old game");
    rmdir("save.lock");

    std::remove("save");
    mkdir("save", 0755);  // the rename cannot replace it
    EXPECT_EQ(save_game(w), 0);
    struct stat st;
    for (const auto &e : std::filesystem::directory_iterator("."))
        EXPECT_TRUE(e.path().filename() == "save" || e.path().filename() == "save.lock" ||
                    e.path().filename().string().rfind("save.", 0) != 0)
            << e.path() << ": the temporary file is cleaned up";
    EXPECT_EQ(stat("save", &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
}

// Every way a file can be damaged is refused, and a refused file changes nothing.
TEST_F(SaveTest, DamagedFilesAreRefusedAndLoadNothing)
{
    sample_game();
    ASSERT_EQ(save_game(w), 1);
    const std::string good = read_file("save");
    clear_list();
    const int base = memcnt;

    // Offsets of the entries: muflon's bomb, player's bomb, flame, pick-up, tuton, muflon.
    const int B1 = 48, B2 = B1 + 76, FL = B2 + 76, PU = FL + 56, TU = PU + 48, MU = TU + 80;
    struct Case {
        const char *what;
        int offset;  // -1: cut the file to length value
        int value;
    };
    const Case cases[] = {
        {"empty file", -1, 0},
        {"head cut short", -1, 47},
        {"entry cut inside its node", -1, B2 + 10},
        {"entry cut after its node", -1, B2 + 30},
        {"entry cut inside its record", -1, MU + 100},
        {"actlevel above 4", 0, 5},
        {"actlevel below 0", 0, -1},
        {"node type 0", TU + 12, 0},
        {"node type 7", TU + 12, 7},
        {"picture kind 0", TU + 40, 0},
        {"picture kind 7", TU + 40, 7},
        {"picture kind of another type", TU + 40, 2},
        {"tuton frame 8", TU + 44, 8},
        {"bomb frame 4", B1 + 44, 4},
        {"pick-up frame 1", PU + 44, 1},
        {"draw flag 2", PU + 4, 2},
        {"flame off its height", FL + 32, 0},
        {"player's bomb with an owner index", B2 + 72, 1},
        {"muflon's bomb owned by the player index", B1 + 72, -1},
        {"muflon's bomb pointing at the tuton", B1 + 72, 5},
        {"muflon's bomb pointing past the list", B1 + 72, 7},
        {"muflon's bomb pointing at index 0", B1 + 72, 0},
        {"bomb of an unknown owner", B1 + 64, 3},
        {"bomb frame index 4", B1 + 52, 4},
        {"flame frame index -1", FL + 52, -1},
        {"tuton speed 0", TU + 48, 0},
        {"tuton direction 4", TU + 64, 4},
        {"tuton picture index 8", TU + 56, 8},
        {"muflon state 0", MU + 96, 0},
        {"muflon state 5", MU + 96, 5},
        {"muflon picture index -1", MU + 52, -1},
        {"muflon bombs above its maximum", MU + 84, 3},
        {"muflon bombs negative", MU + 84, -1},
        {"dead muflon with all bombs back while one burns", MU + 84, 1},
        {"muflon owning more bombs than it has", MU + 88, 2},
        {"muflon speed 0", MU + 48, 0},
        {"player eye 63", 40, 63},
        {"player eye 171", 40, 171},
        {"player zp not pada << 16", 12, 130 << 16 | 1},
        {"player angle above 360", 16, 0x1680001},
        {"player bombs negative", 24, -1},
        {"player off the grid", 4, -0x8000},
        {"player beyond the last column", 4, centre(7)},
        {"player inside a solid wall", 4, centre(0)},
        {"player's body touching a solid wall", 4, centre(1) - 0x8000 + 0x3000},
        {"tuton inside a solid wall", TU + 24, centre(0)},
        {"tuton beyond the last row", TU + 28, centre(5)},
        {"bomb inside a solid wall", B2 + 28, centre(4)},
        {"flame inside a solid wall", FL + 24, centre(6)},
        {"muflon's body touching a solid wall", MU + 28, centre(1) - 0x8000 + 0x3100},
        {"pick-up off the grid", PU + 24, -1},
    };
    for (const Case &c : cases) {
        std::string bad = good;
        if (c.offset < 0)
            bad.resize((size_t)c.value);
        else
            bad.replace((size_t)c.offset, 4, le(c.value));
        write_file("save", bad);
        w.actlevel = 3;
        p1(w).bomb = 77;
        EXPECT_EQ(load_game(w), 0) << c.what;
        EXPECT_EQ(w.head->next, w.head) << c.what;
        EXPECT_EQ(w.map, nullptr) << c.what;
        EXPECT_EQ(w.actlevel, 3) << c.what;
        EXPECT_EQ(p1(w).bomb, 77) << c.what;
        EXPECT_EQ(memcnt, base) << c.what;
        EXPECT_EQ(read_file("save"), bad) << c.what;
    }
    // The good file still loads: the cases above break only what they name.
    write_file("save", good);
    EXPECT_EQ(load_game(w), 1);
}

TEST_F(SaveTest, MissingFilesLoadNothing)
{
    int base = memcnt;
    EXPECT_EQ(load_game(w), 0) << "no save";
    sample_game();
    ASSERT_EQ(save_game(w), 1);
    clear_list();
    base = memcnt;
    std::remove("level1");
    w.actlevel = 2;
    EXPECT_EQ(load_game(w), -1) << "the level file is gone";
    EXPECT_EQ(w.head->next, w.head);
    EXPECT_EQ(w.map, nullptr);
    EXPECT_EQ(w.actlevel, 2);
    EXPECT_EQ(memcnt, base);
}

// No game comes near 64 MiB of save: a longer file is refused before any of
// it reaches the heap, one of exactly that size is read and refused for what
// it holds. The files are sparse, so nothing is written to the disk.
TEST_F(SaveTest, SavesPastTheSizeLimitStayOffTheHeap)
{
    const long limit = 1L << 26;
    for (long size : {limit + 1, limit}) {
        SCOPED_TRACE(size);
        write_file("save", "");
        ASSERT_EQ(truncate("save", size), 0);
        int before = memcnt;
        maxmem = memcnt;
        EXPECT_EQ(load_game(w), 0);
        EXPECT_EQ(maxmem - before >= limit, size == limit) << "read onto the heap";
        EXPECT_EQ(memcnt, before);
        EXPECT_EQ(w.map, nullptr);
    }
}

// The grid comes from the level file, so walls broken before the save stand
// again; those under a body are floor again, a hidden pick-up stays hidden.
TEST_F(SaveTest, LoadingClearsBreakableWallsUnderBodies)
{
    write_file("level1",
               "Z Z Z Z Z Z Z Z \n"
               "Z P z z z z1z Z \n"
               "Z z z z z z z Z \n"
               "Z Z Z Z Z Z Z Z ");
    ASSERT_EQ(load_map(w, "level1", 0), 1);
    w.actlevel = 1;
    // The player straddles (2,2) and (3,2), a muflon (4,1) and (5,1); a tuton
    // stands in (2,1), a flame in (6,2), a bomb in (6,1), a pick-up in (5,2).
    init_player(w);
    p1(w).xp = centre(2) + 0x6000;
    p1(w).yp = centre(2);
    Muflon *m = muflon(centre(5) - 0x6000, centre(1));
    m->bomb = m->maxbomb;  // none of its bombs burns
    tuton(centre(2), centre(1));
    Vybuch *v = (Vybuch *)mymalloc(sizeof(Vybuch));
    *v = Vybuch{50, 0};
    add(TYP_EXPLOSION, centre(6), centre(2), &bum[0], v);
    bomb(centre(6), centre(1), OWNER_PLAYER, &p1(w));
    add(TYP_BONUS_BOMB, centre(5), centre(2), &bonus1, nullptr);
    ASSERT_EQ(save_game(w), 1);
    clear_list();

    ASSERT_EQ(load_game(w), 1);
    const char *want[4] = {"11111111", "10002201", "12020001", "11111111"};
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 8; x++)
            EXPECT_EQ(getmap(w, x, y), want[3 - y][x] - '0') << "cell " << x << "," << y;
}

// Break a wall, walk into the gap, save, load, and walk on: the wall stands
// again in the level file, but not around the player.
TEST_F(SaveTest, AfterLoadingThePlayerWalksOnThroughTheGap)
{
    write_file("level1",
               "Z Z Z Z Z Z Z Z \n"
               "Z P   z       Z \n"
               "Z Z Z Z Z Z Z Z ");
    ASSERT_EQ(load_map(w, "level1", 1), 1);
    w.actlevel = 1;
    init_player(w);
    exploze(w, centre(1), centre(1), 3);
    ASSERT_EQ(getmap(w, 3, 1), CELL_FLOOR) << "the blast broke the wall";
    while (w.head->next != w.head)
        removeobj(w.head->next);  // the flames have died out
    auto walk_to = [this](int cell) {
        for (int i = 0; i < 200 && p1(w).xp < centre(cell); i++)
            walk(w, p1(w), 16, 0, 10);
    };
    walk_to(3);
    ASSERT_EQ(p1(w).xp >> 16, 3) << "in the gap";
    ASSERT_EQ(save_game(w), 1);
    clear_list();

    ASSERT_EQ(load_game(w), 1);
    EXPECT_EQ(getmap(w, 3, 1), CELL_FLOOR);
    walk_to(5);
    EXPECT_EQ(p1(w).xp >> 16, 5) << "walked on";
}
