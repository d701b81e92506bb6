// Opening a long file in the level editor: reading it, finding the start
// cell and judging it. Each line is looked at a fixed number of times, so the
// time grows with the lines in a straight line (160 000 lines once took 12 s
// while each line asked for the width of the whole file).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "assets/pictures.h"
#include "editor.h"
#include "kit/files.h"

using namespace bombmaze;
namespace fs = std::filesystem;

namespace {

void BM_edit_open_lines(benchmark::State &state)
{
    kit::TempDir dir;
    for (const auto &e : fs::directory_iterator(BOMBMAZE_DATA_DIR))
        if (e.path().extension() == ".cel")
            fs::copy_file(e.path(), e.path().filename());
    if (!load_textures() || !load_sprites() || !load_txtz() || !load_hud()) {
        state.SkipWithError("the pictures of the run directory did not load");
        return;
    }
    const int lines = (int)state.range(0);
    std::string text;
    for (int r = 0; r < lines - 1; r++)
        text += "Z Z Z \n";
    text += "Z P Z ";
    kit::write_file("long", text);
    const std::string path = fs::absolute("long").string();
    for (auto _ : state) {
        std::string why;
        if (edit_open(path, &why) != 1) {
            state.SkipWithError(why.c_str());
            break;
        }
    }
    free_sprites();
    state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(BM_edit_open_lines)->Arg(20000)->Arg(160000)->Unit(benchmark::kMillisecond);

}  // namespace
