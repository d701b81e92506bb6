// frontend/floortint: a laid bomb's reach shaded on the floor until it goes
// off, held to the cells its flames then burn; the glow the flames leave and
// its end; only floor pixels shaded. Each drawn in the game's own pictures and
// left as a screenshot.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "assets/pictures.h"
#include "assets/png.h"
#include "base/settings.h"
#include "frontend/floortint.h"
#include "kit/pictures.h"
#include "kit/world.h"
#include "render/engine.h"

using namespace bombmaze;

namespace kit {

// A world in the game's pictures and palette, from the run directory.
class PicturedWorld : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        kit::copy_run_pictures();
        ASSERT_EQ(load_textures(), 1);
        ASSERT_EQ(load_txtz(), 1);
        ASSERT_EQ(load_sprites(), 1);
        classic = 0;
    }
    void TearDown() override
    {
        classic = 1;
        free_sprites();
        WorldTest::TearDown();
    }
    std::vector<unsigned char> scene(const Camera &cam) const
    {
        std::vector<unsigned char> f(64000);
        drawscene(w, cam, 320, 200, f.data());
        return f;
    }
    std::vector<int> floors(const Camera &cam) const
    {
        std::vector<int> cells(64000);
        floorcells(w, cam, 320, 200, cells.data());
        return cells;
    }
    void save(const std::string &name, const std::vector<unsigned char> &f) const
    {
        std::string path = std::string(BOMBMAZE_OUT_DIR) + "/" + name;
        EXPECT_EQ(writepng(path.c_str(), f.data(), 320, 200, palette), 1) << path;
    }
};

}  // namespace kit

namespace {

using kit::centre;
using kit::PicturedWorld;

// An open room, with a solid wall and a breakable one in the bomb's arms.
const std::vector<std::string> ROOM = {
    "Z Z Z Z Z Z Z Z Z Z Z Z Z ", "Z                       Z ", "Z                       Z ",
    "Z           z           Z ", "Z                       Z ", "Z       Z   P           Z ",
    "Z                       Z ", "Z                       Z ", "Z                       Z ",
    "Z                       Z ", "Z                       Z ", "Z                       Z ",
    "Z Z Z Z Z Z Z Z Z Z Z Z Z ",
};

class FloorTint : public PicturedWorld {
protected:
    // The cells of pixels the shading changed over the scene from cam; each
    // must be a floor pixel, and none a sprite's.
    std::set<int> shaded(const Camera &cam)
    {
        std::vector<unsigned char> plain = scene(cam), tinted = plain;
        floortint_draw(w, cam, tinted.data());
        // The sprites' pixels: what the scene changes when nothing is drawn.
        std::vector<int> draw;
        for (Spritelist *n = w.head->next; n != w.head; n = n->next) {
            draw.push_back(n->draw);
            n->draw = 0;
        }
        std::vector<unsigned char> bare = scene(cam);
        size_t k = 0;
        for (Spritelist *n = w.head->next; n != w.head; n = n->next)
            n->draw = draw[k++];
        std::vector<int> cells = floors(cam);
        std::set<int> out;
        for (int i = 0; i < 64000; i++) {
            if (plain[i] == tinted[i])
                continue;
            EXPECT_GE(cells[i], 0) << "pixel " << i % 320 << "," << i / 320 << " is no floor";
            EXPECT_EQ(plain[i], bare[i]) << "pixel " << i % 320 << "," << i / 320 << " is a sprite's";
            out.insert(cells[i]);
        }
        last = tinted;
        return out;
    }
    std::set<int> flames() const
    {
        std::set<int> out;
        for (Spritelist *n : objects(TYP_EXPLOSION))
            out.insert(cell(n->s->xpos >> 16, n->s->ypos >> 16));
        return out;
    }
    std::set<int> visible(const Camera &cam) const
    {
        std::set<int> out;
        for (int c : floors(cam))
            if (c >= 0)
                out.insert(c);
        return out;
    }
    std::vector<unsigned char> last;  // the last frame shaded
};

}  // namespace

// A bomb laid in the room, seen from two corners: the shaded floor is exactly
// the cells its flames burn once it goes off, stopped by the solid wall, by
// the breakable wall it breaks and by its range; a range raised after the bomb
// was laid is the one it goes off with, and the shading follows it.
TEST_F(FloorTint, TheReachShadedIsWhereTheFlamesBurn)
{
    struct Case {
        const char *what;
        int laid, now;  // the player's range when laying and when it goes off
    } cases[] = {{"range 3", 3, 3}, {"range 4", 4, 4}, {"range raised from 2 to 5", 2, 5}};
    const Camera cams[2] = {{centre(10), centre(1), 128 << 16, 120 * 65536},
                            {centre(2), centre(1), 128 << 16, 60 * 65536}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        level(ROOM);
        pl.dosah = c.laid;
        pl.mortal = 0;
        tick(14, 1);
        ASSERT_EQ(objects(TYP_BOMB).size(), 1u);
        pl.dosah = c.now;
        std::set<int> reach[2];
        for (int k = 0; k < 2; k++) {
            reach[k] = shaded(cams[k]);
            if (c.laid == 4 && k == 0)
                save("bomb-reach.png", last);
        }
        for (int t = 0; t < 400 && objects(TYP_BOMB).size() == 1; t++)
            tick(14);
        ASSERT_EQ(objects(TYP_BOMB).size(), 0u) << "the bomb went off within 400 ticks";
        std::set<int> burnt = flames(), either;
        ASSERT_GT(burnt.size(), 4u);
        for (int k = 0; k < 2; k++) {
            SCOPED_TRACE(k);
            std::set<int> seen = visible(cams[k]), want;
            for (int b : burnt)
                if (seen.count(b)) {
                    want.insert(b);
                    either.insert(b);
                }
            EXPECT_EQ(reach[k], want);
        }
        EXPECT_EQ(either, burnt) << "the two views show every cell burnt";
        close_game(w);
        free_map(w);
    }
}

// The flames' cells glow once the flames are gone, fading, and not after GLOW_MS.
TEST_F(FloorTint, FlamesLeaveAGlowThatEnds)
{
    level(ROOM);
    pl.mortal = 0;
    tick(14, 1);
    const Camera cam{centre(10), centre(1), 128 << 16, 120 * 65536};
    std::set<int> burnt;
    for (int t = 0; t < 400 && burnt.empty(); t++) {
        tick(14);
        floortint_tick(w, 14);
        burnt = flames();
    }
    ASSERT_FALSE(burnt.empty()) << "the bomb went off within 400 ticks";
    int ms = 0;
    for (; ms < 1000 && !objects(TYP_EXPLOSION).empty(); ms += 14) {
        tick(14);
        floortint_tick(w, 14);
    }
    ASSERT_TRUE(objects(TYP_EXPLOSION).empty()) << "the flames went out within a second";
    EXPECT_EQ(shaded(cam), burnt) << "the glow just after";
    std::vector<unsigned char> first = last;
    tick(300);
    floortint_tick(w, 300);
    EXPECT_EQ(shaded(cam), burnt) << "half way";
    EXPECT_NE(first, last) << "fading";
    tick(GLOW_MS - 300);
    floortint_tick(w, GLOW_MS - 300);
    EXPECT_TRUE(shaded(cam).empty()) << "gone after " << GLOW_MS << " ms";
}
