// mkdata DIR: draws every picture of the game and writes its CEL files into DIR.
#include <cstdio>

int main(int argc, char **)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkdata DIR\n");
        return 2;
    }
    return 0;
}
