// The game in progress: which level of the sequence, and whether one is held.
#pragma once

#include "base/randstate.h"
#include "player/player.h"
#include "world/objects.h"

namespace bombmaze {

constexpr int LEVELS = 4;  // the levels of the sequence, after the custom map
// "mapa", "level1" ... "level4"; the custom map is another file when the command line names one.
extern const char *levnam[LEVELS + 1];
extern int actlevel;  // index into levnam of the level played; 0 the custom map
extern int actgame;   // 1 while a game is held

void release_game(void);  // gives back the held game (objects, maps, grid), if any
// The custom map, unless the command line named one: the player's own mapa in
// savedir (the level editor's play key writes it) when there is one, else the
// shipped mapa. Sets levnam[0]; the menu's Custom map and Load call it first.
void pick_custom(void);

// A game put aside whole while the world serves another (the attract mode).
struct Aside {
    int actgame, actlevel;
    Spritelist *head;
    int *map, *map0;
    int mapxsize, mapysize, plx, ply;
    Player p1;
    unsigned char rand[RANDSTATE];
};
// Puts aside the held game, if any, with the list, the player and rand()'s
// state; then an empty list and no game held.
void set_aside(Aside *a);
// Gives back whatever is held now and holds again what was put aside, as it was.
void take_back(const Aside *a);

}  // namespace bombmaze
