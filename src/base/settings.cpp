/*
 * Holds two run-wide flags, both 0 until set, and reads one from the environment.
 */
#include "base/settings.h"

#include <cstdlib>
#include <cstring>

namespace bombmaze {

int classic;
int mute;

void classic_from_env(void)
{
    const char *v = std::getenv("BOMBMAZE_CLASSIC");
    if (v != nullptr)
        classic = std::strcmp(v, "1") == 0 ? 1 : 0;
}

}  // namespace bombmaze
