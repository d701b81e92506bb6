// The game tick: bombs, flames, pick-ups and the enemies, one step at a time;
// and the pass of play around it, which moves the players from their inputs.
#pragma once

#include "player/player.h"
#include "world/world.h"

namespace bombmaze {

void init_game(World &w);   // takes the hazard maps and the search storage for the loaded map
void close_game(World &w);  // gives them back and frees every object; the head stays

// One tick of d ms (a negative d counts as 0). lay 1: pl lays a bomb first. Writes 1 to *clear when no
// bomb, flame or enemy is left. 1 pl hit, 2 pick-up taken, else 0.
int game(World &w, Player *pl, int lay, int d, int *clear);

// Play begins or resumes: every player's controls at rest, as a play starts.
void play_begin(World &w);
// One pass of play, d ms long, from one input per player: each player first
// takes the step the last pass's controls asked for and the turn of its
// mouse, then its controls follow the input; a bomb is laid for a fresh press
// of the bomb control, the tick runs, a clear level lifts the camera, the
// camera is kept for this pass's frame, and a hit player dies and sinks. The
// event list then holds what this pass did.
void tick(World &w, const Input *inputs, int d);

}  // namespace bombmaze
