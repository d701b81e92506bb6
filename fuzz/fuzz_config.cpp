// Fuzzes the config file's reader and its two writers: any text is read into
// the settings; those settings written whole read back the same without a
// warning; and the settings kept at exit, changed and put into the text as the
// exit does, read back as put while every other setting stays as the text had it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "frame/registry.h"
#include "frame/userconfig.h"
#include "kit/files.h"
#include "kit/fuzz.h"

using namespace bombmaze;
using namespace kit;

namespace {

// A value for each setting kept at exit other than its default, so that the
// exit's writer always has something to change.
std::vector<std::string> other;

// The settings of the file at path, read over the defaults; the warnings in *said.
std::vector<std::string> read(const std::string &path, std::string *said)
{
    char *buf = nullptr;
    size_t len = 0;
    FILE *err = open_memstream(&buf, &len);
    fuzz_assert(err != nullptr, "no stream for the warnings");
    settings_reset();
    int r = readconfig(path, err);
    std::fclose(err);
    *said = std::string(buf, len);
    std::free(buf);
    fuzz_assert(r == 1, "a file that is there does not read");
    return settings_now();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    const std::string path = fuzz_temp_file("other.ini");
    fuzz_assert(write_file(path,
                           "[video]\nfullscreen = on\nwindow = 640x480\n"
                           "[audio]\nvolume = 3\nmute = on\n[game]\noverlay = off\n"),
                "cannot write the scratch file");
    std::string said;
    other = read(path, &said);
    fuzz_assert(said.empty(), "the other values do not read cleanly");
    for (size_t i = 0; i < settings.size(); i++)
        fuzz_assert(!settings[i].kept || other[i] != defaulttext(settings[i]),
                    "a setting kept at exit has no other value");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string in = fuzz_temp_file("in.ini"), whole = fuzz_temp_file("whole.ini");
    fuzz_assert(write_file(in, std::string((const char *)data, size)), "cannot write the scratch file");
    std::string said;
    const std::vector<std::string> was = read(in, &said);

    fuzz_assert(writeconfig(whole, was) == 1, "the whole file is not written");
    fuzz_assert(read(whole, &said) == was, "the file written whole reads back other settings");
    fuzz_assert(said.empty(), "the file written whole reads with a warning");

    std::vector<std::string> now = was;
    for (size_t i = 0; i < settings.size(); i++)
        if (settings[i].kept)
            now[i] = was[i] == other[i] ? defaulttext(settings[i]) : other[i];
    fuzz_assert(updateconfig(in, was, now) == 1, "the settings kept at exit are not written");
    fuzz_assert(read(in, &said) == now, "the text the exit wrote into reads back other settings");
    return 0;
}
