// player/player: the player's start, walking by elapsed time against walls, and turning.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "kit/files.h"
#include "kit/grid.h"
#include "player/player.h"
#include "world/map.h"
#include "world/world.h"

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
    World w;
    write_file("room", ROOM);
    ASSERT_EQ(load_map(w, "room", 0), 1);
    Player &p = p1(w);
    std::memset(&p, 0xA5, sizeof p);  // whatever the last game left
    p.vict = 9;
    init_player(w);
    EXPECT_EQ(p.xp, centre(2));
    EXPECT_EQ(p.yp, centre(2));
    EXPECT_EQ(p.zp, 0x800000);
    EXPECT_EQ(p.pada, 128);
    EXPECT_EQ(p.dosah, 5);
    EXPECT_EQ(p.bomb, 1);
    EXPECT_EQ(p.alfa, 0);
    EXPECT_EQ(p.clip + p.mortal, 2);
    EXPECT_EQ(p.ponem, 0);
    EXPECT_EQ(p.vict, 9) << "the tick writes vict";
    free_map(w);
}

// Each axis is moved and tested on its own, so the player slides along walls.
// A step is 20 units per ms at full rate (16): 3200 in 10 ms.
TEST(Player, WalkingMovesByElapsedTimeAndStopsAtWallsAxisByAxis)
{
    TempDir dir;
    World w;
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
        ASSERT_EQ(load_map(w, c.map, 0), 1);
        init_player(w);
        Player &p = p1(w);
        p.xp = c.x;
        p.yp = c.y;
        p.alfa = c.alfa;
        p.clip = c.clip;
        walk(w, p, c.f, c.s, c.e);
        EXPECT_EQ(p.xp - c.x, c.dx) << c.what;
        EXPECT_EQ(p.yp - c.y, c.dy) << c.what;
        free_map(w);
    }
}

// The sum of position and step is truncated toward zero, not the step alone:
// a step with a negative part moves a unit further than its whole units.
TEST(Player, WalkingTruncatesTheNewPosition)
{
    TempDir dir;
    World w;
    write_file("room", ROOM);
    ASSERT_EQ(load_map(w, "room", 0), 1);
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
        init_player(w);
        Player &p = p1(w);
        p.alfa = c.alfa;
        walk(w, p, c.f, c.s, 7);
        EXPECT_EQ(p.xp - centre(2), c.dx) << c.alfa / DEG << " degrees";
        EXPECT_EQ(p.yp - centre(2), c.dy) << c.alfa / DEG << " degrees";
    }
    free_map(w);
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
    Player p{};
    for (const Case &c : cases) {
        p.alfa = c.alfa;
        turn(p, c.t, c.e);
        EXPECT_EQ(p.alfa, c.want) << c.alfa << " turned " << c.t << " for " << c.e;
    }
}

namespace {

// The turn and the walk as they were before long frames were seen to: one
// wrap, one step. They are what every normal frame must still do.
int plain_turn(int alfa, int t, int e)
{
    alfa += t * 8192 * e;
    if (alfa > 0x1680000)
        alfa -= 0x1680000;
    if (alfa < 0)
        alfa += 0x1680000;
    return alfa;
}

void plain_walk(const World &w, Player &p, int f, int s, int e)
{
    double a = p.alfa * 3.141592654 * 8.477105034722223e-08;
    int x0 = p.xp;
    p.xp = (int)(x0 + std::cos(a) * e * 20 * f);
    p.xp = (int)(p.xp + std::cos(a + 1.570796327) * e * 20 * s);
    if (p.xp != x0 && p.clip != 0 && bodyhit(w, p.xp, p.yp))
        p.xp = x0;
    int y0 = p.yp;
    p.yp = (int)(y0 + std::sin(a) * 20 * e * f);
    p.yp = (int)(p.yp + std::sin(a + 1.570796327) * 20 * e * s);
    if (p.yp != y0 && p.clip != 0 && bodyhit(w, p.xp, p.yp))
        p.yp = y0;
}

}  // namespace

// Wherever one wrap brought the heading into range, the result is the same;
// for every other elapsed time, however long, it is in range and the same
// angle modulo a full circle.
TEST(Player, TurningOfAnyLengthLandsInRangeAndKeepsEveryNormalFrame)
{
    std::mt19937 rng(13);
    auto pick = [&](long long lo, long long hi) { return std::uniform_int_distribution<long long>(lo, hi)(rng); };
    int same = 0;
    Player p{};
    for (int i = 0; i < 200000; i++) {
        int alfa = (int)pick(0, 0x1680000);
        int t = (int)pick(-2, 2);
        // Mostly frames of a refresh or a few, then stalls of seconds to weeks.
        int e = i % 4 != 3 ? (int)pick(0, 200) : (int)pick(-2000000000LL, 2000000000LL);
        long long turned = (long long)alfa + (long long)t * 8192 * e;
        p.alfa = alfa;
        turn(p, t, e);
        ASSERT_GE(p.alfa, 0) << alfa << " turned " << t << " for " << e;
        ASSERT_LE(p.alfa, 0x1680000) << alfa << " turned " << t << " for " << e;
        ASSERT_EQ((p.alfa - turned) % 0x1680000, 0) << alfa << " turned " << t << " for " << e;
        long long by = (long long)t * 8192 * e;
        if (by >= INT_MIN && by <= INT_MAX && turned >= INT_MIN && turned <= INT_MAX) {
            int plain = plain_turn(alfa, t, e);
            if (plain >= 0 && plain <= 0x1680000) {
                ASSERT_EQ(p.alfa, plain) << alfa << " turned " << t << " for " << e;
                same++;
            }
        }
    }
    EXPECT_GT(same, 150000) << "most cases are normal frames";
}

// A frame too short to cross a cell on either axis moves exactly as one step
// always did, on random grids, places, headings, velocities and times.
TEST(Player, NormalFramesWalkAsOneStepAlwaysDid)
{
    std::mt19937 rng(7);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    World w;
    int moved = 0, stopped = 0;
    for (int i = 0; i < 100000; i++) {
        if (i % 500 == 0) {
            std::vector<std::string> rows(8, std::string(8, ' '));
            for (auto &r : rows)
                for (char &c : r)
                    c = pick(0, 9) < 3 ? (pick(0, 1) ? '#' : 'z') : ' ';
            use_grid(w, rows);
        }
        int f = pick(-16, 16), s = pick(-16, 16);
        int speed = 20 * (std::abs(f) + std::abs(s));
        int most = speed > 0 ? 0x10000 / speed : 100000;
        int e = pick(-most / 8, most);
        Player start{pick(-0x10000, 9 * 0x10000),
                     pick(-0x10000, 9 * 0x10000),
                     128 << 16,
                     pick(0, 0x1680000),
                     5,
                     1,
                     pick(0, 9) < 8 ? 1 : 0,
                     1,
                     0,
                     128,
                     0};
        Player want = start;
        plain_walk(w, want, f, s, e);
        Player p = start;
        walk(w, p, f, s, e);
        ASSERT_EQ(p.xp, want.xp) << "f " << f << " s " << s << " e " << e << " alfa " << start.alfa;
        ASSERT_EQ(p.yp, want.yp) << "f " << f << " s " << s << " e " << e << " alfa " << start.alfa;
        (p.xp != start.xp || p.yp != start.yp ? moved : stopped)++;
    }
    EXPECT_GT(moved, 10000);
    EXPECT_GT(stopped, 1000);
}
