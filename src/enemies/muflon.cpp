#include "enemies/muflon.h"

#include <cmath>
#include <cstring>
#include <type_traits>

#include "assets/pictures.h"
#include "base/myalloc.h"
#include "base/units.h"
#include "world/events.h"
#include "world/geom.h"
#include "world/kinds.h"
#include "world/map.h"

namespace bombmaze {

namespace {

// Masks of a search mode: cells with a stop bit are not expanded and block the
// sight; cells with an avoid bit are neither entered nor taken as goals.
void masks(int mode, int *stop, int *avoid)
{
    switch (mode) {
    case SEARCH_SAFE:
        *stop = 5;
        *avoid = 5;
        break;
    case SEARCH_BONUS:
        *stop = 15;
        *avoid = 15;
        break;
    case SEARCH_TARGET:
        *stop = 11;
        *avoid = 3;
        break;
    case SEARCH_TUTON:
        *stop = 3;
        *avoid = 3;
        break;
    default:
        *stop = -1;
        *avoid = -1;
        break;
    }
}

// The cells as the search reads them: the grid, the hazards from vybuchy and
// the searched cells in store.seen; or while the tick runs (and cellmarks
// follows the maps and the grid) all three from cellmarks, one byte a cell,
// where a reached cell is solid until the search ends. The masks take away
// cellmarks' other bits. The arrays are held in the view rather than read
// from the globals each time: a byte store could change those, as far as the
// compiler knows.
struct Plain {
    static constexpr int bits = -1;
    const int *cells, *hazards;
    unsigned char *seen;
    Spritelist *const *bonusy;
    const int *nepritel;
    explicit Plain(const World &w)
        : cells(w.map), hazards(w.vybuchy), seen(w.store.seen), bonusy(w.bonusy), nepritel(w.nepritel)
    {
    }
    int raw(int c) const { return hazards[c]; }
    // 1 when the cell may be entered: no wall, no bit of avoid, not yet searched.
    int open(int c, int avoid) const { return (cells[c] | (hazards[c] & avoid) | seen[c]) == 0; }
    void see(int c, int yes) const { seen[c] |= (unsigned char)yes; }
    void unsee(int c) const { seen[c] = 0; }
};
struct Marks {
    static constexpr int bits = MARK_HAZARDS;
    unsigned char *marks;
    explicit Marks(const World &w) : marks(w.cellmarks) {}
    int raw(int c) const { return marks[c]; }
    int open(int c, int avoid) const { return (marks[c] & (avoid | MARK_SOLID)) == 0; }
    void see(int c, int yes) const { marks[c] |= (unsigned char)(yes * MARK_SOLID); }
    void unsee(int c) const { marks[c] &= (unsigned char)~MARK_SOLID; }
};

// Breadth first from the start cell, one distance level at a time, neighbours
// in the order +x, -x, +y, -y. Returns the goal cell and puts its distance L
// in *dist and the path to it in store.path[0..L], or returns -1.
template <typename View, typename Goal>
int bfs(World &wd, int start, int stop, int avoid, Goal goal, int *dist)
{
    SearchStore &store = wd.store;
    const View view(wd);
    const int w = store.w, n = w * store.h;
    int *const queue = store.queue, *const column = store.column, *const back = store.back;
    stop &= View::bits;
    avoid &= View::bits;
    // The start may be a wall: its own byte is put back as it was.
    const int first = view.raw(start);
    view.see(start, 1);
    queue[0] = start;
    column[0] = start % w;
    const bool small = n <= 4096;
    int to = 1, level = 0, found = -1, q = 0;
    for (;;) {
        int end = to;
        for (; q < end; q++) {
            int c = queue[q];
            int v = view.raw(c);
            if ((v & avoid) == 0 && goal(view, c)) {
                found = c;
                break;
            }
            if ((v & stop) != 0)
                continue;
            int cx = column[q];
            // Whether a neighbour is entered is hard to foresee in a large
            // maze: no branch on it there. Each is written to the queue's next
            // entry, which only an entered one keeps; off the grid the cell
            // itself stands in, which is searched. On grids of the shipped
            // levels' size (rooms, mostly) the branch is the faster, as
            // measured.
            const int e[4] = {cx + 1 < w ? c + 1 : c, cx > 0 ? c - 1 : c, c + w < n ? c + w : c, c >= w ? c - w : c};
            const int ex[4] = {cx + 1, cx - 1, cx, cx};
            for (int k = 0; k < 4; k++) {
                int yes = view.open(e[k], avoid);
                if (small && yes == 0)
                    continue;
                view.see(e[k], yes);
                column[to] = ex[k];
                back[to] = q;
                queue[to] = e[k];
                to += yes;
            }
        }
        if (found >= 0 || to == end)
            break;
        level++;
    }
    if (found >= 0) {
        int *path = store.path;
        for (int k = level, at = q; k >= 0; k--, at = back[at])
            path[k] = queue[at];
        *dist = level;
    }
    for (int k = 0; k < to; k++)
        view.unsee(queue[k]);
    store.reached = to;
    if constexpr (std::is_same_v<View, Marks>)
        view.marks[start] = (unsigned char)first;
    return found;
}

// Grows the rewritten rectangle r (x0, y0, x1, y1; empty when x0 > x1) to hold
// the given one: its new cells keep their values in saved and become opaque
// where the sight test wants them so.
void sightrect(World &wd, int stop, int r[4], int x0, int y0, int x1, int y1)
{
    SearchStore &store = wd.store;
    int *map = wd.map;
    const int *vybuchy = wd.vybuchy;
    const int w = store.w;
    x0 = x0 < 0 ? 0 : x0;
    y0 = y0 < 0 ? 0 : y0;
    x1 = x1 >= w ? w - 1 : x1;
    y1 = y1 >= store.h ? store.h - 1 : y1;
    auto take = [&](int ya, int yb, int xa, int xb) {
        for (int y = ya; y <= yb; y++)
            for (int x = xa; x <= xb; x++) {
                int c = x + y * w;
                store.saved[c] = map[c];
                map[c] = (map[c] != 0 || (vybuchy[c] & stop) != 0) ? 1 : 0;
            }
    };
    if (r[0] > r[2]) {
        take(y0, y1, x0, x1);
    } else {
        x0 = r[0] < x0 ? r[0] : x0;
        y0 = r[1] < y0 ? r[1] : y0;
        x1 = r[2] > x1 ? r[2] : x1;
        y1 = r[3] > y1 ? r[3] : y1;
        // The rows above and below the old rectangle, then the sides of its rows.
        take(y0, r[1] - 1, x0, x1);
        take(r[3] + 1, y1, x0, x1);
        take(r[1], r[3], x0, r[0] - 1);
        take(r[1], r[3], r[2] + 1, x1);
    }
    r[0] = x0;
    r[1] = y0;
    r[2] = x1;
    r[3] = y1;
}

// bfs for the goals of mode.
template <typename View>
int find(World &w, int start, int mode, int stop, int avoid, int *dist)
{
    constexpr bool marks = std::is_same_v<View, Marks>;
    switch (mode) {
    case SEARCH_SAFE:
        return bfs<View>(
            w, start, stop, avoid, [](const View &v, int c) { return (v.raw(c) & View::bits) == 0; }, dist);
    case SEARCH_BONUS:
        return bfs<View>(
            w, start, stop, avoid,
            [](const View &v, int c) {
            if constexpr (marks)
                return (v.raw(c) & MARK_PICKUP) != 0;
            else
                return v.bonusy[c] != nullptr;
            },
            dist);
    case SEARCH_TARGET:
        return bfs<View>(
            w, start, stop, avoid,
            [](const View &v, int c) {
            if constexpr (marks)
                return (v.raw(c) & MARK_TARGET) != 0;
            else
                return v.nepritel[c] != 0;
            },
            dist);
    case SEARCH_TUTON:
        return bfs<View>(
            w, start, stop, avoid,
            [](const View &v, int c) { return (v.raw(c) & View::bits & (VYB_TUTON | VYB_TUTON_PATH)) != 0; }, dist);
    default:
        return bfs<View>(
            w, start, stop, avoid, [](const View &, int) { return false; }, dist);
    }
}

// The search of mufsearch without the steering: the goal cell, with *len and
// store.path, or -1.
int pathto(World &w, int x, int y, int mode, int *len)
{
    SearchStore &store = w.store;
    *len = 1000;
    int stop, avoid;
    masks(mode, &stop, &avoid);
    int sx = x >> 16, sy = y >> 16;
    if (sx < 0 || sy < 0 || sx >= w.mapxsize || sy >= w.mapysize)
        return -1;
    mufsearch_init(w);
    int start = sx + sy * w.mapxsize, L = 0;
    if (!fastmaps(w)) {
        int goal = find<Plain>(w, start, mode, stop, avoid, &L);
        if (goal >= 0)
            *len = L + 1;
        return goal;
    }
    // A search that finds nothing has reached every cell that the cells it
    // reached lead to, and none is a goal: from any of them the same search
    // finds nothing while the maps stay as they are. The muflons of one
    // region, which have nothing to go for, then search once a tick. Not for
    // SEARCH_SAFE, which a bomb's estimate makes on maps of its own.
    const bool remember = mode == SEARCH_BONUS || mode == SEARCH_TARGET || mode == SEARCH_TUTON;
    if (remember) {
        if (store.nothingsince != w.mapsepoch) {
            for (int k = 0; k < store.nnothing; k++)
                store.nothing[store.nothinglist[k]] = 0;
            store.nnothing = 0;
            store.nothingsince = w.mapsepoch;
            store.failed = 0;
        }
        if ((store.nothing[start] & (1 << mode)) != 0)
            return -1;
    }
    int goal = find<Marks>(w, start, mode, stop, avoid, &L);
    if (goal >= 0) {
        *len = L + 1;
    } else if (remember && (store.failed & (1 << mode)) == 0) {
        // The first to find nothing is often alone in its region: only from
        // the second on are the cells worth remembering.
        store.failed |= (unsigned char)(1 << mode);
    } else if (remember) {
        for (int k = 0; k < store.reached; k++) {
            int c = store.queue[k];
            if (store.nothing[c] == 0)
                store.nothinglist[store.nnothing++] = c;
            store.nothing[c] |= (unsigned char)(1 << mode);
        }
    }
    return goal;
}

}  // namespace

int mufsearch(World &wd, Muflon *m, int x, int y, int mode, int *len)
{
    if (pathto(wd, x, y, mode, len) < 0)
        return -1;
    int L = *len - 1;
    if (L == 0)
        return m->alfa;
    int stop, avoid;
    masks(mode, &stop, &avoid);
    const int w = wd.mapxsize, sx = x >> 16, sy = y >> 16;
    const int *path = wd.store.path;

    // The sight test treats walls and the cells of the stop mask as solid. Only
    // a crossing inside the box of a ray's two ends can decide the test, and
    // such a crossing looks only at cells of that box or next to it; so those
    // cells alone are rewritten (and put back), which answers exactly as a
    // rewrite of the whole grid would.
    float mx = (float)(x / 256), my = (float)(y / 256);
    int done[4] = {0, 0, -1, -1};
    bool aim = false;
    float ax = 0, ay = 0;
    for (int k = 1; k <= L; k++) {
        int px = path[k] % w, py = path[k] / w;
        sightrect(wd, stop, done, (sx < px ? sx : px) - 1, (sy < py ? sy : py) - 1, (sx > px ? sx : px) + 1,
                  (sy > py ? sy : py) + 1);
        float tx = (float)(px * 256 + 128), ty = (float)(py * 256 + 128);
        float hx, hy;
        raycast(wd, mx, my, tx, ty, &hx, &hy);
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
    for (int yy = done[1]; yy <= done[3]; yy++)
        for (int xx = done[0]; xx <= done[2]; xx++)
            wd.map[xx + yy * w] = wd.store.saved[xx + yy * w];
    if (aim)
        return getalfa(mx, my, ax, ay);
    int dx = path[1] % w - sx, dy = path[1] / w - sy;
    return dx > 0 ? 0 : dx < 0 ? 0xB40000 : dy > 0 ? 0x5A0000 : 0x10E0000;
}

namespace {

// mufsearch from the sprite's position, or at once its answer when the maps
// show that nothing can be found.
int seek(World &w, Muflon *m, const Sprite *s, int mode, int *len)
{
    if (fastmaps(w) && ((mode == SEARCH_BONUS && w.nbonus == 0) || (mode == SEARCH_TUTON && w.ntuton == 0))) {
        *len = 1000;
        return -1;
    }
    return mufsearch(w, m, s->xpos, s->ypos, mode, len);
}

// What a muflon asks of its own cell: read from cellmarks while the tick runs,
// one byte a cell where the maps it follows take twelve.
bool pickupat(const World &w, int c)
{
    return fastmaps(w) ? (w.cellmarks[c] & MARK_PICKUP) != 0 : w.bonusy[c] != nullptr;
}
bool hazardat(const World &w, int c)
{
    return fastmaps(w) ? (w.cellmarks[c] & MARK_HAZARDS) != 0 : w.vybuchy[c] != 0;
}

// bodyhit, from cellmarks' walls while the tick runs.
bool bumps(const World &w, int x, int y)
{
    if (!fastmaps(w))
        return bodyhit(w, x, y) != 0;
    auto solid = [&w](int cx, int cy) {
        return !ongrid(w, cx, cy) || (w.cellmarks[cx + cy * w.mapxsize] & MARK_SOLID) != 0;
    };
    return solid((x - BODY_HALF) >> 16, (y - BODY_HALF) >> 16) || solid((x + BODY_HALF) >> 16, (y - BODY_HALF) >> 16) ||
           solid((x - BODY_HALF) >> 16, (y + BODY_HALF) >> 16) || solid((x + BODY_HALF) >> 16, (y + BODY_HALF) >> 16);
}

// Sign of dx * dy, formed without overflowing an int.
int productsign(int dx, int dy)
{
    long long p = (long long)dx * dy;
    return p > 0 ? 1 : p < 0 ? -1 : 0;
}

// The cosine and sine of a heading, kept (the fast way) for the headings met
// last in the world's search storage.
Heading heading(World &w, int alfa)
{
    Heading *turns = w.store.turns;
    if (turns == nullptr || !fastmaps(w)) {
        double r = alfa * ANGLE_PI * ANGLE_RAD;
        return Heading{true, alfa, std::cos(r), std::sin(r)};
    }
    Heading &t = turns[((unsigned)alfa * 2654435761u) >> 21];
    if (!t.known || t.alfa != alfa) {
        double r = alfa * ANGLE_PI * ANGLE_RAD;
        t = Heading{true, alfa, std::cos(r), std::sin(r)};
    }
    return t;
}

// One move along alfa with the wall slide. Returns true when blocked on both axes.
bool move(World &w, Sprite *s, Muflon *m, int dt)
{
    m->oxp = s->xpos;
    m->oyp = s->ypos;
    const Heading r = heading(w, m->alfa);
    int dx = (int)(r.cos * dt * m->rychlost);
    s->xpos += dx;
    bool bx = bumps(w, s->xpos, s->ypos);
    if (bx)
        s->xpos = m->oxp;
    int dy = (int)(r.sin * dt * m->rychlost);
    s->ypos += dy;
    bool by = bumps(w, s->xpos, s->ypos);
    if (by)
        s->ypos = m->oyp;
    int sign = productsign(dx, dy);
    if (bx && !by)
        m->alfa += sign > 0 ? 0x10000 : -0x10000;
    else if (by && !bx)
        m->alfa += sign < 0 ? 0x10000 : -0x10000;
    if (m->alfa >= FULL_TURN)
        m->alfa -= FULL_TURN;
    if (m->alfa < 0)
        m->alfa += FULL_TURN;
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
void weighbomb(World &w, Muflon *m, int x, int y, int cx, int cy, bool *target, bool *wall, bool *escape)
{
    m->refresh = 200;
    mufsearch_init(w);
    int *vybuchy = w.vybuchy;
    unsigned char *cellmarks = w.cellmarks;
    // Each marked cell's former values, so that the maps are put back exactly.
    int *marks = w.store.marks, count = 0;
    auto mark = [&](int c) {
        marks[count++] = c;
        marks[count++] = vybuchy[c];
        marks[count++] = cellmarks[c];
        vybuchy[c] |= VYB_BLAST;
        cellmarks[c] |= VYB_BLAST;
    };
    const int armx[4] = {-1, 1, 0, 0}, army[4] = {0, 0, -1, 1};
    for (int a = 0; a < 4; a++) {
        // The estimate looks through breakable walls; only solid ones end an arm.
        int px = cx, py = cy;
        for (int k = 1; k < m->dosah; k++) {
            px += armx[a];
            py += army[a];
            int v = getmap(w, px, py);
            if (v == CELL_WALL)
                break;
            int c = px + py * w.mapxsize;
            if (v == CELL_BREAKABLE)
                *wall = true;
            if (w.nepritel[c] != 0)
                *target = true;
            mark(c);
        }
    }
    int c = cx + cy * w.mapxsize;
    if (w.nepritel[c] != 0)
        *target = true;
    mark(c);
    // The way's length counts only when a bomb would be laid for what the
    // cross holds: the fast way looks for it only then, and leaves the heading
    // unsteered.
    int len = 1000;
    if (!fastmaps(w))
        mufsearch(w, m, x, y, SEARCH_SAFE, &len);
    else if (m->bomb > 0 && (*target || (*wall && m->stav != STAV_BONUS)))
        pathto(w, x, y, SEARCH_SAFE, &len);
    if ((long long)len * 65536 < (long long)m->rychlost * 3000)
        *escape = true;
    while (count > 0) {
        count -= 3;
        vybuchy[marks[count]] = marks[count + 1];
        cellmarks[marks[count]] = (unsigned char)marks[count + 2];
    }
}

}  // namespace

int muflon_play(World &w, Spritelist *node, int dt)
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
        int most = m->rychlost > 0 ? (CELL + 2 * BODY_HALF - 1) / m->rychlost : dt;
        if (most < 1)
            most = 1;
        int left = dt;
        bool stuck = false;
        while (left > most && !stuck) {
            stuck = move(w, s, m, most);
            left -= most;
        }
        if (!stuck)
            stuck = move(w, s, m, left);
        if (stuck)
            idle(s, m);
    }

    int cx = s->xpos >> 16, cy = s->ypos >> 16;
    if (cx < 0 || cy < 0 || cx >= w.mapxsize || cy >= w.mapysize)
        return 0;  // cannot arise in play: a muflon never walks off the grid
    int c = cx + cy * w.mapxsize;
    if (pickupat(w, c)) {
        Spritelist *b = w.bonusy[c];
        int gives = kind_of(b->typ)->gives;
        if (gives == GIVES_BOMB) {
            m->bomb += 1;
            m->maxbomb += 1;
        } else if (gives == GIVES_RANGE) {
            m->dosah += 1;
        }
        removeobj(b);
        dropbonus(w, c);
    }
    bool newcell = false;
    if (cx != m->pzx || cy != m->pzy) {
        m->pzx = cx;
        m->pzy = cy;
        newcell = true;
    }

    int len, a;
    if (hazardat(w, c)) {
        a = mufsearch(w, m, s->xpos, s->ypos, SEARCH_SAFE, &len);
        if (a != -1) {
            m->stav = STAV_FLEE;
            m->alfa = a;
        } else {
            m->stav = STAV_IDLE;
        }
    } else if (newcell || m->stav == STAV_IDLE) {
        if ((a = seek(w, m, s, SEARCH_BONUS, &len)) != -1) {
            m->stav = STAV_BONUS;
            m->alfa = a;
        } else if ((a = seek(w, m, s, SEARCH_TARGET, &len)) != -1) {
            m->stav = STAV_HUNT;
            m->alfa = a;
        } else if ((a = seek(w, m, s, SEARCH_TUTON, &len)) != -1 && len >= 4) {
            m->stav = STAV_HUNT;
            m->alfa = a;
        } else {
            idle(s, m);
        }
    }

    bool target = false, wall = false, escape = false;
    m->refresh -= dt;
    if (m->refresh < 0)
        weighbomb(w, m, s->xpos, s->ypos, cx, cy, &target, &wall, &escape);
    // weighbomb's fast way counts on this test.
    if (escape && m->bomb > 0 && (target || (wall && m->stav != STAV_BONUS))) {
        m->bomb -= 1;
        // At its exact position, not at the cell's centre.
        Bomba *laid = addbomb(w, s->xpos, s->ypos, m->dosah, OWNER_MUFLON, m);
        tell(w, EV_MUFLON_BOMB, s->xpos, s->ypos, laid);
    }
    return 0;
}

}  // namespace bombmaze
