// Stand-in pictures in the game's CEL format, for tests that load pictures
// without the run directory.
#pragma once

#include <string>

namespace kit {

// A CEL strip of count pictures of w x h: picture k's header holds 'H', its
// palette byte j is (j + k) % 64, its pixel i is (i + 7 * k + seed) % 251 + 1.
std::string cel_strip(int count, int w, int h, int seed);

// Writes every game picture file (txt1sm.cel, the strips, the pick-ups) in the
// current directory, each from cel_strip with its own seed.
void write_game_pictures();

}  // namespace kit
