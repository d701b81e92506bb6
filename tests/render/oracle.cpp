// render/oracle: the fast drawscene against the plain one it replaced (kit/plainscene), on
// random views of every shipped level: random places (in walls and off the
// grid too), headings and eye heights, the level's own objects and random
// sprites near and far, and now and then another frame size, in both looks.
// Every pixel, the wall depths and the draw list must be the same, in SSE2
// lanes and in the plain scalar code alike.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "assets/pictures.h"
#include "base/myalloc.h"
#include "base/settings.h"
#include "base/units.h"
#include "kit/plainscene.h"
#include "render/engine.h"
#include "world/geom.h"
#include "world/map.h"
#include "world/objects.h"

using namespace bombmaze;

namespace {

// Views per level: CI's sanitizer pass sets BOMBMAZE_ORACLE_VIEWS to the full
// 10 000; the normal suite draws fewer.
int views()
{
    const char *v = std::getenv("BOMBMAZE_ORACLE_VIEWS");
    int n = v != nullptr ? std::atoi(v) : 0;
    return n > 0 ? n : 300;
}

class SceneOracle : public ::testing::TestWithParam<const char *> {
protected:
    void SetUp() override
    {
        base = memcnt;
        std::error_code ec;
        std::filesystem::path here = std::filesystem::current_path(ec);
        std::filesystem::current_path(BOMBMAZE_DATA_DIR, ec);
        ASSERT_FALSE(ec) << BOMBMAZE_DATA_DIR;
        ASSERT_EQ(load_textures(), 1);
        ASSERT_EQ(load_txtz(), 1);
        ASSERT_EQ(load_sprites(), 1);
        std::filesystem::current_path(here, ec);
        std::string level = std::string(BOMBMAZE_SOURCE_DIR) + "/data/levels/" + GetParam();
        ASSERT_EQ(load_map(world, level.c_str(), 1), 1) << level;
        // Pictures of other sizes and of scattered holes, with their runs and
        // without (drawn by testing every texel).
        std::mt19937 rng(7);
        for (int side : {1, 2, 37, 64, 200}) {
            Gfx g;
            g.xs = g.ys = side;
            g.n1 = PIC_BONUS_BOMB;
            g.n2 = 0;
            g.d = (unsigned char *)mymalloc(side * side);
            for (int i = 0; i < side * side; i++)
                g.d[i] = rng() % 3 == 0 ? 0 : (unsigned char)(1 + rng() % 255);
            if (side != 64)
                findruns(&g);
            extra.push_back(g);
        }
    }
    void TearDown() override
    {
        classic = 1;
        scene_lanes = true;
        while (world.head->next != world.head)
            removeobj(world.head->next);
        free_map(world);
        free_sprites();
        for (Gfx &g : extra)
            free_gfx(g);
        EXPECT_EQ(memcnt, base);
    }

    // Sprites added for one view, taken away again by drop().
    void scatter(std::mt19937 &rng, int ex, int ey, int count)
    {
        Gfx *sets[] = {tut, muf, bomba, bum, &bonus1, &bonus2};
        const int frames[] = {8, 8, 4, 4, 1, 1};
        for (int i = 0; i < count; i++) {
            Gfx *g;
            int k = (int)(rng() % 8);
            if (k < 6)
                g = sets[k] + rng() % frames[k];
            else
                g = &extra[rng() % extra.size()];
            int x, y;
            if (rng() % 2 == 0) {
                // Near the eye: in front, beside, behind, closer than the cut.
                x = ex + (int)(rng() % (6 * CELL)) - 3 * CELL;
                y = ey + (int)(rng() % (6 * CELL)) - 3 * CELL;
            } else {
                x = (int)(rng() % ((unsigned)(world.mapxsize + 2) * CELL)) - CELL;
                y = (int)(rng() % ((unsigned)(world.mapysize + 2) * CELL)) - CELL;
            }
            int heights[] = {0, 64, (int)(rng() % 100000) - 30000};
            Sprite *s = newsprite(x, y, heights[rng() % 3], g);
            addspr(world.head, s, TYP_BONUS_BOMB, nullptr)->draw = rng() % 10 != 0;
            added.push_back(world.head->prev);
        }
    }
    void drop()
    {
        for (Spritelist *n : added)
            removeobj(n);
        added.clear();
    }

    bombmaze::World world;  // the level seen
    std::vector<Gfx> extra;
    std::vector<Spritelist *> added;
    long long base = 0;  // the heap once the world is made
};

}  // namespace

TEST_P(SceneOracle, FastSceneDrawsEveryViewAsThePlainOne)
{
    unsigned seed = 1;
    for (const char *c = GetParam(); *c != 0; c++)
        seed = seed * 31 + (unsigned char)*c;
    std::mt19937 rng(seed);
    const int n = views();
    std::vector<unsigned char> fast, plain;
    int failures = 0;
    for (int i = 0; i < n && failures < 5; i++) {
        // Mostly from the middle of a floor cell's area, sometimes anywhere.
        int x, y;
        int tries = 0;
        do {
            x = (int)(rng() % ((unsigned)world.mapxsize * CELL));
            y = (int)(rng() % ((unsigned)world.mapysize * CELL));
        } while (getmap(world, x >> 16, y >> 16) != CELL_FLOOR && ++tries < 50);
        if (rng() % 5 == 0) {
            // Off the grid, or by its first cells: floor points below 0.
            int span = rng() % 2 ? 4 : 2;
            x = (int)(rng() % ((unsigned)(span == 4 ? world.mapxsize + 4 : 4) * CELL)) - 2 * CELL;
            y = (int)(rng() % ((unsigned)(span == 4 ? world.mapysize + 4 : 4) * CELL)) - 2 * CELL;
        }
        int alfa = (int)(rng() % FULL_TURN);
        if (rng() % 8 == 0)
            alfa = (int)(rng() % 8) * (FULL_TURN / 8);  // along the grid
        int z = (int)(rng() % (256 << 16));
        if (rng() % 4 == 0)
            z = (int)(64 + rng() % 107) << 16;  // the heights play uses
        int w = 320, h = 200;
        if (rng() % 4 == 0) {
            w = 1 + (int)(rng() % 1200);
            h = 1 + (int)(rng() % 400);
        }
        int count = rng() % 4 == 0 ? (int)(rng() % 600) : (int)(rng() % 40);
        // Breakable walls in their own stone, or the classic game's one texture.
        classic = (int)(rng() % 2);
        scatter(rng, x, y, count);

        plain.assign((size_t)w * h, 99);
        std::memset(kit::plaindraw, 0, sizeof kit::plaindraw);
        kit::plainscene(world, x, y, z, alfa, w, h, plain.data());
        // The lanes where the build has them, and the plain scalar code the
        // other builds draw with.
        for (bool lanes : {true, false}) {
            scene_lanes = lanes;
            fast.assign((size_t)w * h, 77);
            std::memset(DrawSpr, 0, sizeof DrawSpr);
            drawscene(world, x, y, z, alfa, w, h, fast.data());
            bool same = fast == plain && std::memcmp(zbuf, kit::plainzbuf, sizeof(int) * w) == 0 &&
                        std::memcmp(DrawSpr, kit::plaindraw, sizeof DrawSpr) == 0;
            if (!same) {
                failures++;
                size_t at = 0;
                while (at < fast.size() && fast[at] == plain[at])
                    at++;
                ADD_FAILURE() << "view " << i << (classic ? " (classic)" : "") << (lanes ? "" : " (scalar)") << ": x "
                              << x << " y " << y << " z " << z << " alfa " << alfa << " " << w << "x" << h << ", "
                              << count << " sprites: "
                              << (at < fast.size() ? "first pixel apart at row " + std::to_string(at / w) + " column " +
                                                         std::to_string(at % w)
                                                   : std::string("zbuf or draw list apart"));
            }
        }
        scene_lanes = true;
        drop();
    }
}

TEST_P(SceneOracle, RaysMeetWhatThePlainRaycastMeets)
{
    // From floor cells, from inside walls and from off the grid, at any
    // heading and along the grid lines, to ends near and far.
    std::mt19937 rng(99);
    const float lo = -600.0f,
                span = (float)(world.mapxsize > world.mapysize ? world.mapxsize : world.mapysize) * 256.0f + 1200.0f;
    for (int i = 0; i < 200000; i++) {
        float x0 = lo + span * (float)(rng() % 100000) / 100000.0f;
        float y0 = lo + span * (float)(rng() % 100000) / 100000.0f;
        if (rng() % 4 == 0) {
            x0 = (float)(rng() % (unsigned)(world.mapxsize * 4)) * 64.0f;  // on a grid line
            y0 = (float)(rng() % (unsigned)(world.mapysize * 4)) * 64.0f;
        }
        float x1, y1;
        unsigned kind = rng() % 4;
        if (kind == 0) {
            x1 = x0 + (float)((int)(rng() % 3) - 1) * 300.0f;  // along the grid or still
            y1 = y0 + (float)((int)(rng() % 3) - 1) * 300.0f;
        } else if (kind == 1) {
            x1 = x0 + ((float)(rng() % 2001) - 1000.0f) * 1e-4f;  // a step of almost nothing
            y1 = y0 + ((float)(rng() % 2001) - 1000.0f) * 1e-4f;
        } else {
            x1 = x0 + ((float)(rng() % 2001) - 1000.0f) * 0.5f;
            y1 = y0 + ((float)(rng() % 2001) - 1000.0f) * 0.5f;
        }
        float fx = 0, fy = 0, px = 0, py = 0;
        int fast = raycast(world, x0, y0, x1, y1, &fx, &fy);
        int plain = kit::plainraycast(world, x0, y0, x1, y1, &px, &py);
        ASSERT_TRUE(fast == plain && std::memcmp(&fx, &px, sizeof fx) == 0 && std::memcmp(&fy, &py, sizeof fy) == 0)
            << "ray " << i << " from " << x0 << ", " << y0 << " through " << x1 << ", " << y1 << ": side " << fast
            << " at " << fx << ", " << fy << ", the plain one " << plain << " at " << px << ", " << py;
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, SceneOracle, ::testing::Values("level1", "level2", "level3", "level4", "mapa"));
