// Fuzzes the level file loader, fresh and grid-only: any bytes either load into
// a sound grid or are refused with nothing left behind.
#include <cstdint>
#include <string>

#include "frame/myalloc.h"
#include "fuzz_support.h"
#include "world/game.h"
#include "world/map.h"

using namespace bombmaze;

namespace {

int count_objects()
{
    int n = 0;
    for (Spritelist *o = head->next; o != head; o = o->next)
        n++;
    return n;
}

// What a successful load must hold: a grid of walls, floor and breakable walls,
// the start cell on it, and every object on a floor cell of it.
void check_loaded(int flag)
{
    fuzz_assert(map != nullptr, "success without a grid");
    fuzz_assert(mapxsize > 0 && mapysize > 0, "empty grid");
    fuzz_assert(plx >= 0 && plx < mapxsize && ply >= 0 && ply < mapysize, "start cell off the grid");
    fuzz_assert(getmap(plx, ply) == CELL_FLOOR, "start cell is not floor");
    for (int i = 0; i < mapxsize * mapysize; i++)
        fuzz_assert(map[i] >= CELL_FLOOR && map[i] <= CELL_BREAKABLE, "cell value out of range");
    for (Spritelist *o = head->next; o != head; o = o->next) {
        fuzz_assert(flag != 0, "grid-only load created an object");
        int x = o->s->xpos >> 16, y = o->s->ypos >> 16;
        fuzz_assert(x >= 0 && x < mapxsize && y >= 0 && y < mapysize, "object off the grid");
        fuzz_assert((o->s->xpos & 0xFFFF) == 0x8000 && (o->s->ypos & 0xFFFF) == 0x8000,
                    "object not at a cell centre");
        bool pickup = o->typ == TYP_BONUS_BOMB || o->typ == TYP_BONUS_RANGE;
        fuzz_assert(pickup || o->typ == TYP_TUTON || o->typ == TYP_MUFLON, "unexpected object type");
        fuzz_assert(pickup || getmap(x, y) == CELL_FLOOR, "enemy inside a wall");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static std::string path = fuzz_temp_file("level");
    if (head == nullptr)
        newhead(&head);
    fuzz_write(path, data, size);

    for (int flag = 1; flag >= 0; flag--) {
        int base = memcnt;
        int ok = load_map(path.c_str(), flag);
        if (ok) {
            check_loaded(flag);
            free_map();
            while (head->next != head)
                removeobj(head->next);
        } else {
            fuzz_assert(map == nullptr, "a failed load kept its grid");
            fuzz_assert(count_objects() == 0, "a failed load kept objects");
        }
        fuzz_assert(map == nullptr, "grid still held");
        fuzz_assert(memcnt == base, "memcnt not back at its start");
    }
    return 0;
}
