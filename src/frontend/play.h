// The play loop: it owns the clock and the keys, and hands each tick its time.
#pragma once

#include "world/world.h"

namespace bombmaze {

extern int lt;               // time at the last elapsed-time reading
extern unsigned char *vbuf;  // the off-screen frame while play runs

void inittimer(void);  // lt = time
int deltatime(void);   // time - lt, then lt = time
int play(World &w);    // runs w's level: 1 won and Enter, 0 Escape

}  // namespace bombmaze
