// Float helpers shared by the renderer and the muflon's steering.
#pragma once

namespace bombmaze {

// Truncation toward zero, held to the int range (NaN gives the lowest int).
int ftoi(float v);
float fsqrt(float v);                                  // square root through double
int getalfa(float x1, float y1, float x2, float y2);  // heading from point 1 to point 2, degrees * 65536

}  // namespace bombmaze
