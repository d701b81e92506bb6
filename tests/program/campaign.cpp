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
#include "tick/tick.h"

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
// before left it; and the seal, which hashes all of it.
std::string still(std::string s)
{
    if (s.size() >= 24 && s.compare(s.size() - 12, 4, "csum") == 0)
        s.resize(s.size() - 24);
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
    ASSERT_GE(tried.size(), 48u + 24);
    EXPECT_EQ(tried.substr(tried.size() - 24, 16), std::string(12, '\0') + "csum") << "sealed";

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

// Quitting on level 2 and coming back: New game asks to continue there. Enter
// plays level 2 from its start, Escape level 1; a damaged start, cut short or
// with a byte flipped that would still make a playable game, is told and
// passed over.
TEST_F(Campaign, NewGameContinuesAtTheLevelStartKept)
{
    episode_of({{"first", EMPTY}, {"second", BLAST}, {"third", EMPTY}});
    startup();
    Keys k(INTRO + 200);
    k.tap(KEY_ENTER).wait(1500).tap(KEY_ENTER).wait(1000);  // level 1 is clear at once: on to level 2
    k.tap(KEY_ESC).wait(300).tap(KEY_UP).tap(KEY_ENTER).wait(300).tap(KEY_ENTER);  // Quit
    menu(k);
    ASSERT_EQ(w.actlevel, 2);
    const std::string kept = read_file(LEVELSTART_FILE);
    ASSERT_GE(kept.size(), 48u);
    EXPECT_EQ(kept[0], 2);
    std::string flipped = kept;
    flipped[24] ^= 1;  // the player's bombs

    struct Case {
        const char *what;
        std::string file;
        int answer;  // the key answering the question; 0 none asked
        int level;   // played then
        const char *said;
    };
    const Case cases[] = {
        {"yes", kept, KEY_ENTER, 2, "Continueatlevel2?Enter:yes,Escape:fromlevel1"},
        {"from level 1", kept, KEY_ESC, 1, "Continueatlevel2?Enter:yes,Escape:fromlevel1"},
        {"cut short", kept.substr(0, 40), 0, 1, "Keptlevelstartunreadable:fromlevel1"},
        {"a byte flipped", flipped, 0, 1, "Keptlevelstartunreadable:fromlevel1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        write_file(LEVELSTART_FILE, c.file);
        k = again();
        k.tap(KEY_ENTER).wait(300);
        long long asked = k.t;
        if (c.answer != 0)
            k.tap(c.answer);
        else
            k.tap(KEY_SPACE);  // the message put away
        k.wait(1500);
        k.tap(KEY_ESC).wait(300).tap(KEY_UP).tap(KEY_ENTER).wait(300).tap(KEY_ENTER);
        menu(k);
        std::string said = row(*frames_from(asked - 100)[0], BOXROW, font.text);
        EXPECT_EQ(said, c.said);
        EXPECT_EQ(w.actgame, 1);
        EXPECT_EQ(w.actlevel, c.level);
        if (c.level == 2) {
            EXPECT_EQ(p1(w).ponem, 0);
            EXPECT_EQ(w.tally.counting, 1) << "a fresh start is timed";
            EXPECT_EQ(w.tally.run, 0) << "but is no whole run";
        }
    }
}

namespace {

// The play of BLAST as level 2, after an empty level 1, by a player no flame
// or tuton can hurt: a bomb at the start breaks the wall, the player walks into
// its cell and takes what it hid, a second bomb catches the tuton. Then Enter,
// past the ending, and Quit. enter2 gets when level 2 began.
Keys clear_blast(long long start, long long *enter2)
{
    Keys k(start);
    k.tap(KEY_ENTER).wait(1500);
    *enter2 = k.t;
    k.tap(KEY_ENTER).wait(500);
    k.tap(KEY_ENTER).wait(3800);
    k.down(KEY_UP).wait(220).up(KEY_UP).wait(300);
    k.tap(KEY_ENTER).wait(4500);
    k.tap(KEY_ENTER).wait(9000);             // the ending
    k.tap(KEY_UP).wait(300).tap(KEY_ENTER);  // Quit
    return k;
}

}  // namespace

// The tally of a scripted clear: the level's time against its par, the best
// time before it, the tuton caught, the wall broken, the pick-up it hid; the
// whole episode's time after its last level. Both go into the best times file.
TEST_F(Campaign, TallyOfAClearGoesIntoTheBestTimes)
{
    episode_of({{"first", EMPTY}, {"blast", BLAST}});
    startup();
    script::player([] { p1(*world).mortal = 0; });
    long long enter2 = 0;
    Keys k = clear_blast(INTRO + 200, &enter2);
    menu(k);
    EXPECT_EQ(w.actgame, 0) << "the episode is over";
    EXPECT_FALSE(std::filesystem::exists(LEVELSTART_FILE)) << "nothing left to continue at";

    const script::Frame *tally = first_reading(enter2 + 300, TALLY, font.text, "Time");
    ASSERT_NE(tally, nullptr) << "the tally";
    const int ms = w.tally.ms;
    EXPECT_NEAR(ms, tally->t - enter2, 100) << "the level's play, to the clear";
    EXPECT_EQ(row(*tally, MESSAGE, font.text), "Levelclear~Enter:goon");
    const std::string gold[] = {
        best_clock(ms) + "par0:10", "newbest!", "", "", "", best_clock(w.tally.runms) + "newbest!"};
    const std::string text[] = {"Time", "Best", "Enemies1of1", "Wallsbroken1of1", "Hiddenpick-ups1of1", "Episode"};
    for (int i = 0; i < 6; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(row(*tally, TALLY + i * BOX_H, font.text), text[i]);
        EXPECT_EQ(row(*tally, TALLY + i * BOX_H, font.gold), gold[i]);
    }
    std::string out = std::string(BOMBMAZE_OUT_DIR) + "/tally.png";
    EXPECT_EQ(script::savepng(out.c_str(), *tally), 1);

    BestTimes b;
    ASSERT_EQ(best_read(b, nullptr), BEST_READ);
    EXPECT_EQ(b.level["blast"], ms);
    ASSERT_EQ(b.level.count("first"), 1u) << "a level clear at its first pass has a time too";
    EXPECT_EQ(b.episode, b.level["first"] + ms) << "the run: both levels, nothing else";
}

// The best times from run to run: a better one kept is shown and stays, a
// worse one is beaten; a damaged file is told at the menu, set aside whole
// and started anew; T shows the table.
TEST_F(Campaign, BestTimesAreKeptAcrossRunsAndADamagedFileIsSetAside)
{
    episode_of({{"first", EMPTY}, {"blast", BLAST}});
    startup();
    script::player([] { p1(*world).mortal = 0; });
    struct Case {
        const char *what;
        int kept;        // the level's best time in the file before the run; -1 a damaged file
        bool beaten;     // the run's time goes in
        const char *at;  // what the menu says as it starts
    };
    const Case cases[] = {
        {"a better time kept", 1000, false, ""},
        {"a worse one", 999999, true, ""},
        {"damaged", -1, true, "Besttimesdamaged:keptasbesttimes.damaged"},
    };
    const std::string garbage = "bombmaze best times 1\nlevel 5 blast\nsum 00000000\n";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        BestTimes b;
        b.level["blast"] = c.kept;
        b.episode = c.kept;
        if (c.kept >= 0) {
            ASSERT_EQ(best_write(b), 1);
        } else {
            write_file(BEST_FILE, garbage);
        }
        long long enter2 = 0, start = again().t;
        Keys k = clear_blast(c.kept >= 0 ? start : start + 300, &enter2);
        if (c.kept < 0)
            k.ev.insert(k.ev.begin(), {{start, KEY_SPACE, 1}, {start + 50, KEY_SPACE, 0}});  // the message put away
        menu(k);
        EXPECT_EQ(row(*frames_from(start - 100)[0], BOXROW, font.text), c.at);
        const script::Frame *tally = first_reading(enter2 + 300, TALLY, font.text, "Time");
        ASSERT_NE(tally, nullptr);
        EXPECT_EQ(row(*tally, TALLY + BOX_H, font.gold), c.beaten ? "newbest!" : "");
        EXPECT_EQ(row(*tally, TALLY + BOX_H, font.text), c.beaten ? "Best" : "Best" + best_clock(c.kept));
        BestTimes now;
        ASSERT_EQ(best_read(now, nullptr), BEST_READ);
        EXPECT_EQ(now.level["blast"], c.beaten ? w.tally.ms : c.kept);
        EXPECT_EQ(now.episode, c.beaten ? w.tally.runms : c.kept) << "the episode's own best";
        if (c.kept < 0) {
            EXPECT_EQ(read_file("besttimes.damaged"), garbage) << "nothing of it lost";
        }
    }

    // T: the table over the menu, any key back.
    Keys k = again();
    k.wait(300).tap(KEY_T).wait(300);
    long long shown = k.t;
    k.tap(KEY_SPACE).wait(300);
    long long back = k.t;
    k.tap(KEY_UP).tap(KEY_ENTER);
    menu(k);
    const script::Frame *table = frames_from(shown)[0];
    BestTimes now;
    ASSERT_EQ(best_read(now, nullptr), BEST_READ);
    const int top = 100 - 4 * BOX_H / 2 + (BOX_H - 7) / 2;
    EXPECT_EQ(row(*table, top, font.text), "Besttimes~anykey:back");
    EXPECT_EQ(row(*table, top + BOX_H, font.text), "1Thefirst" + best_clock(now.level["first"]) + "par0:10");
    EXPECT_EQ(row(*table, top + 2 * BOX_H, font.text), "2Theblast" + best_clock(now.level["blast"]) + "par0:10");
    EXPECT_EQ(row(*table, top + 3 * BOX_H, font.gold), "Wholeepisode" + best_clock(now.episode));
    const std::vector<const script::Frame *> after = frames_from(back - 50);
    ASSERT_FALSE(after.empty());
    EXPECT_TRUE(is_menu(*after[0])) << "the menu back";
}

// Load in the default look: its own file; with none, a player's older save of
// classic mode's level2, found in the episode by its file's name (third here);
// one of a level the episode does not hold is refused.
TEST_F(Campaign, LoadReadsTheCampaignElseAnOlderSaveByItsLevelsName)
{
    episode_of({{"level1", EMPTY}, {"mapa", EMPTY}, {"level2", BLAST}});
    write_file("level3", BLAST);
    startup();
    // The classic save of a fresh level2: played in classic mode's sequence.
    use_classic_levels();
    w.actlevel = 2;
    ASSERT_TRUE(load_map(w, "level2", 1));
    init_game(w);
    w.actgame = 1;
    init_player(w);
    ASSERT_EQ(save_game(w, SAVE_FILE), 1);
    const std::string classic_save = read_file(SAVE_FILE);
    std::string why;
    ASSERT_TRUE(use_episode(why)) << why;
    struct Case {
        const char *what;
        int level;  // of the classic save's head; -1 its level1 (whose walls its tuton would stand in), a campaign file beside it
        int played;
        bool told;
    };
    const Case cases[] = {{"older save", 2, 3, false}, {"campaign first", -1, 3, false}, {"not in it", 3, 0, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::string s = classic_save;
        s[0] = (char)(c.level < 0 ? 1 : c.level);
        write_file(SAVE_FILE, s);
        std::remove(CAMPAIGN_FILE);
        if (c.level < 0) {
            std::string mine = classic_save;
            mine[0] = 3;  // the episode's third, level2
            write_file(CAMPAIGN_FILE, mine);
        }
        Keys k = again();
        k.tap(KEY_DOWN).tap(KEY_ENTER).wait(1500);
        long long after = k.t;
        if (c.told)
            k.tap(KEY_SPACE).wait(300);
        else
            k.tap(KEY_ESC).wait(300);
        k.tap(KEY_UP).tap(KEY_UP).tap(KEY_ENTER).wait(300).tap(KEY_ENTER);
        menu(k);
        EXPECT_EQ(w.actgame, c.played != 0);
        if (c.played != 0) {
            EXPECT_EQ(w.actlevel, c.played);
        }
        EXPECT_EQ(row(*frames_from(after - 100)[0], BOXROW, font.text),
                  c.told ? "Thesavedgame'slevelisnotintheepisode" : "");
        EXPECT_EQ(read_file(SAVE_FILE), s) << "never written over";
    }
}

// An episode longer than the table's ten rows: two levels to a row, every
// level there, the names cut short rather than run into the times.
TEST_F(Campaign, TheTableOfALongEpisodeHoldsEveryLevel)
{
    std::vector<std::pair<std::string, const char *>> levels;
    for (int i = 1; i <= 13; i++)
        levels.push_back({"level" + std::to_string(i) + "withalongname", EMPTY});
    episode_of(levels);
    BestTimes b;
    b.level["level13withalongname"] = 61500;
    ASSERT_EQ(best_write(b), 1);
    startup();
    Keys k(INTRO + 200);
    k.wait(300).tap(KEY_T).wait(300);
    long long shown = k.t;
    k.tap(KEY_SPACE).wait(300);
    k.tap(KEY_UP).tap(KEY_ENTER);
    menu(k);
    ASSERT_FALSE(frames_from(shown).empty());
    const script::Frame *table = frames_from(shown)[0];
    const int top = 100 - 9 * BOX_H / 2 + (BOX_H - 7) / 2;
    EXPECT_EQ(row(*table, top, font.text), "Besttimes~anykey:back");
    const std::string top1 = row(*table, top + BOX_H, font.text);
    EXPECT_EQ(top1.rfind("1Thelevel1", 0), 0u) << top1;
    EXPECT_NE(top1.find("2Thelevel2"), std::string::npos) << top1;
    // The last alone in its row, its name cut short before its time.
    EXPECT_EQ(row(*table, top + 7 * BOX_H, font.text), "13Thelev" + best_clock(61500));
    EXPECT_EQ(row(*table, top + 8 * BOX_H, font.gold), "Wholeepisode-");
    std::string out = std::string(BOMBMAZE_OUT_DIR) + "/besttimes.png";
    EXPECT_EQ(script::savepng(out.c_str(), *table), 1);
}
