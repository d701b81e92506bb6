/*
 * Holds sixteen blocks of a size at once before freeing them, so that they are distinct blocks and
 * not one reused.
 */
#include "kit/heap.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace kit {

void dirty_heap(std::initializer_list<size_t> sizes)
{
    for (size_t size : sizes) {
        std::vector<void *> blocks;
        for (int i = 0; i < 16; i++) {
            void *b = std::malloc(size);
            std::memset(b, 0xA5, size);
            blocks.push_back(b);
        }
        for (void *b : blocks)
            std::free(b);
    }
}

}  // namespace kit
