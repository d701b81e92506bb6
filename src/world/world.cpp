/*
 * Sets up an empty world, takes a whole one down, and manages the buffers the muflons' searches
 * work in. Those buffers fit one grid size: mufsearch_init keeps them while both sides match and
 * otherwise replaces them through mufsearch_free, which the destructor calls too.
 */
#include "world/world.h"

#include <cstring>

#include "base/myalloc.h"
#include "world/map.h"

namespace bombmaze {

World::World()
{
    newhead(&head);
}

World::~World()
{
    freemaps(*this);
    mufsearch_free(*this);
    // removeobj unlinks the node it frees, so head->next moves on until the head points at itself.
    while (head->next != head)
        removeobj(head->next);
    free_map(*this);
    freehead(head);
}

void mufsearch_init(World &w)
{
    SearchStore &st = w.store;
    if (st.seen != nullptr && st.w == w.mapxsize && st.h == w.mapysize)
        return;
    // Must run before st.w and st.h change, since the old buffers are given back by their old
    // sizes.
    mufsearch_free(w);
    int n = w.mapxsize * w.mapysize;
    st.w = w.mapxsize;
    st.h = w.mapysize;
    st.seen = (unsigned char *)mymalloc(n);
    std::memset(st.seen, 0, (size_t)n);
    st.queue = (int *)mymalloc((n + 1) * 4);
    st.column = (int *)mymalloc((n + 1) * 4);
    st.back = (int *)mymalloc((n + 1) * 4);
    st.path = (int *)mymalloc(n * 4);
    st.saved = (int *)mymalloc(n * 4);
    // At most one mark per cell of the bomb's row and column: its cell, its
    // vybuchy and its cellmarks.
    st.marksize = 3 * (w.mapxsize + w.mapysize);
    // On a 20 by 10 grid this is 90 ints; a full cross has 29 cells and needs 87.
    st.marks = (int *)mymalloc(st.marksize * 4);
    st.nothing = (unsigned char *)mymalloc(n);
    std::memset(st.nothing, 0, (size_t)n);
    st.nothinglist = (int *)mymalloc(n * 4);
    st.nnothing = 0;
    st.turns = (Heading *)mymalloc(HEADINGS * (int)sizeof(Heading));
    std::memset(st.turns, 0, HEADINGS * sizeof(Heading));
}

void mufsearch_free(World &w)
{
    SearchStore &st = w.store;
    if (st.seen != nullptr) {
        int n = st.w * st.h;
        myfree(st.seen, n);
        myfree(st.queue, (n + 1) * 4);
        myfree(st.column, (n + 1) * 4);
        myfree(st.back, (n + 1) * 4);
        myfree(st.path, n * 4);
        myfree(st.saved, n * 4);
        myfree(st.marks, st.marksize * 4);
        myfree(st.nothing, n);
        myfree(st.nothinglist, n * 4);
        myfree(st.turns, HEADINGS * (int)sizeof(Heading));
    }
    // With seen null again, a second call frees nothing.
    st = SearchStore{};
}

}  // namespace bombmaze
