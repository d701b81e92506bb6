// A bound on every test of the binary, in one process or one per test: a test
// still running after BOMBMAZE_TEST_BOUND seconds (120 by default) ends the
// run with its name and the scripted platform's clock, so that a hang says
// where it is instead of waiting for CTest's timeout. The bound is on real
// time only as a net: no test reads it.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/script/script.h"

namespace {

int bound = 120;
char running[512];  // the test's full name, made before the alarm is set

void say(const char *s)
{
    ssize_t r = write(2, s, std::strlen(s));
    (void)r;
}

void saynumber(long long v)
{
    char digits[24];
    int n = 0;
    bool negative = v < 0;
    unsigned long long u = negative ? 0ULL - (unsigned long long)v : (unsigned long long)v;
    do {
        digits[n++] = (char)('0' + u % 10);
        u /= 10;
    } while (u != 0);
    char out[26];
    int k = 0;
    if (negative)
        out[k++] = '-';
    while (n > 0)
        out[k++] = digits[--n];
    out[k] = 0;
    say(out);
}

// Only calls that are safe in a signal handler.
void expired(int)
{
    say("\nwatchdog: ");
    say(running);
    say(" still running after ");
    saynumber(bound);
    say(" s; the scripted platform's clock stands at ");
    saynumber(bombmaze::script::now());
    say(" ms\n");
    _exit(124);
}

class Watchdog : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &t) override
    {
        std::snprintf(running, sizeof running, "%s.%s", t.test_suite_name(), t.name());
        signal(SIGALRM, expired);
        alarm((unsigned)bound);
    }
    void OnTestEnd(const ::testing::TestInfo &) override { alarm(0); }
};

const bool installed = [] {
    if (const char *e = std::getenv("BOMBMAZE_TEST_BOUND"); e != nullptr && std::atoi(e) > 0)
        bound = std::atoi(e);
    ::testing::UnitTest::GetInstance()->listeners().Append(new Watchdog);
    return true;
}();

}  // namespace
