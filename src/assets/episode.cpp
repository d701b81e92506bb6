/*
 * Turns the episode list into EpisodeLevel records and looks up the theme of one level.
 * read_episode loads the text, bounded by MAXLIST, and hands it to parse_episode, which takes it
 * line by line and gives up at the first bad one. listed_theme goes through read_episode on each
 * call and drops the reason for a failure, since it has a default to return.
 */
#include "assets/episode.h"

#include <cstdio>
#include <cstring>
#include <sstream>

#include "base/files.h"

namespace bombmaze {

namespace {

constexpr long MAXLIST = 64 * 1024;  // far more than a list of MAXEPISODE levels takes

// The range 0x21 to 0x7e shuts out the space (0x20) and DEL (0x7f) as well as control and
// non-ASCII bytes.
bool word_ok(const std::string &s)
{
    for (char c : s)
        if ((unsigned char)c < 0x21 || (unsigned char)c > 0x7e)
            return false;
    return !s.empty();
}

}  // namespace

bool parse_episode(const std::string &text, std::vector<EpisodeLevel> &out, std::string &why)
{
    out.clear();
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    // Holds number by reference, so the message carries the line being read. Clearing out drops
    // the levels already accepted, so a caller never sees half a list.
    auto fail = [&](const std::string &what) {
        why = "line " + std::to_string(number) + ": " + what;
        out.clear();
        return false;
    };
    while (std::getline(lines, line)) {
        // Skipped lines count too, so the number matches the line in the file.
        number++;
        // Without this a blank line ending in CR LF would look like a level, as the CR is not
        // among the blanks searched for below.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;
        std::istringstream words(line);
        EpisodeLevel l;
        std::string par;
        if (!(words >> l.file >> l.theme >> par))
            return fail("a level is its file, its theme, its par time in seconds and its name");
        if (!word_ok(l.file) || l.file.find('/') != std::string::npos)
            return fail("the level file \"" + l.file + "\" is not a plain name of the data directory");
        if (!word_ok(l.theme))
            return fail("the theme \"" + l.theme + "\" is not a name");
        // The length and digit tests come first so that std::stoi cannot throw: it sees at most
        // 9999. "0090" passes as 90, "3601" fails on MAXPAR.
        if (par.empty() || par.size() > 4 || par.find_first_not_of("0123456789") != std::string::npos ||
            std::stoi(par) < 1 || std::stoi(par) > MAXPAR)
            return fail("the par time \"" + par + "\" is not a number of seconds from 1 to " + std::to_string(MAXPAR));
        l.par = std::stoi(par);
        // When nothing follows the par time, getline fails and the name stays empty, which is
        // caught below.
        std::getline(words >> std::ws, l.name);
        while (!l.name.empty() && (l.name.back() == ' ' || l.name.back() == '\t'))
            l.name.pop_back();
        if (l.name.empty())
            return fail("the level " + l.file + " has no name");
        for (char c : l.name)
            if ((unsigned char)c < 0x20 || (unsigned char)c > 0x7e)
                return fail("the name of " + l.file + " holds a character other than printable ASCII");
        // Tested before the push, so level 99 is taken and a 100th fails.
        if ((int)out.size() == MAXEPISODE)
            return fail("more than " + std::to_string(MAXEPISODE) + " levels");
        out.push_back(l);
    }
    if (out.empty()) {
        why = "no level is listed";
        return false;
    }
    return true;
}

std::string listed_theme(const char *list, const std::string &file)
{
    std::vector<EpisodeLevel> levels;
    std::string why;
    const std::string name = file.substr(file.rfind('/') == std::string::npos ? 0 : file.rfind('/') + 1);
    if (read_episode(list, levels, why))
        for (const EpisodeLevel &l : levels)
            if (l.file == name)
                return l.theme;
    return "stone";
}

bool read_episode(const char *path, std::vector<EpisodeLevel> &out, std::string &why)
{
    out.clear();
    std::string text;
    if (!read_whole(path, MAXLIST, &text, &why))
        return false;
    return parse_episode(text, out, why);
}

}  // namespace bombmaze
