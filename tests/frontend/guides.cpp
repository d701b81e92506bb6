// frontend/guides: the compass strip over the view, its letter under each
// heading of the four, and the marks toward the last one or two enemies on
// the edge of the view on their side; nothing in classic mode.
#include "frontend/guides.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "assets/pictures.h"
#include "base/settings.h"
#include "frontend/overlay.h"
#include "frontend/tints.h"
#include "kit/pictures.h"
#include "kit/world.h"

using namespace bombmaze;

namespace {

class Guides : public kit::WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        kit::copy_run_pictures();
        ASSERT_EQ(load_textures(), 1);
        ASSERT_EQ(load_hud(), 1);
        classic = 0;
        overlay_shown = 1;
    }
    void TearDown() override
    {
        classic = 1;
        WorldTest::TearDown();
    }
    // The guides over a frame of colour 0, the player on its start cell facing deg.
    std::vector<unsigned char> drawn(int deg)
    {
        p1(w) = pl;
        p1(w).alfa = deg * 65536;
        std::vector<unsigned char> f(64000, 0);
        guides_draw(w, f.data());
        return f;
    }
    static int count(const std::vector<unsigned char> &f, unsigned char c, int x0, int y0, int x1, int y1)
    {
        int n = 0;
        for (int y = y0; y < y1; y++)
            for (int x = x0; x < x1; x++)
                n += f[y * 320 + x] == c;
        return n;
    }
};

}  // namespace

// Facing each way of the four, its letter stands in gold in the middle of the
// strip, as the status's text draws it there, the notch under it; half way
// between, a tick.
TEST_F(Guides, TheCompassShowsTheHeadingsLetterInTheMiddle)
{
    level({"Z Z Z Z Z ", "Z P     Z ", "Z Z Z Z Z "});
    struct Case {
        int deg;
        const char *letter;
    } cases[] = {{0, "E"}, {90, "N"}, {180, "W"}, {270, "S"}};
    const unsigned char gold = hudhue[HUE_GOLD];
    for (const Case &c : cases) {
        SCOPED_TRACE(c.letter);
        std::vector<unsigned char> f = drawn(c.deg);
        std::vector<unsigned char> alone(64000, 0);
        hud_text(alone.data(), 160 - 2, 1, c.letter, 1, HUE_GOLD, false);
        int letter = 0;
        // Above the heading's notch, which stands over the letter's foot.
        for (int y = 0; y < 6; y++)
            for (int x = 150; x < 170; x++) {
                EXPECT_EQ(f[y * 320 + x] == gold, alone[y * 320 + x] == gold) << x << "," << y;
                letter += alone[y * 320 + x] == gold;
            }
        EXPECT_GT(letter, 4) << "the letter has pixels to compare";
        EXPECT_EQ(f[8 * 320 + 158], hudhue[HUE_TEXT]) << "the notch";
    }
    // North-east: no letter in the middle, a tick from row 4 down instead.
    std::vector<unsigned char> f = drawn(45);
    EXPECT_EQ(count(f, gold, 150, 0, 170, 9), 0);
    for (int y = 4; y < 6; y++)
        EXPECT_EQ(f[y * 320 + 160], hudhue[HUE_TEXT]) << y;
}

// One or two enemies left: a mark at the edge of the view on each one's side;
// three: none; classic mode and a hidden status: nothing drawn at all.
TEST_F(Guides, TheLastEnemiesAreMarkedOnTheirSide)
{
    level({
        "Z Z Z Z Z Z Z Z Z ",
        "Z             T Z ",
        "Z       P       Z ",
        "Z             T Z ",
        "Z Z Z Z Z Z Z Z Z ",
    });
    const unsigned char mark = nearest_colour(63, 16, 60);
    // Facing north (growing row): the tutons lie to the right, one ahead of
    // the player's row and one behind it.
    std::vector<unsigned char> f = drawn(90);
    EXPECT_GT(count(f, mark, 290, 20, 320, 180), 20) << "marks on the right edge";
    EXPECT_EQ(count(f, mark, 0, 0, 160, 200), 0) << "none on the left";
    EXPECT_GT(count(f, mark, 290, 0, 320, 100), 0) << "the one ahead above the middle";
    EXPECT_GT(count(f, mark, 290, 100, 320, 200), 0) << "the one behind below it";
    // Facing south: the same tutons on the left.
    f = drawn(270);
    EXPECT_GT(count(f, mark, 0, 20, 30, 180), 20);
    EXPECT_EQ(count(f, mark, 160, 0, 320, 200), 0);

    overlay_shown = 0;
    EXPECT_EQ(drawn(90), std::vector<unsigned char>(64000, 0)) << "hidden with the status";
    overlay_shown = 1;
    classic = 1;
    EXPECT_EQ(drawn(90), std::vector<unsigned char>(64000, 0)) << "nothing in classic mode";
    classic = 0;
}

TEST_F(Guides, ThreeEnemiesLeftAreNotMarked)
{
    level({
        "Z Z Z Z Z Z Z Z Z ",
        "Z             T Z ",
        "Z       P     T Z ",
        "Z             T Z ",
        "Z Z Z Z Z Z Z Z Z ",
    });
    EXPECT_EQ(count(drawn(90), nearest_colour(63, 16, 60), 0, 10, 320, 200), 0);
}
