#include "tick/tick.h"

#include <algorithm>

#include "assets/pictures.h"
#include "enemies/muflon.h"
#include "enemies/tuton.h"
#include "world/events.h"
#include "world/kinds.h"
#include "world/map.h"
#include "world/objects.h"

namespace bombmaze {

namespace {

// Entry of the cell holding a 16.16 position, or -1 outside the grid.
int cellof(const World &w, const Sprite *s)
{
    int cx = s->xpos >> 16, cy = s->ypos >> 16;
    return ongrid(w, cx, cy) ? cx + cy * w.mapxsize : -1;
}

// The hazard bits of cell c while the tick runs: from cellmarks, which holds
// vybuchy's in a quarter of the memory.
int hazards(const World &w, int c)
{
    return fastmaps(w) ? w.cellmarks[c] & MARK_HAZARDS : w.vybuchy[c];
}

bool samecell(const Sprite *s, const Player *pl)
{
    return (s->xpos >> 16) == (pl->xp >> 16) && (s->ypos >> 16) == (pl->yp >> 16);
}

// One bomb's step; true when it has gone off and is to be removed.
bool bombstep(World &w, Spritelist *n, Player *pl, int d)
{
    Sprite *s = n->s;
    Bomba *bmb = (Bomba *)n->obj;
    bool gone = false;
    bmb->timer -= d;
    if (bmb->timer <= 0) {
        gone = true;
        tell(w, EV_EXPLOSION, s->xpos, s->ypos, bmb);
        // The blast takes the owner's range now, not the one it was laid with.
        if (bmb->polobj == OWNER_PLAYER) {
            pl->bomb += 1;
            exploze(w, s->xpos, s->ypos, pl->dosah);
        } else if (bmb->polobj == OWNER_MUFLON) {
            Muflon *m = (Muflon *)bmb->pol;
            m->bomb += 1;
            exploze(w, s->xpos, s->ypos, m->dosah);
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
    Vybuch *vyb = (Vybuch *)n->obj;
    vyb->anit -= d;
    if (vyb->anit > 0)
        return false;
    vyb->ani = (vyb->ani + 1) % 4;
    n->s->g = &bum[vyb->ani];
    vyb->anit = 50;
    return vyb->ani == 0;
}

int clamp(int v, int lim)
{
    return v > lim ? lim : (v < -lim ? -lim : v);
}

int towards0(int v)
{
    return v > 0 ? v - 1 : (v < 0 ? v + 1 : 0);
}

// The step and turn the controls asked for in the last pass, over its
// length; then the controls follow this pass's input. The velocities ease
// towards rest by one a pass and build up by two while a control is held; a
// dying player only turns.
void steer(World &w, Player &p, Motion &m, const Input &in)
{
    walk(w, p, m.fwd, m.strafe, m.lastd);
    turn(p, m.spin, m.lastd);
    // The mouse's turn; none leaves the heading as the keys left it.
    if (in.mouse != 0)
        turnby(p, in.mouse);
    m.fwd = towards0(m.fwd);
    m.strafe = towards0(m.strafe);
    m.spin = towards0(m.spin);
    if (in.turnleft != 0)
        m.spin += 2;
    if (in.turnright != 0)
        m.spin -= 2;
    if (p.ponem == 0) {
        if (in.forward != 0)
            m.fwd += 2;
        if (in.back != 0)
            m.fwd -= 2;
        if (in.strafeleft != 0)
            m.strafe += 2;
        if (in.straferight != 0)
            m.strafe -= 2;
        if (m.bombkey == 0 && in.bomb != 0)
            m.bombkey = 1;
        else if (m.bombkey == -1 && in.bomb == 0)
            m.bombkey = 0;
    }
    m.fwd = clamp(m.fwd, 16);
    m.strafe = clamp(m.strafe, 16);
    m.spin = clamp(m.spin, 2);
}

}  // namespace

void play_begin(World &w)
{
    for (int i = 0; i < w.nplayers; i++)
        w.motion[i] = Motion{1, 0, 0, 0, 0, 0};
}

void tick(World &w, const Input *inputs, int d)
{
    clear_events(w);
    for (int i = 0; i < w.nplayers; i++) {
        Motion &m = w.motion[i];
        if (m.moving != 0)
            steer(w, w.players[i], m, inputs[i]);
        m.moving = 1;
        m.lastd = d;
    }
    // The objects step once a pass; their rules know one player.
    Player &p = p1(w);
    Motion &m = w.motion[0];
    if (m.bombkey == 1) {
        if (p.bomb != 0)
            p.bomb -= 1;
        else
            m.bombkey = 0;
    }
    int wasclear = p.vict;
    int r = game(w, &p, m.bombkey, d, &p.vict);
    if (p.vict != 0 && wasclear == 0)
        tell(w, EV_LEVEL_CLEAR, p.xp, p.yp, nullptr);
    if (p.ponem == 0 && p.vict != 0 && p.pada < 170) {
        p.pada += 1;
        p.zp = p.pada << 16;
    }
    if (m.bombkey == 1)
        m.bombkey = -1;
    // The frame of this pass shows the player before a hit is felt: the
    // sinking starts with the next frame.
    w.cam[0] = Camera{p.xp, p.yp, p.zp, p.alfa};
    if (r == 1 && p.mortal != 0) {
        if (p.ponem == 0)
            tell(w, EV_PLAYER_DIE, p.xp, p.yp, &p);
        p.ponem = 1;
    }
    if (p.ponem != 0 && p.pada > 64) {
        p.pada -= 1;
        p.zp = p.pada << 16;
    }
}

void init_game(World &w)
{
    takemaps(w);
    // Taken with the game rather than at the first search, so that what a
    // game holds stays the same while it runs.
    mufsearch_init(w);
}

void close_game(World &w)
{
    freemaps(w);
    mufsearch_free(w);
    while (w.head->next != w.head)
        removeobj(w.head->next);
}

int game(World &w, Player *pl, int lay, int d, int *clear)
{
    // Time never runs back: a negative pass would walk the tutons back out
    // of their cells, off the grid. Every pass the play loop makes is >= 0.
    d = std::max(d, 0);
    *clear = 1;
    int result = 0;
    if (lay == 1) {
        Bomba *laid = addbomb(w, pl->xp, pl->yp, pl->dosah, OWNER_PLAYER, pl);
        tell(w, EV_BOMB_LAID, pl->xp, pl->yp, laid);
    }
    initmaps(w);
    int px = pl->xp >> 16, py = pl->yp >> 16;
    markmap(w, w.nepritel, px, py, NEP_PLAYER);
    if (ongrid(w, px, py) && w.bonusy[px + py * w.mapxsize] != nullptr) {
        Spritelist *b = w.bonusy[px + py * w.mapxsize];
        const Kind *k = kind_of(b->typ);
        if (k->gives == GIVES_BOMB)
            pl->bomb += 1;
        else if (k->gives == GIVES_RANGE)
            pl->dosah += 1;
        if (k->taken >= 0)
            tell(w, k->taken, b->s->xpos, b->s->ypos, nullptr);
        removeobj(b);
        dropbonus(w, px + py * w.mapxsize);
        result = 2;
    }

    w.knownmaps = 1;
    for (Spritelist *n = w.head->next; n->typ != TYP_HEAD;) {
        bool gone = false;
        switch (n->typ) {
        case TYP_BOMB:
            *clear = 0;
            gone = bombstep(w, n, pl, d);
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
            int c = cellof(w, n->s);
            if (c >= 0 && (hazards(w, c) & VYB_EXPLOSION) != 0 && t->chcip == 0) {
                tell(w, EV_TUTON_DIE, n->s->xpos, n->s->ypos, t);
                t->chcip = 1;
                t->ani = 4;
                t->anit = t->rychlost;
            }
            gone = tuton_play(w, n, d) != 0;
            break;
        }
        case TYP_MUFLON: {
            *clear = 0;
            Muflon *m = (Muflon *)n->obj;
            int c = cellof(w, n->s);
            if (c >= 0 && (hazards(w, c) & (VYB_EXPLOSION | VYB_TUTON)) != 0 && m->chcip == 0) {
                tell(w, EV_MUFLON_DIE, n->s->xpos, n->s->ypos, m);
                m->chcip = 1;
                m->ani = 4;
                m->anit = m->rychlost;
            }
            gone = muflon_play(w, n, d) != 0;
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
    w.knownmaps = 0;
    return result;
}

}  // namespace bombmaze
