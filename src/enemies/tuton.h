// The tuton: a corridor walker that kills by touch.
#pragma once

#include "world/map.h"
#include "world/objects.h"

namespace bombmaze {

int tuton_play(World &w, Spritelist *node, int dt);  // one tick; 1 when the object is to be removed

}  // namespace bombmaze
