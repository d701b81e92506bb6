// frontend/controls: the controls in play on the scripted platform, keys bound by the config
// file, the mouse's turn and button, and the pause while the window is away.
#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "assets/hudlayout.h"
#include "assets/pictures.h"
#include "assets/sounds.h"
#include "base/keys.h"
#include "base/myalloc.h"
#include "base/settings.h"
#include "frame/userconfig.h"
#include "frontend/loadsave.h"
#include "frontend/overlay.h"
#include "frontend/play.h"
#include "kit/files.h"
#include "kit/grid.h"
#include "kit/pictures.h"
#include "platform/common/common.h"
#include "platform/controls.h"
#include "platform/ints.h"
#include "platform/script/script.h"
#include "platform/sound.h"
#include "platform/vga.h"
#include "player/player.h"
#include "tick/tick.h"
#include "world/map.h"
#include "world/objects.h"

using namespace bombmaze;
using namespace kit;

namespace {

const int DEG = 0x10000;

// A room with the start in its middle, and a muflon shut in a pocket, so that
// the level is never clear.
const char *ROOM =
    "Z Z Z Z Z Z Z Z \n"
    "Z             Z \n"
    "Z             Z \n"
    "Z       P     Z \n"
    "Z             Z \n"
    "Z             Z \n"
    "Z Z Z Z Z Z Z Z \n"
    "Z M Z Z Z Z Z Z \n"
    "Z Z Z Z Z Z Z Z ";

// A corridor with a tuton at its far end: left to itself it comes for the
// player well within a minute.
const char *HUNTED =
    "Z Z Z Z Z Z Z Z Z Z \n"
    "Z P             T Z \n"
    "Z Z Z Z Z Z Z Z Z Z ";

int result;
bombmaze::World *playing;  // the world run() plays, for the script's function, which captures nothing

class Controls : public ::testing::Test {
protected:
    void SetUp() override
    {
        was = classic;
        dir = std::make_unique<TempDir>();
        write_game_pictures();
        // The message box and its font, for the default look.
        std::filesystem::copy_file(std::string(BOMBMAZE_DATA_DIR) + "/hud.cel", "hud.cel");
        std::filesystem::copy_file(std::string(BOMBMAZE_DATA_DIR) + "/ending.cel", "ending.cel");
        ASSERT_EQ(load_textures(), 1);
        ASSERT_EQ(load_sprites(), 1);
        ASSERT_EQ(load_hud(), 1);
    }
    void TearDown() override
    {
        release();
        playing = nullptr;
        free_sprites();
        classic = was;
        controls_reset();
        dir.reset();
    }
    void level(const char *text)
    {
        release();
        rng_seed(w.rng, 1);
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
    // Runs play() on w under the script, with the config file's settings when
    // given; w is as play() left it.
    void run(const std::vector<script::Keyev> &keys, const std::string &config = "", long long bound = 90000)
    {
        script::reset();
        if (!config.empty()) {
            write_file("bombmaze.ini", config);
            config_read("bombmaze.ini", stderr);
        }
        script::keys(keys);
        script::limit(bound);
        initvga();
        SETPAL(palette);
        kbd_init(1);
        timer_init(1);
        settimer(1000);
        playing = &w;
        ASSERT_EQ(script::run([] { result = play(*playing); }), script::RETURNED) << script::why();
        EXPECT_FALSE(script::grabbing()) << "the mouse is let go when play ends";
    }
    // The whole world as a save file holds it: the player and every object.
    std::string world()
    {
        EXPECT_EQ(save_game(w), 1);
        return read_file("save");
    }
    int count(int typ)
    {
        int n = 0;
        for (Spritelist *s = w.head->next; s != w.head; s = s->next)
            n += s->typ == typ;
        return n;
    }

    std::unique_ptr<TempDir> dir;
    int was = 0;  // classic as the test found it
    bombmaze::World w;
};

using Ev = std::vector<script::Keyev>;

Ev held(int code, long long from, long long to, long long esc)
{
    return {{from, code, 1}, {to, code, 0}, {esc, KEY_ESC, 1}, {esc + 50, KEY_ESC, 0}};
}

int scan(int sc)
{
    return script::SCAN + sc;
}

}  // namespace

// A key bound in the config file sets the key code of its action, so it moves
// the player exactly as the key it stands for, and only as that; a key bound
// to no action acts as it always did; Q and E step sideways with no config.
TEST_F(Controls, BoundKeysMoveThePlayerAsTheKeysTheyStandFor)
{
    struct Case {
        const char *what, *config;
        int key;  // held from 100 to 900 ms, through the bindings
        int as;   // the key code it should act as
    };
    const Case cases[] = {
        {"W bound to forward", "[keys]\nforward = W\n", scan(SDL_SCANCODE_W), KEY_UP},
        {"Up, bound to no action", "[keys]\nforward = W\n", scan(SDL_SCANCODE_UP), KEY_UP},
        {"Up bound to the bomb", "[keys]\nbomb = Up\n", scan(SDL_SCANCODE_UP), KEY_ENTER},
        {"Return, bound to no action", "[keys]\nbomb = Space\n", scan(SDL_SCANCODE_RETURN), KEY_ENTER},
        {"Up with no config", "", scan(SDL_SCANCODE_UP), KEY_UP},
        {"keypad 5 bound alone to back", "[keys]\nback = Keypad 5\n", scan(SDL_SCANCODE_KP_5), KEY_KP5},
        {"Q by default", "", scan(SDL_SCANCODE_Q), KEY_KP7},
        {"E by default", "", scan(SDL_SCANCODE_E), KEY_KP9},
        {"Space bound to turning left", "[keys]\nturn_left = Space\n", scan(SDL_SCANCODE_SPACE), KEY_LEFT},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        level(ROOM);
        run(held(c.as, 100, 900, 1500));
        const std::string want = world();
        const int x = p1(w).xp, y = p1(w).yp, a = p1(w).alfa;
        level(ROOM);
        run(held(c.key, 100, 900, 1500), c.config);
        EXPECT_EQ(world(), want);
        EXPECT_EQ(p1(w).xp, x);
        EXPECT_EQ(p1(w).yp, y);
        EXPECT_EQ(p1(w).alfa, a);
    }
    // And they do move: W walked the player along its heading (growing column).
    level(ROOM);
    run(held(scan(SDL_SCANCODE_W), 100, 900, 1500), "[keys]\nforward = W\n");
    EXPECT_GT(p1(w).xp, centre(4) + CELL);
}

// Two keys bound to one action: the action holds until both are let go.
TEST_F(Controls, AnActionHeldByTwoKeysEndsWithTheLast)
{
    level(ROOM);
    run({{100, scan(SDL_SCANCODE_UP), 1},
         {150, scan(SDL_SCANCODE_KP_8), 1},
         {300, scan(SDL_SCANCODE_UP), 0},
         {700, scan(SDL_SCANCODE_KP_8), 0},
         {1500, KEY_ESC, 1},
         {1550, KEY_ESC, 0}});
    const std::string both = world();
    level(ROOM);
    run(held(KEY_UP, 100, 700, 1500));
    EXPECT_EQ(world(), both);
}

// The mouse turns the heading by sensitivity x counts, right turning right
// (the heading falls), wrapped as the keys' turn is; a turn of more than a
// circle is the rest of it, motion within one pass adds up, invert turns the
// other way, and turn = off turns nothing.
TEST_F(Controls, MouseMotionTurnsBySensitivityTimesCounts)
{
    const int FULL = 360 * DEG;
    struct Case {
        const char *config;
        std::vector<std::pair<long long, int>> motion;  // (ms, counts to the right)
        int alfa;                                       // the heading after, from 0
    };
    const Case cases[] = {
        {"[mouse]\nsensitivity = 0.25\n", {{500, 40}}, FULL - 40 * 16384},
        {"[mouse]\nsensitivity = 0.25\n", {{500, -40}}, 40 * 16384},
        {"[mouse]\nsensitivity = 0.25\n", {{500, 10}, {500, 30}}, FULL - 40 * 16384},
        {"[mouse]\nsensitivity = 0.25\n", {{500, 10}, {800, 30}}, FULL - 40 * 16384},
        {"[mouse]\nsensitivity = 0.25\ninvert = on\n", {{500, 40}}, 40 * 16384},
        {"[mouse]\nsensitivity = 1\n", {{500, -400}}, 40 * DEG},
        {"[mouse]\nsensitivity = 1\n", {{500, 400}}, FULL - 40 * DEG},
        {"[mouse]\nsensitivity = 1\n", {{500, 360}}, 0},
        {"[mouse]\nsensitivity = 1\n", {{500, -200}, {800, -200}}, 40 * DEG},
        {"", {{500, 7}}, FULL - 7 * 9830},
        {"[mouse]\nturn = off\n", {{500, 40}}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.config) + std::to_string(c.motion[0].second));
        level(ROOM);
        Ev ev = {{1500, KEY_ESC, 1}, {1550, KEY_ESC, 0}};
        for (auto [t, dx] : c.motion)
            ev.push_back({t, script::MOTION, dx});
        run(ev, c.config);
        EXPECT_EQ(p1(w).alfa, c.alfa);
    }
}

// The left button lays a bomb while play holds the mouse, as the bomb key
// does; motion while the window is away turns nothing, and once it is back
// the mouse turns again.
TEST_F(Controls, MouseButtonLaysABombAndAwayTheMouseIsLetGo)
{
    level(ROOM);
    p1(w).mortal = 0;
    run({{300, script::BUTTON, 1},
         {400, script::BUTTON, 0},
         {700, script::FOCUS, 0},
         {800, script::MOTION, 50},
         {900, script::FOCUS, 1},
         {1000, script::MOTION, -3},
         {1500, KEY_ESC, 1},
         {1550, KEY_ESC, 0}},
        "[mouse]\nsensitivity = 1\n");
    EXPECT_EQ(count(TYP_BOMB), 1);
    EXPECT_EQ(p1(w).bomb, 0);
    EXPECT_EQ(p1(w).alfa, 3 * DEG);

    // No bomb from the button with mouse turning off.
    level(ROOM);
    run({{300, script::BUTTON, 1}, {400, script::BUTTON, 0}, {1500, KEY_ESC, 1}, {1550, KEY_ESC, 0}},
        "[mouse]\nturn = off\n");
    EXPECT_EQ(count(TYP_BOMB), 0);
}

// A minute away: the game stands still under "Paused" and goes on from where
// it stopped, exactly as if the minute had not been; the tuton that would
// have caught the player in it has not moved. In classic mode the game stops
// the same way, with no message.
TEST_F(Controls, AMinuteAwayLeavesEveryObjectWhereItWas)
{
    const long long AWAY = 60000;  // a whole number of seconds: the refresh grid lines up again
    for (int look : {0, 1}) {
        SCOPED_TRACE(look ? "classic" : "default look");
        classic = look;
        level(HUNTED);
        run({{3000, KEY_ESC, 1}, {3050, KEY_ESC, 0}});
        const std::string without = world();
        const std::string lastview((const char *)script::frames().back().pix, 64000);

        level(HUNTED);
        run({{1000, script::FOCUS, 0},
             {1000 + AWAY, script::FOCUS, 1},
             {3000 + AWAY, KEY_ESC, 1},
             {3050 + AWAY, KEY_ESC, 0}});
        EXPECT_EQ(p1(w).ponem, 0) << "the player lives";
        EXPECT_EQ(world(), without) << "every object where it would have been with no time away";
        EXPECT_TRUE(std::string((const char *)script::frames().back().pix, 64000) == lastview)
            << "the last view differs";

        // What showed while away: one picture, the view with the message over
        // it (only its middle changed) or, in classic mode, the view alone.
        const std::deque<script::Frame> &all = script::frames();
        std::vector<size_t> during;
        for (size_t i = 1; i < all.size(); i++)
            if (all[i].t > 1000 && all[i].t < 1000 + AWAY)
                during.push_back(i);
        if (look == 0) {
            ASSERT_EQ(during.size(), 1u);
            const script::Frame &sign = all[during[0]], &before = all[during[0] - 1];
            EXPECT_GT(sign.shown, 4000);
            script::savepng(BOMBMAZE_OUT_DIR "/controls-paused.png", sign);
            const int bw = hud_boxwidth("Paused"), x0 = 160 - bw / 2, y0 = 100 - BOX_H / 2;
            int changed = 0, outside = 0;
            for (int i = 0; i < 64000; i++)
                if (sign.pix[i] != before.pix[i]) {
                    changed++;
                    int x = i % 320, y = i / 320;
                    outside += x < x0 || x >= x0 + bw || y < y0 || y >= y0 + BOX_H;
                }
            EXPECT_GT(changed, bw * BOX_H / 2);
            EXPECT_EQ(outside, 0);
        } else {
            EXPECT_EQ(during.size(), 0u) << "no new picture";
        }

        // Without the pause the tuton comes: the same minute played is the player's end.
        level(HUNTED);
        run({{3000 + AWAY, KEY_ESC, 1}, {3050 + AWAY, KEY_ESC, 0}});
        EXPECT_EQ(p1(w).ponem, 1);
    }
}

// A burning bomb's fuse falls silent while the window is away and hisses
// again once it is back; the bomb burns on from where it was.
TEST_F(Controls, FuseFallsSilentWhileAway)
{
    level(ROOM);
    p1(w).mortal = 0;
    script::reset();
    sound_init();
    std::vector<script::Keyev> ev = {{200, KEY_ENTER, 1},      {250, KEY_ENTER, 0}, {1000, script::FOCUS, 0},
                                     {2000, script::FOCUS, 1}, {2500, KEY_ESC, 1},  {2550, KEY_ESC, 0}};
    script::keys(ev);
    initvga();
    kbd_init(1);
    timer_init(1);
    settimer(1000);
    playing = &w;
    ASSERT_EQ(script::run([] { result = play(*playing); }), script::RETURNED) << script::why();
    std::vector<std::string> fuse;  // what the fuse did, and when
    for (const script::Played &p : script::played())
        if (p.name == sound_files[SND_FUSE] && p.ask != script::PLACE)
            fuse.push_back((p.ask == script::LOOP   ? "loop "
                            : p.ask == script::STOP ? "stop "
                                                    : "? ") +
                           std::string(p.t < 1000    ? "before"
                                       : p.t <= 1020 ? "going"
                                       : p.t < 2000  ? "away"
                                                     : "back"));
    EXPECT_EQ(fuse, (std::vector<std::string>{"loop before", "stop going", "loop back", "stop back"}));
    sound_close();
}
