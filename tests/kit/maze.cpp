/*
 * Generates a maze as a vector of cell values. The walk keeps its path on a stack, carving on
 * while an uncut cell lies two steps away and backing up when none does. Once the stack is empty,
 * a second pass gives the walls left inside the border to fate.
 */
#include "kit/maze.h"

#include <cstddef>

#include "world/map.h"

namespace kit {

using namespace bombmaze;

int MazeRandom::below(int n)
{
    // With seed 1, shift 16 and mask 0x7FFF, the state becomes 1103527590, its bits give 16838,
    // and below(4) returns 2.
    seed = seed * 1103515245u + 12345u;
    return (int)(((seed >> shift) & mask) % (unsigned)n);
}

std::vector<int> maze(int w, int h, MazeRandom &rnd, int draws, int (*fate)(int x, int r))
{
    std::vector<int> cells((std::size_t)(w * h), CELL_WALL);
    std::vector<int> stack = {1 + 1 * w};
    cells[(std::size_t)(1 + w)] = CELL_FLOOR;
    const int dx[4] = {2, -2, 0, 0}, dy[4] = {0, 0, 2, -2};
    while (!stack.empty()) {
        int c = stack.back(), x = c % w, y = c / w;
        int options[4], k = 0;
        for (int d = 0; d < 4; d++) {
            int nx = x + dx[d], ny = y + dy[d];
            // Steps of two from (1, 1) visit only odd coordinates, and these bounds keep the
            // border solid.
            if (nx > 0 && ny > 0 && nx < w - 1 && ny < h - 1 && cells[(std::size_t)(nx + ny * w)] != CELL_FLOOR)
                options[k++] = d;
        }
        if (k == 0) {
            stack.pop_back();
            continue;
        }
        // Draws even when one way is open, so each carving step uses exactly one draw.
        int d = options[rnd.below(k)];
        cells[(std::size_t)(x + dx[d] / 2 + (y + dy[d] / 2) * w)] = CELL_FLOOR;
        cells[(std::size_t)(x + dx[d] + (y + dy[d]) * w)] = CELL_FLOOR;
        stack.push_back(x + dx[d] + (y + dy[d]) * w);
    }
    for (int y = 1; y < h - 1; y++)
        for (int x = 1; x < w - 1; x++)
            if (cells[(std::size_t)(x + y * w)] == CELL_WALL)
                cells[(std::size_t)(x + y * w)] = fate(x, rnd.below(draws));
    return cells;
}

}  // namespace kit
