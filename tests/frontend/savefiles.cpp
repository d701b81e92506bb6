// frontend/savefiles, the save file against what lies around it: links where its temporary file
// or lock would go, another game saving at the same moment, games that could
// not be loaded back, and saves past the limits of what a game can hold.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "assets/pictures.h"
#include "base/myalloc.h"
#include "base/units.h"
#include "frontend/loadsave.h"
#include "frontend/session.h"
#include "kit/child.h"
#include "kit/files.h"
#include "kit/pictures.h"
#include "player/player.h"
#include "world/map.h"
#include "world/objects.h"

using namespace bombmaze;
using kit::read_file;
using kit::write_file;

namespace {

int centre(int cell)
{
    return cell * CELL + HALFCELL;
}

// 6 x 5, one open room.
const char *ROOM =
    "Z Z Z Z Z Z \n"
    "Z P       Z \n"
    "Z         Z \n"
    "Z         Z \n"
    "Z Z Z Z Z Z ";

// Entry sizes in the file by type.
int entry_size(int typ)
{
    static const int size[7] = {0, 76, 56, 48, 48, 80, 104};
    return size[typ];
}

// A game of ROOM held: the pictures (a save names them), the grid, the player.
class SaveFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = std::make_unique<kit::TempDir>();
        kit::write_game_pictures();
        ASSERT_EQ(load_sprites(), 1);
        write_file("level1", ROOM);
        ASSERT_EQ(load_map(w, "level1", 0), 1);
        w.actlevel = 1;
        init_player(w);
        base = memcnt;
    }
    void TearDown() override
    {
        saveio = real;
        clear();
        free_sprites();
        dir.reset();
    }
    void clear()
    {
        while (w.head->next != w.head)
            removeobj(w.head->next);
        free_map(w);
    }

public:
    World w;  // the game held

    // Back to the held room after a load or a clear.
    void again()
    {
        clear();
        ASSERT_EQ(load_map(w, "level1", 0), 1);
    }
    void tuton(int cx, int cy)
    {
        Tuton *t = (Tuton *)mymalloc(sizeof(Tuton));
        *t = Tuton{50, 0, 0, 100, 1, cx, cy, 0};
        addspr(w.head, newsprite(centre(cx), centre(cy), 0, &tut[0]), TYP_TUTON, t);
    }
    Muflon *muflon(int cx, int cy)
    {
        Muflon *m = (Muflon *)mymalloc(sizeof(Muflon));
        *m = Muflon{100, 0, 100, 0, centre(cx), centre(cy), cx, cy, 0, 1, 1, 2, STAV_IDLE, 200};
        addspr(w.head, newsprite(centre(cx), centre(cy), 0, &muf[0]), TYP_MUFLON, m);
        return m;
    }
    void pickup(int cx, int cy)
    {
        addspr(w.head, newsprite(centre(cx), centre(cy), 0, &bonus1), TYP_BONUS_BOMB, nullptr);
    }
    void bomb(int cx, int cy, int polobj, void *pol) { addbomb(w, centre(cx), centre(cy), 2, polobj, pol); }
    void flame(int cx, int cy) { addbum(w, centre(cx), centre(cy)); }

protected:
    std::unique_ptr<kit::TempDir> dir;
    SaveIo real = saveio;
    long long base = 0;
};

bool islink(const char *name)
{
    struct stat st;
    return lstat(name, &st) == 0 && S_ISLNK(st.st_mode);
}

bool isfile(const char *name)
{
    struct stat st;
    return lstat(name, &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

// A link named like a temporary file of old, or dangling where it points:
// neither is followed, and what it points at stays as it was.
TEST_F(SaveFiles, LinksAroundTheSaveAreNeverFollowed)
{
    struct Case {
        const char *what, *link, *target;
        bool saves;
    } cases[] = {
        {"save.tmp linked to a file", "save.tmp", "victim", true},
        {"save.tmp linked to nowhere", "save.tmp", "elsewhere", true},
        {"the lock linked to a file", "save.lock", "victim", false},
        {"the lock linked to nowhere", "save.lock", "elsewhere", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const char *name : {"save", "save.tmp", "save.lock", "victim", "elsewhere"})
            std::remove(name);
        write_file("victim", "precious");
        write_file("save", "old save");
        ASSERT_EQ(symlink(c.target, c.link), 0);
        EXPECT_EQ(save_game(w), c.saves ? 1 : 0);
        EXPECT_EQ(read_file("victim"), "precious");
        EXPECT_FALSE(std::filesystem::exists("elsewhere")) << "a file was made where the link points";
        EXPECT_TRUE(islink(c.link)) << "the link itself stays";
        ASSERT_TRUE(isfile("save"));
        if (!c.saves) {
            EXPECT_EQ(read_file("save"), "old save");
            continue;
        }
        clear();
        EXPECT_EQ(load_game(w), 1);
        again();
    }
}

namespace {

// The second game's save, run from inside the first one's write, once.
std::function<int()> second;
SaveIo realio;
int result2 = -1;

ssize_t interleaved(int fd, const void *buf, size_t n)
{
    if (!second)
        return realio.write(fd, buf, n);
    // Half of the first game's file is down when the second game saves.
    ssize_t w = realio.write(fd, buf, n / 2);
    std::function<int()> run = second;
    second = nullptr;
    result2 = run();
    return w;
}

}  // namespace

// Two games save at the same moment: the second finds the first one's lock,
// waits a little and gives up with the old save kept; the first's save is
// whole and loads. Then the second one saves in its turn.
TEST_F(SaveFiles, TwoGamesSavingAtOnceLeaveOneWholeSave)
{
    tuton(3, 2);
    pickup(4, 3);
    // The two games differ at the start of the file and at its end.
    auto game = [&](int alfa, int draw) {
        p1(w).alfa = alfa;
        w.head->prev->draw = draw;
    };
    game(0x100000, 1);
    ASSERT_EQ(save_game(w), 1);
    const std::string first = read_file("save");
    game(0x200000, 0);
    ASSERT_EQ(save_game(w), 1);
    const std::string other = read_file("save");
    game(0x300000, 1);
    ASSERT_EQ(save_game(w), 1);
    const std::string old = read_file("save");

    realio = saveio;
    saveio.write = interleaved;
    second = [&] {
        game(0x200000, 0);
        int r = save_game(w);
        EXPECT_EQ(read_file("save"), old) << "the second game wrote while the first held the lock";
        game(0x100000, 1);
        return r;
    };
    game(0x100000, 1);
    int r1 = save_game(w);
    saveio = realio;
    EXPECT_EQ(r1, 1) << "the first game's save";
    EXPECT_EQ(result2, 0) << "the second game's save while the first held the lock";
    EXPECT_EQ(read_file("save"), first);
    game(0x200000, 0);
    EXPECT_EQ(save_game(w), 1) << "the second game's save once the lock is free";
    EXPECT_EQ(read_file("save"), other);
    clear();
    EXPECT_EQ(load_game(w), 1);
    EXPECT_EQ(p1(w).alfa, 0x200000);
    for (const auto &e : std::filesystem::directory_iterator("."))
        EXPECT_TRUE(e.path().filename() == "save" || e.path().filename() == "save.lock" ||
                    e.path().filename().string().rfind("save.", 0) != 0)
            << e.path() << " left behind";
}

namespace {

std::chrono::steady_clock::time_point lockfirst;
int locktries = 0;

// The lock as another game holds it for its first 30 ms, then lets go.
int lockheld(int fd, int op)
{
    auto now = std::chrono::steady_clock::now();
    if (locktries++ == 0)
        lockfirst = now;
    if (now - lockfirst < std::chrono::milliseconds(30)) {
        errno = EWOULDBLOCK;
        return -1;
    }
    return realio.flock(fd, op);
}

}  // namespace

// A lock another game lets go of well within the wait: the save sleeps
// between its tries, so that it is still trying then, and is written.
TEST_F(SaveFiles, ASaveWaitsForALockLetGoSoon)
{
    tuton(3, 2);
    realio = saveio;
    saveio.flock = lockheld;
    locktries = 0;
    int r = save_game(w);
    saveio = realio;
    EXPECT_EQ(r, 1) << "after " << locktries << " tries";
    EXPECT_GT(locktries, 1) << "the lock was held at first";
    clear();
    EXPECT_EQ(load_game(w), 1);
}

// A game that load_game would refuse is not written: the old save stays.
TEST_F(SaveFiles, SaveWritesNoFileThatLoadWouldRefuse)
{
    struct Case {
        const char *what;
        std::function<void(SaveFiles *)> spoil;
    } cases[] =
        {
            {"heading past a full turn", [](SaveFiles *t) { p1(t->w).alfa = FULL_TURN + 5; }},
            {"heading below 0", [](SaveFiles *t) { p1(t->w).alfa = -1; }},
            {"the player inside a solid wall", [](SaveFiles *t) { p1(t->w).xp = centre(0); }},
            {"the camera off its height", [](SaveFiles *t) { p1(t->w).zp += 1; }},
            {"a muflon counting a burning bomb as home",
             [](SaveFiles *t) {
        Muflon *m = t->muflon(3, 2);
        t->bomb(3, 2, OWNER_MUFLON, m);
             }},
            {"a tuton inside a wall", [](SaveFiles *t) { t->tuton(0, 2); }},
    };
    for (const Case &c : cases) {
        write_file("save", "old save");
        again();
        init_player(w);
        c.spoil(this);
        EXPECT_EQ(save_game(w), 0) << c.what;
        EXPECT_EQ(read_file("save"), "old save") << c.what;
    }
}

// Past any limit a save is refused, by Save and by Load; at the limit both take it.
TEST_F(SaveFiles, SavesPastTheLimitsAreRefused)
{
    struct Case {
        const char *what;
        int most;
        std::function<void(SaveFiles *)> add;
    } cases[] = {
        {"muflons", LEVEL_MAXMUFLONS, [](SaveFiles *t) { t->muflon(3, 2); }},
        {"tutons", LEVEL_MAXTUTONS, [](SaveFiles *t) { t->tuton(3, 2); }},
        {"pick-ups", LEVEL_MAXPICKUPS, [](SaveFiles *t) { t->pickup(4, 3); }},
        {"bombs", SAVE_MAXBOMBS, [](SaveFiles *t) { t->bomb(2, 2, OWNER_PLAYER, &p1(t->w)); }},
        {"flames", SAVE_MAXFLAMES, [](SaveFiles *t) { t->flame(2, 1); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        again();
        init_player(w);
        for (int i = 0; i < c.most; i++)
            c.add(this);
        ASSERT_EQ(save_game(w), 1) << "at the limit";
        std::string at = read_file("save");
        c.add(this);
        EXPECT_EQ(save_game(w), 0) << "one past the limit";
        EXPECT_EQ(read_file("save"), at);
        // The same file with its last entry twice, as a hand could make it.
        int last = w.head->prev->typ;
        std::string past = at + at.substr(at.size() - (size_t)entry_size(last));
        clear();
        ASSERT_EQ(load_game(w), 1) << "at the limit";
        clear();
        long long mem = memcnt;
        write_file("save", past);
        EXPECT_EQ(load_game(w), 0) << "one past the limit";
        EXPECT_EQ(check_game(), 0);
        EXPECT_EQ(w.map, nullptr);
        EXPECT_EQ(w.head->next, w.head);
        EXPECT_EQ(memcnt, mem);
        ASSERT_EQ(load_map(w, "level1", 0), 1);
    }
}

// Bombs of a muflon that comes last in the file: each bomb's owner is found
// by its position, not by a walk of the list. At the limit the save loads; a
// crafted one of 100 000 bombs is refused at once (walking the list for each
// owner, it took half a minute, and far longer beyond).
TEST_F(SaveFiles, ManyBombsOfTheLastMuflonLoadOrAreRefusedAtOnce)
{
    // One bomb, then the muflon whose it is: the file's layout to repeat.
    bomb(2, 2, OWNER_MUFLON, nullptr);
    Bomba *b = (Bomba *)w.head->prev->obj;
    Muflon *m = muflon(3, 2);
    m->bomb = 0;
    b->pol = m;
    ASSERT_EQ(save_game(w), 1);
    const std::string one = read_file("save");
    const std::string filehead = one.substr(0, 48), bombentry = one.substr(48, 76), muflonentry = one.substr(124);
    ASSERT_EQ(muflonentry.size(), 104u);
    auto crafted = [&](int bombs) {
        std::string file = filehead;
        std::string e = bombentry.substr(0, 72) + kit::le(bombs + 1);
        for (int i = 0; i < bombs; i++)
            file += e;
        return file + muflonentry.substr(0, 88) + kit::le(bombs) + muflonentry.substr(92);
    };
    struct Case {
        int bombs, loads;
    } cases[] = {{SAVE_MAXBOMBS, 1}, {SAVE_MAXBOMBS + 1, 0}, {100000, 0}};
    clear();
    for (const Case &c : cases) {
        write_file("save", crafted(c.bombs));
        int status = kit::bounded([this] {
            int r = load_game(w);
            int bombs = 0;
            for (Spritelist *n = w.head->next; n != w.head; n = n->next)
                bombs += n->typ == TYP_BOMB && ((Bomba *)n->obj)->pol == w.head->prev->obj;
            return r == 1 ? (bombs == SAVE_MAXBOMBS ? 1 : 2) : r == 0 ? 0 : 3;
        });
        EXPECT_EQ(status, c.loads) << c.bombs << " bombs: " << kit::outcome(status);
    }
    ASSERT_EQ(load_map(w, "level1", 0), 1);
}

// The owners' positions found through the sorted records are the ones a walk
// from the head finds (getidx), on random lists of every kind of node, and a
// loaded game's bombs have the owners a walk to their position gives (getobj).
TEST_F(SaveFiles, OwnersByPositionAreTheOnesAWalkFinds)
{
    std::srand(5);
    int loaded = 0;
    for (int round = 0; round < 300; round++) {
        again();
        init_player(w);
        std::vector<Muflon *> muflons;
        std::vector<Bomba *> bombs;
        int n = 1 + std::rand() % 40;
        for (int i = 0; i < n; i++) {
            switch (std::rand() % 4) {
            case 0:
                if (muflons.size() < (size_t)LEVEL_MAXMUFLONS) {
                    muflons.push_back(muflon(3, 2));
                    muflons.back()->bomb = muflons.back()->maxbomb = 30;
                }
                break;
            case 1: tuton(3, 2); break;
            case 2: pickup(4, 3); break;
            default:
                bomb(2, 2, OWNER_PLAYER, &p1(w));
                bombs.push_back((Bomba *)w.head->prev->obj);
                break;
            }
        }
        // Each bomb's owner: the player or a muflon, of which it is one bomb lacking in hand.
        for (Bomba *b : bombs)
            if (!muflons.empty() && std::rand() % 2) {
                Muflon *m = muflons[(size_t)std::rand() % muflons.size()];
                b->polobj = OWNER_MUFLON;
                b->pol = m;
                m->bomb--;
            }
        int saved = save_game(w);
        for (Bomba *b : bombs)
            ASSERT_EQ(b->idx, getidx(w, b->pol)) << "round " << round;
        ASSERT_EQ(saved, 1) << "round " << round;
        clear();
        ASSERT_EQ(load_game(w), 1) << "round " << round;
        for (Spritelist *e = w.head->next; e != w.head; e = e->next)
            if (e->typ == TYP_BOMB) {
                Bomba *b = (Bomba *)e->obj;
                ASSERT_EQ(b->pol, getobj(w, b->idx)) << "round " << round;
                loaded += b->polobj == OWNER_MUFLON;
            }
    }
    EXPECT_GT(loaded, 500) << "bombs of muflons loaded";
}
