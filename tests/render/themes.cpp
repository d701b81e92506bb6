// render/themes: the default look's themes in the scene: the ceiling from a texture of its own,
// the shipped themes drawn from their files, and bombmaze-view --theme.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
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

std::vector<unsigned char> draw(const World &w, double x, double y, int deg, int height)
{
    std::vector<unsigned char> f(64000, 77);
    drawscene(w, (int)(x * 65536), (int)(y * 65536), height << 16, deg * 65536, 320, 200, f.data());
    return f;
}

}  // namespace

// With a ceiling apart from the floor every pixel above the horizon that the
// walls left (their colour-0 texels included) shows the ceiling's texel where
// the floor's was, and nothing else changes.
TEST(ThemedScene, TheCeilingComesFromItsOwnTextureAndNothingElseChanges)
{
    classic = 0;
    World w;
    std::vector<std::string> rows(16, "#" + std::string(14, '.') + "#");
    rows[0] = rows[15] = std::string(16, '#');
    rows[4][5] = rows[9][10] = '#';
    rows[7][3] = rows[12][8] = 'z';
    kit::use_grid(w, rows);
    for (int i = 0; i < 4096; i++) {
        // Walls 201 up, with holes of colour 0; floor 1 to 100, ceiling 101 up.
        txt1[i] = (i / 64) % 16 == 5 && i % 64 > 20 && i % 64 < 40 ? 0 : (unsigned char)(201 + i % 50);
        txtz[i] = (unsigned char)(201 + (i / 64) % 50);
        txt2[i] = (unsigned char)(1 + (i * 7 + i / 64) % 100);
    }
    struct Case {
        double x, y;
        int deg, height;
    } cases[] = {{2.5, 2.5, 20, 128}, {13.5, 7.5, 180, 64}, {7.5, 1.5, 95, 170}, {1.2, 14.8, 300, 128}};
    for (const Case &c : cases)
        for (bool lanes : {true, false}) {
            SCOPED_TRACE(testing::Message()
                         << c.x << "," << c.y << " " << c.deg << " at " << c.height << (lanes ? "" : " scalar"));
            scene_lanes = lanes;
            std::memcpy(txtc, txt2, sizeof txtc);
            std::vector<unsigned char> same = draw(w, c.x, c.y, c.deg, c.height);
            for (int i = 0; i < 4096; i++)
                txtc[i] = (unsigned char)(txt2[i] + 100);
            std::vector<unsigned char> apart = draw(w, c.x, c.y, c.deg, c.height);
            int horizon = 200 - c.height, ceiling = 0, holes = 0;
            for (int row = 0; row < 200; row++)
                for (int col = 0; col < 320; col++) {
                    int a = same[row * 320 + col], b = apart[row * 320 + col];
                    ASSERT_NE(a, 0);
                    if (a > 200 || row > horizon) {
                        ASSERT_EQ(b, a) << col << "," << row;
                        continue;
                    }
                    ASSERT_EQ(b, a + 100) << col << "," << row;
                    ceiling++;
                    // A hole in a wall: the wall's rows lie above and below.
                    holes += row > 0 && same[(row - 1) * 320 + col] > 200;
                }
            EXPECT_GT(ceiling, 2000);
            EXPECT_GT(holes, 0) << "no ceiling seen through a wall";
        }
    scene_lanes = true;
    classic = 1;
}

// Level 1 from its start in each shipped theme, written to test-out as
// theme-NAME.png: the breakable wall ahead reads apart from the solid ones,
// and the ceiling, floor and walls each show their own picture.
TEST(ThemedScene, ScreenshotsOfTheShippedThemes)
{
    classic = 0;
    std::error_code ec;
    std::filesystem::path here = std::filesystem::current_path(ec);
    std::filesystem::current_path(BOMBMAZE_DATA_DIR, ec);
    ASSERT_FALSE(ec) << BOMBMAZE_DATA_DIR;
    ASSERT_TRUE(load_textures() && load_txtz() && load_sprites());
    World w;
    std::string level = std::string(BOMBMAZE_SOURCE_DIR) + "/data/levels/level1";
    ASSERT_EQ(load_map(w, level.c_str(), 1), 1);
    ASSERT_EQ(getmap(w, 4, w.ply), CELL_BREAKABLE) << "the view looks at a breakable wall";
    const double x = w.plx + 0.5, y = w.ply + 0.5;
    std::filesystem::create_directories(BOMBMAZE_OUT_DIR);
    for (const char *name : {"brick", "wood", "metal"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(load_theme(name), 1);
        std::vector<unsigned char> f = draw(w, x, y, 0, 128);
        std::string out = std::string(BOMBMAZE_OUT_DIR) + "/theme-" + name + ".png";
        EXPECT_EQ(writepng(out.c_str(), f.data(), 320, 200, palette), 1) << out;
        std::set<int> colours(f.begin(), f.end()), ceiling(txtc, txtc + 4096), floor(txt2, txt2 + 4096);
        EXPECT_GT(colours.size(), 24u);
        // The top row's and the bottom row's middle: ceiling and floor.
        for (int col = 140; col < 180; col++) {
            EXPECT_TRUE(ceiling.count(f[col])) << col;
            EXPECT_TRUE(floor.count(f[199 * 320 + col])) << col;
        }
        // The same view with the breakable wall in the solid one's picture:
        // the middle of the frame, where it stands, is another picture.
        unsigned char cracked[4096];
        std::memcpy(cracked, txtz, sizeof cracked);
        std::memcpy(txtz, txt1, sizeof txtz);
        std::vector<unsigned char> solid = draw(w, x, y, 0, 128);
        std::memcpy(txtz, cracked, sizeof txtz);
        int differ = 0;
        for (int row = 40; row < 110; row++)
            for (int col = 120; col < 200; col++)
                differ += f[row * 320 + col] != solid[row * 320 + col];
        EXPECT_GT(differ, 70 * 80 / 5);
    }
    ASSERT_EQ(load_theme("stone"), 1);
    while (w.head->next != w.head)
        removeobj(w.head->next);
    free_map(w);
    free_sprites();
    std::filesystem::current_path(here, ec);
    classic = 1;
}

TEST(ViewToolThemes, DrawsTheThemeItIsGivenOrTheEpisodesAndRefusesOneItCannotRead)
{
    kit::TempDir dir;
    std::filesystem::create_directory("pics");
    for (const char *name : {"txt1sm.cel", "txt2sm.cel", "tutoni.cel", "mufloni.cel", "bomby.cel", "bumy.cel",
                             "bonus1.cel", "bonus2.cel", "theme-metal.cel"})
        std::filesystem::copy_file(std::string(BOMBMAZE_DATA_DIR) + "/" + name, std::string("pics/") + name);
    kit::write_file("lvl", "Z Z Z Z Z \nZ Z z Z Z \nZ   P   Z \nZ Z Z Z Z ");
    std::string err;
    auto view = [&err](const std::string &args) {
        std::string cmd = std::string(BOMBMAZE_BIN_DIR) + "/bombmaze-view " + args + " 2>err";
        int st = std::system(cmd.c_str());
        err = kit::read_file("err");
        return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    };
    ASSERT_EQ(view("--theme metal pics lvl 2.5 1.5 90 metal.png"), 0) << err;
    ASSERT_EQ(view("pics lvl 2.5 1.5 90 stone.png"), 0) << err;
    ASSERT_EQ(view("--theme stone pics lvl 2.5 1.5 90 stone2.png"), 0) << err;
    ASSERT_EQ(view("-3 --theme metal pics lvl 2.5 1.5 90 big.png"), 0) << err;
    EXPECT_NE(kit::read_file("metal.png"), kit::read_file("stone.png"));
    EXPECT_EQ(kit::read_file("stone.png"), kit::read_file("stone2.png"));
    // A level the data's episode lists is drawn in its theme unless told otherwise.
    kit::write_file("pics/episode", "lvl metal 10 The level\n");
    ASSERT_EQ(view("pics lvl 2.5 1.5 90 listed.png"), 0) << err;
    EXPECT_EQ(kit::read_file("listed.png"), kit::read_file("metal.png"));
    ASSERT_EQ(view("--theme stone pics lvl 2.5 1.5 90 told.png"), 0) << err;
    EXPECT_EQ(kit::read_file("told.png"), kit::read_file("stone.png"));
    struct Case {
        const char *args, *says;
    } cases[] = {
        {"--theme brick pics lvl 2.5 1.5 90 out.png", "theme-brick.cel"},
        {"--theme ../pics/theme-metal pics lvl 2.5 1.5 90 out.png", "no theme"},
        {"--classic --theme metal pics lvl 2.5 1.5 90 out.png", "--classic"},
        {"--theme metal --classic pics lvl 2.5 1.5 90 out.png", "--classic"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(view(c.args), 2) << c.args;
        EXPECT_NE(err.find(c.says), std::string::npos) << c.args << ": " << err;
        EXPECT_FALSE(std::filesystem::exists("out.png")) << c.args;
    }
}
