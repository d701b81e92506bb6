// Loading saves of many bombs, all of one muflon that comes last in the file:
// each bomb finds its owner by position, so the time grows with the bombs in
// a straight line, up to the most a save may hold. Past that the file is
// refused after the first entry too many, however long it is.
#include <benchmark/benchmark.h>

#include <string>

#include "assets/gfx.h"
#include "frontend/loadsave.h"
#include "kit/files.h"
#include "world/map.h"
#include "world/objects.h"

using namespace bombmaze;

namespace {

int centre(int cell)
{
    return cell * 0x10000 + 0x8000;
}

std::string fields(std::initializer_list<int> v)
{
    std::string s;
    for (int x : v)
        s += kit::le(x);
    return s;
}

// The save: the player in (1, 1), bombs bombs in (2, 1), the muflon in (3, 1).
std::string crafted(int bombs)
{
    std::string file = fields({1, centre(1), centre(1), 128 << 16, 0, 5, 1, 1, 1, 0, 128, 0});
    std::string bomb = fields({0, 1, 0, TYP_BOMB, 0, 0, centre(2), centre(1), 0, 0, PIC_BOMB, 0}) +
                       fields({3000, 0, 70, 2, TYP_MUFLON, 0, bombs + 1});
    for (int i = 0; i < bombs; i++)
        file += bomb;
    return file + fields({0, 1, 0, TYP_MUFLON, 0, 0, centre(3), centre(1), 0, 0, PIC_MUFLON, 0}) +
           fields({100, 0, 100, 0, centre(3), centre(1), 3, 1, 0, 0, bombs, 2, STAV_IDLE, 200});
}

void BM_load_bombs(benchmark::State &state)
{
    kit::TempDir dir;
    kit::write_file("level1", "Z Z Z Z Z Z \nZ P       Z \nZ Z Z Z Z Z ");
    kit::write_file("save", crafted((int)state.range(0)));
    World w;
    int want = state.range(0) <= SAVE_MAXBOMBS ? 1 : 0;
    for (auto _ : state) {
        if (load_game(w) != want) {
            state.SkipWithError("the save did not load as it should");
            break;
        }
        state.PauseTiming();
        while (w.head->next != w.head)
            removeobj(w.head->next);
        free_map(w);
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_load_bombs)
    ->RangeMultiplier(2)
    ->Range(64, 1024)
    ->Arg(SAVE_MAXBOMBS)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);

// Refused: the most a save may hold and one more, and 100 000.
void BM_refuse_bombs(benchmark::State &state)
{
    BM_load_bombs(state);
}
BENCHMARK(BM_refuse_bombs)->Arg(SAVE_MAXBOMBS + 1)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
