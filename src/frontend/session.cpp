#include "frontend/session.h"

#include "tick/tick.h"
#include "world/map.h"

namespace bombmaze {

const char *levnam[LEVELS + 1] = {"mapa", "level1", "level2", "level3", "level4"};
int actlevel = 0;
int actgame = 0;

void release_game(void)
{
    if (actgame == 1) {
        close_game();
        free_map();
    }
    actgame = 0;
}

}  // namespace bombmaze
