// The save file "save": the level index, the player and every object.
#pragma once

namespace bombmaze {

// Writes the held game to "save" through a temporary file renamed over it;
// 1 when every step succeeded, 0 with the old file untouched otherwise.
int save_game(void);
// Reads "save" into actlevel, p1 and the object list; 1 loaded, 0 refused with
// nothing changed. Needs the object list empty. Does not load the grid.
int load_game(void);
int getidx(const void *obj);  // position (from 1) of the first node whose obj is obj, or -1
void *getobj(int idx);        // -1: the player record; k: the obj of the k-th node

}  // namespace bombmaze
