#include "bot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <queue>
#include <vector>

#include "base/keys.h"
#include "base/rng.h"
#include "base/units.h"
#include "frontend/demo.h"
#include "frontend/play.h"
#include "frontend/session.h"
#include "platform/ints.h"
#include "platform/script/script.h"
#include "player/player.h"
#include "tick/tick.h"
#include "world/kinds.h"
#include "world/map.h"
#include "world/objects.h"

namespace bombmaze {

namespace {

// ---- what the bot knows of the game, as a player learns it by playing ----

constexpr double PASS = 1000.0 / 70;         // ms of a pass at the display's rate
constexpr double UNIT = 20.0 * PASS / CELL;  // cells a pass per unit of velocity
constexpr double STEP = 300;                 // ms to walk a cell, starting and stopping included
constexpr double TURNCOST = 100;             // ms more where the way turns
constexpr double FUSE = 3000;                // ms a bomb burns
constexpr double FLAMES = 280;               // ms an explosion may burn in a cell, with a margin
constexpr double GHOSTSTEP = 100;            // ms between two guesses of a tuton's place
constexpr int GHOSTSTEPS = 90;               // guesses ahead
constexpr double NEAR = 450;                 // ms on each side of a tuton's guessed passage

int towards0(int v)
{
    return v > 0 ? v - 1 : (v < 0 ? v + 1 : 0);
}
int clampv(int v, int lim)
{
    return v > lim ? lim : (v < -lim ? -lim : v);
}

// ---- the world seen this pass ----

struct Span {
    double from, to;
    bool tuton;  // a tuton's passage, not flames
};

struct Ghost {
    double x, y;  // in cells
    int dir;      // as a tuton's smer
    double p;
};

struct Foe {
    int typ;
    int cell;
    double x, y;
    bool dying;
    std::vector<std::vector<Ghost>> ghosts;  // tutons: the guessed places, GHOSTSTEP apart
    long long still = 0;                     // muflons: ms it has stood in this cell
};

// Where each muflon was last seen moving: a muflon comes to the player by
// itself, unless it has nowhere to go.
struct Seen {
    const void *rec;
    int cell;
    long long since;
};
std::vector<Seen> seen;

struct BombSeen {
    int cell;
    double t;   // ms until it goes off
    int reach;  // the owner's range: flames reach - 1 cells out
};

int tracing = 0;                // bot_trace
const World *looked = nullptr;  // the world of this look: bot_look's

const Player &me(void)  // the player the bot plays
{
    return p1(*looked);
}

int W, H;
std::vector<std::vector<Span>> danger;  // per cell
std::vector<double> brokenat;           // per cell: when a blast breaks the wall there (1e18 never)
std::vector<Foe> foes;
std::vector<BombSeen> bombs;
std::vector<int> pickups;

int cellat(double x, double y)
{
    int cx = (int)std::floor(x), cy = (int)std::floor(y);
    return cx < 0 || cy < 0 || cx >= W || cy >= H ? -1 : cx + cy * W;
}

bool open(int cx, int cy)
{
    return getmap(*looked, cx, cy) == CELL_FLOOR;
}

// A guessed tuton moved on by dist cells. It walks on, and at the centre of a
// cell with a wall ahead turns left or right as it likes, or back from a
// dead end: each way it may take becomes a guess of its own.
void walkghost(Ghost g, double dist, std::vector<Ghost> *out)
{
    for (;;) {
        int cx = (int)std::floor(g.x), cy = (int)std::floor(g.y);
        int dx = DIR_DX[g.dir], dy = DIR_DY[g.dir];
        double ahead = (cx + 0.5 - g.x) * dx + (cy + 0.5 - g.y) * dy;  // to this cell's centre
        if (open(cx + dx, cy + dy)) {
            double toexit = ahead + 0.5;
            if (dist < toexit) {
                g.x += dx * dist;
                g.y += dy * dist;
                out->push_back(g);
                return;
            }
            // Just over the boundary, into the next cell.
            g.x += dx * (toexit + 1e-6);
            g.y += dy * (toexit + 1e-6);
            dist -= toexit + 1e-6;
            continue;
        }
        if (ahead > 0 && dist < ahead) {
            g.x += dx * dist;
            g.y += dy * dist;
            out->push_back(g);
            return;
        }
        g.x = cx + 0.5;
        g.y = cy + 0.5;
        dist -= std::max(ahead, 0.0);
        int right = (g.dir + 1) % 4, left = (g.dir + 3) % 4, back = (g.dir + 2) % 4;
        int ways[2], n = 0;
        if (open(cx + DIR_DX[right], cy + DIR_DY[right]))
            ways[n++] = right;
        if (open(cx + DIR_DX[left], cy + DIR_DY[left]))
            ways[n++] = left;
        if (n == 0 && open(cx + DIR_DX[back], cy + DIR_DY[back]))
            ways[n++] = back;
        if (n == 0) {
            out->push_back(g);  // walled in
            return;
        }
        for (int i = 0; i < n; i++) {
            Ghost b = g;
            b.dir = ways[i];
            b.p = g.p / n;
            walkghost(b, dist, out);
        }
        return;
    }
}

// The places a tuton may be, GHOSTSTEP apart; its rare free turns are not guessed.
void foresee(Foe *f, const Tuton *t)
{
    double step = t->rychlost / (double)CELL * GHOSTSTEP;  // cells
    std::vector<Ghost> now = {{f->x, f->y, t->smer, 1.0}};
    f->ghosts.assign(1, now);
    for (int k = 1; k <= GHOSTSTEPS; k++) {
        std::vector<Ghost> next;
        for (const Ghost &g : now)
            walkghost(g, step, &next);
        // The same place by two ways is one guess; the unlikeliest are dropped.
        std::vector<Ghost> merged;
        for (const Ghost &g : next) {
            bool same = false;
            for (Ghost &m : merged)
                if (m.dir == g.dir && std::fabs(m.x - g.x) < 0.02 && std::fabs(m.y - g.y) < 0.02) {
                    m.p += g.p;
                    same = true;
                    break;
                }
            if (!same)
                merged.push_back(g);
        }
        std::sort(merged.begin(), merged.end(), [](const Ghost &a, const Ghost &b) { return a.p > b.p; });
        if (merged.size() > 24)
            merged.resize(24);
        f->ghosts.push_back(merged);
        now = merged;
    }
}

// The cells a bomb's flames reach and the breakable walls it breaks, as the
// explosion goes: arms stop at the first wall; a breakable wall that an earlier
// blast has broken lets them through.
void blastcells(int cell, int reach, double t, std::vector<int> *cells, std::vector<int> *walls)
{
    cells->push_back(cell);
    int bx = cell % W, by = cell / W;
    for (int a = 0; a < 4; a++) {
        for (int k = 1; k < reach; k++) {
            int cx = bx + DIR_DX[a] * k, cy = by + DIR_DY[a] * k;
            int v = getmap(*looked, cx, cy);
            if (v == CELL_WALL)
                break;
            int c = cx + cy * W;
            if (v == CELL_BREAKABLE && brokenat[(size_t)c] >= t) {
                if (walls != nullptr)
                    walls->push_back(c);
                break;
            }
            cells->push_back(c);
        }
    }
}

void addblast(const BombSeen &b)
{
    std::vector<int> cells, walls;
    blastcells(b.cell, b.reach, b.t, &cells, &walls);
    for (int c : cells)
        danger[(size_t)c].push_back({b.t - 40, b.t + FLAMES, false});
    for (int c : walls)
        brokenat[(size_t)c] = std::min(brokenat[(size_t)c], b.t);
}

void see(void)
{
    W = looked->mapxsize;
    H = looked->mapysize;
    size_t n = (size_t)W * H;
    danger.assign(n, {});
    brokenat.assign(n, 1e18);
    foes.clear();
    bombs.clear();
    pickups.clear();
    for (Spritelist *node = looked->head->next; node != looked->head; node = node->next) {
        double x = node->s->xpos / (double)CELL, y = node->s->ypos / (double)CELL;
        int c = cellat(x, y);
        if (c < 0)
            continue;
        switch (node->typ) {
        case TYP_BOMB: {
            const Bomba *b = (const Bomba *)node->obj;
            int reach = b->polobj == OWNER_PLAYER ? ((const Player *)b->pol)->dosah : ((const Muflon *)b->pol)->dosah;
            bombs.push_back({c, (double)b->timer, reach});
            break;
        }
        case TYP_EXPLOSION: {
            const Vybuch *v = (const Vybuch *)node->obj;
            danger[(size_t)c].push_back({0, (3 - v->ani) * 50.0 + v->anit + 40, false});
            break;
        }
        case TYP_TUTON: {
            const Tuton *t = (const Tuton *)node->obj;
            Foe f{TYP_TUTON, c, x, y, t->chcip != 0, {}};
            if (f.dying)
                danger[(size_t)c].push_back({0, 600, true});
            else
                foresee(&f, t);
            foes.push_back(std::move(f));
            break;
        }
        case TYP_MUFLON: {
            const Muflon *m = (const Muflon *)node->obj;
            if (m->chcip == 0) {
                Foe f{TYP_MUFLON, c, x, y, false, {}};
                bool known = false;
                for (Seen &w : seen)
                    if (w.rec == m) {
                        known = true;
                        if (w.cell != c) {
                            w.cell = c;
                            w.since = script::now();
                        }
                        f.still = script::now() - w.since;
                    }
                if (!known)
                    seen.push_back({m, c, script::now()});
                foes.push_back(f);
            }
            break;
        }
        default:
            // Anything a taker gains from is worth the way.
            if (kind_of(node->typ) != nullptr && kind_of(node->typ)->gives != GIVES_NOTHING)
                pickups.push_back(c);
            break;
        }
    }
    std::sort(bombs.begin(), bombs.end(), [](const BombSeen &a, const BombSeen &b) { return a.t < b.t; });
    for (const BombSeen &b : bombs)
        addblast(b);
    // A tuton kills in its own cell: keep clear of where it goes, with a
    // margin for the guess and for the bot's own timing.
    for (const Foe &f : foes) {
        if (f.typ != TYP_TUTON || f.dying)
            continue;
        danger[(size_t)f.cell].push_back({0, 700, true});
        std::vector<double> first(n, -1), last(n, -1);
        for (size_t k = 0; k < f.ghosts.size() && k * GHOSTSTEP <= 4000; k++)
            for (const Ghost &g : f.ghosts[k]) {
                int c = cellat(g.x, g.y);
                if (c < 0 || g.p < 0.05)
                    continue;
                double t = (double)k * GHOSTSTEP;
                if (first[(size_t)c] < 0)
                    first[(size_t)c] = t;
                last[(size_t)c] = t;
            }
        for (size_t c = 0; c < n; c++)
            if (first[c] >= 0)
                danger[c].push_back({first[c] - NEAR, last[c] + NEAR, true});
    }
}

bool clear(int c, double from, double to, bool flamesonly = false)
{
    for (const Span &s : danger[(size_t)c])
        if (s.from < to && s.to > from && !(flamesonly && s.tuton))
            return false;
    return true;
}

// No flames to come in c from t on, and no tuton soon.
bool haven(int c, double t)
{
    for (const Span &s : danger[(size_t)c]) {
        if (!s.tuton && s.to > t - STEP * 0.6)
            return false;
        if (s.tuton && s.to > t - STEP * 0.6 && s.from < t + 2500)
            return false;
    }
    return true;
}

// ---- walking the grid ----

struct Reach {
    std::vector<double> t;  // per cell: when the bot can stand there; negative never
    std::vector<int> from;  // per cell: the cell before it on the way
};

// Every cell the bot can walk to without meeting flames or a tuton on the way,
// and when: a search over cells and the way the bot faces, by time.
Reach walkable(int start, bool flamesonly = false)
{
    size_t n = (size_t)W * H;
    Reach r;
    r.t.assign(n, -1);
    r.from.assign(n, -1);
    std::vector<double> best(n * 4, 1e18);
    std::vector<int> par(n * 4, -1);
    typedef std::pair<double, int> Item;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> q;
    for (int d = 0; d < 4; d++) {
        best[(size_t)start * 4 + d] = 0;
        q.push({0, start * 4 + d});
    }
    r.t[(size_t)start] = 0;
    r.from[(size_t)start] = start;
    while (!q.empty()) {
        Item it = q.top();
        q.pop();
        if (it.first > best[(size_t)it.second])
            continue;
        int c = it.second / 4, d = it.second % 4;
        int cx = c % W, cy = c / W;
        for (int e = 0; e < 4; e++) {
            int nx = cx + DIR_DX[e], ny = cy + DIR_DY[e];
            if (!open(nx, ny))
                continue;
            int m = nx + ny * W;
            double t = it.first + STEP + (e != d && c != start ? TURNCOST : 0);
            if (!clear(m, t - STEP * 0.6, t + STEP * 0.6, flamesonly))
                continue;
            size_t s = (size_t)m * 4 + e;
            if (t >= best[s])
                continue;
            best[s] = t;
            par[s] = it.second;
            q.push({t, (int)s});
            if (r.t[(size_t)m] < 0 || t < r.t[(size_t)m]) {
                r.t[(size_t)m] = t;
                r.from[(size_t)m] = c;
            }
        }
    }
    return r;
}

std::vector<int> way(const Reach &r, int start, int goal)
{
    std::vector<int> p;
    for (int c = goal; c != start; c = r.from[(size_t)c])
        p.push_back(c);
    p.push_back(start);
    std::reverse(p.begin(), p.end());
    return p;
}

// The nearest cell (by time) that is a haven, from start.
// With flamesonly, the tutons' guessed ways are left out: a last resort.
bool escape(int start, std::vector<int> *path, double *when, bool flamesonly = false)
{
    Reach r = walkable(start, flamesonly);
    int best = -1;
    for (int c = 0; c < W * H; c++)
        if (r.t[(size_t)c] >= 0 && haven(c, r.t[(size_t)c]) && (best < 0 || r.t[(size_t)c] < r.t[(size_t)best]))
            best = c;
    if (best < 0)
        return false;
    *path = way(r, start, best);
    *when = r.t[(size_t)best];
    return true;
}

// ---- what a bomb would do ----

double tutonhit(const std::vector<int> &cells, double t)
{
    double best = 0;
    for (const Foe &f : foes) {
        if (f.typ != TYP_TUTON || f.dying)
            continue;
        double p = 0;
        int samples = 0;
        for (double at : {t + 30, t + 150}) {
            size_t k = (size_t)std::lround(at / GHOSTSTEP);
            if (k >= f.ghosts.size())
                continue;
            samples++;
            for (const Ghost &g : f.ghosts[k])
                if (std::find(cells.begin(), cells.end(), cellat(g.x, g.y)) != cells.end())
                    p += g.p;
        }
        if (samples > 0)
            best = std::max(best, p / samples);
    }
    return best;
}

// A muflon whose cell a bomb marks runs to the nearest cell with no hazard
// mark at all, found as it finds it (breadth first, +x, -x, +y, -y, through
// cells with no flames and no tuton); marks run through walls. Whether a bomb
// laid at cell now catches it: in the new blast or another on the way.
// t0: ms until the bomb is laid; the muflon is taken to wait where it is.
bool muflonhit(const Foe &f, int cell, int reach, double t0 = 0)
{
    const Muflon *m = nullptr;
    for (Spritelist *node = looked->head->next; node != looked->head; node = node->next)
        if (node->typ == TYP_MUFLON && cellat(node->s->xpos / (double)CELL, node->s->ypos / (double)CELL) == f.cell)
            m = (const Muflon *)node->obj;
    if (m == nullptr)
        return false;
    size_t n = (size_t)W * H;
    std::vector<int> marks(looked->vybuchy, looked->vybuchy + n);
    int bx = cell % W, by = cell / W;
    for (int i = bx - reach + 1; i <= bx + reach - 1; i++)
        if (i >= 0 && i < W)
            marks[(size_t)(i + by * W)] |= VYB_BLAST;
    for (int j = by - reach + 1; j <= by + reach - 1; j++)
        if (j >= 0 && j < H)
            marks[(size_t)(bx + j * W)] |= VYB_BLAST;
    if (marks[(size_t)f.cell] == 0)
        return false;  // it does not run, and keeps clear of the marks
    const int stop = VYB_EXPLOSION | VYB_TUTON;
    std::vector<int> from(n, -1), q = {f.cell};
    from[(size_t)f.cell] = f.cell;
    int goal = -1;
    for (size_t i = 0; i < q.size() && goal < 0; i++) {
        int c = q[i];
        if ((marks[(size_t)c] & stop) == 0 && marks[(size_t)c] == 0) {
            goal = c;
            break;
        }
        if ((marks[(size_t)c] & stop) != 0)
            continue;
        int cx = c % W;
        const int nb[4] = {cx + 1 < W ? c + 1 : -1, cx > 0 ? c - 1 : -1, c + W < (int)n ? c + W : -1, c - W};
        for (int e : nb)
            if (e >= 0 && from[(size_t)e] < 0 && looked->map[e] == CELL_FLOOR && (marks[(size_t)e] & stop) == 0) {
                from[(size_t)e] = c;
                q.push_back(e);
            }
    }
    std::vector<int> path;
    if (goal >= 0)
        for (int c = goal;; c = from[(size_t)c]) {
            path.push_back(c);
            if (c == f.cell)
                break;
        }
    else
        path.push_back(f.cell);  // nowhere to go: it stands
    std::reverse(path.begin(), path.end());
    double speed = m->rychlost / (double)CELL;  // cells per ms
    std::vector<BombSeen> all = bombs;
    all.push_back({cell, t0 + PASS + FUSE, reach});
    for (const BombSeen &b : all) {
        if (b.t < t0)
            continue;  // gone off before the muflon runs
        std::vector<int> cells;
        blastcells(b.cell, b.reach, b.t, &cells, nullptr);
        for (double at : {b.t - t0 + 20, b.t - t0 + 150}) {
            size_t k = (size_t)std::min((double)path.size() - 1, std::floor(speed * at + 0.3));
            if (std::find(cells.begin(), cells.end(), path[k]) != cells.end())
                return true;
        }
    }
    return false;
}

// The breakable walls on the cheapest way to an enemy the bot cannot walk to
// (sealed is true in its cell), walls costing as much as a detour of WALLCOST
// cells: the first one is in the bot's way.
constexpr int WALLCOST = 8;

int neededwall(int start, const std::vector<char> &sealed, int *standat)
{
    size_t n = (size_t)W * H;
    std::vector<int> cost(n, 1 << 30), from(n, -1);
    typedef std::pair<int, int> Item;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> q;
    cost[(size_t)start] = 0;
    q.push({0, start});
    int goal = -1;
    while (!q.empty()) {
        Item it = q.top();
        q.pop();
        int c = it.second;
        if (it.first > cost[(size_t)c])
            continue;
        if (sealed[(size_t)c]) {
            goal = c;
            break;
        }
        int cx = c % W, cy = c / W;
        for (int e = 0; e < 4; e++) {
            int nx = cx + DIR_DX[e], ny = cy + DIR_DY[e];
            int v = getmap(*looked, nx, ny);
            if (v == CELL_WALL)
                continue;
            int m = nx + ny * W;
            int k = it.first + (v == CELL_BREAKABLE ? WALLCOST : 1);
            if (k < cost[(size_t)m]) {
                cost[(size_t)m] = k;
                from[(size_t)m] = c;
                q.push({k, m});
            }
        }
    }
    if (goal < 0)
        return -1;
    std::vector<int> p;
    for (int c = goal; c != start; c = from[(size_t)c])
        p.push_back(c);
    p.push_back(start);
    std::reverse(p.begin(), p.end());
    for (size_t i = 1; i < p.size(); i++)
        if (looked->map[p[i]] == CELL_BREAKABLE) {
            *standat = p[i - 1];
            return p[i];
        }
    return -1;
}

// Whether a bomb laid at c, t ms from now, would catch something or break the
// wall the bot needs.
bool worth(int c, double t, int wall)
{
    std::vector<int> cells, walls;
    blastcells(c, me().dosah, t + FUSE, &cells, &walls);
    if (wall >= 0 && std::find(walls.begin(), walls.end(), wall) != walls.end())
        return true;
    if (tutonhit(cells, t + FUSE) >= 0.5)
        return true;
    if (t == 0)
        for (const Foe &f : foes)
            if (f.typ == TYP_MUFLON && muflonhit(f, c, me().dosah))
                return true;
    return false;
}

// Whether a bomb laid at c now would have a muflon's cell in its blast: one
// that keeps out of reach is driven from where it stands, and may run where
// the next bomb catches it.
bool drives(int c)
{
    std::vector<int> cells;
    blastcells(c, me().dosah, FUSE, &cells, nullptr);
    for (const Foe &f : foes)
        if (f.typ == TYP_MUFLON && std::find(cells.begin(), cells.end(), f.cell) != cells.end())
            return true;
    return false;
}

// A bomb laid at c now leaves the bot a way out in good time.
bool canflee(int c)
{
    std::vector<std::vector<Span>> kept = danger;
    std::vector<double> keptbroken = brokenat;
    addblast({c, PASS + FUSE, me().dosah});
    std::vector<int> path;
    double when = 0;
    bool ok = escape(c, &path, &when) && when < FUSE - 700;
    danger = kept;
    brokenat = keptbroken;
    return ok;
}

// ---- the keys ----

struct Keys {
    int fwd = 1, strafe = 0, spin = 0;  // the play loop's velocities, as the keys have made them
    bool held[128] = {};
};
Keys keys;
BotRun run;
long long started = 0;

void hold(int code, bool down)
{
    if (keys.held[code] != down) {
        script::press(code, down ? 1 : 0);
        keys.held[code] = down;
    }
}

// Down and up at once: the key reads as held for this pass only.
void tap(int code)
{
    script::press(code, 1);
    script::press(code, 0);
}

// Which key on one world axis brings pos, moving at velocity u (the next walk's),
// to a stop at target: +1, 0 or -1, trying each with full braking after it.
int steer(double pos, int u, double target)
{
    double next = pos + u * UNIT;
    if (std::fabs(target - next) < 0.03 && std::abs(u) <= 1)
        return 0;
    int best = 0;
    double err = 1e9;
    for (int k : {0, 1, -1}) {
        int v = clampv(towards0(u) + 2 * k, 16);
        double at = next;
        while (v != 0) {
            at += v * UNIT;
            v = std::abs(v) >= 3 ? v - 3 * (v > 0 ? 1 : -1) : towards0(v);
        }
        double e = std::fabs(target - at);
        if (e < err - 1e-9) {
            err = e;
            best = k;
        }
    }
    return best;
}

// Walks the path (path[0] the bot's cell): the lane of the first leg, and its end.
void follow(const std::vector<int> &path)
{
    double x = me().xp / (double)CELL, y = me().yp / (double)CELL;
    int c0 = path[0];
    double tx = c0 % W + 0.5, ty = c0 / W + 0.5;
    double lanex = tx, laney = ty;
    bool alongx = false;
    if (path.size() > 1) {
        int dx = path[1] % W - c0 % W, dy = path[1] / W - c0 / W;
        size_t j = 1;
        while (j + 1 < path.size() && path[j + 1] % W - path[j] % W == dx && path[j + 1] / W - path[j] / W == dy)
            j++;
        alongx = dx != 0;
        if (alongx)
            tx = path[j] % W + 0.5;
        else
            ty = path[j] / W + 0.5;
        // Into the next cell only once lined up with the lane.
        if (alongx && std::fabs(y - laney) > 0.28)
            tx = x;
        if (!alongx && std::fabs(x - lanex) > 0.28)
            ty = y;
    }
    // The body's axes against the grid's: forward is x for a heading near 0.
    int q = (int)std::lround(me().alfa / (double)(FULL_TURN / 4)) % 4;
    // World x and y as forward (f) or strafe (s), with their signs.
    int xs = q == 0 ? 1 : q == 2 ? -1 : q == 1 ? -1 : 1;
    int ys = q == 0 ? 1 : q == 2 ? -1 : q == 1 ? 1 : -1;
    bool xfwd = q == 0 || q == 2;
    int ux = xs * (xfwd ? keys.fwd : keys.strafe), uy = ys * (xfwd ? keys.strafe : keys.fwd);
    int kx = steer(x, ux, tx), ky = steer(y, uy, ty);
    int kf = xfwd ? kx * xs : ky * ys, ks = xfwd ? ky * ys : kx * xs;
    hold(KEY_UP, kf > 0);
    hold(KEY_DOWN, kf < 0);
    hold(KEY_KP7, ks > 0);
    hold(KEY_KP9, ks < 0);
}

void stand(int c)
{
    follow({c});
}

// The play loop's velocities after this pass's keys, as it works them out.
void aftermath(void)
{
    keys.fwd = towards0(keys.fwd);
    keys.strafe = towards0(keys.strafe);
    keys.spin = towards0(keys.spin);
    if (keys.held[KEY_LEFT])
        keys.spin += 2;
    if (keys.held[KEY_RIGHT])
        keys.spin -= 2;
    if (me().ponem == 0) {
        if (keys.held[KEY_UP])
            keys.fwd += 2;
        if (keys.held[KEY_DOWN])
            keys.fwd -= 2;
        if (keys.held[KEY_KP7])
            keys.strafe += 2;
        if (keys.held[KEY_KP9])
            keys.strafe -= 2;
    }
    keys.fwd = clampv(keys.fwd, 16);
    keys.strafe = clampv(keys.strafe, 16);
    keys.spin = clampv(keys.spin, 2);
}

// Steps over the floor from the nearest of the cells given, per cell; -1 where none leads.
std::vector<int> steps(const std::vector<int> &from)
{
    std::vector<int> d((size_t)W * H, -1), q = from;
    for (int c : from)
        d[(size_t)c] = 0;
    for (size_t i = 0; i < q.size(); i++) {
        int c = q[i], cx = c % W, cy = c / W;
        for (int e = 0; e < 4; e++) {
            int m = c + DIR_DX[e] + DIR_DY[e] * W;
            if (open(cx + DIR_DX[e], cy + DIR_DY[e]) && d[(size_t)m] < 0) {
                d[(size_t)m] = d[(size_t)c] + 1;
                q.push_back(m);
            }
        }
    }
    return d;
}

// Where the next walk takes the bot.
int nextcell(void)
{
    double a = me().alfa * ANGLE_PI * ANGLE_RAD;
    double x = me().xp + std::cos(a) * PASS * 20 * keys.fwd + std::cos(a + QUARTER_TURN) * PASS * 20 * keys.strafe;
    double y = me().yp + std::sin(a) * PASS * 20 * keys.fwd + std::sin(a + QUARTER_TURN) * PASS * 20 * keys.strafe;
    return cellat(x / CELL, y / CELL);
}

long long limitms = 0;
int kept = -1;           // the goal of the last pass
int lastcount = -1;      // enemies and breakable walls when the bot last saw one go
long long lastgone = 0;  // when that was

constexpr long long STALL = 20000;  // ms with nothing gone before the bot goes after the muflons
constexpr long long HUNT = 15000;   // ms it hunts, then waits as long again, and so on

// Long with nothing gone: a muflon that keeps out of reach (circling a block,
// keeping to the far side of a wall) is gone after, not waited for.
bool stalled(void)
{
    int count = (int)foes.size();
    for (int c = 0; c < W * H; c++)
        count += looked->map[c] == CELL_BREAKABLE;
    if (count != lastcount) {
        lastcount = count;
        lastgone = script::now();
    }
    long long idle = script::now() - lastgone;
    return idle > STALL && (idle - STALL) % (2 * HUNT) < HUNT;
}

void trace(const char *what, int goal)
{
    if (!tracing)
        return;
    std::fprintf(stderr, "%7lld %-7s at %.2f,%.2f v %d,%d bombs %d goal %d,%d foes", script::now(), what,
                 me().xp / 65536.0, me().yp / 65536.0, keys.fwd, keys.strafe, me().bomb, goal < 0 ? -1 : goal % W,
                 goal < 0 ? -1 : goal / W);
    for (const Foe &f : foes)
        std::fprintf(stderr, " %c%.2f,%.2f", f.typ == TYP_TUTON ? 'T' : 'M', f.x, f.y);
    std::fprintf(stderr, "\n");
    static long long lastmap = -100000;
    if (tracing > 1 && script::now() - lastmap >= 2000) {
        lastmap = script::now();
        for (int y = H - 1; y >= 0; y--) {
            for (int x = 0; x < W; x++) {
                int c = x + y * W;
                char ch = looked->map[c] == CELL_WALL ? '#' : looked->map[c] == CELL_BREAKABLE ? '+' : '.';
                if (!danger[(size_t)c].empty())
                    ch = ',';
                for (int pc : pickups)
                    if (pc == c)
                        ch = 'o';
                for (const BombSeen &b : bombs)
                    if (b.cell == c)
                        ch = 'B';
                for (const Foe &f : foes)
                    if (f.cell == c)
                        ch = f.typ == TYP_TUTON ? 'T' : 'M';
                if (c == cellat(me().xp / 65536.0, me().yp / 65536.0))
                    ch = '@';
                if (c == goal)
                    ch = '*';
                std::fputc(ch, stderr);
            }
            std::fprintf(stderr, "  %d\n", y);
        }
    }
}

void decide(void)
{
    see();
    double x = me().xp / (double)CELL, y = me().yp / (double)CELL;
    int c0 = cellat(x, y);
    if (c0 < 0)
        return;
    std::vector<int> path;
    double when = 0;
    // Flames to come where the bot stands, or a tuton soon: away first.
    bool threat = false;
    for (const Span &s : danger[(size_t)c0])
        if (!s.tuton || s.from < 1200)
            threat = true;
    if (threat) {
        if (escape(c0, &path, &when) || escape(c0, &path, &when, true)) {
            trace("escape", path.back());
            follow(path);
        } else {
            trace("trapped", -1);
            stand(c0);
        }
        return;
    }
    // Enemies the bot cannot walk to are reached through the walls between;
    // so are pick-ups while a muflon lives, whose flight a longer blast or a
    // second bomb cuts off. Tutons need neither.
    std::vector<int> near = steps({c0});
    std::vector<char> sealed((size_t)W * H, 0);
    bool muflons = false;
    for (const Foe &f : foes) {
        if (!f.dying && near[(size_t)f.cell] < 0)
            sealed[(size_t)f.cell] = 1;
        muflons = muflons || f.typ == TYP_MUFLON;
    }
    for (int c : pickups)
        if (muflons && near[(size_t)c] < 0)
            sealed[(size_t)c] = 1;
    int standat = -1;
    int wall = neededwall(c0, sealed, &standat);
    bool hunt = stalled();
    if (me().bomb > 0 && nextcell() == c0 && (worth(c0, 0, standat == c0 ? wall : -1) || (hunt && drives(c0))) &&
        canflee(c0)) {
        tap(KEY_ENTER);
        run.bombs++;
        trace("lay", c0);
        stand(c0);
        return;
    }
    // Where to go: a cell where a bomb would catch a tuton when the bot gets
    // there, a pick-up, the cell before the wall in its way, or on towards the
    // nearest enemy, whichever comes soonest after its handicap.
    Reach r = walkable(c0);
    std::vector<char> pick((size_t)W * H, 0);
    for (int c : pickups)
        pick[(size_t)c] = 1;
    // Tutons are gone after; a muflon is waited for, unless it cannot come,
    // stands still, or has kept away too long.
    std::vector<int> sources;
    for (const Foe &f : foes)
        if (!f.dying && (f.typ == TYP_TUTON || near[(size_t)f.cell] < 0 || f.still > 8000 || hunt))
            sources.push_back(f.cell);
    std::vector<int> foedist = steps(sources);
    int goal = -1;
    double score = 1e18, keptscore = 1e18;
    for (int c = 0; c < W * H; c++) {
        double t = r.t[(size_t)c];
        if (t < 0)
            continue;
        double s = 1e18;
        // A cell to lay a bomb in needs to be safe only while the bomb is laid:
        // whether the bot can run from it is weighed once it is there. A
        // muflon moves too fast to be waited for far off.
        if (me().bomb > 0 && c != c0 && clear(c, t - STEP * 0.6, t + 800)) {
            std::vector<int> cells;
            blastcells(c, me().dosah, t + FUSE, &cells, nullptr);
            if (tutonhit(cells, t + FUSE) >= 0.5)
                s = t;
            if (t <= 1200)
                for (const Foe &f : foes)
                    if (f.typ == TYP_MUFLON && muflonhit(f, c, me().dosah, t))
                        s = std::min(s, t + 300);
        }
        if (haven(c, t)) {
            if (pick[(size_t)c])
                s = std::min(s, t + 1500);
            if (c == standat && c != c0 && me().bomb > 0)
                s = std::min(s, t + 2500);
            if (foedist[(size_t)c] == 3 && me().bomb > 0)
                s = std::min(s, t + 6000);
        }
        if (c == kept)
            keptscore = s;
        if (s < score) {
            score = s;
            goal = c;
        }
    }
    // Held to the goal it had unless another is clearly better: no dithering between two.
    if (kept >= 0 && kept != c0 && keptscore < 1e17 && keptscore <= score + 800)
        goal = kept;
    kept = goal;
    if (goal >= 0) {
        trace("go", goal);
        follow(way(r, c0, goal));
        return;
    }
    trace("wait", -1);
    stand(c0);
}

bool ended = true;  // the bot ended the last play, or none has begun: its next look begins one

// A play begins: the play loop's velocities are as it starts them, and the
// keys are up.
void begin(void)
{
    for (int c = 0; c < 128; c++)
        hold(c, false);
    keys = Keys();
    run = BotRun();
    started = script::now();
    kept = -1;
    lastcount = -1;
    ended = false;
    seen.clear();
}

// Every key let go and key pressed once: the play loop ends at this pass.
void leave(int key)
{
    for (int c = 0; c < 128; c++)
        hold(c, false);
    tap(key);
    ended = true;
}

}  // namespace

void bot_look(const World &w)
{
    looked = &w;
    if (vbuf == nullptr) {
        ended = true;  // not in play: a fade between two
        return;
    }
    if (ended)
        begin();
    long long now = script::now() - started;
    if (me().vict != 0) {
        run.clearms = now;
        run.cleared = true;
        leave(KEY_ENTER);
        return;
    }
    if (me().ponem != 0 || (limitms > 0 && now >= limitms)) {
        run.died = me().ponem != 0;
        leave(KEY_ESC);
        return;
    }
    decide();
    aftermath();
}

void bot_trace(int level)
{
    tracing = level;
}

void bot_leave(void)
{
    leave(KEY_ESC);
}

const BotRun &bot_run(void)
{
    return run;
}

BotRun bot_play(const char *file, unsigned seed, long long limit, const char *demo)
{
    script::reset();
    script::keep(1);
    kbd_init(1);
    timer_init(1);
    settimer(1000);
    std::string why;
    if (demo != nullptr && !demo_record(demo, &why)) {
        BotRun bad;
        return bad;
    }
    // The sequence's own number for its levels, so that their demos name them
    // as the game does; any other file stands in for the custom map meanwhile.
    int level = 0;
    for (int i = 1; i <= nlevels; i++)
        if (std::strcmp(levnam[i], file) == 0)
            level = i;
    const char *custom = levnam[0];
    if (level == 0)
        levnam[0] = file;
    // The play's world; static, for the functions the script calls.
    static World *w;
    World game;
    w = &game;
    rng_seed(game.rng, seed);
    game.actlevel = level;
    demo_level(game, level);
    BotRun out;
    if (load_map(game, levnam[level], 1)) {
        init_game(game);
        game.actgame = 1;
        init_player(game);
        ended = true;
        limitms = limit;
        script::player([] { bot_look(*w); });
        script::limit(limit + 60000);
        static int result;
        script::End e = script::run([] { result = play(*w); });
        out = run;
        out.loaded = true;
        out.endms = script::now() - started;
        out.cleared = e == script::RETURNED && result == 1;
        out.died = p1(game).ponem != 0;
        script::player(nullptr);
        limitms = 0;
    }
    if (demo != nullptr)
        demo_finish();
    w = nullptr;
    looked = nullptr;
    levnam[0] = custom;
    kbd_init(0);
    timer_init(0);
    return out;
}

}  // namespace bombmaze
