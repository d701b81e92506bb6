// tools/bot: the bot clears small levels that ask for each of its moves, through
// the key table alone: the demo of its run, which holds nothing but the keys
// and the times, plays back to the world it left; and the report's figures.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "assets/pictures.h"
#include "bot.h"
#include "figures.h"
#include "frontend/demo.h"
#include "kit/files.h"
#include "kit/pictures.h"
#include "platform/script/script.h"
#include "world/world.h"

using namespace bombmaze;
using kit::TempDir;
using kit::write_file;

namespace {

// Each test runs in a fresh temporary directory that is also the working directory, so plain names
// such as level1 and run.dem land there. The pictures are loaded anew for each test and the
// sprites freed after it.
class Bot : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The directory has to exist before the pictures are copied into it, and the copies before
        // the two loads. A load that fails here is fatal, so the test body is skipped, though
        // TearDown still runs.
        dir = std::make_unique<TempDir>();
        kit::copy_run_pictures();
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
    // A cell is two bytes, a letter and then a digit or a space, so " 2" in the third room is a
    // pick-up on bare floor. The last row has no line feed, because a level file must end right
    // after its last cell.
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
        {"a muflon sealed in a pocket of breakable walls, too far from them to bomb its way out",
         "Z Z Z Z Z Z Z Z Z Z Z \n"
         "Z   Z Z Z Z Z Z Z Z Z \n"
         "Z P         z     M Z \n"
         "Z Z Z Z Z Z Z Z Z Z Z "},
        {"a muflon that comes down a corridor with no way out",
         "Z Z Z Z Z Z Z Z Z Z \n"
         "Z   Z Z Z Z Z Z Z Z \n"
         "Z P           M   Z \n"
         "Z Z Z Z Z Z Z Z Z Z "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(write_file("level1", c.level));
        // Every case writes level1 and run.dem under the same names, so its demo must be read and
        // replayed before the next case begins.
        BotRun r = bot_play("level1", 1, 120000, "run.dem");
        ASSERT_TRUE(r.loaded);
        EXPECT_TRUE(r.cleared);
        EXPECT_FALSE(r.died);
        EXPECT_GT(r.bombs, 0);
        Demo d;
        std::string why;
        ASSERT_EQ(demo_read("run.dem", &d, &why), 0) << why;
        // This one is fatal because plays[0] is read straight after it.
        ASSERT_EQ(d.plays.size(), 1u);
        EXPECT_EQ(d.plays[0].result, DEMO_WON);
        // The world the run left, reached again from the keys and times alone.
        uint64_t left = d.plays[0].final;
        // The platform is reset and the World is a new one, so an equal digest cannot come from
        // state the bot's run left behind.
        script::reset();
        World w;
        EXPECT_EQ(demo_replay(w, d, REPLAY_HEADLESS, 1, &why), 0) << why;
        EXPECT_EQ(world_digest(w), left);
    }
}

TEST(BotFigures, QuartilesAndCountsOfTheRuns)
{
    // The value sits at place p * (n - 1), counted from 0, and is interpolated between its
    // neighbours. For 10, 20, 30, 40 and p 0.75 the place is 2.25, which gives 30 + 0.25 * 10 =
    // 32.5. No values at all give -1.
    struct Case {
        std::vector<double> sorted;
        double p, want;
    } cases[] = {
        {{}, 0.5, -1},
        {{7}, 0.25, 7},
        {{1, 2, 3, 4}, 0.5, 2.5},  // between the two middle values
        {{1, 2, 3, 4, 5}, 0.5, 3},
        {{10, 20, 30, 40, 50}, 0.25, 20},
        {{10, 20, 30, 40}, 0.75, 32.5},
        {{10, 20, 30, 40}, 1, 40},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(quantile(c.sorted, c.p), c.want) << c.sorted.size() << " values, p " << c.p;
    // Times go in as milliseconds and come out of the figures as seconds.
    auto cleared = [](long long ms) {
        BotRun r;
        r.loaded = r.cleared = true;
        r.clearms = ms;
        return r;
    };
    // A run that loaded but neither cleared the level nor died is counted as a timeout, which is
    // what late stands for.
    BotRun died, late;
    died.loaded = died.died = true;
    late.loaded = true;
    // The times are of the cleared runs alone, in whatever order they come.
    LevelFigures f = figures_of("maze", {cleared(40000), died, cleared(10000), late, cleared(20000), cleared(30000)});
    EXPECT_EQ(f.level, "maze");
    EXPECT_EQ(f.runs, 6);
    EXPECT_EQ(f.cleared, 4);
    EXPECT_EQ(f.deaths, 1);
    EXPECT_EQ(f.timeouts, 1);
    // The sorted times are 10, 20, 30 and 40 s. The median lies at place 1.5, so 25, and the lower
    // quartile at place 0.75, so 17.5.
    EXPECT_DOUBLE_EQ(f.median, 25);
    EXPECT_DOUBLE_EQ(f.q1, 17.5);
    EXPECT_DOUBLE_EQ(f.q3, 32.5);
    LevelFigures none = figures_of("walls", {died, late});
    // With no cleared run there are no times, and -1 marks that. The total in the table must leave
    // such a level out rather than add the -1.
    EXPECT_EQ(none.median, -1);
    std::string table = figures_table({f, none});
    EXPECT_NE(table.find("total of the medians: 25.0 s over 1 levels (1 never cleared)"), std::string::npos) << table;
}

TEST(BotFigures, TheCsvReadsBackAndABadOneIsRefused)
{
    TempDir dir;
    // The counts of each row add up (5 = 4 + 1 + 0 and 3 = 0 + 0 + 3), as the reader demands. The
    // value 20.125 fails if the file keeps fewer than three decimals, and the second row shows
    // that -1 survives the trip.
    std::vector<LevelFigures> out(2);
    out[0] = {"level1", 5, 4, 1, 0, 15.25, 12.5, 20.125};
    out[1] = {"pit", 3, 0, 0, 3, -1, -1, -1};
    std::string why;
    ASSERT_TRUE(write_figures("f.csv", out, why)) << why;
    std::vector<LevelFigures> back;
    ASSERT_TRUE(read_figures("f.csv", back, why)) << why;
    ASSERT_EQ(back.size(), 2u);
    for (size_t i = 0; i < 2; i++) {
        EXPECT_EQ(back[i].level, out[i].level);
        EXPECT_EQ(back[i].runs, out[i].runs);
        EXPECT_EQ(back[i].cleared, out[i].cleared);
        EXPECT_EQ(back[i].deaths, out[i].deaths);
        EXPECT_EQ(back[i].timeouts, out[i].timeouts);
        EXPECT_DOUBLE_EQ(back[i].median, out[i].median);
        EXPECT_DOUBLE_EQ(back[i].q1, out[i].q1);
        EXPECT_DOUBLE_EQ(back[i].q3, out[i].q3);
    }
    struct Bad {
        const char *text, *why;
    } bad[] = {
        {"level,runs\nlevel1,5\n", "f.csv:1: not a figures file"},
        {"level,runs,cleared,deaths,timeouts,median_s,q1_s,q3_s\nlevel1,5,4,1,0,15,12\n",
         "f.csv:2: not a line of figures"},
        {"level,runs,cleared,deaths,timeouts,median_s,q1_s,q3_s\nlevel1,5,4,1,1,15,12,20\n",
         "f.csv:2: not a line of figures"},  // the runs do not add up
    };
    for (const Bad &b : bad) {
        ASSERT_TRUE(write_file("f.csv", b.text));
        // The last two cases expect the same message, so a reason left over from one could pass
        // for the other's.
        why.clear();
        EXPECT_FALSE(read_figures("f.csv", back, why)) << b.text;
        EXPECT_EQ(why, b.why);
    }
    EXPECT_FALSE(read_figures("none.csv", back, why));
}
