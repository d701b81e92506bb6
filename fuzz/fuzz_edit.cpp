// Fuzzes the level editor's file model: any bytes open as the editor opens a
// file (the checker's verdict and the view included) and save back to the same
// bytes, which open again to the same lines; the cells the model names are
// those bytes; nothing is left held.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "assets/pictures.h"
#include "base/myalloc.h"
#include "editor.h"
#include "kit/files.h"
#include "kit/fuzz.h"
#include "level.h"

using namespace bombmaze;
using namespace kit;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    int home = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    fuzz_assert(home >= 0, "no start directory");
    fuzz_assert(chdir(BOMBMAZE_DATA_DIR) == 0, "cannot enter the run directory");
    fuzz_assert(load_textures() == 1 && load_sprites() == 1 && load_txtz() == 1,
                "the run directory's pictures do not load");
    fuzz_assert(fchdir(home) == 0 && close(home) == 0, "cannot go back to the start directory");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string path = fuzz_temp_file("level"), saved = fuzz_temp_file("saved");
    const std::string b((const char *)data, size);
    fuzz_assert(write_file(path, b), "cannot write the scratch file");
    const long long held = memcnt;
    std::string why;
    fuzz_assert(edit_open(path, &why) == 1, why.c_str());
    fuzz_assert(memcnt == held, "opening a file leaves memory held");
    fuzz_assert(ed.hasfile && !ed.modified && ed.saved == b, "a file opened is not held as read");
    fuzz_assert(bytes(ed.level) == b, "the model of a file opened is not its bytes");

    // Each cell is the pair of bytes at its place, and a line's lone last byte is no cell.
    const Level &l = ed.level;
    const int w = width(l), h = height(l);
    for (int r = 0; r < h; r++) {
        const std::string line = r < (int)l.lines.size() ? l.lines[(size_t)r] : "";
        fuzz_assert(line.size() / 2 <= (size_t)w, "a line is wider than the grid");
        for (size_t x = 0; x < line.size() / 2; x++)
            fuzz_assert(cell(l, (int)x, r) == line.substr(x * 2, 2), "a cell is not its bytes");
        fuzz_assert(!hascell(l, (int)(line.size() / 2), r), "a cell past the line's end");
    }

    fuzz_assert(writelevel(saved, ed.level, &why) == 1, why.c_str());
    fuzz_assert(read_file(saved) == b, "a file opened and saved is not the same file");
    Level again;
    fuzz_assert(readlevel(saved, &again, &why) == 1, why.c_str());
    fuzz_assert(again.lines == ed.level.lines, "a file saved opens to other lines");
    return 0;
}
