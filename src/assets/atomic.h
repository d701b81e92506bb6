// Files written whole or not at all, the locks their writers take, and the
// temporaries a writer cut off left behind.
//
// Every file the game and its tools write goes through writeatomic: a new
// temporary TARGET.tmp-XXXXXX beside the target (made with O_CREAT | O_EXCL |
// O_NOFOLLOW, so no link or file of that name is ever opened), written whole,
// synced, renamed over the target, and the directory synced. When the name is
// a symbolic link, the file it leads to is the target: the link is kept.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace bombmaze {

// The calls a write makes, so that a test can make any of them fail.
struct WriteIo {
    int (*open)(const char *path, int flags, mode_t mode);  // the lock file and the directory
    int (*fsync)(int fd);
    int (*close)(int fd);
    int (*rename)(const char *from, const char *to);
    int (*mkstemp)(char *name);    // a new file of a name of its own, never through a link
    int (*flock)(int fd, int op);  // the lock of takelock
};
extern const WriteIo systemio;  // the system's own calls

// mkstemp with O_NOFOLLOW and O_CLOEXEC: systemio's way to make a temporary.
int maketemp(char *name);

// What follows a target's name in its temporaries; mkstemp fills the X's.
constexpr const char TEMPSUFFIX[] = ".tmp-XXXXXX";

// The file a write of name replaces: name itself, or, when name is a symbolic
// link, the file its links end at (which need not exist yet). "" with errno
// ELOOP when the links go round.
std::string writetarget(const std::string &name);

// Writes name through put, which fills the open file and says 1 when all went
// well. With makedir, the target's directory is made, private, with its
// parents, when it is missing (the user's own directories); else a missing
// one fails. The new file keeps the old one's permissions. A failure leaves
// the target as it was and no temporary behind. 1 written; 0 failed, with why
// (when given) saying which file and what went wrong, and errno set.
int writeatomic(const char *name, const std::function<int(FILE *)> &put, std::string *why = nullptr,
                bool makedir = false);
// The same through io, put writing the descriptor and saying true when all went well.
int writeatomic_fd(const std::string &name, const std::function<bool(int fd)> &put, const WriteIo &io, std::string *why,
                   bool makedir);

// Puts the renames in dir ("" the current one) on disk: 1 done, 0 failed with errno set.
int syncdir(const std::string &dir, const WriteIo &io);

// Opens the lock file path (made when missing, never through a link) and
// takes its lock, waiting for it at most waitms. The descriptor, whose close
// lets the lock go; -1 with why saying why not (taken by another game, or not
// a regular file).
int takelock(const std::string &path, int waitms, const WriteIo &io, std::string *why);

// Removes from dir the temporaries of the files names that a writer cut off
// left: NAME.tmp-XXXXXX, and what earlier versions made, NAME.<pid>.tmp and,
// for the names in old, NAME.XXXXXX. Only regular files last changed more
// than a minute before now (seconds since the epoch) and locked by no writer
// go. The names removed.
std::vector<std::string> sweeptemps(const std::string &dir, const std::vector<std::string> &names,
                                    const std::vector<std::string> &old, long long now);

}  // namespace bombmaze
