// The game flow: starting, restoring and resuming games, and the level sequence.
#pragma once

namespace bombmaze {

void new_game(void);          // starts the level sequence at level1
void new_game_at(int level);  // starts the level sequence at level (1 to LEVELS)
void load(void);              // restores the saved game and plays it
void custom(void);            // plays the custom map
void resume(void);            // plays the held game: the sequence on from its level, or the custom map once
void play_game(void);         // plays the held game of the sequence, level after level
// The attract mode: the next stored demo (level1.dem ... level4.dem, mapa.dem)
// plays until it ends or a key goes down; the held game, if any, is as it was.
void attract(void);

}  // namespace bombmaze
