// assets/pictures: the game's textures, palette and strip frames read from their files, and the themes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/cel.h"
#include "assets/pictures.h"
#include "base/myalloc.h"
#include "base/settings.h"
#include "kit/files.h"
#include "kit/pictures.h"

using namespace bombmaze;
using namespace kit;

TEST(Pictures, TexturesAndPaletteComeFromTxt1sm)
{
    TempDir dir;
    write_file("txt1sm.cel", cel_strip(1, 64, 64, 0));
    ASSERT_EQ(load_textures(), 1);
    for (int j = 0; j < 768; j++)
        ASSERT_EQ(palette[j], j % 64) << j;
    EXPECT_EQ(std::memcmp(txt1, txt2, 4096), 0);
    EXPECT_EQ(std::memcmp(txt1, txtc, 4096), 0);
    EXPECT_EQ(txt1[0], 1);
    EXPECT_EQ(txt1[300], 300 % 251 + 1);
}

TEST(Pictures, StripFramesSkipEveryHeaderAndPalette)
{
    TempDir dir;
    write_game_pictures();
    int base = memcnt;
    ASSERT_EQ(load_sprites(), 1);
    // Frame k of a strip has its pixels at CEL_PIXELS + k * (CEL_PIXELS + w * h).
    for (int k = 0; k < 8; k++) {
        EXPECT_EQ(tut[k].n1, 1);
        EXPECT_EQ(tut[k].n2, k);
        EXPECT_EQ(tut[k].xs, 128);
        EXPECT_EQ(tut[k].d[0], (7 * k + 1) % 251 + 1) << k;
        EXPECT_EQ(muf[k].d[16383], (16383 + 7 * k + 2) % 251 + 1) << k;
    }
    EXPECT_EQ(bomba[3].d[5], (5 + 21 + 3) % 251 + 1);
    EXPECT_EQ(bum[2].n1, 4);
    EXPECT_EQ(bonus1.n1, 5);
    EXPECT_EQ(bonus1.n2, 0);
    EXPECT_EQ(bonus2.n1, 6);
    EXPECT_EQ(bonus2.n2, 0);
    EXPECT_EQ(bonus2.d[0], 7);
    free_sprites();
    EXPECT_EQ(memcnt, base);
}

TEST(Pictures, ShortFileReadsAsZeroAndMissingFileFails)
{
    TempDir dir;
    write_game_pictures();
    std::string bumy = cel_strip(4, 128, 128, 4);
    write_file("bumy.cel", bumy.substr(0, CEL_PIXELS + 100));
    ASSERT_EQ(load_sprites(), 1);
    EXPECT_EQ(bum[0].d[99], (99 + 4) % 251 + 1);
    EXPECT_EQ(bum[0].d[100], 0);
    EXPECT_EQ(bum[3].d[0], 0);
    free_sprites();
    int base = memcnt;
    std::remove("bonus2.cel");
    EXPECT_EQ(load_sprites(), 0);
    // The game ends when a picture is missing; here what was read before it
    // goes back by hand, so that the rest of a one-process run starts clean.
    for (Gfx *strip : {tut, muf})
        for (int k = 0; k < 8; k++)
            free_gfx(strip[k]);
    for (Gfx *strip : {bomba, bum})
        for (int k = 0; k < 4; k++)
            free_gfx(strip[k]);
    free_gfx(bonus1);
    EXPECT_EQ(memcnt, base) << "everything but the missing picture was read";
}

namespace {

// A theme file of count 64 x 64 pictures (or side x side), picture k's texel i
// being (i + 37 * k + seed) % 251 + 1, in the layout mkdata writes.
void write_theme(const char *name, int count, int side, int seed)
{
    std::vector<std::vector<unsigned char>> pix(count, std::vector<unsigned char>((size_t)side * side));
    std::vector<CelPicture> pics;
    for (int k = 0; k < count; k++) {
        for (int i = 0; i < side * side; i++)
            pix[k][i] = (unsigned char)((i + 37 * k + seed) % 251 + 1);
        pics.push_back({side, side, pix[k].data()});
    }
    unsigned char pal[768] = {};
    ASSERT_EQ(writecel(name, pal, pics.data(), count), 1);
}

// The four textures a theme fills, one after another.
std::string textures()
{
    std::string s;
    for (const unsigned char *t : {txt1, txtz, txt2, txtc})
        s.append((const char *)t, 4096);
    return s;
}

std::string picture(int k, int seed)
{
    std::string s(4096, '\0');
    for (int i = 0; i < 4096; i++)
        s[i] = (char)((i + 37 * k + seed) % 251 + 1);
    return s;
}

class Themes : public ::testing::Test {
protected:
    void SetUp() override
    {
        classic = 0;
        write_file("txt1sm.cel", cel_strip(1, 64, 64, 0));
        write_file("txt2sm.cel", cel_strip(1, 64, 64, 5));
        ASSERT_EQ(load_textures(), 1);
        ASSERT_EQ(load_txtz(), 1);
        stone = textures();
        write_theme("theme-test.cel", 4, 64, 9);
    }
    void TearDown() override { classic = 1; }
    TempDir dir;
    std::string stone;  // the textures as load_textures and load_txtz left them
};

}  // namespace

TEST_F(Themes, ThemeFillsWallBreakableFloorAndCeilingAndStoneRestoresThem)
{
    ASSERT_EQ(load_theme("test"), 1);
    EXPECT_EQ(textures(), picture(0, 9) + picture(1, 9) + picture(2, 9) + picture(3, 9));
    ASSERT_EQ(load_theme("stone"), 1);
    EXPECT_EQ(textures(), stone);
}

TEST_F(Themes, AThemeThatCannotBeReadChangesNothing)
{
    ASSERT_EQ(load_theme("test"), 1);
    const std::string before = textures();
    std::string whole = read_file("theme-test.cel");
    write_file("theme-short.cel", whole.substr(0, whole.size() - 1));
    write_file("theme-three.cel", whole.substr(0, whole.size() / 4 * 3));
    write_theme("theme-small.cel", 4, 32, 9);
    std::string bad = whole;
    bad[0] = 'X';  // not the CEL magic
    write_file("theme-magic.cel", bad);
    std::filesystem::create_directory("theme-dir.cel");
    const std::string toolong(33, 'a');  // past the longest name a theme may have
    write_file("theme-" + toolong + ".cel", whole);
    write_file("theme-Test.cel", whole);
    const std::string names[] = {"none", "short",    "three", "small", "magic", "dir", "", "../dir/theme-test",
                                 "Test", "test.cel", toolong};
    for (const std::string &n : names) {
        const char *name = n.c_str();
        EXPECT_EQ(load_theme(name), 0) << "'" << name << "'";
        EXPECT_EQ(textures(), before) << "'" << name << "'";
    }
    // Stone reads its own files again: without the breakable wall's it fails whole.
    std::remove("txt2sm.cel");
    EXPECT_EQ(load_theme("stone"), 0);
    EXPECT_EQ(textures(), before);
}

TEST_F(Themes, TheClassicLookTakesNoTheme)
{
    classic = 1;
    EXPECT_EQ(load_theme("test"), 0);
    EXPECT_EQ(textures(), stone);
    std::memset(txt1, 7, sizeof txt1);  // stone is what classic shows: nothing is read
    EXPECT_EQ(load_theme("stone"), 1);
    EXPECT_EQ(txt1[0], 7);
}
