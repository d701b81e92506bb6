// The worst tick of levels at the size and enemy limits of the loader. Each
// benchmark plays ticks of 14 ms and reports, besides the mean, the longest
// single tick it saw ("worst_ms"): that one must stay under a refresh
// (14.3 ms). Run it on one core, as a small machine would: taskset -c 0.
#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "frontend/play.h"
#include "kit/files.h"
#include "kit/maze.h"
#include "platform/ints.h"
#include "player/player.h"
#include "tick/tick.h"
#include "world/map.h"
#include "world/objects.h"

using namespace bombmaze;

namespace {

enum Layout {
    // One open room; the player walled off in a corner, each tuton in a pocket
    // of its own, every pick-up under a solid wall: nothing a muflon looks for
    // can be found, so every idle muflon searches the whole room every tick.
    SEALED,
    ARENA,  // one open room that everyone shares, pick-ups lying free
    MAZE,   // corridors with loops and breakable walls, everyone inside
};

kit::MazeRandom draws{0, 8, ~0u};
int rnd(int n)
{
    return draws.below(n);
}

// Of the walls the maze's walk left, two in five open and two in five turn breakable.
int loops_and_breakables(int, int r)
{
    return r < 4 ? CELL_FLOOR : r < 8 ? CELL_BREAKABLE : CELL_WALL;
}

// A level of w x h cells as text, rows top first.
std::string level(Layout layout, int w, int h, int muflons, int tutons, int pickups)
{
    draws.seed = 777u + (unsigned)(w * 31 + h + layout);
    std::vector<std::string> g(h, std::string(w, ' ')), digits(h, std::string(w, ' '));
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            if (x == 0 || y == 0 || x == w - 1 || y == h - 1)
                g[y][x] = 'Z';
    if (layout == MAZE) {
        std::vector<int> cells = kit::maze(w, h, draws, 10, loops_and_breakables);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                int c = cells[(size_t)(x + y * w)];
                g[y][x] = c == CELL_FLOOR ? ' ' : c == CELL_BREAKABLE ? 'z' : 'Z';
            }
    }
    g[1][1] = 'P';
    if (layout == SEALED) {
        g[1][2] = 'Z';
        g[2][1] = 'Z';
        g[2][2] = 'Z';
    }
    auto place = [&](char letter, int count) {
        for (int tries = 0; count > 0 && tries < 100 * w * h; tries++) {
            int x = 1 + rnd(w - 2), y = 1 + rnd(h - 2);
            if (g[y][x] != ' ' || x + y < 6)
                continue;
            g[y][x] = letter;
            count--;
        }
    };
    place('M', muflons);
    if (layout == SEALED) {
        for (int tries = 0; tutons > 0 && tries < 100 * w * h; tries++) {
            int x = 2 + rnd(w - 4), y = 2 + rnd(h - 4);
            bool free = x + y >= 8;
            for (int dy = -1; dy <= 1; dy++)
                for (int dx = -1; dx <= 1; dx++)
                    free = free && g[y + dy][x + dx] == ' ';
            if (!free)
                continue;
            for (int dy = -1; dy <= 1; dy++)
                for (int dx = -1; dx <= 1; dx++)
                    g[y + dy][x + dx] = 'Z';
            g[y][x] = 'T';
            tutons--;
        }
    } else {
        place('T', tutons);
    }
    int left = pickups;
    for (int tries = 0; left > 0 && tries < 100 * w * h; tries++) {
        int x = rnd(w), y = rnd(h);
        bool wall = g[y][x] == 'Z';
        if (digits[y][x] != ' ' || (layout == SEALED) != wall || g[y][x] == 'P')
            continue;
        digits[y][x] = left % 2 ? '1' : '2';
        left--;
    }
    std::string text;
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            text += g[y][x];
            text += digits[y][x];
        }
        if (y + 1 < h)
            text += '\n';
    }
    return text;
}

// The processor time of this thread: what a tick costs, without the time
// other programs of a busy machine take from it.
double cpums(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return (double)ts.tv_sec * 1e3 + (double)ts.tv_nsec / 1e6;
}

void run(benchmark::State &state, Layout layout)
{
    int w = (int)state.range(0), h = (int)state.range(1);
    int muflons = (int)state.range(2), tutons = (int)state.range(3), pickups = (int)state.range(4);
    World world;
    std::string file = (std::filesystem::temp_directory_path() / "bombmaze-bench-limits").string();
    if (!kit::write_file(file, level(layout, w, h, muflons, tutons, pickups))) {
        state.SkipWithError("cannot write the level");
        return;
    }
    Player pl{};
    auto start = [&] {
        rng_seed(world.rng, 1);
        if (!load_map(world, file.c_str(), 1)) {
            state.SkipWithError("the level does not load");
            return false;
        }
        init_game(world);
        pl = Player{(world.plx << 16) + 0x8000, (world.ply << 16) + 0x8000, 128 << 16, 0, 5, 1, 1, 0, 0, 128, 0};
        inittimer();
        return true;
    };
    if (!start())
        return;
    int clear = 0, ticks = 0;
    double worst = 0, sum = 0;
    long long count = 0;
    for (auto _ : state) {
        bombmaze::time = bombmaze::time + 14;
        // The player lays a bomb whenever it can: an arena then has bombs,
        // flames and broken walls all the time.
        int lay = layout != SEALED && pl.bomb > 0 ? 1 : 0;
        if (lay)
            pl.bomb--;
        double t0 = cpums();
        game(world, &pl, lay, deltatime(), &clear);
        double t = cpums() - t0;
        worst = t > worst ? t : worst;
        sum += t;
        count++;
        // A fresh start every 20 s of play, so that the enemies keep their number.
        if (++ticks == 1430) {
            state.PauseTiming();
            close_game(world);
            free_map(world);
            start();
            ticks = 0;
            state.ResumeTiming();
        }
    }
    std::remove(file.c_str());
    state.counters["worst_ms"] = worst;
    state.counters["mean_ms"] = count > 0 ? sum / (double)count : 0;
}

void BM_limits_sealed(benchmark::State &state)
{
    run(state, SEALED);
}
void BM_limits_arena(benchmark::State &state)
{
    run(state, ARENA);
}
void BM_limits_maze(benchmark::State &state)
{
    run(state, MAZE);
}

// Arguments: width, height, muflons, tutons, pick-ups: the limits.
void sizes(benchmark::internal::Benchmark *b)
{
    b->Args({LEVEL_MAXSIDE, LEVEL_MAXSIDE, LEVEL_MAXMUFLONS, 0, LEVEL_MAXPICKUPS});
    b->Args({LEVEL_MAXSIDE, LEVEL_MAXSIDE, LEVEL_MAXMUFLONS, LEVEL_MAXTUTONS, LEVEL_MAXPICKUPS});
    b->Iterations(4000)->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_limits_sealed)->Apply(sizes);
BENCHMARK(BM_limits_arena)->Apply(sizes);
BENCHMARK(BM_limits_maze)->Apply(sizes);

}  // namespace
