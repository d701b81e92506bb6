/*
 * Counts a level's play into the world's Tally and turns the result into saved times and a box of
 * rows. A start builds the totals and reads the old records, each pass adds time and finds until
 * the clear freezes them, and then the keeping and drawing steps begin to act. Drawing compares
 * against the records read at the start, so it does not depend on whether the new time has been
 * saved yet.
 */
#include "frontend/tally.h"

#include <cstdio>
#include <string>

#include "assets/hudlayout.h"
#include "base/settings.h"
#include "frontend/besttimes.h"
#include "frontend/overlay.h"
#include "frontend/session.h"
#include "world/events.h"
#include "world/kinds.h"
#include "world/map.h"
#include "world/objects.h"

namespace bombmaze {

namespace {

// A cell the level file has as a breakable wall; x and y in 16.16 cells.
bool walled(const World &w, int x, int y)
{
    // Dropping the 16 fraction bits gives the cell: 5.5 is 0x58000, which becomes 5.
    int cx = x >> 16, cy = y >> 16;
    if (w.map0 == nullptr || cx < 0 || cy < 0 || cx >= w.mapxsize || cy >= w.mapysize)
        return false;
    return w.map0[cx + cy * w.mapxsize] == CELL_BREAKABLE;
}

// The level's name in the best times: its file's, for a level of the sequence.
const char *timed(const World &w)
{
    return w.actlevel >= 1 && w.actlevel <= nlevels ? levnam[w.actlevel] : nullptr;
}

}  // namespace

void tally_start(World &w, int run)
{
    // Built aside, since w.tally still holds the run being carried on.
    Tally t;
    if (classic != 0) {
        w.tally = t;
        return;
    }
    t.counting = 1;
    if (run == RUN_NEW)
        t.run = 1;
    else if (run == RUN_ON && w.tally.counting != 0 && w.tally.run != 0) {
        t.run = 1;
        // The run's total includes the time of failed tries at a level, while the level's own time
        // starts anew.
        t.runms = w.tally.runms;
    }
    for (Spritelist *n = w.head->next; n != w.head; n = n->next) {
        const Kind *k = kind_of(n->typ);
        if (k == nullptr)
            continue;
        t.foes += k->enemy && alive(n);
        // Judged by the level file's map, as the finds are in tally_pass, so both numbers count
        // the same pick-ups even after their walls have gone.
        t.hidden += k->taken >= 0 && walled(w, n->s->xpos, n->s->ypos);
    }
    for (int c = 0; w.map0 != nullptr && c < w.mapxsize * w.mapysize; c++)
        t.walls += w.map0[c] == CELL_BREAKABLE;
    if (timed(w) != nullptr) {
        BestTimes b;
        t.damaged = best_read(b, nullptr) == BEST_REFUSED;
        auto l = b.level.find(timed(w));
        // -1 stands for no record yet.
        t.best = l != b.level.end() ? l->second : -1;
        t.runbest = b.episode;
    }
    w.tally = t;
}

void tally_off(World &w)
{
    w.tally = Tally();
}

void tally_pass(World &w, int ms)
{
    Tally &t = w.tally;
    if (t.counting == 0 || t.clear != 0)
        return;
    if (ms > 0) {
        t.ms += ms;
        t.runms += ms;
    }
    // Must run while the pass's events are still in the list, so before sounds_frame, which clears
    // them. The clear is looked at last, so a pick-up taken in the clearing pass still counts.
    for (int i = 0; i < w.nevents; i++) {
        const Kind *k = kind_of_event(w.events[i].kind);
        if (k != nullptr && k->taken == w.events[i].kind && walled(w, w.events[i].x, w.events[i].y))
            t.found++;
    }
    if (p1(w).vict != 0)
        t.clear = 1;
}

void tally_keep(World &w)
{
    Tally &t = w.tally;
    const char *name = timed(w);
    if (t.counting == 0 || t.clear == 0 || t.kept != 0 || name == nullptr)
        return;
    // Set before the file is touched, so a failed write is reported once and not tried again on
    // each pass.
    t.kept = 1;
    BestTimes b;
    // The whole record set is read again because best_write takes all of it; only the beaten
    // entries change. An equal time changes nothing.
    best_read(b, nullptr);
    bool changed = false;
    auto best = b.level.find(name);
    if (best == b.level.end() || t.ms < best->second) {
        b.level[name] = t.ms;
        changed = true;
    }
    bool whole = t.run != 0 && w.actlevel == nlevels;
    if (whole && (b.episode < 0 || t.runms < b.episode)) {
        b.episode = t.runms;
        changed = true;
    }
    std::string why;
    if (changed && !best_write(b, &why))
        std::fprintf(stderr, "bombmaze: the best times cannot be kept: %s\n", why.c_str());
}

int tally_walls(const World &w)
{
    int n = 0;
    // A wall counts as broken once the file's breakable cell is plain floor in the live map.
    for (int c = 0; w.map0 != nullptr && c < w.mapxsize * w.mapysize; c++)
        n += w.map0[c] == CELL_BREAKABLE && w.map[c] == CELL_FLOOR;
    return n;
}

void tally_draw(const World &w, unsigned char *buf)
{
    const Tally &t = w.tally;
    if (classic != 0 || t.counting == 0 || t.clear == 0)
        return;
    const int X = 50, WIDTH = 220;
    int y = 52;
    // y is captured by reference, so each call draws one box lower and skipped rows leave no gap.
    auto row = [&](const std::string &left, const std::string &right, int hue) {
        hud_box(buf, X, y, WIDTH, "");
        hud_text(buf, X + 10, y + (BOX_H - 7) / 2, left.c_str(), 1, HUE_TEXT, false);
        hud_text(buf, X + WIDTH - 10 - hud_textwidth(right.c_str()), y + (BOX_H - 7) / 2, right.c_str(), 1, hue, false);
        y += BOX_H;
    };
    const EpisodeLevel *l = episode_level(w.actlevel);
    std::string time = best_clock(t.ms);
    if (l != nullptr)
        time += "  par " + par_clock(l->par);
    row("Time", time, HUE_GOLD);
    if (timed(w) != nullptr) {
        // With an old best of 50000 ms, a clear in 42000 is new; reading the file here could find
        // 42000 already stored and miss it.
        if (t.best < 0 || t.ms < t.best)
            row("Best", "new best!", HUE_GOLD);
        else
            row("Best", best_clock(t.best), HUE_TEXT);
    }
    int living = 0;
    for (Spritelist *n = w.head->next; n != w.head; n = n->next)
        living += alive(n);
    // Five foes at the start and two alive give 3; more alive than were counted shows 0.
    int killed = t.foes - living;
    row("Enemies", std::to_string(killed < 0 ? 0 : killed) + " of " + std::to_string(t.foes), HUE_TEXT);
    row("Walls broken", std::to_string(tally_walls(w)) + " of " + std::to_string(t.walls), HUE_TEXT);
    row("Hidden pick-ups", std::to_string(t.found) + " of " + std::to_string(t.hidden), HUE_TEXT);
    if (t.run != 0 && w.actlevel == nlevels) {
        bool beat = t.runbest < 0 || t.runms < t.runbest;
        row("Episode", best_clock(t.runms) + (beat ? "  new best!" : ""), HUE_GOLD);
    }
    if (t.damaged != 0)
        row("Best times were damaged:", "set aside", HUE_TEXT);
}

}  // namespace bombmaze
