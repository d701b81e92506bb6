// The game flow: starting, restoring and resuming games, and the level sequence,
// all in the world the menu holds.
#pragma once

#include "world/world.h"

namespace bombmaze {

void new_game(World &w);                // starts the level sequence at level1
void new_game_at(World &w, int level);  // starts the level sequence at level (1 to LEVELS)
void load(World &w);                    // restores the saved game and plays it
void custom(World &w);                  // plays the custom map
void resume(World &w);                  // plays the held game: the sequence on from its level, or the custom map once
void play_game(World &w);               // plays the held game of the sequence, level after level
// The attract mode: the next stored demo (level1.dem ... level4.dem, mapa.dem)
// plays, in a world of its own, until it ends or a key goes down.
void attract(void);

}  // namespace bombmaze
