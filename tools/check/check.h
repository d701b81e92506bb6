// The level checker: the game's own loader, with its reasons reported.
#pragma once

#include <cstdio>

namespace bombmaze {

// Checks one level file, writing its report to out; 1 when the game would load it.
int check_level(const char *path, FILE *out);

}  // namespace bombmaze
