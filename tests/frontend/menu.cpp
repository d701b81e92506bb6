// frontend/menu: the menu loop in whole sessions: new game, escape and resume, save and load, custom map, quit.
#include "kit/files.h"
#include "kit/session.h"

using namespace kit;

namespace {

int status;

void run_main()
{
    status = bombmaze::main();
}


// The player's room (start, two pick-ups), a tuton shut in a cell of its own,
// and a muflon's room with a breakable wall (10,2) that it bombs within 200 ms.
const char *LEVEL1 =
    "Z Z Z Z Z Z Z Z Z Z Z Z \n"
    "Z P      1Z Z         Z \n"
    "Z        2Z T Z   M z Z \n"
    "Z Z Z Z Z Z Z Z       Z \n"
    "Z Z Z Z Z Z Z Z Z Z Z Z ";

}  // namespace

// The intro fades in over 63 refreshes, holds 3000 ms and fades out; the menu
// then shows at once with the pointer on New game. Up from item 0 goes to 4,
// Down from 4 to 0, a held key acts once when let go, and Quit ends the program
// with everything given back.
TEST_F(Session, IntroMenuAndQuit)
{
    Keys k(INTRO + 200);
    k.tap(KEY_DOWN).tap(KEY_UP).tap(KEY_UP).tap(KEY_DOWN);
    long long held = k.t;
    k.down(KEY_UP).wait(1000).up(KEY_UP).wait(200);
    long long released = held + 1000;
    k.tap(KEY_ENTER);
    script::keys(k.ev);
    script::limit(k.t + 2000);
    int before = memcnt;
    ASSERT_EQ(script::run(run_main), script::RETURNED) << script::why();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(memcnt, before);
    EXPECT_FALSE(script::displayopen());
    EXPECT_FALSE(script::keyson());
    EXPECT_FALSE(script::clockon());

    const auto &f = script::frames();
    ASSERT_GT(f.size(), 130u);
    EXPECT_EQ(std::memcmp(f[0].pix, pics.intropix(), 64000), 0);
    for (int j = 0; j < 768; j++)
        ASSERT_EQ(f[0].pal[j], 0) << "the intro starts black";
    size_t full = 0;
    while (full < f.size() && !haspal(f[full], pics.intropal()))
        full++;
    EXPECT_EQ(full, 63u) << "63 refreshes of fade-in";
    ASSERT_LT(full + 1, f.size());
    EXPECT_NEAR(f[full + 1].t - f[full].t, 3000, 30) << "the intro holds 3000 ms";
    size_t menu = full + 1;
    while (menu < f.size() && !haspal(f[menu], pics.menupal()))
        menu++;
    ASSERT_LT(menu, f.size());
    EXPECT_EQ(menu, full + 63) << "62 more fade-out steps, then the menu at once";
    EXPECT_TRUE(is_menu(f[menu]));
    EXPECT_EQ(pointer_at(f[menu]), 0);

    std::vector<int> seen;
    long long changed = 0;
    for (size_t i = menu; i < f.size(); i++) {
        int p = pointer_at(f[i]);
        if (seen.empty() || seen.back() != p) {
            seen.push_back(p);
            changed = f[i].t;
        }
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 0, 4, 0, 4}));
    EXPECT_GE(changed, released) << "a held Up moves the pointer when let go";
}

// New game fades the menu out and plays level 1; Escape comes back to the menu
// and Escape again resumes the same world; Save writes "save" and says so;
// Load brings the game back, its broken wall still broken.
TEST_F(Session, NewGameEscapeResumeSaveAndLoad)
{
    write_file("level1", LEVEL1);
    startup();
    Keys k(INTRO + 200);
    long long go = k.t + 50;  // New game acts when Enter is let go
    k.tap(KEY_ENTER);
    k.at(go + 4500);
    long long esc1 = k.t;
    k.tap(KEY_ESC);
    long long resumed = k.t;
    k.tap(KEY_ESC).wait(300).tap(KEY_ESC).tap(KEY_DOWN).tap(KEY_DOWN);
    long long saved = k.t;
    k.tap(KEY_ENTER).wait(400).tap(KEY_SPACE).tap(KEY_UP).tap(KEY_UP).tap(KEY_UP).tap(KEY_ENTER);
    menu(k);
    ASSERT_EQ(w.actgame, 1);
    EXPECT_EQ(actpos, 4);

    // The fade: the menu picture under 63 darkening palettes, then level 1.
    auto after = frames_from(go);
    size_t i = 0;
    while (i < after.size() && !is_game(*after[i]))
        i++;
    ASSERT_LT(i, after.size());
    EXPECT_GE(i, 62u);
    EXPECT_NEAR(after[i]->t, go + 63 * 1000 / 70, 30);

    // Escape: the menu at once, the pointer where it was.
    auto menu1 = frames_from(esc1 - 100);
    size_t m = 0;
    while (m < menu1.size() && !is_menu(*menu1[m]))
        m++;
    ASSERT_LT(m, menu1.size());
    ASSERT_GT(m, 0u);
    EXPECT_EQ(pointer_at(*menu1[m]), 0);
    const script::Frame *lastgame = menu1[m - 1];
    ASSERT_TRUE(is_game(*lastgame));
    EXPECT_NEAR(menu1[m]->t, esc1 + 50, 20);

    // Escape again: the first game frame is the world as it was left.
    auto res = frames_from(resumed);
    size_t g = 0;
    while (g < res.size() && !is_game(*res[g]))
        g++;
    ASSERT_LT(g, res.size());
    EXPECT_GT(likeness(res[g]->pix, lastgame->pix), 0.98);

    // Save: box 0 and the file, which holds exactly the game as it stands.
    bool box = false;
    for (const script::Frame *f : frames_from(saved))
        box = box || shows_box(*f, 0);
    EXPECT_TRUE(box);
    std::string bytes = read_file("save");
    ASSERT_GE(bytes.size(), 48u);
    EXPECT_EQ(field(bytes, 0), 1);
    EXPECT_EQ(getmap(w, 10, 2), CELL_FLOOR) << "the muflon has broken its wall";
    int bombs = objects(TYP_BOMB);
    std::rename("save", "first");
    ASSERT_EQ(save_game(w), 1);
    EXPECT_EQ(read_file("save"), bytes);

    // Load, leaving at once: the saved world, the wall the muflon broke still open.
    Keys l(script::now() + INTRO + 200);
    l.tap(KEY_DOWN).tap(KEY_DOWN).tap(KEY_ENTER).down(KEY_ESC).wait(1500).up(KEY_ESC).wait(200);
    l.tap(KEY_UP).tap(KEY_UP).tap(KEY_ENTER);
    menu(l);
    ASSERT_EQ(w.actgame, 1);
    EXPECT_EQ(w.actlevel, 1);
    EXPECT_EQ(getmap(w, 10, 2), CELL_FLOOR);
    EXPECT_EQ(p1(w).xp, field(bytes, 4));
    EXPECT_EQ(p1(w).yp, field(bytes, 8));
    EXPECT_EQ(objects(TYP_BOMB), bombs);
    size_t at = 48;
    int k2 = 1;
    static const int esize[7] = {0, 76, 56, 48, 48, 80, 104};
    for (Spritelist *n = w.head->next; n != w.head; n = n->next, k2++) {
        ASSERT_LT(at, bytes.size());
        EXPECT_EQ(n->typ, field(bytes, at + 12)) << "entry " << k2;
        if (n->typ != TYP_TUTON) {
            EXPECT_EQ(n->s->xpos, field(bytes, at + 24)) << "entry " << k2;
            EXPECT_EQ(n->s->ypos, field(bytes, at + 28)) << "entry " << k2;
        }
        if (n->typ == TYP_BOMB) {
            Bomba *b = (Bomba *)n->obj;
            EXPECT_EQ(b->timer, field(bytes, at + 48)) << "no time passed in the first tick";
            EXPECT_EQ(b->pol, getobj(w, field(bytes, at + 72)));
        }
        at += esize[n->typ];
    }
    // After the entries, the broken walls: the tag, one cell, (10, 2).
    ASSERT_EQ(at + 28, bytes.size());
    EXPECT_EQ(bytes.substr(at, 20), le(0) + le(0) + le(0) + "wall" + le(1));
    EXPECT_EQ(field(bytes, at + 20), 10);
    EXPECT_EQ(field(bytes, at + 24), 2);
}

// Save with no game held, and Escape with no game held, do nothing.
TEST_F(Session, SaveAndEscapeWithoutAGameDoNothing)
{
    startup();
    Keys k(INTRO + 200);
    k.tap(KEY_ESC).tap(KEY_DOWN).tap(KEY_DOWN).tap(KEY_ENTER).wait(500).tap(KEY_DOWN).tap(KEY_DOWN).tap(KEY_ENTER);
    menu(k);
    EXPECT_EQ(w.actgame, 0);
    EXPECT_FALSE(std::filesystem::exists("save"));
    for (const script::Frame *f : frames_from(INTRO)) {
        EXPECT_FALSE(is_game(*f));
        EXPECT_FALSE(shows_box(*f, 0));
    }
}

// With no game held, a save that cannot be loaded shows box 2 and holds
// nothing: Escape and Save do nothing, and the next New game starts clean.
TEST_F(Session, BadSavesShowBoxTwoAndHoldNothing)
{
    write_file("level1", LEVEL1);
    const std::string filehead = le(1) + le(0x18000) + le(0x38000) + le(128 << 16) + le(0) + le(5) + le(1) + le(1) +
                                 le(1) + le(0) + le(128) + le(0);
    // A tuton entry at (2, 3).
    const std::string tuton = le(0) + le(1) + le(0) + le(TYP_TUTON) + le(0) + le(0) + le(0x28000) + le(0x38000) +
                              le(0) + le(0) + le(1) + le(0) + le(50) + le(0) + le(0) + le(100) + le(1) + le(2) + le(3) +
                              le(0);
    struct Case {
        const char *what;
        bool present;
        std::string bytes;
    } cases[] = {
        {"no save", false, ""},
        {"empty", true, ""},
        {"filehead cut short", true, filehead.substr(0, 40)},
        {"entry cut short", true, filehead + tuton.substr(0, 60)},
        {"level 9", true, le(9) + filehead.substr(4) + tuton},
        {"tuton in a wall", true, filehead + tuton.substr(0, 24) + le(0) + tuton.substr(28)},
        {"tuton speed 0", true, filehead + tuton.substr(0, 48) + le(0) + tuton.substr(52)},
        {"a muflon's bomb with no muflon", true,
         filehead + le(0) + le(1) + le(0) + le(TYP_BOMB) + le(0) + le(0) + le(0x28000) + le(0x38000) + le(0) + le(0) +
             le(3) + le(0) + le(3000) + le(0) + le(70) + le(2) + le(TYP_MUFLON) + le(0) + le(1)},
    };
    startup();
    for (const Case &c : cases) {
        // No game held, as at the start: a failed Load keeps a held one
        // (Session.AFailedStartKeepsTheGameInProgress).
        release_game(w);
        std::remove("save");
        if (c.present)
            write_file("save", c.bytes);
        actpos = 0;
        Keys k(script::now() + INTRO + 200);
        k.tap(KEY_DOWN).tap(KEY_ENTER);
        long long loaded = k.t;
        k.wait(300).tap(KEY_SPACE).tap(KEY_ESC).tap(KEY_DOWN).tap(KEY_ENTER).wait(300);
        long long fresh = k.t;
        k.tap(KEY_UP).tap(KEY_UP).tap(KEY_ENTER).wait(1500).tap(KEY_ESC).tap(KEY_UP).tap(KEY_ENTER);
        menu(k);
        bool box = false, game = false, saved = false;
        for (const script::Frame *f : frames_from(loaded - 150)) {
            if (f->t >= fresh)
                break;
            box = box || shows_box(*f, 2);
            game = game || is_game(*f);
            saved = saved || shows_box(*f, 0);
        }
        EXPECT_TRUE(box) << c.what;
        EXPECT_FALSE(game) << c.what << ": Escape resumed nothing";
        EXPECT_FALSE(saved) << c.what << ": Save did nothing";
        EXPECT_EQ(std::filesystem::exists("save"), c.present) << c.what;
        if (c.present) {
            EXPECT_EQ(read_file("save"), c.bytes) << c.what;
        }
        // The New game after it holds level 1 and nothing else.
        EXPECT_EQ(w.actgame, 1) << c.what;
        EXPECT_EQ(objects(TYP_TUTON), 1) << c.what;
        EXPECT_EQ(objects(TYP_BONUS_BOMB) + objects(TYP_BONUS_RANGE), 2) << c.what;
    }
}

// A sound save whose level file is gone: no box, no game.
TEST_F(Session, SaveOfAMissingLevelLoadsQuietly)
{
    write_file("level2", LEVEL1);
    write_file("save", le(2) + le(0x18000) + le(0x38000) + le(128 << 16) + le(0) + le(5) + le(1) + le(1) + le(1) +
                           le(0) + le(128) + le(0));
    startup();
    std::remove("level2");
    Keys k(INTRO + 200);
    k.tap(KEY_DOWN).tap(KEY_ENTER).wait(300).tap(KEY_ESC).tap(KEY_UP).tap(KEY_UP).tap(KEY_ENTER);
    menu(k);
    EXPECT_EQ(w.actgame, 0);
    EXPECT_EQ(listlength(), 0);
    for (const script::Frame *f : frames_from(INTRO)) {
        EXPECT_FALSE(shows_box(*f, 2));
        EXPECT_FALSE(is_game(*f));
    }
}

// The custom map: missing or bad shows box 1; a good one plays, and after it
// is won the game stays held, so Escape plays it again.
TEST_F(Session, CustomMap)
{
    startup();
    for (const char *bad : {(const char *)nullptr, "Z Z \nZ Z ", "P P "}) {
        std::remove("mapa");
        if (bad != nullptr)
            write_file("mapa", bad);
        actpos = 3;
        Keys k(script::now() + INTRO + 200);
        k.tap(KEY_ENTER);
        long long tried = k.t;
        k.wait(300).tap(KEY_SPACE).tap(KEY_DOWN).tap(KEY_ENTER);
        menu(k);
        bool box = false;
        for (const script::Frame *f : frames_from(tried - 150))
            box = box || shows_box(*f, 1);
        EXPECT_TRUE(box) << (bad ? bad : "missing");
        EXPECT_EQ(w.actgame, 0);
        EXPECT_EQ(listlength(), 0);
        EXPECT_EQ(w.map, nullptr);
    }
    write_file("mapa", "Z Z Z Z \nZ P 1 Z \nZ Z Z Z ");
    actpos = 3;
    Keys k(script::now() + INTRO + 200);
    k.tap(KEY_ENTER).wait(1500).tap(KEY_ENTER);
    long long won = k.t;
    k.wait(300).tap(KEY_ESC);
    long long again = k.t;
    k.wait(500).tap(KEY_ESC).tap(KEY_DOWN).tap(KEY_ENTER);
    menu(k);
    EXPECT_EQ(w.actgame, 1);
    EXPECT_EQ(w.actlevel, 0);
    bool menu_after_win = false, game_again = false;
    for (const script::Frame *f : frames_from(won - 150)) {
        if (f->t < again - 150)
            menu_after_win = menu_after_win || is_menu(*f);
        else
            game_again = game_again || is_game(*f);
    }
    EXPECT_TRUE(menu_after_win);
    EXPECT_TRUE(game_again);
}

// The custom map after a game of the sequence is the custom map's own: won,
// it goes back to the menu with the game still held, and a resume plays it
// again rather than going on to the sequence's next level.
TEST_F(Session, CustomMapAfterANewGame)
{
    write_file("level1", LEVEL1);
    write_file("mapa", "Z Z Z Z \nZ P 1 Z \nZ Z Z Z ");
    startup();
    Keys k(INTRO + 200);
    k.tap(KEY_ENTER).wait(1500).tap(KEY_ESC);                                              // a new game, left
    k.tap(KEY_DOWN).tap(KEY_DOWN).tap(KEY_DOWN).tap(KEY_ENTER).wait(1500).tap(KEY_ENTER);  // the custom map, won
    long long won = k.t;
    k.wait(300).tap(KEY_ESC);  // resumed
    long long again = k.t;
    k.wait(500).tap(KEY_ENTER);                // won again
    k.wait(300).tap(KEY_DOWN).tap(KEY_ENTER);  // from the custom map's item to Quit
    menu(k);
    EXPECT_EQ(w.actlevel, 0);
    EXPECT_EQ(w.actgame, 1);
    bool menu_after_win = false, game_again = false;
    for (const script::Frame *f : frames_from(won - 150)) {
        if (f->t < again - 150)
            menu_after_win = menu_after_win || is_menu(*f);
        else if (f->t < again + 400)
            game_again = game_again || is_game(*f);
    }
    EXPECT_TRUE(menu_after_win);
    EXPECT_TRUE(game_again);
}

// Escape held in the menu resumes the game once, when it is let go.
TEST_F(Session, EscapeHeldInTheMenuResumesWhenLetGo)
{
    write_file("level1", LEVEL1);
    startup();
    Keys k(INTRO + 200);
    k.tap(KEY_ENTER).wait(1500).tap(KEY_ESC).wait(300);  // a new game, left
    long long pressed = k.t;
    k.down(KEY_ESC).wait(700).up(KEY_ESC);
    long long released = k.t;
    k.wait(500).tap(KEY_ESC).wait(300).tap(KEY_UP).tap(KEY_ENTER);  // back to the menu, then Quit
    menu(k);
    long long back = -1;
    for (const script::Frame *f : frames_from(pressed))
        if (is_game(*f)) {
            back = f->t;
            break;
        }
    EXPECT_GE(back, released) << "no game frame while Escape is held";
    EXPECT_LE(back, released + 100);
    EXPECT_EQ(w.actgame, 1);
}

// A short or missing intro picture is a start-up failure of its own (status
// 6), in both looks: the program shows nothing rather than half a picture.
TEST_F(Session, ShortOrMissingIntro)
{
    std::string intro = read_file("intro.cel");
    write_file("intro.cel", intro.substr(0, CEL_PIXELS + 32000));
    EXPECT_EXIT(std::exit(bombmaze::startup()), testing::ExitedWithCode(6), "") << "a short intro";
    std::remove("intro.cel");
    EXPECT_EXIT(std::exit(bombmaze::startup()), testing::ExitedWithCode(6), "") << "no intro";
    EXPECT_TRUE(script::frames().empty()) << "nothing shown";
}

// Starting, saving, loading and abandoning several games, then Quit: every
// byte taken is given back.
TEST_F(Session, EveryGameIsGivenBackByQuit)
{
    write_file("level1", LEVEL1);
    write_file("mapa", LEVEL1);
    Keys k(INTRO + 200);
    k.tap(KEY_ENTER).wait(2000).tap(KEY_ESC);                                            // new game
    k.tap(KEY_DOWN).tap(KEY_DOWN).tap(KEY_ENTER).wait(300).tap(KEY_SPACE);               // save
    k.tap(KEY_UP).tap(KEY_ENTER).wait(1500).tap(KEY_ESC);                                // load over the held game
    k.tap(KEY_UP).tap(KEY_ENTER).wait(1500).tap(KEY_ESC);                                // new game over it
    k.tap(KEY_DOWN).tap(KEY_DOWN).tap(KEY_DOWN).tap(KEY_ENTER).wait(1500).tap(KEY_ESC);  // the custom map over it
    k.tap(KEY_DOWN).tap(KEY_ENTER);                                                      // quit with a game held
    script::keys(k.ev);
    script::limit(k.t + 3000);
    int before = memcnt;
    ASSERT_EQ(script::run(run_main), script::RETURNED) << script::why();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(memcnt, before);
    EXPECT_TRUE(std::filesystem::exists("save"));
}

// Load, Custom and New game each look at their file before they give back the
// game in progress: when the file fails, the box (if any) shows and Escape
// resumes the game as it was.
TEST_F(Session, AFailedStartKeepsTheGameInProgress)
{
    const char *ROOM = "Z Z Z Z \nZ P   Z \nZ Z Z Z ";
    struct Case {
        const char *what;
        const char *level1, *mapa, *save;  // null: no such file
        bool custom;                       // the game held is the custom map
        std::vector<int> to, back;         // keys from the held game's item to the failing one, then to Quit
        int box;                           // -1 none
    } cases[] = {
        {"Load of a save cut short", LEVEL1, ROOM, "cut", false, {KEY_DOWN}, {KEY_UP, KEY_UP}, 2},
        {"Load of no save", LEVEL1, ROOM, nullptr, false, {KEY_DOWN}, {KEY_UP, KEY_UP}, 2},
        {"Custom with two start cells", LEVEL1, "P P ", nullptr, false, {KEY_DOWN, KEY_DOWN, KEY_DOWN}, {KEY_DOWN}, 1},
        {"Custom with no map", LEVEL1, nullptr, nullptr, false, {KEY_DOWN, KEY_DOWN, KEY_DOWN}, {KEY_DOWN}, 1},
        {"New game with a broken level 1", "Z Z \nZ", ROOM, nullptr, true, {KEY_UP, KEY_UP, KEY_UP}, {KEY_UP}, -1},
    };
    startup();
    for (const Case &c : cases) {
        release_game(w);
        actpos = 0;
        for (const char *name : {"level1", "mapa", "save"})
            std::remove(name);
        if (c.level1 != nullptr)
            write_file("level1", c.level1);
        if (c.mapa != nullptr)
            write_file("mapa", c.mapa);
        if (c.save != nullptr)
            write_file("save", c.save);
        // The held game: New game, or the custom map, then Escape to the menu.
        Keys k(script::now() + INTRO + 200);
        if (c.custom)
            k.tap(KEY_DOWN).tap(KEY_DOWN).tap(KEY_DOWN);
        k.tap(KEY_ENTER).wait(1500).tap(KEY_ESC).wait(300);
        for (int key : c.to)
            k.tap(key);
        long long failed = k.t;
        k.tap(KEY_ENTER).wait(400).tap(KEY_SPACE).wait(100);
        long long resumed = k.t;
        k.tap(KEY_ESC).wait(800);
        long long left = k.t;
        k.tap(KEY_ESC).wait(300);
        for (int key : c.back)
            k.tap(key);
        k.tap(KEY_ENTER);
        menu(k);
        bool box = false, game = false, before = false;
        for (const script::Frame *f : frames_from(failed)) {
            if (f->t < resumed) {
                box = box || (c.box >= 0 && shows_box(*f, c.box));
                before = before || is_game(*f);
            } else if (f->t < left) {
                game = game || is_game(*f);
            }
        }
        EXPECT_EQ(box, c.box >= 0) << c.what;
        EXPECT_FALSE(before) << c.what << ": the failed start showed a game";
        EXPECT_TRUE(game) << c.what << ": Escape did not resume the game in progress";
        EXPECT_EQ(w.actgame, 1) << c.what;
        EXPECT_EQ(w.actlevel, c.custom ? 0 : 1) << c.what;
        EXPECT_EQ(objects(TYP_TUTON), c.custom ? 0 : 1) << c.what << ": the held level's own objects";
    }
}
