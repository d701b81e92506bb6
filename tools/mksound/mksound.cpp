// mksound DIR: synthesizes every sound of the game and writes its WAV files into DIR.
#include <cstdio>
#include <string>

#include "sounds.h"

using namespace bombmaze;

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: mksound DIR\n");
        return 2;
    }
    for (const Sound &s : all_sounds()) {
        std::string path = std::string(argv[1]) + "/" + s.name;
        std::string bytes = wav_bytes(s);
        FILE *out = std::fopen(path.c_str(), "wb");
        bool ok = out != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
        if (out != nullptr && std::fclose(out) != 0)
            ok = false;
        if (!ok) {
            std::fprintf(stderr, "mksound: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
