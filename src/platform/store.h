// Where the user's files last.
#pragma once

namespace bombmaze {

// Called after the save is written: makes the files just written lasting. On
// disk they already are; in a browser they go to its own store. 1 done, 0 failed.
int persist(void);

}  // namespace bombmaze
