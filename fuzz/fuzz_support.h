// Helpers shared by the fuzz targets: a scratch file per process, and a check
// that turns a broken promise into a crash the fuzzer records.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

// Aborts with msg when cond is false, so libFuzzer saves the input.
inline void fuzz_assert(bool cond, const char *msg)
{
    if (!cond) {
        std::fprintf(stderr, "fuzz check failed: %s\n", msg);
        std::abort();
    }
}

// The scratch directory of this process; removed, with its files, at exit.
inline const std::string &fuzz_temp_dir()
{
    static std::string dir;
    if (dir.empty()) {
        const char *tmp = std::getenv("TMPDIR");
        std::string tmpl = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/bombmaze-fuzz-XXXXXX";
        fuzz_assert(mkdtemp(tmpl.data()) != nullptr, "mkdtemp failed");
        dir = tmpl;
        std::atexit([] { std::filesystem::remove_all(dir); });
    }
    return dir;
}

// The path of a file in the scratch directory.
inline std::string fuzz_temp_file(const char *name)
{
    return fuzz_temp_dir() + "/" + name;
}

// Replaces the file at path with the bytes.
inline void fuzz_write(const std::string &path, const uint8_t *data, size_t size)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    fuzz_assert(f != nullptr, "cannot write the scratch file");
    fuzz_assert(size == 0 || std::fwrite(data, 1, size, f) == size, "short write of the scratch file");
    fuzz_assert(std::fclose(f) == 0, "cannot close the scratch file");
}
