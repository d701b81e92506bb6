// Ini files, as the config file is one: name = value lines under [section]
// lines, ; and # starting comments. The mechanics only, read through inih:
// what the settings are, and what they take, is for the program above to say.
// And the names of the keys, as SDL has them, which such a file binds.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace bombmaze {

// One name = value line, as the reader hands it on.
struct IniLine {
    std::string section;  // its section as the file writes it
    std::string name;     // its name as the file writes it
    std::string value;    // all after the =, blanks around it gone
    int line;             // its line in the file, from 1
    int sectionline;      // the line of the [section] it is under
};

// A setting to write: the comment line above it, and the line itself.
struct IniSetting {
    std::string section, name, value;
    std::string comment;  // without the "; "
};

// Reads the file at path, handing on each name = value line under a section,
// in the file's order. Each line that is neither that, a [section], a comment
// nor blank, each longer than inih takes, and each setting before any section
// is one warning on err (when not null), as iniwarn words it, and is not
// handed on. 1 read, 0 no file at path, -1 it could not be read (one line on err).
int readini(const std::string &path, FILE *err, const std::function<void(const IniLine &)> &on);
// One warning about a line of the file at path, on err when not null.
void iniwarn(FILE *err, const std::string &path, int line, const std::string &what);
// The whole file: the heading's lines as comments, then each setting under
// its comment, a [section] line before each new section; written to a
// temporary, synced and renamed over path (assets/atomic.h). 1 written, 0
// failed with why (when given) saying which file and what went wrong.
int writeini(const std::string &path, const std::vector<std::string> &heading, const std::vector<IniSetting> &all,
             std::string *why = nullptr);
// Each setting put into the file at path, every other line kept as it is:
// written over its line (the last, when the file has it twice; section and
// name in any case), else added with its comment after the last line of its
// section, else added with its comment in a new section at the end. Written
// as writeini writes. 1 written (or nothing to change), 0 failed, -1 no file
// at path (errno ENOENT or ENOTDIR), which is left to the caller.
int updateini(const std::string &path, const std::vector<IniSetting> &changes, std::string *why = nullptr);

std::string keyname(int scancode);         // SDL's name of the key; Comma and Semicolon for , and ;
int keyfromname(const std::string &name);  // the scancode of a name keyname gives (any case); -1 none
std::string trim(const std::string &s);    // s without the blanks, tabs and carriage returns around it

}  // namespace bombmaze
