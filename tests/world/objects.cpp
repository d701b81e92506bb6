// world/objects: the object list, the records it frees and the flames it adds; and the play loop's deltatime.
#include <gtest/gtest.h>

#include <vector>

#include "base/myalloc.h"
#include "frontend/play.h"
#include "platform/ints.h"
#include "world/objects.h"
#include "world/world.h"

using namespace bombmaze;

namespace {

// The sprite comes from mymalloc, so it counts in memcnt. No test frees one directly: it goes with
// its node, which the closing memcnt check of the first test relies on.
Sprite *newsprite()
{
    Sprite *s = (Sprite *)mymalloc(sizeof(Sprite));
    *s = Sprite{0, 0, 0, nullptr};
    return s;
}

// Lists the nodes in order without the head. The ring has no null end, so the walk stops on the
// head's type; in an empty list h->next is h and the result is empty.
std::vector<Spritelist *> walk(Spritelist *h)
{
    std::vector<Spritelist *> v;
    for (Spritelist *n = h->next; n->typ != TYP_HEAD; n = n->next)
        v.push_back(n);
    return v;
}

}  // namespace

TEST(ObjectList, NewHeadIsEmptyAndAppendGoesToTheEnd)
{
    // Read before newhead, so the last check covers the head as well as both nodes and their
    // sprites.
    int base = memcnt;
    Spritelist *h;
    newhead(&h);
    EXPECT_EQ(h->next, h);
    EXPECT_EQ(h->prev, h);
    EXPECT_EQ(h->typ, TYP_HEAD);
    EXPECT_TRUE(walk(h).empty());

    Spritelist *a = addspr(h, newsprite(), TYP_BONUS_BOMB, nullptr);
    EXPECT_EQ(h->next, a);
    EXPECT_EQ(h->prev, a);
    EXPECT_EQ(a->draw, 1);
    Spritelist *b = addspr(h, newsprite(), TYP_BONUS_RANGE, nullptr);
    EXPECT_EQ(walk(h), (std::vector<Spritelist *>{a, b}));
    EXPECT_EQ(b->prev, a);
    EXPECT_EQ(b->next, h);

    delspr(h);  // the head is never removed
    EXPECT_EQ(walk(h).size(), 2u);

    removeobj(a);
    removeobj(b);
    EXPECT_TRUE(walk(h).empty());
    freehead(h);
    EXPECT_EQ(memcnt, base);
}

TEST(ObjectList, RemovalDuringAWalkContinuesWithTheNextNode)
{
    Spritelist *h;
    newhead(&h);
    std::vector<Spritelist *> nodes;
    for (int i = 0; i < 5; i++)
        nodes.push_back(addspr(h, newsprite(), i % 2 ? TYP_BONUS_BOMB : TYP_BONUS_RANGE, nullptr));
    std::vector<Spritelist *> seen;
    bool appended = false;
    for (Spritelist *n = h->next; n->typ != TYP_HEAD;) {
        seen.push_back(n);
        // Read before removeobj, since n must not be used after it. On the first step this is
        // nodes[1], so the node appended below still lies ahead.
        Spritelist *next = n->next;
        // Two neighbours: the successor saved while removing the first is itself removed on the
        // next step.
        if (n == nodes[1] || n == nodes[2])
            removeobj(n);
        if (!appended) {
            // A node appended during a walk is reached in the same pass.
            nodes.push_back(addspr(h, newsprite(), TYP_BONUS_BOMB, nullptr));
            appended = true;
        }
        n = next;
    }
    // The five first nodes, the removed two included, plus the appended one.
    EXPECT_EQ(seen.size(), 6u);
    EXPECT_EQ(walk(h), (std::vector<Spritelist *>{nodes[0], nodes[3], nodes[4], nodes[5]}));
    while (h->next != h)
        removeobj(h->next);
    freehead(h);
}

TEST(ObjectList, FreeobjGivesBackEachRecordSizeAndNothingForPickups)
{
    struct Case {
        int typ;
        int size;
    } cases[] = {{TYP_BOMB, (int)sizeof(Bomba)},
                 {TYP_EXPLOSION, (int)sizeof(Vybuch)},
                 {TYP_TUTON, (int)sizeof(Tuton)},
                 {TYP_MUFLON, (int)sizeof(Muflon)},
                 {TYP_BONUS_BOMB, 0},
                 {TYP_BONUS_RANGE, 0}};
    for (const Case &c : cases) {
        void *obj = c.size ? mymalloc(c.size) : nullptr;
        // Read after the allocation, so the difference is what freeobj alone gives back.
        int before = memcnt;
        freeobj(c.typ, obj);
        EXPECT_EQ(before - memcnt, c.size) << "type " << c.typ;
    }
}

TEST(ObjectList, AddbumMakesAFlameAtThePositionAtHeight64)
{
    World w;
    addbum(w, 0x18000, 0x28000);
    Spritelist *n = w.head->next;
    // On an empty list next is the head itself, which has no flame to check, so the test stops
    // here.
    ASSERT_NE(n, w.head);
    EXPECT_EQ(n->typ, TYP_EXPLOSION);
    EXPECT_EQ(n->s->xpos, 0x18000);
    EXPECT_EQ(n->s->ypos, 0x28000);
    EXPECT_EQ(n->s->zpos, 64);
    Vybuch *v = (Vybuch *)n->obj;
    EXPECT_EQ(v->anit, 50);
    EXPECT_EQ(v->ani, 0);
    removeobj(n);
}

TEST(ElapsedTime, DeltatimeMeasuresSinceTheLastReading)
{
    // Qualified because the C library has a global time too.
    bombmaze::time = 1000;
    inittimer();
    bombmaze::time = 1014;
    // 1014 - 1000 = 14; this reading becomes the new reference, so the next gives 0.
    EXPECT_EQ(deltatime(), 14);
    EXPECT_EQ(deltatime(), 0);  // same millisecond
}
