// What the page's tests read of the game while it runs: the player and the
// flames, so that a test can steer by them and say what the screen should show.
#include <emscripten.h>

#include "base/settings.h"
#include "frontend/session.h"
#include "player/player.h"
#include "world/map.h"
#include "world/objects.h"

// 0 x, 1 y (16.16 cells), 2 heading (degrees * 65536), 3 dying, 4 cells with
// flames burning, 5 a game held, 6 the level played, 7 classic, 8 mute; -1 for
// anything else.
extern "C" EMSCRIPTEN_KEEPALIVE int bombmaze_probe(int what)
{
    using namespace bombmaze;
    switch (what) {
    case 0: return p1.xp;
    case 1: return p1.yp;
    case 2: return p1.alfa;
    case 3: return p1.ponem;
    case 4: {
        int n = 0;
        if (map != nullptr && vybuchy != nullptr)
            for (int i = 0; i < mapxsize * mapysize; i++)
                n += (vybuchy[i] & VYB_EXPLOSION) != 0;
        return n;
    }
    case 5: return actgame;
    case 6: return actlevel;
    case 7: return classic;
    case 8: return mute;
    default: return -1;
    }
}
