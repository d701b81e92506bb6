// frontend/flow: the level sequence in whole sessions, level after level to the end, and failed starts.
#include "kit/files.h"
#include "kit/grid.h"
#include "kit/session.h"

using namespace kit;

namespace {

// Small levels, each clear from the first tick (no enemy). On level 2 the
// player starts on an extra-bomb pick-up; level 4 starts in another cell.
void write_levels()
{
    write_file("level1", "Z Z Z Z \nZ P   Z \nZ Z Z Z ");
    write_file("level2", "Z Z Z Z \nZ P1  Z \nZ Z Z Z ");
    write_file("level3", "Z Z Z Z Z \nZ P     Z \nZ Z Z Z Z ");
    write_file("level4", "Z Z Z Z Z \nZ       Z \nZ     P Z \nZ Z Z Z Z ");
}


}  // namespace

// Enter on each won level loads the next with a fresh player; winning level 4
// ends the game, after which Save and Escape do nothing.
TEST_F(Session, WinningEveryLevelEndsTheGame)
{
    write_levels();
    startup();
    w.actlevel = 3;  // New game starts at level 1 whatever was played before
    int before = memcnt;
    Keys k(1500);
    k.tap(KEY_ENTER, 50, 450).tap(KEY_ENTER, 50, 450).tap(KEY_ENTER, 50, 450).wait(500);
    long long last = k.t;
    k.tap(KEY_ENTER);
    script::keys(k.ev);
    script::limit(k.t + 2000);
    ASSERT_EQ(in_world(new_game), script::RETURNED) << script::why();
    EXPECT_GE(script::now(), last + 50) << "the game ended on the fourth Enter";
    EXPECT_EQ(w.actlevel, 4);
    EXPECT_EQ(w.actgame, 0);
    EXPECT_EQ(w.map, nullptr);
    EXPECT_EQ(listlength(), 0);
    EXPECT_EQ(memcnt, before);
    EXPECT_EQ(p1(w).bomb, 1) << "level 2's pick-up did not carry over";
    EXPECT_NEAR(p1(w).xp, centre(3), 0x2000) << "level 4's own start cell";
    EXPECT_NEAR(p1(w).yp, centre(1), 0x2000);
    EXPECT_EQ(p1(w).pada, 170) << "the win camera rose";

    Keys m(script::now() + INTRO + 200);
    m.tap(KEY_ESC).tap(KEY_DOWN).tap(KEY_DOWN).tap(KEY_ENTER).wait(400).tap(KEY_DOWN).tap(KEY_DOWN).tap(KEY_ENTER);
    menu(m);
    EXPECT_FALSE(std::filesystem::exists("save"));
    for (const script::Frame *f : frames_from(INTRO))
        EXPECT_FALSE(is_game(*f));
    EXPECT_EQ(w.actlevel, 4);
}

// The whole program through the menu: New game, four wins, Quit.
TEST_F(Session, AScriptedRunWinsTheSequence)
{
    write_levels();
    startup();
    Keys k(INTRO + 200);
    k.tap(KEY_ENTER).wait(1500);
    for (int i = 0; i < 4; i++)
        k.tap(KEY_ENTER, 50, 450);
    k.tap(KEY_UP).tap(KEY_ENTER);
    menu(k);
    EXPECT_EQ(w.actgame, 0);
    EXPECT_EQ(w.actlevel, 4);
    // Four levels, four different views, then the menu again.
    int views = 0;
    const script::Frame *prev = nullptr;
    for (const script::Frame *f : frames_from(INTRO + 200)) {
        if (is_game(*f) && (prev == nullptr || likeness(prev->pix, f->pix) < 0.9)) {
            views++;
            prev = f;
        }
    }
    EXPECT_GE(views, 4);
    EXPECT_TRUE(is_menu(script::frames().back()));
}

// A level file that fails between two levels ends the game quietly.
TEST_F(Session, AMissingNextLevelEndsTheGame)
{
    write_levels();
    std::remove("level3");
    startup();
    int before = memcnt;
    Keys k(1500);
    k.tap(KEY_ENTER, 50, 450).tap(KEY_ENTER);
    script::keys(k.ev);
    script::limit(k.t + 2000);
    ASSERT_EQ(in_world(new_game), script::RETURNED) << script::why();
    EXPECT_EQ(w.actlevel, 3);
    EXPECT_EQ(w.actgame, 0);
    EXPECT_EQ(w.map, nullptr);
    EXPECT_EQ(listlength(), 0);
    EXPECT_EQ(memcnt, before);
}

// Starting a game while one is held gives the held one back first.
TEST_F(Session, NewGameReleasesTheHeldGame)
{
    write_levels();
    startup();
    Keys k(1500);
    k.tap(KEY_ESC);
    script::keys(k.ev);
    script::limit(k.t + 2000);
    ASSERT_EQ(in_world(new_game), script::RETURNED) << script::why();
    ASSERT_EQ(w.actgame, 1);
    int held = memcnt;
    Keys again(script::now() + 1500);
    again.tap(KEY_ESC);
    script::keys(again.ev);
    script::limit(again.t + 2000);
    ASSERT_EQ(in_world(new_game), script::RETURNED) << script::why();
    EXPECT_EQ(w.actgame, 1);
    EXPECT_EQ(memcnt, held);
}

// A failed start of any kind leaves nothing on the object list.
TEST_F(Session, FailedStartsLeaveTheListEmpty)
{
    // A level whose second start cell comes after a tuton and a pick-up.
    write_file("level1", "Z Z Z Z \nZ PT1 Z \nZ P   Z \nZ Z Z Z ");
    write_file("mapa", "Z Z Z Z \nZ PT1 Z \nZ P   Z \nZ Z Z Z ");
    startup();
    int before = memcnt;
    script::limit(script::now() + 10000);
    ASSERT_EQ(in_world(new_game), script::RETURNED) << script::why();
    EXPECT_EQ(listlength(), 0);
    EXPECT_EQ(w.actgame, 0);
    EXPECT_EQ(memcnt, before);
    Keys k(script::now() + 100);
    k.tap(KEY_SPACE);
    script::keys(k.ev);
    script::limit(k.t + 4000);
    ASSERT_EQ(in_world(custom), script::RETURNED) << script::why();
    EXPECT_EQ(listlength(), 0);
    EXPECT_EQ(w.actgame, 0);
    EXPECT_EQ(memcnt, before);
}
