// The game tick on a level of shipped size and on generated mazes of growing
// size. Most of these are past the loader's limits (world/map.h): their worlds
// are built as the loader would build them, without the limits.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "enemies/muflon.h"
#include "frontend/play.h"
#include "kit/bigworld.h"
#include "kit/files.h"
#include "kit/grid.h"
#include "kit/maze.h"
#include "platform/ints.h"
#include "player/player.h"
#include "tick/tick.h"
#include "world/map.h"
#include "world/objects.h"

using namespace bombmaze;

namespace {

// Of the walls the walk left, one in five opens to make loops and one in five
// turns breakable.
int loops_and_breakables(int, int r)
{
    return r < 2 ? CELL_FLOOR : r < 4 ? CELL_BREAKABLE : CELL_WALL;
}

// A maze of w x h cells with a pick-up per 64 cells and the enemies on free
// cells, as level text. Its rows come out top first, as in a level file.
std::string maze(int w, int h, int muflons, int tutons)
{
    kit::MazeRandom rnd{12345u + (unsigned)(w * 31 + h), 8, ~0u};
    std::vector<int> cells = kit::maze(w, h, rnd, 10, loops_and_breakables);
    std::vector<std::string> g(h, std::string(w, 'Z'));
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            int c = cells[(size_t)(x + y * w)];
            g[y][x] = c == CELL_FLOOR ? ' ' : c == CELL_BREAKABLE ? 'z' : 'Z';
        }
    std::vector<std::string> digits(h, std::string(w, ' '));
    auto place = [&](char letter, char digit, int count) {
        while (count > 0) {
            int x = 1 + rnd.below(w - 2), y = 1 + rnd.below(h - 2);
            if (g[y][x] != ' ' || (x == 1 && y == 1) || (digit != ' ' && digits[y][x] != ' '))
                continue;
            if (letter != ' ')
                g[y][x] = letter;
            else
                digits[y][x] = digit;
            count--;
        }
    };
    g[1][1] = 'P';
    place('M', ' ', muflons);
    place('T', ' ', tutons);
    place(' ', '1', w * h / 128);
    place(' ', '2', w * h / 128);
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

// A level played by one player who stands still.
struct Game {
    World w;
    Player pl{};
    std::string text;

    explicit Game(const std::string &level) : text(level) { start(); }
    void start()
    {
        rng_seed(w.rng, 1);
        if (!kit::build_level(w, text))
            std::abort();
        init_game(w);
        pl = Player{kit::centre(w.plx), kit::centre(w.ply), 128 << 16, 0, 5, 1, 1, 1, 0, 128, 0};
        inittimer();
    }
    void restart()
    {
        close_game(w);
        free_map(w);
        start();
    }
    void tick()
    {
        int clear;
        bombmaze::time = bombmaze::time + 14;
        game(w, &pl, 0, deltatime(), &clear);
    }
};

// Ticks of 14 ms, one refresh each; the level starts afresh every 20 s of play
// so that the enemies keep their number, after one second to get going.
void run(benchmark::State &state, const std::string &text)
{
    Game world(text);
    int ticks = 0;
    for (int i = 0; i < 70; i++)
        world.tick();
    for (auto _ : state) {
        world.tick();
        if (++ticks == 1430) {
            state.PauseTiming();
            world.restart();
            for (int i = 0; i < 70; i++)
                world.tick();
            ticks = 0;
            state.ResumeTiming();
        }
    }
    state.SetComplexityN(world.w.mapxsize * world.w.mapysize);
    state.counters["cells"] = world.w.mapxsize * world.w.mapysize;
}

void run(benchmark::State &state, int w, int h, int muflons, int tutons)
{
    run(state, maze(w, h, muflons, tutons));
}

void BM_tick_shipped(benchmark::State &state)
{
    run(state, 32, 32, 5, 5);
}
BENCHMARK(BM_tick_shipped)->Unit(benchmark::kMicrosecond);

// The largest level that ships with the game.
void BM_tick_level4(benchmark::State &state)
{
    std::string text = kit::read_file(BOMBMAZE_SOURCE_DIR "/data/levels/level4");
    if (text.empty()) {
        state.SkipWithError("data/levels/level4 missing");
        return;
    }
    run(state, text);
}
BENCHMARK(BM_tick_level4)->Unit(benchmark::kMicrosecond);

void BM_tick_128x128_256muflons(benchmark::State &state)
{
    run(state, 128, 128, 256, 256);
}
BENCHMARK(BM_tick_128x128_256muflons)->Unit(benchmark::kMicrosecond);

// One muflon per 64 cells and as many tutons: how the tick grows with the grid.
void BM_tick_maze(benchmark::State &state)
{
    int side = (int)state.range(0);
    run(state, side, side, side * side / 64, side * side / 64);
}
BENCHMARK(BM_tick_maze)->Arg(32)->Arg(64)->Arg(128)->Arg(256)->Arg(512)->Unit(benchmark::kMicrosecond)->Complexity();

}  // namespace
