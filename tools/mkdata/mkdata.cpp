// mkdata DIR: draws every picture of the game and writes its CEL files into DIR.
#include <cstdio>
#include <string>
#include <vector>

#include "assets/cel.h"
#include "pictures.h"

using namespace bombmaze;

namespace {

// The CelPicture entries borrow each frame's pixel buffer, so f must stay alive and unchanged
// until writecel returns; only a return of 1 counts as success.
bool write_picfile(const std::string &path, const PicFile &f)
{
    std::vector<CelPicture> pics;
    for (const Picture &pic : f.frames)
        pics.push_back({pic.w, pic.h, pic.pix.data()});
    return writecel(path.c_str(), f.pal.v, pics.data(), (int)pics.size()) == 1;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkdata DIR\n");
        return 2;
    }
    std::vector<PicFile> files = game_pictures();
    // The temporary vector lives until the loop ends, so its pictures can be moved out rather than
    // copied.
    for (PicFile &f : menu_pictures())
        files.push_back(std::move(f));
    for (PicFile &f : hud_pictures())
        files.push_back(std::move(f));
    for (PicFile &f : theme_pictures())
        files.push_back(std::move(f));
    // The first failure ends the run with status 1, leaving the files already written in DIR.
    for (const PicFile &f : files) {
        std::string path = std::string(argv[1]) + "/" + f.name;
        if (!write_picfile(path, f)) {
            std::fprintf(stderr, "mkdata: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
