#include "kit/randstate.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace bombmaze {

namespace {

// rand() draws from a table of 31 words behind a word that holds the type of
// generator and the position in the table; the C library's own table cannot be
// written from outside. The first take hands rand() one of two tables of ours
// holding a copy of the library's, position included, so that the draws go on
// unbroken; from then on a state is a copy of our table. A state is put back
// into the table rand() is not using, and setstate switches to it.
const int WORDS = RANDSTATE / 4;  // the position word and the 31 of the table
const int TYPE = 3;               // the generator of a 128-byte table
const int TYPES = 5;              // the position word is rear * TYPES + TYPE

int32_t table[2][WORDS];
int cur = -1;  // the table rand() draws from; -1 the library's own

void own(void)
{
    if (cur >= 0)
        return;
    // initstate writes the library's position into its position word and
    // hands back where that table starts.
    char *lib = initstate(1, (char *)table[0], RANDSTATE);
    std::memcpy(table[1], lib, RANDSTATE);
    setstate((char *)table[1]);
    cur = 1;
}

void words(const unsigned char *in, int32_t *w)
{
    for (int i = 0; i < WORDS; i++)
        w[i] = (int32_t)((uint32_t)in[4 * i] | (uint32_t)in[4 * i + 1] << 8 | (uint32_t)in[4 * i + 2] << 16 |
                         (uint32_t)in[4 * i + 3] << 24);
}

// setstate trusts the position: one outside the table would draw from beyond it.
bool goodpos(int32_t pos)
{
    return pos >= 0 && pos % TYPES == TYPE && pos / TYPES < WORDS - 1;
}

}  // namespace

void rand_take(unsigned char out[RANDSTATE])
{
    own();
    setstate((char *)table[cur]);  // brings the position word up to date
    for (int i = 0; i < WORDS; i++) {
        uint32_t w = (uint32_t)table[cur][i];
        for (int b = 0; b < 4; b++)
            out[4 * i + b] = (unsigned char)(w >> (8 * b));
    }
}

bool rand_valid(const unsigned char in[RANDSTATE])
{
    int32_t w[WORDS];
    words(in, w);
    return goodpos(w[0]);
}

int rand_put(const unsigned char in[RANDSTATE])
{
    int32_t w[WORDS];
    words(in, w);
    if (!goodpos(w[0]))
        return 0;
    own();
    int next = 1 - cur;
    std::memcpy(table[next], w, sizeof w);
    setstate((char *)table[next]);
    cur = next;
    return 1;
}

}  // namespace bombmaze
