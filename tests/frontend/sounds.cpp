// frontend/sounds: the world's events as sounds, their placement, the volume keys and bar, the menu's sounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/sounds.h"
#include "base/settings.h"
#include "frontend/sounds.h"
#include "frontend/volumebar.h"
#include "kit/session.h"
#include "kit/world.h"
#include "platform/sound.h"
#include "world/events.h"

using namespace bombmaze;
using kit::INTRO;
using kit::Keys;
using kit::write_file;

namespace {

// The world tells: the tick's events for one small level.
class Events : public kit::WorldTest {
protected:
    void SetUp() override
    {
        kit::WorldTest::SetUp();
        clear_events(w);
    }
    std::vector<Event> told()
    {
        std::vector<Event> v(w.events, w.events + w.nevents);
        clear_events(w);
        return v;
    }
    // Ticks of 10 ms until some event is told, for at most ms.
    std::vector<Event> tick_until_told(int ms)
    {
        for (int t = 0; t < ms && w.nevents == 0; t += 10)
            tick(10);
        return told();
    }
    // Everything told over ms of ticks of 10 ms.
    std::vector<Event> tick_for(int ms)
    {
        for (int t = 0; t < ms; t += 10)
            tick(10);
        return told();
    }
};

int cell_centre(int c)
{
    return (c << 16) + 0x8000;
}

}  // namespace

TEST_F(Events, BombLaidGoneOffWallBrokenPickupTakenTutonCaught)
{
    level({"Z Z Z Z Z Z Z Z ", "Z P  1  z     Z ", "Z   Z Z Z Z Z Z ", "Z T Z Z Z Z Z Z ", "Z Z Z Z Z Z Z Z "});
    tick(10, 1);
    std::vector<Event> laid = told();
    ASSERT_EQ(laid.size(), 1u);
    Spritelist *bomb = first(TYP_BOMB);
    ASSERT_NE(bomb, nullptr);
    EXPECT_EQ(laid[0].kind, EV_BOMB_LAID);
    EXPECT_EQ(laid[0].x, pl.xp);
    EXPECT_EQ(laid[0].y, pl.yp);
    EXPECT_EQ(laid[0].obj, bomb->obj);
    int bx = bomb->s->xpos, by = bomb->s->ypos;
    const void *bombobj = bomb->obj;

    // The player steps onto the pick-up, out of the way of nothing.
    pl.xp = cell_centre(2);
    std::vector<Event> taken = tick_until_told(100);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].kind, EV_PICKUP_BOMB);
    EXPECT_EQ(taken[0].x, cell_centre(2));
    EXPECT_EQ(taken[0].obj, nullptr);

    // 3000 ms after laying: the blast, the wall two cells on; the tuton,
    // whose whole corridor burns, at its next step.
    std::vector<Event> blast = tick_until_told(3100);
    ASSERT_EQ(blast.size(), 2u);
    EXPECT_EQ(blast[0].kind, EV_EXPLOSION);
    EXPECT_EQ(blast[0].x, bx);
    EXPECT_EQ(blast[0].y, by);
    EXPECT_EQ(blast[0].obj, bombobj);
    EXPECT_EQ(blast[1].kind, EV_WALL_BREAK);
    EXPECT_EQ(blast[1].x, cell_centre(4));
    EXPECT_EQ(blast[1].y, cell_centre(3));
    EXPECT_EQ(first(TYP_BOMB), nullptr);
    Spritelist *tuton = first(TYP_TUTON);
    ASSERT_NE(tuton, nullptr);
    // It dies once, however long it lies in the flames.
    std::vector<Event> after = tick_for(150);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].kind, EV_TUTON_DIE);
    EXPECT_EQ(after[0].obj, tuton->obj);
}

TEST_F(Events, MuflonTellsOfItsBombAndItsEnd)
{
    // A muflon beside a breakable wall lays a bomb against it.
    level({"Z Z Z Z Z Z Z ", "Z z M       Z ", "Z Z Z Z Z Z Z ", "Z P         Z ", "Z Z Z Z Z Z Z "});
    std::vector<Event> laid = tick_until_told(3000);
    ASSERT_EQ(laid.size(), 1u);
    EXPECT_EQ(laid[0].kind, EV_MUFLON_BOMB);
    Spritelist *bomb = first(TYP_BOMB);
    ASSERT_NE(bomb, nullptr);
    EXPECT_EQ(laid[0].obj, bomb->obj);
    EXPECT_EQ(((Bomba *)bomb->obj)->polobj, OWNER_MUFLON);
    EXPECT_EQ(laid[0].x, bomb->s->xpos);
    EXPECT_EQ(laid[0].y, bomb->s->ypos);
    // A flame where it stands catches it, once.
    Spritelist *muflon = first(TYP_MUFLON);
    ASSERT_NE(muflon, nullptr);
    addbum(w, muflon->s->xpos, muflon->s->ypos);
    std::vector<Event> caught = tick_for(30);
    ASSERT_EQ(caught.size(), 1u);
    EXPECT_EQ(caught[0].kind, EV_MUFLON_DIE);
    EXPECT_EQ(caught[0].obj, muflon->obj);
}

namespace {

// The front end's warning of an enemy near, pass by pass over a world of a
// few lines, with the scripted platform's sound on to hear what is asked.
class EnemyNear : public kit::WorldTest {
protected:
    void SetUp() override
    {
        kit::WorldTest::SetUp();
        restart();
        volume = 7;
        muted = 0;
        was = classic;
        classic = 0;
    }
    void TearDown() override
    {
        classic = was;
        sound_close();
        kit::WorldTest::TearDown();
    }
    // A fresh platform for the next case: its clock at 0, and the tick's with it.
    void restart()
    {
        script::reset();
        sound_init();
        inittimer();
    }
    // One pass of 10 ms: the tick, then the sounds as the play loop has them.
    void pass()
    {
        tick(10);
        p1(w) = pl;
        sounds_frame(w, 10);
    }
    static std::vector<script::Played> cues()
    {
        std::vector<script::Played> v;
        for (const script::Played &p : script::played())
            if (p.name == sound_files[SND_ENEMY_NEAR])
                v.push_back(p);
        return v;
    }
    // The distance in cells from the player to an object.
    double cells_to(const Spritelist *n) const
    {
        return std::hypot((double)n->s->xpos - pl.xp, (double)n->s->ypos - pl.yp) / 65536.0;
    }
    int was = 0;
};

// A corridor up the rows with the player at its foot and a tuton at its
// head, eight cells away, walking down: it comes through the player (the
// fixture's tick does not let it kill), turns at the dead end, walks back
// up and down again.
const std::vector<std::string> TUTON_CORRIDOR = {"Z Z Z ", "Z T Z ", "Z   Z ", "Z   Z ", "Z   Z ", "Z   Z ",
                                                 "Z   Z ", "Z   Z ", "Z   Z ", "Z P Z ", "Z Z Z "};

}  // namespace

TEST_F(EnemyNear, ATutonComingNearIsHeardOnceFromItsSide)
{
    struct Case {
        const char *what;
        int heading;  // degrees; the tuton comes down from growing rows
        int side;     // the mixer's angle it is heard at
    };
    const Case cases[] = {{"on the left", 0, 270}, {"on the right", 180, 90}, {"ahead", 90, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        level(TUTON_CORRIDOR);
        pl.alfa = c.heading << 16;
        p1(w) = pl;
        Spritelist *tuton = first(TYP_TUTON);
        ASSERT_NE(tuton, nullptr);
        ((Tuton *)tuton->obj)->smer = 2;  // down the rows, towards the player
        sounds_begin(w);
        double came = -1, nearest = 99, left = -1;
        int passes = 0, near_again = -1;
        for (; passes < 6000 && near_again < 0; passes++) {
            pass();
            double d = cells_to(tuton);
            if (came < 0 && !cues().empty())
                came = d;
            nearest = std::min(nearest, d);
            if (came >= 0 && left < 0 && d > ENEMY_NEAR + 1)
                left = passes;
            if (left >= 0 && d < ENEMY_NEAR - 0.5)
                near_again = passes;
        }
        ASSERT_GE(came, 0) << "no cue as it came";
        EXPECT_LE(came, ENEMY_NEAR);
        EXPECT_GT(came, ENEMY_NEAR - 0.1) << "heard as it entered, not later";
        EXPECT_LT(nearest, 0.5) << "it walked up to the player";
        ASSERT_GE(near_again, 0) << "the tuton did not come back";
        std::vector<script::Played> heard = cues();
        ASSERT_EQ(heard.size(), 2u) << "once as it came, once as it came back long after";
        EXPECT_EQ(heard[0].ask, script::PLAY);
        EXPECT_NEAR(heard[0].angle, c.side, 3);
        EXPECT_GT(heard[0].dist, 0);
        EXPECT_LT(heard[0].dist, 255 / 2) << "placed three cells off, nearer than HEARING";
        close_game(w);
        free_map(w);
    }
}

TEST_F(EnemyNear, BackWithinTheRearmIsNotHeardAgainNorAnyInClassic)
{
    for (int look : {0, 1}) {
        SCOPED_TRACE(look ? "classic" : "default look");
        classic = look;
        restart();
        level(TUTON_CORRIDOR);
        p1(w) = pl;
        Spritelist *tuton = first(TYP_TUTON);
        ASSERT_NE(tuton, nullptr);
        sounds_begin(w);
        // It stands two cells off: warned of at once; then it is out of the
        // zone for two seconds, longer than the gap between any two cues,
        // and back in.
        tuton->s->ypos = pl.yp + 2 * 65536;
        ((Tuton *)tuton->obj)->smer = 2;
        pass();
        EXPECT_EQ(cues().size(), look ? 0u : 1u);
        tuton->s->ypos = pl.yp + 6 * 65536;
        for (int i = 0; i < 200; i++)
            pass();
        tuton->s->ypos = pl.yp + 2 * 65536;
        for (int i = 0; i < 50; i++)
            pass();
        EXPECT_EQ(cues().size(), look ? 0u : 1u) << "back too soon to be warned of again";
        close_game(w);
        free_map(w);
    }
}

// Left and right as the view shows them: angles grow to the left.
// Each part of the volume bar takes the palette's entry of its own colour,
// though entries a step away from it on every side come first.
TEST(VolumeBar, EachPartTakesTheEntryOfItsColour)
{
    enum { EDGE, BACK, LIT, UNLIT, SPEAKER, SPEAKER_MUTED, PARTS };
    const int colour[PARTS][3] = {{26, 26, 30}, {3, 3, 5}, {63, 50, 14}, {13, 13, 16}, {56, 56, 60}, {63, 10, 8}};
    unsigned char pal[768];
    for (int i = 0; i < 256; i++) {
        pal[i * 3] = 0;
        pal[i * 3 + 1] = 63;
        pal[i * 3 + 2] = 0;
    }
    int n = 0;
    for (const auto &c : colour)
        for (int k = 0; k < 3; k++)
            for (int step : {-1, 1})
                if (c[k] + step >= 0 && c[k] + step <= 63) {
                    for (int j = 0; j < 3; j++)
                        pal[n * 3 + j] = (unsigned char)(c[j] + (j == k ? step : 0));
                    n++;
                }
    const int exact = n;  // the entries of the colours themselves follow
    for (int p = 0; p < PARTS; p++)
        for (int j = 0; j < 3; j++)
            pal[(exact + p) * 3 + j] = (unsigned char)colour[p][j];
    const int saved = volume, was = muted;
    std::vector<unsigned char> frame(64000);
    const int y = BAR_PLAY_Y, step0 = (y + BAR_H - 3) * 320 + BAR_X + 14;
    const int last = (y + BAR_H - 3) * 320 + BAR_X + 14 + 5 * (VOLUME_STEPS - 1);
    for (int quiet : {0, 1}) {
        SCOPED_TRACE(quiet);
        volume = 5;
        muted = quiet;
        std::fill(frame.begin(), frame.end(), 0);
        draw_volume_bar(frame.data(), pal, y);
        EXPECT_EQ(frame[y * 320 + BAR_X], exact + EDGE);
        EXPECT_EQ(frame[(y + 1) * 320 + BAR_X + 1], exact + BACK);
        EXPECT_EQ(frame[(y + 5) * 320 + BAR_X + 4], exact + (quiet ? SPEAKER_MUTED : SPEAKER));
        EXPECT_EQ(frame[step0], exact + (quiet ? UNLIT : LIT)) << "the first step";
        EXPECT_EQ(frame[last], exact + UNLIT) << "the last step";
    }
    volume = saved;
    muted = was;
}

TEST(Placement, LeftRightAheadBehindNearFar)
{
    World w;
    Player &me = p1(w);
    struct Case {
        const char *what;
        double heading;  // degrees
        double dx, dy;   // cells from the player
        int angle;       // as the mixer counts: clockwise from ahead
    };
    const Case cases[] = {
        {"ahead", 0, 3, 0, 0},
        {"to the left", 0, 0, 3, 270},
        {"to the right", 0, 0, -3, 90},
        {"behind", 0, -3, 0, 180},
        {"ahead, facing up the rows", 90, 0, 2, 0},
        {"to the left, facing up the rows", 90, -2, 0, 270},
        {"to the right, facing down the columns", 180, 0, 2, 90},
        {"left and ahead", 45, 0, 1, 315},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        me.xp = 5 << 16;
        me.yp = 5 << 16;
        me.alfa = (int)(c.heading * 65536);
        int angle, dist;
        placement(w, me.xp + (int)(c.dx * 65536), me.yp + (int)(c.dy * 65536), &angle, &dist);
        EXPECT_EQ(angle, c.angle);
    }
    // Farther is quieter, without end; on the spot it is as loud as can be.
    int last = -1;
    for (double d : {0.0, 0.5, 1.0, 2.0, 4.0, 8.0, 30.0, 1000.0}) {
        int angle, dist;
        placement(w, me.xp + (int)(d * 65536), me.yp, &angle, &dist);
        EXPECT_GT(dist, last) << d;
        EXPECT_LE(dist, 255) << d;
        last = dist;
    }
    int angle, dist;
    placement(w, me.xp, me.yp, &angle, &dist);
    EXPECT_EQ(dist, 0);
    EXPECT_EQ(angle, 0);
}

namespace {

// Whole sessions on the scripted platform, reading the sounds it was asked for.
class Sounds : public kit::Session {
protected:
    void SetUp() override
    {
        kit::Session::SetUp();
        // Kept for the whole run, and tests share a process.
        volume = 7;
        muted = 0;
    }
    // The requests for sound (or all when name is null) from time t on; a
    // playing voice's moves only when asked for.
    static std::vector<script::Played> asked(const char *name, long long from = 0, long long to = 1LL << 60,
                                             bool moves = false)
    {
        std::vector<script::Played> v;
        for (const script::Played &p : script::played())
            if ((name == nullptr || p.name == name) && p.t >= from && p.t < to && (p.ask == script::PLACE) == moves)
                v.push_back(p);
        return v;
    }
    static const char *file(int snd) { return sound_files[snd]; }
    // Starts the custom map from the menu's custom item.
    Keys custom_map(const std::string &text)
    {
        write_file("mapa", text);
        startup();
        actpos = ITEM_CUSTOM;
        Keys k(INTRO + 200);
        k.tap(KEY_ENTER).wait(1200);
        return k;
    }
    // Escape to the menu, down to Quit (which asks first in the game's own
    // look), and the run.
    void quit(Keys &k)
    {
        k.tap(KEY_ESC).wait(200).tap(KEY_DOWN).tap(KEY_ENTER);
        if (classic == 0)
            k.wait(200).tap(KEY_ENTER);
        menu(k);
    }
};

// The player beside a pick-up, in a corridor that ends at a breakable wall;
// a tuton shut in below, so that the level is not clear.
const char *const CORRIDOR = "Z Z Z Z Z Z \nZ P  1  z Z \nZ Z Z Z Z Z \nZ T   Z Z Z \nZ Z Z Z Z Z ";

}  // namespace

TEST_F(Sounds, PlayersBombFromLayingToTheBlast)
{
    Keys k = custom_map(CORRIDOR);
    long long lay = k.t;
    k.tap(KEY_ENTER);
    k.down(KEY_UP).wait(700).up(KEY_UP).wait(3500);
    quit(k);

    std::vector<script::Played> laid = asked(file(SND_BOMB_LAID));
    ASSERT_EQ(laid.size(), 1u);
    EXPECT_GE(laid[0].t, lay);
    EXPECT_LT(laid[0].t, lay + 50);
    EXPECT_EQ(laid[0].dist, 0) << "laid where the player stands";
    std::vector<script::Played> fuse = asked(file(SND_FUSE));
    ASSERT_EQ(fuse.size(), 2u) << "the fuse starts with the bomb and stops at its blast";
    EXPECT_EQ(fuse[0].ask, script::LOOP);
    EXPECT_EQ(fuse[0].t, laid[0].t);
    EXPECT_EQ(fuse[1].ask, script::STOP);
    EXPECT_EQ(fuse[1].voice, fuse[0].voice);
    // As the player walks off, the fuse follows the bomb: behind, and farther.
    std::vector<script::Played> moved = asked(file(SND_FUSE), fuse[0].t, fuse[1].t, true);
    ASSERT_GT(moved.size(), 10u);
    for (const script::Played &m : moved)
        EXPECT_EQ(m.voice, fuse[0].voice);
    EXPECT_GT(moved.back().dist, moved.front().dist + 1);
    EXPECT_NEAR(moved.back().angle, 180, 5);

    std::vector<script::Played> boom = asked(file(SND_EXPLOSION));
    ASSERT_EQ(boom.size(), 1u);
    // The tick that lays the bomb burns it for that tick's time already.
    EXPECT_NEAR(boom[0].t, laid[0].t + 3000, 30);
    EXPECT_EQ(fuse[1].t, boom[0].t);
    // The player walked on to the wall: the blast behind, the wall ahead and nearer.
    EXPECT_NEAR(boom[0].angle, 180, 5);
    std::vector<script::Played> wall = asked(file(SND_WALL_BREAK));
    ASSERT_EQ(wall.size(), 1u);
    EXPECT_EQ(wall[0].t, boom[0].t);
    EXPECT_TRUE(wall[0].angle < 5 || wall[0].angle > 355) << wall[0].angle;
    EXPECT_LT(wall[0].dist, boom[0].dist);

    std::vector<script::Played> pickup = asked(file(SND_PICKUP_BOMB));
    ASSERT_EQ(pickup.size(), 1u);
    EXPECT_GT(pickup[0].t, laid[0].t);
    EXPECT_LT(pickup[0].t, lay + 700);
    // Standing in the flames.
    std::vector<script::Played> hit = asked(file(SND_PLAYER_DIE));
    ASSERT_EQ(hit.size(), 1u);
    EXPECT_NEAR(hit[0].t, boom[0].t, 30);
    for (const script::Played &p : asked(nullptr, lay)) {
        if (p.ask == script::PLAY || p.ask == script::LOOP) {
            EXPECT_TRUE(p.name == file(SND_BOMB_LAID) || p.name == file(SND_FUSE) || p.name == file(SND_PICKUP_BOMB) ||
                        p.name == file(SND_EXPLOSION) || p.name == file(SND_WALL_BREAK) ||
                        p.name == file(SND_PLAYER_DIE) || p.name == file(SND_MENU_CHOOSE) ||
                        p.name == file(SND_MENU_MOVE))
                << p.name << " at " << p.t;
        }
    }
}

TEST_F(Sounds, MuflonsBombIsHeardOnItsSide)
{
    // The player faces along the row; the muflon is in a room of its own,
    // two rows towards the player's left, or in the mirrored map, the right.
    struct Case {
        const char *what;
        const char *map;
        bool left;
    };
    const Case cases[] = {
        {"left", "Z Z Z Z Z Z \nZ z M     Z \nZ Z Z Z   Z \nZ P Z Z   Z \nZ Z Z Z Z Z ", true},
        {"right", "Z Z Z Z Z Z \nZ P Z Z   Z \nZ Z Z Z   Z \nZ z M     Z \nZ Z Z Z Z Z ", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        script::reset();
        Keys k = custom_map(c.map);
        k.wait(3000);
        quit(k);
        shutdown();
        started = false;
        std::vector<script::Played> laid = asked(file(SND_MUFLON_BOMB));
        ASSERT_FALSE(laid.empty()) << "the muflon laid no bomb";
        EXPECT_EQ(laid[0].ask, script::PLAY);
        if (c.left) {
            EXPECT_GT(laid[0].angle, 180);
            EXPECT_LT(laid[0].angle, 360);
        } else {
            EXPECT_GT(laid[0].angle, 0);
            EXPECT_LT(laid[0].angle, 180);
        }
        EXPECT_GT(laid[0].dist, 0);
        EXPECT_TRUE(asked(file(SND_BOMB_LAID)).empty()) << "the muflon's bomb has its own sound";
        std::vector<script::Played> fuse = asked(file(SND_FUSE));
        ASSERT_FALSE(fuse.empty());
        EXPECT_EQ(fuse[0].t, laid[0].t);
    }
}

TEST_F(Sounds, MuteSilencesAndUnmuteBringsTheFuseBack)
{
    Keys k = custom_map(CORRIDOR);
    long long muting = k.t;
    k.tap(KEY_M);
    long long lay = k.t;
    k.tap(KEY_ENTER).wait(1000);
    long long unmuting = k.t;
    k.tap(KEY_M).wait(2500);
    quit(k);

    std::vector<script::Played> vol = asked(nullptr, muting, unmuting + 100);
    ASSERT_GE(vol.size(), 2u);
    EXPECT_EQ(vol[0].ask, script::VOLUME);
    EXPECT_EQ(vol[0].level, 0);
    for (const script::Played &p : asked(nullptr, vol[0].t + 1, unmuting))
        EXPECT_TRUE(p.ask != script::PLAY && p.ask != script::LOOP) << p.name << " at " << p.t;
    EXPECT_TRUE(asked(file(SND_BOMB_LAID)).empty()) << "laid while muted";

    std::vector<script::Played> back = asked(nullptr, unmuting);
    ASSERT_GE(back.size(), 2u);
    EXPECT_EQ(back[0].ask, script::VOLUME);
    EXPECT_EQ(back[0].level, 7);
    EXPECT_EQ(back[1].ask, script::LOOP) << "the bomb still burns";
    EXPECT_EQ(back[1].name, file(SND_FUSE));
    EXPECT_LT(back[1].t, back[0].t + 30);
    std::vector<script::Played> boom = asked(file(SND_EXPLOSION));
    ASSERT_EQ(boom.size(), 1u);
    EXPECT_NEAR(boom[0].t, lay + 3000, 60);
}

TEST_F(Sounds, VolumeKeysStepAndStopAtTheEnds)
{
    startup();
    Keys k(INTRO + 200);
    long long from = k.t;
    for (int i = 0; i < 9; i++)
        k.tap(KEY_MINUS, 30, 60);
    for (int i = 0; i < 12; i++)
        k.tap(KEY_EQUALS, 30, 60);
    k.tap(KEY_UP);
    k.tap(KEY_ENTER);
    menu(k);
    std::vector<int> levels;
    for (const script::Played &p : asked(nullptr, from))
        if (p.ask == script::VOLUME)
            levels.push_back(p.level);
    std::vector<int> want = {6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    EXPECT_EQ(levels, want);
    EXPECT_EQ(volume, VOLUME_STEPS);
}

TEST_F(Sounds, MenuTicksClicksBoxesAndTheTune)
{
    startup();
    Keys k(INTRO + 200);
    long long moving = k.t;
    k.tap(KEY_DOWN);  // to Load, with no save to load
    long long failing = k.t;
    k.tap(KEY_ENTER).wait(300).tap(KEY_SPACE).tap(KEY_DOWN).tap(KEY_DOWN);
    write_file("mapa", CORRIDOR);
    long long starting = k.t;
    k.tap(KEY_ENTER).wait(1500);
    long long leaving = k.t;
    k.tap(KEY_ESC).wait(300).tap(KEY_UP);  // to Save
    long long saving = k.t;
    k.tap(KEY_ENTER).wait(300).tap(KEY_SPACE).tap(KEY_DOWN).tap(KEY_DOWN).tap(KEY_ENTER);
    menu(k);

    std::vector<script::Played> music = asked(nullptr);
    std::vector<script::Played> tune;
    for (const script::Played &p : music)
        if (p.ask == script::MUSIC_START || p.ask == script::MUSIC_STOP)
            tune.push_back(p);
    ASSERT_GE(tune.size(), 3u);
    EXPECT_EQ(tune[0].ask, script::MUSIC_START);
    EXPECT_LT(tune[0].t, moving) << "the tune plays in the menu";
    EXPECT_EQ(tune[1].ask, script::MUSIC_STOP);
    EXPECT_GT(tune[1].t, starting);
    EXPECT_LT(tune[1].t, starting + 1500) << "faded out as play starts";
    EXPECT_EQ(tune[2].ask, script::MUSIC_START);
    EXPECT_GE(tune[2].t, leaving);

    EXPECT_EQ(asked(file(SND_MENU_MOVE), moving, failing).size(), 1u);
    EXPECT_EQ(asked(file(SND_MENU_CHOOSE), failing, failing + 200).size(), 1u);
    EXPECT_EQ(asked(file(SND_FAIL), failing, failing + 200).size(), 1u) << "nothing to load";
    EXPECT_EQ(asked(file(SND_SAVED), saving, saving + 200).size(), 1u);
    EXPECT_TRUE(asked(file(SND_FAIL), starting).empty());
    for (const script::Played &p : script::played()) {
        if (p.ask == script::PLAY) {
            EXPECT_EQ(p.dist, 0) << p.name << ": the menu's sounds are in the middle";
        }
    }
}

TEST_F(Sounds, OpenFromStartupToShutdown)
{
    EXPECT_FALSE(script::soundopen());
    startup();
    EXPECT_TRUE(script::soundopen());
    shutdown();
    started = false;
    EXPECT_FALSE(script::soundopen());
}

namespace {

// What a session showed: each presented picture with its time.
struct Shown {
    std::vector<long long> t;
    std::vector<std::vector<unsigned char>> pix;
    const unsigned char *at(long long when) const
    {
        size_t i = 0;
        while (i + 1 < t.size() && t[i + 1] <= when)
            i++;
        return pix[i].data();
    }
};

// Pixels that differ, inside and outside the volume bar with its top at bar_y.
struct Diff {
    int inside = 0, outside = 0;
};
Diff diff(const unsigned char *a, const unsigned char *b, int bar_y)
{
    Diff d;
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++) {
            bool in = x >= BAR_X && x < BAR_X + BAR_W && y >= bar_y && y < bar_y + BAR_H;
            if (a[y * 320 + x] != b[y * 320 + x])
                (in ? d.inside : d.outside)++;
        }
    return d;
}

}  // namespace

TEST_F(Sounds, VolumeBarForAMomentInTheDefaultLookNeverInClassic)
{
    const long long MENUKEY = INTRO + 200, PLAYKEY = MENUKEY + 4000;
    int was = classic;
    // The same session with and without a volume key in the menu and in play.
    auto session = [&](bool keys, int look) {
        script::reset();
        rng_seed(w.rng, 1);
        classic = look;
        write_file("mapa", CORRIDOR);
        startup();
        actpos = ITEM_CUSTOM;
        Keys k(MENUKEY);
        if (keys)
            k.tap(KEY_EQUALS);
        k.at(MENUKEY + 2000).tap(KEY_ENTER).at(PLAYKEY);
        if (keys)
            k.tap(KEY_MINUS);
        k.at(PLAYKEY + 2500);
        quit(k);
        shutdown();
        started = false;
        Shown s;
        for (const script::Frame &f : script::frames()) {
            s.t.push_back(f.t);
            s.pix.emplace_back(f.pix, f.pix + 64000);
        }
        return s;
    };
    for (int look : {0, 1}) {
        SCOPED_TRACE(look ? "classic" : "default look");
        Shown plain = session(false, look), keyed = session(true, look);
        for (long long key : {MENUKEY, PLAYKEY}) {
            int bar_y = key == MENUKEY ? BAR_MENU_Y : BAR_PLAY_Y;
            for (long long dt : {100, 700, 1400}) {
                Diff d = diff(plain.at(key + dt), keyed.at(key + dt), bar_y);
                EXPECT_EQ(d.outside, 0) << key + dt;
                if (look == 0)
                    EXPECT_GT(d.inside, BAR_W * BAR_H / 2) << "the bar at " << key + dt;
                else
                    EXPECT_EQ(d.inside, 0) << "classic frames stay as they were at " << key + dt;
            }
            Diff gone = diff(plain.at(key + BAR_MS + 200), keyed.at(key + BAR_MS + 200), bar_y);
            EXPECT_EQ(gone.inside + gone.outside, 0) << "the bar has gone, and what was under it is back";
        }
        if (look == 0) {
            std::filesystem::create_directories(BOMBMAZE_OUT_DIR);
            script::Frame f;
            f.t = 0;
            f.shown = 1;
            std::memcpy(f.pal, pics.menupal(), 768);
            std::memcpy(f.pix, keyed.at(MENUKEY + 700), 64000);
            EXPECT_EQ(script::savepng(BOMBMAZE_OUT_DIR "/volume-bar-menu.png", f), 1);
            std::memcpy(f.pal, pics.gamepal(), 768);
            std::memcpy(f.pix, keyed.at(PLAYKEY + 700), 64000);
            EXPECT_EQ(script::savepng(BOMBMAZE_OUT_DIR "/volume-bar-play.png", f), 1);
        }
    }
    classic = was;
}
