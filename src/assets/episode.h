// The episode: the levels New game plays in the default look, in their order,
// each with its pictures, its par time and its name. Read from the data file
// "episode", one level a line:
//
//     FILE THEME PAR NAME...
//
// the level file, the theme its walls, floor and ceiling are drawn in, the par
// time in whole seconds and the name shown as it starts (the rest of the
// line). A line starting with # and a blank line are skipped.
#pragma once

#include <string>
#include <vector>

namespace bombmaze {

struct EpisodeLevel {
    std::string file;   // the level file, by its name in the data directory
    std::string theme;  // the pictures it is drawn with ("stone" is the first level's look)
    int par = 0;        // seconds: the bot's median time to clear it
    std::string name;   // shown as the level starts
};

constexpr char EPISODE_FILE[] = "episode";  // the list, in the data directory
constexpr int MAXEPISODE = 99;              // levels a list may hold
constexpr int MAXPAR = 3600;                // seconds a par may be

// The list in text: every line as above. False with why ("line 3: ...")
// when a line is not of that form, a value is out of range, or no level is
// listed; out is then left empty.
bool parse_episode(const std::string &text, std::vector<EpisodeLevel> &out, std::string &why);
// The list in the file path (a regular file of at most 64 KiB), as parse_episode.
bool read_episode(const char *path, std::vector<EpisodeLevel> &out, std::string &why);

// The theme the list in the file list gives the level file named file (by
// its last path component, wherever the file lies), or "stone" when the list
// does not name it or cannot be read: the look a tool draws a level in.
std::string listed_theme(const char *list, const std::string &file);

}  // namespace bombmaze
