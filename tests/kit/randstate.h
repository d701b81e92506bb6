// The C library's own rand() state, taken and put back exactly: what the
// game's own generator (base/rng) is proved against.
#pragma once

namespace bombmaze {

constexpr int RANDSTATE = 128;  // bytes of a taken state

// The state rand() is in now: after rand_put of these bytes, rand() gives the
// same draws as it gives from here.
void rand_take(unsigned char out[RANDSTATE]);
// rand() goes on from a state rand_take gave: 1. 0, and rand() as it was, when
// the bytes cannot be one.
int rand_put(const unsigned char in[RANDSTATE]);
bool rand_valid(const unsigned char in[RANDSTATE]);  // the bytes can be a state rand_take gave

}  // namespace bombmaze
