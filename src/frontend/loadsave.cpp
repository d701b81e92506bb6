#include "frontend/loadsave.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <iterator>
#include <string>

#include "assets/atomic.h"
#include "assets/pictures.h"
#include "base/files.h"
#include "base/myalloc.h"
#include "base/paths.h"
#include "base/units.h"
#include "frontend/demo.h"
#include "frontend/session.h"
#include "player/player.h"
#include "world/kinds.h"
#include "world/map.h"
#include "world/objects.h"

namespace bombmaze {

SaveIo saveio = {
    [](const char *path, int flags, mode_t mode) { return ::open(path, flags, mode); },
    ::write,
    ::fsync,
    ::close,
    [](const char *from, const char *to) { return std::rename(from, to); },
    maketemp,
    ::flock,
};

namespace {

// In savedir; one lock serves every file a save writes.
const char LOCK[] = "save.lock";

const long MAXFILE = 1L << 26;  // far above any real game; keeps a bad file off the heap
const int MAXSPEED = 1000;      // a tuton moves 50, a muflon 100
// Ranges and bomb counts grow by one with each pick-up: far above what any
// grid can hand out, far below where adding one would overflow.
const int MAXRANGE = 1 << 30;
const int MAXBOMBS = 1 << 30;

// The file is HEAD, then one entry for each node of the list in its order:
// ENTRY, then the record of the entry's type. When bombs have broken walls,
// the BROKEN block follows: shaped like an entry's head as far as its type,
// whose place holds WALLTAG, then the number of cells and each cell. A
// sealed file ends in the SEAL block, shaped the same way with SUMTAG, then
// the FNV-1a hash of every byte before it. Every field is a 32-bit
// little-endian number, addresses included.

// No entry's type: a reader of the entries alone refuses the file rather than
// take the block for an entry. Its bytes read "wall".
const int WALLTAG = 0x6c6c6177;
// The same for the seal: the bytes "csum".
const int SUMTAG = 0x6d757363;

// The game's record that holds a field of the file.
enum Home {
    H_ADDR,     // none: an address, meaningless in another run; written as 0, ignored on load
    H_LEVEL,    // actlevel
    H_PLAYER,   // the player
    H_NODE,     // the object's node
    H_SPRITE,   // its sprite
    H_PICTURE,  // the picture its sprite shows
    H_RECORD,   // its type's record
    H_BROKEN,   // the head of the block of broken walls
    H_CELL,     // one cell of that block
    H_SEAL,     // the seal that ends a sealed file
    HOMES
};

struct Parts;

// One 4-byte field of the file: where it lives and which values a game may hold.
struct Field {
    Home home;
    int off = 0;  // byte offset of the int member in its home
    int lo = INT_MIN, hi = INT_MAX;
    bool (*ok)(const Parts &p, int v) = nullptr;  // what the range cannot say
};

// The fields of one part of the file, in the file's order.
struct Table {
    const Field *field;
    int n;
};

template <int N>
constexpr Table table(const Field (&f)[N])
{
    return {f, N};
}

// The head of the block of broken walls.
struct Broken {
    int s, draw, obj;  // where an entry has them: 0
    int tag;           // where an entry has its type: WALLTAG
    int count;         // the cells that follow, at least one
};

// A grid cell of the block: column, and row from the bottom.
struct Cell {
    int x, y;
};

// The seal: a flipped byte anywhere before it is caught rather than loaded as
// another game that happens to be playable.
struct Seal {
    int s, draw, obj;  // where an entry has them: 0
    int tag;           // where an entry has its type: SUMTAG
    int lo, hi;        // the 64-bit FNV-1a of every byte before the seal, low half first
};

// A head or an entry of the file taken apart into records of the game's own
// kinds, to be checked before anything of the game changes.
struct Parts {
    int level;
    Player player;
    Spritelist node;
    Sprite sprite;
    Gfx pic;
    union {
        Bomba bomb;
        Vybuch flame;
        Tuton tuton;
        Muflon muflon;
    } rec;
    Broken broken;
    Cell cell;
    Seal seal;
    const int *types;  // the type of every entry of the file, n of them
    int n;
    int end;   // where the entries end: the first block's offset, or the file's size
    int tail;  // where the block of broken walls ends: the seal's offset, or the file's size
};

// Where each home is, by Home.
struct Homes {
    void *at[HOMES];
};

// The homes inside a Parts.
Homes scratch(Parts *p)
{
    return {{nullptr, &p->level, &p->player, &p->node, &p->sprite, &p->pic, &p->rec, &p->broken, &p->cell, &p->seal}};
}

// What the file holds for an object type: the fields of its record, written
// in the file; what else it knows of the kind is the kind's own row.
struct Type {
    Table rec;
    const Kind *kind;
};
Type type(int typ);


bool camera(const Parts &p, int zp)
{
    return zp == p.player.pada << 16;
}
bool height(const Parts &p, int z)
{
    return z == type(p.node.typ).kind->z;
}
bool kindok(const Parts &p, int kind)
{
    return kind == type(p.node.typ).kind->pic;
}
bool frameok(const Parts &p, int frame)
{
    return frame < type(p.node.typ).kind->frames;
}
bool inhand(const Parts &p, int bomb)
{
    return bomb <= p.rec.muflon.maxbomb;
}

// A level of the sequence being played: the custom map or one of nlevels.
bool levelok(const Parts &, int v)
{
    return v <= nlevels;
}

// The owner is stored as its node's position, the player's as -1.
bool ownerok(const Parts &p, int idx)
{
    if (p.rec.bomb.polobj == OWNER_PLAYER)
        return idx == -1;
    return idx >= 1 && idx <= p.n && p.types[idx - 1] == TYP_MUFLON;
}

// Positions are checked apart, once the grid is loaded.
const Field HEAD[] = {
    {H_LEVEL, 0, 0, MAXEPISODE, levelok},  // index into levnam
    {H_PLAYER, offsetof(Player, xp)},
    {H_PLAYER, offsetof(Player, yp)},
    {H_PLAYER, offsetof(Player, zp), INT_MIN, INT_MAX, camera},
    {H_PLAYER, offsetof(Player, alfa), 0, FULL_TURN},
    {H_PLAYER, offsetof(Player, dosah), 1, MAXRANGE},
    {H_PLAYER, offsetof(Player, bomb), 0, MAXBOMBS},
    {H_PLAYER, offsetof(Player, clip), 0, 1},
    {H_PLAYER, offsetof(Player, mortal), 0, 1},
    {H_PLAYER, offsetof(Player, ponem), 0, 1},
    {H_PLAYER, offsetof(Player, pada), 64, 170},
    {H_PLAYER, offsetof(Player, vict), 0, 1},
};

// The node, the sprite and its picture's kind and frame.
const Field ENTRY[] = {
    {H_ADDR},  // node s
    {H_NODE, offsetof(Spritelist, draw), 0, 1},
    {H_ADDR},  // node obj
    {H_NODE, offsetof(Spritelist, typ), TYP_BOMB, TYP_COUNT - 1},
    {H_ADDR},  // node next
    {H_ADDR},  // node prev
    {H_SPRITE, offsetof(Sprite, xpos)},
    {H_SPRITE, offsetof(Sprite, ypos)},
    {H_SPRITE, offsetof(Sprite, zpos), INT_MIN, INT_MAX, height},
    {H_ADDR},  // sprite g
    {H_PICTURE, offsetof(Gfx, n1), INT_MIN, INT_MAX, kindok},
    {H_PICTURE, offsetof(Gfx, n2), 0, INT_MAX, frameok},
};

// Timers lie where a tick leaves them: a frame time or fuse that has run out
// is renewed or ends the object in the same tick.
const Field BOMB[] = {
    {H_RECORD, offsetof(Bomba, timer), 1, 3000},
    {H_RECORD, offsetof(Bomba, ani), 0, 3},
    {H_RECORD, offsetof(Bomba, anit), 1, 70},
    {H_RECORD, offsetof(Bomba, dosah), 1, MAXRANGE},
    {H_RECORD, offsetof(Bomba, polobj), OWNER_MUFLON, OWNER_PLAYER},  // a muflon's or the player's
    {H_ADDR},                                                         // pol, linked again from idx
    {H_RECORD, offsetof(Bomba, idx), INT_MIN, INT_MAX, ownerok},
};

const Field FLAME[] = {
    {H_RECORD, offsetof(Vybuch, anit), 1, 50},
    {H_RECORD, offsetof(Vybuch, ani), 0, 3},
};

// A dying enemy's first frame lasts as long as its speed.
const Field TUTON[] = {
    {H_RECORD, offsetof(Tuton, rychlost), 1, MAXSPEED},
    {H_RECORD, offsetof(Tuton, nahoda)},
    {H_RECORD, offsetof(Tuton, ani), 0, 7},
    {H_RECORD, offsetof(Tuton, anit), 1, MAXSPEED},
    {H_RECORD, offsetof(Tuton, smer), 0, 3},
    {H_RECORD, offsetof(Tuton, oxp)},
    {H_RECORD, offsetof(Tuton, oyp)},
    {H_RECORD, offsetof(Tuton, chcip)},
};

const Field MUFLON[] = {
    {H_RECORD, offsetof(Muflon, rychlost), 1, MAXSPEED},
    {H_RECORD, offsetof(Muflon, ani), 0, 7},
    {H_RECORD, offsetof(Muflon, anit), 1, MAXSPEED},
    {H_RECORD, offsetof(Muflon, alfa), 0, FULL_TURN},
    {H_RECORD, offsetof(Muflon, oxp)},
    {H_RECORD, offsetof(Muflon, oyp)},
    {H_RECORD, offsetof(Muflon, pzx)},
    {H_RECORD, offsetof(Muflon, pzy)},
    {H_RECORD, offsetof(Muflon, chcip), 0, 2},
    {H_RECORD, offsetof(Muflon, bomb), 0, INT_MAX, inhand},
    {H_RECORD, offsetof(Muflon, maxbomb), 0, MAXBOMBS},
    {H_RECORD, offsetof(Muflon, dosah), 1, MAXRANGE},
    {H_RECORD, offsetof(Muflon, stav), STAV_IDLE, STAV_HUNT},
    {H_RECORD, offsetof(Muflon, refresh), 0, 200},
};

// Whether each cell lies on the grid and held a breakable wall is checked
// once the grid is loaded.
const Field BROKEN[] = {
    {H_BROKEN, offsetof(Broken, s), 0, 0},           {H_BROKEN, offsetof(Broken, draw), 0, 0},
    {H_BROKEN, offsetof(Broken, obj), 0, 0},         {H_BROKEN, offsetof(Broken, tag), WALLTAG, WALLTAG},
    {H_BROKEN, offsetof(Broken, count), 1, INT_MAX},
};

const Field CELLS[] = {
    {H_CELL, offsetof(Cell, x)},
    {H_CELL, offsetof(Cell, y)},
};

// The hash is checked apart, against the bytes before the seal.
const Field SEAL[] = {
    {H_SEAL, offsetof(Seal, s), 0, 0},   {H_SEAL, offsetof(Seal, draw), 0, 0},
    {H_SEAL, offsetof(Seal, obj), 0, 0}, {H_SEAL, offsetof(Seal, tag), SUMTAG, SUMTAG},
    {H_SEAL, offsetof(Seal, lo)},        {H_SEAL, offsetof(Seal, hi)},
};

Type type(int typ)
{
    switch (typ) {
    case TYP_BOMB: return {table(BOMB), kind_of(typ)};
    case TYP_EXPLOSION: return {table(FLAME), kind_of(typ)};
    case TYP_TUTON: return {table(TUTON), kind_of(typ)};
    case TYP_MUFLON: return {table(MUFLON), kind_of(typ)};
    default: return {{}, kind_of(typ)};
    }
}

const int HEADSIZE = 4 * (int)std::size(HEAD);
const int ENTRYHEAD = 4 * (int)std::size(ENTRY);
const int BROKENHEAD = 4 * (int)std::size(BROKEN);
const int CELLSIZE = 4 * (int)std::size(CELLS);
const int SEALSIZE = 4 * (int)std::size(SEAL);
const int TAGFIELD = 3;  // the field of an entry's type and of the blocks' tags

int recsize(int typ)
{
    return 4 * type(typ).rec.n;
}

int rd(const unsigned char *p, int field)
{
    p += field * 4;
    return (int)((unsigned)p[0] | (unsigned)p[1] << 8 | (unsigned)p[2] << 16 | (unsigned)p[3] << 24);
}

void wr(unsigned char *&p, int v)
{
    unsigned u = (unsigned)v;
    p[0] = (unsigned char)u;
    p[1] = (unsigned char)(u >> 8);
    p[2] = (unsigned char)(u >> 16);
    p[3] = (unsigned char)(u >> 24);
    p += 4;
}

int &member(const Homes &h, const Field &f)
{
    return *(int *)((char *)h.at[f.home] + f.off);
}

// The file's fields at at into their homes.
void decode(Table t, const unsigned char *at, const Homes &h)
{
    for (int i = 0; i < t.n; i++)
        if (t.field[i].home != H_ADDR)
            member(h, t.field[i]) = rd(at, i);
}

// The homes' fields into the file at p.
void encode(Table t, const Homes &h, unsigned char *&p)
{
    for (int i = 0; i < t.n; i++)
        wr(p, t.field[i].home == H_ADDR ? 0 : member(h, t.field[i]));
}

// Every field that t describes holds a value the game can play in p, whose
// homes are h; checked in the table's order, so a check may count on the
// fields before it.
bool valid(Table t, const Parts &p, const Homes &h)
{
    for (int i = 0; i < t.n; i++) {
        const Field &f = t.field[i];
        if (f.home == H_ADDR)
            continue;
        int v = member(h, f);
        if (v < f.lo || v > f.hi || (f.ok != nullptr && !f.ok(p, v)))
            return false;
    }
    return true;
}

// The entry at buf + at taken apart into p, head and record; the next entry's offset.
int take(const unsigned char *buf, int at, Parts *p)
{
    Homes h = scratch(p);
    decode(table(ENTRY), buf + at, h);
    decode(type(p->node.typ).rec, buf + at + ENTRYHEAD, h);
    return at + ENTRYHEAD + recsize(p->node.typ);
}

bool in(int v, int lo, int hi)
{
    return v >= lo && v <= hi;
}

// The 16.16 position lies on the grid.
bool placeongrid(const World &w, int x, int y)
{
    return in(x >> 16, 0, w.mapxsize - 1) && in(y >> 16, 0, w.mapysize - 1);
}

// No cell under the square of half-width half lies in a solid wall or off the grid.
bool bodyfree(const World &w, int x, int y, int half)
{
    for (int cy = (y - half) >> 16; cy <= (y + half) >> 16; cy++)
        for (int cx = (x - half) >> 16; cx <= (x + half) >> 16; cx++)
            if (getmap(w, cx, cy) == CELL_WALL)
                return false;
    return true;
}

// A breakable wall under a body is floor again: the grid came from the level
// file, but the wall was broken when the game was saved.
void unbury(World &w, int x, int y, int half)
{
    for (int cy = (y - half) >> 16; cy <= (y + half) >> 16; cy++)
        for (int cx = (x - half) >> 16; cx <= (x + half) >> 16; cx++)
            if (getmap(w, cx, cy) == CELL_BREAKABLE)
                w.map[cx + cy * w.mapxsize] = CELL_FLOOR;
}

// Marks in under, one byte per cell, the cells of the square of half-width
// half around (x, y): those unbury frees.
void markbody(const World &w, unsigned char *under, int x, int y, int half)
{
    for (int cy = (y - half) >> 16; cy <= (y + half) >> 16; cy++)
        for (int cx = (x - half) >> 16; cx <= (x + half) >> 16; cx++)
            if (ongrid(w, cx, cy))
                under[cx + cy * w.mapxsize] = 1;
}

bool writeall(int fd, const unsigned char *p, int n)
{
    while (n > 0) {
        ssize_t w = saveio.write(fd, p, (size_t)n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        p += w;
        n -= (int)w;
    }
    return true;
}

// The file's bytes on the counted heap, or null when it cannot be read whole.
unsigned char *readsave(const char *file, int *size)
{
    std::string bytes;
    if (!read_whole(joinpath(savedir, file).c_str(), MAXFILE, &bytes, nullptr) || (long)bytes.size() < HEADSIZE)
        return nullptr;
    *size = (int)bytes.size();
    unsigned char *buf = (unsigned char *)mymalloc(*size);
    std::memcpy(buf, bytes.data(), bytes.size());
    return buf;
}

// Every muflon has as many bombs burning on the list as it lacks in hand. One
// with fewer would be removed while a bomb of its own still burns, and that
// bomb would give itself back to a record already gone.
bool bombsowned(const unsigned char *buf, int size, Parts *p)
{
    int n = p->n;
    int *owned = (int *)mymalloc((n + 1) * 4);
    for (int k = 0; k <= n; k++)
        owned[k] = 0;
    for (int at = HEADSIZE; at < size;) {
        at = take(buf, at, p);
        if (p->node.typ == TYP_BOMB && p->rec.bomb.polobj == OWNER_MUFLON)
            owned[p->rec.bomb.idx]++;
    }
    bool ok = true;
    for (int at = HEADSIZE, k = 1; at < size && ok; k++) {
        at = take(buf, at, p);
        if (p->node.typ == TYP_MUFLON)
            ok = owned[k] == p->rec.muflon.maxbomb - p->rec.muflon.bomb;
    }
    myfree(owned, (n + 1) * 4);
    return ok;
}

// The seal of the bytes before it.
Seal seal_of(const unsigned char *buf, int size)
{
    uint64_t sum = fnv1a(buf, (size_t)size);
    return {0, 0, 0, SUMTAG, (int)(uint32_t)sum, (int)(uint32_t)(sum >> 32)};
}

// The seal at at, which must end the file exactly and hold the hash of
// every byte before it.
bool checkseal(const unsigned char *buf, int at, int size, Parts *p)
{
    if (size - at != SEALSIZE)
        return false;
    Homes h = scratch(p);
    decode(table(SEAL), buf + at, h);
    const Seal want = seal_of(buf, at);
    return valid(table(SEAL), *p, h) && p->seal.lo == want.lo && p->seal.hi == want.hi;
}

// The blocks from at to the end of the file: the broken walls, the seal, or
// the walls then the seal. Leaves in p->tail where the walls end.
bool checkblocks(const unsigned char *buf, int at, int size, Parts *p)
{
    p->tail = at;
    if (rd(buf + at, TAGFIELD) == WALLTAG) {
        Homes h = scratch(p);
        if (size - at < BROKENHEAD)
            return false;
        decode(table(BROKEN), buf + at, h);
        if (!valid(table(BROKEN), *p, h) || p->broken.count > (size - at - BROKENHEAD) / CELLSIZE)
            return false;
        p->tail = at + BROKENHEAD + p->broken.count * CELLSIZE;
    }
    return p->tail == size || checkseal(buf, p->tail, size, p);
}

// Checks everything that does not need the grid and leaves the head in p;
// fills types[] (n entries), p->end and p->tail. The entries, and the blocks
// when there are any, end exactly at the end of the file.
bool checkfile(const unsigned char *buf, int size, Parts *p, int **types, int *n)
{
    Homes h = scratch(p);
    decode(table(HEAD), buf, h);
    if (!valid(table(HEAD), *p, h))
        return false;
    p->end = p->tail = size;
    int count = 0;
    // Past a limit the file is refused at once: what the tick could not carry
    // is not read on.
    int seen[TYP_COUNT] = {};
    for (int at = HEADSIZE; at < size; count++) {
        int tag = size - at >= (TAGFIELD + 1) * 4 ? rd(buf + at, TAGFIELD) : 0;
        if (tag == WALLTAG || tag == SUMTAG) {
            if (!checkblocks(buf, at, size, p))
                return false;
            p->end = size = at;
            break;
        }
        if (size - at < ENTRYHEAD)
            return false;
        decode(table(ENTRY), buf + at, h);
        if (!valid(table(ENTRY), *p, h) || size - at - ENTRYHEAD < recsize(p->node.typ))
            return false;
        int typ = p->node.typ;
        const Kind *k = kind_of(typ);
        if (++seen[k->share] > k->most)
            return false;
        at += ENTRYHEAD + recsize(typ);
    }
    *n = count;
    *types = (int *)mymalloc((count + 1) * 4);
    for (int at = HEADSIZE, i = 0; at < size; i++) {
        at = take(buf, at, p);
        (*types)[i] = p->node.typ;
    }
    p->types = *types;
    p->n = count;
    // Records once every type is known: a bomb names its owner by position.
    for (int at = HEADSIZE; at < size;) {
        at = take(buf, at, p);
        if (!valid(type(p->node.typ).rec, *p, h))
            return false;
    }
    return bombsowned(buf, size, p);
}

// Breaks the walls the block lists on the grid just loaded: each must lie on
// the grid and be a breakable wall there, listed in the order save_game
// writes them (row by row from row 0, each row by growing column), and not
// under a body, which frees its cells itself; so a game saved again gives the
// same bytes. The block lies from end to tail. False with the grid part
// broken, for the caller to give back.
bool breakwalls(World &w, const unsigned char *buf, int end, int tail, Parts *p)
{
    if (end == tail)
        return true;
    Homes h = scratch(p);
    int cells = w.mapxsize * w.mapysize;
    unsigned char *under = (unsigned char *)mymalloc(cells);
    std::memset(under, 0, (size_t)cells);
    markbody(w, under, p->player.xp, p->player.yp, BODY_HALF);
    for (int at = HEADSIZE; at < end;) {
        at = take(buf, at, p);
        if (type(p->node.typ).kind->body >= 0)
            markbody(w, under, p->sprite.xpos, p->sprite.ypos, type(p->node.typ).kind->body);
    }
    bool ok = true;
    for (int at = end + BROKENHEAD, last = -1; at < tail && ok; at += CELLSIZE) {
        decode(table(CELLS), buf + at, h);
        int x = p->cell.x, y = p->cell.y;
        ok = ongrid(w, x, y) && x + y * w.mapxsize > last && w.map[x + y * w.mapxsize] == CELL_BREAKABLE &&
             under[x + y * w.mapxsize] == 0;
        if (ok) {
            last = x + y * w.mapxsize;
            w.map[last] = CELL_FLOOR;
        }
    }
    myfree(under, cells);
    return ok;
}

// Every body where it can be on the grid just loaded; p holds the head.
bool checkplaces(const World &w, const unsigned char *buf, int size, Parts *p)
{
    const Player &pl = p->player;
    if (!placeongrid(w, pl.xp, pl.yp) || (pl.clip != 0 && !bodyfree(w, pl.xp, pl.yp, BODY_HALF)))
        return false;
    for (int at = HEADSIZE; at < size;) {
        at = take(buf, at, p);
        const Kind &k = *type(p->node.typ).kind;
        int x = p->sprite.xpos, y = p->sprite.ypos;
        bool anywhere = k.body < 0 || (k.walled && pl.clip == 0);
        if (!placeongrid(w, x, y) || (!anywhere && !bodyfree(w, x, y, k.body)))
            return false;
    }
    return true;
}

// The game from the file's entries (entries of them, checked already) onto the empty list.
void build(World &w, const unsigned char *buf, int size, int entries)
{
    Homes h = {{nullptr, &w.actlevel, &p1(w)}};
    decode(table(HEAD), buf, h);
    // Each entry's record by its position, for the bombs to find their owners.
    void **objs = (void **)mymalloc(entries * (int)sizeof(void *));
    int k = 0;
    for (int at = HEADSIZE; at < size;) {
        Spritelist node;
        Gfx pic;
        Sprite *s = (Sprite *)mymalloc(sizeof(Sprite));
        h.at[H_NODE] = &node;
        h.at[H_SPRITE] = s;
        h.at[H_PICTURE] = &pic;
        decode(table(ENTRY), buf + at, h);
        const Type t = type(node.typ);
        s->g = t.kind->pics + pic.n2;
        void *obj = objsize(node.typ) != 0 ? mymalloc(objsize(node.typ)) : nullptr;
        h.at[H_RECORD] = obj;
        decode(t.rec, buf + at + ENTRYHEAD, h);
        addspr(w.head, s, node.typ, obj)->draw = node.draw;
        objs[k++] = obj;
        at += ENTRYHEAD + recsize(node.typ);
    }
    // Owners after all nodes: a bomb may come before the muflon that laid it.
    for (Spritelist *e = w.head->next; e != w.head; e = e->next)
        if (e->typ == TYP_BOMB) {
            Bomba *b = (Bomba *)e->obj;
            b->pol = b->idx == -1 ? (void *)&p1(w) : objs[b->idx - 1];
        }
    myfree(objs, entries * (int)sizeof(void *));
    unbury(w, p1(w).xp, p1(w).yp, BODY_HALF);
    for (Spritelist *n = w.head->next; n != w.head; n = n->next)
        if (type(n->typ).kind->body >= 0)
            unbury(w, n->s->xpos, n->s->ypos, type(n->typ).kind->body);
}

// A file that load_game would take: checked whole, and its bodies and broken
// walls on a copy of the level's own grid, as a load would lay them (the grid
// held when it has none: its solid walls are the level file's).
bool loadable(const World &held, const unsigned char *buf, int size)
{
    if (size > MAXFILE)
        return false;
    Parts parts;
    int *types = nullptr, n = 0;
    bool ok = checkfile(buf, size, &parts, &types, &n);
    if (ok && held.map0 == nullptr) {
        ok = parts.end == parts.tail && checkplaces(held, buf, parts.end, &parts);
    } else if (ok) {
        World copy;
        int cells = held.mapxsize * held.mapysize;
        copy.map = (int *)mymalloc(cells * 4);
        std::memcpy(copy.map, held.map0, (size_t)cells * 4);
        copy.mapxsize = held.mapxsize;
        copy.mapysize = held.mapysize;
        ok = checkplaces(copy, buf, parts.end, &parts) && breakwalls(copy, buf, parts.end, parts.tail, &parts);
    }
    if (types != nullptr)
        myfree(types, (n + 1) * 4);
    return ok;
}

// Position of each owner a bomb can have, found by its record: the nodes'
// records sorted once, so that a save of many bombs costs no walk per bomb.
struct Owner {
    const void *obj;
    int idx;
};

bool before(const Owner &a, const Owner &b)
{
    return std::less<const void *>()(a.obj, b.obj);
}

// The save's calls as the writer takes them.
WriteIo writeio(void)
{
    return WriteIo{saveio.open, saveio.fsync, saveio.close, saveio.rename, saveio.mkstemp, saveio.flock};
}

// A save's bytes and its level's grid: 1, 0 or -1 as load_game says. With
// play set a sound file becomes the game; otherwise, or when it is refused,
// the grids and the list stay as they were.
int readbytes(World *play, const unsigned char *buf, int size)
{
    if (size < HEADSIZE)
        return 0;
    Parts parts;
    int *types = nullptr, n = 0;
    int result = 0;
    if (checkfile(buf, size, &parts, &types, &n)) {
        int end = parts.end;
        World level;
        if (!load_map(level, levnam[parts.level], 0))
            result = -1;
        else
            result = checkplaces(level, buf, end, &parts) && breakwalls(level, buf, end, parts.tail, &parts) ? 1 : 0;
        if (play != nullptr && result == 1) {
            move_grid(level, *play);
            build(*play, buf, end, n);
        }
    }
    if (types != nullptr)
        myfree(types, (n + 1) * 4);
    return result;
}

// The save file read whole, then as readbytes; bytes, when given, gets them.
int readgame(const char *file, World *play, std::string *bytes)
{
    int size = 0;
    unsigned char *buf = readsave(file, &size);
    if (buf == nullptr)
        return 0;
    int result = readbytes(play, buf, size);
    if (bytes != nullptr)
        bytes->assign((const char *)buf, (size_t)size);
    myfree(buf, size);
    return result;
}

}  // namespace

int save_game(World &w, const char *file, std::string *why)
{
    int size = HEADSIZE;
    for (Spritelist *n = w.head->next; n != w.head; n = n->next)
        size += ENTRYHEAD + recsize(n->typ);
    // The walls bombs have broken: floor now, breakable in the level file.
    // Those under a body are left out: loading frees them anyway.
    int broken = 0, cells = w.map0 != nullptr ? w.mapxsize * w.mapysize : 0;
    unsigned char *gone = cells > 0 ? (unsigned char *)mymalloc(cells) : nullptr;
    if (gone != nullptr) {
        std::memset(gone, 0, (size_t)cells);
        markbody(w, gone, p1(w).xp, p1(w).yp, BODY_HALF);
        for (Spritelist *n = w.head->next; n != w.head; n = n->next)
            if (type(n->typ).kind->body >= 0)
                markbody(w, gone, n->s->xpos, n->s->ypos, type(n->typ).kind->body);
        for (int c = 0; c < cells; c++) {
            gone[c] = gone[c] == 0 && w.map0[c] == CELL_BREAKABLE && w.map[c] == CELL_FLOOR;
            broken += gone[c];
        }
    }
    if (broken > 0)
        size += BROKENHEAD + broken * CELLSIZE;
    // The classic format is save's alone, which both modes read; the default
    // look's own files are sealed.
    const bool sealed = std::strcmp(file, SAVE_FILE) != 0;
    if (sealed)
        size += SEALSIZE;
    int count = 0;
    for (Spritelist *n = w.head->next; n != w.head; n = n->next)
        count++;
    Owner *owners = (Owner *)mymalloc(count * (int)sizeof(Owner));
    int k = 0;
    for (Spritelist *n = w.head->next; n != w.head; n = n->next, k++)
        owners[k] = {n->obj, k + 1};
    // The first node of a record is its position, as a walk from the head finds it.
    std::stable_sort(owners, owners + count, before);
    unsigned char *buf = (unsigned char *)mymalloc(size);
    unsigned char *p = buf;
    Homes h = {{nullptr, &w.actlevel, &p1(w)}};
    encode(table(HEAD), h, p);
    for (Spritelist *n = w.head->next; n != w.head; n = n->next) {
        if (n->typ == TYP_BOMB) {
            Bomba *b = (Bomba *)n->obj;
            Owner *o = std::lower_bound(owners, owners + count, Owner{b->pol, 0}, before);
            b->idx = o != owners + count && o->obj == b->pol ? o->idx : -1;
        }
        h.at[H_NODE] = n;
        h.at[H_SPRITE] = n->s;
        h.at[H_PICTURE] = n->s->g;
        h.at[H_RECORD] = n->obj;
        encode(table(ENTRY), h, p);
        encode(type(n->typ).rec, h, p);
    }
    if (broken > 0) {
        Broken b = {0, 0, 0, WALLTAG, broken};
        Cell cell;
        h.at[H_BROKEN] = &b;
        h.at[H_CELL] = &cell;
        encode(table(BROKEN), h, p);
        for (int c = 0; c < cells; c++)
            if (gone[c] != 0) {
                cell = {c % w.mapxsize, c / w.mapxsize};
                encode(table(CELLS), h, p);
            }
    }
    if (sealed) {
        Seal s = seal_of(buf, (int)(p - buf));
        h.at[H_SEAL] = &s;
        encode(table(SEAL), h, p);
    }
    if (gone != nullptr)
        myfree(gone, cells);
    myfree(owners, count * (int)sizeof(Owner));

    // The old save stays whole until the new one is complete on disk, and it
    // is replaced only by a file that loads. The lock keeps another running
    // game from writing between this one's write and its rename. The user's
    // directory is made, with its parents, at the first save.
    std::string said;
    bool ok = loadable(w, buf, size);
    if (!ok)
        said = "the game would not load back";
    if (ok && !savedir.empty() && !makedirs(savedir)) {
        said = savedir + ": " + std::strerror(errno != 0 ? errno : ENOTDIR);
        ok = false;
    }
    if (ok) {
        const WriteIo io = writeio();
        int lock = takelock(joinpath(savedir, LOCK), SAVE_LOCKWAIT_MS, io, &said);
        ok = lock >= 0 &&
             writeatomic_fd(
                 joinpath(savedir, file), [&](int fd) { return writeall(fd, buf, size); }, io, &said, false);
        if (lock >= 0)
            saveio.close(lock);
    }
    if (!ok && why != nullptr)
        *why = said;
    myfree(buf, size);
    return ok ? 1 : 0;
}

const char *save_file(void)
{
    // A file's level index means a level of one sequence only.
    return episode.empty() ? SAVE_FILE : CAMPAIGN_FILE;
}

int player_playable(const World &w, const Player *pl)
{
    Parts p{};
    p.level = w.actlevel;
    p.player = *pl;
    if (!valid(table(HEAD), p, scratch(&p)))
        return 0;
    return placeongrid(w, pl->xp, pl->yp) && (pl->clip == 0 || bodyfree(w, pl->xp, pl->yp, BODY_HALF)) ? 1 : 0;
}

int load_game_bytes(World &w, const unsigned char *buf, int size)
{
    return readbytes(&w, buf, size);
}

int load_game(World &w, std::string *bytes, const char *file)
{
    return readgame(file, &w, bytes);
}

int check_game(const char *file)
{
    return readgame(file, nullptr, nullptr);
}

int check_game_bytes(const unsigned char *buf, int size)
{
    return readbytes(nullptr, buf, size);
}

int read_save(const char *file, std::string &bytes)
{
    int size = 0;
    unsigned char *buf = readsave(file, &size);
    if (buf == nullptr)
        return 0;
    bytes.assign((const char *)buf, (size_t)size);
    myfree(buf, size);
    return 1;
}

bool save_exists(const char *file)
{
    struct stat st;
    return lstat(joinpath(savedir, file).c_str(), &st) == 0;
}

int getidx(const World &w, const void *obj)
{
    int k = 1;
    for (Spritelist *n = w.head->next; n != w.head; n = n->next, k++)
        if (n->obj == obj)
            return k;
    return -1;
}

void *getobj(World &w, int idx)
{
    if (idx == -1)
        return &p1(w);
    Spritelist *n = w.head->next;
    for (int k = 1; k < idx; k++)
        n = n->next;
    return n->obj;
}

}  // namespace bombmaze
