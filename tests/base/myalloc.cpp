// base/myalloc: the allocator's counts and what an exhausted heap does.
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

#include "base/myalloc.h"

using namespace bombmaze;

TEST(Myalloc, CountsFollowTheStatedSizes)
{
    long long base = memcnt;
    maxmem = memcnt;
    void *a = mymalloc(100);
    void *b = mymalloc(50);
    myfree(a, 100);
    EXPECT_EQ(memcnt - base, 50);
    EXPECT_EQ(maxmem - base, 150);
    // A smaller size on the way back leaves the count high; nothing else changes.
    myfree(b, 20);
    EXPECT_EQ(memcnt - base, 30);
    EXPECT_EQ(maxmem - base, 150);
    memcnt = base;
}

// Given back means given back to the system's heap, not only out of the count.
TEST(Myalloc, FreedBlocksGoBackToTheHeap)
{
    long long before = (long long)mallinfo2().uordblks;
    for (int i = 0; i < 100; i++)
        myfree(mymalloc(1 << 16), 1 << 16);
    EXPECT_LT((long long)mallinfo2().uordblks - before, 1 << 16);
}

#if defined(__SANITIZE_ADDRESS__)
#define BOMBMAZE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BOMBMAZE_ASAN 1
#endif
#endif

// Nine blocks of 256 MiB, never touched, so that only address space is taken.
TEST(Myalloc, CountsPastWhatAnIntHolds)
{
#ifdef BOMBMAZE_ASAN
    GTEST_SKIP() << "the address sanitizer shadows every byte of these blocks";
#else
    long long base = memcnt;
    maxmem = memcnt;
    const int size = 256 << 20;
    void *blocks[9];
    for (void *&b : blocks)
        b = mymalloc(size);
    EXPECT_EQ(memcnt - base, 9LL * size);
    EXPECT_EQ(maxmem - base, 9LL * size);
    for (void *b : blocks)
        myfree(b, size);
    EXPECT_EQ(memcnt, base);
    EXPECT_EQ(maxmem - base, 9LL * size);
#endif
}

TEST(MyallocDeathTest, ExhaustedHeapEndsWithStatus1)
{
#ifdef BOMBMAZE_ASAN
    GTEST_SKIP() << "the address sanitizer reserves the address space this test limits";
#else
    // The message goes to standard output, here joined to the error output the
    // death test reads, after the display is closed.
    auto exhaust = [] {
        struct rlimit lim;
        lim.rlim_cur = lim.rlim_max = 256 << 20;
        setrlimit(RLIMIT_AS, &lim);
        dup2(2, 1);
        onexhaust = [] { std::fputs("display closed\n", stderr); };
        mymalloc(512 << 20);
    };
    EXPECT_EXIT(exhaust(), testing::ExitedWithCode(1), "^display closed\nError: Not enough memory.\n$");
#endif
}
