// Fuzzes the level file loader, fresh and grid-only: any bytes either load into
// a sound grid or are refused with nothing left behind.
#include <cstdint>
#include <string>

#include "kit/files.h"
#include "kit/fuzz.h"
#include "kit/levelcheck.h"
#include "world/objects.h"

using namespace bombmaze;
using namespace kit;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static std::string path = fuzz_temp_file("level");
    fuzz_assert(write_file(path, std::string((const char *)data, size)), "cannot write the scratch file");
    int loaded = 0;
    const char *fault = load_fault(path.c_str(), &loaded);
    fuzz_assert(fault == nullptr, fault);
    return 0;
}
