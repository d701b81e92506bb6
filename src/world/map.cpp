/*
 * Turns a level file into a world's cell grid and starting objects, and answers wall questions
 * about that grid. Loading reads the file twice: measure fixes the grid's size and rejects uneven
 * rows, then load_map fills the cells through readrow's callback and appends enemies and pick-ups
 * to the object list. The world owns two grids, the live map and map0, a copy taken once a load
 * has succeeded; both are indexed x + y * mapxsize. Their byte size is worked out again from
 * mapxsize and mapysize when they are freed, so those fields must not change while a grid is held.
 */
#include "world/map.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "assets/pictures.h"
#include "base/files.h"
#include "base/myalloc.h"
#include "base/units.h"
#include "world/kinds.h"
#include "world/objects.h"

namespace bombmaze {

namespace {

const int MAXSIDE = LEVEL_MAXSIDE;

// The attribute has the compiler check the arguments from the fifth on against fmt, the fourth.
void report(const MapReporter &rep, int line, int col, const char *fmt, ...) __attribute__((format(printf, 4, 5)));

void report(const MapReporter &rep, int line, int col, const char *fmt, ...)
{
    if (rep.report == nullptr)
        return;
    char msg[200];
    va_list ap;
    va_start(ap, fmt);
    // A longer message is cut to fit. The buffer is local, so a reporter that keeps the text must
    // copy it.
    std::vsnprintf(msg, sizeof msg, fmt, ap);
    va_end(ap);
    rep.report(rep.ctx, line, col, msg);
}

// Reads one row: calls cell(letter, digit, column) for every complete pair and
// returns the number of pairs. *eof tells whether the row ended at the end of
// the file; *endcol is the column (from 1) of the byte that ended the row. A
// row of more than MAXSIDE pairs is not read to its end: the reading stops
// after the first pair too many, which is then the count.
template <typename F>
int readrow(FILE *f, bool *eof, int *endcol, F cell)
{
    int n = 0;
    int col = 1;
    for (;;) {
        // Tested before reading on, so a row with exactly MAXSIDE pairs still gets to its line end
        // and is accepted.
        if (n > MAXSIDE) {
            *eof = false;
            *endcol = col;
            return n;
        }
        int c1 = std::fgetc(f);
        if (c1 == EOF || c1 == '\n') {
            *eof = (c1 == EOF);
            *endcol = col;
            return n;
        }
        // A single byte left before the line end makes no pair and is dropped. In "Z1z" the pair
        // at column 1 counts, the z at column 3 does not, and *endcol is 4.
        int c2 = std::fgetc(f);
        if (c2 == EOF || c2 == '\n') {
            *eof = (c2 == EOF);
            *endcol = col + 1;
            return n;
        }
        cell(c1, c2, col);
        n++;
        col += 2;
    }
}

// A sprite standing in the middle of cell (x, y).
Sprite *cellsprite(int x, int y, Gfx *g)
{
    return newsprite(x * CELL + HALFCELL, y * CELL + HALFCELL, 0, g);
}

void addtuton(World &w, int x, int y)
{
    Sprite *s = cellsprite(x, y, &tut[0]);
    Tuton *t = (Tuton *)mymalloc(sizeof(Tuton));
    t->rychlost = 50;
    t->nahoda = 0;
    t->ani = 0;
    t->anit = 100;
    // Takes one number from the world's generator per tuton, so the starting directions depend on
    // the order in which the file's cells are read.
    t->smer = rng_rand(w.rng) % 4;
    // A tuton's oxp and oyp are cell numbers, whereas addmuflon stores sprite positions in the
    // fields of the same name.
    t->oxp = x;
    t->oyp = y;
    t->chcip = 0;
    addspr(w.head, s, TYP_TUTON, t);
}

void addmuflon(World &w, int x, int y)
{
    Sprite *s = cellsprite(x, y, &muf[0]);
    Muflon *m = (Muflon *)mymalloc(sizeof(Muflon));
    m->rychlost = 100;
    m->ani = 0;
    m->anit = 100;
    m->alfa = 0;
    m->oxp = s->xpos;
    m->oyp = s->ypos;
    // The cell itself, next to the sprite position kept in oxp and oyp.
    m->pzx = x;
    m->pzy = y;
    m->chcip = 0;
    m->bomb = 1;
    m->maxbomb = 1;
    m->dosah = 2;
    m->stav = STAV_IDLE;
    m->refresh = 200;
    addspr(w.head, s, TYP_MUFLON, m);
}

// An enemy of the kind typ, as a level starts it, in the middle of cell (x, y).
void addenemy(World &w, int typ, int x, int y)
{
    // A type without a branch here is skipped silently: a new enemy row in KINDS would be counted
    // by load_map but never placed.
    if (typ == TYP_TUTON)
        addtuton(w, x, y);
    else if (typ == TYP_MUFLON)
        addmuflon(w, x, y);
}

// Measures the file: every row as wide as the first. 1 when the shape is good.
int measure(World &w, const MapReporter &rep, FILE *f)
{
    // Holds the number of the row being read, from 1, which is also the final height when the file
    // ends. The value 1 marks the first row, which sets the width.
    w.mapysize = 1;
    for (;;) {
        bool eof = false;
        int endcol = 0;
        int n = readrow(f, &eof, &endcol, [](int, int, int) {});
        if (w.mapysize == 1) {
            if (n == 0) {
                report(rep, 1, endcol, "the first row has no cell");
                return 0;
            }
            w.mapxsize = n;
            if (w.mapxsize > MAXSIDE) {
                report(rep, 1, endcol, "the level is too large (more than %d cells in a row)", MAXSIDE);
                return 0;
            }
        } else if (n > MAXSIDE) {
            report(rep, w.mapysize, endcol, "row %d has more than %d cells; the first row has %d", w.mapysize, MAXSIDE,
                   w.mapxsize);
            return 0;
        } else if (n != w.mapxsize) {
            // A line feed at the very end opens one more row with no pairs, which gets a message
            // of its own.
            if (n == 0 && eof)
                report(rep, w.mapysize, 1,
                       "line feed after the last cell (level files end right after their last cell)");
            else
                report(rep, w.mapysize, endcol, "row %d has %d cells; the first row has %d", w.mapysize, n, w.mapxsize);
            return 0;
        }
        if (eof)
            return 1;
        // Checked before the count goes up, so the height never passes MAXSIDE.
        if (w.mapysize == MAXSIDE) {
            report(rep, w.mapysize + 1, 1, "the level is too large (more than %d rows)", MAXSIDE);
            return 0;
        }
        w.mapysize++;
    }
}

}  // namespace

int load_map(World &w, const char *name, int flag, const MapReporter &rep)
{
    w.plx = w.ply = -1;
    w.mapxsize = w.mapysize = 0;
    const char *why = "";
    FILE *f = open_regular(name, &why);
    if (f == nullptr) {
        report(rep, 0, 0, "cannot open: %s", why);
        return 0;
    }
    if (!measure(w, rep, f)) {
        std::fclose(f);
        return 0;
    }
    std::rewind(f);
    // The size is in bytes, 4 per cell, and free_map must hand myfree the same product.
    w.map = (int *)mymalloc(w.mapxsize * w.mapysize * 4);

    // A failed load takes back everything it appended after this node.
    Spritelist *last = flag != 0 ? w.head->prev : nullptr;
    int pline = 0, pcol = 0;
    int counts[TYP_COUNT] = {};  // by the type code each kind's count is kept under
    bool ok = true;
    // Counted in either kind of load: a level is the same level when resumed.
    auto count = [&](const Kind *k, int line, int col) {
        // Kinds with the same share add to one count: three '1' digits and two '2' digits make
        // five pick-ups.
        if (++counts[k->share] <= k->most)
            return true;
        report(rep, line, col, "the level has more %s than %d", k->many, k->most);
        ok = false;
        return false;
    };
    for (int i = 0; i < w.mapysize && ok; i++) {
        // The file's first row is the highest y: with 3 rows, i = 0 fills y = 2 and i = 2 fills y
        // = 0.
        int y = w.mapysize - 1 - i;
        int x = 0;
        bool eof = false;
        int endcol = 0;
        readrow(f, &eof, &endcol, [&](int letter, int digit, int col) {
            // The callback cannot stop readrow, so after an error the rest of the row is read and
            // ignored.
            if (!ok)
                return;
            int v = CELL_FLOOR;
            switch (letter) {
            case 'Z': v = CELL_WALL; break;
            case 'z': v = CELL_BREAKABLE; break;
            case 'P':
                if (w.plx != -1) {
                    report(rep, i + 1, col, "second start cell; the first is at %d:%d", pline, pcol);
                    ok = false;
                    return;
                }
                w.plx = x;
                w.ply = y;
                pline = i + 1;
                pcol = col;
                break;
            default: {
                // The start cell and enemy cells stay floor, and so does a cell whose letter is
                // unknown, without a message.
                const Kind *k = kind_of_letter(letter);
                if (k == nullptr)
                    break;
                if (!count(k, i + 1, col))
                    return;
                if (flag != 0)
                    addenemy(w, k->typ, x, y);
                break;
            }
            }
            // The digit is looked up whatever the letter was, so a pick-up can lie in a wall or
            // under an enemy. Its column is one past the letter's.
            const Kind *pick = kind_of_digit(digit);
            if (pick != nullptr && !count(pick, i + 1, col + 1))
                return;
            w.map[x + y * w.mapxsize] = v;
            if (flag != 0 && pick != nullptr)
                addspr(w.head, cellsprite(x, y, pick->pics), pick->typ, nullptr);
            x++;
        });
    }
    std::fclose(f);
    if (ok && w.plx == -1) {
        report(rep, 0, 0, "no start cell (P)");
        ok = false;
    }
    if (!ok) {
        // With flag 0 nothing was appended and last is null. Otherwise the objects after last go
        // one by one, and those that were in the list before the load stay.
        while (last != nullptr && last->next != w.head)
            removeobj(last->next);
        free_map(w);
        return 0;
    }
    w.map0 = (int *)mymalloc(w.mapxsize * w.mapysize * 4);
    std::memcpy(w.map0, w.map, (size_t)w.mapxsize * (size_t)w.mapysize * 4);
    return 1;
}

void free_map(World &w)
{
    // A load that failed while filling the cells frees map before map0 has been made, so each grid
    // is tested by itself.
    if (w.map0 != nullptr)
        myfree(w.map0, w.mapxsize * w.mapysize * 4);
    w.map0 = nullptr;
    if (w.map == nullptr)
        return;
    myfree(w.map, w.mapxsize * w.mapysize * 4);
    w.map = nullptr;
}

void move_grid(World &from, World &to)
{
    // Has to come first, while to still has the sizes its old grids were allocated with.
    free_map(to);
    to.map = from.map;
    to.map0 = from.map0;
    to.mapxsize = from.mapxsize;
    to.mapysize = from.mapysize;
    to.plx = from.plx;
    to.ply = from.ply;
    // Leaves to as the one owner, so freeing from later does not free the grids again.
    from.map = from.map0 = nullptr;
}

int check_map(const char *name, const MapReporter &rep)
{
    World scratch;
    // Flag 0 runs every check, the limits on enemies and pick-ups included, without creating an
    // object.
    return load_map(scratch, name, 0, rep);
}

void ormap(const World &w, int *cells, int x, int y, int bits)
{
    // Cells off the grid are ignored, so a caller may mark past the edge without testing first.
    if (!ongrid(w, x, y))
        return;
    cells[x + y * w.mapxsize] |= bits;
}

void printmap(const World &w, const int *cells)
{
    // Goes from the highest y down, so the print has the level file's orientation.
    for (int y = w.mapysize - 1; y >= 0; y--) {
        for (int x = 0; x < w.mapxsize; x++) {
            int v = w.map[x + y * w.mapxsize];
            int first = v == CELL_WALL ? 'Z' : ' ';
            // The cell's low byte is shown as a character counted from '0', so bits 3 print as
            // '3'. A breakable wall prints z and hides its bits.
            int second = v == CELL_BREAKABLE ? 'z' : (48 + (cells[x + y * w.mapxsize] & 0xFF)) % 256;
            std::printf("%c%c", first, second);
        }
        std::printf("\n");
    }
}

int bodyhit(const World &w, int x, int y)
{
    // Tests the four corners of the square around (x, y). That is enough while the square is no
    // wider than a cell, since no cell can then fit between two corners.
    return getmap(w, (x - BODY_HALF) >> 16, (y - BODY_HALF) >> 16) > 0 ||
           getmap(w, (x + BODY_HALF) >> 16, (y - BODY_HALF) >> 16) > 0 ||
           getmap(w, (x - BODY_HALF) >> 16, (y + BODY_HALF) >> 16) > 0 ||
           getmap(w, (x + BODY_HALF) >> 16, (y + BODY_HALF) >> 16) > 0;
}

int blizko(int dir, int x, int y)
{
    // How far a 16.16 position can move in direction dir and stay in its cell, from 0 to 0xFFFF.
    // At x = 0x28000, the middle of cell 2, direction 1 gives 0x7FFF and direction 3 gives 0x8000.
    // The upward cases count to 0xFFFF, not 0x10000, because one step more would enter the next
    // cell.
    switch (dir) {
    case 0: return 0xFFFF - (y & 0xFFFF);
    case 1: return 0xFFFF - (x & 0xFFFF);
    case 2: return y & 0xFFFF;
    default: return x & 0xFFFF;
    }
}

int zed(const World &w, int dir, int x, int y)
{
    // Looks at the neighbouring cell in direction dir; solid and breakable walls both give 1. dir
    // indexes the tables directly, so it must be a valid direction, whereas blizko takes any other
    // value as 3.
    return getmap(w, (x >> 16) + DIR_DX[dir], (y >> 16) + DIR_DY[dir]) != CELL_FLOOR ? 1 : 0;
}

}  // namespace bombmaze
