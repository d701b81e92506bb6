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

#include "assets/episode.h"
#include "assets/pictures.h"
#include "base/settings.h"
#include "bot.h"
#include "figures.h"
#include "frontend/session.h"

namespace {

using namespace bombmaze;

const char USAGE[] =
    "usage: bombmaze-bot [--data DIR] --level NAME [--seed N] [--limit S] [--record FILE] [--trace N]\n"
    "       bombmaze-bot [--data DIR] --report [--level NAME] [--runs N] [--jobs J] [--limit S] [--csv FILE]\n"
    "       bombmaze-bot [--data DIR] --demos DIR\n"
    "Levels by file name, in the data directory: level1 ... level4, mapa, or any\n"
    "other level file. The report and the demos take every level of the episode\n"
    "unless --level names one. The data directory holds the pictures and levels\n"
    "(the current directory by default); --limit gives each run that many seconds\n"
    "of play (300 by default); --csv writes the report's figures to FILE as well;\n"
    "--trace 1 prints what the bot does at each pass, --trace 2 a map of the level\n"
    "every 2 s as well.\n";

int fail(const std::string &msg)
{
    std::fprintf(stderr, "bombmaze-bot: %s\n", msg.c_str());
    return 2;
}

// The levels of the report and of the demos: the episode's, in its order; the
// classic sequence and the custom map when the data directory lists none.
// Only the list is read: the bot plays the levels as classic mode numbers them,
// so that a level's demo is the same whichever list is in use.
std::vector<std::string> levelsplayed(void)
{
    std::vector<std::string> names;
    std::vector<EpisodeLevel> list;
    std::string why;
    if (read_episode(EPISODE_FILE, list, why)) {
        for (const EpisodeLevel &l : list)
            names.push_back(l.file);
        return names;
    }
    std::fprintf(stderr, "bombmaze-bot: no episode list (%s): the classic levels and the custom map\n", why.c_str());
    for (int i = 1; i <= LEVELS; i++)
        names.push_back(levnam[i]);
    names.push_back(levnam[0]);
    return names;
}

bool number(const char *s, long *v)
{
    char *end = nullptr;
    *v = std::strtol(s, &end, 10);
    return end != s && *end == '\0' && *v > 0;
}

struct Result {
    size_t level;  // its place in the report's list
    unsigned seed;
    BotRun run;
};

// Every (level, seed) of the report, shared among jobs forked processes.
std::vector<Result> runall(const std::vector<std::string> &levels, int runs, int jobs, long long limit)
{
    std::vector<Result> all;
    for (size_t l = 0; l < levels.size(); l++)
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
            for (size_t i = (size_t)j; i < all.size(); i += (size_t)jobs) {
                BotRun r = bot_play(levels[all[i].level].c_str(), all[i].seed, limit, nullptr);
                if (write(fd[1], &r, sizeof r) != (ssize_t)sizeof r)
                    _exit(1);
            }
            _exit(0);
        }
        close(fd[1]);
        fds.push_back(fd[0]);
        kids.push_back(pid);
    }
    for (size_t j = 0; j < fds.size(); j++) {
        for (size_t i = j; i < all.size(); i += fds.size()) {
            BotRun r;
            size_t got = 0;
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
        waitpid(kids[j], nullptr, 0);
    }
    return all;
}

int report(const std::vector<std::string> &levels, int runs, int jobs, long long limit, const std::string &csv)
{
    std::vector<Result> all = runall(levels, runs, jobs, limit);
    std::vector<LevelFigures> figs;
    for (size_t l = 0; l < levels.size(); l++) {
        std::vector<BotRun> mine;
        for (const Result &r : all)
            if (r.level == l) {
                if (!r.run.loaded)
                    return fail("the level file " + levels[l] + " does not load: see bombmaze-check");
                mine.push_back(r.run);
            }
        figs.push_back(figures_of(levels[l], mine));
    }
    std::fputs(figures_table(figs).c_str(), stdout);
    std::string why;
    if (!csv.empty() && !write_figures(csv.c_str(), figs, why))
        return fail(why);
    return 0;
}

// One winning run of each level, from the lowest seed that wins, as DIR/<level>.dem.
int demos(const std::vector<std::string> &levels, const std::string &dir, long long limit)
{
    int status = 0;
    for (const std::string &l : levels) {
        std::string path = dir + "/" + std::filesystem::path(l).filename().string() + ".dem";
        bool done = false;
        for (unsigned seed = 1; seed <= 200 && !done; seed++) {
            BotRun r = bot_play(l.c_str(), seed, limit, path.c_str());
            if (r.cleared) {
                std::printf("%s: seed %u, cleared in %.1f s -> %s\n", l.c_str(), seed, r.clearms / 1000.0,
                            path.c_str());
                done = true;
            }
        }
        if (!done) {
            std::remove(path.c_str());
            std::fprintf(stderr, "bombmaze-bot: no winning run of %s in 200 seeds\n", l.c_str());
            status = 1;
        }
    }
    return status;
}

int run(int argc, char **argv)
{
    const char *data = nullptr, *level = nullptr, *record = nullptr, *demodir = nullptr, *csv = nullptr;
    long seed = 1, runs = 50, jobs = 1, limit = 300, trace = 0;
    bool doreport = false;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        bool more = i + 1 < argc;
        if (a == "--report") {
            doreport = true;
        } else if (a == "--data" && more) {
            data = argv[++i];
        } else if (a == "--level" && more) {
            level = argv[++i];
        } else if (a == "--record" && more) {
            record = argv[++i];
        } else if (a == "--csv" && more) {
            csv = argv[++i];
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
    if ((level != nullptr && !doreport) + doreport + (demodir != nullptr) != 1 || (csv != nullptr && !doreport)) {
        std::fputs(USAGE, stderr);
        return 2;
    }
    // Paths of the command line before the move into the data directory.
    std::string demoabs = demodir != nullptr ? std::filesystem::absolute(demodir).string() : "";
    std::string recabs = record != nullptr ? std::filesystem::absolute(record).string() : "";
    std::string csvabs = csv != nullptr ? std::filesystem::absolute(csv).string() : "";
    if (data != nullptr && chdir(data) != 0)
        return fail(std::string("no data directory ") + data);
    // Nothing is shown: the classic view needs no overlay pictures, and no sound is opened.
    classic = 1;
    mute = 1;
    if (!load_textures() || !load_sprites())
        return fail("the pictures are missing: run it in the data directory, or give --data DIR");
    std::vector<std::string> levels = level != nullptr ? std::vector<std::string>{level} : levelsplayed();
    if (doreport)
        return report(levels, (int)runs, (int)jobs, limit * 1000, csvabs);
    if (demodir != nullptr)
        return demos(levels, demoabs, limit * 1000);
    bot_trace((int)trace);
    BotRun r = bot_play(level, (unsigned)seed, limit * 1000, record != nullptr ? recabs.c_str() : nullptr);
    if (!r.loaded)
        return fail(std::string("the level file ") + level + " does not load: see bombmaze-check");
    std::printf("%s seed %ld: %s after %.1f s, %d bombs\n", level, seed,
                r.cleared ? "cleared"
                : r.died  ? "died"
                          : "timed out",
                (r.cleared ? r.clearms : r.endms) / 1000.0, r.bombs);
    return r.cleared ? 0 : 1;
}

}  // namespace

int main(int argc, char **argv)
{
    return run(argc, argv);
}
