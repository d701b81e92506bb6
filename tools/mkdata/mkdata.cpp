// mkdata DIR: draws every picture of the game and writes its CEL files into DIR.
#include <cstdio>
#include <string>
#include <vector>

#include "pictures.h"

using namespace bombmaze;

namespace {

void put16(unsigned char *p, unsigned v)
{
    p[0] = (unsigned char)(v & 0xFF);
    p[1] = (unsigned char)(v >> 8);
}

// A picture in the common 8-bit CEL layout: 32-byte header, palette, pixels.
bool write_cel(const std::string &path, const PicFile &f)
{
    FILE *out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        return false;
    bool ok = true;
    for (const Picture &pic : f.frames) {
        unsigned char hdr[32] = {};
        unsigned size = (unsigned)(pic.w * pic.h);
        put16(hdr, 0x9119);
        put16(hdr + 2, (unsigned)pic.w);
        put16(hdr + 4, (unsigned)pic.h);
        put16(hdr + 10, 8);
        put16(hdr + 14, size & 0xFFFF);
        put16(hdr + 16, size >> 16);
        ok = ok && std::fwrite(hdr, 1, 32, out) == 32;
        ok = ok && std::fwrite(f.pal.v, 1, 768, out) == 768;
        ok = ok && std::fwrite(pic.pix.data(), 1, size, out) == size;
    }
    return std::fclose(out) == 0 && ok;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkdata DIR\n");
        return 2;
    }
    std::vector<PicFile> files = game_pictures();
    for (PicFile &f : menu_pictures())
        files.push_back(std::move(f));
    for (const PicFile &f : files) {
        std::string path = std::string(argv[1]) + "/" + f.name;
        if (!write_cel(path, f)) {
            std::fprintf(stderr, "mkdata: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
