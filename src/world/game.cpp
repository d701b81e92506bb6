/*
 * Keeps the world's objects in one ring list and advances them a tick at a time. Each tick
 * rebuilds the per-cell maps from the list, then walks the list once, stepping bombs, flames and
 * enemies and unlinking those that are done. New nodes go in just before the head, so flames born
 * in a blast are reached by the same walk, while the maps show them only from the next rebuild.
 * The head must exist and the map size be set before init_game, and that size must hold until
 * close_game, which frees by it.
 */
#include "world/game.h"

#include <cstring>

#include "enemies/muflon.h"
#include "enemies/tuton.h"
#include "frame/main.h"
#include "frame/myalloc.h"
#include "platform/ints.h"
#include "player/play.h"
#include "world/map.h"

namespace bombmaze {

Spritelist *head = nullptr;
// Clock reading that the next deltatime measures from.
int lt = 0;
// The scratch pointers bmb, sp and vyb are left on the object last created or stepped, so a call
// that adds or steps another one moves them.
Bomba *bmb = nullptr;
Sprite *sp = nullptr;
Vybuch *vyb = nullptr;
// The three maps hold one entry per cell, at cx + cy * mapxsize. Pointers in bonusy belong to the
// list, not to the map.
Spritelist **bonusy = nullptr;
int *vybuchy = nullptr;
int *nepritel = nullptr;

// An empty list is a head linked to itself, so adding and unlinking need no null checks, and its
// TYP_HEAD is what stops the walks.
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

// Inserts before h; with the head as h this appends at the tail. The node takes over s and obj,
// which removeobj later frees.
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

// These sizes must match what was allocated for each type, since myfree is given the size. A type
// that yields 0 has no object for freeobj to release.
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

// The node goes last, because its s, typ and obj are still read here. It must not be the head,
// whose sprite is null and which delspr refuses to unlink.
void removeobj(Spritelist *n)
{
    myfree(n->s, sizeof(Sprite));
    freeobj(n->typ, n->obj);
    delspr(n);
}

void addbum(int x, int y)
{
    sp = (Sprite *)mymalloc(sizeof(Sprite));
    sp->xpos = x;
    sp->ypos = y;
    sp->zpos = 64;
    sp->g = &bum[0];
    vyb = (Vybuch *)mymalloc(sizeof(Vybuch));
    vyb->anit = 50;
    vyb->ani = 0;
    addspr(head, sp, TYP_EXPLOSION, vyb);
}

// The range given here serves only the danger marks of markblast; the blast itself reads the
// owner's range when the fuse of 3000 runs out. The owner's bomb count is not lowered here.
void addbomb(int x, int y, int dosah, int polobj, void *pol)
{
    sp = (Sprite *)mymalloc(sizeof(Sprite));
    sp->xpos = x;
    sp->ypos = y;
    sp->zpos = 0;
    sp->g = &bomba[0];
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

void inittimer(void)
{
    lt = time;
}

int deltatime(void)
{
    // Read once, so that the difference returned and the new starting point agree and no time is
    // lost between calls.
    int now = time;
    // Formed without signed overflow, so that the clock may wrap round.
    int d = (int)((unsigned)now - (unsigned)lt);
    lt = now;
    return d;
}

namespace {

bool inside(int cx, int cy)
{
    return cx >= 0 && cy >= 0 && cx < mapxsize && cy < mapysize;
}

// Entry of the cell holding a 16.16 position, or -1 outside the grid.
int cellof(const Sprite *s)
{
    int cx = s->xpos >> 16, cy = s->ypos >> 16;
    return inside(cx, cy) ? cx + cy * mapxsize : -1;
}

bool samecell(const Sprite *s, const Player *pl)
{
    return (s->xpos >> 16) == (pl->xp >> 16) && (s->ypos >> 16) == (pl->yp >> 16);
}

// Bombs mark their whole cross, walls or not, clipped to the grid.
void markblast(int cx, int cy, int d)
{
    // The range counts the bomb's own cell, so d = 3 at cx = 1 gives -1 to 3, clipped to cells 0
    // to 3. The wide type keeps a huge range from overflowing.
    long long lo = (long long)cx - d + 1, hi = (long long)cx + d - 1;
    if (cy >= 0 && cy < mapysize) {
        for (long long i = lo < 0 ? 0 : lo; i <= hi && i < mapxsize; i++)
            vybuchy[i + cy * mapxsize] |= VYB_BLAST;
    }
    lo = (long long)cy - d + 1;
    hi = (long long)cy + d - 1;
    if (cx >= 0 && cx < mapxsize) {
        for (long long j = lo < 0 ? 0 : lo; j <= hi && j < mapysize; j++)
            vybuchy[cx + j * mapxsize] |= VYB_BLAST;
    }
}

// The cells around a tuton and ahead of it, and where a bomb laid now would catch it.
void marktuton(const Sprite *s, const Tuton *t)
{
    int cx = s->xpos >> 16, cy = s->ypos >> 16;
    // What remains of a new bomb's 3000 fuse after the stretch given by blizko is covered;
    // rychlost must not be zero.
    int h = 3000 - blizko(t->smer, s->xpos, s->ypos) / t->rychlost;
    ormap(vybuchy, cx, cy, VYB_TUTON);
    const int around[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
    for (const auto &a : around)
        ormap(vybuchy, cx + a[0], cy + a[1], VYB_TUTON_PATH);
    // Indexed by smer, which must be 0 to 3: +y, +x, -y, -x.
    const int stepx[4] = {0, 1, 0, -1}, stepy[4] = {1, 0, -1, 0};
    int dx = stepx[t->smer], dy = stepy[t->smer];
    int px = cx, py = cy;
    while (getmap(px, py) == CELL_FLOOR) {
        ormap(vybuchy, px, py, VYB_TUTON_PATH);
        px += dx;
        py += dy;
        // Each further cell costs its crossing time. With rychlost 64 that is 1024, so h = 2500
        // falls to 1476, 452 and -572, and the third cell ahead gets the mark.
        h -= 0x10000 / t->rychlost;
        if (h < 0) {
            ormap(nepritel, px, py, NEP_TUTON);
            // Large enough that h does not run out again on the same walk, as a cell costs at most
            // 65536; only one cell is marked.
            h = 1000000000;
        }
    }
}

// One bomb's step; true when it has gone off and is to be removed.
bool bombstep(Spritelist *n, Player *pl, int d)
{
    Sprite *s = n->s;
    bmb = (Bomba *)n->obj;
    bool gone = false;
    bmb->timer -= d;
    if (bmb->timer <= 0) {
        gone = true;
        // The blast takes the owner's range now, not the one it was laid with.
        if (bmb->polobj == TYP_PLAYER) {
            pl->bomb += 1;
            exploze(s->xpos, s->ypos, pl->dosah);
        } else if (bmb->polobj == TYP_MUFLON) {
            Muflon *m = (Muflon *)bmb->pol;
            m->bomb += 1;
            exploze(s->xpos, s->ypos, m->dosah);
        }
    }
    // The picture turns on its own countdown, restarted at 70 whatever the overshoot, so a long
    // tick advances it by one picture only.
    bmb->anit -= d;
    if (bmb->anit <= 0) {
        bmb->ani = (bmb->ani + 1) % 4;
        s->g = &bomba[bmb->ani];
        bmb->anit = 70;
    }
    return gone;
}

// One flame's step; true when its last picture has passed.
bool flamestep(Spritelist *n, int d)
{
    vyb = (Vybuch *)n->obj;
    vyb->anit -= d;
    if (vyb->anit > 0)
        return false;
    vyb->ani = (vyb->ani + 1) % 4;
    n->s->g = &bum[vyb->ani];
    vyb->anit = 50;
    // The pictures run 0, 1, 2, 3, and the step back to 0 ends the flame, so it lasts at least
    // four steps however long the ticks are.
    return vyb->ani == 0;
}

}  // namespace

// Rebuilds all three maps from nothing, so marks of objects that moved or vanished do not linger.
// Muflons leave no mark here, and of two pick-ups in one cell the later in the list is kept.
void initmaps(void)
{
    int n = mapxsize * mapysize;
    std::memset(bonusy, 0, sizeof(Spritelist *) * n);
    std::memset(vybuchy, 0, sizeof(int) * n);
    std::memset(nepritel, 0, sizeof(int) * n);
    for (Spritelist *node = head->next; node->typ != TYP_HEAD; node = node->next) {
        const Sprite *s = node->s;
        int cx = s->xpos >> 16, cy = s->ypos >> 16;
        switch (node->typ) {
        case TYP_BOMB:
            ormap(vybuchy, cx, cy, VYB_BOMB);
            markblast(cx, cy, ((const Bomba *)node->obj)->dosah);
            break;
        case TYP_EXPLOSION:
            ormap(vybuchy, cx, cy, VYB_EXPLOSION);
            break;
        case TYP_BONUS_BOMB:
        case TYP_BONUS_RANGE:
            if (inside(cx, cy))
                bonusy[cx + cy * mapxsize] = node;
            break;
        case TYP_TUTON:
            marktuton(s, (const Tuton *)node->obj);
            break;
        default:
            break;
        }
    }
}

// Sets no contents: the maps mean nothing until initmaps has filled them.
void init_game(void)
{
    int n = mapxsize * mapysize;
    bonusy = (Spritelist **)mymalloc(sizeof(Spritelist *) * n);
    vybuchy = (int *)mymalloc(sizeof(int) * n);
    nepritel = (int *)mymalloc(sizeof(int) * n);
    // Taken with the game rather than at the first search, so that what a
    // game holds stays the same while it runs.
    mufsearch_init();
}

void close_game(void)
{
    int n = mapxsize * mapysize;
    if (bonusy != nullptr)
        myfree(bonusy, sizeof(Spritelist *) * n);
    if (vybuchy != nullptr)
        myfree(vybuchy, sizeof(int) * n);
    if (nepritel != nullptr)
        myfree(nepritel, sizeof(int) * n);
    // Nulling the pointers lets a second call pass over the maps instead of freeing them twice.
    bonusy = nullptr;
    vybuchy = nullptr;
    nepritel = nullptr;
    mufsearch_free();
    // Takes the first node again each time, since removeobj frees it; the head itself stays for
    // the next game.
    while (head->next != head)
        removeobj(head->next);
}

// Returns 1 when the player shares a cell with a flame or tuton, 2 when a pick-up was taken, else
// 0; a hit overrides a pick-up. A bomb going off in this tick still keeps *clear at 0.
int game(Player *pl, int lay, int *dt, int *clear)
{
    *clear = 1;
    int result = 0;
    if (lay == 1)
        addbomb(pl->xp, pl->yp, pl->dosah, TYP_PLAYER, pl);
    // Comes after laying, so that the new bomb's cross is already marked when the enemies move.
    initmaps();
    int px = pl->xp >> 16, py = pl->yp >> 16;
    ormap(nepritel, px, py, NEP_PLAYER);
    if (inside(px, py) && bonusy[px + py * mapxsize] != nullptr) {
        Spritelist *b = bonusy[px + py * mapxsize];
        if (b->typ == TYP_BONUS_BOMB)
            pl->bomb += 1;
        else if (b->typ == TYP_BONUS_RANGE)
            pl->dosah += 1;
        removeobj(b);
        // The node has just been freed, so the entry must not outlive it while the enemies run.
        bonusy[px + py * mapxsize] = nullptr;
        result = 2;
    }
    int d = deltatime();
    *dt = d;

    for (Spritelist *n = head->next; n->typ != TYP_HEAD;) {
        bool gone = false;
        switch (n->typ) {
        case TYP_BOMB:
            *clear = 0;
            gone = bombstep(n, pl, d);
            break;
        case TYP_EXPLOSION:
            *clear = 0;
            if (samecell(n->s, pl))
                result = 1;
            gone = flamestep(n, d);
            break;
        case TYP_TUTON: {
            *clear = 0;
            if (samecell(n->s, pl))
                result = 1;
            Tuton *t = (Tuton *)n->obj;
            int c = cellof(n->s);
            // The map shows flames as they stood when the tick began, so a blast earlier in this
            // walk catches a tuton only in a later tick. Testing chcip keeps the dying pictures
            // from starting over.
            if (c >= 0 && (vybuchy[c] & VYB_EXPLOSION) != 0 && t->chcip == 0) {
                t->chcip = 1;
                t->ani = 4;
                t->anit = t->rychlost;
            }
            gone = tuton_play(n, d) != 0;
            break;
        }
        case TYP_MUFLON: {
            *clear = 0;
            Muflon *m = (Muflon *)n->obj;
            int c = cellof(n->s);
            // A muflon also dies in a cell where a tuton stood at the start of the tick.
            if (c >= 0 && (vybuchy[c] & (VYB_EXPLOSION | VYB_TUTON)) != 0 && m->chcip == 0) {
                m->chcip = 1;
                m->ani = 4;
                m->anit = m->rychlost;
            }
            gone = muflon_play(n, d) != 0;
            break;
        }
        default:
            break;
        }
        // Read the successor only now: the step may have appended flames or a
        // bomb after this node, or taken away the pick-up that followed it.
        Spritelist *next = n->next;
        if (gone)
            removeobj(n);
        n = next;
    }
    return result;
}

// The range counts the centre, so dosah 3 burns the centre and up to two cells along each arm, and
// 1 burns the centre alone.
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
            addbum(x + armx[a] * k * 0x10000, y + army[a] * k * 0x10000);
            k++;
            cx += armx[a];
            cy += army[a];
        }
        // The arm stopped short of its range here, so what blocked it is within reach. A breakable
        // wall becomes floor but gets no flame, and the arm goes no further: one wall per arm.
        if (k < dosah && inside(cx, cy) && map[cx + cy * mapxsize] == CELL_BREAKABLE)
            map[cx + cy * mapxsize] = CELL_FLOOR;
    }
}

}  // namespace bombmaze
