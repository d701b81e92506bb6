// Worlds past the loader's limits, for the benchmarks that measure how the
// tick grows with the grid and the enemies: the grid and the object list that
// load_map(w, name, 1) would make from level text, with no limit applied.
#pragma once

#include <string>

#include "world/world.h"

namespace kit {

// Sets w's grids, their sizes and the start cell from text as a level file
// holds it (rows top first, two bytes a cell, every row as wide as the first)
// and appends its enemies and pick-ups, drawing from w.rng as the loader does.
// False, with nothing changed, when the text is not of that shape or has no
// single start cell.
bool build_level(bombmaze::World &w, const std::string &text);

}  // namespace kit
