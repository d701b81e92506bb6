#include "frontend/session.h"

#include <sys/stat.h>

#include <cstring>
#include <string>

#include "base/paths.h"
#include "tick/tick.h"
#include "world/map.h"

namespace bombmaze {

const char *levnam[LEVELS + 1] = {"mapa", "level1", "level2", "level3", "level4"};
const World *onscreen = nullptr;
void pick_custom(void)
{
    static std::string own;
    // Any other name came from the command line, and is kept.
    if (std::strcmp(levnam[0], "mapa") != 0 && levnam[0] != own.c_str())
        return;
    own = joinpath(savedir, "mapa");
    struct stat st;
    bool mine = !savedir.empty() && stat(own.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    levnam[0] = mine ? own.c_str() : "mapa";
}

void release_game(World &w)
{
    if (w.actgame == 1) {
        close_game(w);
        free_map(w);
    }
    w.actgame = 0;
}

}  // namespace bombmaze
