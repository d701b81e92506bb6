// base/files, files that are not what they seem: named pipes, devices, directories and
// links where the game expects its level and picture files, and files of
// endless bytes. Each is refused at once with its reason; none may hang the
// game. Every probe runs in a child process with a bound (kit/child.h), so
// that a loader that waits or spins fails the test instead of stalling it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "assets/hudlayout.h"
#include "assets/menulayout.h"
#include "assets/pictures.h"
#include "base/files.h"
#include "base/myalloc.h"
#include "check.h"
#include "frontend/loadsave.h"
#include "kit/child.h"
#include "kit/files.h"
#include "kit/pictures.h"
#include "world/map.h"
#include "world/world.h"

using namespace bombmaze;
using kit::TempDir;
using kit::write_file;

namespace {

using kit::bounded;
using kit::outcome;

// What the checker says of path, in a child, first line only; "HUNG" when it
// did not answer within the bound.
std::string check_in_child(const std::string &path)
{
    std::string out = "report.txt";
    int status = bounded([&] {
        FILE *f = std::fopen(out.c_str(), "w");
        int ok = check_level(path.c_str(), f);
        std::fclose(f);
        return ok;
    });
    if (status < 0)
        return "HUNG: " + outcome(status);
    std::string text = kit::read_file(out);
    return text.substr(0, text.find('\n'));
}

const char *const PICTURES[] = {"txt1sm.cel", "tutoni.cel", "mufloni.cel", "bomby.cel", "bumy.cel",
                                "bonus1.cel", "bonus2.cel", MENU_CEL,      PTR_CEL,     MBOXES_CEL,
                                INTRO_CEL,    TXTZ_CEL,     HUD_CEL,       ENDING_CEL};

// Every picture loader the game has, by file name; 1 loaded.
int load_pictures(void)
{
    if (!load_textures() || !load_sprites())
        return 0;
    free_sprites();
    if (!load_menu())
        return 0;
    close_menu();
    return load_screens() && load_txtz() && load_hud();
}

}  // namespace

TEST(SpecialFiles, LevelsThatAreNotRegularFilesAreRefusedAtOnce)
{
    struct Case {
        const char *what;
        std::function<void()> make;  // makes "mapa"
        const char *report;          // the checker's first line
    } cases[] =
        {
            {"a named pipe", [] { ASSERT_EQ(mkfifo("mapa", 0600), 0); },
             "mapa: cannot open: a named pipe, not a regular file"},
            {"a link to a named pipe",
             [] {
        ASSERT_EQ(mkfifo("pipe", 0600), 0);
        ASSERT_EQ(symlink("pipe", "mapa"), 0);
             },
             "mapa: cannot open: a named pipe, not a regular file"},
            {"a link to /dev/zero", [] { ASSERT_EQ(symlink("/dev/zero", "mapa"), 0); },
             "mapa: cannot open: a device, not a regular file"},
            {"a link to /dev/urandom", [] { ASSERT_EQ(symlink("/dev/urandom", "mapa"), 0); },
             "mapa: cannot open: a device, not a regular file"},
            {"a directory", [] { ASSERT_EQ(mkdir("mapa", 0700), 0); }, "mapa: cannot open: a directory, not a file"},
            {"a dangling link", [] { ASSERT_EQ(symlink("nothere", "mapa"), 0); },
             "mapa: cannot open: No such file or directory"},
            {"a link to a level",
             [] {
        write_file("real", "P ");
        ASSERT_EQ(symlink("real", "mapa"), 0);
             },
             "mapa: 1 x 1, start 1:1, 0 tutons, 0 muflons, 0 pick-ups, 0 breakable walls"},
      };
    for (const Case &c : cases) {
        TempDir dir;
        c.make();
        EXPECT_EQ(check_in_child("mapa"), c.report) << c.what;
    }
}

// A regular file of endless bytes on one row: the reader stops at the width
// limit instead of reading to the end. The file is sparse: reading it whole
// would take minutes.
TEST(SpecialFiles, AnEndlessRowIsRefusedAtTheWidthLimit)
{
    TempDir dir;
    int fd = open("mapa", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, 1LL << 36), 0) << "a sparse file of 64 GiB";
    close(fd);
    std::string report = check_in_child("mapa");
    EXPECT_EQ(report.rfind("mapa:1:", 0), 0u) << report;
    EXPECT_NE(report.find("the level is too large"), std::string::npos) << report;
}

TEST(SpecialFiles, PicturesThatAreNotRegularFilesAreRefusedAtOnce)
{
    for (const char *name : PICTURES) {
        for (int link = 0; link < 2; link++) {
            TempDir dir;
            kit::write_game_pictures();
            // The menu's and the overlay's own pictures, whole, from the run directory.
            for (const char *menu : {MENU_CEL, PTR_CEL, MBOXES_CEL, INTRO_CEL, TXTZ_CEL, HUD_CEL, ENDING_CEL})
                write_file(menu, kit::read_file(std::string(BOMBMAZE_DATA_DIR) + "/" + menu));
            ASSERT_EQ(bounded(load_pictures), 1) << "every picture loads before " << name << " is replaced";
            std::remove(name);
            if (link == 0)
                ASSERT_EQ(mkfifo(name, 0600), 0);
            else
                ASSERT_EQ(symlink("/dev/zero", name), 0);
            int status = bounded(load_pictures);
            EXPECT_EQ(status, 0) << name << (link ? " linked to /dev/zero: " : " as a named pipe: ") << outcome(status);
        }
    }
}

TEST(SpecialFiles, OpenRegularSaysWhatIsWrong)
{
    TempDir dir;
    write_file("file", "x");
    ASSERT_EQ(mkfifo("pipe", 0600), 0);
    const char *why = nullptr;
    FILE *f = open_regular("file", &why);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::fgetc(f), 'x');
    std::fclose(f);
    // The descriptor waits again like any file's: the flag was for the open alone.
    f = open_regular("file", nullptr);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(fcntl(fileno(f), F_GETFL) & O_NONBLOCK, 0);
    std::fclose(f);
    EXPECT_EQ(open_regular("pipe", &why), nullptr);
    EXPECT_STREQ(why, "a named pipe, not a regular file");
    EXPECT_EQ(open_regular(".", &why), nullptr);
    EXPECT_STREQ(why, "a directory, not a file");
    EXPECT_EQ(open_regular("/dev/null", &why), nullptr);
    EXPECT_STREQ(why, "a device, not a regular file");
    int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, "sock");
    ASSERT_EQ(bind(sock, (const sockaddr *)&addr, sizeof addr), 0);
    EXPECT_EQ(open_regular("sock", &why), nullptr);
    EXPECT_STREQ(why, "a socket, not a regular file");
    close(sock);
    EXPECT_EQ(open_regular("nothere", nullptr), nullptr);
}

// The one reader of whole files: the file up to its cap and not a byte more,
// a larger one refused by its size before any of it is read (a sparse file
// of 64 GiB would take minutes and the memory), and every refusal said the
// same way with the errno its caller goes by.
TEST(SpecialFiles, ReadWholeKeepsToItsCap)
{
    TempDir dir;
    write_file("four", "abcd");
    ASSERT_EQ(mkfifo("pipe", 0600), 0);
    int fd = open("huge", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, 1LL << 36), 0);
    close(fd);
    ASSERT_EQ(symlink("/dev/zero", "zero"), 0);
    struct Case {
        const char *path;
        long long cap;
        const char *bytes;  // null: refused
        const char *why;
        int err;
    } cases[] = {
        {"four", 4, "abcd", "", 0},
        {"four", 1000, "abcd", "", 0},
        {"four", 3, nullptr, "larger than 3 bytes", EFBIG},
        {"huge", 1 << 20, nullptr, "larger than 1048576 bytes", EFBIG},
        {"pipe", 1 << 20, nullptr, "a named pipe, not a regular file", EINVAL},
        {"zero", 1 << 20, nullptr, "a device, not a regular file", EINVAL},
        {".", 1 << 20, nullptr, "a directory, not a file", EINVAL},
        {"nothere", 1 << 20, nullptr, "No such file or directory", ENOENT},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.path) + " within " + std::to_string(c.cap));
        std::string bytes = "left over", why;
        // In a child: a reader that waits on the pipe or reads the device fails, not hangs.
        int status = bounded([&] {
            errno = 0;
            bool ok = read_whole(c.path, c.cap, &bytes, &why);
            int err = errno;
            write_file("said", why);
            write_file("got", bytes);
            return ok ? 100 : err == c.err ? 0 : 1;
        });
        ASSERT_EQ(status, c.bytes != nullptr ? 100 : 0) << outcome(status);
        EXPECT_EQ(kit::read_file("got"), c.bytes != nullptr ? c.bytes : "") << "nothing kept of a refused file";
        if (c.bytes == nullptr) {
            EXPECT_EQ(kit::read_file("said"), c.why);
        }
    }
}

// The save as a named pipe, a device or a directory: Load refuses it at once.
TEST(SpecialFiles, SavesThatAreNotRegularFilesAreRefusedAtOnce)
{
    struct Case {
        const char *what;
        std::function<void()> make;  // makes "save"
    } cases[] = {
        {"a named pipe", [] { ASSERT_EQ(mkfifo("save", 0600), 0); }},
        {"a link to /dev/zero", [] { ASSERT_EQ(symlink("/dev/zero", "save"), 0); }},
        {"a directory", [] { ASSERT_EQ(mkdir("save", 0700), 0); }},
    };
    for (const Case &c : cases) {
        TempDir dir;
        write_file("level1", "P ");
        c.make();
        int status = bounded([] {
            World w;
            return load_game(w) * 10 + check_game() + 20;
        });
        EXPECT_EQ(status, 20) << c.what << ": " << outcome(status);
    }
}
