// Files written whole or not at all.
#pragma once

#include <cstdio>
#include <functional>

namespace bombmaze {

// Writes name through put, which fills the open file and says 1 when all went
// well. The bytes go to a temporary beside name that replaces it only once
// they are all written, synced to the disk and closed, so a failure leaves
// name as it was.
// 1 written, 0 failed.
int writeatomic(const char *name, const std::function<int(FILE *)> &put);

}  // namespace bombmaze
