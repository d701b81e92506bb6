/*
 * Sets up what a test stands on: a scratch directory that becomes the current one, files in it, a
 * grid in the game's globals, and made-up CEL strips. The file helpers open names as given, so
 * relative ones land in the temporary directory only while a TempDir is alive. Strips are built in
 * memory by cel_strip and reach the disk through write_file.
 */
#include "support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "assets/cel.h"
#include "world/map.h"

namespace testing_support {

TempDir::TempDir()
{
    char tmpl[] = "/tmp/bombmaze-test-XXXXXX";
    if (mkdtemp(tmpl) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
    old_ = std::filesystem::current_path().string();
    std::filesystem::current_path(path_);
}

TempDir::~TempDir()
{
    // The error codes keep a failure from throwing out of the destructor. The old directory is
    // entered before the temporary one is removed.
    std::error_code ec;
    std::filesystem::current_path(old_, ec);
    std::filesystem::remove_all(path_, ec);
}

void use_grid(const std::vector<std::string> &rows, std::vector<int> &cells)
{
    using namespace bombmaze;
    mapysize = (int)rows.size();
    mapxsize = (int)rows[0].size();
    cells.assign((size_t)(mapxsize * mapysize), CELL_FLOOR);
    for (int i = 0; i < mapysize; i++)
        for (int x = 0; x < mapxsize; x++) {
            char c = rows[(size_t)i][(size_t)x];
            // Text line i lands at y = mapysize - 1 - i: of three lines, the first fills y = 2 and
            // the last y = 0.
            cells[(size_t)(x + (mapysize - 1 - i) * mapxsize)] =
                c == '#' ? CELL_WALL : c == 'z' ? CELL_BREAKABLE : CELL_FLOOR;
        }
    // map points into the caller's vector, which has to outlive the grid's use and must not be
    // resized meanwhile.
    map = cells.data();
}

void write_file(const std::string &name, const std::string &bytes)
{
    std::ofstream f(name, std::ios::binary);
    f.write(bytes.data(), (std::streamsize)bytes.size());
}

std::string read_file(const std::string &name)
{
    std::ifstream f(name, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

std::string cel_strip(int count, int w, int h, int seed)
{
    std::string out;
    for (int k = 0; k < count; k++) {
        out += std::string(bombmaze::CEL_HEADER, 'H');
        for (int j = 0; j < bombmaze::CEL_PALETTE; j++)
            out += (char)((j + k) % 64);
        for (int i = 0; i < w * h; i++)
            out += (char)((i + 7 * k + seed) % 251 + 1);
    }
    return out;
}

void write_game_pictures()
{
    write_file("txt1sm.cel", cel_strip(1, 64, 64, 0));
    write_file("tutoni.cel", cel_strip(8, 128, 128, 1));
    write_file("mufloni.cel", cel_strip(8, 128, 128, 2));
    write_file("bomby.cel", cel_strip(4, 64, 64, 3));
    write_file("bumy.cel", cel_strip(4, 128, 128, 4));
    write_file("bonus1.cel", cel_strip(1, 64, 64, 5));
    write_file("bonus2.cel", cel_strip(1, 64, 64, 6));
}

}  // namespace testing_support
