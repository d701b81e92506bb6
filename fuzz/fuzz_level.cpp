// Fuzzes the level file loader, fresh and grid-only: any bytes either load into
// a sound grid or are refused with nothing left behind.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "level_check.h"

using namespace bombmaze;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static std::string path = fuzz_temp_file("level");
    if (head == nullptr)
        newhead(&head);
    fuzz_write(path, data, size);
    int loaded = 0;
    const char *fault = level_check::load_fault(path.c_str(), &loaded);
    fuzz_assert(fault == nullptr, fault);
    return 0;
}
