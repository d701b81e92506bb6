// Every sound of the game, synthesized in code.
#pragma once

#include <vector>

#include "synth.h"

namespace bombmaze {

// Each named after its file in sound_files (assets/sounds.h).
std::vector<Sound> effect_sounds(void);  // every effect, mono; the fuse a loop
Sound menu_tune(void);                   // the menu tune: 32 s of stereo that loops without a seam
std::vector<Sound> all_sounds(void);     // the effects, then the tune

}  // namespace bombmaze
