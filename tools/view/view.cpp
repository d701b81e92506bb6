// bombmaze-view: one rendered view of a level as a PNG, for level designers.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "assets/episode.h"
#include "assets/pictures.h"
#include "assets/png.h"
#include "assets/themelayout.h"
#include "base/settings.h"
#include "base/units.h"
#include "render/engine.h"
#include "world/map.h"
#include "world/objects.h"

namespace {

using namespace bombmaze;

const char USAGE[] = "usage: bombmaze-view [-3] [--classic | --theme NAME] DATADIR LEVEL X Y ANGLE OUT.png [HEIGHT]";

int fail(const std::string &msg)
{
    std::fprintf(stderr, "bombmaze-view: %s\n", msg.c_str());
    return 2;
}

// A whole argument as a finite number.
bool number(const char *s, double *v)
{
    char *end = nullptr;
    *v = std::strtod(s, &end);
    return end != s && *end == '\0' && std::isfinite(*v);
}

// The first problem the level loader reports, with its place in the file.
std::string level_problem;

void note_problem(void *, int line, int col, const char *msg)
{
    if (!level_problem.empty())
        return;
    level_problem = line > 0 ? std::to_string(line) + ":" + std::to_string(col) + ": " + msg : msg;
}

// Everything the view needs is loaded into the pictures and one world; the
// process ends right after, so the pictures are not given back.
int run(int argc, char **argv)
{
    int scale = 1;
    const char *theme = nullptr;
    // The options come before the positional arguments, in any order.
    for (;;) {
        if (argc > 1 && std::strcmp(argv[1], "-3") == 0)
            scale = 3;
        else if (argc > 1 && std::strcmp(argv[1], "--classic") == 0)
            classic = 1;
        else if (argc > 2 && std::strcmp(argv[1], "--theme") == 0) {
            theme = argv[2];
            argc--;
            argv++;
        } else
            break;
        argc--;
        argv++;
    }
    // The classic look has its one texture only.
    if (classic != 0 && theme != nullptr)
        return fail("--theme is for the default look, not with --classic");
    if (argc != 7 && argc != 8)
        return fail(USAGE);
    const char *datadir = argv[1];
    double x, y, angle, height = 128;
    if (!number(argv[3], &x) || !number(argv[4], &y))
        return fail(std::string("bad position: ") + argv[3] + " " + argv[4]);
    if (!number(argv[5], &angle))
        return fail(std::string("bad angle: ") + argv[5]);
    // The renderer supports whole eye heights with the horizon inside the frame.
    if (argc == 8 && (!number(argv[7], &height) || height != std::floor(height) || height < 1 || height > 199))
        return fail(std::string("bad eye height (a whole number from 1 to 199): ") + argv[7]);
    if (x < 0 || y < 0 || x >= 32767 || y >= 32767)
        return fail(std::string("position outside the level: ") + argv[3] + " " + argv[4]);

    // The loaders read fixed names from the current directory: resolve the
    // user's paths first, then work inside DATADIR.
    std::error_code ec;
    std::filesystem::path level = std::filesystem::absolute(argv[2], ec);
    std::filesystem::path out = std::filesystem::absolute(argv[6], ec);
    std::filesystem::path here = std::filesystem::current_path(ec);
    std::filesystem::current_path(datadir, ec);
    if (ec)
        return fail(std::string(datadir) + ": " + ec.message());
    if (!load_textures())
        return fail(std::string(datadir) + ": cannot read the textures (txt1sm.cel)");
    if (!load_sprites())
        return fail(std::string(datadir) + ": cannot read the sprite pictures");
    if (classic == 0 && !load_txtz())
        return fail(std::string(datadir) + ": cannot read the breakable wall's texture (txt2sm.cel)");
    // A level of the episode is drawn in its theme unless another is asked for.
    const std::string listed = listed_theme(EPISODE_FILE, level.string());
    if (theme == nullptr && classic == 0)
        theme = listed.c_str();
    if (theme != nullptr && !load_theme(theme))
        return fail(std::string(datadir) + ": no theme '" + theme + "' (" + THEME_PREFIX + theme + THEME_SUFFIX +
                    " missing or damaged)");
    std::filesystem::current_path(here, ec);

    World w;
    if (!load_map(w, level.c_str(), 1, MapReporter{note_problem, nullptr}))
        return fail(std::string(argv[2]) + ": " + level_problem);
    int cx = (int)x, cy = (int)y;
    if (cx >= w.mapxsize || cy >= w.mapysize)
        return fail(std::string("position outside the level: ") + argv[3] + " " + argv[4]);
    if (getmap(w, cx, cy) != CELL_FLOOR)
        return fail(std::string("position inside a wall: ") + argv[3] + " " + argv[4]);

    double turn = std::fmod(angle, 360.0);
    if (turn < 0)
        turn += 360.0;
    int alfa = (int)(turn * 65536.0);
    if (alfa >= FULL_TURN)
        alfa = 0;
    static unsigned char frame[320 * 200];
    drawscene(w, (int)(x * 65536.0), (int)(y * 65536.0), (int)height * 65536, alfa, 320, 200, frame);
    // With -3 every pixel becomes a 3 x 3 block.
    std::vector<unsigned char> big((size_t)320 * scale * 200 * scale);
    for (int row = 0; row < 200 * scale; row++)
        for (int col = 0; col < 320 * scale; col++)
            big[(size_t)row * 320 * scale + col] = frame[row / scale * 320 + col / scale];
    if (!writepng(out.c_str(), big.data(), 320 * scale, 200 * scale, palette))
        return fail(std::string(argv[6]) + ": cannot write");
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    return run(argc, argv);
}
