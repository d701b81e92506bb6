#include "assets/atomic.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>

#include "base/paths.h"

namespace bombmaze {

namespace {

int fail(std::string *why, const std::string &what, int e)
{
    if (why != nullptr)
        *why = what + ": " + std::strerror(e);
    errno = e;
    return 0;
}

// The permissions for the new file: the old one's, else what a plain create gives.
mode_t modefor(const std::string &target)
{
    struct stat st;
    if (stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        return st.st_mode & 07777;
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

bool alldigits(const std::string &s)
{
    if (s.empty())
        return false;
    for (char c : s)
        if (!std::isdigit((unsigned char)c))
            return false;
    return true;
}

// Six characters as mkstemp makes them.
bool tempchars(const std::string &s)
{
    if (s.size() != 6)
        return false;
    for (char c : s)
        if (!std::isalnum((unsigned char)c))
            return false;
    return true;
}

// entry is a temporary of name: name.tmp-XXXXXX, name.<pid>.tmp, or name.XXXXXX when old
// (but for six small letters).
bool tempof(const std::string &entry, const std::string &name, bool old)
{
    if (entry.size() <= name.size() + 1 || entry.compare(0, name.size() + 1, name + ".") != 0)
        return false;
    const std::string rest = entry.substr(name.size() + 1);
    if (rest.size() == 10 && rest.compare(0, 4, "tmp-") == 0 && tempchars(rest.substr(4)))
        return true;
    if (rest.size() > 4 && rest.compare(rest.size() - 4, 4, ".tmp") == 0 && alldigits(rest.substr(0, rest.size() - 4)))
        return true;
    // A word of small letters is a name the player gave (save.backup), not one mkstemp drew.
    bool word = true;
    for (char c : rest)
        word = word && c >= 'a' && c <= 'z';
    return old && tempchars(rest) && !word;
}

}  // namespace

int maketemp(char *name)
{
    // O_EXCL refuses a link already; O_NOFOLLOW says so twice.
    return mkostemp(name, O_CLOEXEC | O_NOFOLLOW);
}

const WriteIo systemio = {
    [](const char *path, int flags, mode_t mode) { return ::open(path, flags, mode); },
    ::fsync,
    ::close,
    [](const char *from, const char *to) { return std::rename(from, to); },
    maketemp,
    ::flock,
};

std::string writetarget(const std::string &name)
{
    std::string p = name;
    // As many links as the system follows in a path.
    for (int hops = 0; hops < 40; hops++) {
        struct stat st;
        if (lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return p;
        char buf[PATH_MAX];
        ssize_t n = readlink(p.c_str(), buf, sizeof buf - 1);
        if (n <= 0)
            return p;
        const std::string to(buf, (size_t)n);
        p = to[0] == '/' ? to : joinpath(dirof(p), to);
    }
    errno = ELOOP;
    return "";
}

int writeatomic_fd(const std::string &name, const std::function<bool(int fd)> &put, const WriteIo &io, std::string *why,
                   bool makedir)
{
    const std::string target = writetarget(name);
    if (target.empty())
        return fail(why, name, ELOOP);
    const std::string dir = dirof(target);
    if (makedir && !dir.empty() && !makedirs(dir))
        return fail(why, dir, errno != 0 ? errno : ENOTDIR);
    std::string temp = target + TEMPSUFFIX;
    int fd = io.mkstemp(temp.data());
    if (fd < 0)
        return fail(why, temp, errno);
    // Held while the temporary is written: a game starting meanwhile leaves it be.
    ::flock(fd, LOCK_EX | LOCK_NB);
    fchmod(fd, modefor(target));
    errno = 0;
    bool ok = put(fd) && io.fsync(fd) == 0;
    int e = errno != 0 ? errno : EIO;
    // A write error told only at the close (a network disk) keeps the old file too.
    if (io.close(fd) != 0 && ok) {
        ok = false;
        e = errno;
    }
    std::string what = temp;
    if (ok && io.rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        e = errno;
        what = target;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return fail(why, what, e);
    }
    return syncdir(dir, io) ? 1 : fail(why, dir.empty() ? "." : dir, errno);
}

int syncdir(const std::string &dir, const WriteIo &io)
{
    const std::string where = dir.empty() ? "." : dir;
    int d = io.open(where.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (d < 0)
        return 0;
    bool ok = io.fsync(d) == 0;
    int e = errno;
    io.close(d);
    errno = e;
    return ok ? 1 : 0;
}

int writeatomic(const char *name, const std::function<int(FILE *)> &put, std::string *why, bool makedir)
{
    return writeatomic_fd(
        name,
        [&](int fd) {
        // A stream of its own descriptor: its close leaves fd to be synced.
        int copy = dup(fd);
        FILE *f = copy >= 0 ? fdopen(copy, "wb") : nullptr;
        if (f == nullptr) {
            if (copy >= 0)
                close(copy);
            return false;
        }
        bool ok = put(f) != 0 && std::fflush(f) == 0;
        int e = errno;
        if (std::fclose(f) != 0)
            ok = false;
        else
            errno = e;
        return ok;
        },
        systemio, why, makedir);
}

int takelock(const std::string &path, int waitms, const WriteIo &io, std::string *why)
{
    // O_NONBLOCK: a named pipe there is refused below, not waited on.
    int fd = io.open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    struct stat st;
    if (fd < 0 && errno != ELOOP && errno != EISDIR && errno != ENXIO) {
        fail(why, "the lock file " + path, errno);
        return -1;
    }
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0)
            io.close(fd);
        if (why != nullptr)
            *why = "the lock file " + path + " is not a regular file";
        errno = EINVAL;
        return -1;
    }
    struct timespec pause = {0, 10 * 1000 * 1000};
    for (int waited = 0;; waited += 10) {
        if (io.flock(fd, LOCK_EX | LOCK_NB) == 0)
            return fd;
        if ((errno != EWOULDBLOCK && errno != EINTR) || waited >= waitms)
            break;
        nanosleep(&pause, nullptr);
    }
    int e = errno;
    io.close(fd);
    if (why != nullptr)
        *why = e == EWOULDBLOCK ? "the lock file " + path + " is held by another game"
                                : "the lock file " + path + ": " + std::strerror(e);
    errno = e;
    return -1;
}

std::vector<std::string> sweeptemps(const std::string &dir, const std::vector<std::string> &names,
                                    const std::vector<std::string> &old, long long now)
{
    std::vector<std::string> gone;
    DIR *d = opendir(dir.empty() ? "." : dir.c_str());
    if (d == nullptr)
        return gone;
    while (dirent *e = readdir(d)) {
        const std::string entry = e->d_name;
        bool ours = false;
        for (const std::string &n : names)
            ours = ours || tempof(entry, n, false);
        for (const std::string &n : old)
            ours = ours || tempof(entry, n, true);
        if (!ours)
            continue;
        const std::string path = joinpath(dir, entry);
        int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st;
        // A writer holds the lock on its temporary until it is renamed away.
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (long long)st.st_mtime < now - 60 &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && unlink(path.c_str()) == 0)
            gone.push_back(entry);
        close(fd);
    }
    closedir(d);
    return gone;
}

}  // namespace bombmaze
