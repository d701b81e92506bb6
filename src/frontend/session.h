// The game in progress: which level of the sequence, and whether one is held.
#pragma once

namespace bombmaze {

constexpr int LEVELS = 4;                       // the levels of the sequence, after the custom map
extern const char *const levnam[LEVELS + 1];  // "mapa", "level1" ... "level4"
extern int actlevel;                 // index into levnam of the level played; 0 the custom map
extern int actgame;                  // 1 while a game is held

void release_game(void);  // gives back the held game (objects, maps, grid), if any

}  // namespace bombmaze
