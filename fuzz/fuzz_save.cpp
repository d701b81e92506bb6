// Fuzzes the save loader together with a level: the input is a level file,
// the eight bytes "\n#save#\n", then a save file. A save that loads is played
// for 200 ticks, saved and loaded again; nothing may break or leak.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "assets/pictures.h"
#include "fuzz_support.h"
#include "save_play.h"

using namespace bombmaze;

namespace {

// The game reads and writes its files in the current directory; libFuzzer's
// corpus and artifact paths are relative to the one it was started in.
int home = -1;

void enter(const char *dir)
{
    fuzz_assert(chdir(dir) == 0, "cannot enter a directory");
}

void leave()
{
    fuzz_assert(fchdir(home) == 0, "cannot go back to the start directory");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    home = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    fuzz_assert(home >= 0, "no start directory");
    enter(BOMBMAZE_DATA_DIR);
    fuzz_assert(load_textures() == 1 && load_sprites() == 1, "the run directory's pictures do not load");
    leave();
    newhead(&head);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string SEP = "\n#save#\n";
    std::string in((const char *)data, size);
    size_t at = in.find(SEP);
    std::string level = at == std::string::npos ? std::string() : in.substr(0, at);
    std::string save = at == std::string::npos ? in : in.substr(at + SEP.size());
    enter(fuzz_temp_dir().c_str());
    save_play::Outcome o = save_play::run(level, save, 200, true);
    leave();
    fuzz_assert(o.fault.empty(), o.fault.c_str());
    return 0;
}
