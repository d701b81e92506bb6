// The tuton: a corridor walker that kills by touch.
#pragma once

#include "world/game.h"

namespace bombmaze {

int blizko(int dir, int x, int y);        // distance to the cell boundary ahead, 1/65536 cell
int zed(int dir, int x, int y);           // 1 when the neighbour cell in dir is not floor
int tuton_play(Spritelist *node, int dt); // one tick; 1 when the object is to be removed

}  // namespace bombmaze
