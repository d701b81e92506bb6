// The levels of the sequence, and the game a world holds.
#pragma once

#include "world/world.h"

namespace bombmaze {

constexpr int LEVELS = 4;  // the levels of the sequence, after the custom map
// "mapa", "level1" ... "level4"; the custom map is another file when the command line names one.
extern const char *levnam[LEVELS + 1];
// The world the player sees: the one in play, else the one the menu holds;
// null outside the menu. Only for the eyes of tests (the browser page's probe,
// whole-program tests), which have no other way into a running program.
extern const World *onscreen;
void release_game(World &w);  // gives back w's game (objects, maps, grid), if it holds one
// The custom map, unless the command line named one: the player's own mapa in
// savedir (the level editor's play key writes it) when there is one, else the
// shipped mapa. Sets levnam[0]; the menu's Custom map and Load call it first.
void pick_custom(void);

}  // namespace bombmaze
