// assets/episode: the level list the default look plays, read from its text.
#include "assets/episode.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "kit/files.h"
#include "world/map.h"
#include "world/world.h"

using namespace bombmaze;
using namespace kit;

// The parser must pass over the comment, the empty line and the blank one, take spaces or tabs
// between fields, and accept a last line with no newline: five lines of text leave two levels.
TEST(Episode, LinesGiveFileThemeParAndName)
{
    std::vector<EpisodeLevel> l;
    std::string why;
    ASSERT_TRUE(
        parse_episode("# a comment\n\nlevel1 stone 16 First steps  \r\n  \t\nmapa\tbrick\t3600\tTwo  rivals", l, why))
        << why;
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0].file, "level1");
    EXPECT_EQ(l[0].theme, "stone");
    EXPECT_EQ(l[0].par, 16);
    // The two spaces and the carriage return after the name are cut off.
    EXPECT_EQ(l[0].name, "First steps");
    EXPECT_EQ(l[1].file, "mapa");
    EXPECT_EQ(l[1].theme, "brick");
    // 3600 is the longest par time taken; the next test has 3601 refused.
    EXPECT_EQ(l[1].par, 3600);
    // Only the ends of a name are trimmed, so the two spaces inside it stay.
    EXPECT_EQ(l[1].name, "Two  rivals");
}

TEST(Episode, ABadLineIsNamedAndNothingIsKept)
{
    struct Case {
        std::string text, says;
    } cases[] = {
        {"", "no level is listed"},
        {"# only a comment\n", "no level is listed"},
        {"level1 stone 16 A\nlevel2 stone\n", "line 2: a level is its file, its theme, its par time"},
        {"level1 stone 16\n", "line 1: the level level1 has no name"},
        {"../level1 stone 16 Up\n", "line 1: the level file \"../level1\" is not a plain name"},
        {"level1 stone 0 Zero\n", "line 1: the par time \"0\" is not a number of seconds from 1 to 3600"},
        {"level1 stone 3601 Long\n", "line 1: the par time \"3601\""},
        {"level1 stone 1.5 Half\n", "line 1: the par time \"1.5\""},
        {"level1 stone -3 Minus\n", "line 1: the par time \"-3\""},
        {"level1 stone 99999999999 Big\n", "line 1: the par time \"99999999999\""},
        {"level1 stone 16 Caf\xc3\xa9\n", "line 1: the name of level1 holds a character other than printable ASCII"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<EpisodeLevel> l = {EpisodeLevel{}};
        std::string why;
        EXPECT_FALSE(parse_episode(c.text, l, why));
        // rfind from position 0 matches only at the start, so a case may give just the beginning
        // of a longer message.
        EXPECT_EQ(why.rfind(c.says, 0), 0u) << why;
        EXPECT_TRUE(l.empty());
    }
    std::string many;
    // The loop runs to MAXEPISODE inclusive and so writes one line too many. The same level
    // repeats on every line, yet the refusal is for the count: the parser lets duplicates through.
    for (int i = 0; i <= MAXEPISODE; i++)
        many += "level1 stone 16 Again\n";
    std::vector<EpisodeLevel> l;
    std::string why;
    EXPECT_FALSE(parse_episode(many, l, why));
    EXPECT_EQ(why, "line " + std::to_string(MAXEPISODE + 1) + ": more than " + std::to_string(MAXEPISODE) + " levels");
}

TEST(Episode, FilesThatAreNoListAreRefused)
{
    TempDir dir;
    std::vector<EpisodeLevel> l;
    std::string why;
    EXPECT_FALSE(read_episode("missing", l, why));
    EXPECT_EQ(why, "No such file or directory");
    // Nothing ever opens the pipe for writing, so a plain blocking open would wait here forever.
    ASSERT_EQ(mkfifo("pipe", 0600), 0);
    EXPECT_FALSE(read_episode("pipe", l, why)) << "a named pipe is refused, never waited on";
    // 70 * 1024 is 71680 bytes, over the cap of 65536. The text is one long comment, but the size
    // is what refuses it.
    write_file("huge", std::string(70 * 1024, '#'));
    EXPECT_FALSE(read_episode("huge", l, why));
    EXPECT_EQ(why, "larger than 65536 bytes");
}

// Every level the shipped list names loads, once each, and has a par.
TEST(Episode, TheShippedListNamesShippedLevels)
{
    const std::string dir = std::string(BOMBMAZE_SOURCE_DIR) + "/data/levels/";
    std::vector<EpisodeLevel> l;
    std::string why;
    ASSERT_TRUE(read_episode((dir + EPISODE_FILE).c_str(), l, why)) << why;
    EXPECT_GE(l.size(), 5u);
    bool design[4] = {};
    for (size_t i = 0; i < l.size(); i++) {
        SCOPED_TRACE(l[i].file);
        World w;
        EXPECT_EQ(load_map(w, (dir + l[i].file).c_str(), 1), 1);
        // Each level is compared with the earlier ones only, which meets every pair once.
        for (size_t j = 0; j < i; j++)
            EXPECT_NE(l[j].file, l[i].file) << "listed twice";
        for (int k = 0; k < 4; k++)
            if (l[i].file == "level" + std::to_string(k + 1))
                design[k] = true;
    }
    // level1 to level4 must all be listed, at whatever place.
    for (int k = 0; k < 4; k++)
        EXPECT_TRUE(design[k]) << "level" << k + 1 << " is in the episode";
}
