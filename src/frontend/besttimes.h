// The best times, kept in "besttimes" in savedir: the best time of each level
// by its file's name and of the whole episode, as text with a version line and
// a checksum; and their table, shown from the menu.
#pragma once

#include <map>
#include <string>

namespace bombmaze {

constexpr const char *BEST_FILE = "besttimes";
constexpr const char *BEST_HEAD = "bombmaze best times 1";  // the version line

// The times, in ms of play.
struct BestTimes {
    std::map<std::string, int> level;  // by level file name; none yet for a name not there
    int episode = -1;                  // a game from the first level to the last; -1 none yet
};

// What reading the file gave.
enum {
    BEST_READ = 0,     // read, or not there: no times yet
    BEST_REFUSED = 1,  // damaged: set aside under another name, the table empty
};

std::string best_text(const BestTimes &b);               // the file's bytes for b
bool best_parse(const std::string &text, BestTimes &b);  // b from a file's bytes; false when damaged
int best_read(BestTimes &b, std::string *said);          // the file into b, or BEST_REFUSED with what to tell
// The file replaced whole by writeatomic: 1, or 0 with the old one kept and why (when given) saying why.
int best_write(const BestTimes &b, std::string *why = nullptr);
std::string best_clock(int ms);      // "m:ss.t"
std::string par_clock(int seconds);  // "m:ss"
void best_table(void);               // the table over the menu until a key goes down

}  // namespace bombmaze
