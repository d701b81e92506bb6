// Heap blocks left dirty on purpose, for the tests of code that fills a fresh
// record: a field it forgets to set then holds garbage instead of the zero a
// fresh heap happens to give.
#pragma once

#include <cstddef>
#include <initializer_list>

namespace kit {

// Takes blocks of each size, fills them with 0xA5 and gives them back, so
// that the next blocks of those sizes come back dirty (the allocator hands
// out the blocks it was last given first).
void dirty_heap(std::initializer_list<size_t> sizes);

}  // namespace kit
