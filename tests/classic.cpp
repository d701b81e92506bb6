// The tests of the classic game's frames, ticks and files run as they always
// have: classic mode is the default of this program. A test of what the game
// adds sets classic to 0 for itself and back to 1 when it ends.
#include "base/settings.h"

namespace {

const int classic_default = (bombmaze::classic = 1);

}  // namespace
