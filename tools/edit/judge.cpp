/*
 * Puts the level's bytes in an in-memory file, lets the checker read that file by its /proc name,
 * and sorts the messages that come back into a verdict. The path is judge to store, then the
 * checker, which hands messages to found, then the loop that splits them into a summary,
 * whole-file reasons and marks on cells. One descriptor and its name serve all calls, so a new
 * verdict overwrites the bytes of the one before.
 */
#include "judge.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "check.h"

namespace bombmaze {

namespace {

// The bytes live in a file of memory of the process's own: the checker reads
// a file by name, and nothing is left on the disk however the editor ends.
int memfd = -1;
std::string memname;

bool store(const std::string &b, std::string *why)
{
    if (memfd < 0) {
        memfd = memfd_create("bombmaze-edit", MFD_CLOEXEC);
        if (memfd < 0) {
            *why = std::string("cannot check: ") + std::strerror(errno);
            return false;
        }
        memname = "/proc/self/fd/" + std::to_string(memfd);
    }
    // The file is reused, so without this a shorter level would keep the tail of a longer one
    // judged before it.
    if (ftruncate(memfd, 0) != 0) {
        *why = std::string("cannot check: ") + std::strerror(errno);
        return false;
    }
    size_t done = 0;
    while (done < b.size()) {
        ssize_t n = pwrite(memfd, b.data() + done, b.size() - done, (off_t)done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            *why = std::string("cannot check: ") + std::strerror(errno);
            return false;
        }
        // A write may take only part of the bytes; the next round goes on from there.
        done += (size_t)n;
    }
    return true;
}

struct Found {
    struct Msg {
        int line, col;
        std::string text;
    };
    std::vector<Msg> all;
};

void found(void *ctx, int line, int col, const char *msg)
{
    ((Found *)ctx)->all.push_back({line, col, msg});
}

}  // namespace

Verdict judge(const Level &l)
{
    Verdict v;
    std::string why;
    if (!store(bytes(l), &why)) {
        v.whole.push_back(why);
        return v;
    }
    Found f;
    v.loads = check_level_with(memname.c_str(), found, &f);
    const std::string warning = "warning: ";
    bool first = true;
    for (const Found::Msg &m : f.all) {
        // Only the first message without a line, and only for a level that loads, is the summary;
        // later ones join the whole-file reasons.
        if (v.loads && first && m.line == 0) {
            v.summary = m.text;
            first = false;
            continue;
        }
        if (m.line <= 0) {
            v.whole.push_back(m.text);
            continue;
        }
        // The byte's line and column, as a cell of the grid on the screen.
        int r = std::min(m.line - 1, height(l) - 1);
        // Both bytes of a pair give the same cell: columns 7 and 8 both give x = 3. A place past
        // the grid's end is drawn in to the last column or row, so that the mark can still be
        // shown.
        int x = std::min((m.col - 1) / 2, width(l) - 1);
        bool warn = m.text.compare(0, warning.size(), warning) == 0;
        v.marks.push_back({x, r, m.line, m.col, v.loads ? 0 : 1, warn ? m.text.substr(warning.size()) : m.text});
    }
    return v;
}

const std::string &judged_file(void)
{
    return memname;
}

const Mark *markat(const Verdict &v, int x, int r)
{
    const Mark *best = nullptr;
    for (const Mark &m : v.marks)
        if (m.x == x && m.r == r && (best == nullptr || (m.error && !best->error)))
            best = &m;
    return best;
}

}  // namespace bombmaze
