// world/badlevels, level files broken on purpose: shipped levels cut at every length, with a
// line feed, a second start or a stray byte put in at every place, and grids
// past the size limits (the fuzzer goes much further, but only to 4 KB). Each must load into a sound grid or be refused with
// nothing held.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/myalloc.h"
#include "kit/files.h"
#include "kit/levelcheck.h"
#include "world/map.h"
#include "world/world.h"

using namespace bombmaze;
using kit::read_file;
using kit::TempDir;
using kit::write_file;

namespace {

// The level format's rules as a reader of the file states them: rows end at
// a line feed or at the end of the file, two bytes a cell, a cut pair no
// cell; the first row holds a cell, every row as many as the first, at most
// 128 of them and 128 rows; exactly one start, the letter P.
bool loads(const std::string &bytes)
{
    std::vector<std::string> rows(1);
    for (char c : bytes) {
        if (c == '\n')
            rows.emplace_back();
        else
            rows.back() += c;
    }
    size_t w = rows[0].size() / 2;
    if (w == 0 || w > 128 || rows.size() > 128)
        return false;
    int starts = 0;
    for (const std::string &r : rows) {
        if (r.size() / 2 != w)
            return false;
        for (size_t k = 0; k < w; k++)
            starts += r[2 * k] == 'P';
    }
    return starts == 1;
}

class BadLevels : public ::testing::Test {
protected:
    void SetUp() override { base = memcnt; }
    void TearDown() override { EXPECT_EQ(memcnt, base); }

    struct Case {
        std::string what;
        std::string bytes;
    };

    // Loads each case fresh and grid-only: a fault, or an outcome other than
    // the rules', fails the test. Both outcomes must occur. Prints the tally.
    void sweep(const char *what, const std::vector<Case> &cases)
    {
        int loaded = 0, wrong = 0;
        for (const Case &c : cases) {
            write_file("lvl", c.bytes);
            int ok = 0;
            const char *fault = kit::load_fault("lvl", &ok);
            ASSERT_EQ(fault, nullptr) << what << ": " << c.what << ": " << fault;
            if (ok != (loads(c.bytes) ? 1 : 0) && ++wrong <= 10)
                ADD_FAILURE() << what << ": " << c.what << (ok ? " loaded" : " was refused");
            loaded += ok;
        }
        EXPECT_EQ(wrong, 0) << what << ": cases with another outcome than the rules'";
        EXPECT_GT(loaded, 0) << what << ": nothing loaded";
        EXPECT_LT(loaded, (int)cases.size()) << what << ": nothing refused";
        std::printf("%s: %zu cases, %zu refused, %d loaded\n", what, cases.size(), cases.size() - loaded, loaded);
    }

    static std::string level(const char *name)
    {
        return read_file(std::string(BOMBMAZE_SOURCE_DIR) + "/data/levels/" + name);
    }

    TempDir dir;
    int base = 0;
};

TEST_F(BadLevels, EveryTruncationOfTheSmallestAndTheLargestLevel)
{
    std::vector<Case> cases;
    for (const char *name : {"level1", "level4"}) {
        std::string good = level(name);
        ASSERT_FALSE(good.empty()) << name;
        for (size_t n = 0; n < good.size(); n++)
            cases.push_back({std::string(name) + " cut to " + std::to_string(n), good.substr(0, n)});
    }
    sweep("every truncation of level1 and level4", cases);
}

TEST_F(BadLevels, EveryPlaceOfTheFirstLevelGetsAStrayByte)
{
    // A line feed breaks a row, a carriage return is floor or a cut pair, P is
    // a second start, T and M enemies, a digit a pick-up.
    const char bytes[] = {'\n', '\r', 'P', 'T', 'M', '2'};
    std::vector<Case> cases;
    for (const char *name : {"level1"}) {
        std::string good = level(name);
        for (size_t i = 0; i < good.size(); i++)
            for (char b : bytes) {
                std::string t = good;
                t[i] = b;
                cases.push_back({std::string(name) + " byte " + std::to_string(i) + " = " + std::to_string(b), t});
                if (b == '\n')
                    cases.push_back({std::string(name) + " line feed inserted at " + std::to_string(i),
                                     good.substr(0, i) + "\n" + good.substr(i)});
            }
    }
    sweep("every byte of level1 replaced, line feeds inserted", cases);
}

TEST_F(BadLevels, GridsPastTheSizeLimitsAreRefused)
{
    const int side = LEVEL_MAXSIDE;
    std::string wide = "P " + std::string(2 * side, ' ');
    std::string tall = "P ";
    for (int i = 0; i < side; i++)
        tall += "\n  ";
    std::string widest = "P " + std::string(2 * (side - 1), ' ');
    std::string tallest = "P ";
    for (int i = 0; i < side - 1; i++)
        tallest += "\n  ";
    std::string largest;
    for (int i = 0; i < side; i++)
        largest += (i ? "\n" : "") + (i ? std::string(2 * side, ' ') : "P " + std::string(2 * (side - 1), ' '));
    std::vector<Case> cases = {
        {"a cell too many in a row", wide}, {"a row too many", tall}, {"a full row", widest}, {"every row", tallest},
        {"full rows, every row", largest},
    };
    sweep("grids at and past the size limits", cases);
    World w;
    const int want[5] = {0, 0, 1, 1, 1};
    for (int i = 0; i < 5; i++) {
        write_file("lvl", cases[i].bytes);
        EXPECT_EQ(load_map(w, "lvl", 0), want[i]) << cases[i].what;
        free_map(w);
    }
}

}  // namespace
