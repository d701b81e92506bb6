// Fuzzes the save loader together with a level: the input is a level file,
// the eight bytes "\n#save#\n", then a save file. A save that loads is played
// for 200 ticks, saved and loaded again; nothing may break or leak. The save
// may end in the block of broken walls, and in the seal of the default look's files.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "assets/pictures.h"
#include "kit/fuzz.h"
#include "kit/saveplay.h"
#include "world/objects.h"

using namespace bombmaze;
using namespace kit;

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
    fuzz_assert(load_textures() == 1 && load_sprites() == 1 && load_txtz() == 1,
                "the run directory's pictures do not load");
    leave();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string level, save;
    split_save_input(std::string((const char *)data, size), &level, &save);
    enter(fuzz_temp_dir().c_str());
    SaveRun o = run_save(level, save, 200, true);
    leave();
    fuzz_assert(o.fault.empty(), o.fault.c_str());
    return 0;
}
