#include "frontend/loadsave.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "assets/pictures.h"
#include "base/myalloc.h"
#include "base/paths.h"
#include "frontend/session.h"
#include "player/player.h"
#include "world/objects.h"
#include "world/map.h"

namespace bombmaze {

SaveIo saveio = {
    [](const char *path, int flags, mode_t mode) { return ::open(path, flags, mode); },
    ::write,
    ::fsync,
    ::close,
    [](const char *from, const char *to) { return std::rename(from, to); },
};

namespace {

// Both in savedir: the temporary beside the save, so the rename stays on one file system.
const char SAVE[] = "save";
const char TEMP[] = "save.tmp";

const int HEADSIZE = 48;          // actlevel and the 11 fields of the player
const int ENTRYHEAD = 48;         // node 24, sprite 16, picture kind and frame 8
const long MAXFILE = 1L << 26;    // far above any real game; keeps a bad file off the heap
const int FULL = 0x1680000;       // 360 degrees
const int HALF = 0x3200;          // half-width of the player's and a muflon's body
const int MAXSPEED = 1000;        // a tuton moves 50, a muflon 100
// Ranges and bomb counts grow by one with each pick-up: far above what any
// grid can hand out, far below where adding one would overflow.
const int MAXRANGE = 1 << 30;
const int MAXBOMBS = 1 << 30;

// Fields of an entry, in 4-byte units from its start.
enum { E_DRAW = 1, E_TYP = 3, E_X = 6, E_Y = 7, E_Z = 8, E_KIND = 10, E_FRAME = 11, E_REC = 12 };

// Record size in the file by type; 32-bit fields, pointers included.
int recsize(int typ)
{
    static const int size[7] = {0, 28, 8, 0, 0, 32, 56};
    return size[typ];
}

// The picture kind the game gives each object type.
int kindof(int typ)
{
    static const int kind[7] = {0, 3, 4, 5, 6, 1, 2};
    return kind[typ];
}

int framecount(int kind)
{
    static const int count[7] = {0, 8, 8, 4, 4, 1, 1};
    return count[kind];
}

Gfx *picture(int kind, int frame)
{
    switch (kind) {
    case 1: return &tut[frame];
    case 2: return &muf[frame];
    case 3: return &bomba[frame];
    case 4: return &bum[frame];
    case 5: return &bonus1;
    default: return &bonus2;
    }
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

bool in(int v, int lo, int hi) { return v >= lo && v <= hi; }

bool ongrid(int x, int y)
{
    return in(x >> 16, 0, mapxsize - 1) && in(y >> 16, 0, mapysize - 1);
}

// No corner of the body square lies in a solid wall or off the grid.
bool bodyfree(int x, int y)
{
    for (int cy = (y - HALF) >> 16; cy <= (y + HALF) >> 16; cy++)
        for (int cx = (x - HALF) >> 16; cx <= (x + HALF) >> 16; cx++)
            if (getmap(cx, cy) == CELL_WALL)
                return false;
    return true;
}

// A breakable wall under a body is floor again: the grid came from the level
// file, but the wall was broken when the game was saved.
void unbury(int x, int y, int half)
{
    for (int cy = (y - half) >> 16; cy <= (y + half) >> 16; cy++)
        for (int cx = (x - half) >> 16; cx <= (x + half) >> 16; cx++)
            if (getmap(cx, cy) == CELL_BREAKABLE)
                map[cx + cy * mapxsize] = CELL_FLOOR;
}

// The saved player: everything the play loop and the renderer rely on.
bool playerok(const unsigned char *p)
{
    int pada = rd(p, 9);
    return rd(p, 2) == pada << 16 && in(rd(p, 3), 0, FULL) && in(rd(p, 4), 1, MAXRANGE) &&
           in(rd(p, 5), 0, MAXBOMBS) && in(rd(p, 6), 0, 1) && in(rd(p, 7), 0, 1) && in(rd(p, 8), 0, 1) &&
           in(pada, 64, 170) && in(rd(p, 10), 0, 1);
}

// One entry's own fields; types[] holds the type of every entry, n of them.
bool entryok(const unsigned char *e, const int *types, int n)
{
    int typ = rd(e, E_TYP);
    int kind = rd(e, E_KIND);
    if (!in(rd(e, E_DRAW), 0, 1) || kind != kindof(typ) || !in(rd(e, E_FRAME), 0, framecount(kind) - 1) ||
        rd(e, E_Z) != (typ == TYP_EXPLOSION ? 64 : 0))
        return false;
    const unsigned char *r = e + E_REC * 4;
    switch (typ) {
    // Timers lie where a tick leaves them: a frame time or fuse that has run
    // out is renewed or ends the object in the same tick.
    case TYP_BOMB: {
        if (!in(rd(r, 0), 1, 3000) || !in(rd(r, 1), 0, 3) || !in(rd(r, 2), 1, 70) || !in(rd(r, 3), 1, MAXRANGE))
            return false;
        int owner = rd(r, 4), idx = rd(r, 6);
        if (owner == TYP_PLAYER)
            return idx == -1;
        return owner == TYP_MUFLON && in(idx, 1, n) && types[idx - 1] == TYP_MUFLON;
    }
    case TYP_EXPLOSION:
        return in(rd(r, 0), 1, 50) && in(rd(r, 1), 0, 3);
    case TYP_TUTON:
        // A dying enemy's first frame lasts as long as its speed.
        return in(rd(r, 0), 1, MAXSPEED) && in(rd(r, 2), 0, 7) && in(rd(r, 3), 1, MAXSPEED) &&
               in(rd(r, 4), 0, 3);
    case TYP_MUFLON:
        return in(rd(r, 0), 1, MAXSPEED) && in(rd(r, 1), 0, 7) && in(rd(r, 2), 1, MAXSPEED) &&
               in(rd(r, 3), 0, FULL) && in(rd(r, 8), 0, 2) && in(rd(r, 10), 0, MAXBOMBS) &&
               in(rd(r, 9), 0, rd(r, 10)) && in(rd(r, 11), 1, MAXRANGE) && in(rd(r, 12), 1, 4) &&
               in(rd(r, 13), 0, 200);
    default:
        return true;  // pick-ups: nothing beyond the sprite
    }
}

// Where the entry stands, on the grid just loaded.
bool placeok(const unsigned char *e)
{
    int typ = rd(e, E_TYP), x = rd(e, E_X), y = rd(e, E_Y);
    if (!ongrid(x, y))
        return false;
    if (typ == TYP_MUFLON)
        return bodyfree(x, y);
    // Pick-ups may lie inside any wall; the level file puts them there.
    if (typ == TYP_BONUS_BOMB || typ == TYP_BONUS_RANGE)
        return true;
    return getmap(x >> 16, y >> 16) != CELL_WALL;
}

void readrec(const unsigned char *r, int typ, void *obj)
{
    switch (typ) {
    case TYP_BOMB: {
        Bomba *b = (Bomba *)obj;
        b->timer = rd(r, 0);
        b->ani = rd(r, 1);
        b->anit = rd(r, 2);
        b->dosah = rd(r, 3);
        b->polobj = rd(r, 4);
        b->pol = nullptr;  // linked once every node is in place
        b->idx = rd(r, 6);
        break;
    }
    case TYP_EXPLOSION: {
        Vybuch *v = (Vybuch *)obj;
        v->anit = rd(r, 0);
        v->ani = rd(r, 1);
        break;
    }
    case TYP_TUTON: {
        Tuton *t = (Tuton *)obj;
        int *f[8] = {&t->rychlost, &t->nahoda, &t->ani, &t->anit, &t->smer, &t->oxp, &t->oyp, &t->chcip};
        for (int i = 0; i < 8; i++)
            *f[i] = rd(r, i);
        break;
    }
    case TYP_MUFLON: {
        Muflon *m = (Muflon *)obj;
        int *f[14] = {&m->rychlost, &m->ani, &m->anit, &m->alfa, &m->oxp, &m->oyp, &m->pzx,
                      &m->pzy, &m->chcip, &m->bomb, &m->maxbomb, &m->dosah, &m->stav, &m->refresh};
        for (int i = 0; i < 14; i++)
            *f[i] = rd(r, i);
        break;
    }
    default: break;
    }
}

void writerec(unsigned char *&p, int typ, void *obj)
{
    switch (typ) {
    case TYP_BOMB: {
        Bomba *b = (Bomba *)obj;
        b->idx = getidx(b->pol);
        int f[7] = {b->timer, b->ani, b->anit, b->dosah, b->polobj, 0, b->idx};
        for (int v : f)
            wr(p, v);
        break;
    }
    case TYP_EXPLOSION: {
        Vybuch *v = (Vybuch *)obj;
        wr(p, v->anit);
        wr(p, v->ani);
        break;
    }
    case TYP_TUTON: {
        Tuton *t = (Tuton *)obj;
        int f[8] = {t->rychlost, t->nahoda, t->ani, t->anit, t->smer, t->oxp, t->oyp, t->chcip};
        for (int v : f)
            wr(p, v);
        break;
    }
    case TYP_MUFLON: {
        Muflon *m = (Muflon *)obj;
        int f[14] = {m->rychlost, m->ani, m->anit, m->alfa, m->oxp, m->oyp, m->pzx,
                     m->pzy, m->chcip, m->bomb, m->maxbomb, m->dosah, m->stav, m->refresh};
        for (int v : f)
            wr(p, v);
        break;
    }
    default: break;
    }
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
unsigned char *readsave(int *size)
{
    FILE *f = std::fopen(joinpath(savedir, SAVE).c_str(), "rb");
    if (f == nullptr)
        return nullptr;
    long len = -1;
    if (std::fseek(f, 0, SEEK_END) == 0)
        len = std::ftell(f);
    unsigned char *buf = nullptr;
    if (len >= HEADSIZE && len <= MAXFILE && std::fseek(f, 0, SEEK_SET) == 0) {
        buf = (unsigned char *)mymalloc((int)len);
        if (std::fread(buf, 1, (size_t)len, f) != (size_t)len) {
            myfree(buf, (int)len);
            buf = nullptr;
        }
    }
    std::fclose(f);
    *size = (int)len;
    return buf;
}

// Every muflon has as many bombs burning on the list as it lacks in hand. One
// with fewer would be removed while a bomb of its own still burns, and that
// bomb would give itself back to a record already gone.
bool bombsowned(const unsigned char *buf, int size, int n)
{
    int *owned = (int *)mymalloc((n + 1) * 4);
    for (int k = 0; k <= n; k++)
        owned[k] = 0;
    for (int at = HEADSIZE; at < size; at += ENTRYHEAD + recsize(rd(buf + at, E_TYP))) {
        const unsigned char *r = buf + at + E_REC * 4;
        if (rd(buf + at, E_TYP) == TYP_BOMB && rd(r, 4) == TYP_MUFLON)
            owned[rd(r, 6)]++;
    }
    bool ok = true;
    int k = 1;
    for (int at = HEADSIZE; at < size && ok; at += ENTRYHEAD + recsize(rd(buf + at, E_TYP)), k++) {
        const unsigned char *r = buf + at + E_REC * 4;
        if (rd(buf + at, E_TYP) == TYP_MUFLON)
            ok = owned[k] == rd(r, 10) - rd(r, 9);
    }
    myfree(owned, (n + 1) * 4);
    return ok;
}

// Checks everything that does not need the grid; fills types[] (n entries).
// The entries end exactly at the end of the file.
bool checkfile(const unsigned char *buf, int size, int **types, int *n)
{
    if (!in(rd(buf, 0), 0, 4) || !playerok(buf + 4))
        return false;
    int count = 0;
    for (int at = HEADSIZE; at < size; count++) {
        if (size - at < ENTRYHEAD)
            return false;
        int typ = rd(buf + at, E_TYP);
        if (!in(typ, TYP_BOMB, TYP_MUFLON) || size - at - ENTRYHEAD < recsize(typ))
            return false;
        at += ENTRYHEAD + recsize(typ);
    }
    *n = count;
    *types = (int *)mymalloc((count + 1) * 4);
    int i = 0;
    for (int at = HEADSIZE; at < size; at += ENTRYHEAD + recsize((*types)[i - 1]))
        (*types)[i++] = rd(buf + at, E_TYP);
    for (int at = HEADSIZE; at < size; at += ENTRYHEAD + recsize(rd(buf + at, E_TYP)))
        if (!entryok(buf + at, *types, count))
            return false;
    return bombsowned(buf, size, count);
}

// Every body where it can be on the grid just loaded.
bool checkplaces(const unsigned char *buf, int size)
{
    int x = rd(buf, 1), y = rd(buf, 2);
    bool clip = rd(buf, 7) != 0;
    if (!ongrid(x, y) || (clip && !bodyfree(x, y)))
        return false;
    for (int at = HEADSIZE; at < size; at += ENTRYHEAD + recsize(rd(buf + at, E_TYP)))
        if (!placeok(buf + at))
            return false;
    return true;
}

void build(const unsigned char *buf, int size)
{
    actlevel = rd(buf, 0);
    int *f[11] = {&p1.xp, &p1.yp, &p1.zp, &p1.alfa, &p1.dosah, &p1.bomb,
                  &p1.clip, &p1.mortal, &p1.ponem, &p1.pada, &p1.vict};
    for (int i = 0; i < 11; i++)
        *f[i] = rd(buf, 1 + i);
    for (int at = HEADSIZE; at < size;) {
        const unsigned char *e = buf + at;
        int typ = rd(e, E_TYP);
        Sprite *s = (Sprite *)mymalloc(sizeof(Sprite));
        s->xpos = rd(e, E_X);
        s->ypos = rd(e, E_Y);
        s->zpos = rd(e, E_Z);
        s->g = picture(rd(e, E_KIND), rd(e, E_FRAME));
        void *obj = nullptr;
        if (objsize(typ) != 0) {
            obj = mymalloc(objsize(typ));
            readrec(e + E_REC * 4, typ, obj);
        }
        addspr(head, s, typ, obj)->draw = rd(e, E_DRAW);
        at += ENTRYHEAD + recsize(typ);
    }
    // Owners after all nodes: a bomb may come before the muflon that laid it.
    for (Spritelist *n = head->next; n != head; n = n->next)
        if (n->typ == TYP_BOMB) {
            Bomba *b = (Bomba *)n->obj;
            b->pol = getobj(b->idx);
        }
    unbury(p1.xp, p1.yp, HALF);
    for (Spritelist *n = head->next; n != head; n = n->next) {
        if (n->typ == TYP_MUFLON)
            unbury(n->s->xpos, n->s->ypos, HALF);
        else if (n->typ == TYP_TUTON || n->typ == TYP_BOMB || n->typ == TYP_EXPLOSION)
            unbury(n->s->xpos, n->s->ypos, 0);
    }
}

}  // namespace

int save_game(void)
{
    int size = HEADSIZE;
    for (Spritelist *n = head->next; n != head; n = n->next)
        size += ENTRYHEAD + recsize(n->typ);
    unsigned char *buf = (unsigned char *)mymalloc(size);
    unsigned char *p = buf;
    wr(p, actlevel);
    int player[11] = {p1.xp, p1.yp, p1.zp, p1.alfa, p1.dosah, p1.bomb,
                      p1.clip, p1.mortal, p1.ponem, p1.pada, p1.vict};
    for (int v : player)
        wr(p, v);
    for (Spritelist *n = head->next; n != head; n = n->next) {
        // Addresses mean nothing in another run: they are written as 0.
        int entry[12] = {0, n->draw, 0, n->typ, 0, 0, n->s->xpos, n->s->ypos, n->s->zpos, 0,
                         n->s->g->n1, n->s->g->n2};
        for (int v : entry)
            wr(p, v);
        writerec(p, n->typ, n->obj);
    }

    // The old save stays whole until the new one is complete on disk.
    // The user's directory is made, with its parents, at the first save.
    bool ok = false;
    const std::string temp = joinpath(savedir, TEMP), save = joinpath(savedir, SAVE);
    int fd = savedir.empty() || makedirs(savedir) ? saveio.open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666) : -1;
    if (fd >= 0) {
        ok = writeall(fd, buf, size) && saveio.fsync(fd) == 0;
        if (saveio.close(fd) != 0)
            ok = false;
        if (ok)
            ok = saveio.rename(temp.c_str(), save.c_str()) == 0;
        if (!ok)
            ::unlink(temp.c_str());
    }
    myfree(buf, size);
    if (!ok)
        return 0;
    // The rename itself survives a power cut only once the directory is on disk.
    int dir = saveio.open(savedir.empty() ? "." : savedir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (dir < 0)
        return 0;
    ok = saveio.fsync(dir) == 0;
    saveio.close(dir);
    return ok ? 1 : 0;
}

int load_game(void)
{
    int size = 0;
    unsigned char *buf = readsave(&size);
    if (buf == nullptr)
        return 0;
    int *types = nullptr, n = 0;
    int result = 0;
    if (checkfile(buf, size, &types, &n)) {
        if (!load_map(levnam[rd(buf, 0)], 0)) {
            result = -1;
        } else if (!checkplaces(buf, size)) {
            free_map();
        } else {
            build(buf, size);
            result = 1;
        }
    }
    if (types != nullptr)
        myfree(types, (n + 1) * 4);
    myfree(buf, size);
    return result;
}

int getidx(const void *obj)
{
    int k = 1;
    for (Spritelist *n = head->next; n != head; n = n->next, k++)
        if (n->obj == obj)
            return k;
    return -1;
}

void *getobj(int idx)
{
    if (idx == -1)
        return &p1;
    Spritelist *n = head->next;
    for (int k = 1; k < idx; k++)
        n = n->next;
    return n->obj;
}

}  // namespace bombmaze
