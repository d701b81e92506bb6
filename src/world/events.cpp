#include "world/events.h"

#include "world/world.h"

namespace bombmaze {

void tell(World &w, int kind, int x, int y, const void *obj)
{
    // Nothing may look for a while (a game ticked without the play loop):
    // the oldest stay, the rest are dropped.
    if (w.nevents < MAXEVENTS)
        w.events[w.nevents++] = {kind, x, y, obj};
}

void clear_events(World &w)
{
    w.nevents = 0;
}

}  // namespace bombmaze
