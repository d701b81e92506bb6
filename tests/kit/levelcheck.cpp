/*
 * Loads a level twice into one World, first with objects and then grid-only, and checks what each
 * load left. After a success loaded_fault inspects the grid and the object list, then both are
 * released; after a failure neither may remain. Each pass must end with memcnt where it began.
 */
#include "kit/levelcheck.h"

#include "base/myalloc.h"
#include "world/map.h"
#include "world/objects.h"
#include "world/world.h"

namespace kit {

using namespace bombmaze;

namespace {

// After a successful load into w with flag: the broken promise in words, or null.
const char *loaded_fault(const World &w, int flag)
{
    if (w.map == nullptr)
        return "success without a grid";
    if (w.mapxsize <= 0 || w.mapysize <= 0)
        return "empty grid";
    if (w.plx < 0 || w.plx >= w.mapxsize || w.ply < 0 || w.ply >= w.mapysize)
        return "start cell off the grid";
    // Read only now that the start cell is known to lie on the grid.
    if (getmap(w, w.plx, w.ply) != CELL_FLOOR)
        return "start cell is not floor";
    for (int i = 0; i < w.mapxsize * w.mapysize; i++)
        if (w.map[i] < CELL_FLOOR || w.map[i] > CELL_BREAKABLE)
            return "cell value out of range";
    for (Spritelist *o = w.head->next; o != w.head; o = o->next) {
        if (flag == 0)
            return "grid-only load created an object";
        // The shift rounds down, so a position just below 0 gives cell -1 and is caught.
        int x = o->s->xpos >> 16, y = o->s->ypos >> 16;
        if (x < 0 || x >= w.mapxsize || y < 0 || y >= w.mapysize)
            return "object off the grid";
        // The low 16 bits are the place within the cell: the centre of cell 3 is 0x38000.
        if ((o->s->xpos & 0xFFFF) != 0x8000 || (o->s->ypos & 0xFFFF) != 0x8000)
            return "object not at a cell centre";
        bool pickup = o->typ == TYP_BONUS_BOMB || o->typ == TYP_BONUS_RANGE;
        if (!pickup && o->typ != TYP_TUTON && o->typ != TYP_MUFLON)
            return "unexpected object type";
        // Pick-ups are exempt: one may lie in a wall's cell.
        if (!pickup && getmap(w, x, y) != CELL_FLOOR)
            return "enemy inside a wall";
    }
    return nullptr;
}

}  // namespace

const char *load_fault(const char *path, int *loaded)
{
    World w;
    for (int flag = 1; flag >= 0; flag--) {
        long long base = memcnt;
        int ok = load_map(w, path, flag);
        if (flag == 1)
            *loaded = ok;
        if (ok) {
            if (const char *f = loaded_fault(w, flag))
                return f;
            free_map(w);
            // The list is a ring through head, empty once head's next is head itself.
            while (w.head->next != w.head)
                removeobj(w.head->next);
        } else if (w.map != nullptr) {
            return "a failed load kept its grid";
        } else if (w.head->next != w.head) {
            return "a failed load kept objects";
        }
        if (memcnt != base)
            return "memcnt not back at its start";
    }
    return nullptr;
}

}  // namespace kit
