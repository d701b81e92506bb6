// tick/worlds: worlds are values that share nothing: two levels played side by
// side, pass by pass, each go exactly as the same level played alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "frontend/demo.h"
#include "player/player.h"
#include "tick/tick.h"
#include "world/map.h"
#include "world/world.h"

using namespace bombmaze;

namespace {

constexpr int PASSES = 3000;

// A player who wanders: controls held for a while, now and then a bomb or a
// turn of the mouse; the same script for the same seed.
struct Script {
    std::mt19937 rng;
    Input held{};
    explicit Script(unsigned seed) : rng(seed) {}
    Input next()
    {
        if (rng() % 8 == 0) {
            unsigned b = rng();
            held = Input{(int)(b & 1),      (int)(b >> 1 & 1), (int)(b >> 2 & 1), (int)(b >> 3 & 1),
                         (int)(b >> 4 & 1), (int)(b >> 5 & 1), (int)(b >> 6 & 1), 0};
        }
        Input in = held;
        in.mouse = rng() % 16 == 0 ? (int)(rng() % 0x200000) - 0x100000 : 0;
        return in;
    }
    int ms() { return 10 + (int)(rng() % 11); }
};

// A world on a shipped level as a new game starts it, with its script.
struct Game {
    World w;
    Script script;
    Game(const char *level, unsigned seed) : script(seed)
    {
        std::string path = std::string(BOMBMAZE_SOURCE_DIR) + "/data/levels/" + level;
        EXPECT_EQ(load_map(w, path.c_str(), 1), 1) << level;
        init_game(w);
        w.actgame = 1;
        init_player(w);
        play_begin(w);
    }
    uint64_t pass()
    {
        Input in = script.next();
        tick(w, &in, script.ms());
        return world_digest(w);
    }
};

std::vector<uint64_t> alone(const char *level, unsigned seed)
{
    Game g(level, seed);
    std::vector<uint64_t> d;
    for (int i = 0; i < PASSES; i++)
        d.push_back(g.pass());
    return d;
}

TEST(Worlds, SideBySideEachAsAlone)
{
    struct Case {
        const char *a, *b;
    };
    // level1 and level2 draw for their tutons' turns at every crossing: with
    // one random state between them, each would take the other's draws.
    const Case cases[] = {{"level1", "level3"}, {"level2", "level2"}, {"mapa", "level4"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.a) + " beside " + c.b);
        const std::vector<uint64_t> a = alone(c.a, 1), b = alone(c.b, 2);
        Game ga(c.a, 1), gb(c.b, 2);
        int differ = 0;
        for (int i = 0; i < PASSES; i++) {
            uint64_t da = ga.pass(), db = gb.pass();
            ASSERT_EQ(da, a[(size_t)i]) << c.a << " at pass " << i + 1;
            ASSERT_EQ(db, b[(size_t)i]) << c.b << " at pass " << i + 1;
            differ += da != db;
        }
        EXPECT_GT(differ, 0) << "the two games went alike: the case shows nothing";
    }
}

// The draws are the world's own: a second world drawing in between changes
// nothing in the first, and each world starts from the unseeded state.
TEST(Worlds, DrawsAreEachWorldsOwn)
{
    World a, b;
    EXPECT_EQ(rng_rand(a.rng), rng_rand(b.rng));
    Rng fresh = rng_unseeded();
    World c;
    for (int i = 0; i < 1000; i++) {
        rng_rand(b.rng);
        ASSERT_EQ(rng_rand(c.rng), rng_rand(fresh)) << "draw " << i;
    }
}

}  // namespace
