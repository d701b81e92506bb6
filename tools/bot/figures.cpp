/*
 * Reduces the bot's runs on a level to counts and quartiles, lays them out as a table, and carries
 * them through a CSV file and back. figures_of sorts the clear times and passes them to quantile,
 * whose -1 for an empty list marks a level that was never cleared. That mark travels through the
 * file as an ordinary number, and the table shows it as a dash. HEADER is written by one side and
 * demanded by the other, so a change of columns must touch it and both row formats together.
 */
#include "figures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "base/files.h"

namespace bombmaze {

namespace {

const char HEADER[] = "level,runs,cleared,deaths,timeouts,median_s,q1_s,q3_s";

std::string seconds(double s)
{
    if (s < 0)
        return "-";
    char b[32];
    std::snprintf(b, sizeof b, "%.1f s", s);
    return b;
}

}  // namespace

// Interpolates linearly at position (size - 1) * p. For 10, 20, 30, 40 and p = 0.25 that is 0.75,
// so lo = 0, hi = 1 and the result is 10 + 10 * 0.75 = 17.5. The cap on hi keeps p = 1 inside the
// vector.
double quantile(const std::vector<double> &sorted, double p)
{
    if (sorted.empty())
        return -1;
    double h = (double)(sorted.size() - 1) * p;
    size_t lo = (size_t)std::floor(h), hi = std::min(lo + 1, sorted.size() - 1);
    return sorted[lo] + (sorted[hi] - sorted[lo]) * (h - (double)lo);
}

LevelFigures figures_of(const std::string &level, const std::vector<BotRun> &runs)
{
    LevelFigures f;
    f.level = level;
    std::vector<double> times;
    for (const BotRun &r : runs) {
        f.runs++;
        // A cleared run counts as cleared even if died is set as well, so each run lands in
        // exactly one count and the three add up to runs, which read_figures insists on.
        if (r.cleared) {
            f.cleared++;
            times.push_back((double)r.clearms / 1000);
        } else if (r.died) {
            f.deaths++;
        } else {
            f.timeouts++;
        }
    }
    std::sort(times.begin(), times.end());
    f.median = quantile(times, 0.5);
    f.q1 = quantile(times, 0.25);
    f.q3 = quantile(times, 0.75);
    return f;
}

std::string figures_table(const std::vector<LevelFigures> &levels)
{
    std::string out;
    char line[256];
    std::snprintf(line, sizeof line, "%-20s %5s %8s %10s %12s %10s %10s %7s %9s\n", "level", "runs", "cleared",
                  "clear rate", "median time", "1st qu.", "3rd qu.", "deaths", "timeouts");
    out += line;
    double total = 0;
    int without = 0;
    for (const LevelFigures &f : levels) {
        std::snprintf(line, sizeof line, "%-20s %5d %8d %9.0f%% %12s %10s %10s %7d %9d\n", f.level.c_str(), f.runs,
                      f.cleared, f.runs > 0 ? 100.0 * f.cleared / f.runs : 0.0, seconds(f.median).c_str(),
                      seconds(f.q1).c_str(), seconds(f.q3).c_str(), f.deaths, f.timeouts);
        out += line;
        // A median of -1 must stay out of the sum, or each uncleared level would take a second off
        // the total.
        if (f.median >= 0)
            total += f.median;
        else
            without++;
    }
    std::snprintf(line, sizeof line, "total of the medians: %.1f s over %zu levels", total, levels.size() - without);
    out += line;
    if (without > 0) {
        std::snprintf(line, sizeof line, " (%d never cleared)", without);
        out += line;
    }
    out += "\n";
    return out;
}

bool write_figures(const char *path, const std::vector<LevelFigures> &levels, std::string &why)
{
    std::ofstream f(path);
    f << HEADER << "\n";
    for (const LevelFigures &l : levels) {
        char line[256];
        std::snprintf(line, sizeof line, "%s,%d,%d,%d,%d,%.3f,%.3f,%.3f\n", l.level.c_str(), l.runs, l.cleared,
                      l.deaths, l.timeouts, l.median, l.q1, l.q3);
        f << line;
    }
    // Closing flushes what is still buffered, so the test below catches a late write error as well
    // as a file that never opened.
    f.close();
    if (!f) {
        why = std::string("cannot write ") + path;
        return false;
    }
    return true;
}

// On false, levels may already hold the rows before the bad one, so it is to be used only after
// true.
bool read_figures(const char *path, std::vector<LevelFigures> &levels, std::string &why)
{
    // Far more than the figures of any sequence of levels take.
    constexpr long long MAXFIGURES = 16 << 20;
    std::string text, unread;
    if (!read_whole(path, MAXFIGURES, &text, &unread)) {
        why = std::string("cannot read ") + path + ": " + unread;
        return false;
    }
    std::istringstream f(text);
    levels.clear();
    std::string line;
    int n = 0;
    while (std::getline(f, line)) {
        n++;
        if (n == 1) {
            if (line != HEADER) {
                why = std::string(path) + ":1: not a figures file";
                return false;
            }
            continue;
        }
        if (line.empty())
            continue;
        // Blanks let the stream operators split the fields, so a level name must hold no comma or
        // space inside it: the extra field would get the row refused.
        std::replace(line.begin(), line.end(), ',', ' ');
        std::istringstream in(line);
        LevelFigures l;
        std::string rest;
        if (!(in >> l.level >> l.runs >> l.cleared >> l.deaths >> l.timeouts >> l.median >> l.q1 >> l.q3) ||
            (in >> rest) || l.runs < 0 || l.cleared + l.deaths + l.timeouts != l.runs) {
            why = std::string(path) + ":" + std::to_string(n) + ": not a line of figures";
            return false;
        }
        levels.push_back(l);
    }
    return true;
}

}  // namespace bombmaze
