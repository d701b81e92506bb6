/*
 * Forks to run a function, polls for its end, and turns the wait status into codes that outcome
 * puts in words.
 */
#include "kit/child.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

namespace kit {

int bounded(const std::function<int()> &f)
{
    // Otherwise the child would inherit pending output and could write it a second time.
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        alarm(CHILD_BOUND_S + 5);  // should the parent be gone
        // Skips the exit handlers and stdio buffers inherited from the parent.
        _exit(f() & 0xFF);
    }
    if (pid < 0)
        return -3;
    struct timespec pause = {0, 10 * 1000 * 1000};
    for (int i = 0; i < CHILD_BOUND_S * 100; i++) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
        nanosleep(&pause, nullptr);
    }
    kill(pid, SIGKILL);
    // Reaps the killed child, so that no zombie stays.
    waitpid(pid, nullptr, 0);
    return -1;
}

std::string outcome(int status)
{
    if (status == -1)
        return "still running after " + std::to_string(CHILD_BOUND_S) + " s";
    if (status == -2)
        return "killed by a signal";
    if (status == -3)
        return "no child process";
    return "status " + std::to_string(status);
}

}  // namespace kit
