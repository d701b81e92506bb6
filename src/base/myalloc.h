// Counted memory allocation: the program's only way to the heap.
#pragma once

namespace bombmaze {

// Counted in 64 bits: the blocks of a large grid add up past what an int holds.
extern long long memcnt;  // bytes currently taken: sizes given to mymalloc minus sizes given to myfree
extern long long maxmem;  // highest value memcnt has had

// Called on an exhausted heap before the message, to close the display: the
// heap sits below the platform and cannot call it itself.
extern void (*onexhaust)(void);

// An uninitialised block of size bytes; never null. On an exhausted heap
// onexhaust runs, "Error: Not enough memory." goes to standard output and the
// program exits with status 1.
void *mymalloc(int size);
// Gives back a block taken with mymalloc, with the size it was taken with.
void myfree(void *block, int size);

}  // namespace bombmaze
