/*
 * Turns level text into the game's grid, its second copy map0 and nodes of the object list. The
 * text is split into rows and checked in full before the old grid is given up. Then each cell's
 * letter decides its value, the start cell or an enemy, and its digit may add a pick-up. The list
 * must exist already, and new nodes go after those it holds.
 */
#include "kit/bigworld.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "assets/pictures.h"
#include "base/myalloc.h"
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
void tuton(int x, int y)
{
    Sprite *s = cellsprite(x, y, &tut[0]);
    // From addspr on the node owns both the sprite and this record.
    Tuton *t = (Tuton *)mymalloc(sizeof(Tuton));
    *t = Tuton{50, 0, 0, 100, std::rand() % 4, x, y, 0};
    addspr(head, s, TYP_TUTON, t);
}

void muflon(int x, int y)
{
    Sprite *s = cellsprite(x, y, &muf[0]);
    // oxp and oyp take the 16.16 position, pzx and pzy the cell numbers.
    Muflon *m = (Muflon *)mymalloc(sizeof(Muflon));
    *m = Muflon{100, 0, 100, 0, s->xpos, s->ypos, x, y, 0, 1, 1, 2, STAV_IDLE, 200};
    addspr(head, s, TYP_MUFLON, m);
}

}  // namespace

bool build_level(const std::string &text)
{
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
        // A newline at the end of the text makes an empty last row, which fails here; so does
        // empty text, with width 0.
        if (r.size() != width || width == 0 || width % 2 != 0)
            return false;
        for (size_t i = 0; i < r.size(); i += 2)
            starts += r[i] == 'P';
    }
    if (starts != 1)
        return false;
    free_map();
    mapxsize = (int)width / 2;
    mapysize = (int)rows.size();
    map = (int *)mymalloc(mapxsize * mapysize * 4);
    for (int i = 0; i < mapysize; i++) {
        // The top line gets the highest y: with three rows, i = 0 gives y = 2.
        int y = mapysize - 1 - i;
        for (int x = 0; x < mapxsize; x++) {
            char letter = rows[(size_t)i][(size_t)(2 * x)], digit = rows[(size_t)i][(size_t)(2 * x + 1)];
            int v = letter == 'Z' ? CELL_WALL : letter == 'z' ? CELL_BREAKABLE : CELL_FLOOR;
            if (letter == 'P') {
                plx = x;
                ply = y;
            } else if (letter == 'T') {
                tuton(x, y);
            } else if (letter == 'M') {
                muflon(x, y);
            }
            map[x + y * mapxsize] = v;
            // Tested apart from the letter, so a pick-up can share its cell with a wall or an
            // enemy.
            if (digit == '1')
                addspr(head, cellsprite(x, y, &bonus1), TYP_BONUS_BOMB, nullptr);
            else if (digit == '2')
                addspr(head, cellsprite(x, y, &bonus2), TYP_BONUS_RANGE, nullptr);
        }
    }
    map0 = (int *)mymalloc(mapxsize * mapysize * 4);
    std::memcpy(map0, map, (size_t)mapxsize * (size_t)mapysize * 4);
    return true;
}

}  // namespace kit
