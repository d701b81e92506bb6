#include "base/rng.h"

namespace bombmaze {

namespace {

const int TYPE = 3;                    // the C library's number for the generator of a 31-word table
const int TYPES = 5;                   // its position word is rear * TYPES + TYPE
const int MODULUS = 2147483647;        // 2^31 - 1, of the seeding's multiplicative generator
const int DISCARDED = 10 * RNG_WORDS;  // draws srand throws away: the first kept owes little to the seed

static_assert(RNG_BYTES == 4 * (1 + RNG_WORDS), "the position word and the table");

}  // namespace

Rng rng_unseeded()
{
    Rng g;
    rng_seed(g, 1);
    return g;
}

void rng_seed(Rng &g, unsigned seed)
{
    // A table of zeros would only ever draw zeros.
    if (seed == 0)
        seed = 1;
    // The library takes the seed as a signed 32-bit word, so a seed past
    // 2^31 starts the chain from a negative number.
    int32_t word = (int32_t)seed;
    g.r[0] = (uint32_t)word;
    for (int i = 1; i < RNG_WORDS; i++) {
        // word * 16807 mod 2^31 - 1, split (Schrage) so that no product
        // leaves 32 bits: 127773 * 16807 + 2836 is the modulus.
        int32_t hi = word / 127773, lo = word % 127773;
        word = 16807 * lo - 2836 * hi;
        if (word < 0)
            word += MODULUS;
        g.r[i] = (uint32_t)word;
    }
    g.rear = 0;
    for (int i = 0; i < DISCARDED; i++)
        rng_rand(g);
}

int rng_rand(Rng &g)
{
    int front = g.rear + RNG_SEP;
    if (front >= RNG_WORDS)
        front -= RNG_WORDS;
    uint32_t sum = g.r[front] + g.r[g.rear];  // modulo 2^32
    g.r[front] = sum;
    g.rear = g.rear + 1 == RNG_WORDS ? 0 : g.rear + 1;
    // The lowest bit of an additive generator is its weakest: rand() drops it.
    return (int)(sum >> 1);
}

void rng_to_bytes(const Rng &g, unsigned char out[RNG_BYTES])
{
    uint32_t w[1 + RNG_WORDS];
    w[0] = (uint32_t)(g.rear * TYPES + TYPE);
    for (int i = 0; i < RNG_WORDS; i++)
        w[1 + i] = g.r[i];
    for (int i = 0; i < 1 + RNG_WORDS; i++)
        for (int b = 0; b < 4; b++)
            out[4 * i + b] = (unsigned char)(w[i] >> (8 * b));
}

bool rng_from_bytes(const unsigned char in[RNG_BYTES], Rng &g)
{
    uint32_t w[1 + RNG_WORDS];
    for (int i = 0; i < 1 + RNG_WORDS; i++)
        w[i] = (uint32_t)in[4 * i] | (uint32_t)in[4 * i + 1] << 8 | (uint32_t)in[4 * i + 2] << 16 |
               (uint32_t)in[4 * i + 3] << 24;
    if (w[0] % TYPES != TYPE || w[0] / TYPES >= RNG_WORDS)
        return false;
    g.rear = (int)(w[0] / TYPES);
    for (int i = 0; i < RNG_WORDS; i++)
        g.r[i] = w[1 + i];
    return true;
}

}  // namespace bombmaze
