/*
 * Loads one file with flag 1 and then flag 0, and inspects the globals and the object list after
 * each load. loaded_fault judges what a successful load left, while load_fault judges a failed one
 * and the balance of memcnt. A fault ends the check at once, before that load is released.
 */
#include "kit/levelcheck.h"

#include "base/myalloc.h"
#include "world/map.h"
#include "world/objects.h"

namespace kit {

using namespace bombmaze;

namespace {

// After a successful load with flag: the broken promise in words, or null.
const char *loaded_fault(int flag)
{
    if (map == nullptr)
        return "success without a grid";
    if (mapxsize <= 0 || mapysize <= 0)
        return "empty grid";
    // The bounds are tested first, so that getmap below is asked only for a cell of the grid.
    if (plx < 0 || plx >= mapxsize || ply < 0 || ply >= mapysize)
        return "start cell off the grid";
    if (getmap(plx, ply) != CELL_FLOOR)
        return "start cell is not floor";
    for (int i = 0; i < mapxsize * mapysize; i++)
        if (map[i] < CELL_FLOOR || map[i] > CELL_BREAKABLE)
            return "cell value out of range";
    for (Spritelist *o = head->next; o != head; o = o->next) {
        if (flag == 0)
            return "grid-only load created an object";
        // The shift drops the fraction: 0x38000, the centre of cell 3, gives 3 and leaves 0x8000
        // for the centre test below.
        int x = o->s->xpos >> 16, y = o->s->ypos >> 16;
        if (x < 0 || x >= mapxsize || y < 0 || y >= mapysize)
            return "object off the grid";
        if ((o->s->xpos & 0xFFFF) != 0x8000 || (o->s->ypos & 0xFFFF) != 0x8000)
            return "object not at a cell centre";
        bool pickup = o->typ == TYP_BONUS_BOMB || o->typ == TYP_BONUS_RANGE;
        if (!pickup && o->typ != TYP_TUTON && o->typ != TYP_MUFLON)
            return "unexpected object type";
        // A pick-up may lie in a wall cell; an enemy needs floor.
        if (!pickup && getmap(x, y) != CELL_FLOOR)
            return "enemy inside a wall";
    }
    return nullptr;
}

}  // namespace

const char *load_fault(const char *path, int *loaded)
{
    for (int flag = 1; flag >= 0; flag--) {
        int base = memcnt;
        int ok = load_map(path, flag);
        // Set before the checks, so the caller has the answer even when a fault is returned.
        if (flag == 1)
            *loaded = ok;
        if (ok) {
            if (const char *f = loaded_fault(flag))
                return f;
            free_map();
            // Each removal unlinks the first node, so head->next moves on until the list is empty.
            while (head->next != head)
                removeobj(head->next);
        } else if (map != nullptr) {
            return "a failed load kept its grid";
        } else if (head->next != head) {
            return "a failed load kept objects";
        }
        if (memcnt != base)
            return "memcnt not back at its start";
    }
    return nullptr;
}

}  // namespace kit
