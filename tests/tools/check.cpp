// tools/check: the level checker's report, the byte of each problem, its warnings and its exit status.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>

#include "base/myalloc.h"
#include "check.h"
#include "kit/files.h"
#include "world/map.h"
#include "world/objects.h"
#include "world/world.h"

using namespace bombmaze;
using kit::TempDir;
using kit::write_file;

namespace {

// Runs the checker on a file holding bytes; its report and its verdict.
std::string check(const std::string &bytes, int *ok, const char *name = "mapa")
{
    // The file goes into the working directory, so the caller must hold a TempDir.
    write_file(name, bytes);
    char *buf = nullptr;
    size_t len = 0;
    FILE *out = open_memstream(&buf, &len);
    *ok = check_level(name, out);
    // The stream sets buf and len for good only when it is flushed or closed, so the close has to
    // come before they are read.
    std::fclose(out);
    std::string s(buf, len);
    // The buffer comes from the C library's malloc, not from mymalloc, so plain free is right and
    // memcnt is not touched.
    std::free(buf);
    return s;
}

}  // namespace

TEST(Checker, NamesTheByteOfEveryProblem)
{
    struct Case {
        const char *what, *bytes, *report;
    };
    // Lines and columns count from 1, in bytes, so cell x (from 0) starts at column 2x + 1. A row
    // of the wrong width is named just past its last byte: "Z Z " has four, hence column 5. A lone
    // byte at the end makes no cell but still moves that column on. A missing start belongs to no
    // place, so only the file is named.
    const Case cases[] = {
        {"row too short", "Z Z Z \nP     \nZ Z ", "mapa:3:5: row 3 has 2 cells; the first row has 3\n"},
        {"row too long", "Z Z \nP     \nZ Z ", "mapa:2:7: row 2 has 3 cells; the first row has 2\n"},
        {"odd byte ends a short row", "Z Z Z \nP   Z\nZ Z Z ", "mapa:2:6: row 2 has 2 cells; the first row has 3\n"},
        {"line feed after the last cell", "Z Z \nP   \nZ Z \n",
         "mapa:4:1: line feed after the last cell (level files end right after their last cell)\n"},
        {"empty first row", "\nP ", "mapa:1:1: the first row has no cell\n"},
        {"one byte, no cell, in the first row", "Z\nP ", "mapa:1:2: the first row has no cell\n"},
        {"empty file", "", "mapa:1:1: the first row has no cell\n"},
        {"second start cell", "Z Z Z \nP   Z \nZ P Z ", "mapa:3:3: second start cell; the first is at 2:1\n"},
        {"no start cell", "Z Z \nT   \nZ Z ", "mapa: no start cell (P)\n"},
    };
    for (const Case &c : cases) {
        TempDir dir;
        // Taken before the check and compared after it, this shows that a level refused part of
        // the way through still gives back what was allocated for it.
        int base = memcnt;
        int ok = -1;
        EXPECT_EQ(check(c.bytes, &ok), c.report) << c.what;
        EXPECT_EQ(ok, 0) << c.what;
        EXPECT_EQ(memcnt, base) << c.what;
    }
}

// A first row past the limit is refused where it ends.
TEST(Checker, NamesTheEndOfAFirstRowPastTheLimit)
{
    TempDir dir;
    int ok = -1;
    std::string row;
    for (int i = 0; i < 32768; i++)
        row += i == 0 ? "P " : "  ";
    // Reading stops at the cell past the limit, never at the row's end.
    EXPECT_EQ(check(row, &ok), "mapa:1:259: the level is too large (more than 128 cells in a row)\n");
    EXPECT_EQ(ok, 0);
}

TEST(Checker, MissingFile)
{
    TempDir dir;
    // The helper above writes its file first, so a missing one needs a stream of its own here.
    char *buf = nullptr;
    size_t len = 0;
    FILE *out = open_memstream(&buf, &len);
    EXPECT_EQ(check_level("nothere", out), 0);
    std::fclose(out);
    EXPECT_EQ(std::string(buf, len), "nothere: cannot open: No such file or directory\n");
    std::free(buf);
}

TEST(Checker, GoodFileGetsOneLineWithItsCounts)
{
    TempDir dir;
    int base = memcnt;
    int ok = 0;
    // Start on line 2 in the third cell (column 5); tuton and muflon with
    // pick-ups under them, one pick-up in a breakable wall, CR LF line ends.
    std::string report = check("Z Z Z Z Z Z \r\nZ   P T2M1Z \r\nZ z1z z   Z \r\nZ Z Z Z Z Z ", &ok);
    EXPECT_EQ(ok, 1);
    // The pick-ups are those in T2, M1 and z1, and the breakable walls z1 and the two plain z
    // cells. The width stays 6 because the lone CR at the end of a row makes no cell.
    EXPECT_EQ(report, "mapa: 6 x 4, start 2:5, 1 tuton, 1 muflon, 3 pick-ups, 3 breakable walls\n");
    EXPECT_EQ(memcnt, base);
}

TEST(Checker, WarnsOfWhatCanNeverBeReached)
{
    struct Case {
        const char *what, *bytes, *warnings;
    };
    // A warning does not refuse the level, so the verdict stays 1 throughout. An enemy is named at
    // its letter and a pick-up at its digit: the fourth cell starts at column 7, so a tuton there
    // is at 7 and the pick-up of Z1 at 8. In the walled room the tuton gets no warning, since the
    // left column leads down to it.
    const Case cases[] = {
        {"a breakable wall is no obstacle", "Z Z Z Z Z \nZ P z T Z \nZ Z Z Z Z ", ""},
        {"a tuton behind solid walls", "Z Z Z Z Z \nZ P Z T Z \nZ Z Z Z Z ",
         "mapa:2:7: warning: no flame from a reachable cell can reach this tuton (the level can never be cleared)\n"},
        {"a muflon in a walled room", "Z Z Z Z Z Z \nZ P Z M   Z \nZ   Z Z Z Z \nZ T       Z \nZ Z Z Z Z Z ",
         "mapa:2:7: warning: no flame from a reachable cell can reach this muflon (the level can never be cleared)\n"},
        {"a pick-up under a solid wall", "Z Z Z Z \nZ P T Z1\nZ Z Z Z ",
         "mapa:2:8: warning: pick-up under a solid wall can never be taken\n"},
        {"a pick-up in a sealed breakable wall", "Z Z Z Z Z \nZ P T Z z2\nZ Z Z Z Z ",
         "mapa:2:10: warning: the player can never reach this pick-up\n"},
        {"diagonal gaps do not connect", "Z Z Z Z \nZ P Z Z \nZ Z T Z \nZ Z Z Z ",
         "mapa:3:5: warning: no flame from a reachable cell can reach this tuton (the level can never be cleared)\n"},
    };
    for (const Case &c : cases) {
        TempDir dir;
        int base = memcnt;
        int ok = 0;
        std::string report = check(c.bytes, &ok);
        EXPECT_EQ(ok, 1) << c.what;
        size_t nl = report.find('\n');
        // Without a line feed nl + 1 would wrap round to 0 and the whole report would be compared
        // as warnings.
        ASSERT_NE(nl, std::string::npos) << c.what;
        // All that follows the line of counts is compared, so a warning too many fails as well as
        // one missing.
        EXPECT_EQ(report.substr(nl + 1), c.warnings) << c.what;
        EXPECT_EQ(memcnt, base) << c.what;
    }
}

TEST(Checker, LeavesAnExistingObjectListAsItWas)
{
    TempDir dir;
    World w;
    // Counted once the World exists, so only the sprite and its list entry are on top of it.
    int base = memcnt;
    Sprite *s = (Sprite *)mymalloc(sizeof(Sprite));
    Spritelist *mine = addspr(w.head, s, TYP_BONUS_BOMB, nullptr);
    int ok = 0;
    check("Z Z Z Z \nZ P T1Z \nZ Z Z Z ", &ok);
    EXPECT_EQ(ok, 1);
    // The list is a ring through its head: with one object in it, the head leads to the object and
    // the object back to the head. Anything the checker had added or removed would break one of
    // the two links.
    EXPECT_EQ(w.head->next, mine);
    EXPECT_EQ(mine->next, w.head);
    removeobj(mine);
    EXPECT_EQ(memcnt, base);
}

TEST(Checker, ExitStatus)
{
    TempDir dir;
    write_file("good", "Z Z Z \nZ P Z \nZ Z Z ");
    write_file("bad", "Z Z Z \nZ P Z \nZ Z Z \n");
    std::string bin = std::string(BOMBMAZE_BIN_DIR) + "/bombmaze-check";
    // Each call overwrites out and err, so they must be read before the next one. A checker that
    // is killed gives -1, which no exit status can equal.
    auto status = [&](const std::string &args) {
        int st = std::system((bin + " " + args + " >out 2>err").c_str());
        return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    };
    EXPECT_EQ(status("good"), 0);
    EXPECT_EQ(kit::read_file("out"), "good: 3 x 3, start 2:3, 0 tutons, 0 muflons, 0 pick-ups, 0 breakable walls\n");
    // One bad file makes the status 1 even when a good one follows it. Status 2 is kept for a call
    // with no file.
    EXPECT_EQ(status("good bad good"), 1);
    EXPECT_EQ(status("nothere"), 1);
    EXPECT_EQ(status(""), 2);
    EXPECT_EQ(kit::read_file("err"), "usage: bombmaze-check FILE...\n");
}

// One enemy or pick-up past a level's limit: the checker names it where it
// stands, and the loader refuses the level, fresh or grid-only, leaving nothing.
TEST(Checker, LevelsPastTheLimitsAreRefusedWhereTheLimitIsPassed)
{
    // A grid of the largest size, its cells filled in reading order with n of a pair.
    auto filled = [](const char *pair, int n) {
        // The line feed goes before each row but the first, so none follows the last cell. The
        // start cell is tested first and does not advance k, so exactly n pairs are placed after
        // it.
        std::string text;
        int k = 0;
        for (int y = 0; y < LEVEL_MAXSIDE; y++) {
            if (y > 0)
                text += "\n";
            for (int x = 0; x < LEVEL_MAXSIDE; x++)
                text += (x == 0 && y == 0) ? "P " : k++ < n ? pair : "  ";
        }
        return text;
    };
    // Line and column (from 1) of the pair numbered n (from 0) after the start cell.
    auto at = [](int n, int second) {
        int cell = n + 1;
        return std::to_string(cell / LEVEL_MAXSIDE + 1) + ":" + std::to_string(2 * (cell % LEVEL_MAXSIDE) + 1 + second);
    };
    // The two kinds of pick-up share one limit, and one under a solid wall counts like one on the
    // floor.
    struct Case {
        const char *what, *pair;
        int most;
        int second;  // 1: the digit names the pick-up
        const char *name;
    } cases[] = {
        {"muflons", "M ", LEVEL_MAXMUFLONS, 0, "muflons"},
        {"tutons", "T ", LEVEL_MAXTUTONS, 0, "tutons"},
        {"pick-ups of one more bomb", " 1", LEVEL_MAXPICKUPS, 1, "pick-ups"},
        {"pick-ups of a longer blast", "Z2", LEVEL_MAXPICKUPS, 1, "pick-ups"},
    };
    for (const Case &c : cases) {
        TempDir dir;
        long long base = memcnt;
        int ok = -1;
        std::string report = check(filled(c.pair, c.most), &ok);
        EXPECT_EQ(ok, 1) << c.what << " at the limit: " << report;
        // Pairs are numbered from 0, so the first one too many has the number c.most.
        report = check(filled(c.pair, c.most + 1), &ok);
        EXPECT_EQ(ok, 0) << c.what;
        EXPECT_EQ(report, "mapa:" + at(c.most, c.second) + ": the level has more " + c.name + " than " +
                              std::to_string(c.most) + "\n")
            << c.what;
        {
            // The file is still the one past the limit from the check above. The block ends the
            // World before memcnt is compared, so its own memory is not counted.
            World w;
            for (int flag = 0; flag < 2; flag++) {
                EXPECT_EQ(load_map(w, "mapa", flag), 0) << c.what << ", flag " << flag;
                EXPECT_EQ(w.map, nullptr);
                EXPECT_EQ(w.head->next, w.head);
            }
        }
        EXPECT_EQ(memcnt, base) << c.what;
    }
}

TEST(Checker, GridsPastTheSizeLimitSayWhichWay)
{
    TempDir dir;
    int ok = -1;
    // This makes 129 cells. The column named is the one after the whole pair that is too many:
    // with a limit of 128 that pair fills bytes 257 and 258, hence 259.
    std::string wide = "P " + std::string(2 * LEVEL_MAXSIDE, ' ');
    EXPECT_EQ(check(wide, &ok), "mapa:1:" + std::to_string(2 * LEVEL_MAXSIDE + 3) +
                                    ": the level is too large (more than " + std::to_string(LEVEL_MAXSIDE) +
                                    " cells in a row)\n");
    // One row more than the limit, named at its first byte.
    std::string tall = "P ";
    for (int i = 0; i < LEVEL_MAXSIDE; i++)
        tall += "\n  ";
    EXPECT_EQ(check(tall, &ok), "mapa:" + std::to_string(LEVEL_MAXSIDE + 1) + ":1: the level is too large (more than " +
                                    std::to_string(LEVEL_MAXSIDE) + " rows)\n");
    // The second row is both wider than the first and past the limit. Reading stops at the limit,
    // so the message says "more than" instead of giving the row's full count.
    std::string longer = "P   \n" + std::string(2 * LEVEL_MAXSIDE + 10, ' ');
    EXPECT_EQ(check(longer, &ok), "mapa:2:" + std::to_string(2 * LEVEL_MAXSIDE + 3) + ": row 2 has more than " +
                                      std::to_string(LEVEL_MAXSIDE) + " cells; the first row has 2\n");
}
