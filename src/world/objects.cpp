#include "world/objects.h"

#include <cstring>

#include "assets/pictures.h"
#include "base/myalloc.h"
#include "base/units.h"
#include "world/events.h"
#include "world/kinds.h"
#include "world/map.h"
#include "world/world.h"

namespace bombmaze {

namespace {

// A cell is listed when its first mark comes, which finds no bit of the maps
// in its cellmarks.

// Lists cell c for the next clear unless a mark is there already.
inline void list(World &w, int c)
{
    if ((w.cellmarks[c] & MARK_MAPS) != 0)
        return;
    if (w.nmarked < w.maxmarked)
        w.marked[w.nmarked++] = c;
    else
        w.overflow = true;
}

// The entry of cell (x, y), listed for the next clear; -1 outside the grid.
inline int note(World &w, int x, int y)
{
    if (!ongrid(w, x, y))
        return -1;
    int c = x + y * w.mapxsize;
    list(w, c);
    return c;
}

}  // namespace

void newhead(Spritelist **h)
{
    Spritelist *n = (Spritelist *)mymalloc(sizeof(Spritelist));
    n->s = nullptr;
    n->draw = 0;
    n->obj = nullptr;
    n->typ = TYP_HEAD;
    n->next = n;
    n->prev = n;
    *h = n;
}

void freehead(Spritelist *h)
{
    myfree(h, sizeof(Spritelist));
}

Spritelist *addspr(Spritelist *h, Sprite *s, int typ, void *obj)
{
    Spritelist *n = (Spritelist *)mymalloc(sizeof(Spritelist));
    n->s = s;
    n->draw = 1;
    n->obj = obj;
    n->typ = typ;
    n->next = h;
    n->prev = h->prev;
    h->prev->next = n;
    h->prev = n;
    return n;
}

void delspr(Spritelist *n)
{
    if (n->typ == TYP_HEAD)
        return;
    n->prev->next = n->next;
    n->next->prev = n->prev;
    myfree(n, sizeof(Spritelist));
}

int objsize(int typ)
{
    const Kind *k = kind_of(typ);
    return k != nullptr ? k->recsize : 0;
}

bool alive(const Spritelist *n)
{
    switch (n->typ) {
    case TYP_TUTON: return ((const Tuton *)n->obj)->chcip == 0;
    case TYP_MUFLON: return ((const Muflon *)n->obj)->chcip == 0;
    default: return false;
    }
}

void freeobj(int typ, void *obj)
{
    int size = objsize(typ);
    if (size != 0)
        myfree(obj, size);
}

void removeobj(Spritelist *n)
{
    myfree(n->s, sizeof(Sprite));
    freeobj(n->typ, n->obj);
    delspr(n);
}

Sprite *newsprite(int x, int y, int z, Gfx *g)
{
    Sprite *s = (Sprite *)mymalloc(sizeof(Sprite));
    s->xpos = x;
    s->ypos = y;
    s->zpos = z;
    s->g = g;
    return s;
}

void addbum(World &w, int x, int y)
{
    Sprite *sp = newsprite(x, y, 64, &bum[0]);
    Vybuch *vyb = (Vybuch *)mymalloc(sizeof(Vybuch));
    vyb->anit = 50;
    vyb->ani = 0;
    addspr(w.head, sp, TYP_EXPLOSION, vyb);
}

Bomba *addbomb(World &w, int x, int y, int dosah, int polobj, void *pol)
{
    Sprite *sp = newsprite(x, y, 0, &bomba[0]);
    Bomba *bmb = (Bomba *)mymalloc(sizeof(Bomba));
    bmb->timer = 3000;
    bmb->ani = 0;
    bmb->anit = 70;
    bmb->dosah = dosah;
    bmb->polobj = polobj;
    bmb->pol = pol;
    bmb->idx = 0;
    addspr(w.head, sp, TYP_BOMB, bmb);
    return bmb;
}

void markmap(World &w, int *cells, int x, int y, int bits)
{
    w.mapsepoch++;
    int c = note(w, x, y);
    if (c < 0)
        return;
    cells[c] |= bits;
    if (cells == w.nepritel)
        w.cellmarks[c] |= bits != 0 ? MARK_TARGET : 0;
    else
        w.cellmarks[c] |= (unsigned char)(bits & MARK_HAZARDS);
}

void dropbonus(World &w, int c)
{
    if (w.bonusy[c] != nullptr)
        w.nbonus--;
    w.bonusy[c] = nullptr;
    w.cellmarks[c] &= (unsigned char)~MARK_PICKUP;
}

namespace {

// Bombs mark their whole cross, walls or not, clipped to the grid.
void markblast(World &w, int cx, int cy, int d)
{
    long long lo = (long long)cx - d + 1, hi = (long long)cx + d - 1;
    if (cy >= 0 && cy < w.mapysize) {
        for (long long i = lo < 0 ? 0 : lo; i <= hi && i < w.mapxsize; i++)
            markmap(w, w.vybuchy, (int)i, cy, VYB_BLAST);
    }
    lo = (long long)cy - d + 1;
    hi = (long long)cy + d - 1;
    if (cx >= 0 && cx < w.mapxsize) {
        for (long long j = lo < 0 ? 0 : lo; j <= hi && j < w.mapysize; j++)
            markmap(w, w.vybuchy, cx, (int)j, VYB_BLAST);
    }
}

// The cells around a tuton and ahead of it, and where a bomb laid now would
// catch it; its cells are counted in ntuton. Within a rebuild a cell is
// listed once (its first mark leaves a bit of the maps in its cellmarks), so the list,
// with room for every cell twice, cannot fill here. The fields are held in
// locals: a byte store to cellmarks could change any of them, as far as the
// compiler knows, and it would read them all again after each; and apart
// from initmaps, which has too many of its own to keep these in registers.
__attribute__((noinline)) void marktuton(World &wd, const Sprite *s, const Tuton *t)
{
    const int w = wd.mapxsize, h = wd.mapysize;
    unsigned char *marks = wd.cellmarks;
    int *hazards = wd.vybuchy, *list = wd.marked, count = wd.nmarked, tutons = wd.ntuton;
    // vybuchy holds cellmarks' hazard bits: it is written, not read.
    auto track = [&](int c, int bits) {
        unsigned char b = marks[c];
        if ((b & MARK_MAPS) == 0)
            list[count++] = c;
        if ((b & (VYB_TUTON | VYB_TUTON_PATH)) == 0)
            tutons++;
        b = (unsigned char)(b | bits);
        marks[c] = b;
        hazards[c] = b & MARK_HAZARDS;
    };
    auto on = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h; };
    int cx = s->xpos >> 16, cy = s->ypos >> 16;
    int left = 3000 - blizko(t->smer, s->xpos, s->ypos) / t->rychlost;
    if (cx > 0 && cy > 0 && cx < w - 1 && cy < h - 1) {
        // Away from the grid's edge the ring needs no test.
        int c = cx + cy * w;
        track(c, VYB_TUTON);
        track(c + 1, VYB_TUTON_PATH);
        track(c - 1, VYB_TUTON_PATH);
        track(c + w, VYB_TUTON_PATH);
        track(c - w, VYB_TUTON_PATH);
        track(c + 1 + w, VYB_TUTON_PATH);
        track(c - 1 + w, VYB_TUTON_PATH);
        track(c + 1 - w, VYB_TUTON_PATH);
        track(c - 1 - w, VYB_TUTON_PATH);
    } else {
        const int around[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
        if (on(cx, cy))
            track(cx + cy * w, VYB_TUTON);
        for (const auto &a : around)
            if (on(cx + a[0], cy + a[1]))
                track(cx + a[0] + (cy + a[1]) * w, VYB_TUTON_PATH);
    }
    int dx = DIR_DX[t->smer], dy = DIR_DY[t->smer];
    int px = cx, py = cy;
    const int percell = CELL / t->rychlost;
    while (on(px, py) && (marks[px + py * w] & MARK_SOLID) == 0) {
        track(px + py * w, VYB_TUTON_PATH);
        px += dx;
        py += dy;
        left -= percell;
        if (left < 0) {
            wd.nmarked = count;
            markmap(wd, wd.nepritel, px, py, NEP_TUTON);
            count = wd.nmarked;
            left = 1000000000;
        }
    }
    wd.nmarked = count;
    wd.ntuton = tutons;
}

}  // namespace

void initmaps(World &w)
{
    w.mapsepoch++;
    // A tick marks a few cells of a large grid: clearing those alone gives the
    // maps a full clear would.
    const int n = w.mapxsize * w.mapysize;
    if (w.overflow) {
        std::memset(w.bonusy, 0, sizeof(Spritelist *) * n);
        std::memset(w.vybuchy, 0, sizeof(int) * n);
        std::memset(w.nepritel, 0, sizeof(int) * n);
        for (int c = 0; c < n; c++)
            w.cellmarks[c] &= MARK_SOLID;
    } else {
        // Most marks are hazards: the other two maps are written only where
        // cellmarks shows they hold something.
        unsigned char *marks = w.cellmarks;
        int *hazards = w.vybuchy;
        const int *list = w.marked, count = w.nmarked;
        for (int i = 0; i < count; i++) {
            int c = list[i];
            if ((marks[c] & (MARK_TARGET | MARK_PICKUP)) != 0) {
                w.bonusy[c] = nullptr;
                w.nepritel[c] = 0;
            }
            hazards[c] = 0;
            marks[c] &= MARK_SOLID;
        }
    }
    w.nmarked = 0;
    w.overflow = false;
    w.nbonus = 0;
    w.ntuton = 0;
    for (Spritelist *node = w.head->next; node->typ != TYP_HEAD; node = node->next) {
        const Sprite *s = node->s;
        int cx = s->xpos >> 16, cy = s->ypos >> 16;
        switch (node->typ) {
        case TYP_BOMB:
            markmap(w, w.vybuchy, cx, cy, VYB_BOMB);
            markblast(w, cx, cy, ((const Bomba *)node->obj)->dosah);
            break;
        case TYP_EXPLOSION: markmap(w, w.vybuchy, cx, cy, VYB_EXPLOSION); break;
        case TYP_TUTON: marktuton(w, s, (const Tuton *)node->obj); break;
        default: {
            const Kind *k = kind_of(node->typ);
            if (k == nullptr || k->gives == GIVES_NOTHING || !ongrid(w, cx, cy))
                break;
            int c = cx + cy * w.mapxsize;
            list(w, c);
            if (w.bonusy[c] == nullptr)
                w.nbonus++;
            w.bonusy[c] = node;
            w.cellmarks[c] |= MARK_PICKUP;
            break;
        }
        }
    }
}

void takemaps(World &w)
{
    int n = w.mapxsize * w.mapysize;
    w.bonusy = (Spritelist **)mymalloc(sizeof(Spritelist *) * n);
    w.vybuchy = (int *)mymalloc(sizeof(int) * n);
    w.nepritel = (int *)mymalloc(sizeof(int) * n);
    w.cellmarks = (unsigned char *)mymalloc(n);
    w.seen = (unsigned char *)mymalloc(n);
    w.glow = (unsigned short *)mymalloc(sizeof(unsigned short) * n);
    std::memset(w.seen, 0, (size_t)n);
    std::memset(w.glow, 0, sizeof(unsigned short) * n);
    // Each cell is listed once a rebuild (twice at most when a pick-up is
    // taken and the cell marked again), so the full clear stays a guard.
    w.maxmarked = 2 * n;
    w.marked = (int *)mymalloc(sizeof(int) * w.maxmarked);
    std::memset(w.bonusy, 0, sizeof(Spritelist *) * n);
    std::memset(w.vybuchy, 0, sizeof(int) * n);
    std::memset(w.nepritel, 0, sizeof(int) * n);
    for (int c = 0; c < n; c++)
        w.cellmarks[c] = w.map[c] != CELL_FLOOR ? MARK_SOLID : 0;
    w.nmarked = 0;
    w.overflow = false;
    w.nbonus = 0;
    w.ntuton = 0;
}

void freemaps(World &w)
{
    int n = w.mapxsize * w.mapysize;
    if (w.bonusy != nullptr)
        myfree(w.bonusy, sizeof(Spritelist *) * n);
    if (w.vybuchy != nullptr)
        myfree(w.vybuchy, sizeof(int) * n);
    if (w.nepritel != nullptr)
        myfree(w.nepritel, sizeof(int) * n);
    if (w.cellmarks != nullptr)
        myfree(w.cellmarks, n);
    if (w.marked != nullptr)
        myfree(w.marked, sizeof(int) * w.maxmarked);
    if (w.seen != nullptr)
        myfree(w.seen, n);
    if (w.glow != nullptr)
        myfree(w.glow, sizeof(unsigned short) * n);
    w.seen = nullptr;
    w.glow = nullptr;
    w.cellmarks = nullptr;
    w.bonusy = nullptr;
    w.vybuchy = nullptr;
    w.nepritel = nullptr;
    w.marked = nullptr;
    w.nmarked = 0;
    w.maxmarked = 0;
}

Arm blastarm(const World &w, int bx, int by, int a, int dosah)
{
    // Walk by cells, so that an arm leaving the grid never forms a position
    // beyond the int range.
    int k = 1;
    int cx = bx + ARMX[a], cy = by + ARMY[a];
    while (k < dosah && getmap(w, cx, cy) == CELL_FLOOR) {
        k++;
        cx += ARMX[a];
        cy += ARMY[a];
    }
    bool breaks = k < dosah && ongrid(w, cx, cy) && w.map[cx + cy * w.mapxsize] == CELL_BREAKABLE;
    return Arm{k, breaks};
}

void exploze(World &w, int x, int y, int dosah)
{
    addbum(w, x, y);
    int bx = x >> 16, by = y >> 16;
    for (int a = 0; a < 4; a++) {
        Arm arm = blastarm(w, bx, by, a, dosah);
        for (int k = 1; k < arm.len; k++)
            addbum(w, x + ARMX[a] * k * CELL, y + ARMY[a] * k * CELL);
        if (arm.breaks) {
            int cx = bx + ARMX[a] * arm.len, cy = by + ARMY[a] * arm.len;
            w.map[cx + cy * w.mapxsize] = CELL_FLOOR;
            w.mapsepoch++;
            if (w.cellmarks != nullptr)
                w.cellmarks[cx + cy * w.mapxsize] &= (unsigned char)~MARK_SOLID;
            tell(w, EV_WALL_BREAK, cx * CELL + HALFCELL, cy * CELL + HALFCELL, nullptr);
        }
    }
}

}  // namespace bombmaze
