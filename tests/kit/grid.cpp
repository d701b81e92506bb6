/*
 * Builds a grid from text lines, bottom line at y = 0, and points the game's map at it.
 */
#include "kit/grid.h"

#include "world/map.h"

namespace kit {

using namespace bombmaze;

void use_grid(const std::vector<std::string> &rows, std::vector<int> &cells)
{
    mapysize = (int)rows.size();
    mapxsize = (int)rows[0].size();
    cells.assign((size_t)(mapxsize * mapysize), CELL_FLOOR);
    for (int i = 0; i < mapysize; i++)
        for (int x = 0; x < mapxsize; x++) {
            char c = rows[(size_t)i][(size_t)x];
            cells[(size_t)(x + (mapysize - 1 - i) * mapxsize)] = c == '#'   ? CELL_WALL
                                                                 : c == 'z' ? CELL_BREAKABLE
                                                                            : CELL_FLOOR;
        }
    // map only borrows the vector's storage, so the vector must outlive its use and not be
    // reallocated meanwhile.
    map = cells.data();
}

}  // namespace kit
