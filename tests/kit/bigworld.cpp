/*
 * Level text becomes a world in two passes: it is split into rows and checked in full, and only
 * then is the old map freed and the new one filled. The filling pass sets the grid and appends
 * objects to w.head cell by cell, so the text's reading order fixes both the list order and the
 * order of the random draws.
 */
#include "kit/bigworld.h"

#include <cstring>
#include <vector>

#include "assets/pictures.h"
#include "base/myalloc.h"
#include "base/rng.h"
#include "base/units.h"
#include "world/map.h"
#include "world/objects.h"

namespace kit {

using namespace bombmaze;

namespace {

Sprite *cellsprite(int x, int y, Gfx *g)
{
    return newsprite(x * CELL + HALFCELL, y * CELL + HALFCELL, 0, g);
}

// The records as the loader fills them.
void tuton(World &w, int x, int y)
{
    Sprite *s = cellsprite(x, y, &tut[0]);
    Tuton *t = (Tuton *)mymalloc(sizeof(Tuton));
    *t = Tuton{50, 0, 0, 100, rng_rand(w.rng) % 4, x, y, 0};
    addspr(w.head, s, TYP_TUTON, t);
}

void muflon(World &w, int x, int y)
{
    Sprite *s = cellsprite(x, y, &muf[0]);
    Muflon *m = (Muflon *)mymalloc(sizeof(Muflon));
    *m = Muflon{100, 0, 100, 0, s->xpos, s->ypos, x, y, 0, 1, 1, 2, STAV_IDLE, 200};
    addspr(w.head, s, TYP_MUFLON, m);
}

}  // namespace

bool build_level(World &w, const std::string &text)
{
    // Starting with one row makes empty text a single row of width 0, which is refused; a newline
    // at the very end adds an empty row and is refused too.
    std::vector<std::string> rows(1);
    for (char c : text) {
        if (c == '\n')
            rows.emplace_back();
        else
            rows.back() += c;
    }
    const size_t width = rows[0].size();
    int starts = 0;
    for (const std::string &r : rows) {
        if (r.size() != width || width == 0 || width % 2 != 0)
            return false;
        for (size_t i = 0; i < r.size(); i += 2)
            starts += r[i] == 'P';
    }
    if (starts != 1)
        return false;
    free_map(w);
    w.mapxsize = (int)width / 2;
    w.mapysize = (int)rows.size();
    w.map = (int *)mymalloc(w.mapxsize * w.mapysize * 4);
    for (int i = 0; i < w.mapysize; i++) {
        // The top row gets the highest y: of 5 rows, i = 0 fills y = 4 and i = 4 fills y = 0.
        int y = w.mapysize - 1 - i;
        for (int x = 0; x < w.mapxsize; x++) {
            char letter = rows[(size_t)i][(size_t)(2 * x)], digit = rows[(size_t)i][(size_t)(2 * x + 1)];
            // Whatever is not a wall letter becomes floor, so the start cell and the enemies stand
            // on floor.
            int v = letter == 'Z' ? CELL_WALL : letter == 'z' ? CELL_BREAKABLE : CELL_FLOOR;
            if (letter == 'P') {
                w.plx = x;
                w.ply = y;
            } else if (letter == 'T') {
                tuton(w, x, y);
            } else if (letter == 'M') {
                muflon(w, x, y);
            }
            w.map[x + y * w.mapxsize] = v;
            if (digit == '1')
                addspr(w.head, cellsprite(x, y, &bonus1), TYP_BONUS_BOMB, nullptr);
            else if (digit == '2')
                addspr(w.head, cellsprite(x, y, &bonus2), TYP_BONUS_RANGE, nullptr);
        }
    }
    // Copied after the loop, so that both grids start out equal.
    w.map0 = (int *)mymalloc(w.mapxsize * w.mapysize * 4);
    std::memcpy(w.map0, w.map, (size_t)w.mapxsize * (size_t)w.mapysize * 4);
    return true;
}

}  // namespace kit
