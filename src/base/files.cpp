#include "base/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

int fail(const char **why, const char *msg, int err)
{
    if (why != nullptr)
        *why = msg;
    errno = err;
    return -1;
}

// The descriptor of the regular file at path, or -1 with *why and errno.
int open_fd(const char *path, const char **why)
{
    // Looked at before the open, so that no device is opened at all; and
    // again through the descriptor, in case the name changed in between.
    struct stat st;
    if (stat(path, &st) != 0)
        return fail(why, std::strerror(errno), errno);
    if (!S_ISREG(st.st_mode))
        return fail(why, kind(st.st_mode), EINVAL);
    // O_NONBLOCK: opening a named pipe put there after the look would
    // otherwise wait for a writer for ever.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return fail(why, std::strerror(errno), errno);
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        int err = S_ISREG(st.st_mode) ? errno : EINVAL;
        const char *msg = S_ISREG(st.st_mode) ? std::strerror(errno) : kind(st.st_mode);
        close(fd);
        return fail(why, msg, err);
    }
    // Reads of a regular file never wait; the flag was for the open alone.
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0)
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

bool refuse(std::string *why, const std::string &msg, int err)
{
    if (why != nullptr)
        *why = msg;
    errno = err;
    return false;
}

}  // namespace

FILE *open_regular(const char *path, const char **why)
{
    int fd = open_fd(path, why);
    if (fd < 0)
        return nullptr;
    FILE *f = fdopen(fd, "rb");
    if (f == nullptr) {
        int err = errno;
        close(fd);
        fail(why, std::strerror(err), err);
    }
    return f;
}

bool read_whole(const char *path, long long cap, std::string *bytes, std::string *why)
{
    bytes->clear();
    const char *cause = "";
    int fd = open_fd(path, &cause);
    if (fd < 0)
        return refuse(why, cause, errno);
    const std::string toolarge = "larger than " + std::to_string(cap) + " bytes";
    struct stat st;
    if (fstat(fd, &st) != 0) {
        int err = errno;
        close(fd);
        return refuse(why, std::strerror(err), err);
    }
    if (st.st_size > cap) {
        close(fd);
        return refuse(why, toolarge, EFBIG);
    }
    // Read to the end, however the size changes meanwhile, but never past
    // one byte over the cap.
    bytes->resize((size_t)st.st_size + 1);
    size_t got = 0;
    for (;;) {
        if (got == bytes->size()) {
            if ((long long)got > cap)
                break;
            bytes->resize((size_t)std::min<long long>((long long)got * 2 + 4096, cap + 1));
        }
        ssize_t n = read(fd, &(*bytes)[got], bytes->size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            int err = errno;
            close(fd);
            bytes->clear();
            return refuse(why, std::strerror(err), err);
        }
        if (n == 0)
            break;
        got += (size_t)n;
    }
    close(fd);
    bytes->resize(got);
    if ((long long)got > cap) {
        bytes->clear();
        return refuse(why, toolarge, EFBIG);
    }
    return true;
}

}  // namespace bombmaze
