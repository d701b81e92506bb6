// Generated mazes for the benchmarks: a depth-first walk carves corridors,
// then some of the walls it left are knocked out.
#pragma once

#include <vector>

namespace kit {

// The random draws of a maze: a linear congruential generator; a draw below n
// takes the state's bits from shift up, under mask, modulo n.
struct MazeRandom {
    unsigned seed;
    int shift;
    unsigned mask;
    int below(int n);  // the next draw, 0 to n - 1
};

// A maze of w x h cells, index x + y * w: solid wall but for corridors of
// floor that a depth-first walk from cell (1, 1) carves two cells at a step,
// trying +x, -x, +y, -y and taking one of the open ways by a draw. Then each
// wall left inside the border, row by row, draws r below draws and becomes the
// cell value fate(x, r). The draws go on from rnd, and it keeps going after.
std::vector<int> maze(int w, int h, MazeRandom &rnd, int draws, int (*fate)(int x, int r));

}  // namespace kit
