/*
 * Handles scratch directories, whole files and four-byte integers. TempDir changes the current
 * directory of the whole process, so nested ones must end in reverse order.
 */
#include "kit/files.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kit {

std::string make_temp_dir(const char *name)
{
    const char *tmp = std::getenv("TMPDIR");
    std::string tmpl = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/" + name + "-XXXXXX";
    if (mkdtemp(tmpl.data()) == nullptr)
        return "";
    return tmpl;
}

TempDir::TempDir()
{
    path_ = make_temp_dir("bombmaze-test");
    if (path_.empty())
        throw std::runtime_error("mkdtemp failed");
    old_ = std::filesystem::current_path().string();
    std::filesystem::current_path(path_);
}

TempDir::~TempDir()
{
    // With an error code these calls report failure without throwing out of the destructor.
    std::error_code ec;
    std::filesystem::current_path(old_, ec);
    std::filesystem::remove_all(path_, ec);
}

bool write_file(const std::string &name, const std::string &bytes)
{
    std::ofstream f(name, std::ios::binary);
    f.write(bytes.data(), (std::streamsize)bytes.size());
    // Closing flushes the buffer, so a late write error still shows in fail().
    f.close();
    return !f.fail();
}

std::string read_file(const std::string &name)
{
    std::ifstream f(name, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

std::string le(int v)
{
    std::string s(4, '\0');
    // For example, 258 gives the bytes 2, 1, 0, 0.
    for (int i = 0; i < 4; i++)
        s[i] = (char)((unsigned)v >> (8 * i));
    return s;
}

int field(const std::string &bytes, size_t at)
{
    unsigned v = 0;
    // The cast keeps bytes from 0x80 up from being sign-extended over the higher ones.
    for (int i = 3; i >= 0; i--)
        v = v << 8 | (unsigned char)bytes[at + i];
    return (int)v;
}

}  // namespace kit
