// Fuzzes the demo reader and the replay: the input is a demo file. It is
// read; what reads is written again and must read back the same; then it is
// played back headless against three small levels of its own (the seeds are
// recordings of them), and nothing may break or leak, whatever its passes say.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "base/myalloc.h"
#include "frontend/demo.h"
#include "frontend/session.h"
#include "kit/files.h"
#include "kit/fuzz.h"
#include "platform/script/script.h"
#include "world/objects.h"

using namespace bombmaze;
using namespace kit;

namespace {

// The levels the seeds were recorded on: a clear, a save and a load, a death.
const char *LEVELS_[3] = {
    "Z Z Z Z Z Z Z Z Z \n"
    "Z P  1    z     Z \n"
    "Z   Z   Z   Z   Z \n"
    "Z    2      T   Z \n"
    "Z Z Z Z Z Z Z Z Z ",
    "Z Z Z Z Z Z Z Z Z Z Z Z Z \n"
    "Z P  2 1  z       z     Z \n"
    "Z   Z   Z   Z   Z   Z   Z \n"
    "Z         z       T     Z \n"
    "Z Z Z Z Z Z Z Z Z Z Z Z Z ",
    "Z Z Z Z Z Z \n"
    "Z P     T Z \n"
    "Z Z Z Z Z Z ",
};

int home = -1;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    home = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    fuzz_assert(home >= 0, "no start directory");
    fuzz_assert(chdir(fuzz_temp_dir().c_str()) == 0, "cannot enter the scratch directory");
    for (int i = 0; i < 3; i++)
        fuzz_assert(write_file(levnam[i + 1], LEVELS_[i]), "cannot write a level");
    fuzz_assert(fchdir(home) == 0, "cannot go back to the start directory");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Demo d;
    std::string why;
    if (demo_parse(data, size, &d, &why) != 0) {
        fuzz_assert(!why.empty(), "a refused demo without a reason");
        return 0;
    }
    std::string again = demo_bytes(d);
    Demo e;
    fuzz_assert(demo_parse((const unsigned char *)again.data(), again.size(), &e, &why) == 0,
                "a demo as written does not read back");
    fuzz_assert(demo_bytes(e) == again, "a demo read back is not the one written");

    fuzz_assert(chdir(fuzz_temp_dir().c_str()) == 0, "cannot enter the scratch directory");
    World w;
    long long before = memcnt;
    script::reset();
    int st = demo_replay(w, d, REPLAY_HEADLESS, 1, &why);
    fuzz_assert(st == 0 || !why.empty(), "a replay stopped without a reason");
    release_game(w);
    fuzz_assert(memcnt == before, "the replay left something held");
    fuzz_assert(fchdir(home) == 0, "cannot go back to the start directory");
    return 0;
}
