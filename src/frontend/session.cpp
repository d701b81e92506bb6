#include "frontend/session.h"

#include <sys/stat.h>

#include <cstring>
#include <string>

#include "base/paths.h"
#include "enemies/muflon.h"
#include "tick/tick.h"
#include "world/map.h"

namespace bombmaze {

const char *levnam[LEVELS + 1] = {"mapa", "level1", "level2", "level3", "level4"};
int actlevel = 0;
int actgame = 0;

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

void release_game(void)
{
    if (actgame == 1) {
        close_game();
        free_map();
    }
    actgame = 0;
}

void set_aside(Aside *a)
{
    a->actgame = actgame;
    a->actlevel = actlevel;
    a->head = head;
    a->map = map;
    a->map0 = map0;
    a->mapxsize = mapxsize;
    a->mapysize = mapysize;
    a->plx = plx;
    a->ply = ply;
    a->p1 = p1;
    rand_take(a->rand);
    // The hazard maps and the muflons' search storage are rebuilt from the
    // list and the grid at every tick: they are given back and taken again.
    if (actgame == 1) {
        freemaps();
        mufsearch_free();
    }
    map = map0 = nullptr;
    newhead(&head);
    actgame = 0;
}

void take_back(const Aside *a)
{
    release_game();
    while (head->next != head)
        removeobj(head->next);
    freehead(head);
    head = a->head;
    map = a->map;
    map0 = a->map0;
    mapxsize = a->mapxsize;
    mapysize = a->mapysize;
    plx = a->plx;
    ply = a->ply;
    p1 = a->p1;
    actlevel = a->actlevel;
    actgame = a->actgame;
    if (actgame == 1)
        init_game();
    rand_put(a->rand);
}

}  // namespace bombmaze
