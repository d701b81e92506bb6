// Stand-in pictures in the game's CEL format, for tests that load pictures
// without the run directory.
#pragma once

#include <filesystem>
#include <string>

namespace kit {

#ifdef BOMBMAZE_DATA_DIR
// Copies every picture of the build's run directory into the current
// directory, where the loaders read them: the game's own pictures.
inline void copy_run_pictures()
{
    for (const auto &e : std::filesystem::directory_iterator(BOMBMAZE_DATA_DIR))
        if (e.path().extension() == ".cel")
            std::filesystem::copy_file(e.path(), e.path().filename());
}
#endif

// A CEL strip of count pictures of w x h: picture k's header holds 'H', its
// palette byte j is (j + k) % 64, its pixel i is (i + 7 * k + seed) % 251 + 1.
std::string cel_strip(int count, int w, int h, int seed);

// Writes every game picture file (txt1sm.cel, the strips, the pick-ups) in the
// current directory, each from cel_strip with its own seed.
void write_game_pictures();

}  // namespace kit
