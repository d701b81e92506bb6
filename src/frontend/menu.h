// The menu loop.
#pragma once

#include "world/world.h"

namespace bombmaze {

// Set by the command line: after the intro, menu_init starts a new game at
// this level (1 to LEVELS), or plays the custom map (-1); 0 shows the menu only.
extern int warp;
void menu_init(World &w);  // the intro and the menu loop, holding its game in w; returns on Quit

}  // namespace bombmaze
