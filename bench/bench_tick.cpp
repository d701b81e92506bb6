// The game tick on a level of shipped size and on generated mazes of growing size.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "enemies/muflon.h"
#include "frontend/play.h"
#include "platform/ints.h"
#include "player/player.h"
#include "tick/tick.h"
#include "world/map.h"
#include "world/objects.h"

using namespace bombmaze;

namespace {

// A maze of w x h cells: corridors on the odd cells, some walls knocked out to
// make loops, some of the rest breakable, a pick-up per 64 cells and the
// enemies on free cells. Rows come out top first, as in a level file.
std::string maze(int w, int h, int muflons, int tutons)
{
    unsigned seed = 12345u + (unsigned)(w * 31 + h);
    auto rnd = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return (int)((seed >> 8) % (unsigned)n);
    };
    std::vector<std::string> g(h, std::string(w, 'Z'));
    std::vector<std::pair<int, int>> stack{{1, 1}};
    g[1][1] = ' ';
    while (!stack.empty()) {
        auto [x, y] = stack.back();
        std::vector<std::pair<int, int>> next;
        for (auto [dx, dy] : {std::pair{2, 0}, {-2, 0}, {0, 2}, {0, -2}})
            if (x + dx > 0 && x + dx < w - 1 && y + dy > 0 && y + dy < h - 1 && g[y + dy][x + dx] == 'Z')
                next.push_back({dx, dy});
        if (next.empty()) {
            stack.pop_back();
            continue;
        }
        auto [dx, dy] = next[rnd((int)next.size())];
        g[y + dy / 2][x + dx / 2] = ' ';
        g[y + dy][x + dx] = ' ';
        stack.push_back({x + dx, y + dy});
    }
    for (int y = 1; y < h - 1; y++)
        for (int x = 1; x < w - 1; x++)
            if (g[y][x] == 'Z') {
                int r = rnd(10);
                g[y][x] = r < 2 ? ' ' : r < 4 ? 'z' : 'Z';
            }
    std::vector<std::string> digits(h, std::string(w, ' '));
    auto place = [&](char letter, char digit, int count) {
        while (count > 0) {
            int x = 1 + rnd(w - 2), y = 1 + rnd(h - 2);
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

struct World {
    Player pl{};
    std::string file;

    explicit World(const std::string &text)
    {
        if (head == nullptr)
            newhead(&head);
        file = (std::filesystem::temp_directory_path() / "bombmaze-bench-level").string();
        FILE *f = std::fopen(file.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
        start();
    }
    ~World()
    {
        close_game();
        free_map();
        std::remove(file.c_str());
    }
    void start()
    {
        std::srand(1);
        if (!load_map(file.c_str(), 1))
            std::abort();
        init_game();
        pl = Player{(plx << 16) + 0x8000, (ply << 16) + 0x8000, 128 << 16, 0, 5, 1, 1, 1, 0, 128, 0};
        inittimer();
    }
    void restart()
    {
        close_game();
        free_map();
        start();
    }
    void tick()
    {
        int clear;
        bombmaze::time = bombmaze::time + 14;
        game(&pl, 0, deltatime(), &clear);
    }
};

// Ticks of 14 ms, one refresh each; the level starts afresh every 20 s of play
// so that the enemies keep their number, after one second to get going.
void run(benchmark::State &state, const std::string &text)
{
    World world(text);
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
    state.SetComplexityN(mapxsize * mapysize);
    state.counters["cells"] = mapxsize * mapysize;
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
    FILE *f = std::fopen(BOMBMAZE_SOURCE_DIR "/data/levels/level4", "rb");
    if (f == nullptr) {
        state.SkipWithError("data/levels/level4 missing");
        return;
    }
    std::string text;
    for (int c; (c = std::fgetc(f)) != EOF;)
        text += (char)c;
    std::fclose(f);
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
BENCHMARK(BM_tick_maze)->Arg(32)->Arg(64)->Arg(128)->Arg(256)->Unit(benchmark::kMicrosecond)->Complexity();

}  // namespace
