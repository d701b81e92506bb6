#include <gtest/gtest.h>

#include <cstring>

#include "player/player.h"
#include "world/map.h"
#include "kit/files.h"
#include "kit/grid.h"
#include "kit/session.h"

using namespace bombmaze;
using namespace kit;

namespace {


// 5 x 5: open cells (1..3, 1..3), start in the middle.
const char *ROOM =
    "Z Z Z Z Z \n"
    "Z       Z \n"
    "Z   P   Z \n"
    "Z       Z \n"
    "Z Z Z Z Z ";

const int DEG = 0x10000;

}  // namespace

TEST(Player, InitPutsThePlayerOnTheStartCell)
{
    TempDir dir;
    write_file("room", ROOM);
    ASSERT_EQ(load_map("room", 0), 1);
    std::memset(&p1, 0xA5, sizeof p1);  // whatever the last game left
    p1.vict = 9;
    init_player();
    EXPECT_EQ(p1.xp, centre(2));
    EXPECT_EQ(p1.yp, centre(2));
    EXPECT_EQ(p1.zp, 0x800000);
    EXPECT_EQ(p1.pada, 128);
    EXPECT_EQ(p1.dosah, 5);
    EXPECT_EQ(p1.bomb, 1);
    EXPECT_EQ(p1.alfa, 0);
    EXPECT_EQ(p1.clip + p1.mortal, 2);
    EXPECT_EQ(p1.ponem, 0);
    EXPECT_EQ(p1.vict, 9) << "the tick writes vict";
    free_map();
}

// Each axis is moved and tested on its own, so the player slides along walls.
// A step is 20 units per ms at full rate (16): 3200 in 10 ms.
TEST(Player, WalkingMovesByElapsedTimeAndStopsAtWallsAxisByAxis)
{
    TempDir dir;
    write_file("room", ROOM);
    write_file("strip", "P     ");  // one row: the map's edge is right above and below
    // The room with a wall at (1, 3): what is free at (x, y) is not at (y, x).
    write_file("nook", "Z Z Z Z Z \nZ Z     Z \nZ       Z \nZ P     Z \nZ Z Z Z Z ");
    struct Case {
        const char *what;
        const char *map;
        int x, y, alfa, f, s, e, clip;
        int dx, dy;  // exact change
    } cases[] = {
        {"open space, full speed", "room", centre(2), centre(2), 0, 16, 0, 10, 1, 3200, 0},
        {"backwards", "room", centre(2), centre(2), 0, -16, 0, 10, 1, -3200, 0},
        // Strafing left is a quarter turn to the left of the heading. The
        // quarter turn in radians is not exact, so its other part is a hair
        // below zero, and the truncated sum moves one unit back.
        {"strafe left at 0 degrees is +y", "room", centre(2), centre(2), 0, 0, 16, 10, 1, -1, 3200},
        {"strafe left at 90 degrees is -x", "room", centre(2), centre(2), 90 * DEG, 0, 16, 10, 1, -3200, -1},
        {"strafe left at 180 degrees is -y", "room", centre(2), centre(2), 180 * DEG, 0, 16, 10, 1, 0, -3200},
        {"strafe left at 270 degrees is +x", "room", centre(2), centre(2), 270 * DEG, 0, 16, 10, 1, 3200, 0},
        {"strafe right at 90 degrees is +x", "room", centre(2), centre(2), 90 * DEG, 0, -16, 10, 1, 3200, 0},
        {"into the east wall", "room", centre(3) + 0x4D00, centre(2), 0, 16, 0, 10, 1, 0, 0},
        {"a step that stays short of the wall", "room", centre(3) + 0x4000, centre(2), 0, 16, 0, 10, 1, 3200, 0},
        {"diagonally along the east wall", "room", centre(3) + 0x4D00, centre(2), 45 * DEG, 16, 0, 10, 1, 0, 2262},
        {"diagonally into a corner", "room", centre(3) + 0x4D00, centre(3) + 0x4D00, 45 * DEG, 16, 0, 10, 1, 0, 0},
        // cos 90 degrees is a hair below zero here too: one unit west.
        {"off the edge of the map", "strip", centre(1), centre(0), 90 * DEG, 16, 0, 63, 1, -1, 0},
        {"through a wall without clip", "room", centre(3) + 0x4D00, centre(2), 0, 16, 0, 10, 0, 3200, 0},
        {"up through a wall without clip", "room", centre(2), centre(3) + 0x4D00, 90 * DEG, 16, 0, 10, 0, -1, 3200},
        {"up past a wall that lies across the diagonal", "nook", centre(3), centre(1), 90 * DEG, 16, 0, 10, 1, -1,
         3200},
    };
    for (const Case &c : cases) {
        ASSERT_EQ(load_map(c.map, 0), 1);
        init_player();
        p1.xp = c.x;
        p1.yp = c.y;
        p1.alfa = c.alfa;
        p1.clip = c.clip;
        walk(c.f, c.s, c.e);
        EXPECT_EQ(p1.xp - c.x, c.dx) << c.what;
        EXPECT_EQ(p1.yp - c.y, c.dy) << c.what;
        free_map();
    }
}

// The sum of position and step is truncated toward zero, not the step alone:
// a step with a negative part moves a unit further than its whole units.
TEST(Player, WalkingTruncatesTheNewPosition)
{
    TempDir dir;
    write_file("room", ROOM);
    ASSERT_EQ(load_map("room", 0), 1);
    struct Case {
        int alfa, f, s;
        int dx, dy;  // from 7 ms at rates f forward and s left: 140 units per rate step
    } cases[] = {
        {30 * DEG, 3, 0, 363, 210},     // 420 cos 30 = 363.73, 420 sin 30 = 210.00000002
        {100 * DEG, 3, 0, -73, 413},    // 420 cos 100 = -72.93, 420 sin 100 = 413.62
        {100 * DEG, 0, 3, -414, -73},   // strafing: 420 cos 190 = -413.62, 420 sin 190 = -72.93
        {200 * DEG, 3, 0, -395, -144},  // -394.67, -143.65
    };
    for (const auto &c : cases) {
        init_player();
        p1.alfa = c.alfa;
        walk(c.f, c.s, 7);
        EXPECT_EQ(p1.xp - centre(2), c.dx) << c.alfa / DEG << " degrees";
        EXPECT_EQ(p1.yp - centre(2), c.dy) << c.alfa / DEG << " degrees";
    }
    free_map();
}

TEST(Player, TurningWrapsIntoAFullCircle)
{
    struct Case {
        int alfa, t, e, want;
    } cases[] = {
        {1000, -2, 1, 1000 - 16384 + 0x1680000},  // just below 0 becomes just below 360
        {0x1680000 - 100, 2, 1, 16284},           // just above 360 becomes just above 0
        {0x1680000 - 16384, 2, 1, 0x1680000},     // 360 itself stays
        {0, 2, 10, 2 * 8192 * 10},                // a quarter degree per ms at full rate
        {16384, -2, 1, 0},                        // down to 0 exactly stays 0
        {16383, -2, 1, 0x1680000 - 1},            // one below 0 wraps
        {0, -2, 0, 0},                            // no time, no turn
    };
    for (const Case &c : cases) {
        p1.alfa = c.alfa;
        turn(c.t, c.e);
        EXPECT_EQ(p1.alfa, c.want) << c.alfa << " turned " << c.t << " for " << c.e;
    }
}
