// Each test starts with the run-wide paths a new process has. The program sets
// them once at start-up; in a run of the whole binary in one process, a test
// that ran the program would otherwise leave the next test saving into its
// removed directory.
#include <gtest/gtest.h>

#include "base/paths.h"

namespace {

class Fresh : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        bombmaze::savedir.clear();
        bombmaze::shotdir.clear();
    }
};

const bool installed = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new Fresh);
    return true;
}();

}  // namespace
