// assets/atomic: the one writer of every file, the locks beside files, and
// the sweep of the temporaries a write cut off left.
#include "assets/atomic.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "kit/files.h"

using namespace bombmaze;
using namespace kit;
namespace fs = std::filesystem;

namespace {

int puttext(const char *name, const std::string &text, std::string *why = nullptr, bool makedir = false)
{
    return writeatomic(
        name, [&](FILE *f) { return std::fwrite(text.data(), 1, text.size(), f) == text.size() ? 1 : 0; }, why,
        makedir);
}

std::vector<std::string> listing(const std::string &dir)
{
    std::vector<std::string> names;
    for (const auto &e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The file's last change put back an hour.
void age(const std::string &name)
{
    struct timespec t[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, name.c_str(), t, AT_SYMLINK_NOFOLLOW), 0) << name;
}

}  // namespace

// Links planted where a writer might put its temporary (the pid-named one of
// old, one of the new kind) are never written through: the victim stays, the
// link stays, and the target is a plain file with the new bytes.
TEST(Atomic, PlantedLinksAtTemporaryNamesAreNeverWrittenThrough)
{
    TempDir t;
    write_file("victim", "precious");
    const std::string pid = std::to_string((long)getpid());
    const std::vector<std::string> planted = {"x.ini." + pid + ".tmp", "x.ini.tmp-AAAAAA", "x.ini.XXXXXX"};
    for (const std::string &p : planted)
        ASSERT_EQ(symlink("victim", p.c_str()), 0);
    std::string why;
    ASSERT_EQ(puttext("x.ini", "[audio]\nvolume = 3\n", &why), 1) << why;
    EXPECT_EQ(read_file("victim"), "precious");
    for (const std::string &p : planted)
        EXPECT_TRUE(fs::is_symlink(p)) << p;
    EXPECT_FALSE(fs::is_symlink("x.ini"));
    EXPECT_EQ(read_file("x.ini"), "[audio]\nvolume = 3\n");
}

// A target that is a link: the file at the end of its links is replaced and
// every link kept; a dangling link makes its file. The new file keeps the old
// one's permissions.
TEST(Atomic, LinkedTargetIsResolvedAndTheLinkKept)
{
    TempDir t;
    fs::create_directories("real/deep");
    struct Case {
        const char *what, *link, *to, *lands;
    } cases[] = {
        {"relative", "a", "real/a.txt", "real/a.txt"},
        {"relative from the link's own directory", "real/b", "deep/b.txt", "real/deep/b.txt"},
        {"absolute", "c", "@/real/c.txt", "real/c.txt"},
        {"a chain", "d", "a", "real/a.txt"},
        {"dangling", "e", "real/new.txt", "real/new.txt"},
    };
    write_file("real/a.txt", "old");
    write_file("real/deep/b.txt", "old");
    write_file("real/c.txt", "old");
    chmod("real/a.txt", 0600);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::string to = c.to;
        if (to[0] == '@')
            to = fs::current_path().string() + to.substr(1);
        ASSERT_EQ(symlink(to.c_str(), c.link), 0);
        std::string why;
        ASSERT_EQ(puttext(c.link, std::string("new ") + c.what, &why), 1) << why;
        EXPECT_TRUE(fs::is_symlink(c.link));
        EXPECT_EQ(read_file(c.lands), std::string("new ") + c.what);
    }
    struct stat st;
    ASSERT_EQ(stat("real/a.txt", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the old file's permissions";
    // Links that go round are refused, and said so.
    ASSERT_EQ(symlink("loop2", "loop1"), 0);
    ASSERT_EQ(symlink("loop1", "loop2"), 0);
    std::string why;
    EXPECT_EQ(puttext("loop1", "x", &why), 0);
    EXPECT_NE(why.find("loop1"), std::string::npos) << why;
}

// Every failure says which file and why, and leaves nothing behind; a missing
// directory is made only when asked, private.
TEST(Atomic, FailuresAreToldAndDirectoriesMadeWhenAsked)
{
    TempDir t;
    std::string why;
    EXPECT_EQ(puttext("nodir/f", "x", &why), 0);
    EXPECT_NE(why.find("nodir/f"), std::string::npos) << why;
    EXPECT_FALSE(fs::exists("nodir"));
    why.clear();
    EXPECT_EQ(writeatomic(
                  "f", [](FILE *) { return 0; }, &why),
              0);
    EXPECT_NE(why.find("f.tmp-"), std::string::npos) << why;
    EXPECT_EQ(listing("."), std::vector<std::string>{});
    ASSERT_EQ(puttext("made/deeper/f", "x", &why, true), 1) << why;
    struct stat st;
    ASSERT_EQ(stat("made/deeper", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(read_file("made/deeper/f"), "x");
}

// The lock beside a file: taken, refused to a second taker within the wait,
// and refused with the reason when its name is a link or a directory.
TEST(Atomic, LockIsExclusiveAndMustBeAPlainFile)
{
    TempDir t;
    std::string why;
    int a = takelock("f.lock", 0, systemio, &why);
    ASSERT_GE(a, 0) << why;
    EXPECT_EQ(takelock("f.lock", 20, systemio, &why), -1);
    EXPECT_EQ(why, "the lock file f.lock is held by another game");
    close(a);
    int b = takelock("f.lock", 0, systemio, &why);
    EXPECT_GE(b, 0) << why;
    close(b);
    ASSERT_EQ(symlink("nowhere", "g.lock"), 0);
    fs::create_directory("h.lock");
    for (const char *name : {"g.lock", "h.lock"}) {
        EXPECT_EQ(takelock(name, 0, systemio, &why), -1);
        EXPECT_EQ(why, std::string("the lock file ") + name + " is not a regular file");
    }
    EXPECT_FALSE(fs::exists("nowhere"));
}

// Only temporaries of the names given, of the shapes writers make, old,
// regular and locked by no writer, are removed; everything else stays.
TEST(Atomic, SweepRemovesOurOldTemporariesAndNothingElse)
{
    TempDir t;
    const std::vector<std::string> gone = {"save.tmp-Ab12Cd", "campaign.tmp-zzzzzz", "bombmaze.ini.4242.tmp",
                                           "save.AbC123"};
    const std::vector<std::string> stay = {"save",
                                           "save.lock",
                                           "besttimes.damaged",
                                           "notes.txt",
                                           "save.tmp-Ab1",
                                           "other.tmp-Ab12Cd",
                                           "bombmaze.ini.x.tmp",
                                           "campaign.AbC123",
                                           "save.tmp-Ab12Cd7",
                                           "save.backup",
                                           "victim"};
    for (const std::string &n : gone)
        write_file(n, "left");
    for (const std::string &n : stay)
        write_file(n, "mine");
    for (const std::string &n : gone)
        age(n);
    for (const std::string &n : stay)
        age(n);
    // Fresh, locked by its writer, a link, a directory: each stays too.
    write_file("save.tmp-Fresh1", "being written");
    write_file("save.tmp-Lockd1", "being written");
    age("save.tmp-Lockd1");
    int held = open("save.tmp-Lockd1", O_RDONLY);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    ASSERT_EQ(symlink("victim", "save.tmp-Link01"), 0);
    age("save.tmp-Link01");
    fs::create_directory("save.tmp-Dir001");
    age("save.tmp-Dir001");

    std::vector<std::string> removed =
        sweeptemps(".", {"save", "campaign", "bombmaze.ini"}, {"save"}, (long long)std::time(nullptr));
    close(held);
    std::sort(removed.begin(), removed.end());
    std::vector<std::string> want = gone;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(removed, want);
    std::vector<std::string> left = stay;
    for (const char *n : {"save.tmp-Fresh1", "save.tmp-Lockd1", "save.tmp-Link01", "save.tmp-Dir001"})
        left.push_back(n);
    std::sort(left.begin(), left.end());
    EXPECT_EQ(listing("."), left);
    EXPECT_EQ(read_file("victim"), "mine");
}
