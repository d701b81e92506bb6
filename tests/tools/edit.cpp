// tools/edit, the level editor: its file model byte for byte, the brush, undo and redo,
// the checker's marks at their cells, and whole sessions on the scripted
// platform: keys and clicks that draw, save, open, view and play a level.
#include <SDL_scancode.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "assets/png.h"
#include "base/settings.h"
#include "draw.h"
#include "editor.h"
#include "judge.h"
#include "kit/child.h"
#include "kit/pictures.h"
#include "kit/session.h"
#include "level.h"
#include "platform/controls.h"
#include "render/engine.h"

using namespace kit;
namespace fs = std::filesystem;

namespace {

std::string shipped(const std::string &name)
{
    return std::string(BOMBMAZE_SOURCE_DIR) + "/data/levels/" + name;
}

const char *const LEVELS_SHIPPED[] = {"level1", "level2", "level3", "level4", "mapa"};

// Set-1 codes of the editor's keys.
constexpr int K_2 = 3, K_3 = 4, K_5 = 6, K_7 = 8, K_R = 19, K_U = 22, K_P = 25, K_LBRACKET = 26, K_S = 31, K_V = 47,
              K_B = 48;

Level lv(const char *bytes)
{
    return parse(bytes);
}

// The place among paints() of the one the screen calls name.
int kind(const std::string &name)
{
    for (size_t i = 0; i < paints().size(); i++)
        if (paints()[i].name == name)
            return (int)i;
    ADD_FAILURE() << "no kind to draw called " << name;
    return -1;
}

}  // namespace

TEST(EditLevel, EachKindMakesItsBytes)
{
    struct Case {
        const char *before;
        int x, r, kind;
        const char *after;
    };
    const Case cases[] = {
        {"Z   ", 1, 0, KIND_WALL, "Z Z "},
        {"Z1  ", 0, 0, KIND_BREAKABLE, "z   "},  // a wall's pick-up goes with it
        {"    ", 0, 0, KIND_START, "P   "},
        {"    ", 1, 0, kind("tuton"), "  T "},
        {"    ", 1, 0, kind("muflon"), "  M "},
        {"P   ", 0, 0, kind("+bomb"), "P1  "},   // shares the start
        {"T   ", 0, 0, kind("+blast"), "T2  "},  // and an enemy's cell
        {"Z   ", 0, 0, kind("+bomb"), " 1  "},   // but not a wall's
        {"z   ", 0, 0, kind("+blast"), " 2  "},
        {"    ", 1, 0, kind("z+bomb"), "  z1"},
        {"    ", 0, 0, kind("z+blast"), "z2  "},
        {"P1z2", 1, 0, KIND_FLOOR, "P1  "},
        {"X?  ", 0, 0, KIND_FLOOR, "    "},  // a byte the game reads as floor
        {"Z ", 2, 0, KIND_WALL, "Z   Z "},   // a short line is filled with floor first
        {"Z Z", 2, 0, KIND_WALL, "Z Z Z "},  // its lone byte becomes a pair
        {"Z \nZ ", 1, 1, KIND_START, "Z \nZ P "},
    };
    for (const Case &c : cases) {
        Level l = lv(c.before);
        put(l, c.x, c.r, c.kind);
        EXPECT_EQ(bytes(l), c.after) << c.before << " kind " << c.kind;
    }
    Level same = lv("Z P ");
    EXPECT_EQ(put(same, 0, 0, KIND_WALL), 0) << "nothing changed, nothing to undo";
}

// The kinds to draw come from the table of kinds, and each needs one of the
// keys 1 ... 9, 0: a kind added to the table fails here until it has a key.
TEST(EditLevel, KindsToDrawFitTheKeysInTheirOrder)
{
    const char *const want[][2] = {{"floor", "  "},  {"wall", "Z "},   {"breakable", "z "}, {"start", "P "},
                                   {"tuton", "T "},  {"muflon", "M "}, {"+bomb", " 1"},     {"+blast", " 2"},
                                   {"z+bomb", "z1"}, {"z+blast", "z2"}};
    ASSERT_EQ(paints().size(), (size_t)EDIT_KINDS) << "one key for each kind to draw";
    for (int i = 0; i < EDIT_KINDS; i++) {
        const Paint &p = paints()[(size_t)i];
        EXPECT_EQ(p.name, want[i][0]) << "key " << (i + 1) % 10;
        EXPECT_EQ(std::string({p.letter, p.digit}), want[i][1]) << p.name;
    }
}

TEST(EditLevel, ReadThenWrittenIsByteIdentical)
{
    TempDir t;
    std::vector<std::pair<std::string, std::string>> files;
    for (const char *name : LEVELS_SHIPPED)
        files.push_back({name, read_file(shipped(name))});
    // Files the game refuses or reads oddly keep every byte too.
    const char *odd[] = {
        "Z Z \r\nP   \r\nZ Z ",  // CR LF
        "Z Z \nP   \nZ Z \n",    // a final line feed
        "Z Z Z \nP \nZ Z ",      // rows of other widths
        "Z Z \nP  \nZ Z",        // lone bytes at the ends of rows
        "",                      // nothing
        "\n\n",                  // empty rows
    };
    for (const char *b : odd)
        files.push_back({"odd", b});
    files.push_back({"nul", std::string("P \0 Z \0", 8)});
    files.push_back({"wide", std::string(2 * 32768, 'Z')});  // a row past the game's limit
    for (const auto &f : files) {
        ASSERT_TRUE(write_file("in", f.second));
        Level l;
        std::string why;
        ASSERT_EQ(readlevel("in", &l, &why), 1) << f.first << ": " << why;
        ASSERT_EQ(writelevel("out", l, &why), 1) << f.first << ": " << why;
        EXPECT_EQ(read_file("out"), f.second) << f.first;
    }
}

TEST(EditLevel, ReadRefusesWhatItCannotHoldAndWriteIsAllOrNothing)
{
    TempDir t;
    Level l = lv("keep");
    std::string why;
    EXPECT_EQ(readlevel("missing", &l, &why), 0);
    EXPECT_EQ(why, "No such file or directory");
    fs::create_directory("dir");
    EXPECT_EQ(readlevel("dir", &l, &why), 0);
    EXPECT_EQ(bytes(l), "keep") << "nothing read, nothing changed";
    // A write that cannot land leaves nothing behind.
    EXPECT_EQ(writelevel("nodir/level", l, &why), 0);
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(writelevel("dir", l, &why), 0) << "a directory is not replaced";
    EXPECT_TRUE(fs::is_directory("dir"));
    std::vector<std::string> left;
    for (const auto &e : fs::directory_iterator("."))
        left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"dir"}) << "no temporary left";
}

TEST(EditLevel, ResizeCutsAndFillsEveryLine)
{
    struct Case {
        const char *before;
        int w, h;
        const char *after;
    };
    const Case cases[] = {
        {"Z Z Z \nP   Z ", 2, 2, "Z Z \nP   "},
        {"Z \nP ", 3, 3, "Z     \nP     \n      "},
        {"Z Z \r\nP   ", 2, 1, "Z Z "},  // the lone CR goes
        {"Z Z Z \nP \nZ", 2, 3, "Z Z \nP   \n    "},
        {"Z Z \nP   \nZ Z ", 2, 1, "Z Z "},
    };
    for (const Case &c : cases) {
        Level l = lv(c.before);
        resize(l, c.w, c.h);
        EXPECT_EQ(bytes(l), c.after) << c.before;
        EXPECT_EQ(width(l), c.w);
        EXPECT_EQ(height(l), c.h);
    }
}

TEST(EditLevel, BrushShapes)
{
    using Cells = std::vector<std::pair<int, int>>;
    struct Case {
        int brush, x0, r0, x1, r1;
        Cells cells;
    };
    const Case cases[] = {
        {BRUSH_DOT, 0, 0, 2, 1, {{2, 1}}},
        {BRUSH_LINE, 0, 0, 3, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
        {BRUSH_LINE, 2, 2, 0, 0, {{2, 2}, {1, 1}, {0, 0}}},
        {BRUSH_LINE, 0, 0, 3, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {BRUSH_LINE, 1, 1, 1, 1, {{1, 1}}},
        {BRUSH_BOX, 2, 2, 0, 0, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}}},
        {BRUSH_FILL, 1, 0, 0, 1, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(shape(c.brush, c.x0, c.r0, c.x1, c.r1), c.cells) << brushname[c.brush];
}

// Each step is an edit (a kind put at a cell, or a new size), an undo or a
// redo; after the steps the level holds want, and undo and redo say whether
// there was anything to take back or do again.
TEST(EditLevel, UndoRedoOverATableOfEdits)
{
    struct Step {
        char op;  // 'p' put, 's' resize to x by r, 'u' undo, 'r' redo
        int x, r, kind;
        int result;  // what undo or redo returns
    };
    struct Case {
        const char *what;
        std::vector<Step> steps;
        const char *want;
    };
    const char *start = "Z Z Z \nP     \nZ Z Z ";
    const Case cases[] = {
        {"one undo",
         {{'p', 1, 1, KIND_WALL, 0}, {'p', 2, 1, kind("tuton"), 0}, {'u', 0, 0, 0, 1}},
         "Z Z Z \nP Z   \nZ Z Z "},
        {"undo to the start and no further",
         {{'p', 1, 1, KIND_WALL, 0},
          {'p', 2, 1, kind("tuton"), 0},
          {'u', 0, 0, 0, 1},
          {'u', 0, 0, 0, 1},
          {'u', 0, 0, 0, 0}},
         start},
        {"redo what was undone",
         {{'p', 1, 1, KIND_WALL, 0}, {'u', 0, 0, 0, 1}, {'r', 0, 0, 0, 1}},
         "Z Z Z \nP Z   \nZ Z Z "},
        {"an edit after an undo drops the redo",
         {{'p', 1, 1, KIND_WALL, 0}, {'u', 0, 0, 0, 1}, {'p', 2, 1, kind("muflon"), 0}, {'r', 0, 0, 0, 0}},
         "Z Z Z \nP   M \nZ Z Z "},
        {"an edit that changes nothing is no step",
         {{'p', 1, 1, KIND_WALL, 0}, {'p', 0, 0, KIND_WALL, 0}, {'u', 0, 0, 0, 1}, {'u', 0, 0, 0, 0}},
         start},
        {"a resize undone gives back the cut cells",
         {{'s', 2, 2, 0, 0}, {'p', 0, 0, KIND_FLOOR, 0}, {'u', 0, 0, 0, 1}, {'u', 0, 0, 0, 1}},
         start},
        {"redo after many undos",
         {{'p', 1, 1, KIND_WALL, 0},
          {'p', 2, 1, kind("+bomb"), 0},
          {'s', 4, 3, 0, 0},
          {'u', 0, 0, 0, 1},
          {'u', 0, 0, 0, 1},
          {'u', 0, 0, 0, 1},
          {'r', 0, 0, 0, 1},
          {'r', 0, 0, 0, 1},
          {'r', 0, 0, 0, 1},
          {'r', 0, 0, 0, 0}},
         "Z Z Z   \nP Z  1  \nZ Z Z   "},
    };
    for (const Case &c : cases) {
        Level l = lv(start);
        History h;
        hist_start(h, l);
        for (const Step &s : c.steps) {
            if (s.op == 'p') {
                put(l, s.x, s.r, s.kind);
                hist_push(h, l);
            } else if (s.op == 's') {
                resize(l, s.x, s.r);
                hist_push(h, l);
            } else {
                EXPECT_EQ(s.op == 'u' ? undo(h, &l) : redo(h, &l), s.result) << c.what;
            }
        }
        EXPECT_EQ(bytes(l), c.want) << c.what;
    }
}

TEST(EditLevel, HistoryKeepsItsBound)
{
    Level l = blank(40, 40);
    History h;
    hist_start(h, l);
    for (int i = 0; i < HISTORY_STEPS + 50; i++) {
        put(l, i % 38 + 1, i / 38 % 38 + 1, i % 2 ? KIND_WALL : kind("tuton"));
        hist_push(h, l);
    }
    int undos = 0;
    while (undo(h, &l))
        undos++;
    EXPECT_EQ(undos, HISTORY_STEPS - 1);
    while (redo(h, &l))
        undos--;
    EXPECT_EQ(undos, 0);
}

namespace {

// The editor on the scripted platform, with the run directory's pictures in
// a fresh directory, and the custom map, the rescue file and the game it
// plays in that directory too.
class Editing : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = std::make_unique<TempDir>();
        kit::copy_run_pictures();
        ASSERT_TRUE(load_textures() && load_sprites() && load_txtz() && load_hud());
        script::reset();
        classic = 0;  // the view in the game's default look
        here = fs::current_path().string();
        edit_custom = here + "/xdg/bombmaze/mapa";
        edit_rescue = here + "/xdg/bombmaze/edit-unsaved";
        edit_game = here + "/game";
        edit_gameargs.clear();
        ed.view = VIEW_CORNER;
        ed.turn = 0;
        ed.fromstart = false;
        ed.kind = KIND_WALL;
        ed.brush = BRUSH_DOT;
        ed.help = false;
        base = memcnt;
    }
    void TearDown() override
    {
        EXPECT_EQ(memcnt, base) << "the editor gives back all it takes";
        free_sprites();
        classic = 1;
        dir.reset();
    }

    void open(const std::string &file)
    {
        std::string why;
        ASSERT_EQ(edit_open(file.empty() ? "" : here + "/" + file, &why), 1) << why;
    }
    // The editor under the keys, which end it.
    void edit(const Keys &k, script::End end = script::RETURNED)
    {
        script::keys(k.ev);
        script::limit(k.t + 5000);
        ASSERT_EQ(script::run(edit_session), end) << script::why();
    }
    // The pointer to the middle of a cell of the level as it is open now.
    static void point(Keys &k, int x, int r)
    {
        Rect c = cellrect(ed, x, r);
        k.ev.push_back({k.t, script::POINT, (c.y + c.h / 2) * 320 + c.x + c.w / 2});
        k.t += 40;
    }
    static void click(Keys &k, int button)
    {
        k.ev.push_back({k.t, button, 1});
        k.t += 40;
        k.ev.push_back({k.t, button, 0});
        k.t += 160;
    }
    // The frame on screen at virtual time t.
    static const script::Frame &at(long long t)
    {
        const auto &all = script::frames();
        size_t i = 0;
        while (i + 1 < all.size() && all[i + 1].t <= t)
            i++;
        return all[i];
    }
    // A pixel inside a cell, clear of its edges and of the view's eye mark.
    static unsigned char inside(const script::Frame &f, const Rect &c) { return f.pix[(c.y + 2) * 320 + c.x + 2]; }
    static void shot(const char *name, const script::Frame &f)
    {
        fs::create_directories(BOMBMAZE_OUT_DIR);
        EXPECT_EQ(script::savepng((std::string(BOMBMAZE_OUT_DIR) + "/" + name).c_str(), f), 1);
    }
    void fakegame(int status)
    {
        write_file("game",
                   "#!/bin/sh\nd=$(dirname \"$0\")\nprintf '%s\\n' \"$@\" > \"$d/args\"\n"
                   "for a; do last=$a; done\ncat \"$last\" > \"$d/played\"\nexit " +
                       std::to_string(status) + "\n");
        fs::permissions("game", fs::perms::owner_all);
    }

    std::unique_ptr<TempDir> dir;
    std::string here;
    int base = 0;
};

}  // namespace

// A level drawn from a new file with the keys alone: the size cut down, a box
// of walls with the box brush, a tuton and a pick-up with the dot, then saved.
TEST_F(Editing, KeyScriptDrawsASmallLevel)
{
    open("small");
    EXPECT_EQ(ed.cx, 1);
    EXPECT_EQ(ed.cr, 1) << "on the new level's start";
    Keys k(100);
    for (int i = 0; i < 10; i++)
        k.tap(K_LBRACKET);
    for (int i = 0; i < 7; i++)
        k.tap(KEY_MINUS);
    k.tap(K_2);           // wall
    k.tap(K_B).tap(K_B);  // the box brush
    k.tap(KEY_UP).tap(KEY_LEFT);
    k.down(KEY_SPACE).wait(100);
    for (int i = 0; i < 4; i++)
        k.tap(KEY_RIGHT);
    for (int i = 0; i < 3; i++)
        k.tap(KEY_DOWN);
    k.up(KEY_SPACE).wait(100);
    k.tap(K_B).tap(K_B);                                                  // back to the dot
    k.tap(K_5).tap(KEY_LEFT).tap(KEY_UP).tap(KEY_UP).tap(KEY_SPACE);      // a tuton at 3,2
    k.tap(K_7).tap(KEY_LEFT).tap(KEY_LEFT).tap(KEY_DOWN).tap(KEY_SPACE);  // a bomb pick-up at 1,1
    long long drawn = k.t;
    k.tap(K_S).wait(300);
    k.tap(KEY_ESC);
    edit(k);
    EXPECT_EQ(read_file("small"), "Z Z Z Z Z \nZ P   T Z \nZ  1    Z \nZ Z Z Z Z ");
    EXPECT_FALSE(ed.modified);
    EXPECT_TRUE(ed.verdict.loads);
    shot("edit-drawn.png", at(drawn));
}

// A click places the kind chosen where the pointer is, the screen shows it at
// that cell, U takes it back and R brings it again; the right button erases.
TEST_F(Editing, ClicksDrawAndUndoRedoTakeBack)
{
    write_file("lvl", "Z Z Z Z Z \nZ P     Z \nZ     T Z \nZ Z Z Z Z ");
    open("lvl");
    Rect c = cellrect(ed, 2, 2);
    Keys k(200);
    long long before = k.t;
    point(k, 2, 2);
    click(k, script::BUTTON);
    long long placed = k.t;
    k.tap(K_U);
    long long undone = k.t;
    k.tap(K_R);
    long long redone = k.t;
    point(k, 3, 2);
    click(k, script::RIGHT);  // the tuton goes
    k.tap(K_S).wait(200);
    k.tap(KEY_ESC);
    edit(k);
    unsigned char floor = inside(at(before), c), wall = inside(at(placed), c);
    EXPECT_EQ(floor, colour[C_FLOOR]);
    EXPECT_EQ(wall, colour[C_WALL]) << "the cell changed on screen";
    EXPECT_EQ(inside(at(undone), c), floor);
    EXPECT_EQ(inside(at(redone), c), wall);
    EXPECT_EQ(read_file("lvl"), "Z Z Z Z Z \nZ P     Z \nZ   Z   Z \nZ Z Z Z Z ");
}

// Every shipped level opened and saved unchanged is the same file, and saving
// asks nothing: the game loads each of them.
TEST_F(Editing, OpenSaveUnchangedIsByteIdentical)
{
    for (const char *name : LEVELS_SHIPPED) {
        SCOPED_TRACE(name);
        std::string b = read_file(shipped(name));
        write_file(name, b);
        open(name);
        EXPECT_FALSE(ed.modified);
        Keys k(script::now() + 100);
        long long opened = k.t;
        k.tap(K_S).wait(200).tap(KEY_ESC);
        edit(k);
        EXPECT_EQ(read_file(name), b);
        EXPECT_EQ(ed.note.rfind("Saved", 0), 0u) << ed.note;
        if (std::string(name) == "mapa")
            shot("edit-level.png", at(opened));
    }
}

// The checker's findings on bad levels, each at the cell of the byte it names,
// and drawn round that cell in the colour of its kind.
TEST_F(Editing, CheckerMarksAtTheirCells)
{
    struct Case {
        const char *what, *level;
        int x, r, error;
        const char *msg;
    };
    const Case cases[] = {
        {"unreachable pick-up", "Z Z Z Z Z \nZ P Z  1Z \nZ Z Z Z Z ", 3, 1, 0,
         "the player can never reach this pick-up"},
        {"pick-up under a solid wall", "Z Z Z Z \nZ P Z2Z \nZ Z Z Z ", 2, 1, 0,
         "pick-up under a solid wall can never be taken"},
        {"tuton no flame reaches", "Z Z Z Z Z \nZ P Z T Z \nZ Z Z Z Z ", 3, 1, 0,
         "no flame from a reachable cell can reach this tuton (the level can never be cleared)"},
        {"muflon no flame reaches", "Z Z Z Z Z \nZ P Z M Z \nZ Z Z Z Z ", 3, 1, 0,
         "no flame from a reachable cell can reach this muflon (the level can never be cleared)"},
        {"two starts", "Z Z Z Z Z \nZ P   P Z \nZ Z Z Z Z ", 3, 1, 1, "second start cell; the first is at 2:3"},
        {"a short row", "Z Z Z Z \nZ P   \nZ Z Z Z ", 3, 1, 1, "row 2 has 3 cells; the first row has 4"},
        {"a line feed after the last cell", "Z Z Z \nZ P Z \nZ Z Z \n", 0, 3, 1,
         "line feed after the last cell (level files end right after their last cell)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        write_file("bad", c.level);
        open("bad");
        ASSERT_EQ(ed.verdict.marks.size(), 1u);
        const Mark &m = ed.verdict.marks[0];
        EXPECT_EQ(m.x, c.x);
        EXPECT_EQ(m.r, c.r);
        EXPECT_EQ(m.error, c.error);
        EXPECT_EQ(m.msg, c.msg);
        EXPECT_EQ(ed.verdict.loads, 1 - c.error);
        static unsigned char buf[64000];
        draw_editor(ed, buf);
        Rect cr = cellrect(ed, c.x, c.r);
        EXPECT_EQ(buf[cr.y * 320 + cr.x + cr.w / 2], colour[c.error ? C_ERROR : C_WARNING]) << "its frame";
    }
    // No start cell is the whole file's fault: said, but at no cell.
    write_file("bad", "Z Z Z \nZ T Z \nZ Z Z ");
    open("bad");
    EXPECT_TRUE(ed.verdict.marks.empty());
    EXPECT_EQ(ed.verdict.whole, std::vector<std::string>{"no start cell (P)"});
    // Grids past the game's limits: marked at the cell one too many, the file kept whole.
    struct Large {
        std::string level;
        int x, r;
        const char *msg;
    };
    std::string tall = "P ";
    for (int i = 0; i < LEVEL_MAXSIDE; i++)
        tall += "\nZ ";
    std::string crowd = "P ";
    for (int i = 0; i <= LEVEL_MAXMUFLONS; i++)
        crowd += "M ";
    const Large large[] = {
        {"P " + std::string(2 * LEVEL_MAXSIDE, 'Z'), LEVEL_MAXSIDE, 0,
         "the level is too large (more than 128 cells in a row)"},
        {tall, 0, LEVEL_MAXSIDE, "the level is too large (more than 128 rows)"},
        {crowd, LEVEL_MAXMUFLONS + 1, 0, "the level has more muflons than 8"},
    };
    for (const Large &c : large) {
        SCOPED_TRACE(c.msg);
        write_file("bad", c.level);
        open("bad");
        ASSERT_EQ(ed.verdict.marks.size(), 1u);
        EXPECT_EQ(ed.verdict.marks[0].x, c.x);
        EXPECT_EQ(ed.verdict.marks[0].r, c.r);
        EXPECT_EQ(ed.verdict.marks[0].msg, c.msg);
        EXPECT_EQ(bytes(ed.level), c.level);
    }
}

// A screenshot of a warning at its cell, with the cursor on it so that the
// status says what the warning is.
TEST_F(Editing, WarningShowsAtItsCell)
{
    write_file("warn", "Z Z Z Z Z Z Z \nZ P   z   T Z \nZ   Z Z Z Z Z \nZ   Z M1Z   Z \nZ Z Z Z Z Z Z ");
    open("warn");
    Keys k(100);
    k.tap(KEY_DOWN).tap(KEY_DOWN).tap(KEY_RIGHT).tap(KEY_RIGHT);
    long long shown = k.t;
    k.tap(KEY_ESC);
    edit(k);
    ASSERT_EQ(ed.verdict.marks.size(), 2u);  // the muflon, and its pick-up
    Rect c = cellrect(ed, 3, 3);
    const script::Frame &f = at(shown);
    EXPECT_EQ(f.pix[c.y * 320 + c.x + 1], colour[C_WARNING]);
    shot("edit-warning.png", f);
}

// A file the game refuses opens with its marks; a save asks first, and
// Escape leaves the file as it was while Enter writes the level as drawn.
TEST_F(Editing, RefusedLevelSavesOnlyWhenTheAnswerIsYes)
{
    const std::string two = "Z Z Z Z Z \nZ P   P Z \nZ Z Z Z Z ";
    struct Case {
        int answer;
        bool written;
    };
    for (const Case &c : {Case{KEY_ESC, false}, Case{KEY_ENTER, true}}) {
        write_file("two", two);
        open("two");
        EXPECT_EQ(ed.verdict.loads, 0);
        Keys k(script::now() + 100);
        k.tap(KEY_RIGHT).tap(K_3).tap(KEY_SPACE);  // breakable, between the starts
        long long before = k.t;
        k.tap(K_S).wait(200);  // the question
        long long asked = k.t;
        k.tap(c.answer).wait(200);
        k.tap(KEY_ESC).wait(200).tap(KEY_ENTER);  // quit, letting any changes go
        edit(k);
        EXPECT_EQ(read_file("two"), c.written ? "Z Z Z Z Z \nZ P z P Z \nZ Z Z Z Z " : two);
        EXPECT_NE(std::memcmp(at(asked).pix, at(before).pix, 64000), 0) << "the question showed";
    }
}

// The view in the corner is the game's renderer from the cursor, in the
// default look, at half size; V shows it whole, and Q turns it either way.
TEST_F(Editing, LiveViewIsTheGameRenderersFromTheCursor)
{
    // level3 has a long corridor south from cell 23 of its sixth line.
    write_file("lvl", read_file(shipped("level3")));
    open("lvl");
    Keys k(100);
    point(k, 23, 5);
    // E and Q as the real platform takes them, through the key bindings, in
    // which play has them step sideways: in the editor they turn the view.
    const int e = script::SCAN + SDL_SCANCODE_E, q = script::SCAN + SDL_SCANCODE_Q;
    k.tap(e).tap(e);  // facing south
    long long corner = k.t;
    k.tap(K_V);  // the whole screen
    long long full = k.t;
    k.tap(q);
    long long fullturned = k.t;
    k.tap(K_V).tap(K_V);  // off, back in the corner
    long long turned = k.t;
    k.tap(KEY_ESC);
    edit(k);
    EXPECT_EQ(bindings[ACT_STRAFE_LEFT], defaultkeys(ACT_STRAFE_LEFT)) << "play's keys as they were";

    // The same views drawn here, facing south and south-east.
    static unsigned char want[2][64000];
    {
        World w;
        ASSERT_EQ(load_map(w, "lvl", 1), 1);
        for (int i = 0; i < 2; i++)
            drawscene(w, 23 * CELL + HALFCELL, (w.mapysize - 1 - 5) * CELL + HALFCELL, 128 << 16,
                      (6 + i) * FULL_TURN / 8, 320, 200, want[i]);
    }
    struct Shown {
        long long t;
        int turn;
        bool whole;
    };
    for (const Shown &v :
         {Shown{corner, 0, false}, Shown{full, 0, true}, Shown{fullturned, 1, true}, Shown{turned, 1, false}}) {
        const script::Frame &f = at(v.t);
        int differ = 0;
        if (v.whole) {
            // Under the captions at the top and the foot.
            differ = std::memcmp(f.pix + 20 * 320, want[v.turn] + 20 * 320, 150 * 320);
        } else {
            for (int y = 0; y < 100; y++)
                for (int x = 0; x < 160; x++)
                    differ += f.pix[y * 320 + 160 + x] != want[v.turn][y * 2 * 320 + x * 2];
        }
        EXPECT_EQ(differ, 0) << "at " << v.t;
    }
    shot("edit-view.png", at(full));
}

// P writes the level to the custom map in the user's directory and starts the
// game on it; when the game ends the editor's window is back. A level the
// game refuses is neither written nor played.
TEST_F(Editing, PlayKeyWritesTheCustomMapAndStartsTheGame)
{
    const std::string lvl = "Z Z Z Z \nZ P T Z \nZ Z Z Z ";
    write_file("lvl", lvl);
    fakegame(0);
    edit_gameargs = {"--data", "/somewhere"};
    open("lvl");
    Keys k(100);
    long long played = k.t;
    k.tap(K_P).wait(300);
    k.tap(KEY_ESC);
    edit(k);
    EXPECT_EQ(read_file("xdg/bombmaze/mapa"), lvl);
    EXPECT_EQ(read_file("args"), "--data\n/somewhere\n--map\n" + here + "/xdg/bombmaze/mapa\n");
    EXPECT_EQ(read_file("played"), lvl);
    EXPECT_GT(script::frames().back().t, played) << "the window came back";
    EXPECT_EQ(ed.note, "Back from the game");

    fs::remove("args");
    fs::remove("xdg/bombmaze/mapa");
    write_file("two", "Z Z Z Z \nZ P P Z \nZ Z Z Z ");
    open("two");
    Keys r(script::now() + 100);
    r.tap(K_P).wait(300).tap(KEY_ESC);
    edit(r);
    EXPECT_FALSE(fs::exists("args"));
    EXPECT_FALSE(fs::exists("xdg/bombmaze/mapa"));
    EXPECT_EQ(ed.note.rfind("Cannot play: the game refuses this level", 0), 0u) << ed.note;

    fakegame(4);
    open("lvl");
    Keys s(script::now() + 100);
    s.tap(K_P).wait(300).tap(KEY_ESC);
    edit(s);
    EXPECT_EQ(ed.note, "The game ended with status 4");
    edit_game = here + "/no-such-game";
    Keys m(script::now() + 100);
    m.tap(K_P).wait(300).tap(KEY_ESC);
    edit(m);
    EXPECT_EQ(ed.note.rfind("Cannot play: cannot start", 0), 0u) << ed.note;
}

// The window closed with changes not saved: they are kept in the user's
// directory, and the file is left as it was.
TEST_F(Editing, ClosedWindowKeepsTheChanges)
{
    const std::string lvl = "Z Z Z Z \nZ P   Z \nZ Z Z Z ";
    write_file("lvl", lvl);
    fs::create_directories("xdg/bombmaze");
    open("lvl");
    Keys k(100);
    k.tap(KEY_RIGHT).tap(KEY_SPACE).wait(100);
    k.ev.push_back({k.t, script::CLOSE, 0});
    k.wait(100);
    edit(k, script::CLOSED);
    EXPECT_EQ(read_file("lvl"), lvl);
    EXPECT_EQ(read_file("xdg/bombmaze/edit-unsaved"), "Z Z Z Z \nZ P Z Z \nZ Z Z Z ");
}

// The rescue where there was no user directory yet: it is made, private,
// with its parents; where it cannot be made, the loss is said on stderr.
TEST_F(Editing, ClosedWindowMakesTheRescuesDirectoryOrSaysItFailed)
{
    write_file("lvl", "Z Z Z Z \nZ P   Z \nZ Z Z Z ");
    struct Case {
        const char *what;
        std::function<void()> before;
        bool kept;
        const char *says;
    } cases[] = {
        {"no directory", [] {}, true, "changes not saved are in "},
        {"a file where the directory goes", [] { write_file("xdg", "not a directory"); }, false,
         "changes not saved are lost: cannot write "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all("xdg");
        c.before();
        open("lvl");
        Keys k(script::now() + 100);
        k.tap(KEY_RIGHT).tap(KEY_SPACE).wait(100);
        k.ev.push_back({k.t, script::CLOSE, 0});
        k.wait(100);
        testing::internal::CaptureStderr();
        edit(k, script::CLOSED);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(c.says + edit_rescue), std::string::npos) << said;
        if (c.kept) {
            EXPECT_EQ(read_file("xdg/bombmaze/edit-unsaved"), "Z Z Z Z \nZ P Z Z \nZ Z Z Z ");
            for (const char *d : {"xdg", "xdg/bombmaze"})
                EXPECT_EQ(fs::status(d).permissions() & fs::perms::all, fs::perms::owner_all) << d;
        }
    }
}

// A file of a million lines opens at once: the start cell is found in one
// look at each pair. The search that asked every line for the width of the
// whole file took 12 s at 160 000 lines and grows with the square of them
// (some 8 minutes here); the open is given the child's bound of 10 s, which
// the linear one meets by far (well under a second) and the square misses
// by orders of magnitude. The start, on the last line, is where the cursor goes.
TEST_F(Editing, AFileOfAMillionLinesOpensInLinearTime)
{
    constexpr int LINES = 1000000;
    std::string text;
    text.reserve((size_t)LINES * 3);
    for (int r = 0; r < LINES - 1; r++)
        text += "  \n";
    text += "  P ";
    write_file("long", text);
    int status = kit::bounded([&] {
        std::string why;
        if (edit_open(here + "/long", &why) != 1)
            return 1;
        return ed.cx == 1 && ed.cr == LINES - 1 && height(ed.level) == LINES ? 0 : 2;
    });
    EXPECT_EQ(status, 0) << kit::outcome(status);
}

// What is no level file to open is refused at once with its reason, the
// level open before left as it was: a named pipe is not waited on, nor a
// device read to its end, nor a file past the editor's 16 MB read at all.
TEST_F(Editing, FilesThatAreNoLevelAreRefusedAtOnce)
{
    ASSERT_EQ(mkfifo("pipe", 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", "zero"), 0);
    fs::create_directory("dir");
    {
        FILE *f = std::fopen("huge", "w");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(ftruncate(fileno(f), EDIT_MAXFILE + 1), 0);
        std::fclose(f);
    }
    write_file("lvl", "Z Z Z \nZ P Z \nZ Z Z ");
    open("lvl");
    const Level was = ed.level;
    const struct {
        const char *file, *why;
    } cases[] = {
        {"pipe", "a named pipe, not a regular file"},
        {"zero", "a device, not a regular file"},
        {"dir", "a directory, not a file"},
        {"huge", "larger than 16777216 bytes"},
    };
    for (const auto &c : cases) {
        int status = kit::bounded([&] {
            std::string why;
            return edit_open(here + "/" + c.file, &why) == 0 && why == c.why ? 0 : 1;
        });
        EXPECT_EQ(status, 0) << c.file << ": " << kit::outcome(status);
        if (status != 0)
            continue;  // it would wait or fail here too
        std::string why;
        EXPECT_EQ(edit_open(here + "/" + c.file, &why), 0) << c.file;
        EXPECT_EQ(why, c.why);
        EXPECT_EQ(ed.level.lines, was.lines) << c.file;
    }
}

// Each session's rescue file has a name of its own, from when it started and
// its process, so that a second editor keeps the first one's file.
TEST(EditRescue, NamedByTimeAndProcess)
{
    const char *tz = std::getenv("TZ");
    const std::string was = tz != nullptr ? tz : "";
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_EQ(edit_rescue_name(0, 42), "edit-unsaved-19700101-000000-42");
    EXPECT_EQ(edit_rescue_name(1700000000, 31337), "edit-unsaved-20231114-221320-31337");
    EXPECT_NE(edit_rescue_name(1700000000, 31337), edit_rescue_name(1700000000, 31338));
    if (tz != nullptr)
        setenv("TZ", was.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

// Names typed into the box: a new level saved by a name, saved again under
// another, a name already taken asked about, and a file opened by its name.
TEST_F(Editing, SaveAsAndOpenByTypedNames)
{
    write_file("other", "Z Z Z \nZ P Z \nZ Z Z ");
    open("");
    const std::string fresh = bytes(ed.level);
    Keys k(100);
    k.tap(K_S).wait(100);  // a new level has no name: S asks for one
    k.down(42).tap(50).up(42).tap(21).tap(12).tap(2).tap(KEY_ENTER).wait(200);  // "My-1"
    k.tap(KEY_RIGHT).tap(KEY_SPACE);                                            // a wall
    k.tap(30).wait(100).tap(14).tap(3).tap(KEY_ENTER).wait(200);                // A, "My-2"
    k.tap(30).wait(100).tap(14).tap(2).tap(KEY_ENTER).wait(200);                // A, "My-1" again
    k.tap(KEY_ESC).wait(200);                                                   // not replaced
    k.tap(24).wait(100);                                                        // O
    for (int code : {24, 20, 35, 18, 19})                                       // "other"
        k.tap(code);
    k.tap(KEY_ENTER).wait(200).tap(KEY_ESC);
    edit(k);
    Level walled = parse(fresh);
    put(walled, 2, 1, KIND_WALL);
    EXPECT_EQ(read_file("My-1"), fresh) << "asked first, and not replaced";
    EXPECT_EQ(read_file("My-2"), bytes(walled));
    EXPECT_EQ(ed.path, here + "/other");
    EXPECT_EQ(bytes(ed.level), "Z Z Z \nZ P Z \nZ Z Z ");
    EXPECT_FALSE(ed.modified);
}

// N makes a new level of the size open, once the changes not saved are let go.
TEST_F(Editing, NewLevelAsksAboutChangesNotSaved)
{
    write_file("lvl", "Z Z Z Z Z Z \nZ P   T   Z \nZ Z Z Z Z Z ");
    open("lvl");
    Keys k(100);
    k.tap(KEY_RIGHT).tap(KEY_SPACE);     // a wall: a change
    k.tap(49).wait(200).tap(KEY_ESC);    // N, no
    k.tap(49).wait(200).tap(KEY_ENTER);  // N, yes
    k.wait(200).tap(KEY_ESC).wait(200).tap(KEY_ENTER);
    edit(k);
    EXPECT_EQ(bytes(ed.level), "Z Z Z Z Z Z \nZ P       Z \nZ Z Z Z Z Z ");
    EXPECT_EQ(ed.path, "");
    EXPECT_EQ(read_file("lvl"), "Z Z Z Z Z Z \nZ P   T   Z \nZ Z Z Z Z Z ");
}
