#include "tick/tick.h"

#include "assets/pictures.h"
#include "enemies/muflon.h"
#include "enemies/tuton.h"
#include "world/events.h"
#include "world/map.h"
#include "world/objects.h"

namespace bombmaze {

namespace {

// Entry of the cell holding a 16.16 position, or -1 outside the grid.
int cellof(const Sprite *s)
{
    int cx = s->xpos >> 16, cy = s->ypos >> 16;
    return ongrid(cx, cy) ? cx + cy * mapxsize : -1;
}

// The hazard bits of cell c while the tick runs: from cellmarks, which holds
// vybuchy's in a quarter of the memory.
int hazards(int c)
{
    return fastmaps() ? cellmarks[c] & MARK_HAZARDS : vybuchy[c];
}

bool samecell(const Sprite *s, const Player *pl)
{
    return (s->xpos >> 16) == (pl->xp >> 16) && (s->ypos >> 16) == (pl->yp >> 16);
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
        tell(EV_EXPLOSION, s->xpos, s->ypos, bmb);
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
    return vyb->ani == 0;
}

}  // namespace

void init_game(void)
{
    takemaps();
    // Taken with the game rather than at the first search, so that what a
    // game holds stays the same while it runs.
    mufsearch_init();
}

void close_game(void)
{
    freemaps();
    mufsearch_free();
    while (head->next != head)
        removeobj(head->next);
}

int game(Player *pl, int lay, int d, int *clear)
{
    *clear = 1;
    int result = 0;
    if (lay == 1) {
        addbomb(pl->xp, pl->yp, pl->dosah, TYP_PLAYER, pl);
        tell(EV_BOMB_LAID, pl->xp, pl->yp, bmb);
    }
    initmaps();
    int px = pl->xp >> 16, py = pl->yp >> 16;
    markmap(nepritel, px, py, NEP_PLAYER);
    if (ongrid(px, py) && bonusy[px + py * mapxsize] != nullptr) {
        Spritelist *b = bonusy[px + py * mapxsize];
        if (b->typ == TYP_BONUS_BOMB) {
            pl->bomb += 1;
            tell(EV_PICKUP_BOMB, b->s->xpos, b->s->ypos, nullptr);
        } else if (b->typ == TYP_BONUS_RANGE) {
            pl->dosah += 1;
            tell(EV_PICKUP_RANGE, b->s->xpos, b->s->ypos, nullptr);
        }
        removeobj(b);
        dropbonus(px + py * mapxsize);
        result = 2;
    }

    knownmaps = 1;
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
            if (c >= 0 && (hazards(c) & VYB_EXPLOSION) != 0 && t->chcip == 0) {
                tell(EV_TUTON_DIE, n->s->xpos, n->s->ypos, t);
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
            if (c >= 0 && (hazards(c) & (VYB_EXPLOSION | VYB_TUTON)) != 0 && m->chcip == 0) {
                tell(EV_MUFLON_DIE, n->s->xpos, n->s->ypos, m);
                m->chcip = 1;
                m->ani = 4;
                m->anit = m->rychlost;
            }
            gone = muflon_play(n, d) != 0;
            break;
        }
        default: break;
        }
        // Read the successor only now: the step may have appended flames or a
        // bomb after this node, or taken away the pick-up that followed it.
        Spritelist *next = n->next;
        if (gone)
            removeobj(n);
        n = next;
    }
    knownmaps = 0;
    return result;
}

}  // namespace bombmaze
