// The game's own random generator: the GNU C library's rand(), drawn from a
// state that each world holds, so that worlds draw apart from one another and
// every C library (the browser build's keeps rand() to itself) draws alike.
#pragma once

#include <cstdint>

namespace bombmaze {

constexpr int RNG_WORDS = 31;   // the additive feedback table: x[n] = x[n-31] + x[n-3]
constexpr int RNG_SEP = 3;      // how far the word summed into lies ahead of the rear
constexpr int RNG_BYTES = 128;  // a state as bytes: rear * 5 + 3, then the table, 32-bit little-endian

// What rand() keeps between draws.
struct Rng {
    uint32_t r[RNG_WORDS];  // the last 31 sums, in a ring
    int rear;               // the next draw adds r[rear] into r[(rear + RNG_SEP) % RNG_WORDS]; 0 to 30
};

Rng rng_unseeded();                    // the state rand() starts in before any srand: that of srand(1)
void rng_seed(Rng &g, unsigned seed);  // g as srand(seed) leaves rand()
int rng_rand(Rng &g);                  // the draw rand() makes from g's state, 0 to 2^31 - 1; g moves on

// g as 128 bytes: the position word rear * 5 + 3, then the table, each 32-bit
// little-endian, the layout of the C library's own state, which recorded demos hold.
void rng_to_bytes(const Rng &g, unsigned char out[RNG_BYTES]);
// g from bytes in that layout; false, and g left as it was, when the position
// word is no rear of the table (a state the C library could not hold).
bool rng_from_bytes(const unsigned char in[RNG_BYTES], Rng &g);

}  // namespace bombmaze
