#include "check.h"

#include <string>
#include <vector>

#include "world/kinds.h"
#include "world/map.h"
#include "world/objects.h"

namespace bombmaze {

namespace {

struct Ctx {
    const char *path;
    FILE *out;
};

void print(void *ctx, int line, int col, const char *msg)
{
    Ctx *c = (Ctx *)ctx;
    if (line > 0)
        std::fprintf(c->out, "%s:%d:%d: %s\n", c->path, line, col, msg);
    else
        std::fprintf(c->out, "%s: %s\n", c->path, msg);
}

// One object of the loaded level, with the place of its byte in the file.
struct Thing {
    int typ;
    int x, y;
};

std::string count(int n, const char *one, const char *many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Every cell a player can get to from the start once bombs have broken the
// breakable walls: flames reach at least the next cell, so any breakable wall
// next to a reachable cell can be broken and its cell becomes reachable.
// Flames travel only through open cells, so these are also all the cells a
// flame of the player's can ever touch.
std::vector<char> reachable(const World &w)
{
    std::vector<char> seen((size_t)w.mapxsize * w.mapysize, 0);
    std::vector<int> todo{w.plx + w.ply * w.mapxsize};
    seen[todo[0]] = 1;
    while (!todo.empty()) {
        int c = todo.back();
        todo.pop_back();
        int x = c % w.mapxsize, y = c / w.mapxsize;
        const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
        for (int k = 0; k < 4; k++) {
            int nx = x + dx[k], ny = y + dy[k];
            if (getmap(w, nx, ny) == CELL_WALL)
                continue;
            int n = nx + ny * w.mapxsize;
            if (!seen[n]) {
                seen[n] = 1;
                todo.push_back(n);
            }
        }
    }
    return seen;
}

}  // namespace

int check_level(const char *path, FILE *out)
{
    Ctx ctx{path, out};
    return check_level_with(path, print, &ctx);
}

int check_level_with(const char *path, CheckReport fn, void *ctx)
{
    // A world of its own, which gives back the level with it: the check
    // leaves any game being played alone.
    World w;
    int ok = load_map(w, path, 1, MapReporter{fn, ctx});
    if (ok) {
        // The level's objects, with the cells they stand on.
        std::vector<Thing> things;
        for (Spritelist *n = w.head->next; n != w.head; n = n->next)
            things.push_back({n->typ, n->s->xpos >> 16, n->s->ypos >> 16});
        int breakable = 0;
        for (int i = 0; i < w.mapxsize * w.mapysize; i++)
            breakable += w.map[i] == CELL_BREAKABLE;
        std::string summary = std::to_string(w.mapxsize) + " x " + std::to_string(w.mapysize) + ", start " +
                              std::to_string(w.mapysize - w.ply) + ":" + std::to_string(2 * w.plx + 1);
        // What a level file can put in it, enemies first, counted as the
        // level's limits count it.
        for (bool enemies : {true, false})
            for (const Kind &k : KINDS) {
                if (k.enemy != enemies || k.share != k.typ || (k.letter == 0 && k.digit == 0))
                    continue;
                int n = 0;
                for (const Thing &t : things)
                    n += kind_of(t.typ)->share == k.typ;
                summary += ", " + count(n, k.one, k.many);
            }
        summary += ", " + count(breakable, "breakable wall", "breakable walls");
        fn(ctx, 0, 0, summary.c_str());
        std::vector<char> seen = reachable(w);
        for (const Thing &t : things) {
            const Kind &k = *kind_of(t.typ);
            bool enemy = k.enemy;
            // An enemy's letter is the cell's first character, a pick-up's digit the second.
            int line = w.mapysize - t.y, col = 2 * t.x + (k.letter != 0 ? 1 : 2);
            std::string msg;
            if (!enemy && getmap(w, t.x, t.y) == CELL_WALL)
                msg = std::string("warning: ") + k.one + " under a solid wall can never be taken";
            else if (!seen[t.x + t.y * w.mapxsize] && enemy)
                msg = std::string("warning: no flame from a reachable cell can reach this ") + k.name +
                      " (the level can never be cleared)";
            else if (!seen[t.x + t.y * w.mapxsize])
                msg = std::string("warning: the player can never reach this ") + k.one;
            if (!msg.empty())
                fn(ctx, line, col, msg.c_str());
        }
    }
    return ok;
}

}  // namespace bombmaze
