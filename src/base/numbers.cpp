/*
 * Converts text by a digit loop or strtod, with one range test for both before the result is
 * stored.
 */
#include "base/numbers.h"

#include <cmath>
#include <cstdlib>

namespace bombmaze {

bool readnumber(const std::string &text, double lo, double hi, bool whole, double *value)
{
    // Either branch would otherwise take an empty text as 0.
    if (text.empty())
        return false;
    double v = 0;
    if (whole) {
        for (char ch : text) {
            if (ch < '0' || ch > '9')
                return false;
            // Past hi it can only grow: stopping there keeps the sum exact.
            if (v <= hi)
                v = v * 10 + (ch - '0');
        }
    } else {
        char *end = nullptr;
        v = std::strtod(text.c_str(), &end);
        // NaN has to stop here, as both comparisons of the range test are false for it.
        if (end != text.c_str() + text.size() || !std::isfinite(v))
            return false;
    }
    if (v < lo || v > hi)
        return false;
    *value = v;
    return true;
}

}  // namespace bombmaze
