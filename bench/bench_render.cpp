// Speed of drawscene at 320 x 200: generated mazes of 32 x 32 and 64 x 64 cells
// at a few views with 0, 50 and 499 sprites in view, and a shipped level.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "assets/pictures.h"
#include "base/myalloc.h"
#include "kit/maze.h"
#include "render/engine.h"
#include "world/geom.h"
#include "world/map.h"
#include "world/objects.h"

namespace {

using namespace bombmaze;

std::vector<unsigned char> frame(320 * 200);
std::string pictures_label;

// The game's pictures from the run directory when mkdata has drawn them there;
// otherwise stand-ins of the same sizes, a fifth of each sprite transparent.
void load_pictures()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    std::error_code ec;
    std::filesystem::path here = std::filesystem::current_path(ec);
    std::filesystem::current_path(BOMBMAZE_DATA_DIR, ec);
    bool loaded = !ec && load_textures() && load_txtz() && load_sprites();
    std::filesystem::current_path(here, ec);
    pictures_label = loaded ? "game pictures" : "stand-in pictures";
    if (loaded)
        return;
    for (int i = 0; i < 4096; i++) {
        txt1[i] = (unsigned char)(1 + (i * 7 + i / 64) % 200);
        txt2[i] = (unsigned char)(1 + (i * 3 + i / 64 * 5) % 200);
        txtz[i] = (unsigned char)(1 + (i * 5 + i / 64 * 3) % 200);
    }
    std::memcpy(txtc, txt2, sizeof txtc);
    auto fill = [](Gfx *g, int side) {
        g->xs = g->ys = side;
        g->d = (unsigned char *)mymalloc(side * side);
        for (int i = 0; i < side * side; i++)
            g->d[i] = (unsigned char)(i % side < side / 10 || i % side >= side - side / 10 ? 0 : 1 + i % 250);
        findruns(g);
    };
    for (Gfx &g : tut)
        fill(&g, 128);
    for (Gfx &g : muf)
        fill(&g, 128);
    for (Gfx &g : bomba)
        fill(&g, 64);
    for (Gfx &g : bum)
        fill(&g, 128);
    fill(&bonus1, 64);
    fill(&bonus2, 64);
}

void clear_objects(World &w)
{
    while (w.head->next != w.head)
        removeobj(w.head->next);
}

// One wall in eight knocked out so that some views run far: floor, but
// breakable in every third column.
int knock_out(int x, int r)
{
    return r != 0 ? CELL_WALL : x % 3 ? CELL_FLOOR : CELL_BREAKABLE;
}

// w's grid: a maze of n x n cells from a fixed seed.
void make_maze(World &w, int n)
{
    kit::MazeRandom rnd{12345u, 16, 0x7fffu};
    std::vector<int> cells = kit::maze(n, n, rnd, 8, knock_out);
    free_map(w);
    w.mapxsize = w.mapysize = n;
    w.map = (int *)mymalloc(n * n * 4);
    std::memcpy(w.map, cells.data(), cells.size() * sizeof(int));
}

struct View {
    int x, y, alfa;  // 16.16 cells, degrees * 65536
};

// Whether a point (renderer units) is on screen, not behind a wall, and at
// least a cell ahead: objects stand in other cells than the eye's own.
bool in_view(const World &w, const View &v, float sx, float sy)
{
    float px = v.x / 256.0f, py = v.y / 256.0f;
    double a = v.alfa / 65536.0 * 3.14159265358979 / 180;
    double fx = std::cos(a), fy = std::sin(a);
    double ahead = (sx - px) * fx + (sy - py) * fy;
    double side = -(sx - px) * fy + (sy - py) * fx;
    if (ahead < 256 || std::fabs(side) > ahead * 0.55)
        return false;
    float hx, hy;
    raycast(w, px, py, sx, sy, &hx, &hy);
    return (hx - px) * (hx - px) + (hy - py) * (hy - py) > (sx - px) * (sx - px) + (sy - py) * (sy - py);
}

// count objects in view, on a 64-unit sub-grid of the cells in sight, pictures
// taken in turn from every sprite set; when the view holds fewer places than
// objects, places take several. The number placed is returned (0 when nothing
// of the floor is in sight).
int place_objects(World &w, const View &v, int count)
{
    clear_objects(w);
    std::vector<std::pair<int, int>> spots;
    for (int y = 0; y < w.mapysize; y++)
        for (int x = 0; x < w.mapxsize; x++)
            for (int sub = 0; sub < 16 && getmap(w, x, y) == CELL_FLOOR; sub++) {
                int sx = x * 0x10000 + (sub % 4) * 0x4000 + 0x2000;
                int sy = y * 0x10000 + (sub / 4) * 0x4000 + 0x2000;
                if (in_view(w, v, sx / 256.0f, sy / 256.0f))
                    spots.push_back({sx, sy});
            }
    Gfx *pics[] = {&tut[0], &muf[0], &bomba[0], &bum[0], &bonus1, &bonus2};
    int placed = 0;
    for (; placed < count && !spots.empty(); placed++) {
        Sprite *s = (Sprite *)mymalloc(sizeof(Sprite));
        s->xpos = spots[(size_t)placed % spots.size()].first;
        s->ypos = spots[(size_t)placed % spots.size()].second;
        s->zpos = 0;
        s->g = pics[placed % 6];
        addspr(w.head, s, TYP_BONUS_BOMB, nullptr);
    }
    return placed;
}

// How many cell centres a view has in sight.
int sight(const World &w, const View &v)
{
    int n = 0;
    for (int y = 0; y < w.mapysize; y++)
        for (int x = 0; x < w.mapxsize; x++)
            n += getmap(w, x, y) == CELL_FLOOR && in_view(w, v, x * 256 + 128.0f, y * 256 + 128.0f);
    return n;
}

void render(benchmark::State &state, const World &w, const View &v)
{
    for (auto _ : state) {
        drawscene(w, v.x, v.y, 0x800000, v.alfa, 320, 200, frame.data());
        benchmark::DoNotOptimize(frame.data());
        benchmark::ClobberMemory();
    }
}

// Views in a maze, from cell centres in the eight main directions: 0 the one
// with the most floor in sight, 1 the one with the longest view straight
// ahead, 2 the first cell facing along the row.
View maze_view(const World &w, int which)
{
    View best = {0x18000, 0x18000, 0};
    if (which == 2)
        return best;
    float far = 0;
    int most = -1;
    for (int y = 0; y < w.mapysize; y++)
        for (int x = 0; x < w.mapxsize; x++)
            for (int k = 0; k < 8 && getmap(w, x, y) == CELL_FLOOR; k++) {
                View v = {x * 0x10000 + 0x8000, y * 0x10000 + 0x8000, k * 45 * 65536};
                if (which == 0) {
                    int n = sight(w, v);
                    if (n > most) {
                        most = n;
                        best = v;
                    }
                } else {
                    float px = x * 256 + 128.0f, py = y * 256 + 128.0f, hx, hy;
                    double a = k * 45 * 3.14159265358979 / 180;
                    raycast(w, px, py, px + (float)std::cos(a) * 100, py + (float)std::sin(a) * 100, &hx, &hy);
                    float d = (hx - px) * (hx - px) + (hy - py) * (hy - py);
                    if (d > far) {
                        far = d;
                        best = v;
                    }
                }
            }
    return best;
}

void BM_drawscene_maze(benchmark::State &state)
{
    load_pictures();
    World w;
    int n = (int)state.range(0);
    make_maze(w, n);
    View v = maze_view(w, (int)state.range(1));
    int placed = place_objects(w, v, (int)state.range(2));
    state.counters["sprites"] = placed;
    state.SetLabel(pictures_label);
    render(state, w, v);
}
BENCHMARK(BM_drawscene_maze)
    ->ArgNames({"side", "view", "sprites"})
    ->ArgsProduct({{32, 64}, {0, 1, 2}, {0, 50, 499}})
    ->Unit(benchmark::kMicrosecond);

// The shipped first level from its start cell, facing the way a level starts,
// with 20 objects in view: the figure to follow from release to release.
void BM_drawscene_shipped(benchmark::State &state)
{
    load_pictures();
    World w;
    std::string level = std::string(BOMBMAZE_SOURCE_DIR) + "/data/levels/level1";
    if (!load_map(w, level.c_str(), 0)) {
        state.SkipWithError(("no shipped level at " + level).c_str());
        return;
    }
    View v = {w.plx * 0x10000 + 0x8000, w.ply * 0x10000 + 0x8000, 0};
    int placed = place_objects(w, v, 20);
    state.counters["sprites"] = placed;
    state.SetLabel(pictures_label);
    render(state, w, v);
}
BENCHMARK(BM_drawscene_shipped)->Unit(benchmark::kMicrosecond);

}  // namespace
