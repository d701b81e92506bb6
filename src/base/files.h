// Opening and reading the files the game reads: levels, pictures, sounds,
// saves, the config file, demos, the episode list, the editor's files.
#pragma once

#include <cstdio>
#include <string>

namespace bombmaze {

// Opens path for reading as raw bytes, refusing anything but a regular file
// (a named pipe, a device, a directory, a socket), through a symbolic link or
// not. Never waits: a named pipe with no writer is refused at once. The
// stream, or null with *why (when why is not null) saying what was wrong.
FILE *open_regular(const char *path, const char **why);

// The whole of the regular file at path, at most cap bytes, into *bytes.
// Opened as open_regular opens it; a file whose size is over cap is refused
// before a byte is read, and one that grows past cap while it is read is
// refused too, so that no file takes more than cap bytes of memory. False
// with *why saying what was wrong (when why is not null) and errno set: the
// system's own for a file that cannot be opened or read (ENOENT for none),
// EINVAL for one that is not a regular file, EFBIG for one too large.
bool read_whole(const char *path, long long cap, std::string *bytes, std::string *why);

}  // namespace bombmaze
