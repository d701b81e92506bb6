// The world fixture, for the tests of the game tick and the enemies: a level
// made from a few lines of text, its per-cell maps, a player, and a clean end.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/pictures.h"
#include "base/myalloc.h"
#include "enemies/muflon.h"
#include "enemies/tuton.h"
#include "frontend/play.h"
#include "kit/files.h"
#include "kit/grid.h"
#include "platform/ints.h"
#include "player/player.h"
#include "tick/tick.h"
#include "world/map.h"
#include "world/objects.h"
#include "world/world.h"

namespace kit {

using namespace bombmaze;

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        bombmaze::time = 0;
        inittimer();
    }
    void TearDown() override
    {
        close_game(w);
        free_map(w);
        EXPECT_EQ(w.head->next, w.head);
        EXPECT_EQ(memcnt, base + heldbytes) << "every block is given back but the empty world's";
    }

    // Loads the level whose lines are rows (first line = top row), takes its maps
    // and puts the player on the start cell.
    void level(const std::vector<std::string> &rows)
    {
        std::string text;
        for (size_t i = 0; i < rows.size(); i++)
            text += (i ? "\n" : "") + rows[i];
        write_file("lvl", text);
        ASSERT_EQ(load_map(w, "lvl", 1), 1);
        init_game(w);
        pl = Player{centre(w.plx), centre(w.ply), 128 << 16, 0, 5, 1, 1, 1, 0, 128, 0};
    }

    // One game tick after ms milliseconds; lay 1 lays a bomb for the player.
    int tick(int ms, int lay = 0)
    {
        bombmaze::time = bombmaze::time + ms;
        dt = deltatime();
        return game(w, &pl, lay, dt, &clear);
    }

    std::vector<Spritelist *> objects(int typ = -1) const
    {
        std::vector<Spritelist *> v;
        for (Spritelist *n = w.head->next; n != w.head; n = n->next)
            if (typ < 0 || n->typ == typ)
                v.push_back(n);
        return v;
    }
    Spritelist *first(int typ) const
    {
        auto v = objects(typ);
        return v.empty() ? nullptr : v[0];
    }

    // A bomb of the given owner at the centre of a cell.
    Spritelist *bombat(int cx, int cy, int dosah, int polobj, void *pol, int timer = 3000)
    {
        addbomb(w, centre(cx), centre(cy), dosah, polobj, pol)->timer = timer;
        return w.head->prev;
    }
    Spritelist *addbonus(int cx, int cy, int typ)
    {
        Sprite *s = (Sprite *)mymalloc(sizeof(Sprite));
        *s = Sprite{centre(cx), centre(cy), 0, typ == TYP_BONUS_BOMB ? &bonus1 : &bonus2};
        return addspr(w.head, s, typ, nullptr);
    }

    // The cells of a per-cell array that have a bit of mask, as rows like the
    // level's lines: '#' marked, '.' not.
    std::vector<std::string> picture(const int *cells, int mask) const
    {
        std::vector<std::string> rows;
        for (int y = w.mapysize - 1; y >= 0; y--) {
            std::string r;
            for (int x = 0; x < w.mapxsize; x++)
                r += (cells[x + y * w.mapxsize] & mask) ? '#' : '.';
            rows.push_back(r);
        }
        return rows;
    }

    int cell(int x, int y) const { return x + y * w.mapxsize; }

    TempDir dir;
    long long base = memcnt;              // the heap before the world was made
    bombmaze::World w;                    // the world under test
    long long heldbytes = memcnt - base;  // what an empty world holds
    Player pl{};
    int dt = 0;  // the elapsed time the last tick was given
    int clear = 0;
};

}  // namespace kit
