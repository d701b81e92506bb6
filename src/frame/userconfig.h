// The config file of a run: read at start-up into the settings of the platform
// and the game, written whole at the first run, and told at exit what the run
// changed. The game never fails for its config: what goes wrong is one line
// on err, and the game plays on with the defaults.
#pragma once

#include <cstdio>
#include <string>

namespace bombmaze {

// Reads the file at path ("" none) and puts its settings in force: the keys,
// the mouse, the window, the look, the sound. Before the command line's own
// settings, which go over these.
void config_read(const std::string &path, FILE *err);
// After a good start-up: a file that was not there is written with every
// setting, its directory made first; when it cannot be, one line on err and
// nothing is written at exit either.
void config_first(FILE *err);
// At exit: what the run changed (the window's size, full screen, the volume,
// mute, the status shown or not) written into the file, every other line
// kept; one line on err when it cannot be.
// Nothing for a file that could not be read or written at start.
void config_keep(FILE *err);

}  // namespace bombmaze
