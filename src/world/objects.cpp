#include "world/objects.h"

#include <cstring>

#include "assets/pictures.h"
#include "base/myalloc.h"
#include "base/units.h"
#include "world/events.h"
#include "world/map.h"

namespace bombmaze {

Spritelist *head = nullptr;
Bomba *bmb = nullptr;
Sprite *sp = nullptr;
Vybuch *vyb = nullptr;
Spritelist **bonusy = nullptr;
int *vybuchy = nullptr;
int *nepritel = nullptr;
int nbonus = 0;
int ntuton = 0;

namespace {

// Every cell marked since the maps were last cleared, as often as it was
// marked. Should the list fill, the next initmaps clears the maps whole.
int *marked = nullptr;
int nmarked = 0;
int maxmarked = 0;
bool overflow = false;

// The entry of cell (x, y), listed for the next clear; -1 outside the grid.
inline int note(int x, int y)
{
    if (!ongrid(x, y))
        return -1;
    int c = x + y * mapxsize;
    if (nmarked < maxmarked)
        marked[nmarked++] = c;
    else
        overflow = true;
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
    switch (typ) {
    case TYP_BOMB: return sizeof(Bomba);
    case TYP_EXPLOSION: return sizeof(Vybuch);
    case TYP_TUTON: return sizeof(Tuton);
    case TYP_MUFLON: return sizeof(Muflon);
    default: return 0;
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

void addbum(int x, int y)
{
    sp = newsprite(x, y, 64, &bum[0]);
    vyb = (Vybuch *)mymalloc(sizeof(Vybuch));
    vyb->anit = 50;
    vyb->ani = 0;
    addspr(head, sp, TYP_EXPLOSION, vyb);
}

void addbomb(int x, int y, int dosah, int polobj, void *pol)
{
    sp = newsprite(x, y, 0, &bomba[0]);
    bmb = (Bomba *)mymalloc(sizeof(Bomba));
    bmb->timer = 3000;
    bmb->ani = 0;
    bmb->anit = 70;
    bmb->dosah = dosah;
    bmb->polobj = polobj;
    bmb->pol = pol;
    bmb->idx = 0;
    addspr(head, sp, TYP_BOMB, bmb);
}

namespace {

// Bombs mark their whole cross, walls or not, clipped to the grid.
void markblast(int cx, int cy, int d)
{
    long long lo = (long long)cx - d + 1, hi = (long long)cx + d - 1;
    if (cy >= 0 && cy < mapysize) {
        for (long long i = lo < 0 ? 0 : lo; i <= hi && i < mapxsize; i++)
            markmap(vybuchy, (int)i, cy, VYB_BLAST);
    }
    lo = (long long)cy - d + 1;
    hi = (long long)cy + d - 1;
    if (cx >= 0 && cx < mapxsize) {
        for (long long j = lo < 0 ? 0 : lo; j <= hi && j < mapysize; j++)
            markmap(vybuchy, cx, (int)j, VYB_BLAST);
    }
}

// A tuton's bits, counted in ntuton.
void marktrack(int x, int y, int bits)
{
    int c = note(x, y);
    if (c < 0)
        return;
    if ((vybuchy[c] & (VYB_TUTON | VYB_TUTON_PATH)) == 0)
        ntuton++;
    vybuchy[c] |= bits;
}

// The cells around a tuton and ahead of it, and where a bomb laid now would catch it.
void marktuton(const Sprite *s, const Tuton *t)
{
    int cx = s->xpos >> 16, cy = s->ypos >> 16;
    int h = 3000 - blizko(t->smer, s->xpos, s->ypos) / t->rychlost;
    marktrack(cx, cy, VYB_TUTON);
    const int around[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
    for (const auto &a : around)
        marktrack(cx + a[0], cy + a[1], VYB_TUTON_PATH);
    int dx = DIR_DX[t->smer], dy = DIR_DY[t->smer];
    int px = cx, py = cy;
    const int percell = CELL / t->rychlost;
    while (getmap(px, py) == CELL_FLOOR) {
        marktrack(px, py, VYB_TUTON_PATH);
        px += dx;
        py += dy;
        h -= percell;
        if (h < 0) {
            markmap(nepritel, px, py, NEP_TUTON);
            h = 1000000000;
        }
    }
}

}  // namespace

void markmap(int *cells, int x, int y, int bits)
{
    int c = note(x, y);
    if (c >= 0)
        cells[c] |= bits;
}

void dropbonus(int c)
{
    if (bonusy[c] != nullptr)
        nbonus--;
    bonusy[c] = nullptr;
}

void initmaps(void)
{
    // A tick marks a few cells of a large grid: clearing those alone gives the
    // maps a full clear would.
    if (overflow) {
        int n = mapxsize * mapysize;
        std::memset(bonusy, 0, sizeof(Spritelist *) * n);
        std::memset(vybuchy, 0, sizeof(int) * n);
        std::memset(nepritel, 0, sizeof(int) * n);
    }
    for (int i = 0; i < nmarked && !overflow; i++) {
        int c = marked[i];
        bonusy[c] = nullptr;
        vybuchy[c] = 0;
        nepritel[c] = 0;
    }
    nmarked = 0;
    overflow = false;
    nbonus = 0;
    ntuton = 0;
    for (Spritelist *node = head->next; node->typ != TYP_HEAD; node = node->next) {
        const Sprite *s = node->s;
        int cx = s->xpos >> 16, cy = s->ypos >> 16;
        switch (node->typ) {
        case TYP_BOMB:
            markmap(vybuchy, cx, cy, VYB_BOMB);
            markblast(cx, cy, ((const Bomba *)node->obj)->dosah);
            break;
        case TYP_EXPLOSION: markmap(vybuchy, cx, cy, VYB_EXPLOSION); break;
        case TYP_BONUS_BOMB:
        case TYP_BONUS_RANGE: {
            int c = note(cx, cy);
            if (c < 0)
                break;
            if (bonusy[c] == nullptr)
                nbonus++;
            bonusy[c] = node;
            break;
        }
        case TYP_TUTON: marktuton(s, (const Tuton *)node->obj); break;
        default: break;
        }
    }
}

void takemaps(void)
{
    int n = mapxsize * mapysize;
    bonusy = (Spritelist **)mymalloc(sizeof(Spritelist *) * n);
    vybuchy = (int *)mymalloc(sizeof(int) * n);
    nepritel = (int *)mymalloc(sizeof(int) * n);
    // Room for two marks a cell: more is rare enough to pay for a full clear.
    maxmarked = 2 * n;
    marked = (int *)mymalloc(sizeof(int) * maxmarked);
    std::memset(bonusy, 0, sizeof(Spritelist *) * n);
    std::memset(vybuchy, 0, sizeof(int) * n);
    std::memset(nepritel, 0, sizeof(int) * n);
    nmarked = 0;
    overflow = false;
    nbonus = 0;
    ntuton = 0;
}

void freemaps(void)
{
    int n = mapxsize * mapysize;
    if (bonusy != nullptr)
        myfree(bonusy, sizeof(Spritelist *) * n);
    if (vybuchy != nullptr)
        myfree(vybuchy, sizeof(int) * n);
    if (nepritel != nullptr)
        myfree(nepritel, sizeof(int) * n);
    if (marked != nullptr)
        myfree(marked, sizeof(int) * maxmarked);
    bonusy = nullptr;
    vybuchy = nullptr;
    nepritel = nullptr;
    marked = nullptr;
    nmarked = 0;
    maxmarked = 0;
}

void exploze(int x, int y, int dosah)
{
    addbum(x, y);
    const int armx[4] = {1, -1, 0, 0}, army[4] = {0, 0, 1, -1};
    int bx = x >> 16, by = y >> 16;
    for (int a = 0; a < 4; a++) {
        // Walk by cells, so that an arm leaving the grid never forms a position
        // beyond the int range.
        int k = 1;
        int cx = bx + armx[a], cy = by + army[a];
        while (k < dosah && getmap(cx, cy) == CELL_FLOOR) {
            addbum(x + armx[a] * k * CELL, y + army[a] * k * CELL);
            k++;
            cx += armx[a];
            cy += army[a];
        }
        if (k < dosah && ongrid(cx, cy) && map[cx + cy * mapxsize] == CELL_BREAKABLE) {
            map[cx + cy * mapxsize] = CELL_FLOOR;
            tell(EV_WALL_BREAK, cx * CELL + HALFCELL, cy * CELL + HALFCELL, nullptr);
        }
    }
}

}  // namespace bombmaze
