// assets/pictures: the game's textures, palette and strip frames read from their files.
#include <gtest/gtest.h>

#include <cstring>

#include "assets/cel.h"
#include "assets/pictures.h"
#include "base/myalloc.h"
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
