// Running a piece of a test in a child process with a bound, so that code that
// waits or spins for ever fails the test instead of stalling the suite.
#pragma once

#include <functional>
#include <string>

namespace kit {

constexpr int CHILD_BOUND_S = 10;  // far beyond any answer expected; only a hang reaches it

// Runs f in a child process: its exit status (f's result, 0 to 255); -1 when
// the child had not ended after CHILD_BOUND_S seconds (it is then killed),
// -2 when it died of a signal, -3 when no child could be made.
int bounded(const std::function<int()> &f);
// A status of bounded in words, for a failure message.
std::string outcome(int status);

}  // namespace kit
