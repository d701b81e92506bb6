// The levels of the sequence, and the game a world holds.
#pragma once

#include <string>
#include <vector>

#include "assets/episode.h"
#include "world/world.h"

namespace bombmaze {

constexpr int LEVELS = 4;  // the levels of classic mode's sequence, after the custom map
// The sequence New game plays, levnam[1] ... levnam[nlevels], after the custom
// map levnam[0]: "mapa", "level1" ... "level4" in classic mode, the episode's
// files in the default look. The custom map is another file when the command
// line names one.
extern int nlevels;
extern const char *levnam[MAXEPISODE + 1];
extern std::vector<EpisodeLevel> episode;  // the default look's list; empty while the sequence is classic mode's
// Makes the data directory's episode list the sequence. When it cannot be
// read, keeps classic mode's sequence and gives the line to tell the player.
bool use_episode(std::string &why);
void use_classic_levels(void);  // the sequence is level1 ... level4 again, the custom map kept
// The list's entry for level of the sequence; null in classic mode or for the custom map.
const EpisodeLevel *episode_level(int level);
// The pictures of the level file about to be played: its theme when the
// episode lists it, else stone. A theme that will not load is said on
// standard error and stone is drawn instead.
void use_look(const char *file);
// The level of the sequence played now whose file is classic mode's level k
// (level1 ... level4; 0 the custom map), or -1 when the sequence has none.
int level_of_classic(int k);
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
