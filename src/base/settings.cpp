#include "base/settings.h"

namespace bombmaze {

int classic;
int mute;

}  // namespace bombmaze
