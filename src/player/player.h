// The player record and its movement.
#pragma once

#include "world/world.h"

namespace bombmaze {

void init_player(World &w);  // the player on the start cell with a level's starting values

// One frame's step of p over e ms at forward velocity f and strafe velocity s,
// each axis on its own, undone on that axis when the body would touch a wall;
// a frame long enough to cross a cell is walked in steps of at most a cell.
void walk(const World &w, Player &p, int f, int s, int e);
// One frame's turn of p at turn velocity t over e ms (any e), wrapped into 0 to 0x1680000.
void turn(Player &p, int t, int e);
// Turns p by a degrees * 65536 (within one turn either way), wrapped as turn wraps.
void turnby(Player &p, int a);

}  // namespace bombmaze
