// Float helpers shared by the renderer and the muflon's steering.
#pragma once

#include <cmath>

namespace bombmaze {

// Truncation toward zero, held to the int range (NaN gives the lowest int).
// A plain cast would be undefined beyond the int range, and a ray nearly
// parallel to the grid lines reaches far outside the map. Inline, as the next
// one: the renderer calls them for every column.
inline int ftoi(float v)
{
    if (!(v > -2147483648.0f))
        return -2147483647 - 1;
    if (v >= 2147483648.0f)
        return 2147483647;
    return (int)v;
}
inline float fsqrt(float v)  // square root through double
{
    return (float)std::sqrt((double)v);
}
int getalfa(float x1, float y1, float x2, float y2);  // heading from point 1 to point 2, degrees * 65536

}  // namespace bombmaze
