// The muflon: a rival bomber steered by a breadth-first grid search.
#pragma once

#include "world/objects.h"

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
int mufsearch(Muflon *m, int x, int y, int mode, int *len);
int muflon_play(Spritelist *node, int dt);  // one tick; 1 when the object is to be removed
// 1 while the tick steps its objects on the maps its initmaps made, so that
// nbonus and ntuton hold and cellmarks follows the maps: a muflon then makes
// no search for pick-ups, or for a tuton's track, when no cell holds one (it
// would find nothing: -1), and its searches read cellmarks.
extern int knownmaps;
// 1: the tick and the muflons read the maps themselves even then, never
// cellmarks nor the counts: the plain way, which the tests hold the fast one to.
extern int plainmaps;
inline bool fastmaps(void)  // the tick runs and the fast way is taken
{
    return knownmaps != 0 && plainmaps == 0;
}
void mufsearch_init(void);  // takes the working storage the search keeps for the loaded grid
void mufsearch_free(void);  // gives it back

}  // namespace bombmaze
