#include "base/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace bombmaze {

namespace {

const char *kind(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a directory, not a file";
    if (S_ISFIFO(mode))
        return "a named pipe, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device, not a regular file";
    if (S_ISSOCK(mode))
        return "a socket, not a regular file";
    return "not a regular file";
}

FILE *fail(const char **why, const char *msg)
{
    if (why != nullptr)
        *why = msg;
    return nullptr;
}

}  // namespace

FILE *open_regular(const char *path, const char **why)
{
    // Looked at before the open, so that no device is opened at all; and
    // again through the descriptor, in case the name changed in between.
    struct stat st;
    if (stat(path, &st) != 0)
        return fail(why, std::strerror(errno));
    if (!S_ISREG(st.st_mode))
        return fail(why, kind(st.st_mode));
    // O_NONBLOCK: opening a named pipe put there after the look would
    // otherwise wait for a writer for ever.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return fail(why, std::strerror(errno));
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const char *msg = S_ISREG(st.st_mode) ? std::strerror(errno) : kind(st.st_mode);
        close(fd);
        return fail(why, msg);
    }
    // Reads of a regular file never wait; the flag was for the open alone.
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0)
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    FILE *f = fdopen(fd, "rb");
    if (f == nullptr) {
        const char *msg = std::strerror(errno);
        close(fd);
        return fail(why, msg);
    }
    return f;
}

}  // namespace bombmaze
