// base/rng: the world's random generator against the C library's rand(), from
// its first state, from every kind of seed and from states taken midway, and
// its states as the bytes that recorded demos hold.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "base/rng.h"
#include "kit/files.h"
#include "kit/randstate.h"

using namespace bombmaze;

namespace {

static_assert(RNG_BYTES == RANDSTATE, "an Rng's bytes are a taken rand() state");

// The first of n draws at which g and rand() part, or -1 when all n agree;
// what each drew there goes to *why.
long parting(Rng &g, long n, std::string *why)
{
    for (long i = 0; i < n; i++) {
        int lib = std::rand(), ours = rng_rand(g);
        if (lib != ours) {
            *why = "rand() drew " + std::to_string(lib) + ", the Rng " + std::to_string(ours);
            return i;
        }
    }
    return -1;
}

std::string bytes(const Rng &g)
{
    unsigned char b[RNG_BYTES];
    rng_to_bytes(g, b);
    return std::string((const char *)b, sizeof b);
}

std::string taken()
{
    unsigned char b[RANDSTATE];
    rand_take(b);
    return std::string((const char *)b, sizeof b);
}

// A process's first state can only be had from a new process.
TEST(Rng, UnseededIsTheStateANewProcessDrawsFrom)
{
    kit::TempDir dir;
    std::string cmd = "timeout 10 " + std::string(BOMBMAZE_BIN_DIR) + "/bombmaze-unseeded >state";
    int st = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0)
        << "the helper printing rand()'s first state, bounded by 10 s: " << st;
    std::string first = kit::read_file("state");
    ASSERT_EQ(first.size(), (size_t)RANDSTATE);
    Rng g = rng_unseeded();
    EXPECT_EQ(bytes(g), first);

    ASSERT_EQ(rand_put((const unsigned char *)first.data()), 1);
    std::string why;
    EXPECT_EQ(parting(g, 2000000, &why), -1) << why;
}

// The seeds the seeding treats apart: 0 as 1, 2^31 - 1 (which the chain takes
// to zeros), and those past 2^31 that it takes as negative.
TEST(Rng, DrawsAsRandAfterEverySeed)
{
    for (unsigned seed : {0u, 1u, 2u, 7u, 12345u, 0x7FFFFFFFu, 0x80000000u, 0xDEADBEEFu, 0xFFFFFFFFu}) {
        std::srand(seed);
        Rng g;
        rng_seed(g, seed);
        std::string why;
        EXPECT_EQ(parting(g, 1000000, &why), -1) << "seed " << seed << ": " << why;
    }
}

// A state rand_take wrote, read into an Rng, draws on as rand() does, and the
// Rng's bytes after are those rand_take writes then; an Rng's bytes put back
// into rand() draw on as the Rng does. Rears all round the table.
TEST(Rng, DrawsAsRandFromStatesTakenMidway)
{
    struct Case {
        unsigned seed;
        long before;
    };
    for (Case c : {Case{1, 1}, Case{3, 30}, Case{99, 31}, Case{0xCAFEF00D, 1000}, Case{42, 123457}}) {
        std::srand(c.seed);
        for (long i = 0; i < c.before; i++)
            std::rand();
        std::string st = taken();
        Rng g;
        ASSERT_TRUE(rng_from_bytes((const unsigned char *)st.data(), g)) << c.seed;
        EXPECT_EQ(bytes(g), st) << c.seed;
        std::string why;
        EXPECT_EQ(parting(g, 200000 + c.before % 31, &why), -1) << "seed " << c.seed << ": " << why;
        EXPECT_EQ(bytes(g), taken()) << c.seed;

        for (int i = 0; i < 17; i++)
            rng_rand(g);
        std::string ours = bytes(g);
        ASSERT_EQ(rand_put((const unsigned char *)ours.data()), 1);
        EXPECT_EQ(parting(g, 200000, &why), -1) << "seed " << c.seed << ", put back: " << why;
    }
}

// Every byte of the table kept in its place, and the position word refused as
// rand_valid refuses it, with the Rng left as it was.
TEST(Rng, BytesRoundTripAndBadPositionsRefused)
{
    unsigned char in[RNG_BYTES];
    for (int i = 0; i < RNG_BYTES; i++)
        in[i] = (unsigned char)(i * 37 + 11);
    struct Case {
        uint32_t pos;
        bool good;
    };
    const Case cases[] = {
        {3, true},           {5 * 17 + 3, true},  {5 * 30 + 3, true},  {5 * 31 + 3, false},
        {0, false},          {2, false},          {4, false},          {5 * 10 + 1, false},
        {0xFFFFFFFF, false}, {0x80000005, false}, {0x7FFFFFFF, false}, {0x7FFFFFFB, false},
    };
    Rng was = rng_unseeded();
    for (Case c : cases) {
        for (int b = 0; b < 4; b++)
            in[b] = (unsigned char)(c.pos >> (8 * b));
        Rng g = was;
        EXPECT_EQ(rng_from_bytes(in, g), c.good) << c.pos;
        EXPECT_EQ(rand_valid(in), c.good) << c.pos;
        if (c.good) {
            EXPECT_EQ(g.rear, (int)c.pos / 5);
            EXPECT_EQ(bytes(g), std::string((const char *)in, sizeof in)) << c.pos;
        } else {
            EXPECT_EQ(bytes(g), bytes(was)) << c.pos;
        }
    }
}

}  // namespace
