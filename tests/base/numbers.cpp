// The one number parser of the config file and the command line: whole
// numbers as digits alone, decimals as strtod reads them, both within a range.
#include <gtest/gtest.h>

#include <string>

#include "base/numbers.h"

using namespace bombmaze;

TEST(Numbers, WholeAndDecimalWithinTheirRange)
{
    struct Case {
        const char *text;
        double lo, hi;
        bool whole, good;
        double value;
    };
    const Case cases[] = {
        {"0", 0, 10, true, true, 0},
        {"10", 0, 10, true, true, 10},
        {"007", 0, 10, true, true, 7},
        {"16384", 320, 16384, true, true, 16384},
        {"11", 0, 10, true, false, 0},
        {"319", 320, 16384, true, false, 0},
        {"-1", 0, 10, true, false, 0},
        {"+1", 0, 10, true, false, 0},
        {"1.0", 0, 10, true, false, 0},
        {" 1", 0, 10, true, false, 0},
        {"1 ", 0, 10, true, false, 0},
        {"", 0, 10, true, false, 0},
        {"1x", 1, 4, true, false, 0},
        {"1e3", 0, 16384, true, false, 0},
        // Digits far past any int: refused, not wrapped round into the range.
        {"4294967299", 1, 4, true, false, 0},
        {"99999999999999999999999", 0, 16384, true, false, 0},
        {"0.15", 0.01, 10, false, true, 0.15},
        {"1e-1", 0.01, 10, false, true, 0.1},
        {"0.01", 0.01, 10, false, true, 0.01},
        {"64", 0.25, 64, false, true, 64},
        {"3", 0.25, 64, false, true, 3},
        {"0.009", 0.01, 10, false, false, 0},
        {"64.001", 0.25, 64, false, false, 0},
        {"0.5x", 0.01, 10, false, false, 0},
        {"nan", 0.01, 10, false, false, 0},
        {"inf", 0.25, 1e300, false, false, 0},
        {"1e400", 0.25, 1e300, false, false, 0},
        {"", 0.01, 10, false, false, 0},
        {"fast", 0.25, 64, false, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string("'") + c.text + "'" + (c.whole ? " whole" : " decimal"));
        double v = -42;
        EXPECT_EQ(readnumber(c.text, c.lo, c.hi, c.whole, &v), c.good);
        EXPECT_EQ(v, c.good ? c.value : -42) << "a refused text leaves the value as it was";
    }
}
