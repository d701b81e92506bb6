// Every sound of the game, synthesized in code.
#pragma once

#include <vector>

#include "synth.h"

namespace bombmaze {

// The effects, mono: bomb_laid.wav, fuse.wav (a loop), explosion.wav,
// wall_break.wav, pickup_bomb.wav, pickup_range.wav, tuton_die.wav,
// muflon_die.wav, muflon_bomb.wav, player_die.wav, level_clear.wav,
// menu_move.wav, menu_choose.wav, saved.wav, fail.wav.
std::vector<Sound> effect_sounds(void);
// The menu tune, tune.wav: 32 s of stereo that loops without a seam.
Sound menu_tune(void);
std::vector<Sound> all_sounds(void);  // the effects, then the tune

}  // namespace bombmaze
