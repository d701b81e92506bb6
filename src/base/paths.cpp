#include "base/paths.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace bombmaze {

std::string savedir;
std::string shotdir;

namespace {

// The directory part of a path: "/usr/bin/bombmaze" gives "/usr/bin"; "" when
// there is no slash, "/" for a name at the root.
std::string parent(const std::string &path)
{
    size_t end = path.size();
    while (end > 1 && path[end - 1] == '/')
        end--;
    size_t slash = path.rfind('/', end - 1);
    if (slash == std::string::npos)
        return "";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The path with every link and dot resolved, or the path itself when it does not resolve.
std::string canonical(const std::string &path)
{
    char buf[PATH_MAX];
    return realpath(path.c_str(), buf) != nullptr ? std::string(buf) : path;
}

bool writeall(int fd, const char *p, size_t n)
{
    while (n > 0) {
        ssize_t w = write(fd, p, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        p += w;
        n -= (size_t)w;
    }
    return true;
}

// Copies everything from in into a new file made from the mkstemp template
// path (which then holds its name), flushed to disk. A new file of its own:
// no link or leftover of that name is ever opened.
bool copyfile(int in, std::string &path)
{
    int out = mkstemp(path.data());
    if (out < 0)
        return false;
    mode_t mask = umask(0);
    umask(mask);
    fchmod(out, 0666 & ~mask);
    bool ok = true;
    char buf[8192];
    for (;;) {
        ssize_t r = read(in, buf, sizeof buf);
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            ok = false;
        if (r <= 0)
            break;
        if (!writeall(out, buf, (size_t)r)) {
            ok = false;
            break;
        }
    }
    if (ok && fsync(out) != 0)
        ok = false;
    if (close(out) != 0)
        ok = false;
    return ok;
}

}  // namespace

std::vector<std::string> datadirs(const DataRoots &r)
{
    if (!r.option.empty())
        return {r.option};
    std::vector<std::string> all;
    all.push_back(r.env);
    std::string bindir = parent(r.exe);
    if (!bindir.empty())
        all.push_back(joinpath(parent(bindir), "share/bombmaze"));
    // Before the install's own directory: a program in the build tree is never
    // the installed one, and must not play an older installed data set.
    if (!bindir.empty() && !r.builddir.empty() && canonical(bindir) == canonical(r.builddir))
        all.push_back(r.rundir);
    all.push_back(r.installed);
    all.push_back(r.cwd);

    std::vector<std::string> out, seen;
    for (const std::string &d : all) {
        if (d.empty())
            continue;
        std::string c = canonical(d);
        bool dup = false;
        for (const std::string &s : seen)
            dup = dup || s == c;
        if (dup)
            continue;
        seen.push_back(c);
        out.push_back(d);
    }
    return out;
}

bool holdsdata(const std::string &dir)
{
    // txt1sm.cel is the first file start-up reads; a directory without it is not the data.
    struct stat st;
    return stat(joinpath(dir, "txt1sm.cel").c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string finddata(const DataRoots &r)
{
    for (const std::string &d : datadirs(r))
        if (holdsdata(d))
            return d;
    return "";
}

std::string userdir(const char *xdg_data_home, const char *home)
{
    if (xdg_data_home != nullptr && xdg_data_home[0] == '/')
        return joinpath(xdg_data_home, "bombmaze");
    if (home != nullptr && home[0] == '/')
        return joinpath(home, ".local/share/bombmaze");
    return "";
}

std::string configdir(const char *xdg_config_home, const char *home)
{
    if (xdg_config_home != nullptr && xdg_config_home[0] == '/')
        return joinpath(xdg_config_home, "bombmaze");
    if (home != nullptr && home[0] == '/')
        return joinpath(home, ".config/bombmaze");
    return "";
}

std::string dirof(const std::string &path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : slash == 0 ? "/" : path.substr(0, slash);
}

std::string joinpath(const std::string &dir, const std::string &name)
{
    if (dir.empty())
        return name;
    if (dir.back() == '/')
        return dir + name;
    return dir + "/" + name;
}

std::string absolute(const std::string &path, const std::string &cwd)
{
    return !path.empty() && path[0] == '/' ? path : joinpath(cwd, path);
}

int makedirs(const std::string &dir)
{
    for (size_t at = dir.find('/', 1); at != std::string::npos; at = dir.find('/', at + 1))
        mkdir(dir.substr(0, at).c_str(), 0700);
    mkdir(dir.c_str(), 0700);
    struct stat st;
    return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int copyonce(const std::string &save, const std::string &todir)
{
    std::string target = joinpath(todir, "save");
    struct stat st;
    if (lstat(target.c_str(), &st) == 0)
        return 0;
    // O_NONBLOCK: a named pipe there is refused below, not waited on.
    int in = open(save.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (in < 0)
        return errno == ENOENT ? 0 : -1;
    if (fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(in);
        return 0;
    }
    int flags = fcntl(in, F_GETFL);
    if (flags >= 0)
        fcntl(in, F_SETFL, flags & ~O_NONBLOCK);
    std::string temp = joinpath(todir, "save.copy.XXXXXX");
    bool ok = makedirs(todir) && copyfile(in, temp);
    close(in);
    if (!ok) {
        unlink(temp.c_str());
        return -1;
    }
    // link, unlike rename, fails when a save has appeared meanwhile: it is never replaced.
    int r;
    if (link(temp.c_str(), target.c_str()) == 0)
        r = 1;
    else if (errno == EEXIST)
        r = 0;
    else if (lstat(target.c_str(), &st) == 0)
        r = 0;
    else  // a file system without hard links
        r = rename(temp.c_str(), target.c_str()) == 0 ? 1 : -1;
    unlink(temp.c_str());
    if (r == 1) {
        int d = open(todir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (d >= 0) {
            fsync(d);
            close(d);
        }
    }
    return r;
}

std::string getenvstr(const char *name)
{
    const char *v = std::getenv(name);
    return v != nullptr ? v : "";
}

std::string currentdir(void)
{
    char buf[PATH_MAX];
    return getcwd(buf, sizeof buf) != nullptr ? buf : ".";
}

std::string exepath(void)
{
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, (size_t)n) : "";
}

const char *homedir(void)
{
    const char *home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return home;
    const passwd *pw = getpwuid(getuid());
    return pw != nullptr ? pw->pw_dir : nullptr;
}

}  // namespace bombmaze
