// program/campaign: the default look's game from level to level, as a player
// plays it on the scripted platform: a death tried again, the level's start
// kept and continued at after quitting, the tally of a clear and the best
// times kept from run to run.
#include <filesystem>

#include "base/settings.h"
#include "frontend/besttimes.h"
#include "frontend/overlay.h"
#include "frontend/tally.h"
#include "kit/files.h"
#include "kit/hudread.h"
#include "kit/session.h"

using namespace kit;

namespace {

// The player on a bomb pick-up, a breakable wall hiding another ahead, a
// tuton shut in behind it: a bomb laid at the start breaks the wall and, the
// flames' reach stopping there, leaves the tuton alone.
const char *BLAST =
    "Z Z Z Z Z \n"
    "Z P1z1T Z \n"
    "Z Z Z Z Z ";
// Nothing but the player: clear from the first tick.
const char *EMPTY = "Z Z Z Z \nZ P   Z \nZ Z Z Z ";

// The menu faded out after the Enter that ends at t: the first frame of play.
long long into_game(long long t)
{
    return t + 63 * 1000 / 70 + 30;
}

// A tally's rows over the view, as overlay.cpp's messages lie: the row of capitals of each.
const int MESSAGE = 36, TALLY = 52 + (BOX_H - 7) / 2, BOXROW = 96;

class Campaign : public Session {
protected:
    void SetUp() override
    {
        Session::SetUp();
        classic = 0;
        overlay_shown = 1;
        font = hud_of(read_file("hud.cel"));
        ASSERT_NE(font.text, 0) << "the colour key in hud.cel";
    }
    void TearDown() override
    {
        script::player(nullptr);
        Session::TearDown();
        use_classic_levels();
        classic = 1;
    }
    // An episode of the given levels, each a file of the current directory.
    void episode_of(const std::vector<std::pair<std::string, const char *>> &levels)
    {
        std::string list;
        for (const auto &l : levels) {
            write_file(l.first, l.second);
            list += l.first + " stone 10 The " + l.first + "\n";
        }
        write_file(EPISODE_FILE, list);
        std::string why;
        ASSERT_TRUE(use_episode(why)) << why;
    }
    // A new run of the program as far as the menu: the game given back, the pointer at New game.
    Keys again()
    {
        release_game(w);
        actpos = 0;
        return Keys(script::now() + INTRO + 200);
    }
    // Escape, then Save: the game held written to its file and the box put away.
    static void save(Keys &k)
    {
        k.tap(KEY_ESC).wait(300).tap(KEY_DOWN).tap(KEY_DOWN).tap(KEY_ENTER).wait(400).tap(KEY_SPACE);
    }
    // From the menu's pointer at Save: Quit, and yes with a game held.
    static void quit_from_save(Keys &k) { k.tap(KEY_DOWN).tap(KEY_DOWN).tap(KEY_ENTER).wait(300).tap(KEY_ENTER); }
    std::string row(const script::Frame &f, int y, unsigned char c) const { return hud_read(font, f, y, c); }
    const script::Frame *first_reading(long long t, int y, unsigned char c, const std::string &s) const
    {
        for (const script::Frame *f : frames_from(t))
            if (row(*f, y, c) == s)
                return f;
        return nullptr;
    }

    Hud font;
};

// The save's bytes with what a tuton does of itself in its first moments left
// out: where in its cell it has walked, its picture's frame, its animation and
// its first heading, drawn from the world's generator wherever the draws
// before left it.
std::string still(std::string s)
{
    for (size_t at = 48; at + 48 <= s.size();) {
        int typ = (unsigned char)s[at + 12];
        size_t size = 48 + (typ == TYP_TUTON ? 32 : typ == TYP_BOMB ? 28 : typ == TYP_EXPLOSION ? 8 : 0);
        if (typ == TYP_TUTON) {
            for (size_t i : {at + 24, at + 25, at + 28, at + 29})
                s[i] = 0;
            for (size_t i = at + 44; i < at + 48; i++)
                s[i] = 0;
            for (size_t i = at + 56; i < at + 76; i++)
                s[i] = 0;
        }
        at += size;
    }
    return s;
}

}  // namespace

// Killed by its own bomb after taking a pick-up and breaking a wall, the
// player tries again: the level as a new game starts it, pick-up, wall and
// player whole again, saved in the default look's own file.
TEST_F(Campaign, DeathThenTryAgainIsTheLevelsFreshStart)
{
    episode_of({{"blast", BLAST}, {"after", EMPTY}});
    startup();
    static bool died;
    died = false;
    script::player([] { died = died || p1(*world).ponem != 0; });
    Keys k(INTRO + 200);
    k.tap(KEY_ENTER);
    long long go = into_game(k.t);
    k.at(go + 500).tap(KEY_ENTER).wait(4500);  // the bomb under the player
    long long dead = k.t;
    k.tap(KEY_ENTER).wait(500);  // try again
    save(k);
    quit_from_save(k);
    menu(k);
    EXPECT_TRUE(died);
    EXPECT_NE(first_reading(go, MESSAGE, font.text, "Youdied~Enter:tryagain,Escape:menu"), nullptr);
    const script::Frame *after = frames_from(dead + 300)[0];
    EXPECT_TRUE(is_game(*after));
    EXPECT_EQ(row(*after, MESSAGE, font.text), "") << "alive again";
    EXPECT_FALSE(std::filesystem::exists("save")) << "the default look keeps its own file";
    const std::string tried = read_file("campaign");
    ASSERT_GE(tried.size(), 48u);

    k = again();
    k.tap(KEY_ENTER).wait(63 * 1000 / 70 + 30 + 500);  // level 1 kept: no question
    save(k);
    quit_from_save(k);
    menu(k);
    const std::string fresh = read_file("campaign");
    EXPECT_EQ(tried.size(), fresh.size()) << "no wall broken, no bomb, the pick-up back";
    EXPECT_EQ(still(tried), still(fresh));
    EXPECT_EQ(tried.substr(0, 48), fresh.substr(0, 48)) << "the level and a fresh player";
}
