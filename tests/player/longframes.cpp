// player/longframes, long frames: the program stopped and resumed, a machine asleep, a window
// dragged. One frame then carries seconds or minutes of turning and walking,
// and what it leaves must still play, save and load.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "assets/pictures.h"
#include "base/units.h"
#include "frontend/loadsave.h"
#include "frontend/session.h"
#include "kit/files.h"
#include "kit/pictures.h"
#include "player/player.h"
#include "tick/tick.h"
#include "world/map.h"
#include "world/objects.h"
#include "world/world.h"

using namespace bombmaze;
using namespace kit;

namespace {

int centre(int cell)
{
    return cell * CELL + HALFCELL;
}

class Stall : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = std::make_unique<TempDir>();
        write_game_pictures();
        ASSERT_EQ(load_sprites(), 1);
    }
    void TearDown() override
    {
        while (w.head->next != w.head)
            removeobj(w.head->next);
        free_map(w);
        free_sprites();
        dir.reset();
    }
    std::unique_ptr<TempDir> dir;
    World w;  // the world played
};

}  // namespace

// Turning through a long frame, then Save and Load: the heading is in range,
// so the save is one that loads, with the heading it was saved with.
TEST_F(Stall, ATurnOfAnyLengthSavesAndLoads)
{
    write_file("level1",
               "Z Z Z Z Z \n"
               "Z P   M Z \n"
               "Z Z Z Z Z ");
    struct Case {
        int t, ms;
    } cases[] = {{2, 30000}, {2, 300000}, {-2, 300000}, {2, 3600000}, {-2, 2000000000}};
    for (const Case &c : cases) {
        ASSERT_EQ(load_map(w, "level1", 1), 1);
        w.actlevel = 1;
        init_player(w);
        p1(w).alfa = 0x123456;
        turn(p1(w), c.t, c.ms);
        int alfa = p1(w).alfa;
        EXPECT_GE(alfa, 0) << c.ms << " ms at " << c.t;
        EXPECT_LE(alfa, FULL_TURN) << c.ms << " ms at " << c.t;
        ASSERT_EQ(save_game(w), 1);
        while (w.head->next != w.head)
            removeobj(w.head->next);
        free_map(w);
        p1(w) = Player{};
        ASSERT_EQ(load_game(w), 1) << "the save after " << c.ms << " ms of turning at " << c.t << " is refused";
        EXPECT_EQ(p1(w).alfa, alfa);
        while (w.head->next != w.head)
            removeobj(w.head->next);
        free_map(w);
    }
}

// One long frame walking at a one-cell wall with open floor behind it: the
// player ends on its own side, however long the frame and whichever way it walks.
TEST_F(Stall, ALongFrameWalksIntoAWallNotThroughIt)
{
    // Column 2 is the wall; 14 open cells lie behind it.
    write_file("wall",
               "Z Z Z Z Z Z Z Z Z Z Z Z Z Z Z Z Z Z \n"
               "Z P Z                             Z \n"
               "Z Z Z Z Z Z Z Z Z Z Z Z Z Z Z Z Z Z ");
    ASSERT_EQ(load_map(w, "wall", 0), 1);
    struct Case {
        const char *what;
        int alfa, f, s, ms;
    } cases[] = {
        {"forward, 350 ms", 0, 16, 0, 350},
        {"forward, 2 s", 0, 16, 0, 2000},
        {"forward, 30 s", 0, 16, 0, 30000},
        {"backwards, 2 s", 0xB40000, -16, 0, 2000},
        {"strafing right, 2 s", 0x5A0000, 0, -16, 2000},
        {"forward and strafing, 2 s", 0x2D0000, 16, -16, 2000},
        {"forward, a day", 0, 16, 0, 86400000},
    };
    for (const Case &c : cases) {
        init_player(w);
        Player &p = p1(w);
        p.alfa = c.alfa;
        walk(w, p, c.f, c.s, c.ms);
        EXPECT_LT(p.xp + BODY_HALF, 2 * CELL) << c.what << ": the player went through the wall";
        EXPECT_GE(p.xp - BODY_HALF, CELL) << c.what;
        EXPECT_EQ(p.yp >> 16, 1) << c.what;
    }
    free_map(w);
}

// The same frames in open floor still cover the whole distance.
TEST_F(Stall, ALongFrameInTheOpenCoversItsWholeWay)
{
    write_file("hall",
               "Z Z Z Z Z Z Z Z Z Z Z Z Z Z Z Z Z Z \n"
               "Z P                               Z \n"
               "Z Z Z Z Z Z Z Z Z Z Z Z Z Z Z Z Z Z ");
    ASSERT_EQ(load_map(w, "hall", 0), 1);
    init_player(w);
    walk(w, p1(w), 16, 0, 2000);  // 2000 ms at 320 units a ms: 9.77 cells
    EXPECT_NEAR(p1(w).xp, centre(1) + 2000 * 320, 16);
    EXPECT_EQ(p1(w).yp, centre(1));
    init_player(w);
    walk(w, p1(w), 16, 0, 60000);  // far more than the hall: it stops at the far wall
    EXPECT_LT(p1(w).xp + BODY_HALF, 17 * CELL);
    EXPECT_GT(p1(w).xp, 15 * CELL);
    free_map(w);
}
