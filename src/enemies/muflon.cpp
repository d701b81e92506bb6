#include "enemies/muflon.h"

#include <cmath>
#include <cstring>

#include "frame/main.h"
#include "frame/myalloc.h"
#include "render/geom.h"
#include "world/map.h"

namespace bombmaze {

namespace {

// Masks of a search mode: cells with a stop bit are not expanded and block the
// sight; cells with an avoid bit are neither entered nor taken as goals.
void masks(int mode, int *stop, int *avoid)
{
    switch (mode) {
    case SEARCH_SAFE: *stop = 5; *avoid = 5; break;
    case SEARCH_BONUS: *stop = 15; *avoid = 15; break;
    case SEARCH_TARGET: *stop = 11; *avoid = 3; break;
    case SEARCH_TUTON: *stop = 3; *avoid = 3; break;
    default: *stop = -1; *avoid = -1; break;
    }
}

bool isgoal(int mode, int c)
{
    switch (mode) {
    case SEARCH_SAFE: return vybuchy[c] == 0;
    case SEARCH_BONUS: return bonusy[c] != nullptr;
    case SEARCH_TARGET: return nepritel[c] != 0;
    case SEARCH_TUTON: return (vybuchy[c] & (VYB_TUTON | VYB_TUTON_PATH)) != 0;
    default: return false;
    }
}

}  // namespace

void mufsearch_free(void) {}

int mufsearch(Muflon *m, int x, int y, int mode, int *len)
{
    *len = 1000;
    int stop, avoid;
    masks(mode, &stop, &avoid);
    int w = mapxsize, h = mapysize, n = w * h;
    int sx = x >> 16, sy = y >> 16;
    if (sx < 0 || sy < 0 || sx >= w || sy >= h)
        return -1;
    int *visit = (int *)mymalloc(n * 12);
    int *queue = (int *)mymalloc(n * 8);
    int *path = (int *)mymalloc(n * 8);
    std::memset(visit, 0, (size_t)n * 12);
    std::memset(queue, 0, (size_t)n * 8);
    queue[0] = sx;
    queue[1] = sy;
    int *v = &visit[(sx + sy * w) * 3];
    v[0] = 1;
    v[1] = sx;
    v[2] = sy;
    int head = 0, tail = 1, step = 2;
    int gx = -1, gy = -1;
    while (gx < 0 && head < tail) {
        int end = tail;
        for (; head < end; head++) {
            int cx = queue[head * 2], cy = queue[head * 2 + 1];
            int c = cx + cy * w;
            if ((vybuchy[c] & avoid) == 0 && isgoal(mode, c)) {
                gx = cx;
                gy = cy;
                break;
            }
            if ((vybuchy[c] & stop) != 0)
                continue;
            const int nb[4][2] = {{cx + 1, cy}, {cx - 1, cy}, {cx, cy + 1}, {cx, cy - 1}};
            for (const auto &p : nb) {
                if (p[0] < 0 || p[1] < 0 || p[0] >= w || p[1] >= h)
                    continue;
                int e = p[0] + p[1] * w;
                if (visit[e * 3] != 0 || getmap(p[0], p[1]) != 0 || (vybuchy[e] & avoid) != 0)
                    continue;
                queue[tail * 2] = p[0];
                queue[tail * 2 + 1] = p[1];
                tail++;
                visit[e * 3] = step;
                visit[e * 3 + 1] = cx;
                visit[e * 3 + 2] = cy;
            }
        }
        if (gx < 0)
            step++;
    }
    if (gx < 0) {
        myfree(visit, n * 12);
        myfree(queue, n * 8);
        myfree(path, n * 8);
        return -1;
    }
    int L = visit[(gx + gy * w) * 3] - 1;
    *len = L + 1;
    path[L * 2] = gx;
    path[L * 2 + 1] = gy;
    for (int k = L; k > 0; k--) {
        int c = path[k * 2] + path[k * 2 + 1] * w;
        path[(k - 1) * 2] = visit[c * 3 + 1];
        path[(k - 1) * 2 + 1] = visit[c * 3 + 2];
    }

    int result;
    if (L == 0) {
        result = m->alfa;
    } else {
        int *saved = (int *)mymalloc(n * 4);
        std::memcpy(saved, map, (size_t)n * 4);
        for (int c = 0; c < n; c++)
            map[c] = (map[c] != 0 || (vybuchy[c] & stop) != 0) ? 1 : 0;
        float mx = (float)(x / 256), my = (float)(y / 256);
        bool aim = false;
        float ax = 0, ay = 0;
        for (int k = 1; k <= L; k++) {
            float tx = (float)(path[k * 2] * 256 + 128), ty = (float)(path[k * 2 + 1] * 256 + 128);
            float hx, hy;
            raycast(mx, my, tx, ty, &hx, &hy);
            float x1 = mx, x2 = tx, y1 = my, y2 = ty;
            if (x1 > x2)
                swp(&x1, &x2);
            if (y1 > y2)
                swp(&y1, &y2);
            if (hx >= x1 && hx <= x2 && hy >= y1 && hy <= y2)
                break;
            aim = true;
            ax = tx;
            ay = ty;
        }
        if (aim) {
            result = getalfa(mx, my, ax, ay);
        } else {
            int ddx = path[2] - path[0], ddy = path[3] - path[1];
            result = ddx > 0 ? 0 : ddx < 0 ? 0xB40000 : ddy > 0 ? 0x5A0000 : 0x10E0000;
        }
        std::memcpy(map, saved, (size_t)n * 4);
        myfree(saved, n * 4);
    }
    myfree(visit, n * 12);
    myfree(queue, n * 8);
    myfree(path, n * 8);
    return result;
}

namespace {

const int BODY = 0x3200;  // half-width of a muflon's body

bool blocked(int x, int y)
{
    return getmap((x - BODY) >> 16, (y - BODY) >> 16) > 0 || getmap((x + BODY) >> 16, (y - BODY) >> 16) > 0 ||
           getmap((x - BODY) >> 16, (y + BODY) >> 16) > 0 || getmap((x + BODY) >> 16, (y + BODY) >> 16) > 0;
}

// Sign of dx * dy, formed without overflowing an int.
int productsign(int dx, int dy)
{
    long long p = (long long)dx * dy;
    return p > 0 ? 1 : p < 0 ? -1 : 0;
}

// One move along alfa with the wall slide. Returns true when blocked on both axes.
bool move(Sprite *s, Muflon *m, int dt)
{
    m->oxp = s->xpos;
    m->oyp = s->ypos;
    double r = m->alfa * 3.141592654 * 8.477105034722223e-08;
    int dx = (int)(std::cos(r) * dt * m->rychlost);
    s->xpos += dx;
    bool bx = blocked(s->xpos, s->ypos);
    if (bx)
        s->xpos = m->oxp;
    int dy = (int)(std::sin(r) * dt * m->rychlost);
    s->ypos += dy;
    bool by = blocked(s->xpos, s->ypos);
    if (by)
        s->ypos = m->oyp;
    int sign = productsign(dx, dy);
    if (bx && !by)
        m->alfa += sign > 0 ? 0x10000 : -0x10000;
    else if (by && !bx)
        m->alfa += sign < 0 ? 0x10000 : -0x10000;
    if (m->alfa >= 0x1680000)
        m->alfa -= 0x1680000;
    if (m->alfa < 0)
        m->alfa += 0x1680000;
    return bx && by;
}

// Back to standing still; a dying muflon's pictures belong to its dying sequence.
void idle(Sprite *s, Muflon *m)
{
    m->stav = STAV_IDLE;
    if (m->chcip == 1)
        return;
    m->anit = 100;
    m->ani = 0;
    s->g = &muf[0];
}

// Whether a bomb laid now in (cx, cy) would catch a target or a breakable wall and
// the muflon could still run from it in time.
void weighbomb(Muflon *m, int x, int y, int cx, int cy, bool *target, bool *wall, bool *escape)
{
    int n = mapxsize * mapysize;
    int *saved = (int *)mymalloc(n * 4);
    std::memcpy(saved, vybuchy, (size_t)n * 4);
    m->refresh = 200;
    const int armx[4] = {-1, 1, 0, 0}, army[4] = {0, 0, -1, 1};
    for (int a = 0; a < 4; a++) {
        // The estimate looks through breakable walls; only solid ones end an arm.
        int px = cx, py = cy;
        for (int k = 1; k < m->dosah; k++) {
            px += armx[a];
            py += army[a];
            int v = getmap(px, py);
            if (v == CELL_WALL)
                break;
            int c = px + py * mapxsize;
            if (v == CELL_BREAKABLE)
                *wall = true;
            if (nepritel[c] != 0)
                *target = true;
            vybuchy[c] |= VYB_BLAST;
        }
    }
    int c = cx + cy * mapxsize;
    if (nepritel[c] != 0)
        *target = true;
    vybuchy[c] |= VYB_BLAST;
    int len;
    mufsearch(m, x, y, SEARCH_SAFE, &len);
    if ((long long)len * 65536 < (long long)m->rychlost * 3000)
        *escape = true;
    std::memcpy(vybuchy, saved, (size_t)n * 4);
    myfree(saved, n * 4);
}

}  // namespace

int muflon_play(Spritelist *node, int dt)
{
    Sprite *s = node->s;
    Muflon *m = (Muflon *)node->obj;
    if (m->chcip == 1) {
        m->anit -= dt;
        if (m->anit > 0)
            return 0;
        m->ani = (m->ani + 1) % 4 + 4;
        if (m->ani == 4) {
            m->chcip = 2;
            node->draw = 0;
        }
        s->g = &muf[m->ani];
        m->anit = 100;
    }
    if (m->chcip == 2)
        return m->bomb == m->maxbomb ? 1 : 0;
    bool dying = m->chcip == 1;

    if (m->stav != STAV_IDLE) {
        if (!dying) {
            m->anit -= dt;
            if (m->anit <= 0) {
                m->ani = (m->ani + 1) % 4;
                s->g = &muf[m->ani];
                m->anit = 100;
            }
        }
        // The wall test looks only where a move ends, so a move must stay shorter
        // than a cell and the body: a longer tick is walked in steps of that size.
        int most = m->rychlost > 0 ? (0x10000 + 2 * BODY - 1) / m->rychlost : dt;
        if (most < 1)
            most = 1;
        int left = dt;
        bool stuck = false;
        while (left > most && !stuck) {
            stuck = move(s, m, most);
            left -= most;
        }
        if (!stuck)
            stuck = move(s, m, left);
        if (stuck)
            idle(s, m);
    }

    int cx = s->xpos >> 16, cy = s->ypos >> 16;
    if (cx < 0 || cy < 0 || cx >= mapxsize || cy >= mapysize)
        return 0;  // cannot arise in play: a muflon never walks off the grid
    int c = cx + cy * mapxsize;
    if (bonusy[c] != nullptr) {
        Spritelist *b = bonusy[c];
        if (b->typ == TYP_BONUS_BOMB) {
            m->bomb += 1;
            m->maxbomb += 1;
        } else if (b->typ == TYP_BONUS_RANGE) {
            m->dosah += 1;
        }
        removeobj(b);
        bonusy[c] = nullptr;
    }
    bool newcell = false;
    if (cx != m->pzx || cy != m->pzy) {
        m->pzx = cx;
        m->pzy = cy;
        newcell = true;
    }

    int len, a;
    if (vybuchy[c] != 0) {
        a = mufsearch(m, s->xpos, s->ypos, SEARCH_SAFE, &len);
        if (a != -1) {
            m->stav = STAV_FLEE;
            m->alfa = a;
        } else {
            m->stav = STAV_IDLE;
        }
    } else if (newcell || m->stav == STAV_IDLE) {
        if ((a = mufsearch(m, s->xpos, s->ypos, SEARCH_BONUS, &len)) != -1) {
            m->stav = STAV_BONUS;
            m->alfa = a;
        } else if ((a = mufsearch(m, s->xpos, s->ypos, SEARCH_TARGET, &len)) != -1) {
            m->stav = STAV_HUNT;
            m->alfa = a;
        } else if ((a = mufsearch(m, s->xpos, s->ypos, SEARCH_TUTON, &len)) != -1 && len >= 4) {
            m->stav = STAV_HUNT;
            m->alfa = a;
        } else {
            idle(s, m);
        }
    }

    bool target = false, wall = false, escape = false;
    m->refresh -= dt;
    if (m->refresh < 0)
        weighbomb(m, s->xpos, s->ypos, cx, cy, &target, &wall, &escape);
    if (escape && m->bomb > 0 && (target || (wall && m->stav != STAV_BONUS)))
    {
        m->bomb -= 1;
        // At its exact position, not at the cell's centre.
        addbomb(s->xpos, s->ypos, m->dosah, TYP_MUFLON, m);
    }
    return 0;
}

}  // namespace bombmaze
