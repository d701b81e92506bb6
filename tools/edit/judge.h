// The game's verdict on the level being edited, from the level checker (the
// game's own loader), its reasons and warnings placed at their cells.
#pragma once

#include <string>
#include <vector>

#include "level.h"

namespace bombmaze {

struct Mark {
    int x, r;         // the cell
    int line, col;    // the byte's place in the file, from 1, as the checker gives it
    int error;        // 1: a reason the game refuses the level; 0: a warning
    std::string msg;  // the checker's words, without "warning: "
};

struct Verdict {
    int loads = 0;                   // 1: the game would load the level
    std::string summary;             // what the checker says of a level that loads
    std::vector<std::string> whole;  // reasons about the whole file (no start cell)
    std::vector<Mark> marks;         // reasons and warnings at their cells, in the checker's order
};

// Checks the level's bytes as the game reads them from a file, in a world of
// the checker's own: no game is touched.
Verdict judge(const Level &l);
// The file the bytes last judged are in, for the game's loader; "" when they
// could not be written anywhere (the verdict then says so).
const std::string &judged_file(void);
const Mark *markat(const Verdict &v, int x, int r);  // the cell's first mark, errors before warnings; null none

}  // namespace bombmaze
