/*
 * Aborts on a failed check and keeps one scratch directory, which later calls share.
 */
#include "kit/fuzz.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "kit/files.h"

namespace kit {

void fuzz_assert(bool cond, const char *msg)
{
    if (!cond) {
        std::fprintf(stderr, "fuzz check failed: %s\n", msg);
        std::abort();
    }
}

const std::string &fuzz_temp_dir()
{
    static std::string dir;
    if (dir.empty()) {
        dir = make_temp_dir("bombmaze-fuzz");
        fuzz_assert(!dir.empty(), "mkdtemp failed");
        // Registered after dir is constructed, so at exit this runs before dir is destroyed and
        // can still read the path.
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        });
    }
    return dir;
}

std::string fuzz_temp_file(const char *name)
{
    return fuzz_temp_dir() + "/" + name;
}

}  // namespace kit
