// Files for tests, fuzz targets and benchmarks: fresh temporary directories,
// whole files written and read, and the 32-bit little-endian fields of the
// game's save file.
#pragma once

#include <cstddef>
#include <string>

namespace kit {

// Makes a fresh directory name-XXXXXX under $TMPDIR (/tmp when unset); its
// path, or "" when none can be made.
std::string make_temp_dir(const char *name);

// A fresh temporary directory that is the current one while it lives; at its
// end the old current directory comes back and this one goes, files and all.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

private:
    std::string path_;
    std::string old_;
};

// Replaces the file with bytes; false when it could not be written whole.
bool write_file(const std::string &name, const std::string &bytes);
// The file's bytes; "" when it cannot be read.
std::string read_file(const std::string &name);

// v as the four bytes of a little-endian field.
std::string le(int v);
// The little-endian field at offset at of bytes (which must hold it).
int field(const std::string &bytes, size_t at);

}  // namespace kit
