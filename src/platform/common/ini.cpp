#include "platform/ini.h"

#include <SDL_keyboard.h>
#include <ini.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <utility>

#include "assets/atomic.h"
#include "base/files.h"

namespace bombmaze {

std::string trim(const std::string &s)
{
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos)
        return "";
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

namespace {

std::string lower(std::string s)
{
    for (char &ch : s)
        if (ch >= 'A' && ch <= 'Z')
            ch = (char)(ch - 'A' + 'a');
    return s;
}

// What a pass of inih over a file's text goes through. The reader hands inih
// one line at a time, so the handler knows the line it is called for.
struct Pass {
    const std::string *text = nullptr;
    const char *path = "";
    FILE *err = nullptr;                                       // warnings; null for none
    const std::function<void(const IniLine &)> *on = nullptr;  // null to find the settings' lines only
    size_t at = 0;
    int line = 0;                                              // the line inih has now
    std::string shown;                                         // that line as inih got it
    bool handled = false;                                      // the handler was called for it
    int sectionline = 0;                                       // the line of the last [section]
    std::map<std::pair<std::string, std::string>, int> where;  // each (section, name), lower case -> its last line
    std::map<std::string, int> sectionend;                     // each section, lower case -> its last line
};

// A line inih took without calling the handler: blank, a comment or a
// section, or else a line it could not read.
void checkline(Pass *p)
{
    if (p->line == 0 || p->handled)
        return;
    std::string s = p->shown;
    if (p->line == 1 && s.compare(0, 3, "\xEF\xBB\xBF") == 0)
        s.erase(0, 3);
    s = trim(s);
    if (s.empty() || s[0] == ';' || s[0] == '#')
        return;
    if (s[0] == '[' && s.find(']') != std::string::npos) {
        // The name as the parser takes it, blanks and all: "[video ]" is no [video].
        p->sectionend[lower(s.substr(1, s.find(']') - 1))] = p->line;
        p->sectionline = p->line;
        return;
    }
    iniwarn(p->err, p->path, p->line, "'" + s + "' is neither a setting (name = value) nor a [section]; ignored");
}

char *reader(char *str, int num, void *stream)
{
    Pass *p = (Pass *)stream;
    checkline(p);
    if (p->at >= p->text->size())
        return nullptr;
    size_t nl = p->text->find('\n', p->at);
    size_t end = nl == std::string::npos ? p->text->size() : nl;
    std::string s = p->text->substr(p->at, end - p->at);
    p->at = nl == std::string::npos ? p->text->size() : nl + 1;
    p->line++;
    p->handled = false;
    // Leading blanks go, so that an indented line is never read as the rest
    // of the setting above it.
    size_t lead = s.find_first_not_of(" \t");
    s = lead == std::string::npos ? "" : s.substr(lead);
    if ((int)s.size() + 2 > num) {
        iniwarn(p->err, p->path, p->line, "a line longer than " + std::to_string(num - 2) + " characters; ignored");
        s.clear();
    }
    p->shown = s;
    std::memcpy(str, s.c_str(), s.size());
    str[s.size()] = '\n';
    str[s.size() + 1] = '\0';
    return str;
}

int handler(void *user, const char *section, const char *name, const char *value)
{
    Pass *p = (Pass *)user;
    p->handled = true;
    IniLine l{section, name, value != nullptr ? trim(value) : "", p->line, p->sectionline};
    p->sectionend[lower(l.section)] = p->line;
    if (l.section.empty()) {
        iniwarn(p->err, p->path, p->line, l.name + ": a setting before any [section]; ignored");
        return 1;
    }
    p->where[{lower(l.section), lower(l.name)}] = p->line;
    if (p->on != nullptr)
        (*p->on)(l);
    return 1;
}

// Runs inih over text; the last line is checked after the reader's last call.
void parse(Pass *p)
{
    ini_parse_stream(reader, p, handler, p);
    checkline(p);
}

// Far more than any config file a person writes; keeps a bad file off the heap.
constexpr long long MAXINI = 1 << 20;

// The whole file at path; false when it cannot be read, with errno set and
// *why saying so.
bool slurp(const std::string &path, std::string *text, std::string *why)
{
    return read_whole(path.c_str(), MAXINI, text, why);
}

int writetext(const std::string &path, const std::string &text, std::string *why)
{
    return writeatomic(
        path.c_str(), [&](FILE *f) { return std::fwrite(text.data(), 1, text.size(), f) == text.size() ? 1 : 0; }, why,
        true);
}

std::string entry(const IniSetting &s)
{
    return s.name + " =" + (s.value.empty() ? "" : " " + s.value);
}

}  // namespace

void iniwarn(FILE *err, const std::string &path, int line, const std::string &what)
{
    if (err != nullptr)
        std::fprintf(err, "bombmaze: %s:%d: %s\n", path.c_str(), line, what.c_str());
}

std::string keyname(int scancode)
{
    const char *n = SDL_GetScancodeName((SDL_Scancode)scancode);
    std::string s = n != nullptr ? n : "";
    // A comma parts the names of a list, and a semicolon after a blank starts
    // a comment: the keys named so go by words.
    size_t at = s.find_first_of(",;");
    if (at != std::string::npos)
        s = s.substr(0, at) + (s[at] == ',' ? "Comma" : "Semicolon");
    return s;
}

int keyfromname(const std::string &name)
{
    if (name.empty() || name.find_first_of(",;") != std::string::npos)
        return -1;
    std::string sdl = name;
    std::string low = lower(name);
    for (auto [word, ch] : {std::pair<const char *, const char *>{"comma", ","}, {"semicolon", ";"}}) {
        size_t n = std::strlen(word);
        if (low.size() >= n && low.compare(low.size() - n, n, word) == 0)
            sdl = name.substr(0, name.size() - n) + ch;
    }
    SDL_Scancode sc = SDL_GetScancodeFromName(sdl.c_str());
    return sc == SDL_SCANCODE_UNKNOWN ? -1 : (int)sc;
}

int readini(const std::string &path, FILE *err, const std::function<void(const IniLine &)> &on)
{
    std::string text, why;
    if (!slurp(path, &text, &why)) {
        if (errno == ENOENT || errno == ENOTDIR)
            return 0;
        if (err != nullptr)
            std::fprintf(err, "bombmaze: %s: %s; the settings are the defaults\n", path.c_str(), why.c_str());
        return -1;
    }
    Pass p;
    p.text = &text;
    p.path = path.c_str();
    p.err = err;
    p.on = &on;
    parse(&p);
    return 1;
}

int writeini(const std::string &path, const std::vector<std::string> &heading, const std::vector<IniSetting> &all,
             std::string *why)
{
    std::string text;
    for (const std::string &h : heading)
        text += "; " + h + "\n";
    std::string section;
    for (const IniSetting &s : all) {
        if (s.section != section) {
            section = s.section;
            text += "\n[" + section + "]\n";
        }
        text += "; " + s.comment + "\n" + entry(s) + "\n";
    }
    return writetext(path, text, why);
}

int updateini(const std::string &path, const std::vector<IniSetting> &changes, std::string *why)
{
    std::string text, said;
    if (!slurp(path, &text, &said)) {
        if (errno == ENOENT || errno == ENOTDIR)
            return -1;
        if (why != nullptr)
            *why = path + ": " + said;
        return 0;
    }
    if (changes.empty())
        return 1;
    Pass p;
    p.text = &text;
    parse(&p);

    std::vector<std::string> lines;
    for (size_t at = 0;;) {
        size_t nl = text.find('\n', at);
        lines.push_back(text.substr(at, nl == std::string::npos ? std::string::npos : nl - at));
        if (nl == std::string::npos)
            break;
        at = nl + 1;
    }
    std::map<int, std::vector<std::string>> after;  // line -> what goes in after it
    std::map<std::string, std::vector<std::string>> newsections;
    std::vector<std::string> neworder;
    for (const IniSetting &s : changes) {
        auto w = p.where.find({lower(s.section), lower(s.name)});
        if (w != p.where.end()) {
            lines[(size_t)w->second - 1] = entry(s);
            continue;
        }
        auto end = p.sectionend.find(lower(s.section));
        std::vector<std::string> &into = end != p.sectionend.end() ? after[end->second] : newsections[s.section];
        if (end == p.sectionend.end() && into.empty())
            neworder.push_back(s.section);
        into.push_back("; " + s.comment);
        into.push_back(entry(s));
    }
    // Every line ends with a line feed, the last one too.
    if (lines.back().empty())
        lines.pop_back();
    std::string out;
    for (size_t i = 0; i < lines.size(); i++) {
        out += lines[i] + "\n";
        auto a = after.find((int)i + 1);
        if (a != after.end())
            for (const std::string &s : a->second)
                out += s + "\n";
    }
    for (const std::string &sec : neworder) {
        out += "\n[" + sec + "]\n";
        for (const std::string &s : newsections[sec])
            out += s + "\n";
    }
    return writetext(path, out, why);
}

}  // namespace bombmaze
