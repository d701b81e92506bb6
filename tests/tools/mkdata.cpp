// tools/mkdata: the pictures it makes, in the layouts the loaders read and alike on every run, and the shipped levels.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "assets/cel.h"
#include "assets/episode.h"
#include "assets/pictures.h"
#include "assets/themelayout.h"
#include "base/myalloc.h"
#include "check.h"
#include "kit/files.h"
#include "world/map.h"
#include "world/objects.h"

using namespace bombmaze;
using kit::read_file;
using kit::TempDir;

namespace {

const char *const pictures[] = {"txt1sm.cel", "tutoni.cel", "mufloni.cel", "bomby.cel", "bumy.cel",
                                "bonus1.cel", "bonus2.cel", "menu.cel",    "ptr.cel",   "mboxes.cel",
                                "intro.cel",  "txt2sm.cel", "hud.cel",     "ending.cel"};
const char *const themefiles[] = {"theme-brick.cel", "theme-wood.cel", "theme-metal.cel"};
// The shipped levels: every level of the episode, and the custom map.
std::vector<std::string> levels(void)
{
    std::vector<EpisodeLevel> list;
    std::string why;
    read_episode((std::string(BOMBMAZE_SOURCE_DIR) + "/data/levels/" + EPISODE_FILE).c_str(), list, why);
    std::vector<std::string> names = {"mapa"};
    for (const EpisodeLevel &l : list)
        if (l.file != "mapa")
            names.push_back(l.file);
    return names;
}

std::string data(const std::string &name)
{
    return read_file(std::string(BOMBMAZE_DATA_DIR) + "/" + name);
}

std::string level(const std::string &name)
{
    return read_file(std::string(BOMBMAZE_SOURCE_DIR) + "/data/levels/" + name);
}

int u16(const std::string &s, size_t at)
{
    return (unsigned char)s[at] | (unsigned char)s[at + 1] << 8;
}

// The pictures of a CEL file as w x h pixel blocks, checking every header.
std::vector<std::string> frames(const std::string &file, int count, int w, int h)
{
    std::vector<std::string> out;
    size_t step = CEL_PIXELS + (size_t)w * h;
    EXPECT_EQ(file.size(), count * step);
    if (file.size() != count * step)
        return out;
    for (int k = 0; k < count; k++) {
        size_t at = k * step;
        EXPECT_EQ(u16(file, at), 0x9119);
        EXPECT_EQ(u16(file, at + 2), w);
        EXPECT_EQ(u16(file, at + 4), h);
        EXPECT_EQ(u16(file, at + 6), 0);   // x offset
        EXPECT_EQ(u16(file, at + 8), 0);   // y offset
        EXPECT_EQ(u16(file, at + 10), 8);  // bits per pixel
        EXPECT_EQ(u16(file, at + 12), 0);  // not compressed
        EXPECT_EQ(u16(file, at + 14) | u16(file, at + 16) << 16, w * h);
        EXPECT_EQ(file.substr(at + 18, 14), std::string(14, '\0'));
        for (int j = 0; j < CEL_PALETTE; j++)
            EXPECT_LE((unsigned char)file[at + CEL_HEADER + j], 63) << j;
        out.push_back(file.substr(at + CEL_PIXELS, (size_t)w * h));
    }
    return out;
}

struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;  // inclusive; x1 < 0 when empty
};

// The smallest box around the pixels of a w-wide picture that pass keep.
template <typename F>
Box extent(const std::string &pix, int w, int x0, int y0, int x1, int y1, F keep)
{
    Box b;
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++)
            if (keep((unsigned char)pix[(size_t)y * w + x])) {
                b.x0 = std::min(b.x0, x);
                b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x);
                b.y1 = std::max(b.y1, y);
            }
    return b;
}

}  // namespace

TEST(Data, EveryPictureHasTheLayoutTheLoadersRead)
{
    struct Case {
        const char *name;
        int count, w, h;
    };
    const Case cases[] = {
        {"txt1sm.cel", 1, 64, 64},  {"tutoni.cel", 8, 128, 128}, {"mufloni.cel", 8, 128, 128},
        {"bomby.cel", 4, 64, 64},   {"bumy.cel", 4, 128, 128},   {"bonus1.cel", 1, 64, 64},
        {"bonus2.cel", 1, 64, 64},  {"menu.cel", 1, 320, 200},   {"ptr.cel", 1, 21, 13},
        {"intro.cel", 1, 320, 200}, {"txt2sm.cel", 1, 64, 64},   {"ending.cel", 1, 320, 200},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> f = frames(data(c.name), c.count, c.w, c.h);
        for (const std::string &pix : f)
            EXPECT_NE(pix.find_first_not_of('\0'), std::string::npos);  // not blank
    }
    // The boxes differ in size: box 1 starts at 3308 and box 2 at 7564.
    std::string mb = data("mboxes.cel");
    ASSERT_EQ(mb.size(), CEL_PIXELS * 3u + 122 * 14 + 216 * 16 + 276 * 16);
    const int size[3][2] = {{122, 14}, {216, 16}, {276, 16}};
    size_t at = 0;
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        frames(mb.substr(at, CEL_PIXELS + size[i][0] * size[i][1]), 1, size[i][0], size[i][1]);
        at += CEL_PIXELS + size[i][0] * size[i][1];
    }
}

TEST(Data, GamePicturesLoadAndKeepColourZeroForTransparency)
{
    TempDir dir;
    for (const char *name : pictures)
        std::filesystem::copy_file(std::string(BOMBMAZE_DATA_DIR) + "/" + name, name);
    int base = memcnt;
    ASSERT_EQ(load_textures(), 1);
    ASSERT_EQ(load_sprites(), 1);
    // A colour-0 texel in a wall would show the floor through it.
    for (int i = 0; i < 4096; i++)
        ASSERT_NE(txt1[i], 0) << i;
    // Every sprite has a transparent background around an opaque figure.
    std::vector<Gfx *> all = {&bonus1, &bonus2};
    for (int k = 0; k < 8; k++)
        all.insert(all.end(), {&tut[k], &muf[k]});
    for (int k = 0; k < 4; k++)
        all.insert(all.end(), {&bomba[k], &bum[k]});
    for (Gfx *g : all) {
        SCOPED_TRACE(testing::Message() << "set " << g->n1 << " frame " << g->n2);
        EXPECT_EQ(g->d[0], 0);
        EXPECT_EQ(g->d[g->xs - 1], 0);
        int opaque = 0;
        for (int i = 0; i < g->xs * g->ys; i++)
            opaque += g->d[i] != 0;
        EXPECT_GT(opaque, g->xs * g->ys / 20);
    }
    free_sprites();
    EXPECT_EQ(memcnt, base);
}

// The overlay draws into the game's frame and the breakable wall beside the
// solid one: both in the game palette. Its pictures load whole, the wall has
// no see-through texel, and the colours it picks by name are all there.
TEST(Data, OverlayPicturesLoadInTheGamePalette)
{
    std::string hud = data("hud.cel");
    std::vector<std::pair<int, int>> sizes = {{FONT_W, FONT_H}};
    for (int i = 0; i < ICON_COUNT; i++)
        sizes.push_back({ICON_W, ICON_H});
    sizes.push_back({HUE_COUNT, 1});
    sizes.push_back({1, BOX_H});
    std::string pal = data("txt1sm.cel").substr(CEL_HEADER, CEL_PALETTE);
    size_t at = 0;
    for (const auto &sz : sizes) {
        SCOPED_TRACE(testing::Message() << sz.first << " x " << sz.second);
        size_t n = CEL_PIXELS + (size_t)sz.first * sz.second;
        ASSERT_LE(at + n, hud.size());
        frames(hud.substr(at, n), 1, sz.first, sz.second);
        EXPECT_EQ(hud.substr(at + CEL_HEADER, CEL_PALETTE), pal);
        at += n;
    }
    EXPECT_EQ(at, hud.size());
    for (const char *name : {"txt2sm.cel", "ending.cel"})
        EXPECT_EQ(data(name).substr(CEL_HEADER, CEL_PALETTE), pal) << name;

    TempDir dir;
    for (const char *name : {"hud.cel", "txt2sm.cel", "ending.cel"})
        std::filesystem::copy_file(std::string(BOMBMAZE_DATA_DIR) + "/" + name, name);
    ASSERT_EQ(load_txtz(), 1);
    ASSERT_EQ(load_hud(), 1);
    for (int i = 0; i < 4096; i++)
        ASSERT_NE(txtz[i], 0) << i;
    EXPECT_NE(std::memcmp(txtz, data("txt1sm.cel").data() + CEL_PIXELS, 4096), 0);
    for (int i = 0; i < HUE_COUNT; i++)
        EXPECT_NE(hudhue[i], 0) << i;
    EXPECT_NE(hudhue[HUE_TEXT], hudhue[HUE_INK]);
    for (int i = 0; i < BOX_H; i++)
        EXPECT_NE(hudbox[i], 0) << i;
    EXPECT_EQ(std::memcmp(epal, pal.data(), CEL_PALETTE), 0);
}

TEST(Data, CreaturesStandOnTheBottomRowsWithoutBobbing)
{
    for (const char *name : {"tutoni.cel", "mufloni.cel"}) {
        SCOPED_TRACE(name);
        std::vector<std::string> f = frames(data(name), 8, 128, 128);
        ASSERT_EQ(f.size(), 8u);
        for (int k = 0; k < 8; k++) {
            SCOPED_TRACE(k);
            Box b = extent(f[k], 128, 0, 0, 128, 128, [](int c) { return c != 0; });
            // Feet (or the heap) on the floor, inside the picture.
            EXPECT_GE(b.y1, 125);
            EXPECT_GT(b.x0, 0);
            EXPECT_LT(b.x1, 127);
            if (k < 4) {
                // The body fills about the middle 60% of the width.
                EXPECT_GE(b.x0, 12);
                EXPECT_LE(b.x1, 115);
                EXPECT_GE(b.x1 - b.x0, 128 * 45 / 100);
                Box first = extent(f[0], 128, 0, 0, 128, 128, [](int c) { return c != 0; });
                EXPECT_NEAR(b.y0, first.y0, 2);  // the head does not bob
            }
        }
    }
}

TEST(Data, MenuLabelsStandRightOfThePointer)
{
    std::vector<std::string> menu = frames(data("menu.cel"), 1, 320, 200);
    ASSERT_EQ(menu.size(), 1u);
    const std::string &pix = menu[0];
    std::string file = data("menu.cel");
    const unsigned char *pal = (const unsigned char *)file.data() + CEL_HEADER;
    // Erasing the pointer or a box restores only non-zero pixels.
    EXPECT_EQ(pix.find('\0'), std::string::npos);
    auto bright = [pal](int c) { return pal[c * 3] + pal[c * 3 + 1] + pal[c * 3 + 2] > 60; };
    // The pointer places as the menu is drawn, written out here on purpose.
    const int places[5][2] = {{64, 68}, {64, 86}, {64, 105}, {64, 123}, {64, 142}};
    for (int i = 0; i < 5; i++) {
        SCOPED_TRACE(i);
        int px = places[i][0], py = places[i][1];
        // Nothing bright where the pointer goes, a label just to its right.
        Box under = extent(pix, 320, px, py, px + 21, py + 13, bright);
        EXPECT_LT(under.x1, 0);
        // The first letter of each label is a capital without a descender.
        Box label = extent(pix, 320, px + 21, py - 4, px + 21 + 16, py + 17, bright);
        ASSERT_GE(label.x1, 0);
        EXPECT_LE(label.x0, px + 21 + 8);
        // Centred on the pointer: the capital spans its rows.
        EXPECT_NEAR(label.y0, py, 1);
        EXPECT_GE(label.y1, py + 12);
    }
    std::string ptr = frames(data("ptr.cel"), 1, 21, 13).at(0);
    EXPECT_EQ(ptr[0], 0);
    EXPECT_EQ(ptr[20], 0);
    EXPECT_NE(ptr[6 * 21 + 10], 0);
}

// Every theme but the stone has its file of four textures, each in the game
// palette: walls with no colour 0 (the floor would show through), and four
// pictures apart, the breakable wall over a good share of its texels.
TEST(Data, ThemesHoldFourTexturesInTheGamePalette)
{
    std::string pal = data("txt1sm.cel").substr(CEL_HEADER, CEL_PALETTE);
    for (const char *name : themefiles) {
        SCOPED_TRACE(name);
        std::string file = data(name);
        std::vector<std::string> f = frames(file, THEME_PICTURES, 64, 64);
        ASSERT_EQ(f.size(), (size_t)THEME_PICTURES);
        for (int k = 0; k < THEME_PICTURES; k++) {
            EXPECT_EQ(file.substr(k * (CEL_PIXELS + 4096) + CEL_HEADER, CEL_PALETTE), pal) << k;
            EXPECT_GE(std::set<char>(f[k].begin(), f[k].end()).size(), 4u) << k;  // shaded, not flat
            for (int j = 0; j < k; j++)
                EXPECT_NE(f[k], f[j]) << k << " " << j;
        }
        for (int k : {THEME_WALL, THEME_BREAKABLE})
            EXPECT_EQ(f[k].find('\0'), std::string::npos) << k;
        int apart = 0;
        for (int i = 0; i < 4096; i++)
            apart += f[THEME_WALL][i] != f[THEME_BREAKABLE][i];
        EXPECT_GT(apart, 4096 / 5);
    }
    // The stone has none: it is txt1sm.cel and txt2sm.cel.
    EXPECT_FALSE(std::filesystem::exists(std::string(BOMBMAZE_DATA_DIR) + "/theme-stone.cel"));
}

TEST(Data, GeneratorIsDeterministic)
{
    TempDir dir;
    std::string cmd = std::string(BOMBMAZE_BIN_DIR) + "/mkdata .";
    int st = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
    for (const char *name : pictures)
        EXPECT_TRUE(read_file(name) == data(name)) << name;
    for (const char *name : themefiles)
        EXPECT_TRUE(read_file(name) == data(name)) << name;
}

TEST(Data, ShippedLevelsLoadAndAreWinnable)
{
    const std::vector<std::string> all = levels();
    EXPECT_GE(all.size(), 5u) << "the episode's list is read";
    for (const std::string &file : all) {
        const char *name = file.c_str();
        SCOPED_TRACE(name);
        std::string bytes = level(name);
        ASSERT_FALSE(bytes.empty());
        EXPECT_NE(bytes.back(), '\n');
        EXPECT_EQ(bytes.find('\r'), std::string::npos);
        EXPECT_TRUE(data(name) == bytes);  // copied into the run directory unchanged

        int base = memcnt;
        {
            World w;
            ASSERT_EQ(load_map(w, (std::string(BOMBMAZE_SOURCE_DIR) + "/data/levels/" + name).c_str(), 1), 1);
            EXPECT_LE(w.mapxsize, 32);
            EXPECT_LE(w.mapysize, 32);
            int enemies = 0;
            for (Spritelist *n = w.head->next; n != w.head; n = n->next)
                enemies += n->typ == TYP_TUTON || n->typ == TYP_MUFLON;
            EXPECT_GT(enemies, 0);
        }
        EXPECT_EQ(memcnt, base);

        TempDir dir;
        kit::write_file(name, bytes);
        char *buf = nullptr;
        size_t len = 0;
        FILE *out = open_memstream(&buf, &len);
        EXPECT_EQ(check_level(name, out), 1);
        std::fclose(out);
        std::string report(buf, len);
        std::free(buf);
        // One line, no warning.
        EXPECT_EQ(report.find('\n'), report.size() - 1) << report;
    }
}
