// Grids for tests and benchmarks: the game's grid from a few lines of text,
// and the centre of a cell.
#pragma once

#include <string>
#include <vector>

#include "base/units.h"

namespace kit {

// The 16.16 position of the centre of cell number cell, along either axis.
constexpr int centre(int cell)
{
    return cell * bombmaze::CELL + bombmaze::HALFCELL;
}

// Sets the game's grid (map, mapxsize, mapysize) from text, top line first
// like a level file: '#' wall, 'z' breakable wall, anything else floor. The
// cells live in the given vector.
void use_grid(const std::vector<std::string> &rows, std::vector<int> &cells);

}  // namespace kit
