// bombmaze-bot: a player that plays the levels through the key table on the
// scripted platform, faster than real time; its figures, and the demos of its
// winning runs.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/pictures.h"
#include "base/settings.h"
#include "bot.h"
#include "frontend/session.h"

namespace {

using namespace bombmaze;

// The default limit quoted here is set in run, so the two must change together.
const char USAGE[] =
    "usage: bombmaze-bot [--data DIR] --level NAME [--seed N] [--limit S] [--record FILE] [--trace N]\n"
    "       bombmaze-bot [--data DIR] --report [--level NAME] [--runs N] [--jobs J] [--limit S]\n"
    "       bombmaze-bot [--data DIR] --demos DIR\n"
    "Levels by file name: level1 ... level4, mapa, or any level file of the data\n"
    "directory (played as the custom map). The data directory holds the\n"
    "pictures and levels (the current directory by default); --limit gives each\n"
    "run that many seconds of play (300 by default); --trace 1 prints what the\n"
    "bot does at each pass, --trace 2 a map of the level every 2 s as well.\n";

int fail(const std::string &msg)
{
    std::fprintf(stderr, "bombmaze-bot: %s\n", msg.c_str());
    return 2;
}

// Gives the index into levnam, where 0 is the custom map and 1 to LEVELS the sequence, or -1 for a
// name not in the table.
int levelof(const char *name)
{
    for (int i = 0; i <= LEVELS; i++)
        if (std::strcmp(levnam[i], name) == 0)
            return i;
    return -1;
}

// The order of the report and of the demos: the sequence, then the custom map.
const int ORDER[LEVELS + 1] = {1, 2, 3, 4, 0};

// Accepts only a whole decimal number above zero: "12x" stops at the x and "0" fails the last
// test. *v is overwritten even on failure, so callers pass a scratch variable.
bool number(const char *s, long *v)
{
    char *end = nullptr;
    *v = std::strtol(s, &end, 10);
    return end != s && *end == '\0' && *v > 0;
}

// One planned play: level and seed are fixed before the forks, and run keeps its defaults until
// the child's answer is read.
struct Result {
    int level;
    unsigned seed;
    BotRun run;
};

// Every (level, seed) of the report, shared among jobs forked processes.
std::vector<Result> runall(const std::vector<int> &levels, int runs, int jobs, long long limit)
{
    // The list is complete before the first fork, so parent and children agree on what index i
    // means and only the BotRun has to cross the pipe.
    std::vector<Result> all;
    for (int l : levels)
        for (int s = 1; s <= runs; s++)
            all.push_back({l, (unsigned)s, {}});
    std::vector<int> fds;
    std::vector<pid_t> kids;
    for (int j = 0; j < jobs; j++) {
        int fd[2];
        if (pipe(fd) != 0)
            break;
        pid_t pid = fork();
        if (pid == 0) {
            close(fd[0]);
            // Child j takes every jobs-th play from j on: with 3 jobs and 7 plays, child 0 has 0,
            // 3 and 6, child 1 has 1 and 4, child 2 has 2 and 5.
            for (size_t i = (size_t)j; i < all.size(); i += (size_t)jobs) {
                BotRun r = bot_play(all[i].level, all[i].seed, limit, nullptr);
                // The raw bytes will do, as the reader is the same program and BotRun holds only
                // plain values, no pointers.
                if (write(fd[1], &r, sizeof r) != (ssize_t)sizeof r)
                    _exit(1);
            }
            // _exit skips the exit handlers and the flushing of stdio buffers copied from the
            // parent, which could otherwise print twice.
            _exit(0);
        }
        // The parent must drop its write end, or read would never report the end of the data after
        // a child stops early. Done before the next fork, it also keeps that end out of later
        // children.
        close(fd[1]);
        fds.push_back(fd[0]);
        kids.push_back(pid);
    }
    for (size_t j = 0; j < fds.size(); j++) {
        for (size_t i = j; i < all.size(); i += fds.size()) {
            BotRun r;
            size_t got = 0;
            // A read may return fewer bytes than asked, so the record is gathered piece by piece.
            // If it stays incomplete, run keeps its defaults, which report counts as a timeout.
            while (got < sizeof r) {
                ssize_t n = read(fds[j], (char *)&r + got, sizeof r - got);
                if (n <= 0)
                    break;
                got += (size_t)n;
            }
            if (got == sizeof r)
                all[i].run = r;
        }
        close(fds[j]);
        // Waiting comes after the pipe is drained, since a child blocked on a full pipe would
        // never exit.
        waitpid(kids[j], nullptr, 0);
    }
    return all;
}

int report(const std::vector<int> &levels, int runs, int jobs, long long limit)
{
    std::vector<Result> all = runall(levels, runs, jobs, limit);
    std::printf("%-8s %5s %8s %10s %12s %7s %9s\n", "level", "runs", "cleared", "clear rate", "median time", "deaths",
                "timeouts");
    for (int l : levels) {
        int n = 0, cleared = 0, deaths = 0;
        std::vector<long long> times;
        for (const Result &r : all)
            if (r.level == l) {
                n++;
                if (r.run.cleared) {
                    cleared++;
                    times.push_back(r.run.clearms);
                } else if (r.run.died) {
                    deaths++;
                }
            }
        std::sort(times.begin(), times.end());
        char median[32] = "-";
        if (!times.empty()) {
            size_t m = times.size() / 2;
            // An even count takes the mean of the middle two: for 10, 20, 30 and 40 s, m = 2 and
            // the median is 25 s.
            double ms = times.size() % 2 ? (double)times[m] : (times[m - 1] + times[m]) / 2.0;
            std::snprintf(median, sizeof median, "%.1f s", ms / 1000);
        }
        // n is at least 1 here, as run refuses a --runs of 0 and runall plans each listed level.
        // What was neither cleared nor lost is shown as a timeout.
        std::printf("%-8s %5d %8d %9.0f%% %12s %7d %9d\n", levnam[l], n, cleared, 100.0 * cleared / n, median, deaths,
                    n - cleared - deaths);
    }
    return 0;
}

// One winning run of each level, from the lowest seed that wins, as DIR/<level>.dem.
int demos(const std::string &dir, long long limit)
{
    int status = 0;
    for (int l : ORDER) {
        std::string path = dir + "/" + levnam[l] + ".dem";
        bool done = false;
        for (unsigned seed = 1; seed <= 200 && !done; seed++) {
            // Each attempt records to the same path, and the loop ends at the first win, so the
            // file left behind is the winning run's.
            BotRun r = bot_play(l, seed, limit, path.c_str());
            if (r.cleared) {
                std::printf("%s: seed %u, cleared in %.1f s -> %s\n", levnam[l], seed, r.clearms / 1000.0,
                            path.c_str());
                done = true;
            }
        }
        if (!done) {
            // Without a win the file could only hold a lost run, so it is removed; the other
            // levels are still tried, and the status ends as 1.
            std::remove(path.c_str());
            std::fprintf(stderr, "bombmaze-bot: no winning run of %s in 200 seeds\n", levnam[l]);
            status = 1;
        }
    }
    return status;
}

int run(int argc, char **argv)
{
    const char *data = nullptr, *level = nullptr, *record = nullptr, *demodir = nullptr;
    long seed = 1, runs = 50, jobs = 1, limit = 300, trace = 0;
    bool doreport = false;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        // An option that lacks its value matches no branch below and ends in the usage text.
        bool more = i + 1 < argc;
        if (a == "--report") {
            doreport = true;
        } else if (a == "--data" && more) {
            data = argv[++i];
        } else if (a == "--level" && more) {
            level = argv[++i];
        } else if (a == "--record" && more) {
            record = argv[++i];
        } else if (a == "--demos" && more) {
            demodir = argv[++i];
        } else if ((a == "--seed" || a == "--runs" || a == "--jobs" || a == "--limit") && more) {
            long v;
            if (!number(argv[++i], &v))
                return fail("bad value for " + a + ": " + argv[i]);
            (a == "--seed" ? seed : a == "--runs" ? runs : a == "--jobs" ? jobs : limit) = v;
        } else if (a == "--trace" && more) {
            trace = std::atol(argv[++i]);
        } else {
            std::fputs(USAGE, stderr);
            return 2;
        }
    }
    // Exactly one mode must be chosen. --level is a mode only without --report, where it narrows
    // the report instead: --report --level level1 sums to 1, --level with --demos to 2, and no
    // mode at all to 0.
    if ((level != nullptr && !doreport) + doreport + (demodir != nullptr) != 1) {
        std::fputs(USAGE, stderr);
        return 2;
    }
    // Paths of the command line before the move into the data directory.
    std::string demoabs = demodir != nullptr ? std::filesystem::absolute(demodir).string() : "";
    std::string recabs = record != nullptr ? std::filesystem::absolute(record).string() : "";
    // Must precede the loading of pictures and the access test on the level name, which both work
    // from the current directory.
    if (data != nullptr && chdir(data) != 0)
        return fail(std::string("no data directory ") + data);
    // Nothing is shown: the classic view needs no overlay pictures, and no sound is opened.
    classic = 1;
    mute = 1;
    if (!load_textures() || !load_sprites())
        return fail("the pictures are missing: run it in the data directory, or give --data DIR");
    int l = level != nullptr ? levelof(level) : -1;
    // Any other file of the data directory is played in the custom map's place.
    if (level != nullptr && l < 0 && access(level, R_OK) == 0) {
        // Slot 0 now names this file in lookups and messages alike; the pointer is into argv,
        // which lasts as long as the program.
        levnam[0] = level;
        l = 0;
    }
    if (level != nullptr && l < 0)
        return fail(std::string("no level called ") + level);
    // Limits are given in seconds but played in milliseconds, hence the factor of 1000 here and in
    // the calls below.
    if (doreport)
        return report(l >= 0 ? std::vector<int>{l} : std::vector<int>(ORDER, ORDER + LEVELS + 1), (int)runs, (int)jobs,
                      limit * 1000);
    if (demodir != nullptr)
        return demos(demoabs, limit * 1000);
    bot_trace((int)trace);
    BotRun r = bot_play(l, (unsigned)seed, limit * 1000, record != nullptr ? recabs.c_str() : nullptr);
    // Tested before the summary, since a level that did not load would otherwise be printed as
    // timed out.
    if (!r.loaded)
        return fail(std::string("the level file ") + levnam[l] + " does not load: see bombmaze-check");
    std::printf("%s seed %ld: %s after %.1f s, %d bombs\n", levnam[l], seed,
                r.cleared ? "cleared"
                : r.died  ? "died"
                          : "timed out",
                (r.cleared ? r.clearms : r.endms) / 1000.0, r.bombs);
    // The exit status lets a script tell a win (0) from a loss or timeout (1) and from an error
    // (2, through fail or the usage text).
    return r.cleared ? 0 : 1;
}

}  // namespace

int main(int argc, char **argv)
{
    return run(argc, argv);
}
