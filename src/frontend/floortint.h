// The floor shaded where it matters: the cells a laid bomb's blast will reach,
// until it goes off, and the cells flames have just burnt, glowing a moment
// after. Drawn over the view after the scene, on floor pixels alone, each
// found as the renderer maps the floor. Nothing of it in classic mode.
#pragma once

#include <vector>

#include "world/world.h"

namespace bombmaze {

constexpr int GLOW_MS = 600;  // how long the floor glows once its flames are gone

// The cells the bomb of node n would put flames in with the grid as it is
// now and its owner's range: its own cell, then each arm's, as exploze does.
std::vector<int> bomb_reach(const World &w, const Spritelist *n);
// After a pass of d ms: the cells holding flames glow in full, the others fade.
void floortint_tick(World &w, int d);
void floortint_draw(const World &w, const Camera &cam, unsigned char *buf);  // over the 320 x 200 frame from cam

}  // namespace bombmaze
