/*
 * Checks the byte counts of mymalloc and myfree, memcnt for what is held and maxmem for its peak,
 * and the exit when memory runs out. The counters outlive a test, so the counting tests measure
 * from a base and first lower maxmem to memcnt.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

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
    // The short size left 30 of the 150 bytes counted; later tests must not inherit them.
    memcnt = base;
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
    // 9 times 268435456 is 2415919104, above the int limit of 2147483647; 9LL keeps the product
    // from overflowing.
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
    // EXPECT_EXIT runs this in a child process, so the lowered limit does not reach other tests.
    auto exhaust = [] {
        struct rlimit lim;
        lim.rlim_cur = lim.rlim_max = 256 << 20;
        setrlimit(RLIMIT_AS, &lim);
        mymalloc(512 << 20);
    };
    EXPECT_EXIT(exhaust(), testing::ExitedWithCode(1), "");
#endif
}
