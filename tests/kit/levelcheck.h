// What a level load must leave, shared by the level fuzz target and the
// regression tests: a sound grid and objects on it, or nothing at all.
#pragma once

namespace kit {

// Loads the file fresh and grid-only in turn into a world of its own, each
// time checking what is left and releasing it: the first broken promise in
// words, or null. *loaded gets the fresh load's answer.
const char *load_fault(const char *path, int *loaded);

}  // namespace kit
