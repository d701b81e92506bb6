// Grids for tests and benchmarks: the game's grid from a few lines of text,
// and the centre of a cell.
#pragma once

#include <string>
#include <vector>

#include "base/units.h"
#include "world/world.h"

namespace kit {

// The 16.16 position of the centre of cell number cell, along either axis.
constexpr int centre(int cell)
{
    return cell * bombmaze::CELL + bombmaze::HALFCELL;
}

// Gives back w's grids and takes a new grid (map, mapxsize, mapysize) from
// text, top line first like a level file: '#' wall, 'z' breakable wall,
// anything else floor. The grid is w's own, as a loaded one is; map0 stays null.
void use_grid(bombmaze::World &w, const std::vector<std::string> &rows);

}  // namespace kit
