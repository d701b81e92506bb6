// bombmaze-curve: the episode's curve from the bot's figures (bombmaze-bot
// --report --csv FILE) as a PNG picture.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "assets/pictures.h"
#include "assets/png.h"
#include "curve.h"
#include "figures.h"

using namespace bombmaze;

// Returns 0 once the picture is written and 2 after bad arguments, unreadable figures, a missing
// font or a failed write.
int main(int argc, char **argv)
{
    const char *data = nullptr;
    int at = 1;
    // With --data DIR the two file names start at index 3, else at 1: five arguments in argc leave
    // 5 - 3 = 2, just the pair needed.
    if (argc > 2 && std::strcmp(argv[1], "--data") == 0) {
        data = argv[2];
        at = 3;
    }
    if (argc - at != 2) {
        std::fputs(
            "usage: bombmaze-curve [--data DIR] FIGURES.csv OUT.png\n"
            "Draws the clear rate and the time to the clear of each level of the\n"
            "figures, in their order; labelled in the game's font from the data\n"
            "directory (the current directory by default).\n",
            stderr);
        return 2;
    }
    // Made absolute while the caller's directory is still current, as the chdir below would give
    // relative names another meaning.
    std::string in = std::filesystem::absolute(argv[at]).string(),
                out = std::filesystem::absolute(argv[at + 1]).string();
    std::vector<LevelFigures> levels;
    std::string why;
    if (!read_figures(in.c_str(), levels, why)) {
        std::fprintf(stderr, "bombmaze-curve: %s\n", why.c_str());
        return 2;
    }
    // The move comes first because load_hud looks for the font from the data directory, and
    // draw_curve needs it loaded for its labels.
    if ((data != nullptr && chdir(data) != 0) || !load_hud()) {
        std::fputs("bombmaze-curve: no font: give --data DIR, the run directory\n", stderr);
        return 2;
    }
    std::vector<unsigned char> rgb = draw_curve(levels);
    if (!writergbpng(out.c_str(), rgb.data(), CURVE_W, CURVE_H)) {
        std::fprintf(stderr, "bombmaze-curve: cannot write %s\n", out.c_str());
        return 2;
    }
    return 0;
}
