// frontend/besttimes: the best times file's text, read back as written and
// refused at any damage.
#include <gtest/gtest.h>

#include "frontend/besttimes.h"

using namespace bombmaze;

// The same back takes both good parses, so the second must replace what the first left: the levels
// go and episode falls from 400001 to -1.
TEST(BestTimes, TextReadsBackAndAnyDamageIsRefused)
{
    // A time of 0 must survive as a real entry, and a level name may hold a space.
    BestTimes b;
    b.level["level1"] = 0;
    b.level["my level"] = 61234;
    b.episode = 400001;
    const std::string good = best_text(b);
    BestTimes back;
    ASSERT_TRUE(best_parse(good, back));
    EXPECT_EQ(back.level, b.level);
    EXPECT_EQ(back.episode, b.episode);
    ASSERT_TRUE(best_parse(best_text(BestTimes()), back)) << "no times yet";
    EXPECT_TRUE(back.level.empty());
    EXPECT_EQ(back.episode, -1);

    // Each changed at one place: the sum catches a changed body, the shape the rest.
    struct Case {
        const char *what;
        std::string text;
    } cases[] =
        {
            {"empty", ""},
            {"cut short", good.substr(0, good.size() - 1)},
            {"a digit changed",
             [&] {
        // 61234 becomes 71234, still a well-formed number of the same length.
        std::string s = good;
        s[s.find("61234")] = '7';
        return s;
             }()},
            {"the sum changed",
             [&] {
        // Steps over the last character to the one before it; the swap always gives a different
        // digit.
        std::string s = good;
        s[s.size() - 2] = s[s.size() - 2] == '0' ? '1' : '0';
        return s;
             }()},
      {"more after the sum", good + "level 5 x\n"},
      {"a later version",
       [&] {
        std::string s = good;
        s.replace(0, std::string(BEST_HEAD).size(), "bombmaze best times 2");
        return s;
       }()},
        };
    // kept starts out filled, so a parse that emptied it before refusing would show.
    for (const Case &c : cases) {
        BestTimes kept = b;
        EXPECT_FALSE(best_parse(c.text, kept)) << c.what;
        EXPECT_EQ(kept.level, b.level) << c.what << ": left as it was";
    }
}

TEST(BestTimes, ClockShowsMinutesSecondsAndTenths)
{
    // Milliseconds are cut, not rounded: 8599 gives 08.5. Minutes run past 59 with no hours, while
    // par_clock takes whole seconds.
    EXPECT_EQ(best_clock(0), "0:00.0");
    EXPECT_EQ(best_clock(8599), "0:08.5");
    EXPECT_EQ(best_clock(61234), "1:01.2");
    EXPECT_EQ(best_clock(3600000), "60:00.0");
    EXPECT_EQ(par_clock(210), "3:30");
}
