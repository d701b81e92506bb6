// tick/scenario: sixty seconds of play on a fixed level give a fixed digest of the world.
#include <cstdint>
#include <string>
#include <vector>

#include "kit/world.h"

using namespace bombmaze;

namespace {

class Scenario : public kit::WorldTest {
protected:
    void mix(long long v)
    {
        for (int i = 0; i < 8; i++) {
            hash ^= (uint64_t)(v >> (8 * i)) & 0xFF;
            hash *= 1099511628211ull;
        }
    }
    // A picture as its set and frame, so that the digest holds no addresses.
    int picture(const Gfx *g) const
    {
        const std::pair<const Gfx *, int> sets[] = {{tut, 8}, {muf, 8},     {bomba, 4},
                                                    {bum, 4}, {&bonus1, 1}, {&bonus2, 1}};
        for (int k = 0; k < 6; k++)
            if (g >= sets[k].first && g < sets[k].first + sets[k].second)
                return 16 * (k + 1) + (int)(g - sets[k].first);
        return -1;
    }
    int position(const void *rec) const
    {
        int i = 1;
        for (Spritelist *n = w.head->next; n != w.head; n = n->next, i++)
            if (n->obj == rec)
                return i;
        return rec == &pl ? -1 : 0;
    }
    // Every object's record and sprite, the player's counts and the grid.
    void digest()
    {
        for (Spritelist *n : objects()) {
            mix(n->typ);
            mix(n->draw);
            mix(n->s->xpos);
            mix(n->s->ypos);
            mix(n->s->zpos);
            mix(picture(n->s->g));
            const int *f = (const int *)n->obj;
            switch (n->typ) {
            case TYP_BOMB: {
                const Bomba *b = (const Bomba *)n->obj;
                for (long long v : {b->timer, b->ani, b->anit, b->dosah, b->polobj, b->idx})
                    mix(v);
                mix(position(b->pol));
                break;
            }
            case TYP_EXPLOSION:
                mix(f[0]);
                mix(f[1]);
                break;
            case TYP_TUTON:
            case TYP_MUFLON:
                for (int i = 0; i < objsize(n->typ) / 4; i++)
                    mix(f[i]);
                break;
            }
        }
        mix(pl.bomb);
        mix(pl.dosah);
        for (int c = 0; c < w.mapxsize * w.mapysize; c++)
            mix(w.map[c]);
    }
    uint64_t hash = 14695981039346656037ull;
};

}  // namespace

// A fixed level played for 60 s of 14 ms ticks by a player who stands still and
// lays a bomb now and then. Any change in how the world behaves changes the
// digest; change the stored value only for a change of behaviour that is meant.
TEST_F(Scenario, SixtySecondsOfPlayGiveAFixedDigest)
{
    rng_seed(w.rng, 1);
    level({
        "Z Z Z Z Z Z Z Z Z Z Z Z Z Z Z Z Z Z Z Z ", "Z P     z        1  Z       T     z M Z ",
        "Z   Z   Z   z   Z   Z   Z Z   Z   Z   Z ", "Z       z1      T         z           Z ",
        "Z z Z   Z   Z Z Z   Z   Z   Z Z   Z z Z ", "Z   M       z       Z        2    z   Z ",
        "Z   Z z Z   Z   Z   Z z Z   Z   Z     Z ", "Z       T       z           M     Z   Z ",
        "Z Z   Z   Z   Z Z   Z   Z   Z Z Z   z Z ", "Z    2  z       Z       z2        T   Z ",
        "Z   Z   Z   Z   z Z   Z Z   Z   Z Z   Z ", "Z     M     z           z      1      Z ",
        "Z   Z Z Z   Z   Z   Z   Z z Z   Z   Z   ", "Z       T     z1    M z     z     Z   Z ",
        "Z z Z   Z Z   Z   Z Z   Z   Z Z   Z   Z ", "Z      1  z       z       T         M Z ",
        "Z   Z   Z   Z z Z   Z   Z   Z z Z     Z ", "Z   T       z        2  M     z       Z ",
        "Z       Z       Z         Z       T   Z ", "Z Z Z Z Z Z Z Z Z Z Z Z Z Z Z Z Z Z Z Z ",
    });
    ASSERT_EQ(w.mapxsize, 20);
    ASSERT_EQ(w.mapysize, 20);
    pl.mortal = 0;
    const int lays[] = {3000, 15000, 30000, 45000};
    int elapsed = 0, hits = 0, next = 1000, enemies0 = (int)(objects(TYP_TUTON).size() + objects(TYP_MUFLON).size());
    while (elapsed < 60000) {
        int lay = 0;
        for (int at : lays)
            if (elapsed < at && elapsed + 14 >= at && pl.bomb > 0) {
                pl.bomb -= 1;
                lay = 1;
            }
        hits += tick(14, lay) == 1;
        elapsed += 14;
        if (elapsed >= next) {
            digest();
            next += 1000;
        }
    }
    // The world did move: something died, the player was reached, walls broke.
    int enemies = (int)(objects(TYP_TUTON).size() + objects(TYP_MUFLON).size());
    EXPECT_LT(enemies, enemies0);
    EXPECT_GT(hits, 0);
    EXPECT_EQ(hash, 0x9b64d051cd64beceull) << std::hex << "digest 0x" << hash;
}
