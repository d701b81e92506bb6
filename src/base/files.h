// Opening the files the game reads: levels, pictures, the save.
#pragma once

#include <cstdio>

namespace bombmaze {

// Opens path for reading as raw bytes, refusing anything but a regular file
// (a named pipe, a device, a directory, a socket), through a symbolic link or
// not. Never waits: a named pipe with no writer is refused at once. The
// stream, or null with *why (when why is not null) saying what was wrong.
FILE *open_regular(const char *path, const char **why);

}  // namespace bombmaze
