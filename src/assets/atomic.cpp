#include "assets/atomic.h"

#include <unistd.h>

#include <cerrno>
#include <string>

namespace bombmaze {

int writeatomic(const char *name, const std::function<int(FILE *)> &put)
{
    // Beside the target, so that the rename stays on one file system; the
    // process id keeps two writers of one name apart.
    std::string tmp = std::string(name) + "." + std::to_string((long)getpid()) + ".tmp";
    FILE *f = std::fopen(tmp.c_str(), "wb");
    if (f == nullptr)
        return 0;
    int ok = put(f) != 0;
    // On the disk before the rename, so that a crash leaves the old file or the new, whole.
    if (ok && (std::fflush(f) != 0 || fsync(fileno(f)) != 0))
        ok = 0;
    if (std::fclose(f) != 0)
        ok = 0;
    if (ok && std::rename(tmp.c_str(), name) != 0)
        ok = 0;
    if (!ok) {
        int e = errno;  // what went wrong, for the caller's message
        std::remove(tmp.c_str());
        errno = e;
    }
    return ok;
}

}  // namespace bombmaze
