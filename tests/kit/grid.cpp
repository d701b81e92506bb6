/*
 * Replaces a world's map with one drawn as text, one character a cell, and leaves objects and
 * start cell unset.
 */
#include "kit/grid.h"

#include "base/myalloc.h"
#include "world/map.h"

namespace kit {

using namespace bombmaze;

void use_grid(World &w, const std::vector<std::string> &rows)
{
    free_map(w);
    w.mapysize = (int)rows.size();
    // The first row sets the width, so there must be one, and no later row may be shorter.
    w.mapxsize = (int)rows[0].size();
    w.map = (int *)mymalloc(w.mapxsize * w.mapysize * 4);
    for (int i = 0; i < w.mapysize; i++)
        for (int x = 0; x < w.mapxsize; x++) {
            char c = rows[(size_t)i][(size_t)x];
            w.map[x + (w.mapysize - 1 - i) * w.mapxsize] = c == '#'   ? CELL_WALL
                                                           : c == 'z' ? CELL_BREAKABLE
                                                                      : CELL_FLOOR;
        }
}

}  // namespace kit
