#include "base/myalloc.h"

#include <cstdio>
#include <cstdlib>

namespace bombmaze {

long long memcnt = 0;
long long maxmem = 0;
void (*onexhaust)(void) = nullptr;

void *mymalloc(int size)
{
    // malloc(0) may return null legitimately; a zero-size block is still a block.
    void *block = std::malloc(size > 0 ? (size_t)size : 1);
    if (block == nullptr) {
        // A window left open would outlive the message; close it first.
        if (onexhaust != nullptr)
            onexhaust();
        std::printf("Error: Not enough memory.\n");
        std::exit(1);
    }
    memcnt += size;
    if (memcnt > maxmem)
        maxmem = memcnt;
    return block;
}

void myfree(void *block, int size)
{
    memcnt -= size;
    std::free(block);
}

}  // namespace bombmaze
