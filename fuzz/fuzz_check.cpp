// Fuzzes the level checker: any bytes give a verdict that agrees with the
// loader, a report naming a place inside the file, and nothing left held.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/myalloc.h"
#include "check.h"
#include "kit/files.h"
#include "kit/fuzz.h"
#include "world/map.h"
#include "world/objects.h"

using namespace bombmaze;
using namespace kit;

namespace {

// Lengths of the file's lines, line feeds not counted.
std::vector<size_t> line_lengths(const uint8_t *data, size_t size)
{
    std::vector<size_t> v(1, 0);
    for (size_t i = 0; i < size; i++) {
        if (data[i] == '\n')
            v.push_back(0);
        else
            v.back()++;
    }
    return v;
}

// Every report line is "path: text" or "path:line:col: text" with the place
// inside the file (a column may point just past the line's last byte).
void check_report(const std::string &path, const std::string &out, const std::vector<size_t> &lines)
{
    size_t pos = 0;
    int count = 0;
    while (pos < out.size()) {
        size_t end = out.find('\n', pos);
        fuzz_assert(end != std::string::npos, "report line without a line feed");
        std::string line = out.substr(pos, end - pos);
        pos = end + 1;
        count++;
        fuzz_assert(line.compare(0, path.size(), path) == 0 && line.size() > path.size() + 2 &&
                        line[path.size()] == ':',
                    "report line does not start with the path");
        const char *rest = line.c_str() + path.size() + 1;
        if (*rest == ' ')
            continue;
        int l = 0, c = 0, n = 0;
        fuzz_assert(std::sscanf(rest, "%d:%d:%n", &l, &c, &n) == 2 && n > 0, "malformed place");
        fuzz_assert(l >= 1 && (size_t)l <= lines.size(), "reported line outside the file");
        fuzz_assert(c >= 1 && (size_t)c <= lines[l - 1] + 1, "reported column outside the line");
    }
    fuzz_assert(count >= 1, "no report at all");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static std::string path = fuzz_temp_file("level");
    fuzz_assert(write_file(path, std::string((const char *)data, size)), "cannot write the scratch file");

    long long base = memcnt;
    char *buf = nullptr;
    size_t len = 0;
    FILE *out = open_memstream(&buf, &len);
    fuzz_assert(out != nullptr, "open_memstream failed");
    int ok = check_level(path.c_str(), out);
    std::fclose(out);
    std::string report(buf, len);
    std::free(buf);

    fuzz_assert(ok == 0 || ok == 1, "verdict is neither 0 nor 1");
    // The checker loads into a world of its own: a grid, an object or a list
    // it kept would still be counted here.
    fuzz_assert(memcnt == base, "memcnt not back at its start");
    check_report(path, report, line_lengths(data, size));

    // The checker's verdict is the game's: the same bytes load as a grid alike.
    World w;
    int game_ok = load_map(w, path.c_str(), 0);
    fuzz_assert(game_ok == ok, "checker and game disagree");
    // An accepted file gets its summary, with the start cell as line and column
    // of the file; a refused one none.
    char summary[128];
    std::snprintf(summary, sizeof summary, "%s: %d x %d, start %d:%d, ", path.c_str(), w.mapxsize, w.mapysize,
                  w.mapysize - w.ply, 2 * w.plx + 1);
    bool has = report.compare(0, std::strlen(summary), summary) == 0;
    fuzz_assert(has == (ok == 1), ok ? "accepted without the summary line" : "refused with a summary line");
    return 0;
}
