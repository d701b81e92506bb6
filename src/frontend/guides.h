// Bearings over the view: a compass strip at the top, and, when one or two
// enemies are left, a mark at the edge of the view toward each. Shown with
// the status; nothing of it in classic mode.
#pragma once

#include "world/world.h"

namespace bombmaze {

constexpr int GUIDE_FOES = 2;  // enemies left at most for their marks to show

void guides_draw(const World &w, unsigned char *buf);  // over a 320 x 200 frame, from player 0's place and heading

}  // namespace bombmaze
