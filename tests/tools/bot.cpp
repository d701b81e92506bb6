// tools/bot: the bot clears small levels that ask for each of its moves, through
// the key table alone: the demo of its run, which holds nothing but the keys
// and the times, plays back to the world it left.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "assets/pictures.h"
#include "bot.h"
#include "frontend/demo.h"
#include "kit/files.h"
#include "platform/script/script.h"
#include "world/world.h"

using namespace bombmaze;
using kit::TempDir;
using kit::write_file;

namespace {

class Bot : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = std::make_unique<TempDir>();
        for (const auto &e : std::filesystem::directory_iterator(BOMBMAZE_DATA_DIR))
            if (e.path().extension() == ".cel")
                std::filesystem::copy_file(e.path(), e.path().filename());
        ASSERT_EQ(load_textures(), 1);
        ASSERT_EQ(load_sprites(), 1);
    }
    void TearDown() override
    {
        free_sprites();
        dir.reset();
    }
    std::unique_ptr<TempDir> dir;
};

}  // namespace

TEST_F(Bot, ClearsLevelsThroughTheKeysAlone)
{
    struct Case {
        const char *what;
        const char *level;
    } cases[] = {
        {"a tuton down a corridor, a pocket to hide in",
         "Z Z Z Z Z Z Z Z Z Z Z \n"
         "Z   Z Z Z Z Z Z Z Z Z \n"
         "Z P               T Z \n"
         "Z Z Z Z Z Z Z Z Z Z Z "},
        {"a tuton behind a breakable wall",
         "Z Z Z Z Z Z Z Z Z Z \n"
         "Z     Z Z Z Z Z Z Z \n"
         "Z P   z       T   Z \n"
         "Z Z Z Z Z Z Z Z Z Z "},
        {"two tutons in a room, and a pick-up",
         "Z Z Z Z Z Z Z Z Z \n"
         "Z P  2  Z     T Z \n"
         "Z   Z   Z   Z   Z \n"
         "Z               Z \n"
         "Z   Z   Z   Z   Z \n"
         "Z T             Z \n"
         "Z Z Z Z Z Z Z Z Z "},
        {"a muflon that comes down a corridor with no way out",
         "Z Z Z Z Z Z Z Z Z Z \n"
         "Z   Z Z Z Z Z Z Z Z \n"
         "Z P           M   Z \n"
         "Z Z Z Z Z Z Z Z Z Z "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(write_file("level1", c.level));
        BotRun r = bot_play("level1", 1, 120000, "run.dem");
        ASSERT_TRUE(r.loaded);
        EXPECT_TRUE(r.cleared);
        EXPECT_FALSE(r.died);
        EXPECT_GT(r.bombs, 0);
        Demo d;
        std::string why;
        ASSERT_EQ(demo_read("run.dem", &d, &why), 0) << why;
        ASSERT_EQ(d.plays.size(), 1u);
        EXPECT_EQ(d.plays[0].result, DEMO_WON);
        // The world the run left, reached again from the keys and times alone.
        uint64_t left = d.plays[0].final;
        script::reset();
        World w;
        EXPECT_EQ(demo_replay(w, d, REPLAY_HEADLESS, 1, &why), 0) << why;
        EXPECT_EQ(world_digest(w), left);
    }
}
