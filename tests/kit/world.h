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

namespace kit {

using namespace bombmaze;

class World : public ::testing::Test {
protected:
    void SetUp() override
    {
        base = memcnt;
        newhead(&head);
        bombmaze::time = 0;
        inittimer();
    }
    void TearDown() override
    {
        close_game();
        free_map();
        EXPECT_EQ(head->next, head);
        freehead(head);
        head = nullptr;
        EXPECT_EQ(memcnt, base) << "every block is given back";
    }

    // Loads the level whose lines are rows (first line = top row), takes its maps
    // and puts the player on the start cell.
    void level(const std::vector<std::string> &rows)
    {
        std::string text;
        for (size_t i = 0; i < rows.size(); i++)
            text += (i ? "\n" : "") + rows[i];
        write_file("lvl", text);
        ASSERT_EQ(load_map("lvl", 1), 1);
        init_game();
        pl = Player{centre(plx), centre(ply), 128 << 16, 0, 5, 1, 1, 1, 0, 128, 0};
    }

    // One game tick after ms milliseconds; lay 1 lays a bomb for the player.
    int tick(int ms, int lay = 0)
    {
        bombmaze::time = bombmaze::time + ms;
        dt = deltatime();
        return game(&pl, lay, dt, &clear);
    }

    std::vector<Spritelist *> objects(int typ = -1) const
    {
        std::vector<Spritelist *> v;
        for (Spritelist *n = head->next; n != head; n = n->next)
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
        addbomb(centre(cx), centre(cy), dosah, polobj, pol);
        bmb->timer = timer;
        return head->prev;
    }
    Spritelist *addbonus(int cx, int cy, int typ)
    {
        Sprite *s = (Sprite *)mymalloc(sizeof(Sprite));
        *s = Sprite{centre(cx), centre(cy), 0, typ == TYP_BONUS_BOMB ? &bonus1 : &bonus2};
        return addspr(head, s, typ, nullptr);
    }

    // The cells of a per-cell array that have a bit of mask, as rows like the
    // level's lines: '#' marked, '.' not.
    static std::vector<std::string> picture(const int *cells, int mask)
    {
        std::vector<std::string> rows;
        for (int y = mapysize - 1; y >= 0; y--) {
            std::string r;
            for (int x = 0; x < mapxsize; x++)
                r += (cells[x + y * mapxsize] & mask) ? '#' : '.';
            rows.push_back(r);
        }
        return rows;
    }

    static int cell(int x, int y) { return x + y * mapxsize; }

    TempDir dir;
    int base = 0;
    Player pl{};
    int dt = 0;  // the elapsed time the last tick was given
    int clear = 0;
};

}  // namespace kit
