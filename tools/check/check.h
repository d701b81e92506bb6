// The level checker: the game's own loader, with its reasons reported.
#pragma once

#include <cstdio>

namespace bombmaze {

// Checks one level file, writing its report to out; 1 when the game would load it.
int check_level(const char *path, FILE *out);

// What the check finds, one call a message: line and column (from 1) of the
// byte it is about, 0 and 0 for the whole file. For a file the game would
// refuse every message is a reason; for one it loads, the first is the
// summary (at 0 and 0) and the rest are warnings, each starting "warning: ".
typedef void (*CheckReport)(void *ctx, int line, int col, const char *msg);
// Checks one level file as check_level does, telling fn; 1 when the game would load it.
int check_level_with(const char *path, CheckReport fn, void *ctx);

}  // namespace bombmaze
