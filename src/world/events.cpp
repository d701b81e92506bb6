#include "world/events.h"

namespace bombmaze {

Event events[MAXEVENTS];
int nevents = 0;

void tell(int kind, int x, int y, const void *obj)
{
    // Nothing may look for a while (a game ticked without the play loop):
    // the oldest stay, the rest are dropped.
    if (nevents < MAXEVENTS)
        events[nevents++] = {kind, x, y, obj};
}

void clear_events(void)
{
    nevents = 0;
}

}  // namespace bombmaze
