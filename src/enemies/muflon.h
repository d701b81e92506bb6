// The muflon: a rival bomber steered by a breadth-first grid search.
#pragma once

#include "world/world.h"

namespace bombmaze {

// Search modes of mufsearch.
enum {
    SEARCH_SAFE = 1,
    SEARCH_BONUS = 2,
    SEARCH_TARGET = 3,
    SEARCH_TUTON = 4,
};

// Heading to steer from the 16.16 position (x, y) towards the nearest goal of mode,
// or -1; *len gets the path's cell count, 1000 when nothing was found.
int mufsearch(World &w, Muflon *m, int x, int y, int mode, int *len);
int muflon_play(World &w, Spritelist *node, int dt);  // one tick; 1 when the object is to be removed
inline bool fastmaps(const World &w)                  // the tick runs and the fast way is taken
{
    return w.knownmaps != 0 && w.plainmaps == 0;
}

}  // namespace bombmaze
