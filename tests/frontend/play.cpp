// frontend/play: the play loop, keys to moves and bombs, the death and win cameras, and leaving it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "assets/pictures.h"
#include "base/keys.h"
#include "base/myalloc.h"
#include "frontend/play.h"
#include "kit/files.h"
#include "kit/grid.h"
#include "kit/pictures.h"
#include "kit/session.h"
#include "platform/ints.h"
#include "platform/script/script.h"
#include "platform/vga.h"
#include "player/player.h"
#include "render/engine.h"
#include "tick/tick.h"
#include "world/map.h"
#include "world/objects.h"

using namespace bombmaze;
using namespace kit;

namespace {

const int DEG = 0x10000;

// A long corridor with the start at its west end, and a muflon shut in a
// pocket of solid walls: it can neither move nor bomb, so the level is never clear.
const char *CORRIDOR =
    "Z Z Z Z Z Z Z Z Z Z Z Z Z Z \n"
    "Z P                       Z \n"
    "Z Z Z Z Z Z Z Z Z Z Z Z Z Z \n"
    "Z M Z Z Z Z Z Z Z Z Z Z Z Z \n"
    "Z Z Z Z Z Z Z Z Z Z Z Z Z Z ";

// Nothing but the player: clear from the first tick.
const char *EMPTY =
    "Z Z Z Z \n"
    "Z P   Z \n"
    "Z Z Z Z ";

int result;
bombmaze::World *playing;  // the world run() plays, for the script's function, which captures nothing

// One level on the scripted platform, built as the game flow builds it, in a
// world of the test's own (fresh, its generator as srand(1) leaves rand()).
class PlayLoop : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = std::make_unique<TempDir>();
        write_game_pictures();
        ASSERT_EQ(load_textures(), 1);
        ASSERT_EQ(load_sprites(), 1);
    }
    void TearDown() override
    {
        release();
        playing = nullptr;
        free_sprites();
        dir.reset();
    }
    void level(const char *text)
    {
        release();
        write_file("level", text);
        ASSERT_EQ(load_map(w, "level", 1), 1);
        init_game(w);
        init_player(w);
    }
    void release()
    {
        if (w.map != nullptr) {
            close_game(w);
            free_map(w);
        }
    }
    // Runs play() on w under the key script; w is as play() left it.
    void run(const std::vector<script::Keyev> &keys, long long bound = 20000)
    {
        script::reset();
        script::keys(keys);
        script::limit(bound);
        initvga();
        kbd_init(1);
        timer_init(1);
        settimer(1000);
        before = memcnt;
        playing = &w;
        ASSERT_EQ(script::run([] { result = play(*playing); }), script::RETURNED) << script::why();
        EXPECT_EQ(vbuf, nullptr);
    }
    int count(int typ)
    {
        int n = 0;
        for (Spritelist *s = w.head->next; s != w.head; s = s->next)
            n += s->typ == typ;
        return n;
    }

    std::unique_ptr<TempDir> dir;
    int before = 0;
    bombmaze::World w;
};

}  // namespace

// Held Up ramps to full speed (about 4.9 cells a second) and Right turns at a
// quarter degree per millisecond, wrapping below 0 to just under 360 degrees.
TEST_F(PlayLoop, WalkingAndTurningFollowTheHeldKeys)
{
    level(CORRIDOR);
    run({{100, KEY_UP, 1}, {1100, KEY_UP, 0}, {2000, KEY_ESC, 1}, {2050, KEY_ESC, 0}});
    EXPECT_EQ(result, 0);
    EXPECT_EQ(p1(w).yp, centre(3)) << "straight along the corridor";
    double cells = (double)(p1(w).xp - centre(1)) / CELL;
    EXPECT_GT(cells, 4.4);
    EXPECT_LT(cells, 5.2);

    EXPECT_EQ(p1(w).pada, 128) << "the camera stays at eye height while the level is not clear";
    EXPECT_EQ(p1(w).zp, 128 << 16);

    // Refreshes fall at 85, 100, 114, 128, 142, 157 ms. Right, seen at the
    // refresh of 100 ms, sets the rate to 2 for the turns of the next three
    // frames, which move by the 15, 14 and 14 ms before them; seen up at 142
    // ms, it lets the rate fall to 1 for one more frame of 14 ms, then to 0.
    level(CORRIDOR);
    run({{100, KEY_RIGHT, 1}, {140, KEY_RIGHT, 0}, {500, KEY_ESC, 1}, {550, KEY_ESC, 0}});
    EXPECT_EQ(p1(w).alfa, 0x1680000 - 8192 * (2 * (15 + 14 + 14) + 1 * 14));

    // Opposite keys held together cancel, pressed at once or one after the other.
    const int pairs[][2] = {{KEY_LEFT, KEY_RIGHT}, {KEY_UP, KEY_DOWN}, {KEY_KP7, KEY_KP9}};
    for (const auto &keys : pairs)
        for (int late : {0, 200}) {
            SCOPED_TRACE(testing::Message() << keys[0] << " and " << keys[1] << ", " << late << " ms later");
            level(CORRIDOR);
            p1(w).xp = centre(6);
            run({{100, keys[0], 1},
                 {100 + late, keys[1], 1},
                 {1000, keys[0], 0},
                 {1000, keys[1], 0},
                 {1500, KEY_ESC, 1},
                 {1550, KEY_ESC, 0}});
            int alfa = p1(w).alfa, xp = p1(w).xp, yp = p1(w).yp;
            // As far as the first key alone took the player before the other came.
            level(CORRIDOR);
            p1(w).xp = centre(6);
            if (late == 0)
                run({{1500, KEY_ESC, 1}, {1550, KEY_ESC, 0}});
            else
                run({{100, keys[0], 1}, {100 + late, keys[0], 0}, {1500, KEY_ESC, 1}, {1550, KEY_ESC, 0}});
            EXPECT_EQ(alfa, p1(w).alfa);
            EXPECT_EQ(xp, p1(w).xp);
            EXPECT_EQ(yp, p1(w).yp);
        }
}

// Every key of a move acts, its Linux console twin too; the frame left on
// the screen is the scene at where the player ended.
TEST_F(PlayLoop, EveryMoveKeyActs)
{
    enum { FORWARD, BACK, LEFT, RIGHT };
    struct Case {
        int code, heading, what;  // what the key must do, facing the heading
    } cases[] = {
        {KEY_UP, 0, FORWARD},      {KEY_LINUX_UP, 0, FORWARD}, {KEY_DOWN, 0, BACK},          {KEY_LINUX_DOWN, 0, BACK},
        {KEY_KP5, 0, BACK},        {KEY_KP7, 90 * DEG, BACK},  {KEY_KP9, 90 * DEG, FORWARD}, {KEY_LEFT, 0, LEFT},
        {KEY_LINUX_LEFT, 0, LEFT}, {KEY_RIGHT, 0, RIGHT},      {KEY_LINUX_RIGHT, 0, RIGHT},
    };
    std::vector<unsigned char> scene(64000);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        level(CORRIDOR);
        p1(w).xp = centre(6);  // room to go back along the corridor
        p1(w).alfa = c.heading;
        run({{100, c.code, 1}, {300, c.code, 0}, {500, KEY_ESC, 1}, {550, KEY_ESC, 0}});
        switch (c.what) {
        case FORWARD: EXPECT_GT(p1(w).xp, centre(6)) << "east along the corridor"; break;
        case BACK: EXPECT_LT(p1(w).xp, centre(6)) << "west along the corridor"; break;
        case LEFT: EXPECT_TRUE(p1(w).alfa > 0 && p1(w).alfa < 90 * DEG) << p1(w).alfa; break;
        case RIGHT: EXPECT_TRUE(p1(w).alfa > 270 * DEG && p1(w).alfa < 360 * DEG) << p1(w).alfa; break;
        }
        if (c.what == FORWARD || c.what == BACK)
            EXPECT_EQ(p1(w).alfa, c.heading) << "no turn";
        else
            EXPECT_EQ(p1(w).xp, centre(6)) << "no step";
        drawscene(w, p1(w).xp, p1(w).yp, p1(w).zp, p1(w).alfa, 320, 200, scene.data());
        EXPECT_EQ(std::memcmp(vmem, scene.data(), 64000), 0) << "the last frame is the scene at the player";
    }
}

TEST_F(PlayLoop, RunningIntoAWallStopsAtIt)
{
    level(CORRIDOR);
    run({{100, KEY_UP, 1}, {5000, KEY_UP, 0}, {5100, KEY_ESC, 1}, {5150, KEY_ESC, 0}});
    // The body's half-width keeps the centre 0x3200 short of the east wall (column 13).
    EXPECT_LE(p1(w).xp + 0x3200, 13 * CELL - 1);
    EXPECT_GT(p1(w).xp + 0x3200, 13 * CELL - 400);
    EXPECT_EQ(p1(w).yp, centre(3));
}

// One press lays one bomb however long Enter is held.
TEST_F(PlayLoop, OnePressLaysOneBomb)
{
    level(CORRIDOR);
    p1(w).bomb = 3;
    p1(w).mortal = 0;
    run({{100, KEY_ENTER, 1}, {2000, KEY_ENTER, 0}, {2100, KEY_ESC, 1}, {2150, KEY_ESC, 0}});
    EXPECT_EQ(p1(w).bomb, 2);
    EXPECT_EQ(count(TYP_BOMB), 1);
}

// Held with no bomb left, Enter asks again every frame: a bomb is laid as
// soon as the first one has gone off and come back.
TEST_F(PlayLoop, HeldEnterLaysABombAsSoonAsOneComesBack)
{
    level(CORRIDOR);
    p1(w).mortal = 0;
    run({{100, KEY_ENTER, 1},
         {150, KEY_ENTER, 0},
         {500, KEY_ENTER, 1},
         {4500, KEY_ENTER, 0},
         {4600, KEY_ESC, 1},
         {4650, KEY_ESC, 0}});
    EXPECT_EQ(p1(w).bomb, 0);
    ASSERT_EQ(count(TYP_BOMB), 1);
    Bomba *b = nullptr;
    for (Spritelist *s = w.head->next; s != w.head; s = s->next)
        if (s->typ == TYP_BOMB)
            b = (Bomba *)s->obj;
    // The first went off about 3000 ms after 100 ms; the second has burnt since.
    EXPECT_NEAR(b->timer, 3000 - (4600 - 3100), 60);
}

// Dying: the camera sinks to 64 and only turning and Escape act.
TEST_F(PlayLoop, DeathCameraSinksAndOnlyTurningActs)
{
    level(CORRIDOR);
    p1(w).dosah = 1;  // the flame stays in the player's own cell
    run({{100, KEY_ENTER, 1},
         {150, KEY_ENTER, 0},
         {4000, KEY_UP, 1},
         {4600, KEY_UP, 0},
         {4600, KEY_LEFT, 1},
         {4700, KEY_LEFT, 0},
         {5500, KEY_ESC, 1},
         {5550, KEY_ESC, 0}});
    EXPECT_EQ(result, 0);
    EXPECT_EQ(p1(w).ponem, 1);
    EXPECT_EQ(p1(w).pada, 64);
    EXPECT_EQ(p1(w).zp, 64 << 16);
    EXPECT_LT(p1(w).xp, centre(1) + CELL / 4) << "Up did nothing while dying";
    EXPECT_GT(p1(w).alfa, 20 * DEG) << "Left still turned";
    EXPECT_EQ(p1(w).bomb, 1);
}

// Clear: the camera rises to 170. Enter then ends the level, even while dying.
TEST_F(PlayLoop, WinCameraRisesAndEnterEndsAClearLevel)
{
    level(EMPTY);
    run({{2000, KEY_ESC, 1}, {2050, KEY_ESC, 0}});
    EXPECT_EQ(result, 0);
    EXPECT_EQ(p1(w).vict, 1);
    EXPECT_EQ(p1(w).pada, 170);
    EXPECT_EQ(p1(w).zp, 170 << 16);

    level(EMPTY);
    p1(w).ponem = 1;
    run({{500, KEY_ENTER, 1}, {550, KEY_ENTER, 0}});
    EXPECT_EQ(result, 1);
    EXPECT_LT(p1(w).pada, 128) << "a dying player's camera only sinks";
}

// The key that ended the level is let go before play() returns.
TEST_F(PlayLoop, PlayReturnsOnlyOnceEscapeAndEnterAreUp)
{
    level(EMPTY);
    run({{1000, KEY_ESC, 1}, {1500, KEY_ENTER, 1}, {2000, KEY_ESC, 0}, {2600, KEY_ENTER, 0}});
    EXPECT_EQ(result, 0);
    EXPECT_GE(script::now(), 2600);
    EXPECT_LE(script::now(), 2610);
    EXPECT_EQ(memcnt, before) << "the frame buffer is given back";
}
