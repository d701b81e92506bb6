// frontend/badsaves, the save file under attack: writes that fail at every byte, and saves broken
// in every field and at every length, each put through the game's Load and
// then played. Nothing may crash or leak, and no saved game may be lost.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "assets/pictures.h"
#include "base/myalloc.h"
#include "frame/main.h"
#include "frontend/loadsave.h"
#include "frontend/play.h"
#include "frontend/session.h"
#include "kit/files.h"
#include "kit/pictures.h"
#include "kit/saveplay.h"
#include "kit/session.h"
#include "platform/ints.h"
#include "player/player.h"
#include "tick/tick.h"
#include "world/map.h"
#include "world/objects.h"

using namespace bombmaze;
using kit::read_file;
using kit::TempDir;
using kit::write_file;

namespace {

// The player's room with two pick-ups, a tuton shut in a cell of its own, and
// a muflon's corridor with a breakable wall.
const char *LEVEL =
    "Z Z Z Z Z Z Z Z Z Z \n"
    "Z P    1Z T Z     Z \n"
    "Z      2Z Z Z M z Z \n"
    "Z           Z     Z \n"
    "Z Z Z Z Z Z Z Z Z Z ";

// The file calls of save_game, made to fail on demand. Writes go to the real
// file, so what a failed save leaves behind is what a real one would.
struct Faults {
    long budget = -1;     // bytes the writes may still put down; -1 no limit
    int chunk = 0;        // most bytes one write takes (a short write); 0 all
    int clean = 0;        // saves that go through untouched before the faults start
    int interrupted = 0;  // writes, every other one from the first, that a signal interrupts
    int writes = 0;       // write calls so far
    bool open = false, fsync = false, close = false, rename = false, diropen = false, dirfsync = false;
    int dirfd = -1;
    std::string written;  // bytes of the save being written
    std::string saved;    // bytes of the last save that reached its rename
};
Faults faults;
SaveIo realio;

bool faulty()
{
    return faults.clean == 0;
}

// The temporary file: made in the directory like any file, so a read-only one refuses it.
int fake_mkstemp(char *name)
{
    faults.written.clear();
    if (faulty() && faults.open) {
        errno = EACCES;
        return -1;
    }
    return realio.mkstemp(name);
}

int fake_open(const char *path, int flags, mode_t mode)
{
    bool dir = (flags & O_DIRECTORY) != 0;
    if (!dir)
        faults.written.clear();
    if (faulty() && (dir ? faults.diropen : faults.open)) {
        errno = EACCES;  // as in a directory the player may not write
        return -1;
    }
    int fd = realio.open(path, flags, mode);
    if (dir)
        faults.dirfd = fd;
    return fd;
}

ssize_t fake_write(int fd, const void *buf, size_t n)
{
    if (faulty() && faults.interrupted > 0 && faults.writes++ % 2 == 0) {
        faults.interrupted--;
        errno = EINTR;
        return -1;
    }
    if (faulty()) {
        if (faults.chunk > 0)
            n = std::min(n, (size_t)faults.chunk);
        if (faults.budget >= 0) {
            if (faults.budget == 0) {
                errno = ENOSPC;
                return -1;
            }
            n = std::min(n, (size_t)faults.budget);
            faults.budget -= (long)n;
        }
    }
    ssize_t w = realio.write(fd, buf, n);
    if (w > 0)
        faults.written.append((const char *)buf, (size_t)w);
    return w;
}

int fake_fsync(int fd)
{
    if (faulty() && (fd == faults.dirfd ? faults.dirfsync : faults.fsync)) {
        errno = EIO;
        return -1;
    }
    return realio.fsync(fd);
}

int fake_close(int fd)
{
    int r = realio.close(fd);
    if (fd == faults.dirfd) {
        faults.dirfd = -1;
        if (faults.clean > 0)
            faults.clean--;
        return r;
    }
    if (faulty() && faults.close) {
        errno = EIO;  // a delayed write error, reported at close
        return -1;
    }
    return r;
}

int fake_rename(const char *from, const char *to)
{
    if (faulty() && faults.rename) {
        errno = EXDEV;
        return -1;
    }
    int r = realio.rename(from, to);
    if (r == 0)
        faults.saved = faults.written;
    return r;
}

void fake_io()
{
    realio = saveio;
    saveio = SaveIo{fake_open, fake_write, fake_fsync, fake_close, fake_rename, fake_mkstemp, realio.flock};
}

void real_io()
{
    saveio = realio;
}

// Temporary files a save left behind: any "save." file but the lock.
std::string leftovers()
{
    std::string out;
    for (const auto &e : std::filesystem::directory_iterator(".")) {
        std::string n = e.path().filename().string();
        if (n.rfind("save.", 0) == 0 && n != "save.lock")
            out += n + " ";
    }
    return out;
}

// A game of LEVEL in play: pictures loaded (a save names them), the level
// loaded fresh, the player on the start cell.
class SaveSafety : public ::testing::Test {
protected:
    void SetUp() override
    {
        rng_seed(w.rng, 1);
        kit::write_game_pictures();
        ASSERT_EQ(load_sprites(), 1);
        base = memcnt;
        write_file("level1", LEVEL);
        ASSERT_EQ(load_map(w, "level1", 1), 1);
        init_game(w);
        init_player(w);
        w.actlevel = 1;
        bombmaze::time = 0;
        inittimer();
        faults = Faults{};
        fake_io();
    }
    void TearDown() override
    {
        real_io();
        close_game(w);
        free_map(w);
        EXPECT_EQ(memcnt, base);
        free_sprites();
    }
    // Frames of 14 ms; the player lays a bomb in the first.
    void play(int frames)
    {
        for (int i = 0; i < frames; i++) {
            int lay = 0;
            if (i == 0 && p1(w).bomb > 0) {
                p1(w).bomb--;
                lay = 1;
            }
            bombmaze::time = bombmaze::time + 14;
            game(w, &p1(w), lay, deltatime(), &p1(w).vict);
        }
    }

    TempDir dir;
    World w;  // the game in play
    int base = 0;
};

// Each way a save can fail: the old save stays as it was, byte for byte, no
// temporary file is left, and save_game says it failed.
TEST_F(SaveSafety, WriteFailingAtEveryByteKeepsTheOldSave)
{
    play(150);
    ASSERT_EQ(save_game(w), 1);
    const std::string old = read_file("save");
    ASSERT_EQ(faults.saved, old);
    const Player oldp1 = p1(w);
    play(150);  // a bomb has gone off since: the game to save differs
    ASSERT_EQ(save_game(w), 1);
    const std::string now = read_file("save");
    ASSERT_NE(now, old);
    write_file("save", old);
    const int mem = memcnt;

    struct Way {
        const char *what;
        Faults f;
    };
    std::vector<Way> ways;
    for (int chunk : {0, 1, 7}) {
        // At every byte of the new file, with whole, single-byte and 7-byte writes.
        for (long k = 0; k <= (long)now.size(); k++) {
            Faults f;
            f.budget = k;
            f.chunk = chunk;
            ways.push_back({"the disk fills up", f});
        }
    }
    Faults f;
    f.open = true;
    ways.push_back({"the directory is read-only", f});
    f = Faults{};
    f.fsync = true;
    ways.push_back({"the data never reaches the disk", f});
    f = Faults{};
    f.close = true;
    ways.push_back({"close reports a write error", f});
    f = Faults{};
    f.rename = true;
    ways.push_back({"the rename fails", f});

    for (const Way &way : ways) {
        SCOPED_TRACE(std::string(way.what) + ", budget " + std::to_string(way.f.budget) + ", chunk " +
                     std::to_string(way.f.chunk));
        faults = way.f;
        int r = save_game(w);
        ASSERT_EQ(leftovers(), "");
        ASSERT_EQ(memcnt, mem);
        if (way.f.budget == (long)now.size()) {
            // Room for the whole file and not a byte more: the save goes through.
            ASSERT_EQ(r, 1);
            ASSERT_EQ(read_file("save"), now);
            write_file("save", old);
            continue;
        }
        ASSERT_EQ(r, 0);
        ASSERT_EQ(read_file("save"), old);
    }

    // What is left loads as the game that was saved.
    faults = Faults{};
    close_game(w);
    free_map(w);
    ASSERT_EQ(load_game(w), 1);
    EXPECT_EQ(std::memcmp(&p1(w), &oldp1, sizeof oldp1), 0);
    EXPECT_EQ(w.actlevel, 1);
    init_game(w);
}

// A save made of many short writes is whole.
TEST_F(SaveSafety, ShortWritesStillSaveTheWholeGame)
{
    play(150);
    ASSERT_EQ(save_game(w), 1);
    const std::string whole = read_file("save");
    faults.chunk = 3;
    ASSERT_EQ(save_game(w), 1);
    EXPECT_EQ(read_file("save"), whole);
}

// A write that a signal interrupts is tried again, however often it happens;
// an interruption is no error, and the save is whole.
TEST_F(SaveSafety, InterruptedWritesAreTriedAgain)
{
    play(150);
    ASSERT_EQ(save_game(w), 1);
    const std::string whole = read_file("save");
    faults.interrupted = 5;
    faults.chunk = 100;  // interruptions between short writes as well as before the first
    ASSERT_EQ(save_game(w), 1);
    EXPECT_EQ(faults.interrupted, 0);
    EXPECT_EQ(read_file("save"), whole);
}

// Once the file is renamed into place, a failing flush of the directory makes
// save_game report failure; the save in place is then the whole new game,
// never a mixture.
TEST_F(SaveSafety, DirectoryFlushFailingLeavesOneWholeSave)
{
    play(150);
    ASSERT_EQ(save_game(w), 1);
    const std::string old = read_file("save");
    play(150);
    for (int way = 0; way < 2; way++) {
        faults = Faults{};
        (way == 0 ? faults.diropen : faults.dirfsync) = true;
        EXPECT_EQ(save_game(w), 0);
        std::string now = read_file("save");
        EXPECT_NE(now, old);
        EXPECT_EQ(now, faults.written);
        EXPECT_EQ(leftovers(), "");
    }
}

// In the menu: the first Save works and says so with box 0; the second, on a
// full disk or in a directory that has become read-only, shows no box, and
// Load then brings back the first.
class FailedSaveSession : public kit::Session, public ::testing::WithParamInterface<bool> {};

TEST_P(FailedSaveSession, NoBoxAndTheOldSaveLoads)
{
    using namespace kit;
    write_file("level1", LEVEL);
    faults = Faults{};
    faults.clean = 1;
    if (GetParam())
        faults.open = true;
    else
        faults.budget = 100;
    fake_io();
    startup();
    Keys k(INTRO + 200);
    k.tap(KEY_ENTER).wait(2000).tap(KEY_ESC).tap(KEY_DOWN).tap(KEY_DOWN);
    long long save1 = k.t;
    k.tap(KEY_ENTER).wait(400).tap(KEY_SPACE).wait(200).tap(KEY_ESC).wait(1500).tap(KEY_ESC);
    long long save2 = k.t;
    k.tap(KEY_ENTER).wait(3500);
    long long load = k.t;
    k.tap(KEY_UP).tap(KEY_ENTER).down(KEY_ESC).wait(1500).up(KEY_ESC).wait(200).tap(KEY_UP).tap(KEY_UP).tap(KEY_ENTER);
    menu(k);
    real_io();

    bool box1 = false, box2 = false;
    for (const script::Frame *f : frames_from(save1)) {
        if (f->t < save2)
            box1 = box1 || shows_box(*f, 0);
        else if (f->t < load)
            box2 = box2 || shows_box(*f, 0);
    }
    EXPECT_TRUE(box1) << "the first save is announced";
    EXPECT_FALSE(box2) << "the failed save claims success";
    EXPECT_EQ(faults.clean, 0) << "the first save went through";
    const std::string good = faults.saved;
    ASSERT_GE(good.size(), 48u);
    EXPECT_EQ(read_file("save"), good);
    EXPECT_EQ(leftovers(), "");
    ASSERT_EQ(w.actgame, 1) << "Load brought a game back";
    EXPECT_EQ(p1(w).xp, field(good, 4));
    EXPECT_EQ(p1(w).yp, field(good, 8));
    EXPECT_EQ(p1(w).alfa, field(good, 16));
}

INSTANTIATE_TEST_SUITE_P(Faults, FailedSaveSession, ::testing::Bool(), [](const ::testing::TestParamInfo<bool> &i) {
    return std::string(i.param ? "ReadOnlyDirectory" : "DiskFull");
});


// The save file's rules as a reader of the format states them: which files a
// game may load. Each broken save of the sweeps below has its outcome from
// here, and the loader must agree case by case.
namespace format {

const int MAXRANGE = 1 << 30, MAXBOMBS = 1 << 30, MAXSPEED = 1000;
const int HEAD = 48, ENTRY = 48;
const int RECORD[7] = {0, 28, 8, 0, 0, 32, 56};  // record bytes by type
const int FRAMES[7] = {0, 4, 4, 1, 1, 8, 8};     // pictures of the type's kind
// The picture kind the file names for each type: 1 tuton, 2 muflon, 3 bomb,
// 4 flame, 5 bomb pick-up, 6 range pick-up.
const int KIND[7] = {0, 3, 4, 5, 6, 1, 2};
// Half-width of the square an object fills, which may cover no solid wall
// and leave no cell off the grid; -1: only its point need be on the grid.
const int BODY[7] = {0, 0, 0, -1, -1, 0, BODY_HALF};

bool in(long long v, long long lo, long long hi)
{
    return v >= lo && v <= hi;
}

// The rows of LEVEL, top first, two bytes a cell.
const std::vector<std::string> &rows()
{
    static const std::vector<std::string> r = [] {
        std::vector<std::string> v;
        std::string text = LEVEL;
        for (size_t a = 0;;) {
            size_t b = text.find('\n', a);
            v.push_back(text.substr(a, b == std::string::npos ? std::string::npos : b - a));
            if (b == std::string::npos)
                return v;
            a = b + 1;
        }
    }();
    return r;
}

bool ongrid(long long cx, long long cy)
{
    return cx >= 0 && cy >= 0 && cx < (long long)rows()[0].size() / 2 && cy < (long long)rows().size();
}

// A solid wall, or off the grid.
bool solid(long long cx, long long cy)
{
    return !ongrid(cx, cy) || rows()[rows().size() - 1 - (size_t)cy][(size_t)(2 * cx)] == 'Z';
}

// Whether an object of half-width half may stand at the 16.16 (x, y).
bool place(int x, int y, int half)
{
    if (half < 0)
        return ongrid(x >> 16, y >> 16);
    for (long long cy = ((long long)y - half) >> 16; cy <= ((long long)y + half) >> 16; cy++)
        for (long long cx = ((long long)x - half) >> 16; cx <= ((long long)x + half) >> 16; cx++)
            if (solid(cx, cy))
                return false;
    return true;
}

int at(const std::string &s, size_t off)
{
    return kit::field(s, off);
}

// Whether the loader may accept the file s.
bool loads(const std::string &s)
{
    if (s.size() < (size_t)HEAD)
        return false;
    int pada = at(s, 40);
    if (!in(at(s, 0), 0, LEVELS) || (long long)at(s, 12) != (long long)pada * 65536 || !in(at(s, 16), 0, FULL_TURN) ||
        !in(at(s, 20), 1, MAXRANGE) || !in(at(s, 24), 0, MAXBOMBS) || !in(at(s, 28), 0, 1) || !in(at(s, 32), 0, 1) ||
        !in(at(s, 36), 0, 1) || !in(pada, 64, 170) || !in(at(s, 44), 0, 1) ||
        !place(at(s, 4), at(s, 8), at(s, 28) != 0 ? BODY_HALF : -1))
        return false;
    // The entries, each whole, ending exactly at the end of the file.
    std::vector<size_t> entry;
    for (size_t e = HEAD; e < s.size();) {
        if (s.size() - e < (size_t)ENTRY)
            return false;
        int typ = at(s, e + 12);
        if (!in(typ, TYP_BOMB, TYP_MUFLON) || s.size() - e - ENTRY < (size_t)RECORD[typ])
            return false;
        entry.push_back(e);
        e += ENTRY + RECORD[typ];
    }
    std::vector<int> typ;
    for (size_t e : entry)
        typ.push_back(at(s, e + 12));
    std::vector<long long> owned(entry.size() + 1, 0);
    for (size_t k = 0; k < entry.size(); k++) {
        size_t e = entry[k], r = e + ENTRY;
        int t = typ[k];
        if (!in(at(s, e + 4), 0, 1) || at(s, e + 32) != (t == TYP_EXPLOSION ? 64 : 0) || at(s, e + 40) != KIND[t] ||
            !in(at(s, e + 44), 0, FRAMES[t] - 1) || !place(at(s, e + 24), at(s, e + 28), BODY[t]))
            return false;
        switch (t) {
        case TYP_BOMB: {
            int owner = at(s, r + 16), idx = at(s, r + 24);
            if (!in(at(s, r), 1, 3000) || !in(at(s, r + 4), 0, 3) || !in(at(s, r + 8), 1, 70) ||
                !in(at(s, r + 12), 1, MAXRANGE))
                return false;
            if (owner == OWNER_PLAYER) {
                if (idx != -1)
                    return false;
            } else if (owner == OWNER_MUFLON) {
                if (!in(idx, 1, (long long)entry.size()) || typ[(size_t)idx - 1] != TYP_MUFLON)
                    return false;
                owned[(size_t)idx]++;
            } else {
                return false;
            }
            break;
        }
        case TYP_EXPLOSION:
            if (!in(at(s, r), 1, 50) || !in(at(s, r + 4), 0, 3))
                return false;
            break;
        case TYP_TUTON:
            if (!in(at(s, r), 1, MAXSPEED) || !in(at(s, r + 8), 0, 7) || !in(at(s, r + 12), 1, MAXSPEED) ||
                !in(at(s, r + 16), 0, 3))
                return false;
            break;
        case TYP_MUFLON:
            if (!in(at(s, r), 1, MAXSPEED) || !in(at(s, r + 4), 0, 7) || !in(at(s, r + 8), 1, MAXSPEED) ||
                !in(at(s, r + 12), 0, FULL_TURN) || !in(at(s, r + 32), 0, 2) || !in(at(s, r + 36), 0, at(s, r + 40)) ||
                !in(at(s, r + 40), 0, MAXBOMBS) || !in(at(s, r + 44), 1, MAXRANGE) ||
                !in(at(s, r + 48), STAV_IDLE, STAV_HUNT) || !in(at(s, r + 52), 0, 200))
                return false;
            break;
        default: break;
        }
    }
    // Every muflon has burning on the list the bombs it lacks in hand.
    for (size_t k = 0; k < entry.size(); k++)
        if (typ[k] == TYP_MUFLON &&
            owned[k + 1] != (long long)at(s, entry[k] + ENTRY + 40) - at(s, entry[k] + ENTRY + 36))
            return false;
    return true;
}

}  // namespace format

// Saves broken on purpose, each put through Load and, when accepted, 200
// ticks of play and a second save and load (kit::run_save). Every case must
// end as the format's rules say, refused or loaded, with no fault either way.
class BadSaves : public SaveSafety {
protected:
    struct Case {
        std::string what;
        std::string bytes;
    };

    // A save of LEVEL with every kind of entry: the player's burning bomb,
    // flames of the one before, the tuton, the muflon, the pick-ups.
    std::string base_save()
    {
        play(216);  // the first bomb has just gone off
        p1(w).bomb = p1(w).bomb > 0 ? p1(w).bomb : 1;
        play(3);  // and a second one burns beside its flames
        // and one of the muflon's, which names it by its place in the list.
        Spritelist *n = w.head->next;
        while (n != w.head && n->typ != TYP_MUFLON)
            n = n->next;
        EXPECT_NE(n, w.head) << "the level's muflon";
        if (n != w.head) {
            Muflon *m = (Muflon *)n->obj;
            m->maxbomb += 1;  // it lacks one more in hand
            addbomb(w, n->s->xpos, n->s->ypos, m->dosah, OWNER_MUFLON, m)->timer = 2000;
        }
        EXPECT_EQ(save_game(w), 1);
        std::string s = read_file("save");
        close_game(w);
        free_map(w);
        EXPECT_TRUE(format::loads(s)) << "the rules take the game's own save";
        return s;
    }

    // Puts each case through the game: a fault, or an outcome other than the
    // rules', fails the test. Both outcomes must occur, or the sweep shows
    // nothing of the bounds.
    void sweep(const char *what, const std::vector<Case> &cases)
    {
        std::map<int, int> tally;
        int wrong = 0;
        for (const Case &c : cases) {
            kit::SaveRun o = kit::run_save(LEVEL, c.bytes, 200, false);
            tally[o.loaded]++;
            ASSERT_EQ(o.fault, "") << what << ": " << c.what;
            int want = format::loads(c.bytes) ? 1 : 0;
            if (o.loaded != want && ++wrong <= 10)
                ADD_FAILURE() << what << ": " << c.what << (want ? " is a sound game" : " breaks a rule")
                              << ", but load_game answered " << o.loaded;
        }
        EXPECT_EQ(wrong, 0) << what << ": cases with another outcome than the rules'";
        EXPECT_GT(tally[0], 0) << what << ": nothing refused";
        EXPECT_GT(tally[1], 0) << what << ": nothing loaded";
        std::printf("%s: %zu cases, %d refused, %d loaded and played\n", what, cases.size(), tally[0], tally[1]);
    }

    static std::string with(const std::string &s, size_t at, int v)
    {
        return std::string(s).replace(at, 4, kit::le(v));
    }

    // Offsets of every entry of a save.
    static std::vector<size_t> entries(const std::string &s)
    {
        std::vector<size_t> v;
        for (size_t at = 48; at + 48 <= s.size(); at += 48 + format::RECORD[kit::field(s, at + 12)])
            v.push_back(at);
        return v;
    }

    // Values at the edges of every field's range and past them.
    static std::vector<int> extremes()
    {
        return {INT_MIN, INT_MIN + 1, -0x10000, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 49, 50, 51, 63, 64, 69, 70, 71, 100,
                169, 170, 171, 199, 200, 201, 999, 1000, 1001, 2999, 3000, 3001, 0x7FFF, 0x8000, 0xFFFF, 0x10000,
                // the grid's far edges (10 x 5 cells), for positions
                5 * 0x10000 - 1, 5 * 0x10000, 10 * 0x10000 - 1, 10 * 0x10000, 0x1680000 - 1, 0x1680000, 0x1680001,
                format::MAXRANGE - 1, format::MAXRANGE, format::MAXRANGE + 1, INT_MAX - 1, INT_MAX};
    }

    void SetUp() override
    {
        SaveSafety::SetUp();
        // The sweep saves thousands of times: the disk need not see each one.
        saveio.fsync = [](int) { return 0; };
    }
};

TEST_F(BadSaves, EveryTruncation)
{
    std::string good = base_save();
    std::vector<Case> cases;
    for (size_t n = 0; n < good.size(); n++)
        cases.push_back({"cut to " + std::to_string(n) + " bytes", good.substr(0, n)});
    ASSERT_GT(entries(good).size(), 6u);
    sweep("every truncation", cases);
}

TEST_F(BadSaves, EveryHeadFieldOutOfRange)
{
    std::string good = base_save();
    std::vector<Case> cases;
    for (size_t at = 0; at < 48; at += 4)
        for (int v : extremes())
            cases.push_back({"head offset " + std::to_string(at) + " = " + std::to_string(v), with(good, at, v)});
    // The camera height and its position move together, or no pada could load.
    for (int v : extremes())
        cases.push_back(
            {"pada " + std::to_string(v) + " with its camera", with(with(good, 40, v), 12, (int)((unsigned)v << 16))});
    sweep("every head field out of range", cases);
}

// A dead muflon waits for its bombs before it leaves the list. A save in
// which it counts a burning bomb of its own as home already would let it
// leave first, and the bomb would then give itself back to a freed record.
TEST_F(BadSaves, DeadMuflonOwningABombCountedHomeIsRefused)
{
    Spritelist *n = w.head->next;
    while (n != w.head && n->typ != TYP_MUFLON)
        n = n->next;
    ASSERT_NE(n, w.head);
    Muflon *m = (Muflon *)n->obj;
    m->chcip = 2;
    n->draw = 0;
    m->bomb = 0;
    m->maxbomb = 1;
    addbomb(w, n->s->xpos, n->s->ypos, m->dosah, OWNER_MUFLON, m)->timer = 100;
    ASSERT_EQ(save_game(w), 1);
    const std::string good = read_file("save");
    // The muflon's own count with the bomb home already: Save writes no such file.
    m->bomb = 1;
    EXPECT_EQ(save_game(w), 0);
    EXPECT_EQ(read_file("save"), good);
    int at = 48;
    for (Spritelist *e = w.head->next; e != n; e = e->next)
        at += e->typ == TYP_BOMB        ? 76
              : e->typ == TYP_EXPLOSION ? 56
              : e->typ == TYP_TUTON     ? 80
              : e->typ == TYP_MUFLON    ? 104
                                        : 48;
    std::string bad = with(good, (size_t)at + 48 + 9 * 4, 1);
    close_game(w);
    free_map(w);
    kit::SaveRun o = kit::run_save(LEVEL, bad, 200, false);
    EXPECT_EQ(o.fault, "");
    EXPECT_EQ(o.loaded, 0);
}

// One test per object type, so that they run side by side.
class BadEntries : public BadSaves, public ::testing::WithParamInterface<int> {};

TEST_P(BadEntries, EveryFieldOutOfRange)
{
    const int typ = GetParam();
    std::string good = base_save();
    std::vector<Case> cases;
    std::vector<size_t> at = entries(good);
    at.push_back(good.size());
    for (size_t e = 0; e + 1 < at.size(); e++) {
        if (kit::field(good, at[e] + 12) != typ)
            continue;
        for (size_t f = at[e]; f < at[e + 1]; f += 4) {
            // The address fields are read by nobody: one value each shows it.
            size_t o = f - at[e];
            bool address = o == 0 || o == 8 || o == 16 || o == 20 || o == 36 || (o == 68 && typ == TYP_BOMB);
            for (int v : address ? std::vector<int>{-1} : extremes())
                cases.push_back(
                    {"entry " + std::to_string(e + 1) + ", offset " + std::to_string(o) + " = " + std::to_string(v),
                     with(good, f, v)});
        }
        // A muflon's bombs in hand and its most move together, so that the
        // bombs it has burning still count right.
        if (typ == TYP_MUFLON) {
            size_t r = at[e] + 48;
            unsigned burning = (unsigned)kit::field(good, r + 40) - (unsigned)kit::field(good, r + 36);
            const int most = format::MAXBOMBS - (int)burning;
            for (int v : {INT_MIN, -1, 0, 1, 2, most, most + 1, INT_MAX})
                cases.push_back({"entry " + std::to_string(e + 1) + ", bombs " + std::to_string(v) + " with its most",
                                 with(with(good, r + 36, v), r + 40, (int)((unsigned)v + burning))});
        }
    }
    ASSERT_FALSE(cases.empty()) << "the save holds no entry of type " << typ;
    std::string what = "every field of a type " + std::to_string(typ) + " entry out of range";
    sweep(what.c_str(), cases);
}

std::string type_name(const ::testing::TestParamInfo<int> &i)
{
    static const char *const names[7] = {"", "Bomb", "Flame", "BombPickUp", "RangePickUp", "Tuton", "Muflon"};
    return names[i.param];
}

INSTANTIATE_TEST_SUITE_P(Types, BadEntries,
                         ::testing::Values(TYP_BOMB, TYP_EXPLOSION, TYP_BONUS_BOMB, TYP_BONUS_RANGE, TYP_TUTON,
                                           TYP_MUFLON),
                         type_name);

TEST_F(BadSaves, EveryByteFlippedAndEntriesReordered)
{
    std::string good = base_save();
    std::vector<Case> cases;
    for (size_t i = 0; i < good.size(); i++) {
        std::string t = good;
        t[i] = (char)~t[i];
        cases.push_back({"byte " + std::to_string(i) + " flipped", t});
    }
    // Each entry dropped, and each moved to the front: owners' indexes then
    // point at other nodes.
    std::vector<size_t> at = entries(good);
    at.push_back(good.size());
    for (size_t e = 0; e + 1 < at.size(); e++) {
        std::string entry = good.substr(at[e], at[e + 1] - at[e]);
        std::string rest = good.substr(0, at[e]) + good.substr(at[e + 1]);
        std::string n = std::to_string(e + 1);
        cases.push_back({"entry " + n + " dropped", rest});
        std::string front = rest.substr(0, 48) + entry + rest.substr(48);
        cases.push_back({"entry " + n + " moved to the front", front});
        cases.push_back({"entry " + n + " doubled at the end", good + entry});
        // The same move with the muflons' bombs naming their owners' new places: a sound game.
        for (size_t b : entries(front))
            if (kit::field(front, b + 12) == TYP_BOMB && kit::field(front, b + 64) == OWNER_MUFLON) {
                size_t owner = (size_t)kit::field(front, b + 72);
                owner = owner == e + 1 ? 1 : owner <= e ? owner + 1 : owner;
                front = with(front, b + 72, (int)owner);
            }
        cases.push_back({"entry " + n + " moved to the front, owners renumbered", front});
    }
    sweep("every byte flipped, every entry dropped, moved or doubled", cases);
}


// Inputs on which fuzz_save once failed, as the fuzzer wrote them: a level,
// "\n#save#\n", a save. Each names what went wrong; each is refused now.
TEST_F(SaveSafety, FuzzFindsAreRefused)
{
    struct Find {
        const char *file;
        const char *what;
    } finds[] = {
        {"tuton-frame-time-overflow", "a tuton's frame time near INT_MIN overflowed in its first tick"},
    };
    close_game(w);
    free_map(w);
    for (const Find &f : finds) {
        std::string in = read_file(std::string(BOMBMAZE_SOURCE_DIR) + "/tests/fixtures/fuzz_save/" + f.file);
        std::string level, save;
        ASSERT_TRUE(kit::split_save_input(in, &level, &save)) << f.file;
        kit::SaveRun o = kit::run_save(level, save, 200, true);
        EXPECT_EQ(o.fault, "") << f.what;
        EXPECT_EQ(o.loaded, 0) << f.what;
    }
}

// A fuzz find that loads: it must play, save and load again.
TEST_F(SaveSafety, FuzzFindsThatLoadSaveAndLoadAgain)
{
    struct Find {
        const char *file;
        const char *what;
    } finds[] = {
        {"noclip-bomb-in-a-wall",
         "a player that walls do not stop laid a bomb inside a solid wall, and the "
         "save of that game did not load"},
    };
    close_game(w);
    free_map(w);
    for (const Find &f : finds) {
        std::string in = read_file(std::string(BOMBMAZE_SOURCE_DIR) + "/tests/fixtures/fuzz_save/" + f.file);
        std::string level, save;
        ASSERT_TRUE(kit::split_save_input(in, &level, &save)) << f.file;
        kit::SaveRun o = kit::run_save(level, save, 200, true);
        EXPECT_EQ(o.loaded, 1) << f.what;
        EXPECT_EQ(o.fault, "") << f.what;
    }
}

}  // namespace
