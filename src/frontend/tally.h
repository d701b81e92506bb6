// The tally of a level's clear in the default look: what the front end counts
// as a level is played (in the world's Tally, which the tick never reads), the
// box over the view once the level is clear, and the best times it goes into.
#pragma once

#include "world/world.h"

namespace bombmaze {

// How a level's start stands to the episode's whole run.
enum {
    RUN_NONE = 0,  // no whole run: the game began past the first level
    RUN_NEW = 1,   // the run starts: New game at the first level
    RUN_ON = 2,    // the run goes on, if there is one: the next level, or the level tried again
};

void tally_start(World &w, int run);  // w's level starts afresh: the counts begin, its best times are read
void tally_off(World &w);             // w's game is not counted (one read back from the save)
// After a pass of ms: the time, the hidden pick-ups the pass told of, the clear.
void tally_pass(World &w, int ms);
// Once the level is clear: its time, and after the last level the run's, into
// the best times file (once).
void tally_keep(World &w);
int tally_walls(const World &w);                      // breakable walls of the level file that are floor now
void tally_draw(const World &w, unsigned char *buf);  // the box over a 320 x 200 frame once the level is clear

}  // namespace bombmaze
