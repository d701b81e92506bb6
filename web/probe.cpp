// What the page's tests read of the game while it runs: the player and the
// flames, so that a test can steer by them and say what the screen should show.
// They are those of the world on screen: the one in play (a game, a replay,
// the attract mode's demo), else the one the menu holds.
#include <emscripten.h>

#include "base/settings.h"
#include "frontend/session.h"
#include "world/map.h"
#include "world/world.h"

// 0 x, 1 y (16.16 cells), 2 heading (degrees * 65536), 3 dying, 4 cells with
// flames burning, 5 a game held, 6 the level played, 7 classic, 8 mute; -1 for
// anything else.
extern "C" EMSCRIPTEN_KEEPALIVE int bombmaze_probe(int what)
{
    using namespace bombmaze;
    if (onscreen == nullptr && what >= 0 && what <= 6)
        return -1;
    const World &w = *onscreen;
    switch (what) {
    case 0: return p1(w).xp;
    case 1: return p1(w).yp;
    case 2: return p1(w).alfa;
    case 3: return p1(w).ponem;
    case 4: {
        int n = 0;
        if (w.map != nullptr && w.vybuchy != nullptr)
            for (int i = 0; i < w.mapxsize * w.mapysize; i++)
                n += (w.vybuchy[i] & VYB_EXPLOSION) != 0;
        return n;
    }
    case 5: return w.actgame;
    case 6: return w.actlevel;
    case 7: return classic;
    case 8: return mute;
    default: return -1;
    }
}
