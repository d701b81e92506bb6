// world/geom: the grid's ray cast and the small geometry helpers.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "kit/grid.h"
#include "world/geom.h"
#include "world/map.h"
#include "world/world.h"

using namespace bombmaze;

namespace {

// A grid given as text, top line first like a level file: '#' wall, 'z'
// breakable wall, '.' floor.
class Grid : public ::testing::Test {
protected:
    void use(const std::vector<std::string> &rows) { kit::use_grid(w, rows); }
    World w;
};

struct RayCase {
    const char *what;
    std::vector<std::string> grid;
    float x0, y0, x1, y1;
    int side;
    float hx, hy;
};

}  // namespace

TEST_F(Grid, RaycastStopsAtTheFirstOpaqueBoundary)
{
    const std::vector<std::string> open = {"....", "....", "...."};
    const RayCase cases[] = {
        // An open row: the map's edge is the wall.
        {"+x to the edge", open, 128, 384, 200, 384, 0, 1024, 384},
        {"-x to the edge", open, 900, 384, 100, 384, 0, 0, 384},
        {"+y to the edge", open, 128, 384, 128, 500, 1, 128, 768},
        {"-y to the edge", open, 700, 600, 700, 599, 1, 700, 0},
        // The second point only gives the direction: the ray runs on past it.
        {"past the second point", open, 128, 128, 129, 128, 0, 1024, 128},
        // A grid line through the start never stops the ray, even beside a wall.
        {"away from a column face it starts on", {"....", "..#.", "...."}, 512, 384, 400, 384, 0, 0, 384},
        {"away from a row face it starts on", {"..#.", "....", "...."}, 640, 512, 640, 400, 1, 640, 0},
        {"into a wall from its face: the far face stops it", {"....", "#...", "...."}, 256, 384, 200, 384, 0, 0, 384},
        // Both cells beside a crossed line are tested, whichever way the ray runs.
        {"a wall face seen from -x", {"....", "..#.", "...."}, 128, 384, 200, 384, 0, 512, 384},
        {"a wall face seen from +x", {"....", "#...", "...."}, 900, 384, 800, 384, 0, 256, 384},
        {"breakable walls stop rays too", {"....", ".z..", "...."}, 900, 384, 800, 384, 0, 512, 384},
        {"a ray from inside a wall stops at the first line", {"....", "....", ".#.."}, 384, 128, 500, 128, 0, 512, 128},
        {"a row wall above", {"..#.", "....", "...."}, 640, 128, 640, 200, 1, 640, 512},
        // Both passes stop at the same corner: the vertical pass wins the tie.
        {"through a corner", {"....", ".#..", "...."}, 128, 128, 129, 129, 0, 256, 256},
        // The nearer of the two passes wins.
        {"horizontal nearer", {"....", "....", "...."}, 128, 128, 256, 640, 1, 288, 768},
        {"vertical nearer", {"....", "....", "...."}, 640, 128, 768, 192, 0, 1024, 320},
    };
    for (const RayCase &c : cases) {
        SCOPED_TRACE(c.what);
        use(c.grid);
        float hx = -1, hy = -1;
        EXPECT_EQ(raycast(w, c.x0, c.y0, c.x1, c.y1, &hx, &hy), c.side);
        EXPECT_FLOAT_EQ(hx, c.hx);
        EXPECT_FLOAT_EQ(hy, c.hy);
    }
}

TEST_F(Grid, RaycastWithoutDirectionReturnsTheStart)
{
    use({"....", "...."});
    float hx = -1, hy = -1;
    EXPECT_EQ(raycast(w, 300, 200, 300, 200, &hx, &hy), 0);
    EXPECT_EQ(hx, 300);
    EXPECT_EQ(hy, 200);
}

TEST_F(Grid, RaycastNearlyAlongAnAxisStaysDefined)
{
    // The vertical pass's crossings lie far beyond the int range: the horizontal
    // pass must still win, and no conversion may misbehave (checked under UBSan).
    use({"....", "....", "...."});
    float hx = -1, hy = -1;
    EXPECT_EQ(raycast(w, 128, 128, 128.001f, 1e6f, &hx, &hy), 1);
    EXPECT_NEAR(hx, 128, 0.01);
    EXPECT_EQ(hy, 768);
    EXPECT_EQ(raycast(w, 128, 128, 1e30f, 128.0001f, &hx, &hy), 0);
    EXPECT_EQ(hx, 1024);
    EXPECT_NEAR(hy, 128, 0.01);
}

TEST(Isect, MeetsUnboundedLinesAndRefusesParallelOnes)
{
    struct Case {
        float l[8];
        int result;
        float ix, iy;
    } cases[] = {
        {{0, 0, 2, 2, 0, 2, 2, 0}, 1, 1, 1},
        // Beyond both segments.
        {{0, 0, 1, 0, 5, 1, 5, 2}, 1, 5, 0},
        {{0, 0, 1, 1, 0, 1, 1, 2}, 0, -7, -7},
        // The threshold is absolute: these short lines differ in direction but
        // their determinant is below 1e-05.
        {{0, 0, 0.001f, 0, 0, 0, 0, 0.001f}, 0, -7, -7},
        {{0, 0, 0.01f, 0, 0, 0, 0, 0.01f}, 1, 0, 0},
    };
    for (const Case &c : cases) {
        float ix = -7, iy = -7;
        EXPECT_EQ(isect(c.l[0], c.l[1], c.l[2], c.l[3], c.l[4], c.l[5], c.l[6], c.l[7], &ix, &iy), c.result);
        EXPECT_FLOAT_EQ(ix, c.ix);
        EXPECT_FLOAT_EQ(iy, c.iy);
    }
}

TEST(Dist, IsSignedAlongTheLine)
{
    struct Case {
        float p[6];
        float d;
    } cases[] = {
        {{0, 0, 1, 0, 3, 0}, 3},
        {{0, 0, 1, 0, -3, 0}, -3},
        {{0, 0, 1, 0, 3, 4}, 5},
        {{10, 10, 11, 10, 7, 6}, -5},
        // A vertical line: the ratio is taken from y.
        {{0, 0, 0, 1, 0, -2}, -2},
        {{0, 0, 0.00005f, 1, 0, -2}, -2},
        {{4, 4, 5, 5, 4, 4}, 0},
    };
    for (const Case &c : cases) {
        float d = dist(c.p[0], c.p[1], c.p[2], c.p[3], c.p[4], c.p[5]);
        EXPECT_FLOAT_EQ(d, c.d);
        if (c.d == 0) {
            EXPECT_FALSE(std::signbit(d)) << "P3 at P1 counts as positive";
        }
    }
    EXPECT_EQ(sgn(0.0f), 1.0f);
    EXPECT_EQ(sgn(-0.0f), 1.0f);
    EXPECT_EQ(sgn(-1e-30f), -1.0f);
}

TEST(Compy, ProjectsHeightsOntoRows)
{
    struct Case {
        int h;
        float e;
        int f, z;
        float d;
        int row;
    } cases[] = {
        {200, 128, 256, 0, 256, 200},
        {200, 128, 256, 256, 256, -56},
        {200, 128, 256, 0, 512, 136},
        {200, 128, 256, 256, 512, 8},
        {200, 128, 256, 128, 700, 72},
        {200, 170, 256, 0, 256, 200},
        {200, 64, 256, 256, 1024, 88},
        {200, 128, 256, 64, 1000, 88},
        // Truncation toward zero on both sides of row 0.
        {200, 128, 256, 256, 300, -37},
        {200, 128, 256, 256, 450, 0},
        // A depth of 0 (the eye on a face) gives the far end of the int range.
        {200, 128, 256, 0, 0, INT_MAX},
        {200, 128, 256, 256, 0, INT_MIN},
    };
    for (const Case &c : cases) {
        int row = 12345;
        compy(c.h, c.e, c.f, c.z, c.d, &row);
        EXPECT_EQ(row, c.row) << "z " << c.z << " d " << c.d;
    }
}

TEST(Getalfa, HeadingsOfUnitStepsAndTheFullTurn)
{
    struct Case {
        float x1, y1, x2, y2;
        int alfa;
    } cases[] = {
        {0, 0, 1, 0, 0},
        {0, 0, 0, 1, 5898239},  // pi to ten digits puts it one below 0x5A0000
        {0, 0, -1, 0, 11796479},
        {0, 0, 0, -1, 17694720},
        {0, 0, 1, 1, 2949120},
        {0, 0, -1, -1, 14745600},
        {0, 0, 1, -1e-5f, 23592960},  // the cosine rounds to 1: a full turn, not 0
        {384, 128, 128, 640, 7639207},
        {10.5f, 3.25f, -7.75f, 2.0f, 12053267},
        // In single precision, as the game has it: each difference and square
        // in double would give one more or one less.
        {96.125f, 737.375f, 967.25f, 1.125f, 20958181},
        {394.375f, 196.625f, 986.5f, 731.25f, 2757664},
        {85.125f, 486.25f, 305, 978.5f, 4320850},
        {49.5f, 738.25f, 972.25f, 105.375f, 21335601},
        {68.375f, 241, 980.125f, 863.125f, 2248365},
        {5, 5, 5, 5, 0},  // no direction
        // An infinite coordinate makes the cosine NaN, taken as straight ahead:
        // 0, or the full turn when the target lies below.
        {0, 0, INFINITY, 0, 0},
        {0, 0, INFINITY, -1, 23592960},
        {0, 0, -INFINITY, INFINITY, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(getalfa(c.x1, c.y1, c.x2, c.y2), c.alfa) << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2;
}

TEST(Swp, ExchangesTwoValues)
{
    float a = 1.5f, b = -2.0f;
    swp(&a, &b);
    EXPECT_EQ(a, -2.0f);
    EXPECT_EQ(b, 1.5f);
}

TEST(Ftoi, TruncatesTowardZeroWithinTheIntRange)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float v;
        int i;
    } cases[] = {
        {1.9f, 1},
        {-1.9f, -1},
        {-0.5f, 0},
        {3e9f, INT_MAX},
        {-3e9f, INT_MIN},
        {inf, INT_MAX},
        {-inf, INT_MIN},
        {std::nanf(""), INT_MIN},
        {-2147483648.0f, INT_MIN},
        {2147483520.0f, 2147483520},
        {2147483648.0f, INT_MAX},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ftoi(c.v), c.i) << c.v;
}
