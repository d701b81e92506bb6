// What many runs of the bot on each level came to: the report's figures, as
// a table on the screen and as a CSV file that the curve is drawn from.
#pragma once

#include <string>
#include <vector>

#include "bot.h"

namespace bombmaze {

// The figures of one level over its runs. The times are of the cleared runs
// alone, in seconds; -1 when none was cleared.
struct LevelFigures {
    std::string level;                     // the level file
    int runs = 0;                          // runs played
    int cleared = 0;                       // runs the bot cleared
    int deaths = 0;                        // runs the player was hit in
    int timeouts = 0;                      // runs that ran out of time, neither cleared nor lost
    double median = -1, q1 = -1, q3 = -1;  // time to the clear: the median, first and third quartiles
};

// The p-quantile (0 to 1) of sorted values, between the two nearest ranks; -1 for none.
double quantile(const std::vector<double> &sorted, double p);
// The figures of level from its runs.
LevelFigures figures_of(const std::string &level, const std::vector<BotRun> &runs);
// The report's table of the levels, one line each, and the total of their medians.
std::string figures_table(const std::vector<LevelFigures> &levels);
// The levels' figures as CSV under path, a header line first; false with why.
bool write_figures(const char *path, const std::vector<LevelFigures> &levels, std::string &why);
// The figures back from such a file; false with why (file:line).
bool read_figures(const char *path, std::vector<LevelFigures> &levels, std::string &why);

}  // namespace bombmaze
