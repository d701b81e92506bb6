// tick/soak: long and lumpy runs of the game tick on every shipped level: ticks of whole
// seconds (a window dragged, a machine suspended) and a long soak with a
// scripted random player. Nothing may end in a wall, burn for ever or leak.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "assets/pictures.h"
#include "base/myalloc.h"
#include "frontend/loadsave.h"
#include "frontend/session.h"
#include "kit/files.h"
#include "kit/pictures.h"
#include "kit/world.h"
#include "player/player.h"
#include "tick/tick.h"
#include "world/map.h"
#include "world/objects.h"

using namespace bombmaze;
using kit::read_file;
using kit::write_file;

namespace {

const char *const shipped[] = {"level1", "level2", "level3", "level4", "mapa"};

// Counts of what the list holds, and the bytes it should hold in the allocator.
struct Census {
    int bombs = 0, flames = 0, enemies = 0, nodes = 0;
    int bytes = 0;
};

Census census(const World &w)
{
    Census c;
    for (Spritelist *n = w.head->next; n != w.head; n = n->next) {
        c.nodes++;
        c.bytes += (int)(sizeof(Spritelist) + sizeof(Sprite)) + objsize(n->typ);
        if (n->typ == TYP_BOMB)
            c.bombs++;
        else if (n->typ == TYP_EXPLOSION)
            c.flames++;
        else if (n->typ == TYP_TUTON || n->typ == TYP_MUFLON)
            c.enemies++;
    }
    return c;
}

// Every object lies on the grid, and no enemy stands inside a wall.
::testing::AssertionResult world_sound(const World &w)
{
    for (Spritelist *n = w.head->next; n != w.head; n = n->next) {
        if (n->typ < TYP_BOMB || n->typ > TYP_MUFLON)
            return ::testing::AssertionFailure() << "object of type " << n->typ;
        int x = n->s->xpos >> 16, y = n->s->ypos >> 16;
        if (x < 0 || y < 0 || x >= w.mapxsize || y >= w.mapysize)
            return ::testing::AssertionFailure() << "type " << n->typ << " off the grid at " << x << "," << y;
        if ((n->typ == TYP_TUTON || n->typ == TYP_MUFLON) && getmap(w, x, y) != CELL_FLOOR)
            return ::testing::AssertionFailure() << "enemy of type " << n->typ << " inside a wall at " << x << "," << y;
    }
    return ::testing::AssertionSuccess();
}

// A world on one shipped level, loaded fresh from the file as the game ships it.
class ShippedLevel : public kit::WorldTest {
protected:
    // Loads the level; its objects' bytes are then all the list should hold
    // beyond what the level itself took.
    void load(const char *name)
    {
        std::string bytes = read_file(std::string(BOMBMAZE_SOURCE_DIR) + "/data/levels/" + name);
        ASSERT_FALSE(bytes.empty()) << name << " missing";
        std::vector<std::string> rows(1);
        for (char c : bytes) {
            if (c == '\n')
                rows.emplace_back();
            else
                rows.back() += c;
        }
        level(rows);
        if (HasFatalFailure())
            return;
        fixed = memcnt - census(w).bytes;
        write_file(name, bytes);  // where Load looks for the level of a save
    }
    // memcnt less what the objects on the list account for: constant while the level is held.
    int unaccounted() const { return memcnt - census(w).bytes - fixed; }
    // One tick of ms milliseconds; lay asks for a bomb when the player has one.
    int frame(int ms, bool lay)
    {
        int l = 0;
        if (lay && pl.bomb > 0) {
            pl.bomb--;
            l = 1;
        }
        return tick(ms, l);
    }
    int fixed = 0;
};

struct StallCase {
    const char *level;
    int ms;
};

void PrintTo(const StallCase &c, std::ostream *os)
{
    *os << c.level << " with ticks of " << c.ms << " ms";
}

class StallTick : public ShippedLevel, public ::testing::WithParamInterface<StallCase> {
protected:
    // The first enemy on the list, alive ones first; null when none is left.
    Spritelist *an_enemy() const
    {
        Spritelist *dying = nullptr;
        for (Spritelist *n = w.head->next; n != w.head; n = n->next) {
            if (n->typ == TYP_TUTON && ((Tuton *)n->obj)->chcip == 0)
                return n;
            if (n->typ == TYP_MUFLON && ((Muflon *)n->obj)->chcip == 0)
                return n;
            if ((n->typ == TYP_TUTON || n->typ == TYP_MUFLON) && dying == nullptr)
                dying = n;
        }
        return dying;
    }
};

// Ticks of a second and of ten seconds: enemies stay on floor cells, bombing
// the enemies where they stand still clears the level, and afterwards a bomb
// and its flames end within a few ticks.
TEST_P(StallTick, EnemiesStayOnFloorTheLevelClearsFusesEnd)
{
    const int ms = GetParam().ms;
    rng_seed(w.rng, 1);
    ASSERT_NO_FATAL_FAILURE(load(GetParam().level));
    ASSERT_GT(census(w).enemies, 0) << "a shipped level without enemies";

    // Let the enemies wander, the player standing still.
    for (int i = 0; i < 200; i++) {
        frame(ms, false);
        ASSERT_TRUE(world_sound(w)) << "tick " << i;
    }

    // Stand on an enemy and lay a bomb there, until none is left.
    pl.clip = 0;
    int tries = 0;
    for (Spritelist *n; (n = an_enemy()) != nullptr && tries < 2000; tries++) {
        pl.xp = n->s->xpos;
        pl.yp = n->s->ypos;
        pl.bomb = 1;
        frame(ms, true);
        ASSERT_TRUE(world_sound(w)) << "bomb " << tries;
    }
    EXPECT_EQ(census(w).enemies, 0) << "enemies left after " << tries << " bombs";
    int i = 0;
    for (; i < 100 && !clear; i++)
        frame(ms, false);
    EXPECT_EQ(clear, 1) << "the level never became clear";

    // One more bomb on the cleared level: it goes off, its flames die out, the
    // bomb comes back and the level is clear again, all within a few ticks.
    pl.bomb = 1;
    frame(ms, true);
    EXPECT_EQ(clear, 0);
    for (i = 0; i < 100 && !clear; i++)
        frame(ms, false);
    EXPECT_EQ(clear, 1) << "bomb or flames still there after " << i << " ticks";
    EXPECT_EQ(census(w).bombs + census(w).flames, 0);
    EXPECT_EQ(pl.bomb, 1);
    EXPECT_EQ(unaccounted(), 0);
}

std::vector<StallCase> stall_cases()
{
    std::vector<StallCase> v;
    for (const char *name : shipped)
        for (int ms : {1000, 10000})
            v.push_back({name, ms});
    return v;
}

INSTANTIATE_TEST_SUITE_P(Shipped, StallTick, ::testing::ValuesIn(stall_cases()),
                         [](const ::testing::TestParamInfo<StallCase> &i) {
    return std::string(i.param.level) + "_" + std::to_string(i.param.ms) + "ms";
});

// A player that walks the level at random, turns and now and then lays a bomb,
// steered by its own seeded generator so a failing run can be replayed.
class RandomPlayer {
public:
    explicit RandomPlayer(unsigned seed) : rng_(seed) {}

    // This frame's moves of pl; true when the player wants a bomb.
    bool step(const World &w, Player *pl, int ms)
    {
        if (--left_ <= 0) {
            left_ = 10 + (int)(rng_() % 60);
            int r = (int)(rng_() % 10);
            if (r < 2)
                dir_ = (dir_ + 1) % 4;
            else if (r < 4)
                dir_ = (dir_ + 3) % 4;
            walking_ = r < 8;
            if (r >= 8)
                return true;
        }
        if (walking_) {
            static const int dx[4] = {1, 0, -1, 0}, dy[4] = {0, 1, 0, -1};
            int d = 20 * 16 * ms;  // full forward speed
            // Blocked by a wall: choose anew in the next frame.
            if (!move(w, pl, &pl->xp, pl->xp + dx[dir_] * d) || !move(w, pl, &pl->yp, pl->yp + dy[dir_] * d))
                left_ = 0;
            pl->alfa = dir_ * 0x5A0000;
        }
        return false;
    }

private:
    // The play loop's wall test: the corners of a square around the new
    // position. False when a wall kept the player back.
    static bool move(const World &w, const Player *pl, int *coord, int to)
    {
        int old = *coord;
        *coord = to;
        const int h = 12800;
        for (int x : {pl->xp - h, pl->xp + h})
            for (int y : {pl->yp - h, pl->yp + h})
                if (getmap(w, x >> 16, y >> 16) > 0) {
                    *coord = old;
                    return false;
                }
        return true;
    }

    std::minstd_rand rng_;
    int left_ = 0;
    int dir_ = 0;
    bool walking_ = false;
};

// Ticks per level: the full soak is run by CI's sanitizer pass, which sets
// BOMBMAZE_SOAK_TICKS; the normal suite runs a shorter one.
int soak_ticks()
{
    const char *v = std::getenv("BOMBMAZE_SOAK_TICKS");
    int n = v != nullptr ? std::atoi(v) : 0;
    return n > 0 ? n : 10000;
}

class Soak : public ShippedLevel, public ::testing::WithParamInterface<const char *> {
protected:
    // A save names its pictures: the sprite strips must be loaded.
    void SetUp() override
    {
        WorldTest::SetUp();
        kit::write_game_pictures();
        ASSERT_EQ(load_sprites(), 1);
    }
    void TearDown() override
    {
        free_sprites();
        WorldTest::TearDown();
    }

    // Saves the game as the menu's Save does and plays on from what Load
    // brings back: a game saved in play is never refused.
    void save_and_reload(const char *name)
    {
        p1(w) = pl;
        w.actlevel = 0;
        while (w.actlevel < 4 && std::strcmp(levnam[w.actlevel], name) != 0)
            w.actlevel++;
        ASSERT_EQ(save_game(w), 1);
        close_game(w);
        free_map(w);
        ASSERT_EQ(load_game(w), 1) << "a game saved in play does not load";
        init_game(w);
        pl = p1(w);
        fixed = memcnt - census(w).bytes;
    }

    // Bombs the player has in hand plus the player's bombs burning on the list.
    int player_bombs() const
    {
        int n = pl.bomb;
        for (Spritelist *o = w.head->next; o != w.head; o = o->next)
            if (o->typ == TYP_BOMB && ((Bomba *)o->obj)->polobj == OWNER_PLAYER)
                n++;
        return n;
    }
};

TEST_P(Soak, RandomPlayerLeavesNothingBehind)
{
    const int ticks = soak_ticks();
    const unsigned seed = 12345;
    SCOPED_TRACE(std::string("player seed ") + std::to_string(seed));
    rng_seed(w.rng, 1);
    ASSERT_NO_FATAL_FAILURE(load(GetParam()));
    RandomPlayer player(seed);
    int most = 0;
    int before = player_bombs();
    int reloads = 0;
    for (int i = 0; i < ticks; i++) {
        if (i % 5000 == 4999) {
            ASSERT_NO_FATAL_FAILURE(save_and_reload(GetParam())) << "tick " << i;
            reloads++;
        }
        bool lay = player.step(w, &pl, 14);
        int r = frame(14, lay);
        ASSERT_TRUE(world_sound(w)) << "tick " << i;
        // The objects account for every byte the game took since the level was
        // built, and their number stays small.
        Census c = census(w);
        most = std::max(most, c.nodes);
        ASSERT_EQ(unaccounted(), 0) << "tick " << i;
        ASSERT_LT(c.nodes, 2000) << "tick " << i;
        // The player's bombs, in hand or burning, change only by a pick-up.
        int owned = player_bombs();
        ASSERT_TRUE(owned == before || (r != 0 && owned == before + 1)) << "tick " << i;
        before = owned;
    }
    std::printf("%s: %d ticks, %d saves loaded again, at most %d objects, %d bombs and range %d at the end\n",
                GetParam(), ticks, reloads, most, pl.bomb, pl.dosah);
}

INSTANTIATE_TEST_SUITE_P(Shipped, Soak, ::testing::ValuesIn(shipped),
                         [](const ::testing::TestParamInfo<const char *> &i) { return std::string(i.param); });

}  // namespace
