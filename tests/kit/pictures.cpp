/*
 * Makes picture strips whose bytes follow from the arguments alone, and writes the game's picture
 * files with them into the current directory.
 */
#include "kit/pictures.h"

#include "assets/cel.h"

#include "kit/files.h"

namespace kit {

std::string cel_strip(int count, int w, int h, int seed)
{
    std::string out;
    for (int k = 0; k < count; k++) {
        out += std::string(bombmaze::CEL_HEADER, 'H');
        for (int j = 0; j < bombmaze::CEL_PALETTE; j++)
            out += (char)((j + k) % 64);
        // Pixel bytes run from 1 to 251, never 0; with seed 3, the first pixel of frame 1 is 11.
        for (int i = 0; i < w * h; i++)
            out += (char)((i + 7 * k + seed) % 251 + 1);
    }
    return out;
}

void write_game_pictures()
{
    write_file("txt1sm.cel", cel_strip(1, 64, 64, 0));
    write_file("tutoni.cel", cel_strip(8, 128, 128, 1));
    write_file("mufloni.cel", cel_strip(8, 128, 128, 2));
    write_file("bomby.cel", cel_strip(4, 64, 64, 3));
    write_file("bumy.cel", cel_strip(4, 128, 128, 4));
    write_file("bonus1.cel", cel_strip(1, 64, 64, 5));
    write_file("bonus2.cel", cel_strip(1, 64, 64, 6));
}

}  // namespace kit
