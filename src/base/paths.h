// Where the game's files are: the data directory it reads, and the user's
// directory it writes the save and the screenshots into.
#pragma once

#include <string>
#include <vector>

namespace bombmaze {

// Set once at start-up by the program; "" is the current directory, as for
// the tests and tools that run the game in a directory of their own.
extern std::string savedir;  // the directory of the save file
extern std::string shotdir;  // the directory of the F12 screenshots

// The places the data may be in. An empty field is no place.
struct DataRoots {
    std::string option;     // --data: when given, the only place looked in
    std::string env;        // $BOMBMAZE_DATA
    std::string exe;        // the running program's own path: share/bombmaze beside its prefix
    std::string installed;  // the install's data directory, compiled in
    std::string builddir;   // the build tree's program directory, compiled in
    std::string rundir;     // the build tree's run directory: looked in when exe is in builddir
    std::string cwd;        // the current directory, last
};
std::vector<std::string> datadirs(const DataRoots &r);  // the places to look in, in order, once each
bool holdsdata(const std::string &dir);                 // dir holds the first picture start-up reads
std::string finddata(const DataRoots &r);               // the first of datadirs(r) holding the data; "" none

// $XDG_DATA_HOME/bombmaze, or HOME/.local/share/bombmaze when XDG_DATA_HOME is
// unset, empty or relative (a relative one is not to be used); "" when neither
// gives an absolute path. Either argument may be null.
std::string userdir(const char *xdg_data_home, const char *home);
// $XDG_CONFIG_HOME/bombmaze, or HOME/.config/bombmaze, on the same terms as userdir.
std::string configdir(const char *xdg_config_home, const char *home);
// dir/name; name alone when dir is "".
std::string joinpath(const std::string &dir, const std::string &name);
// The directory of path: all before its last slash; "" when it has none.
std::string dirof(const std::string &path);
// path as it is when absolute, else from cwd.
std::string absolute(const std::string &path, const std::string &cwd);

std::string getenvstr(const char *name);  // the variable's value, "" when it is unset
std::string currentdir(void);             // the current directory, "." when it cannot be had
std::string exepath(void);                // the running program's own path, "" when unknown
// $HOME when it is absolute, else the user's home from the password file; null when neither.
const char *homedir(void);

// Creates dir and every missing parent, each new one with mode 0700.
// 1 when dir is a directory at the end, 0 otherwise.
int makedirs(const std::string &dir);
// Copies the file save from an earlier version into the directory todir as
// todir/save when todir holds none; never replaces one. 1 copied, 0 nothing to
// copy or one already there, -1 failed (todir/save stays as it was).
int copyonce(const std::string &save, const std::string &todir);

}  // namespace bombmaze
