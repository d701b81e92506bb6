/*
 * Checks the two routines that draw one vertical column of a frame, drawslice and drawTslice,
 * against fixed-point arithmetic worked out in the tests. Each source picture stores its row
 * number plus one in the column under test, so a drawn pixel names the texel row it came from.
 * Frames start filled with a marker value, which exposes stray writes beside, above or below the
 * span. Tables of spans cover clipping, empty and inverted input and the int limits, then separate
 * tests cover colour 0 and out-of-range columns.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "render/engine.h"

using namespace bombmaze;

namespace {

// Narrow, but with neighbours beside the tested column, so a write to the wrong x shows up.
const int W = 4;
const int H = 200;
// No texture here holds 255, so a pixel with this value was not drawn.
const unsigned char UNTOUCHED = 255;

// A 64 x 64 wall texture whose column 5 holds row number + 1 (never 0, never
// 255), every other column 250: a drawn pixel tells the texel row it came from.
std::vector<unsigned char> row_texture()
{
    std::vector<unsigned char> t(4096, 250);
    for (int v = 0; v < 64; v++)
        t[(size_t)(v * 64 + 5)] = (unsigned char)(v + 1);
    return t;
}

struct SliceCase {
    const char *what;
    int top, bottom;
    // With 1 and 0, every y is below first or above last, so the whole frame must stay untouched.
    int first, last;  // rows drawn; first > last for none
    int step;         // texel rows per screen row, 16.16
};

}  // namespace

TEST(Drawslice, SpreadsTheTextureOverTheSpanAndClips)
{
    // The step is (64 << 16) / (bottom - top), rounded down: -10 to 9 gives 4194304 / 19 = 220752.
    // The bottom row is drawn too, one row more than the divisor counts.
    const SliceCase cases[] = {
        {"one to one, the last row repeats row 0", 0, 64, 0, 64, 0x10000},
        {"above the frame: rows skipped as if drawn", -10, 9, 0, 9, 220752},
        {"a wall at depth 512 from eye height 128", 8, 136, 8, 136, 0x8000},
        {"a wall at depth 256 fills the column", -56, 200, 0, 199, 16384},
        {"below the frame's foot", 100, 300, 100, 199, 20971},
        {"the whole int range", INT_MIN, INT_MAX, 0, 199, 0},
        {"wholly below", 200, 300, 1, 0, 0},
        {"wholly above", -300, -1, 1, 0, 0},
        {"empty", 10, 10, 1, 0, 0},
        {"inverted", 10, 5, 1, 0, 0},
    };
    std::vector<unsigned char> txt = row_texture();
    for (const SliceCase &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> buf(W * H, UNTOUCHED);
        drawslice(2, c.top, c.bottom, txt.data(), 5, buf.data(), W, H);
        for (int y = 0; y < H; y++) {
            for (int x = 0; x < W; x++) {
                int got = buf[(size_t)(y * W + x)];
                if (x != 2 || y < c.first || y > c.last) {
                    ASSERT_EQ(got, UNTOUCHED) << "x " << x << " y " << y;
                } else {
                    long long acc = (long long)(y - c.top) * c.step;
                    // The mask wraps the extra bottom row: in the one to one case y 64 reaches
                    // texel 64, which becomes row 0 and pixel value 1.
                    ASSERT_EQ(got, ((acc >> 16) & 63) + 1) << "y " << y;
                }
            }
        }
    }
}

TEST(Drawslice, ClippedSpanStartsAtTextureRow33)
{
    // The first accumulator of a span starting above the frame is step * -top.
    std::vector<unsigned char> txt = row_texture();
    std::vector<unsigned char> buf(W * H, UNTOUCHED);
    drawslice(0, -10, 9, txt.data(), 5, buf.data(), W, H);
    // 10 * 220752 >> 16 is 33, and the texture stores the row plus one.
    EXPECT_EQ(buf[0], 33 + 1);
}

TEST(Drawslice, WritesColourZeroAndIgnoresBadColumns)
{
    std::vector<unsigned char> txt(4096, 0);
    std::vector<unsigned char> buf(W * H, UNTOUCHED);
    drawslice(1, 0, 10, txt.data(), 0, buf.data(), W, H);
    EXPECT_EQ(buf[(size_t)(10 * W + 1)], 0);
    // Columns outside the frame or the texture draw nothing.
    std::vector<unsigned char> before = buf;
    // In a row-major buffer x = W would land in column 0 of the next row, still untouched, so the
    // comparison catches it.
    for (int x : {-1, W, INT_MAX, INT_MIN})
        drawslice(x, 0, 10, txt.data(), 0, buf.data(), W, H);
    for (int u : {-1, 64})
        drawslice(0, 0, 10, txt.data(), u, buf.data(), W, H);
    EXPECT_EQ(buf, before);
}

TEST(DrawTslice, SpreadsThePictureOverEveryRowOfTheSpan)
{
    const int s = 128;
    // Column 7 holds row number + 1; every other column 250.
    std::vector<unsigned char> pic((size_t)(s * s), 250);
    for (int v = 0; v < s; v++)
        pic[(size_t)(v * s + 7)] = (unsigned char)(v + 1);
    // Here the divisor is the inclusive row count, bottom - top + 1: 0 to 200 gives (128 << 16) /
    // 201 = 41734. Equal top and bottom therefore draw one row, where drawslice draws none.
    const SliceCase cases[] = {
        {"a single row shows row 0", 50, 50, 50, 50, 0},
        {"201 rows: the last drawn shows row 126", 0, 200, 0, 199, 41734},
        {"one to one", 10, 137, 10, 137, 0x10000},
        {"above the frame", -100, 27, 0, 27, 0x10000},
        {"wholly below", 200, 300, 1, 0, 0},
        {"wholly above", -300, -1, 1, 0, 0},
        {"inverted", 10, 9, 1, 0, 0},
        {"the whole int range", INT_MIN, INT_MAX, 0, 199, 0},
    };
    for (const SliceCase &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> buf(W * H, UNTOUCHED);
        drawTslice(3, c.top, c.bottom, pic.data(), s, s, 7, buf.data(), W, H);
        for (int y = 0; y < H; y++) {
            for (int x = 0; x < W; x++) {
                int got = buf[(size_t)(y * W + x)];
                if (x != 3 || y < c.first || y > c.last) {
                    ASSERT_EQ(got, UNTOUCHED) << "x " << x << " y " << y;
                } else {
                    long long acc = (long long)(y - c.top) * c.step;
                    // No mask is needed, since dividing by the full row count keeps the texel row
                    // below s.
                    ASSERT_EQ(got, (acc >> 16) + 1) << "y " << y;
                }
            }
        }
    }
    std::vector<unsigned char> buf(W * H, UNTOUCHED);
    drawTslice(3, 0, 200, pic.data(), s, s, 7, buf.data(), W, H);
    EXPECT_EQ(buf[(size_t)(199 * W + 3)], 126 + 1);
}

TEST(DrawTslice, LeavesColourZeroAndBadArgumentsAlone)
{
    const int s = 64;
    // Column 0 is all 0; column 1 alternates 0 and 9 by row.
    std::vector<unsigned char> pic((size_t)(s * s), 0);
    for (int v = 1; v < s; v += 2)
        pic[(size_t)(v * s + 1)] = 9;
    std::vector<unsigned char> buf(W * H, UNTOUCHED);
    drawTslice(0, 0, 63, pic.data(), s, s, 0, buf.data(), W, H);
    EXPECT_EQ(buf, std::vector<unsigned char>(W * H, UNTOUCHED));
    drawTslice(1, 0, 63, pic.data(), s, s, 1, buf.data(), W, H);
    // 64 rows over 64 texels map one to one, so odd rows show 9 and even rows keep the background.
    for (int y = 0; y < 64; y++)
        EXPECT_EQ(buf[(size_t)(y * W + 1)], y % 2 ? 9 : UNTOUCHED) << y;
    std::vector<unsigned char> before = buf;
    for (int x : {-1, W})
        drawTslice(x, 0, 63, pic.data(), s, s, 1, buf.data(), W, H);
    for (int u : {-1, s})
        drawTslice(2, 0, 63, pic.data(), s, s, u, buf.data(), W, H);
    EXPECT_EQ(buf, before);
}
