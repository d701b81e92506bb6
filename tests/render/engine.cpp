// render/engine: the wall and sprite slices, whole scenes against golden frames, and the view tool.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "assets/pictures.h"
#include "assets/png.h"
#include "base/myalloc.h"
#include "kit/files.h"
#include "kit/grid.h"
#include "kit/pictures.h"
#include "kit/plainscene.h"
#include "platform/common/common.h"
#include "render/engine.h"
#include "world/map.h"
#include "world/objects.h"

using namespace bombmaze;

namespace {

const int W = 4;
const int H = 200;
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
    int first, last;  // rows drawn; first > last for none
    int step;         // texel rows per screen row, 16.16
};

}  // namespace

TEST(Drawslice, SpreadsTheTextureOverTheSpanAndClips)
{
    const SliceCase cases[] = {
        {"one to one, the last row repeats row 0", 0, 64, 0, 64, 0x10000},
        {"above the frame: rows skipped as if drawn", -10, 9, 0, 9, 220752},
        {"a wall at depth 512 from eye height 128", 8, 136, 8, 136, 0x8000},
        {"a wall at depth 256 fills the column", -56, 200, 0, 199, 16384},
        {"below the frame's foot", 100, 300, 100, 199, 20971},
        {"the whole int range", INT_MIN, INT_MAX, 0, 199, 0},
        {"wholly below", 200, 300, 1, 0, 0},
        {"wholly below, from rows below the frame", 250, 300, 1, 0, 0},
        {"wholly above", -300, -1, 1, 0, 0},
        {"wholly above, to rows above the frame", -300, -5, 1, 0, 0},
        {"ending on the first row", -10, 0, 0, 0, 419430},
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
                    long long acc = ((long long)y - c.top) * c.step;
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
    for (int x : {-1, W, INT_MAX, INT_MIN})
        drawslice(x, 0, 10, txt.data(), 0, buf.data(), W, H);
    for (int u : {-1, 64})
        drawslice(0, 0, 10, txt.data(), u, buf.data(), W, H);
    EXPECT_EQ(buf, before);
}

TEST(Drawslice, DrawsRandomSpansAsThePlainSlice)
{
    // Spans short and tall, near one texel row a screen row, past 0x400000
    // rows (step 0), starting above the frame by any amount, of every count of
    // rows left over after whole fours: each row's texel must come out as the
    // plain row-by-row step gives it.
    std::mt19937 rng(11);
    std::vector<unsigned char> txt(4096);
    for (unsigned char &t : txt)
        t = (unsigned char)(rng() % 256);
    const int lengths[] = {1, 40, 64, 70, 128, 200, 1000, 70000, 5000000};
    for (int i = 0; i < 20000; i++) {
        int h = 1 + (int)(rng() % 400);
        int n = (int)(rng() % (unsigned)lengths[rng() % std::size(lengths)]) + (int)(rng() % 3) - 1;
        int top = (int)(rng() % 600) - 300;
        if (rng() % 4 == 0)
            top = -(int)(rng() % (unsigned)(n > 1 ? n : 1));
        int u = (int)(rng() % 64);
        std::vector<unsigned char> fast((size_t)(3 * h), UNTOUCHED), plain = fast;
        drawslice(1, top, top + n, txt.data(), u, fast.data(), 3, h);
        kit::plainslice(1, top, top + n, txt.data(), u, plain.data(), 3, h);
        ASSERT_EQ(fast, plain) << "top " << top << " rows " << n << " h " << h << " u " << u;
    }
}

TEST(DrawTslice, SpreadsThePictureOverEveryRowOfTheSpan)
{
    const int s = 128;
    // Column 7 holds row number + 1; every other column 250.
    std::vector<unsigned char> pic((size_t)(s * s), 250);
    for (int v = 0; v < s; v++)
        pic[(size_t)(v * s + 7)] = (unsigned char)(v + 1);
    const SliceCase cases[] = {
        {"a single row shows row 0", 50, 50, 50, 50, 0},
        {"201 rows: the last drawn shows row 126", 0, 200, 0, 199, 41734},
        {"one to one", 10, 137, 10, 137, 0x10000},
        {"above the frame", -100, 27, 0, 27, 0x10000},
        {"wholly below", 200, 300, 1, 0, 0},
        {"wholly below, from rows below the frame", 250, 300, 1, 0, 0},
        {"wholly above", -300, -1, 1, 0, 0},
        {"wholly above, to rows above the frame", -300, -5, 1, 0, 0},
        {"ending on the first row", -127, 0, 0, 0, 0x10000},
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
                    long long acc = ((long long)y - c.top) * c.step;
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
    for (int y = 0; y < 64; y++)
        EXPECT_EQ(buf[(size_t)(y * W + 1)], y % 2 ? 9 : UNTOUCHED) << y;
    // Bad columns of a picture with no transparent texel, so that any drawing
    // would show: u == s would read on into the next row.
    std::vector<unsigned char> opaque((size_t)(s * s), 9);
    std::vector<unsigned char> before = buf;
    for (int x : {-1, W})
        drawTslice(x, 0, 63, opaque.data(), s, s, 1, buf.data(), W, H);
    for (int u : {-1, s})
        drawTslice(2, 0, 63, opaque.data(), s, s, u, buf.data(), W, H);
    EXPECT_EQ(buf, before);
    // and the opaque picture in its first and last columns draws all of them.
    for (int u : {0, s - 1}) {
        std::vector<unsigned char> b(W * H, UNTOUCHED);
        drawTslice(2, 0, 63, opaque.data(), s, s, u, b.data(), W, H);
        for (int y = 0; y < 64; y++)
            EXPECT_EQ(b[(size_t)(y * W + 2)], 9) << "column " << u << " row " << y;
    }
    // The smallest picture, one texel, spreads over all the rows.
    const unsigned char texel = 9;
    std::vector<unsigned char> b(W * H, UNTOUCHED);
    drawTslice(2, 10, 20, &texel, 1, 1, 0, b.data(), W, H);
    for (int y = 0; y < H; y++)
        EXPECT_EQ(b[(size_t)(y * W + 2)], y >= 10 && y <= 20 ? 9 : UNTOUCHED) << "row " << y;
}

// ---------------------------------------------------------------------------
// Whole views: a fixed small map with pictures drawn here.

namespace {

const int FW = 320;
const int FH = 200;

// Palette ranges, so a pixel tells what drew it: walls 1-63, floor and ceiling
// 64-127, the round sprite 128-191, the diamond 192-254, the marker 255.
bool is_wall(int c)
{
    return c >= 1 && c <= 63;
}
bool is_surface(int c)
{
    return c >= 64 && c <= 127;
}
bool is_sprite(int c)
{
    return c >= 128;
}

// Top line first, like a level file: '#' wall, 'z' breakable wall, '.' floor.
const char *const LEVEL[] = {
    "################", "#..............#", "#..............#", "#..............#", "#..##....z.....#",
    "#..##..........#", "#..............#", "#######.########", "#..............#", "################",
};

unsigned long long fnv1a(const std::vector<unsigned char> &b)
{
    unsigned long long h = 14695981039346656037ULL;
    for (unsigned char c : b) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    return h;
}

struct Golden {
    const char *name;
    double x, y, deg;
    int height;
    unsigned long long hash;
};

class Scene : public ::testing::Test {
protected:
    void SetUp() override
    {
        base = memcnt;
        use(std::vector<std::string>(std::begin(LEVEL), std::end(LEVEL)));
        draw_pictures();
    }
    void use(const std::vector<std::string> &rows) { kit::use_grid(world, rows); }
    void TearDown() override
    {
        while (world.head->next != world.head)
            removeobj(world.head->next);
        free_map(world);
        EXPECT_EQ(memcnt, base);
    }

    void draw_pictures()
    {
        for (int i = 1; i < 256; i++) {
            unsigned char *p = &palette[i * 3];
            int k = i & 63;
            if (i < 64) {  // brick reds
                p[0] = (unsigned char)(24 + k * 39 / 63);
                p[1] = (unsigned char)(6 + k / 3);
                p[2] = (unsigned char)(4 + k / 8);
            } else if (i < 128) {  // slate blues
                p[0] = (unsigned char)(6 + k / 3);
                p[1] = (unsigned char)(10 + k / 3);
                p[2] = (unsigned char)(16 + k * 47 / 63);
            } else if (i < 192) {  // greens
                p[0] = (unsigned char)(k / 4);
                p[1] = (unsigned char)(20 + k * 43 / 63);
                p[2] = (unsigned char)(k / 4);
            } else {  // yellows
                p[0] = (unsigned char)(30 + k / 2);
                p[1] = (unsigned char)(24 + k * 39 / 63);
                p[2] = (unsigned char)(k / 6);
            }
        }
        palette[0] = palette[1] = palette[2] = 0;
        palette[765] = 63, palette[766] = 0, palette[767] = 63;  // the marker: magenta
        for (int v = 0; v < 64; v++)
            for (int u = 0; u < 64; u++) {
                // Bricks 16 rows high, every other course shifted half a brick;
                // a dark mark at the top left shows the texture's orientation,
                // and a hole of colour 0 lets the floor and ceiling show through.
                int c = 8 + u / 4 + v % 16;
                if (v % 16 == 0 || u % 32 == (v / 16 % 2) * 16)
                    c = 60;
                if (v >= 4 && v < 10 && u >= 4 && u < 10)
                    c = 2;
                if (v >= 36 && v < 44 && u >= 24 && u < 40)
                    c = 0;
                txt1[v * 64 + u] = (unsigned char)c;
                // A checker of 16 x 16 squares shaded along u, its first square
                // marked with a bar along v: no symmetry hides a swapped axis.
                int f = ((u / 16 + v / 16) % 2 ? 72 : 100) + u % 16 / 2;
                if (u < 3 && v < 10)
                    f = 126;
                txt2[v * 64 + u] = (unsigned char)f;
            }
        std::memcpy(txtc, txt2, sizeof txtc);  // the ceiling shows the floor, as in the stone look
        // A round figure, 128 x 128, with a bar on its left to show which way it faces.
        round.assign(128 * 128, 0);
        for (int v = 0; v < 128; v++)
            for (int u = 0; u < 128; u++) {
                int dx = u - 64, dy = v - 64;
                int r2 = dx * dx + dy * dy;
                if (r2 < 56 * 56)
                    round[(size_t)(v * 128 + u)] = (unsigned char)(128 + r2 * 50 / (56 * 56));
                if (u >= 24 && u < 34 && v >= 20 && v < 108)
                    round[(size_t)(v * 128 + u)] = 190;
            }
        // A diamond, 64 x 64, and a full square of the marker colour.
        diamond.assign(64 * 64, 0);
        marker.assign(64 * 64, 0);
        for (int v = 0; v < 64; v++)
            for (int u = 0; u < 64; u++) {
                int r = std::abs(u - 32) + std::abs(v - 32);
                if (r < 28)
                    diamond[(size_t)(v * 64 + u)] = (unsigned char)(192 + r * 2);
                if (u > 2 && u < 61 && v > 2 && v < 61)
                    marker[(size_t)(v * 64 + u)] = 255;
            }
        g_round = {128, 128, 1, 0, round.data()};
        g_diamond = {64, 64, 3, 0, diamond.data()};
        g_marker = {64, 64, 5, 0, marker.data()};
    }

    // An object at a position in cells; returns its node.
    Spritelist *add(double cx, double cy, Gfx *g, int zpos = 0)
    {
        Sprite *s = (Sprite *)mymalloc(sizeof(Sprite));
        s->xpos = (int)(cx * 65536);
        s->ypos = (int)(cy * 65536);
        s->zpos = zpos;
        s->g = g;
        return addspr(world.head, s, TYP_BONUS_BOMB, nullptr);
    }

    // The view from a position in cells, a heading in degrees and an eye height.
    std::vector<unsigned char> view(double cx, double cy, double deg, int height = 128)
    {
        std::vector<unsigned char> f(FW * FH, 77);
        drawscene(world, (int)(cx * 65536), (int)(cy * 65536), height * 65536, (int)(deg * 65536), FW, FH, f.data());
        return f;
    }

    // Writes the frame where a person can look at it.
    void save(const std::vector<unsigned char> &f, const std::string &name)
    {
        std::filesystem::create_directories(BOMBMAZE_OUT_DIR);
        std::string path = std::string(BOMBMAZE_OUT_DIR) + "/engine-" + name + ".png";
        EXPECT_EQ(writepng(path.c_str(), f.data(), FW, FH, palette), 1) << path;
    }
    // Each view drawn, written as a PNG, and compared with its stored hash. Walls,
    // floor and ceiling leave no pixel uncovered: our textures have no colour 0
    // outside the wall's hole, which the floor fills.
    template <size_t N>
    void goldens(const Golden (&cases)[N])
    {
        for (const Golden &c : cases) {
            SCOPED_TRACE(c.name);
            std::vector<unsigned char> f = view(c.x, c.y, c.deg, c.height);
            save(f, c.name);
            EXPECT_EQ(std::count(f.begin(), f.end(), 0), 0);
            EXPECT_EQ(fnv1a(f), c.hash) << std::hex << "0x" << fnv1a(f);
        }
    }

    int at(const std::vector<unsigned char> &f, int x, int y) { return f[(size_t)(y * FW + x)]; }

    bombmaze::World world;  // the map seen
    std::vector<unsigned char> round, diamond, marker;
    Gfx g_round{}, g_diamond{}, g_marker{};
    long long base = 0;  // the heap once the world is made
};

}  // namespace

TEST_F(Scene, GoldenFrames)
{
    // Objects shared by the views: figures in the room and the corridor, a
    // diamond on the floor, a flame-high diamond (its foot 64 / 256 is still 0).
    add(6.5, 4.0, &g_round);
    add(9.5, 6.5, &g_round);
    add(11.5, 1.5, &g_round);
    add(7.5, 3.5, &g_diamond);
    add(5.5, 7.2, &g_diamond, 64);
    const Golden cases[] = {
        {"wall-one-cell", 2.0, 4.5, 0, 128, 0x6f29d5c916ca7143ULL},
        {"corridor", 1.5, 1.5, 0, 128, 0xc50c94e109624e5dULL},
        {"sprite-behind-edge", 1.5, 4.0, 0, 128, 0x83c1c590e1178c3aULL},
        {"room-diagonal", 1.5, 7.5, 315, 128, 0x7086400b6bcccb12ULL},
        {"room-eye-64", 13.5, 7.5, 200, 64, 0x9780a0f38587100fULL},
        {"room-eye-128", 13.5, 7.5, 200, 128, 0x8e6d0b9062874abeULL},
        {"room-eye-170", 13.5, 7.5, 200, 170, 0x51a25fa54847c559ULL},
        {"corridor-back", 14.3, 1.6, 172.5, 128, 0x8f94240483ccb421ULL},
    };
    goldens(cases);
}

// Two hundred views of the room and corridor from random floor places,
// headings and eye heights, with the objects of the golden frames: every
// pixel of them goes into one digest, so that no change of the renderer's
// arithmetic, however rare the pixel it moves, goes unseen.
TEST_F(Scene, TwoHundredViewsGiveAFixedDigest)
{
    add(6.5, 4.0, &g_round);
    add(9.5, 6.5, &g_round);
    add(11.5, 1.5, &g_round);
    add(7.5, 3.5, &g_diamond);
    add(5.5, 7.2, &g_diamond, 64);
    std::mt19937 gen(21);  // its numbers are the same everywhere
    const int heights[] = {64, 100, 128, 150, 170};
    std::vector<unsigned char> all;
    int views = 0;
    while (views < 200) {
        int cx = (int)(gen() % 16), cy = (int)(gen() % 10);
        double fx = 0.05 + (gen() % 900) / 1000.0, fy = 0.05 + (gen() % 900) / 1000.0;
        int alfa = (int)(gen() % 0x1680000);
        int height = heights[gen() % 5];
        if (LEVEL[9 - cy][cx] != '.')
            continue;
        std::vector<unsigned char> f(FW * FH, 77);
        drawscene(world, (int)((cx + fx) * 65536), (int)((cy + fy) * 65536), height * 65536, alfa, FW, FH, f.data());
        all.insert(all.end(), f.begin(), f.end());
        views++;
    }
    EXPECT_EQ(fnv1a(all), 0x9697955a735c540bULL) << std::hex << "0x" << fnv1a(all);
}

TEST_F(Scene, FarFloorSeenThroughWallHoles)
{
    // A hall 150 cells long: near the horizon the floor and ceiling coordinates
    // pass the 32-bit range, and those rows show through the holes of the far
    // walls. They are drawn at the true coordinates, defined behaviour included.
    const std::string wall(150, '#');
    use({wall, "#" + std::string(148, '.') + "#", wall});
    const Golden cases[] = {
        {"long-hall", 1.5, 1.5, 0, 128, 0x780300a1ac86f8dULL},
        {"long-hall-askew", 1.2, 1.3, 0.4, 128, 0xef7b589febc27244ULL},
    };
    goldens(cases);
}

TEST_F(Scene, FiveHundredSprites)
{
    // 25 ranks of 20, every object at its own depth, at least 3 units from any
    // other, so that the order of drawing is fixed whatever the sort does with
    // depths less than 1 apart.
    for (int i = 0; i < 25; i++)
        for (int j = 0; j < 20; j++)
            add((1408 + 80 * i + 3 * j) / 256.0, (800 + 64 * j) / 256.0, j % 2 ? &g_diamond : &g_round);
    // The 500th visible object is not drawn, nearest of all though it is.
    Spritelist *last = add(14.0, 5.5, &g_marker);
    std::vector<unsigned char> f = view(14.5, 5.5, 180, 170);
    save(f, "sprites-500");
    EXPECT_EQ(std::count(f.begin(), f.end(), 0), 0);
    EXPECT_EQ(std::count(f.begin(), f.end(), 255), 0);
    EXPECT_EQ(fnv1a(f), 0x7c56d41480fc7dd2ULL) << std::hex << "0x" << fnv1a(f);
    EXPECT_EQ(DrawSpr[499].s, last->s);
}

TEST_F(Scene, OnlyTheFirst499VisibleObjectsAreDrawn)
{
    add(2.5, 7.0, &g_diamond)->draw = 0;  // not visible: does not count
    add(1.0, 7.0, &g_diamond);            // behind the eye: does not count
    Spritelist *first = nullptr;
    for (int i = 0; i < 498; i++) {
        Spritelist *n = add(7.5, 7.0, &g_diamond);
        if (first == nullptr)
            first = n;
    }
    add(5.0, 7.0, &g_marker);  // the 499th visible object
    add(4.5, 7.0, &g_marker);  // the 500th
    std::vector<unsigned char> f = view(3.0, 7.0, 0);
    // The 499th is drawn; the 500th, nearer and on top of it, is not.
    EXPECT_GT(std::count(f.begin(), f.end(), 255), 0);
    std::vector<unsigned char> with499 = f;
    add(5.0, 7.0, &g_diamond);  // the 501st
    EXPECT_EQ(view(3.0, 7.0, 0), with499);
    removeobj(first);
    std::vector<unsigned char> g = view(3.0, 7.0, 0);
    EXPECT_NE(g, with499) << "the 500th became the 499th and is drawn";
}

TEST_F(Scene, WallRowsAtDepth256And512)
{
    // Eye height 128 before a wall face 256 units ahead: rows -56 to 200, the
    // whole column; 512 units ahead: rows 8 to 136.
    std::vector<unsigned char> f = view(2.0, 4.5, 0);
    EXPECT_EQ(zbuf[160], 256);
    EXPECT_TRUE(is_wall(at(f, 160, 0)));
    EXPECT_TRUE(is_wall(at(f, 160, 199)));
    f = view(1.0, 4.5, 0);
    EXPECT_EQ(zbuf[160], 512);
    EXPECT_TRUE(is_surface(at(f, 160, 7)));
    EXPECT_TRUE(is_wall(at(f, 160, 8)));
    EXPECT_TRUE(is_wall(at(f, 160, 136)));
    EXPECT_TRUE(is_surface(at(f, 160, 137)));
}

// An open room of 20 x 20 cells inside a ring of walls.
std::vector<std::string> room20()
{
    std::vector<std::string> rows(20, "#" + std::string(18, '.') + "#");
    rows.front() = rows.back() = std::string(20, '#');
    return rows;
}

// Which texture column each screen column shows of a wall face 384 units
// ahead: the ray through column c meets it 1.5 * (160 - c) units left of the
// middle, and the column is a quarter of the coordinate along the face.
TEST_F(Scene, WallColumnsComeFromWhereTheRayMeetsTheWall)
{
    use(room20());
    for (int v = 0; v < 64; v++)
        for (int u = 0; u < 64; u++)
            txt1[v * 64 + u] = (unsigned char)(u + 1);
    struct Case {
        const char *what;
        double x, y, deg;
        int sign;  // the coordinate along the face grows with the column (+1) or against it
    } cases[] = {
        {"the east wall, looking along +x", 17.5, 10.5, 0, -1},
        {"the north wall, looking along +y", 10.5, 17.5, 90, +1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> f = view(c.x, c.y, c.deg);
        int checked = 0;
        for (int col = 0; col < FW; col++) {
            double along = 10.5 * 256 + c.sign * 1.5 * (col - 160);
            double q = along / 4;
            if (q - std::floor(q) < 0.05 || q - std::floor(q) > 0.95)
                continue;  // too near a texel's edge to call
            int u = (int)std::floor(q) & 63;
            for (int row = 10; row <= 140; row += 10)
                ASSERT_EQ(at(f, col, row), u + 1) << "column " << col << " row " << row;
            checked++;
        }
        EXPECT_GT(checked, 200);
    }
}

// Which texel each floor and ceiling pixel shows, with walls that let all of
// it through: the pixel of row r and column c lies dd ahead and
// dd * (160 - c) / 256 to the left, dd being 256 + 256 up / (128 - up) below
// the horizon and 256 * 128 / (up - 128) above it (up = 200 - r); the texel is
// a quarter of the whole units of each coordinate, divided toward zero, so
// behind the grid's origin the texture does not repeat evenly.
TEST_F(Scene, FloorAndCeilingTexelsLieWhereTheGeometrySays)
{
    use(room20());
    std::memset(txt1, 0, sizeof txt1);
    struct Case {
        const char *what;
        double x, y, deg;
    } cases[] = {
        {"in the middle, looking along +x", 10.5, 10.5, 0},
        {"beside the origin, looking along -x, past it", 1.5, 10.5, 180},
    };
    for (const Case &c : cases)
        for (int axis = 0; axis < 2; axis++) {
            SCOPED_TRACE(std::string(c.what) + (axis ? ", v" : ", u"));
            for (int v = 0; v < 64; v++)
                for (int u = 0; u < 64; u++)
                    txt2[v * 64 + u] = (unsigned char)((axis ? v : u) + 1);
            std::memcpy(txtc, txt2, sizeof txtc);
            std::vector<unsigned char> f = view(c.x, c.y, c.deg);
            double a = c.deg * 3.14159265358979 / 180, fx = std::cos(a), fy = std::sin(a);
            int checked = 0, behind = 0;
            for (int row = 0; row < FH; row++) {
                double up = 200 - row;
                if (std::fabs(up - 128) < 12)
                    continue;  // near the horizon the depth is too large to call
                double dd = up < 128 ? 256 + 256 * up / (128 - up) : 256 * 128 / (up - 128);
                for (int col = 0; col < FW; col += 7) {
                    double side = dd * (160 - col) / 256;
                    double x = c.x * 256 + dd * fx - side * fy, y = c.y * 256 + dd * fy + side * fx;
                    double at_axis = axis ? y : x;
                    if (at_axis - std::floor(at_axis) < 0.05 || at_axis - std::floor(at_axis) > 0.95)
                        continue;
                    int t = ((int)std::floor(at_axis) / 4) & 63;
                    ASSERT_EQ(at(f, col, row), t + 1) << "row " << row << " column " << col;
                    checked++;
                    behind += at_axis < 0;
                }
            }
            EXPECT_GT(checked, 5000);
            if (c.deg == 180 && axis == 0) {
                EXPECT_GT(behind, 1000) << "points behind the origin";
            }
        }
}

TEST_F(Scene, HiddenObjectsAndTheNearCut)
{
    std::vector<unsigned char> empty = view(1.5, 6.5, 0);
    // 64 units in front of the eye is drawn; 63.9 is not.
    Spritelist *n = add(114688 / 65536.0, 6.5, &g_round);
    EXPECT_NE(view(1.5, 6.5, 0), empty);
    n->s->xpos = 114662;
    EXPECT_EQ(view(1.5, 6.5, 0), empty);
    // An object whose draw is 0 is never drawn.
    n->s->xpos = 4 * 65536;
    EXPECT_NE(view(1.5, 6.5, 0), empty);
    n->draw = 0;
    EXPECT_EQ(view(1.5, 6.5, 0), empty);
}

TEST_F(Scene, LargerHeadingsLieLeft)
{
    struct Case {
        double deg;
        bool left;
    } cases[] = {{20, true}, {-20, false}};
    for (const Case &c : cases) {
        const double r = c.deg * 3.14159265358979 / 180;
        Spritelist *n = add(6.5 + 2 * std::cos(r), 7.0 + 2 * std::sin(r), &g_round);
        std::vector<unsigned char> f = view(6.5, 7.0, 0);
        int lo = FW, hi = -1;
        for (int x = 0; x < FW; x++)
            for (int y = 0; y < FH; y++)
                if (is_sprite(at(f, x, y))) {
                    lo = std::min(lo, x);
                    hi = std::max(hi, x);
                }
        ASSERT_LE(lo, hi) << c.deg;
        EXPECT_EQ(hi < FW / 2, c.left) << c.deg;
        EXPECT_EQ(lo > FW / 2, !c.left) << c.deg;
        removeobj(n);
    }
}

TEST_F(Scene, WallEdgeCutsASpriteColumnByColumn)
{
    add(6.5, 4.0, &g_round);
    const float depth = 6.5f * 256 - 1.5f * 256;
    // The columns the sprite covers in the open, then with the block in front
    // of its left half: drawn exactly where the wall lies farther than it.
    for (int y = 4; y <= 5; y++)
        for (int x = 3; x <= 4; x++)
            world.map[x + y * world.mapxsize] = CELL_FLOOR;
    std::vector<unsigned char> open = view(1.5, 4.0, 0);
    for (int y = 4; y <= 5; y++)
        for (int x = 3; x <= 4; x++)
            world.map[x + y * world.mapxsize] = CELL_WALL;
    std::vector<unsigned char> f = view(1.5, 4.0, 0);
    int shown = 0, hidden = 0;
    for (int x = 0; x < FW; x++) {
        bool in_open = false, drawn = false;
        for (int y = 0; y < FH; y++) {
            in_open |= is_sprite(at(open, x, y));
            drawn |= is_sprite(at(f, x, y));
        }
        EXPECT_EQ(drawn, in_open && (float)zbuf[x] > depth) << "column " << x;
        shown += drawn;
        hidden += in_open && !drawn;
    }
    EXPECT_GT(shown, 5);
    EXPECT_GT(hidden, 5);
}

// ---------------------------------------------------------------------------
// The view tool.

namespace {

const char VIEW_LEVEL[] =
    "Z Z Z Z Z Z Z Z \n"
    "Z     T     M Z \n"
    "Z   z z       Z \n"
    "Z P    1   2  Z \n"
    "Z Z Z Z Z Z Z Z ";

class ViewTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The pictures in their own directory; level and output beside the caller.
        std::filesystem::create_directory("pics");
        std::filesystem::current_path("pics");
        kit::write_game_pictures();
        std::filesystem::current_path("..");
        kit::write_file("lvl", VIEW_LEVEL);
    }
    // Runs the tool, drawing the classic game; its standard error is left in err.
    int run(const std::string &args)
    {
        std::string cmd = std::string(BOMBMAZE_BIN_DIR) + "/bombmaze-view --classic " + args + " 2>err";
        int st = std::system(cmd.c_str());
        err = kit::read_file("err");
        return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    kit::TempDir dir;
    std::string err;
};

}  // namespace

TEST_F(ViewTool, WritesTheViewThroughTheGamePalette)
{
    ASSERT_EQ(run("pics lvl 1.5 1.5 20 out.png"), 0) << err;
    EXPECT_EQ(err, "");
    ASSERT_EQ(run("-3 pics lvl 1.5 1.5 380 big.png 170"), 0) << err;

    // The same views drawn here, with the same pictures and level.
    std::filesystem::current_path("pics");
    ASSERT_EQ(load_textures(), 1);
    ASSERT_EQ(load_sprites(), 1);
    std::filesystem::current_path("..");
    std::vector<unsigned char> small(FW * FH), big(FW * FH);
    {
        World world;
        long long base = memcnt;  // the heap once the world is made
        ASSERT_EQ(load_map(world, "lvl", 1), 1);
        drawscene(world, 98304, 98304, 128 * 65536, 20 * 65536, FW, FH, small.data());
        drawscene(world, 98304, 98304, 170 * 65536, 20 * 65536, FW, FH, big.data());
        while (world.head->next != world.head)
            removeobj(world.head->next);
        free_map(world);
        EXPECT_EQ(memcnt, base);
    }
    unsigned char rgb[768];
    expandpal(palette, rgb);
    free_sprites();

    struct Case {
        const char *file;
        const std::vector<unsigned char> &frame;
        int scale;
    } cases[] = {{"out.png", small, 1}, {"big.png", big, 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        png_image image;
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        ASSERT_NE(png_image_begin_read_from_file(&image, c.file), 0);
        ASSERT_EQ(image.width, (unsigned)(FW * c.scale));
        ASSERT_EQ(image.height, (unsigned)(FH * c.scale));
        image.format = PNG_FORMAT_RGB;
        std::vector<unsigned char> pix(PNG_IMAGE_SIZE(image));
        ASSERT_NE(png_image_finish_read(&image, nullptr, pix.data(), 0, nullptr), 0);
        int wrong = 0;
        for (int y = 0; y < FH * c.scale; y++)
            for (int x = 0; x < FW * c.scale; x++) {
                int i = c.frame[(size_t)(y / c.scale * FW + x / c.scale)];
                const unsigned char *p = &pix[(size_t)(y * FW * c.scale + x) * 3];
                wrong += p[0] != rgb[i * 3] || p[1] != rgb[i * 3 + 1] || p[2] != rgb[i * 3 + 2];
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(ViewTool, RefusesBadRequestsWithOneLine)
{
    struct Case {
        const char *args;
        const char *says;
    } cases[] = {
        {"pics lvl 1.5 1.5", "usage"},
        {"pics lvl 1.5 1.5 0 out.png 128 9", "usage"},
        {"pics lvl 1,5 1.5 0 out.png", "bad position"},
        {"pics lvl 1.5 1.5 north out.png", "bad angle"},
        {"pics lvl 1.5 1.5 0 out.png 200", "bad eye height"},
        {"pics lvl 1.5 1.5 0 out.png 12.5", "bad eye height"},
        {"pics lvl 0.5 0.5 0 out.png", "inside a wall"},
        {"pics lvl 3.5 2.5 0 out.png", "inside a wall"},
        {"pics lvl 9.5 1.5 0 out.png", "outside the level"},
        {"pics lvl -1 1.5 0 out.png", "outside the level"},
        {"pics nolevel 1.5 1.5 0 out.png", "nolevel"},
        {"nopics lvl 1.5 1.5 0 out.png", "nopics"},
        {". lvl 1.5 1.5 0 out.png", "textures"},
        {"pics lvl 1.5 1.5 0 nodir/out.png", "cannot write"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(run(c.args), 2) << c.args;
        EXPECT_NE(err.find(c.says), std::string::npos) << c.args << ": " << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.args << ": " << err;
        EXPECT_FALSE(std::filesystem::exists("out.png")) << c.args;
    }
    // A level the loader refuses says where.
    kit::write_file("bad", "Z Z \nZ P Z ");
    EXPECT_EQ(run("pics bad 1.5 0.5 0 out.png"), 2);
    EXPECT_EQ(err.rfind("bombmaze-view: bad: 2:", 0), 0u) << err;
}

TEST_F(Scene, ViewsFromWallFacesAndCornersStayDefined)
{
    // Play keeps the eye away from the faces; a view from on one, or from a
    // corner, must still be defined behaviour (checked under UBSan) and fill
    // every pixel.
    add(6.5, 4.0, &g_round);
    const double spots[][2] = {{1.0, 4.5}, {3.0, 6.0}, {5.0, 5.0}, {1.0, 1.0}, {7.0, 2.0}};
    for (const auto &at : spots)
        for (int deg = 0; deg < 360; deg += 15) {
            std::vector<unsigned char> f = view(at[0], at[1], deg);
            EXPECT_EQ(std::count(f.begin(), f.end(), 0), 0) << at[0] << "," << at[1] << " " << deg;
        }
}
