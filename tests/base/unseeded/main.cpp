// Writes to standard output the 128 bytes of the state rand() is in when a
// process starts, before any draw or srand: the one state a test process,
// which other tests may have drawn from, cannot take itself.
#include <cstdio>

#include "kit/randstate.h"

int main()
{
    unsigned char st[bombmaze::RANDSTATE];
    bombmaze::rand_take(st);
    return std::fwrite(st, 1, sizeof st, stdout) == sizeof st && std::fflush(stdout) == 0 ? 0 : 1;
}
