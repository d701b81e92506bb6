// render/walls: breakable walls in their own texture, chosen per column from the cell the
// ray met; the classic game draws every wall alike.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/pictures.h"
#include "assets/png.h"
#include "base/settings.h"
#include "kit/files.h"
#include "kit/grid.h"
#include "render/engine.h"
#include "world/map.h"
#include "world/objects.h"

using namespace bombmaze;

namespace {

const unsigned char SOLID = 11, CRACKED = 22, FLOOR = 33;
const int HORIZON = 200 - 128;  // the eye's row at play height

// A room with one breakable cell in the middle of each side, and one in the room.
const std::vector<std::string> ROOM = {
    "#########", "#...z...#", "#.......#", "#.......#", "#z..z..z#", "#.......#", "#.......#", "#...z...#", "#########",
};

class Walls : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::memset(txt1, SOLID, sizeof txt1);
        std::memset(txtz, CRACKED, sizeof txtz);
        std::memset(txt2, FLOOR, sizeof txt2);
        std::memset(txtc, FLOOR, sizeof txtc);
    }
    void TearDown() override { classic = 1; }
    std::vector<unsigned char> view(const std::vector<std::string> &rows, double x, double y, int deg, int mode)
    {
        kit::use_grid(world, rows);
        classic = mode;
        std::vector<unsigned char> f(64000);
        drawscene(world, (int)(x * 65536), (int)(y * 65536), 128 << 16, deg * 65536, 320, 200, f.data());
        return f;
    }
    bombmaze::World world;  // the room seen
};

}  // namespace

TEST_F(Walls, EachColumnShowsTheWallItsRayMet)
{
    std::vector<std::string> solid = ROOM;
    for (std::string &r : solid)
        for (char &c : r)
            c = c == 'z' ? '#' : c;
    // Facing each side from the room's middle row or column, a cell short of the centre.
    struct Case {
        double x, y;
        int deg;
    } cases[] = {{2.5, 4.5, 0}, {4.5, 2.5, 90}, {6.5, 4.5, 180}, {4.5, 6.5, 270}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.deg);
        std::vector<unsigned char> f = view(ROOM, c.x, c.y, c.deg, 0);
        std::vector<unsigned char> whole = view(solid, c.x, c.y, c.deg, 0);
        // Every column is one wall or the other from top to bottom; only the
        // broad middle shows the breakable cell ahead.
        int cracked = 0;
        for (int col = 0; col < 320; col++) {
            unsigned char at = f[HORIZON * 320 + col];
            ASSERT_TRUE(at == SOLID || at == CRACKED) << col;
            for (int row = 0; row < 200; row++) {
                unsigned char p = f[row * 320 + col];
                ASSERT_TRUE(p == at || p == FLOOR) << col << "," << row;
                ASSERT_EQ(p == FLOOR, whole[row * 320 + col] == FLOOR) << "the same walls, in another texture";
            }
            cracked += at == CRACKED;
            if (col < 60 || col >= 260) {
                EXPECT_EQ(at, SOLID) << col;
            }
        }
        EXPECT_EQ(f[HORIZON * 320 + 160], CRACKED);
        EXPECT_GT(cracked, 40);
        EXPECT_EQ(view(ROOM, c.x, c.y, c.deg, 1), view(solid, c.x, c.y, c.deg, 1)) << "classic: all walls alike";
    }
    // From inside a breakable cell (walls do not stop every player) its own faces are met.
    std::vector<unsigned char> inside = view(ROOM, 4.5, 4.5, 0, 0);
    for (int col = 0; col < 320; col++)
        ASSERT_EQ(inside[HORIZON * 320 + col], CRACKED) << col;
}

// A breakable wall beside solid ones in the game's own pictures, as a screenshot.
TEST_F(Walls, ScreenshotOfABreakableWallBesideSolidOnes)
{
    kit::TempDir dir;
    for (const char *name : {"txt1sm.cel", "txt2sm.cel"})
        std::filesystem::copy_file(std::string(BOMBMAZE_DATA_DIR) + "/" + name, name);
    ASSERT_EQ(load_textures(), 1);
    ASSERT_EQ(load_txtz(), 1);
    std::vector<unsigned char> f = view({"#######", "###z###", "#.....#", "#.....#", "#######"}, 3.5, 1.1, 90, 0);
    std::string out = std::string(BOMBMAZE_OUT_DIR) + "/feedback-breakable";
    ASSERT_EQ(writepng((out + ".png").c_str(), f.data(), 320, 200, palette), 1);
    std::vector<unsigned char> big(960 * 600);
    for (int y = 0; y < 600; y++)
        for (int x = 0; x < 960; x++)
            big[(size_t)y * 960 + x] = f[y / 3 * 320 + x / 3];
    ASSERT_EQ(writepng((out + "-3x.png").c_str(), big.data(), 960, 600, palette), 1);
}

// bombmaze-view draws what the game draws: breakable walls in their stone, or
// with --classic (before the positional arguments, either side of -3) every
// wall alike, which needs no txt2sm.cel.
TEST(ViewToolWalls, DrawsTheBreakableStoneUnlessClassic)
{
    kit::TempDir dir;
    std::filesystem::create_directory("pics");
    for (const char *name :
         {"txt1sm.cel", "txt2sm.cel", "tutoni.cel", "mufloni.cel", "bomby.cel", "bumy.cel", "bonus1.cel", "bonus2.cel"})
        std::filesystem::copy_file(std::string(BOMBMAZE_DATA_DIR) + "/" + name, std::string("pics/") + name);
    kit::write_file("cracked", "Z Z Z Z Z \nZ Z z Z Z \nZ   P   Z \nZ Z Z Z Z ");
    kit::write_file("solid", "Z Z Z Z Z \nZ Z Z Z Z \nZ   P   Z \nZ Z Z Z Z ");
    auto view = [](const std::string &args) {
        std::string cmd = std::string(BOMBMAZE_BIN_DIR) + "/bombmaze-view " + args + " 2>err";
        int st = std::system(cmd.c_str());
        return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    };
    ASSERT_EQ(view("pics cracked 2.5 1.5 90 a.png"), 0) << kit::read_file("err");
    ASSERT_EQ(view("pics solid 2.5 1.5 90 b.png"), 0);
    ASSERT_EQ(view("--classic pics cracked 2.5 1.5 90 c.png"), 0);
    ASSERT_EQ(view("--classic pics solid 2.5 1.5 90 d.png"), 0);
    EXPECT_NE(kit::read_file("a.png"), kit::read_file("b.png")) << "the cracked stone";
    EXPECT_EQ(kit::read_file("c.png"), kit::read_file("d.png")) << "classic: every wall alike";
    EXPECT_EQ(kit::read_file("b.png"), kit::read_file("d.png")) << "solid walls are the same in both";
    ASSERT_EQ(view("-3 --classic pics cracked 2.5 1.5 90 e.png"), 0);
    ASSERT_EQ(view("--classic -3 pics cracked 2.5 1.5 90 f.png"), 0);
    EXPECT_EQ(kit::read_file("e.png"), kit::read_file("f.png"));
    std::remove("pics/txt2sm.cel");
    EXPECT_EQ(view("pics cracked 2.5 1.5 90 g.png"), 2);
    EXPECT_NE(kit::read_file("err").find("txt2sm.cel"), std::string::npos) << kit::read_file("err");
    EXPECT_EQ(view("--classic pics cracked 2.5 1.5 90 g.png"), 0);
}
