#include "base/angle.h"

#include <cmath>

#include "base/units.h"

namespace bombmaze {

int getalfa(float x1, float y1, float x2, float y2)
{
    float dx = x2 - x1;
    float dy = y2 - y1;
    float len = fsqrt(dx * dx + dy * dy);
    if (len == 0.0f)
        return 0;  // no direction between equal points
    float c = dx / len;
    // Rounding can put the ratio a hair outside acos's domain (and an infinite
    // coordinate makes it NaN, which is taken as straight ahead).
    if (!(c <= 1.0f))
        c = 1.0f;
    if (c < -1.0f)
        c = -1.0f;
    double v = std::acos((double)c) * 65536.0 * 180.0 / ANGLE_PI;
    if (y2 < y1)
        v = (double)FULL_TURN - v;
    return (int)v;
}

}  // namespace bombmaze
