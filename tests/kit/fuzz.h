// Helpers of the fuzz targets: a check that turns a broken promise into a
// crash the fuzzer records, and a scratch directory per process.
#pragma once

#include <string>

namespace kit {

// Aborts with msg when cond is false, so libFuzzer saves the input.
void fuzz_assert(bool cond, const char *msg);

// The scratch directory of this process, made on first use; removed, with
// its files, at exit.
const std::string &fuzz_temp_dir();

// The path of a file in the scratch directory.
std::string fuzz_temp_file(const char *name);

}  // namespace kit
