// frontend/feedback: what the game tells the player, read off the frames of whole sessions on
// the scripted platform: the overlay's numbers, the messages in play, the hit
// ring, the ending and the boxes of the menu. Each session also leaves
// screenshots in the test output directory, at 1x and 3x.
#include <sys/stat.h>

#include "assets/hudlayout.h"
#include "assets/png.h"
#include "base/settings.h"
#include "frontend/overlay.h"
#include "kit/files.h"
#include "kit/hudread.h"
#include "kit/pictures.h"
#include "kit/session.h"

using namespace kit;

namespace {

// The player's corridor with a bomb pick-up one cell ahead and a range
// pick-up in a nook beside the start, out of the cross of a bomb laid on the
// first; a tuton walks in from the far end into that bomb's blast.
const char *AMBUSH =
    "Z Z Z Z Z Z Z Z Z \n"
    "Z  2Z Z Z Z Z Z Z \n"
    "Z P  1        T Z \n"
    "Z Z Z Z Z Z Z Z Z ";

// A tuton walks straight at the player.
const char *CHARGE =
    "Z Z Z Z Z Z \n"
    "Z P     T Z \n"
    "Z Z Z Z Z Z ";

// Nothing but the player: clear from the first tick.
const char *EMPTY = "Z Z Z Z \nZ P   Z \nZ Z Z Z ";

void screenshot(const script::Frame &f, const std::string &name)
{
    std::string path = std::string(BOMBMAZE_OUT_DIR) + "/" + name;
    ASSERT_EQ(script::savepng((path + ".png").c_str(), f), 1) << name;
    std::vector<unsigned char> big(960 * 600);
    for (int y = 0; y < 600; y++)
        for (int x = 0; x < 960; x++)
            big[(size_t)y * 960 + x] = f.pix[y / 3 * 320 + x / 3];
    ASSERT_EQ(writepng((path + "-3x.png").c_str(), big.data(), 960, 600, f.pal), 1) << name;
}

// Rows of capitals the overlay writes on: the status and pick-ups at the
// bottom, the messages near the top, the level's name above them, and the
// menu's boxes in the middle.
const int STATUS = 184, MESSAGE = 36, NAME = 10, BOXROW = 96;

class Feedback : public Session {
protected:
    void SetUp() override
    {
        Session::SetUp();
        classic = 0;
        overlay_shown = 1;
        hud = read_file("hud.cel");
        ending = read_file("ending.cel");
        font = hud_of(hud);
        ASSERT_NE(font.text, 0) << "the colour key in hud.cel";
        text = font.text;
        gold = font.gold;
        ring = font.ring;
        ringin = font.ringin;
    }
    void TearDown() override
    {
        Session::TearDown();
        classic = 1;
    }

    std::string read(const script::Frame &f, int y, unsigned char c, int size = 1) const
    {
        return hud_read(font, f, y, c, size);
    }
    // The first frame from t on whose row y reads s, or null.
    const script::Frame *first_reading(long long t, int y, unsigned char c, const std::string &s) const
    {
        for (const script::Frame *f : frames_from(t))
            if (read(*f, y, c) == s)
                return f;
        return nullptr;
    }
    bool ringed(const script::Frame &f) const
    {
        for (int x = 0; x < 320; x++)
            if (f.pix[x] != ring || f.pix[199 * 320 + x] != ring)
                return false;
        return true;
    }
    bool is_ending(const script::Frame &f) const
    {
        return haspal(f, (const unsigned char *)ending.data() + CEL_HEADER) &&
               std::memcmp(f.pix, ending.data() + CEL_PIXELS, 64000) == 0;
    }

    std::string hud, ending;
    Hud font;
    unsigned char text = 0, gold = 0, ring = 0, ringin = 0;
};

}  // namespace

// The status counts what the player holds and what is left to beat: a bomb
// pick-up, laying that bomb, a range pick-up, the tuton caught in the blast.
// Each pick-up says so for a moment; the level's name shows at the start; the
// clear message comes once the tuton is gone; F2 hides the status and shows
// it again.
TEST_F(Feedback, StatusAndMessagesFollowThePlay)
{
    write_file("level1", AMBUSH);
    startup();
    Keys k(INTRO + 200);
    long long go = k.t + 50 + 63 * 1000 / 70 + 30;  // New game, once the menu has faded
    k.tap(KEY_ENTER);
    k.at(go + 1000);
    long long ahead = k.t;
    k.down(KEY_UP).wait(220).up(KEY_UP).wait(300);
    long long laid = k.t;
    k.tap(KEY_ENTER).wait(200);
    k.down(KEY_DOWN).wait(220).up(KEY_DOWN).wait(300);
    long long nook = k.t;
    k.down(KEY_KP7).wait(240).up(KEY_KP7).wait(6000);
    long long tab = k.t;
    k.tap(KEY_F2).wait(300);
    long long tab2 = k.t;
    k.tap(KEY_F2).wait(300);
    long long esc = k.t;
    k.tap(KEY_ESC).wait(300).tap(KEY_UP).tap(KEY_ENTER).wait(300).tap(KEY_ENTER);
    menu(k);

    // Bombs in hand and the blast's reach on the left, tutons and muflons left on the right.
    const script::Frame *start = frames_from(go + 500)[0];
    ASSERT_TRUE(is_game(*start));
    EXPECT_EQ(read(*start, STATUS, text), "1410");
    EXPECT_EQ(read(*start, NAME, gold, 2), "Level1");
    EXPECT_EQ(read(*start, MESSAGE, text), "");
    screenshot(*start, "feedback-play");

    const script::Frame *bomb = first_reading(ahead, STATUS, text, "24+1bomb10");
    ASSERT_NE(bomb, nullptr) << "the bomb pick-up";
    EXPECT_LT(bomb->t, ahead + 400);
    screenshot(*bomb, "feedback-pickup-bomb");
    EXPECT_NE(first_reading(laid, STATUS, text, "14+1bomb10"), nullptr) << "the bomb laid";
    const script::Frame *range = first_reading(nook, STATUS, text, "15+1range10");
    ASSERT_NE(range, nullptr) << "the range pick-up";
    screenshot(*range, "feedback-pickup-range");
    EXPECT_NE(first_reading(range->t, STATUS, text, "1510"), nullptr) << "the pick-up's message leaves";
    EXPECT_EQ(read(*frames_from(go + 2800)[0], NAME, gold, 2), "Level1");
    EXPECT_EQ(read(*frames_from(go + 3100)[0], NAME, gold, 2), "") << "the name shows for 3 s";

    // The blast: the tuton is gone from the count, the bomb is back, the level is clear.
    const script::Frame *clear = first_reading(nook, MESSAGE, text, "Levelclear~Enter:nextlevel");
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(read(*clear, STATUS, text), "2500");
    EXPECT_LT(clear->t, tab);
    screenshot(*clear, "feedback-clear");

    const script::Frame *hidden = frames_from(tab + 100)[0];
    EXPECT_EQ(read(*hidden, STATUS, text), "") << "F2 hides the status";
    EXPECT_EQ(read(*hidden, MESSAGE, text), "Levelclear~Enter:nextlevel") << "but not the messages";
    EXPECT_EQ(read(*frames_from(tab2 + 100)[0], STATUS, text), "2500") << "and shows it again";
    for (const script::Frame *f : frames_from(esc + 100))
        EXPECT_EQ(read(*f, MESSAGE, text), "") << "nothing of play over the menu";
}

// Hit by a tuton: a ring round the edge in the frame of the hit, then the
// death message until Escape leads to the menu.
TEST_F(Feedback, DeathShowsTheRingAndTheWayOut)
{
    write_file("level1", CHARGE);
    startup();
    Keys k(INTRO + 200);
    long long go = k.t + 50 + 63 * 1000 / 70 + 30;
    k.tap(KEY_ENTER);
    k.at(go + 6000);
    long long esc = k.t;
    k.tap(KEY_ESC).wait(300).tap(KEY_UP).tap(KEY_ENTER).wait(300).tap(KEY_ENTER);
    menu(k);

    const script::Frame *hit = nullptr;
    for (const script::Frame *f : frames_from(go))
        if (hit == nullptr && ringed(*f))
            hit = f;
    ASSERT_NE(hit, nullptr) << "the ring";
    EXPECT_EQ(p1(w).ponem, 1);
    EXPECT_EQ(read(*hit, MESSAGE, text), "") << "the ring comes in the frame of the hit, the message after it";
    // Fresh, the ring is four bands deep, two of each colour (seen at the top,
    // which the status leaves alone).
    auto band = [&](int row, unsigned char c) {
        bool all = true;
        for (int x = row; x < 320 - row; x++)
            all = all && hit->pix[row * 320 + x] == c;
        return all;
    };
    const unsigned char bands[] = {ring, ring, ringin, ringin};
    for (int row = 0; row < 4; row++)
        EXPECT_TRUE(band(row, bands[row])) << "band " << row;
    EXPECT_FALSE(band(4, ringin) || band(4, ring)) << "a fifth band";
    screenshot(*hit, "feedback-hit");
    const script::Frame *died = first_reading(hit->t, MESSAGE, text, "Youdied~Enter:tryagain,Escape:menu");
    ASSERT_NE(died, nullptr);
    EXPECT_LT(died->t, hit->t + 100);
    const script::Frame *later = frames_from(hit->t + 1000)[0];
    EXPECT_FALSE(ringed(*later)) << "the ring is short";
    EXPECT_EQ(read(*later, MESSAGE, text), "Youdied~Enter:tryagain,Escape:menu") << "the message stays";
    screenshot(*later, "feedback-died");
    for (const script::Frame *f : frames_from(esc + 100)) {
        EXPECT_FALSE(is_game(*f));
        EXPECT_EQ(read(*f, MESSAGE, text), "");
    }
}

// After level 4: the view fades out, the ending fades in from black, holds,
// fades out, then the menu; after the custom map there is none.
TEST_F(Feedback, TheEndingFollowsTheLastLevel)
{
    for (const char *name : {"level1", "level2", "level3", "level4", "mapa"})
        write_file(name, EMPTY);
    startup();
    Keys k(INTRO + 200);
    k.tap(KEY_ENTER).wait(1500);
    for (int i = 0; i < 3; i++)
        k.tap(KEY_ENTER, 50, 450);
    long long won = k.t;
    k.tap(KEY_ENTER).wait(7000);
    long long custom = k.t;
    k.tap(KEY_DOWN).tap(KEY_DOWN).tap(KEY_DOWN).tap(KEY_ENTER).wait(1500).tap(KEY_ENTER).wait(500);
    k.tap(KEY_DOWN).tap(KEY_ENTER).wait(300).tap(KEY_ENTER);
    menu(k);

    auto after = frames_from(won);
    size_t e = 0;
    while (e < after.size() && !is_ending(*after[e]))
        e++;
    ASSERT_LT(e, after.size()) << "the ending, whole, in its own palette";
    screenshot(*after[e], "feedback-ending");
    EXPECT_NEAR(after[e]->t - won, 50 + 2 * 63 * 1000 / 70, 40) << "the view's fade, then the ending's";
    EXPECT_NEAR(after[e + 1]->t - after[e]->t, 3000, 30) << "it holds as the intro does";
    size_t m = e;
    while (m < after.size() && !is_menu(*after[m]))
        m++;
    ASSERT_LT(m, after.size());
    EXPECT_LT(after[m]->t, custom);
    for (const script::Frame *f : frames_from(custom))
        EXPECT_FALSE(is_ending(*f)) << "the custom map has no ending";
}

namespace {

// A save of level 1 with the player at the middle of cell (1, 1) and no object.
std::string plain_save()
{
    return le(1) + le(0x18000) + le(0x18000) + le(128 << 16) + le(0) + le(5) + le(1) + le(1) + le(1) + le(0) + le(128) +
           le(0);
}

struct BoxCase {
    const char *name;
    const char *level1;  // null: no level file 1
    bool save;           // a good save is there at the start
    bool tmpdir;         // save.lock is a directory, so that no save can be written
    void (*keys)(Keys &k);
    const char *box;  // what the box says once the keys have led to it
};

// Every script ends at the menu with the pointer on New game; Quit follows.
const BoxCase BOXES[] =
    {
        {"nolevel", nullptr, false, false, [](Keys &k) { k.tap(KEY_ENTER).wait(3200); },
         "Cannotloadthelevelfilelevel1"},
        {"nosavedlevel", nullptr, true, false, [](Keys &k) { k.tap(KEY_DOWN).tap(KEY_ENTER).wait(3200).tap(KEY_UP); },
         "Cannotloadthelevelofthesavedgame"},
        {"nonextlevel", "Z Z Z Z \nZ P   Z \nZ Z Z Z ", false, false,
         [](Keys &k) { k.tap(KEY_ENTER).wait(1500).tap(KEY_ENTER).wait(3200); }, "Cannotloadthelevelfilelevel2"},
        {"savefailed", "Z Z Z Z \nZ P   Z \nZ Z Z Z \nZ   T Z \nZ Z Z Z ", true, true,
         [](Keys &k) {
    k.tap(KEY_ENTER).wait(1500).tap(KEY_ESC).tap(KEY_DOWN).tap(KEY_DOWN).tap(KEY_ENTER).wait(3200).tap(KEY_UP).tap(
        KEY_UP);
         },
         "Notsaved:save.lockisnotaregularfile"},
        {"nogame", nullptr, false, false,
         [](Keys &k) { k.tap(KEY_DOWN).tap(KEY_DOWN).tap(KEY_ENTER).wait(3200).tap(KEY_UP).tap(KEY_UP); },
         "Nogametosave"},
        {"dead", "Z Z Z Z Z Z \nZ P     T Z \nZ Z Z Z Z Z ", true, false,
         [](Keys &k) {
    k.tap(KEY_ENTER).wait(6000).tap(KEY_ESC).tap(KEY_DOWN).tap(KEY_DOWN).tap(KEY_ENTER).wait(3200).tap(KEY_UP).tap(
        KEY_UP);
         },
         "Notsavedwhiledead:theoldsaveiskept"},
              };

}  // namespace

// Each failure the menu met in silence says what happened in a box in the
// menu's style, until a key or 3 s; the classic game stays silent. In both,
// a failed or refused save leaves the old one as it was.
TEST_F(Feedback, FailuresSayWhatHappened)
{
    startup();
    for (int mode = 0; mode < 2; mode++)
        for (const BoxCase &c : BOXES) {
            SCOPED_TRACE(std::string(c.name) + (mode == 1 ? " classic" : ""));
            classic = mode;
            std::remove("level1");
            std::remove("save");
            std::filesystem::remove("save.lock");
            if (c.level1 != nullptr)
                write_file("level1", c.level1);
            if (c.save)
                write_file("save", plain_save());
            if (c.tmpdir)
                std::filesystem::create_directory("save.lock");  // the lock cannot be taken
            release_game(w);
            actpos = 0;
            Keys k(script::now() + INTRO + 200);
            long long from = k.t;
            c.keys(k);
            long long until = k.t;
            k.tap(KEY_UP).tap(KEY_ENTER).wait(300).tap(KEY_ENTER);
            menu(k);
            const script::Frame *shown = nullptr;
            for (const script::Frame *f : frames_from(from)) {
                if (f->t < until && shown == nullptr && read(*f, BOXROW, text) == c.box)
                    shown = f;
            }
            if (mode == 0) {
                ASSERT_NE(shown, nullptr) << "the box";
                EXPECT_TRUE(is_menu(*shown));
                screenshot(*shown, std::string("feedback-box-") + c.name);
                EXPECT_EQ(read(*frames_from(until)[0], BOXROW, text), "") << "the box has gone";
            } else {
                EXPECT_EQ(shown, nullptr) << "no box in the classic game";
            }
            if (c.save) {
                EXPECT_EQ(read_file("save"), plain_save()) << "the old save is kept";
            }
        }
    std::filesystem::remove("save.lock");
}

// Quit with a game held asks first: Escape goes back to the menu, Enter quits.
// Without a game, or in the classic game, Quit quits at once.
TEST_F(Feedback, QuitWithAGameHeldAsks)
{
    write_file("level1", EMPTY);
    startup();
    Keys k(INTRO + 200);
    k.tap(KEY_ENTER).wait(1500).tap(KEY_ESC).tap(KEY_UP);
    long long asked = k.t;
    k.tap(KEY_ENTER).wait(300);
    long long no = k.t;
    k.tap(KEY_ESC).wait(300);
    long long again = k.t;
    k.tap(KEY_ENTER).wait(300).tap(KEY_ENTER);
    long long yes = k.t;
    menu(k);
    EXPECT_GE(script::now(), yes - 150) << "the second answer ended the program";
    const script::Frame *q = first_reading(asked, BOXROW, text, "Quit?Enter:yes,Escape:no");
    ASSERT_NE(q, nullptr);
    EXPECT_LT(q->t, no);
    screenshot(*q, "feedback-box-quit");
    EXPECT_EQ(read(*frames_from(no + 200)[0], BOXROW, text), "") << "Escape: the menu again";
    EXPECT_TRUE(is_menu(*frames_from(no + 200)[0]));
    EXPECT_NE(first_reading(again, BOXROW, text, "Quit?Enter:yes,Escape:no"), nullptr);

    classic = 1;
    Keys c(script::now() + INTRO + 200);
    c.tap(KEY_ENTER).wait(1500).tap(KEY_ESC).tap(KEY_UP).tap(KEY_ENTER);
    long long quit = c.t;
    c.wait(2000).tap(KEY_ENTER);
    menu(c);
    EXPECT_LT(script::now(), quit + 100) << "the classic game quits at once";
}

// A picture the menu loop or the overlay needs, missing or cut short, ends
// the program at start-up with its own message and status.
TEST(FeedbackStartupDeathTest, PicturesBeyondTheClassicOnesAreNeededWhole)
{
    struct Case {
        const char *file;
        int keep;  // bytes kept; -1 removes the file
        int status;
        const char *message;
    } cases[] = {
        {"intro.cel", -1, 6, "^Error loading the intro or menu picture.\n$"},
        {"intro.cel", 64799, 6, "^Error loading the intro or menu picture.\n$"},
        {"txt2sm.cel", -1, 7, "^Error loading the overlay pictures.\n$"},
        {"txt2sm.cel", 4895, 7, "^Error loading the overlay pictures.\n$"},
        {"hud.cel", -1, 7, "^Error loading the overlay pictures.\n$"},
        {"hud.cel", 6000, 7, "^Error loading the overlay pictures.\n$"},
        {"ending.cel", 64799, 7, "^Error loading the overlay pictures.\n$"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.keep));
        TempDir dir;
        kit::copy_run_pictures();
        if (c.keep < 0)
            std::remove(c.file);
        else
            write_file(c.file, read_file(c.file).substr(0, (size_t)c.keep));
        EXPECT_EXIT(std::exit(bombmaze::main()), testing::ExitedWithCode(c.status), c.message);
    }
}

// BOMBMAZE_CLASSIC=1 turns classic mode on, any other value off; without it
// the mode stays as it was set.
TEST(ClassicMode, TheEnvironmentSetsItWhenPresent)
{
    struct Case {
        const char *value;  // null: unset
        int before, after;
    } cases[] = {{nullptr, 0, 0}, {nullptr, 1, 1}, {"1", 0, 1}, {"0", 1, 0}, {"yes", 1, 0}, {"", 1, 0}};
    for (const Case &c : cases) {
        if (c.value != nullptr)
            setenv("BOMBMAZE_CLASSIC", c.value, 1);
        else
            unsetenv("BOMBMAZE_CLASSIC");
        classic = c.before;
        classic_from_env();
        EXPECT_EQ(classic, c.after) << (c.value != nullptr ? c.value : "unset") << " from " << c.before;
    }
    unsetenv("BOMBMAZE_CLASSIC");
    classic = 1;
}

// Everything the overlay can show at once (the name, both panels with wide
// counts, a message, a pick-up and the ring) keeps off the middle of the view;
// the classic game draws none of it.
TEST(Overlay, LeavesTheMiddleOfTheViewAlone)
{
    TempDir dir;
    for (const char *name : {"hud.cel", "ending.cel"})
        std::filesystem::copy_file(std::string(BOMBMAZE_DATA_DIR) + "/" + name, name);
    ASSERT_EQ(load_hud(), 1);
    World w;
    w.actlevel = 0;
    Player &pl = p1(w);
    pl.bomb = 99;
    pl.dosah = 100;
    pl.mortal = 1;
    pl.ponem = 0;
    pl.vict = 1;
    overlay_shown = 1;
    overlay_begin();
    // A pass that took a range pick-up, then one that hit the player.
    tell(w, EV_PICKUP_RANGE, pl.xp, pl.yp, nullptr);
    overlay_tick(w, 10);
    clear_events(w);
    tell(w, EV_PLAYER_DIE, pl.xp, pl.yp, &pl);
    overlay_tick(w, 10);
    for (int mode = 0; mode < 2; mode++) {
        classic = mode;
        std::vector<unsigned char> f(64000, 0);
        overlay_draw(w, f.data());
        int drawn = 0;
        for (int y = 0; y < 200; y++)
            for (int x = 0; x < 320; x++) {
                bool middle = x >= 40 && x < 280 && y >= 52 && y < 176;
                if (f[y * 320 + x] != 0) {
                    drawn++;
                    ASSERT_FALSE(middle) << x << "," << y;
                }
            }
        if (mode == 0) {
            EXPECT_GT(drawn, 4000);
        } else {
            EXPECT_EQ(drawn, 0) << "the classic game";
        }
    }
    classic = 1;
}

// The status reads what the pass told: a pick-up taken on the tick that hit
// the player is told too, and the words of a death come a frame after its
// ring, as the frame of the hit still shows the player standing.
TEST(Overlay, TellsWhatThePassTold)
{
    TempDir dir;
    for (const char *name : {"hud.cel", "ending.cel"})
        std::filesystem::copy_file(std::string(BOMBMAZE_DATA_DIR) + "/" + name, name);
    ASSERT_EQ(load_hud(), 1);
    classic = 0;
    overlay_shown = 1;
    // Drawn pixels in a band of rows across the middle columns.
    auto band = [](const std::vector<unsigned char> &f, int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; y++)
            for (int x = 110; x < 210; x++)
                n += f[(size_t)(y * 320 + x)] != 0;
        return n;
    };
    const int pickrow = 200 - 4 - BOX_H, deathrow = 32;
    for (bool pickup : {false, true}) {
        SCOPED_TRACE(pickup ? "a pick-up and a hit" : "a hit alone");
        World w;
        w.actlevel = 1;
        Player &pl = p1(w);
        pl.mortal = 1;
        overlay_begin();
        // The pass of the hit, as the tick leaves it: the player dying.
        if (pickup)
            tell(w, EV_PICKUP_BOMB, pl.xp, pl.yp, nullptr);
        tell(w, EV_PLAYER_DIE, pl.xp, pl.yp, &pl);
        pl.ponem = 1;
        overlay_tick(w, 10);
        std::vector<unsigned char> hit(64000, 0), next(64000, 0);
        overlay_draw(w, hit.data());
        EXPECT_EQ(band(hit, pickrow, pickrow + BOX_H) > 0, pickup) << "the pick-up's words";
        EXPECT_EQ(band(hit, deathrow, deathrow + BOX_H), 0) << "no words of death on the frame of the hit";
        EXPECT_GT(hit[0], 0) << "the ring";
        clear_events(w);
        overlay_tick(w, 10);
        overlay_draw(w, next.data());
        EXPECT_GT(band(next, deathrow, deathrow + BOX_H), 0) << "the words of death a frame later";
    }
    classic = 1;
}

// The whole program from its command line: --classic or BOMBMAZE_CLASSIC=1
// plays the classic game; the option wins over the variable.
TEST(ClassicMode, TheOptionAndTheEnvironmentBothChooseIt)
{
    struct Case {
        bool option;
        const char *env;  // null: unset
        int classic;
    } cases[] = {{false, nullptr, 0}, {true, nullptr, 1}, {false, "1", 1}, {true, "0", 1}, {false, "0", 0}};
    static std::vector<std::string> args;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.option << " " << (c.env != nullptr ? c.env : "unset"));
        TempDir dir;
        args = {"bombmaze", "--data", BOMBMAZE_DATA_DIR, "--save-dir", std::filesystem::current_path().string()};
        if (c.option)
            args.push_back("--classic");
        if (c.env != nullptr)
            setenv("BOMBMAZE_CLASSIC", c.env, 1);
        else
            unsetenv("BOMBMAZE_CLASSIC");
        classic = 1 - c.classic;
        actpos = 0;
        script::reset();
        Keys k(INTRO + 200);
        k.tap(KEY_UP).tap(KEY_ENTER);
        script::keys(k.ev);
        script::limit(k.t + 5000);
        static int status;
        ASSERT_EQ(script::run([] {
                      std::vector<char *> argv;
                      for (std::string &a : args)
                          argv.push_back(a.data());
                      status = bombmaze::main((int)argv.size(), argv.data());
                  }),
                  script::RETURNED)
            << script::why();
        EXPECT_EQ(status, 0);
        EXPECT_EQ(classic, c.classic);
    }
    unsetenv("BOMBMAZE_CLASSIC");
    classic = 1;
}
