// bombmaze-check FILE...: reports every level file the game would refuse.
#include <cstdio>

#include "check.h"

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: bombmaze-check FILE...\n");
        return 2;
    }
    int status = 0;
    for (int i = 1; i < argc; i++)
        if (!bombmaze::check_level(argv[i], stdout))
            status = 1;
    return status;
}
