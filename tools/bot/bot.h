// bombmaze-bot's player: it reads the world as a player reads the screen, and
// acts through the key table alone. It walks the grid by breadth-first search
// (each step timed, so that it never walks into a blast or a tuton on the
// way), lays a bomb where the blast will catch an enemy or break a wall it
// needs, runs to a cell outside every blast, and waits.
#pragma once

#include <string>

#include "world/world.h"

namespace bombmaze {

// What the bot saw of its level.
struct BotRun {
    bool loaded = false;     // the level file loaded
    bool cleared = false;    // the level was clear and the bot pressed Enter
    bool died = false;       // the player was hit
    long long clearms = -1;  // virtual ms from the level's start to the clear
    long long endms = 0;     // virtual ms when play returned or the bound came
    int bombs = 0;           // bombs the bot laid
};

// One look at w, the world in play, and the keys for this pass: the scripted
// platform's player, called in the play loop's wait, after the tick and
// before the keys are read. It ends a play with Enter once the level is
// clear, with Escape once the player is hit; the next play it sees starts afresh.
void bot_look(const World &w);
void bot_leave(void);         // every key let go and Escape pressed: the play ends at this pass
const BotRun &bot_run(void);  // the figures of the play so far
// 1: a line on standard error for each pass (what the bot does, where, the
// enemies); 2: a map of the level every 2 s as well; 0 quiet.
void bot_trace(int level);

// Plays the level file level of the run directory (the current directory:
// textures and sprites loaded) as a new game in a world of its own, its
// generator seeded with seed, on the scripted platform, for at most limit ms
// of play; recording it to demo when that is not null. A level of the sequence
// is played as that level, any other file as the custom map. The world goes
// with the call.
BotRun bot_play(const char *level, unsigned seed, long long limit, const char *demo);

}  // namespace bombmaze
