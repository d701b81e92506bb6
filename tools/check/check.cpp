#include "check.h"

#include "world/game.h"
#include "world/map.h"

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
}  // namespace

int check_level(const char *path, FILE *out)
{
    Ctx ctx{path, out};
    map_report = print;
    map_report_ctx = &ctx;
    int ok = load_map(path, 0);
    map_report = nullptr;
    map_report_ctx = nullptr;
    if (!ok)
        return 0;
    std::fprintf(out, "%s: %d x %d, start %d:%d\n", path, mapxsize, mapysize, plx, ply);
    free_map();
    return 1;
}

}  // namespace bombmaze
