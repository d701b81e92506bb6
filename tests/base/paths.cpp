// base/paths: where the data is looked for, and the user's directory with the old save copied in.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>

#include "base/paths.h"
#include "kit/child.h"
#include "kit/files.h"

using namespace bombmaze;
using kit::read_file;
using kit::TempDir;
using kit::write_file;
namespace fs = std::filesystem;

namespace {

std::string here()
{
    return fs::current_path().string();
}

int mode(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? (int)(st.st_mode & 07777) : -1;
}

// Every file under dir, as paths relative to it.
std::vector<std::string> tree(const std::string &dir)
{
    std::vector<std::string> all;
    for (const auto &e : fs::recursive_directory_iterator(dir))
        all.push_back(fs::relative(e.path(), dir).string());
    std::sort(all.begin(), all.end());
    return all;
}

}  // namespace

// The places of a machine with the game both installed and built: which of
// them hold the data decides where it is read from, in the order
// --data, $BOMBMAZE_DATA, beside the program, the build tree (for a program
// started there), the installed data, the current directory.
TEST(DataSearch, TheFirstPlaceHoldingTheDataWins)
{
    TempDir tmp;
    const std::string t = here();
    for (const char *d : {"opt", "env", "prefix/bin", "prefix/share/bombmaze", "installed", "build/data", "cwd"})
        fs::create_directories(t + "/" + d);
    fs::create_directory_symlink(t + "/build", t + "/buildlink");
    enum { OPT = 1, ENV = 2, SHARE = 4, INSTALLED = 8, RUN = 16, CWD = 32 };
    const char *dirs[] = {"opt", "env", "prefix/share/bombmaze", "installed", "build/data", "cwd"};
    struct Case {
        const char *what;
        int holding;       // which places hold the data
        bool option, env;  // given or not
        const char *exe;   // the program's path under t
        const char *builddir;
        const char *found;  // under t; "" none
    };
    const Case cases[] = {
        {"--data first", ~0, true, true, "prefix/bin/bombmaze", "build", "opt"},
        {"--data is the only place", ~0 & ~OPT, true, true, "prefix/bin/bombmaze", "build", ""},
        {"then the environment", ~0, false, true, "prefix/bin/bombmaze", "build", "env"},
        {"an empty environment directory is passed", ~0 & ~ENV, false, true, "prefix/bin/bombmaze", "build",
         "prefix/share/bombmaze"},
        {"beside the program", SHARE | INSTALLED | CWD, false, false, "prefix/bin/bombmaze", "build",
         "prefix/share/bombmaze"},
        {"the build tree before the installed data", RUN | INSTALLED | CWD, false, false, "build/bombmaze", "build",
         "build/data"},
        {"the build tree through a link", RUN | INSTALLED, false, false, "build/bombmaze", "buildlink", "build/data"},
        {"not the build tree for a program elsewhere", RUN | INSTALLED | CWD, false, false, "prefix/bin/bombmaze",
         "build", "installed"},
        {"then the current directory", RUN | CWD, false, false, "prefix/bin/bombmaze", "build", "cwd"},
        {"nowhere", RUN, false, false, "prefix/bin/bombmaze", "build", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < 6; i++) {
            std::string marker = t + "/" + dirs[i] + "/txt1sm.cel";
            if (c.holding & (1 << i))
                write_file(marker, "x");
            else
                fs::remove(marker);
        }
        DataRoots r;
        r.option = c.option ? t + "/opt" : "";
        r.env = c.env ? t + "/env" : "";
        r.exe = t + "/" + c.exe;
        r.installed = t + "/installed";
        r.builddir = t + "/" + c.builddir;
        r.rundir = t + "/build/data";
        r.cwd = t + "/cwd";
        std::string want = *c.found ? t + "/" + c.found : "";
        EXPECT_EQ(finddata(r), want);
    }
}

TEST(DataSearch, EachPlaceIsListedOnceAndEmptyOnesNot)
{
    TempDir tmp;
    fs::create_directories("usr/share/bombmaze");
    DataRoots r;
    r.exe = here() + "/usr/bin/bombmaze";
    r.installed = here() + "/usr/share/bombmaze";  // the same place as beside the program
    r.cwd = ".";
    std::vector<std::string> want = {here() + "/usr/share/bombmaze", "."};
    EXPECT_EQ(datadirs(r), want);
    // A directory without the first picture is not the data, nor is a directory of that name.
    EXPECT_FALSE(holdsdata("."));
    fs::create_directory("txt1sm.cel");
    EXPECT_FALSE(holdsdata("."));
}

TEST(UserDir, XdgDataHomeOrTheHomeDefault)
{
    struct Case {
        const char *xdg, *home, *want;
    };
    const Case cases[] = {
        {"/x", "/home/p", "/x/bombmaze"},
        {"/x/", "/home/p", "/x/bombmaze"},
        {"", "/home/p", "/home/p/.local/share/bombmaze"},
        {nullptr, "/home/p", "/home/p/.local/share/bombmaze"},
        {"relative/dir", "/home/p", "/home/p/.local/share/bombmaze"},  // not to be used, says XDG
        {nullptr, nullptr, ""},
        {"relative", "relative", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(userdir(c.xdg, c.home), c.want)
            << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
        // The config directory goes by the same rules, under .config.
        std::string config = c.want;
        size_t share = config.find("/.local/share/");
        if (share != std::string::npos)
            config.replace(share, 14, "/.config/");
        EXPECT_EQ(configdir(c.xdg, c.home), config)
            << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
    }
}

TEST(UserDir, MadeWithItsParentsPrivate)
{
    TempDir tmp;
    fs::create_directory("old");
    chmod("old", 0755);
    ASSERT_EQ(makedirs(here() + "/old/a/b/bombmaze"), 1);
    EXPECT_EQ(mode("old"), 0755) << "a directory already there keeps its mode";
    for (const char *d : {"old/a", "old/a/b", "old/a/b/bombmaze"})
        EXPECT_EQ(mode(d), 0700) << d;
    EXPECT_EQ(makedirs(here() + "/old/a/b/bombmaze"), 1) << "again: already there";
    EXPECT_EQ(makedirs("rel/dir"), 1);
    EXPECT_EQ(mode("rel/dir"), 0700);
    write_file("file", "x");
    EXPECT_EQ(makedirs(here() + "/file/sub"), 0);
    EXPECT_EQ(makedirs(here() + "/file"), 0);
}

TEST(UserDir, OldSaveIsCopiedOnceAndNeverOverAnother)
{
    TempDir tmp;
    std::string bytes("\x01\x00\x00\x00 a save \xff", 13);
    write_file("save", bytes);
    std::string user = here() + "/home/.local/share/bombmaze";
    ASSERT_EQ(copyonce("save", user), 1);
    EXPECT_EQ(read_file(user + "/save"), bytes);
    EXPECT_EQ(mode(user), 0700);
    EXPECT_EQ(tree(user), std::vector<std::string>{"save"}) << "no temporary file left";

    // The player's own save, once there, is never replaced by the old one.
    write_file(user + "/save", "newer");
    EXPECT_EQ(copyonce("save", user), 0);
    EXPECT_EQ(read_file(user + "/save"), "newer");
    EXPECT_EQ(read_file("save"), bytes) << "the old save stays where it was";

    // No old save: nothing to do, and no directory made for it.
    EXPECT_EQ(copyonce(here() + "/none/save", here() + "/other"), 0);
    EXPECT_FALSE(fs::exists("other"));
    // A directory of that name is no save.
    fs::create_directory("dirsave");
    EXPECT_EQ(copyonce("dirsave", here() + "/other"), 0);
    // A user directory that cannot be made: a failure, nothing written.
    write_file("blocked", "x");
    EXPECT_EQ(copyonce("save", here() + "/blocked/bombmaze"), -1);
    EXPECT_EQ(read_file("blocked"), "x");
    // An old save that fails to read part way (the kernel's file of this
    // process's memory reads its unmapped first page as an I/O error): a
    // failure, and no save made of what was read.
    EXPECT_EQ(copyonce("/proc/self/mem", here() + "/other"), -1);
    EXPECT_EQ(tree(here() + "/other"), std::vector<std::string>{}) << "neither a save nor its temporary file";
    // Nor of what could be written of it (files of this child limited to 4 bytes).
    int status = kit::bounded([&] {
        signal(SIGXFSZ, SIG_IGN);
        rlimit small = {4, 4};
        setrlimit(RLIMIT_FSIZE, &small);
        return copyonce("save", here() + "/full") + 1;
    });
    EXPECT_EQ(status, 0) << "copyonce gives -1: " << kit::outcome(status);
    EXPECT_EQ(tree(here() + "/full"), std::vector<std::string>{}) << "neither a save nor its temporary file";
}

namespace {

// A file system without hard links, for the test below: 1, link() fails as
// it does there; 2, the same, with a save another game made meanwhile.
int nolinks = 0;

}  // namespace

// The game's link() calls come here, in this program only.
extern "C" int link(const char *from, const char *to) noexcept
{
    if (nolinks == 0)
        return linkat(AT_FDCWD, from, AT_FDCWD, to, 0);
    if (nolinks == 2)
        kit::write_file(to, "another game's save");
    errno = EPERM;
    return -1;
}

// Where hard links fail the old save is copied by a rename, still never over
// a save that appeared in the meantime.
TEST(UserDir, OldSaveCopyWithoutHardLinks)
{
    TempDir tmp;
    write_file("save", "old save");
    struct Restore {
        ~Restore() { nolinks = 0; }
    } restore;
    nolinks = 1;
    EXPECT_EQ(copyonce("save", here() + "/a"), 1);
    EXPECT_EQ(tree(here() + "/a"), std::vector<std::string>{"save"}) << "no temporary file left";
    EXPECT_EQ(read_file(here() + "/a/save"), "old save");
    nolinks = 2;
    EXPECT_EQ(copyonce("save", here() + "/b"), 0);
    EXPECT_EQ(tree(here() + "/b"), std::vector<std::string>{"save"}) << "no temporary file left";
    EXPECT_EQ(read_file(here() + "/b/save"), "another game's save");
}

// An old save that is a named pipe is no save, and is not waited on; a link
// named like the copy's temporary file is never followed.
TEST(UserDir, OldSaveCopyTakesNoPipeAndFollowsNoLink)
{
    TempDir tmp;
    std::string user = here() + "/user";
    ASSERT_EQ(mkfifo("pipe", 0600), 0);
    int status = kit::bounded([&] { return copyonce("pipe", user); });
    EXPECT_EQ(status, 0) << kit::outcome(status);
    write_file("save", "old save");
    write_file("victim", "precious");
    ASSERT_EQ(makedirs(user), 1);
    ASSERT_EQ(symlink((here() + "/victim").c_str(), (user + "/save.copy").c_str()), 0);
    EXPECT_EQ(copyonce("save", user), 1);
    EXPECT_EQ(read_file(user + "/save"), "old save");
    EXPECT_EQ(read_file("victim"), "precious");
    EXPECT_TRUE(fs::is_symlink(user + "/save.copy"));
    std::vector<std::string> names;
    for (const auto &e : fs::directory_iterator(user))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"save", "save.copy"})) << "only the link stays beside the copy";
}
