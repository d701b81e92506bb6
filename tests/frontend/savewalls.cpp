// frontend/savewalls: the walls bombs have broken, kept by the save in a block after the entries.
#include "base/settings.h"
#include "kit/files.h"
#include "kit/saveplay.h"
#include "kit/session.h"

using namespace kit;

namespace {

// The player's corridor with a breakable wall two cells ahead and a nook
// beside the start, out of the cross of a bomb laid one cell ahead; a muflon
// shut in a pocket keeps the level from being clear.
const char *GAP =
    "Z Z Z Z Z Z Z Z \n"
    "Z Z Z Z Z Z M Z \n"
    "Z   Z Z Z Z Z Z \n"
    "Z P     z     Z \n"
    "Z Z Z Z Z Z Z Z ";

// Two breakable walls beside the start, then a solid one.
const char *TWO = "Z Z Z Z Z Z \nZ P z z Z Z \nZ Z Z Z Z Z ";

// A save of level 1 with the player in the middle of cell (x, 1) and no object.
std::string savehead(int x = 1)
{
    return le(1) + le(centre(x)) + le(0x18000) + le(128 << 16) + le(0) + le(5) + le(1) + le(1) + le(1) + le(0) +
           le(128) + le(0);
}

// The block: three zeros, the tag, the count, the cells.
std::string block(int count, const std::vector<std::pair<int, int>> &cells, int s = 0, int draw = 0, int obj = 0)
{
    std::string b = le(s) + le(draw) + le(obj) + "wall" + le(count);
    for (const auto &c : cells)
        b += le(c.first) + le(c.second);
    return b;
}

class SaveWalls : public Session {
protected:
    void SetUp() override
    {
        Session::SetUp();
        classic = 0;
    }
    void TearDown() override
    {
        Session::TearDown();
        classic = 1;
    }
};

}  // namespace

// A real blast breaks the wall; the save keeps the gap, Load brings it back
// and the player walks through. The same save without its block is a save of
// the classic format and loads as it always did: the wall stands.
TEST_F(SaveWalls, TheGapABlastOpenedIsSavedAndWalkedThrough)
{
    write_file("level1", GAP);
    startup();
    Keys k(INTRO + 200);
    k.tap(KEY_ENTER).wait(1500);
    k.down(KEY_UP).wait(220).up(KEY_UP).wait(300);  // one cell on
    k.tap(KEY_ENTER).wait(200);                     // the bomb
    k.down(KEY_DOWN).wait(220).up(KEY_DOWN).wait(300);
    k.down(KEY_KP7).wait(240).up(KEY_KP7).wait(4000);                      // into the nook until the blast is over
    k.tap(KEY_ESC).tap(KEY_DOWN).tap(KEY_DOWN).tap(KEY_ENTER).wait(3200);  // Save
    long long loaded = k.t;
    k.tap(KEY_UP).tap(KEY_ENTER).wait(1000);  // Load
    k.down(KEY_KP9).wait(240).up(KEY_KP9).wait(200);
    k.down(KEY_UP).wait(1500).up(KEY_UP).wait(300);
    k.tap(KEY_ESC).tap(KEY_DOWN).tap(KEY_DOWN).tap(KEY_DOWN).tap(KEY_ENTER).wait(300).tap(KEY_ENTER);
    menu(k);

    std::string save = read_file("save");
    ASSERT_EQ(save.size() % 4, 0u);
    std::string gap = block(1, {{4, 1}});
    ASSERT_GT(save.size(), gap.size());
    EXPECT_EQ(save.substr(save.size() - gap.size()), gap) << "the block ends the file";
    EXPECT_GT(loaded, 0);
    ASSERT_EQ(w.actgame, 1);
    EXPECT_EQ(getmap(w, 4, 1), CELL_FLOOR);
    EXPECT_EQ(p1(w).xp >> 16, 6) << "through the gap to the far wall";
    EXPECT_EQ(p1(w).ponem, 0);

    release_game(w);
    write_file("save", save.substr(0, save.size() - gap.size()));
    ASSERT_EQ(load_game(w), 1);
    EXPECT_EQ(getmap(w, 4, 1), CELL_BREAKABLE) << "no block: the wall whole, as before";
}

// Every way a block can be wrong is refused as any bad save is: box 2, and
// nothing held.
TEST_F(SaveWalls, BadBlocksShowBoxTwoAndHoldNothing)
{
    write_file("level1", TWO);
    struct Case {
        const char *what;
        std::string bytes;
    } cases[] = {
        {"s not 0", savehead() + block(2, {{2, 1}, {3, 1}}, 1)},
        {"draw not 0", savehead() + block(2, {{2, 1}, {3, 1}}, 0, 1)},
        {"obj not 0", savehead() + block(2, {{2, 1}, {3, 1}}, 0, 0, 1)},
        {"count 0", savehead() + block(0, {})},
        {"count negative", savehead() + block(-1, {{2, 1}})},
        {"count above the cells", savehead() + block(3, {{2, 1}, {3, 1}})},
        {"count below the cells", savehead() + block(1, {{2, 1}, {3, 1}})},
        {"the tag and nothing more", savehead() + block(1, {}).substr(0, 16)},
        {"x negative", savehead() + block(1, {{-1, 1}})},
        {"x past the grid", savehead() + block(1, {{6, 1}})},
        {"y negative", savehead() + block(1, {{2, -1}})},
        {"y past the grid", savehead() + block(1, {{2, 3}})},
        {"a solid wall", savehead() + block(1, {{4, 1}})},
        {"the outer wall", savehead() + block(1, {{0, 0}})},
        {"floor", savehead() + block(1, {{1, 1}})},
        {"a cell twice", savehead() + block(2, {{2, 1}, {2, 1}})},
        {"out of the grid's order", savehead() + block(2, {{3, 1}, {2, 1}})},
        {"a stray field after", savehead() + block(1, {{2, 1}}) + le(0)},
        {"a stray byte after", savehead() + block(1, {{2, 1}}) + std::string(1, '\0')},
        {"two blocks", savehead() + block(1, {{2, 1}}) + block(1, {{3, 1}})},
        {"under the player, who frees it anyway", savehead(2) + block(1, {{2, 1}})},
    };
    startup();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        write_file("save", c.bytes);
        actpos = 0;
        int before = memcnt;
        Keys k(script::now() + INTRO + 200);
        k.tap(KEY_DOWN).tap(KEY_ENTER);
        long long loaded = k.t;
        k.wait(3200).tap(KEY_ESC).tap(KEY_UP).tap(KEY_UP).tap(KEY_ENTER);
        menu(k);
        bool box = false;
        for (const script::Frame *f : frames_from(loaded))
            box = box || shows_box(*f, BOX_NOLOAD);
        EXPECT_TRUE(box);
        EXPECT_EQ(w.actgame, 0);
        EXPECT_EQ(w.map, nullptr);
        EXPECT_EQ(listlength(), 0);
        EXPECT_EQ(memcnt, before);
    }
    // Cut anywhere in the block; the head alone is a whole save of no object.
    std::string good = savehead() + block(2, {{2, 1}, {3, 1}});
    for (size_t n = savehead().size() + 1; n < good.size(); n++) {
        write_file("save", good.substr(0, n));
        ASSERT_EQ(load_game(w), 0) << n << " bytes";
        ASSERT_EQ(w.map, nullptr);
    }
    write_file("save", good);
    ASSERT_EQ(load_game(w), 1);
    EXPECT_EQ(getmap(w, 2, 1), CELL_FLOOR);
    EXPECT_EQ(getmap(w, 3, 1), CELL_FLOOR);
    EXPECT_EQ(getmap(w, 4, 1), CELL_WALL);
}

// A body on a breakable wall frees it on load without a block; saved again
// straight away, the game gives the same bytes, and once the player has
// walked off, the wall is in the block.
TEST_F(SaveWalls, AWallABodyFreesIsSavedOnceTheBodyHasLeft)
{
    write_file("level1", TWO);
    startup();
    SaveRun r = run_save(TWO, savehead(2), 0, false);
    EXPECT_EQ(r.loaded, 1);
    EXPECT_EQ(r.fault, "");
    write_file("save", savehead(2));
    ASSERT_EQ(load_game(w), 1);
    EXPECT_EQ(getmap(w, 2, 1), CELL_FLOOR);
    p1(w).xp = centre(1);
    ASSERT_EQ(save_game(w), 1);
    EXPECT_EQ(read_file("save"), savehead(1) + block(1, {{2, 1}}));
}

// What the save fuzz target does with its seed of broken walls: the block
// loads, saves again to the same bytes, and survives play, save and load.
TEST_F(SaveWalls, TheFuzzSeedOfBrokenWallsPlaysThrough)
{
    std::string in = read_file(std::string(BOMBMAZE_SOURCE_DIR) + "/fuzz/corpus/fuzz_save/level1-broken-walls");
    std::string level, save;
    ASSERT_TRUE(split_save_input(in, &level, &save));
    ASSERT_EQ(save.substr(save.size() - 36, 16), le(0) + le(0) + le(0) + "wall");
    startup();  // the pictures the saved sprites name
    SaveRun r = run_save(level, save, 200, true);
    EXPECT_EQ(r.loaded, 1);
    EXPECT_EQ(r.fault, "");
}
