#include "enemies/tuton.h"

#include "assets/pictures.h"
#include "base/units.h"
#include "enemies/muflon.h"
#include "world/map.h"

namespace bombmaze {

namespace {

// zed, from cellmarks' walls while the tick runs.
int wall(const World &w, int dir, int x, int y)
{
    if (!fastmaps(w))
        return zed(w, dir, x, y);
    int cx = (x >> 16) + DIR_DX[dir], cy = (y >> 16) + DIR_DY[dir];
    return !ongrid(w, cx, cy) || (w.cellmarks[cx + cy * w.mapxsize] & MARK_SOLID) != 0 ? 1 : 0;
}

bool pastcentre(int dir, int x, int y)
{
    return blizko(dir, x, y) < HALFCELL;
}

void recentre(Sprite *s)
{
    s->xpos = (s->xpos & ~0xFFFF) + HALFCELL;
    s->ypos = (s->ypos & ~0xFFFF) + HALFCELL;
}

// Free turn, wall turn and move for a step short enough to respect the cell bounds.
void walk(World &w, Sprite *s, Tuton *t, int dt)
{
    int cx = s->xpos >> 16, cy = s->ypos >> 16;
    if (pastcentre(t->smer, s->xpos, s->ypos) && (cx != t->oxp || cy != t->oyp)) {
        int open[4], n = 0;
        const int order[4] = {0, 1, 3, 2};
        for (int k : order) {
            int d = (t->smer + k) % 4;
            if (!wall(w, d, s->xpos, s->ypos))
                open[n++] = d;
        }
        if (n > 0 && rng_rand(w.rng) % 100 <= t->nahoda) {
            t->smer = open[rng_rand(w.rng) % n];
            recentre(s);
        }
        t->oxp = cx;
        t->oyp = cy;
    }
    if (wall(w, t->smer, s->xpos, s->ypos) && pastcentre(t->smer, s->xpos, s->ypos)) {
        int open[2], n = 0;
        int right = (t->smer + 1) % 4, left = (t->smer + 3) % 4, back = (t->smer + 2) % 4;
        if (!wall(w, right, s->xpos, s->ypos))
            open[n++] = right;
        if (!wall(w, left, s->xpos, s->ypos))
            open[n++] = left;
        if (n == 0 && !wall(w, back, s->xpos, s->ypos))
            open[n++] = back;
        if (n > 0)
            t->smer = open[rng_rand(w.rng) % n];
        recentre(s);
    }
    int step = t->rychlost * dt;
    s->xpos += DIR_DX[t->smer] * step;
    s->ypos += DIR_DY[t->smer] * step;
}

}  // namespace

int tuton_play(World &w, Spritelist *node, int dt)
{
    Sprite *s = node->s;
    Tuton *t = (Tuton *)node->obj;
    if (t->chcip != 0) {
        t->anit -= dt;
        if (t->anit > 0)
            return 0;
        t->ani = (t->ani + 1) % 4 + 4;
        if (t->ani == 4)
            return 1;
        s->g = &tut[t->ani];
        t->anit = 100;
        return 0;
    }
    t->anit -= dt;
    if (t->anit <= 0) {
        t->ani = (t->ani + 1) % 4;
        s->g = &tut[t->ani];
        t->anit = 100;
    }
    // The turns are decided before each move, so one move must stay under half
    // a cell: a longer tick would carry the tuton through the boundary ahead
    // unseen. Such a tick is walked in steps of at most that length.
    int most = t->rychlost > 0 ? 0x7FFF / t->rychlost : dt;
    if (most < 1)
        most = 1;
    while (dt > most) {
        walk(w, s, t, most);
        dt -= most;
    }
    walk(w, s, t, dt);
    return 0;
}

}  // namespace bombmaze
