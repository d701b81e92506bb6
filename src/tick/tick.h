// The game tick: bombs, flames, pick-ups and the enemies, one step at a time.
#pragma once

#include "player/player.h"

namespace bombmaze {

void init_game(void);   // takes the hazard maps and the search storage for the loaded map
void close_game(void);  // gives them back and frees every object; the head stays

// One tick of d ms. lay 1: the player lays a bomb first. Writes 1 to *clear
// when no bomb, flame or enemy is left. 1 player hit, 2 pick-up taken, else 0.
int game(Player *pl, int lay, int d, int *clear);

}  // namespace bombmaze
