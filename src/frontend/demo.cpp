#include "frontend/demo.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "assets/atomic.h"
#include "assets/pictures.h"
#include "base/files.h"
#include "base/keys.h"
#include "base/paths.h"
#include "base/units.h"
#include "frontend/automap.h"
#include "frontend/loadsave.h"
#include "frontend/overlay.h"
#include "frontend/play.h"
#include "frontend/session.h"
#include "platform/ints.h"
#include "platform/vga.h"
#include "tick/tick.h"
#include "world/kinds.h"
#include "world/map.h"
#include "world/objects.h"

namespace bombmaze {

namespace {

// Eight characters with no closing null, so sizeof MAGIC is both what is written and what is
// compared.
const char MAGIC[8] = {'B', 'M', 'Z', 'D', 'E', 'M', 'O', '\n'};
const unsigned char PLAYTAG = 'p';
const long MAXDEMO = 1L << 28;  // hours of play; keeps a bad file off the heap
const long MAXPART = 1L << 26;  // a level name or a save: as large as a save may be
const int PLAYERFIELDS = 11;
// A pass's ms as the play loop gets them, never less than 0; over a second the
// tick is not sure to stay in its bounds, so a replay plays no longer pass.
const int MAXPASS = 1000;


// The order of the fields is part of the file format and of the digest: puthead, parsehead and
// world_digest walk it by index. Reordering it makes existing demos fail.
int *playerfield(Player *p, int i)
{
    int *f[PLAYERFIELDS] = {&p->xp,   &p->yp,     &p->zp,    &p->alfa, &p->dosah, &p->bomb,
                            &p->clip, &p->mortal, &p->ponem, &p->pada, &p->vict};
    return f[i];
}

// ---- the digest ----

struct Hash {
    uint64_t h = 14695981039346656037ull;
    void mix(int v)
    {
        unsigned char b[4];
        for (int i = 0; i < 4; i++)
            b[i] = (unsigned char)((unsigned)v >> (8 * i));
        h = fnv1a(b, 4, h);
    }
};

// A picture as its set and frame, so that the digest holds no addresses.
int picture(const Gfx *g)
{
    for (int i = 0; i < NKINDS; i++) {
        const Kind &k = KINDS[i];
        if (g >= k.pics && g < k.pics + k.frames)
            return 16 * k.pic + (int)(g - k.pics);
    }
    return -1;
}

// An owner as its place on the list; the player -1.
int place(const World &w, const void *rec)
{
    if (rec == &p1(w))
        return -1;
    int i = 1;
    for (Spritelist *n = w.head->next; n != w.head; n = n->next, i++)
        if (n->obj == rec)
            return i;
    return 0;
}

// ---- bytes ----

void put8(std::string &s, int v)
{
    s += (char)(unsigned char)v;
}

// Seven bits to a byte, lowest first, with 0x80 set while more follow: 300 is written as 0xAC
// 0x02.
void putvar(std::string &s, uint64_t v)
{
    while (v >= 0x80) {
        put8(s, (int)(v & 0x7F) | 0x80);
        v >>= 7;
    }
    put8(s, (int)v);
}

// Signed as unsigned, small either way: 0, -1, 1, -2 ... as 0, 1, 2, 3 ...
uint64_t zig(int v)
{
    return (uint32_t)v << 1 ^ (uint32_t)(v >> 31);
}
// Undoes zig: 3 has its low bit set, so 1 is flipped with all ones and gives -2.
int unzig(uint64_t u)
{
    return (int)((uint32_t)(u >> 1) ^ (0u - (uint32_t)(u & 1)));
}

void put64(std::string &s, uint64_t v)
{
    for (int i = 0; i < 8; i++)
        put8(s, (int)((v >> (8 * i)) & 0xFF));
}

void putbytes(std::string &s, const std::string &b)
{
    putvar(s, b.size());
    s += b;
}

void putstate(std::string &s, const unsigned char *st)
{
    s.append((const char *)st, RNG_BYTES);
}

void puthead(std::string &s, const DemoPlay &p)
{
    put8(s, PLAYTAG);
    put8(s, p.how);
    putvar(s, (uint64_t)p.level);
    putbytes(s, p.name);
    put64(s, p.levelhash);
    if (p.how == DEMO_NEW)
        putstate(s, p.randload);
    else if (p.how == DEMO_SAVE)
        putbytes(s, p.save);
    else
        put64(s, p.held);
    putstate(s, p.randplay);
    Player pl = p.player;
    for (int i = 0; i < PLAYERFIELDS; i++)
        putvar(s, zig(*playerfield(&pl, i)));
}

// A pass: its ms, then its controls when they differ from the last pass's (a
// play starts with none held), then the mouse's turn.
void putpass(std::string &s, int elapsed, int controls, int before, int mouse)
{
    bool changed = controls != before;
    putvar(s, 1 + (zig(elapsed) << 2 | (mouse != 0 ? 2 : 0) | (changed ? 1 : 0)));
    if (changed)
        putvar(s, (uint64_t)controls);
    if (mouse != 0)
        putvar(s, zig(mouse));
}

void putend(std::string &s, int result, int passes, uint64_t final)
{
    putvar(s, 0);
    put8(s, result);
    putvar(s, (uint64_t)passes);
    put64(s, final);
}

std::string where(int play, const std::string &name, int pass)
{
    std::string s = "play " + std::to_string(play + 1);
    if (!name.empty())
        s += " (" + name + ")";
    if (pass > 0)
        s += ", pass " + std::to_string(pass);
    return s;
}

// The file taken apart; the first fault found ends it, named with the play
// and the pass being read.
struct In {
    const unsigned char *p = nullptr, *end = nullptr;
    int play = -1;  // being read; -1 the file's head
    const DemoPlay *cur = nullptr;
    int pass = 0;  // being read; 0 none
    int version = DEMO_VERSION;
    std::string fault;  // empty while all is well
    int status = 0;

    bool bad(int st, const std::string &why)
    {
        if (status == 0) {
            status = st;
            fault = play < 0 ? why : where(play, cur->name, pass) + ": " + why;
        }
        return false;
    }
    bool cut(void) { return bad(DEMO_CUT, "the file is cut short"); }
    bool byte(int *v)
    {
        if (p >= end)
            return cut();
        *v = *p++;
        return true;
    }
    // A number of at most bits bits, 7 to a byte, low first.
    bool var(uint64_t *v, int bits)
    {
        *v = 0;
        for (int shift = 0;; shift += 7) {
            int b = 0;
            if (!byte(&b))
                return false;
            if (shift >= bits || (((uint64_t)(b & 0x7F) << shift) >> shift) != (uint64_t)(b & 0x7F))
                return bad(DEMO_CUT, "a number too large for any recording");
            *v |= (uint64_t)(b & 0x7F) << shift;
            if ((b & 0x80) == 0)
                break;
        }
        if (bits < 64 && (*v >> bits) != 0)
            return bad(DEMO_CUT, "a number too large for any recording");
        return true;
    }
    bool u64(uint64_t *v)
    {
        if (end - p < 8)
            return cut();
        *v = 0;
        for (int i = 0; i < 8; i++)
            *v |= (uint64_t)p[i] << (8 * i);
        p += 8;
        return true;
    }
    bool bytes(std::string *s, uint64_t most)
    {
        uint64_t n = 0;
        if (!var(&n, 64))
            return false;
        if (n > most)
            return bad(DEMO_CUT, "a part longer than any recording writes");
        if ((uint64_t)(end - p) < n)
            return cut();
        s->assign((const char *)p, (size_t)n);
        p += n;
        return true;
    }
    bool state(unsigned char *st)
    {
        if (end - p < RNG_BYTES)
            return cut();
        std::memcpy(st, p, RNG_BYTES);
        p += RNG_BYTES;
        Rng g;
        if (!rng_from_bytes(st, g))
            return bad(DEMO_CUT, "a rand() state no recording writes");
        return true;
    }
};

// Version 1 wrote the keys held as a play began, and then each pass's key
// changes; they are read into the key table they make.
bool parsedown(In &in, unsigned char *keys)
{
    uint64_t v = 0;
    std::memset(keys, 0, 128);
    if (!in.var(&v, 8))
        return false;
    if (v > 127)
        return in.bad(DEMO_CUT, "more keys held than there are");
    for (uint64_t i = 0; i < v; i++) {
        int c = 0;
        if (!in.byte(&c))
            return false;
        if (c < 1 || c > 127)
            return in.bad(DEMO_CUT, "a key code no recording writes");
        keys[c] = 1;
    }
    return true;
}

// The controls a version 1 key table makes: Tab was the status key then,
// and F2 nothing.
int v1controls(const unsigned char *keys)
{
    int c = controls_of(keys) & ~(CTL_OVERLAY | CTL_AUTOMAP);
    return c | (keys[KEY_TAB] != 0 ? CTL_OVERLAY : 0);
}

// keys: version 1's key table, as the play begins.
bool parsehead(In &in, DemoPlay *p, unsigned char *keys)
{
    int tag = 0, how = 0;
    uint64_t v = 0;
    if (!in.byte(&tag))
        return false;
    if (tag != PLAYTAG)
        return in.bad(DEMO_CUT, "no play starts where one should");
    if (!in.byte(&how))
        return false;
    if (how > DEMO_RESUME)
        return in.bad(DEMO_CUT, "a play that begins in a way no recording writes");
    p->how = how;
    if (!in.var(&v, 32))
        return false;
    if (v > MAXEPISODE)
        return in.bad(DEMO_CUT, "a level number no recording writes");
    p->level = (int)v;
    if (!in.bytes(&p->name, 4096) || !in.u64(&p->levelhash))
        return false;
    if (p->name.find('\0') != std::string::npos)
        return in.bad(DEMO_CUT, "a level name no recording writes");
    if (how == DEMO_NEW && !in.state(p->randload))
        return false;
    if (how == DEMO_SAVE && !in.bytes(&p->save, MAXPART))
        return false;
    if (how == DEMO_RESUME && !in.u64(&p->held))
        return false;
    if (!in.state(p->randplay))
        return false;
    for (int i = 0; i < PLAYERFIELDS; i++) {
        if (!in.var(&v, 33))
            return false;
        *playerfield(&p->player, i) = unzig(v);
    }
    if (in.version == 1)
        return parsedown(in, keys);
    return true;
}

// The passes up to the end mark; *pass counts them as they are read.
bool parsepasses(In &in, DemoPlay *p, unsigned char *keys)
{
    int controls = 0;
    for (;;) {
        if (p->passes() == 0x7FFFFFFF)
            return in.bad(DEMO_CUT, "more passes than any recording writes");
        in.pass = p->passes() + 1;
        uint64_t v = 0;
        if (!in.var(&v, 35))
            return false;
        if (v == 0)
            break;
        v -= 1;
        int e = unzig(v >> 2);
        if (e < 0 || e > MAXPASS)
            return in.bad(DEMO_CUT, "a pass of " + std::to_string(e) + " ms: a replay plays passes of 0 to " +
                                        std::to_string(MAXPASS) + " ms");
        p->elapsed.push_back(e);
        if ((v & 1) != 0 && in.version == 1) {
            // The keys that went down or up in the pass, the last without the top bit.
            for (;;) {
                int b = 0;
                if (!in.byte(&b))
                    return false;
                if ((b & 0x7F) == 0)
                    return in.bad(DEMO_CUT, "a key code no recording writes");
                keys[b & 0x7F] ^= 1;
                if ((b & 0x80) == 0)
                    break;
            }
            controls = v1controls(keys);
        } else if ((v & 1) != 0) {
            uint64_t c = 0;
            if (!in.var(&c, 32))
                return false;
            if (c > (uint64_t)CTL_ALL || (int)c == controls)
                return in.bad(DEMO_CUT, "controls no recording writes");
            controls = (int)c;
        } else if (in.version == 1 && p->passes() == 1) {
            // Version 1's first pass holds the keys held as the play began.
            controls = v1controls(keys);
        }
        p->controls.push_back(controls);
        int turn = 0;
        if (v & 2) {
            uint64_t t = 0;
            if (!in.var(&t, 32))
                return false;
            turn = unzig(t);
            if (turn == 0 || turn < -FULL_TURN || turn > FULL_TURN)
                return in.bad(DEMO_CUT, "a mouse turn no recording writes");
        }
        p->mouse.push_back(turn);
        if (p->passes() % DEMO_DIGEST_EVERY == 0) {
            uint64_t d = 0;
            if (!in.u64(&d))
                return false;
            p->digests.push_back(d);
        }
    }
    in.pass = 0;
    int result = 0;
    uint64_t n = 0;
    if (!in.byte(&result) || !in.var(&n, 32) || !in.u64(&p->final))
        return false;
    if (result > DEMO_QUIT)
        return in.bad(DEMO_CUT, "a play that ends in a way no recording writes");
    if (n != (uint64_t)p->passes())
        return in.bad(DEMO_CUT, "the count of passes differs from the passes");
    p->result = result;
    return true;
}

// ---- recording ----

struct Recorder {
    FILE *f = nullptr;
    std::string path, part;
    std::string out;     // written at the next flush
    DemoPlay next;       // how the next play's game came to be, so far
    bool noted = false;  // next holds a note from the flow
    bool inplay = false;
    int passes = 0;
    int elapsed = 0;       // this pass's, written with its controls and the mouse's turn
    int controls = 0;      // this pass's
    int before = 0;        // the last pass's; none held as a play begins
    bool pending = false;  // this pass's controls are read; its mouse's turn is still to come
    bool digest = false;   // this pass ends with a digest
    uint64_t sum = 0;
};
Recorder rec;

// The pass whose controls were read, with the mouse's turn the loop took (0
// when it left before taking it).
void putpending(int mouse)
{
    if (!rec.pending)
        return;
    putpass(rec.out, rec.elapsed, rec.controls, rec.before, mouse);
    rec.before = rec.controls;
    if (rec.digest)
        put64(rec.out, rec.sum);
    rec.pending = false;
}

void flush(void)
{
    if (rec.f == nullptr || rec.out.empty())
        return;
    std::fwrite(rec.out.data(), 1, rec.out.size(), rec.f);
    std::fflush(rec.f);
    rec.out.clear();
}

// The hash of a level file's bytes, opened as the level loader opens it; 0
// when it cannot be read, with *why (when not null) saying why.
uint64_t filehash(const char *name, std::string *why = nullptr)
{
    std::string bytes;
    if (!read_whole(name, MAXPART, &bytes, why))
        return 0;
    return fnv1a((const unsigned char *)bytes.data(), bytes.size());
}

// ---- playing back ----

struct Replayer {
    const DemoPlay *p = nullptr;
    int index = 0;  // of the play in the demo
    int mode = REPLAY_HEADLESS;
    double speed = 1;
    int pass = 0;            // passes played of this play
    double due = 0;          // ms since the play began, by the recording, over speed
    unsigned t0 = 0;         // time as the play began
    unsigned lastshown = 0;  // time of the last pass shown
    bool shown = false;
    bool viewer = false;  // the viewer ended it
    bool over = false;    // the play must stop: the viewer, the recording's end or a fault
    int status = 0;
    std::string why;
};
Replayer rp;
bool replaying = false;

// Keeps the first fault but stops the play for any of them; the hooks then return at once, and
// demo_end makes no comparison.
void fail(int st, const std::string &why)
{
    if (rp.status == 0) {
        rp.status = st;
        rp.why = where(rp.index, rp.p->name, rp.pass) + ": " + why;
    }
    rp.over = true;
}

std::string hex(uint64_t v)
{
    char b[24];
    std::snprintf(b, sizeof b, "0x%016llx", (unsigned long long)v);
    return b;
}

// The play's game as its header says, before play runs.
bool setup(World &w, const DemoPlay &p)
{
    if (p.how != DEMO_RESUME) {
        release_game(w);
        const char *name = p.how == DEMO_NEW ? p.name.c_str() : levnam[p.level];
        // A file may name a level past the end of the sequence played here.
        if (name == nullptr) {
            fail(DEMO_LEVEL, "level " + std::to_string(p.level) + " is not in the sequence");
            return false;
        }
        use_look(name);
        std::string unread;
        uint64_t h = filehash(name, &unread);
        if (h != p.levelhash) {
            fail(DEMO_LEVEL, std::string("the level file ") + name +
                                 (h == 0 ? " cannot be read: " + unread : std::string(" is not the one recorded")));
            return false;
        }
        if (p.how == DEMO_NEW) {
            rng_from_bytes(p.randload, w.rng);
            w.actlevel = p.level;
            if (!load_map(w, name, 1)) {
                fail(DEMO_LEVEL, std::string("the level file ") + name + " does not load");
                return false;
            }
        } else if (load_game_bytes(w, (const unsigned char *)p.save.data(), (int)p.save.size()) != 1) {
            fail(DEMO_LEVEL, "the recorded save does not load");
            return false;
        }
        init_game(w);
        w.actgame = 1;
    } else if (w.actgame == 0) {
        fail(DEMO_DIVERGED, "it goes on with a game, but none is held");
        return false;
    } else if (world_digest(w) != p.held) {
        fail(DEMO_DIVERGED, "the game held is not the one recorded");
        return false;
    }
    if (!player_playable(w, &p.player)) {
        fail(DEMO_CUT, "a player no recording writes");
        return false;
    }
    rng_from_bytes(p.randplay, w.rng);
    p1(w) = p.player;
    return true;
}

}  // namespace

uint64_t fnv1a(const unsigned char *p, size_t n, uint64_t h)
{
    // The byte goes in before the multiplication, as FNV-1a has it. The hash so far comes in as h,
    // so data can be hashed piece by piece: Hash::mix does so four bytes at a time.
    for (size_t i = 0; i < n; i++) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

uint64_t world_digest(const World &w)
{
    Hash h;
    int nodes = 0;
    for (Spritelist *n = w.head->next; n != w.head; n = n->next, nodes++) {
        h.mix(n->typ);
        h.mix(n->draw);
        h.mix(n->s->xpos);
        h.mix(n->s->ypos);
        h.mix(n->s->zpos);
        h.mix(picture(n->s->g));
        const int *f = (const int *)n->obj;
        switch (n->typ) {
        case TYP_BOMB: {
            // Not idx: the save writes it, and a replay does not save.
            const Bomba *b = (const Bomba *)n->obj;
            for (int v : {b->timer, b->ani, b->anit, b->dosah, b->polobj, place(w, b->pol)})
                h.mix(v);
            break;
        }
        default:
            // The other records are of ints only.
            for (int i = 0; i < objsize(n->typ) / 4; i++)
                h.mix(f[i]);
            break;
        }
    }
    h.mix(nodes);
    Player pl = p1(w);
    for (int i = 0; i < PLAYERFIELDS; i++)
        h.mix(*playerfield(&pl, i));
    h.mix(w.mapxsize);
    h.mix(w.mapysize);
    if (w.map != nullptr)
        for (int c = 0; c < w.mapxsize * w.mapysize; c++)
            h.mix(w.map[c]);
    return h.h;
}

int demo_parse(const unsigned char *buf, size_t n, Demo *d, std::string *why)
{
    *d = Demo();
    In in;
    in.p = buf;
    in.end = buf + n;
    if (n < sizeof MAGIC || std::memcmp(buf, MAGIC, sizeof MAGIC) != 0) {
        in.bad(DEMO_NOTDEMO, "not a demo file");
    } else {
        in.p += sizeof MAGIC;
        int lo = 0, hi = 0;
        if (in.byte(&lo) && in.byte(&hi) && (in.version = lo | hi << 8) != DEMO_VERSION && in.version != 1)
            in.bad(DEMO_OTHER, "a demo of version " + std::to_string(in.version) +
                                   "; this program plays versions 1 to " + std::to_string(DEMO_VERSION));
        if (in.status == 0 && in.p == in.end)
            in.bad(DEMO_CUT, "no play in it");
        while (in.status == 0 && in.p < in.end) {
            d->plays.emplace_back();
            in.play = (int)d->plays.size() - 1;
            in.cur = &d->plays.back();
            in.pass = 0;
            unsigned char keys[128];
            if (!parsehead(in, &d->plays.back(), keys) || !parsepasses(in, &d->plays.back(), keys))
                break;
        }
    }
    if (in.status != 0) {
        if (why != nullptr)
            *why = in.fault;
        *d = Demo();
    }
    return in.status;
}

int demo_read(const char *path, Demo *d, std::string *why)
{
    // Read as the game's other files are: never a pipe or a device to wait
    // on, and a file larger than any recording refused before it is read.
    std::string bytes, wrong;
    if (!read_whole(path, MAXDEMO, &bytes, &wrong)) {
        if (why != nullptr)
            *why = std::string(path) + ": " + wrong;
        *d = Demo();
        return DEMO_FILE;
    }
    int st = demo_parse((const unsigned char *)bytes.data(), bytes.size(), d, why);
    if (st != 0 && why != nullptr)
        *why = std::string(path) + ": " + *why;
    return st;
}

std::string demo_bytes(const Demo &d)
{
    std::string s(MAGIC, sizeof MAGIC);
    put8(s, DEMO_VERSION & 0xFF);
    put8(s, DEMO_VERSION >> 8);
    for (const DemoPlay &p : d.plays) {
        puthead(s, p);
        for (int i = 0; i < p.passes(); i++) {
            putpass(s, p.elapsed[i], p.controls[i], i > 0 ? p.controls[i - 1] : 0, p.mouse[i]);
            if ((i + 1) % DEMO_DIGEST_EVERY == 0)
                put64(s, p.digests[(size_t)(i + 1) / DEMO_DIGEST_EVERY - 1]);
        }
        putend(s, p.result, p.passes(), p.final);
    }
    return s;
}

int demo_record(const char *path, std::string *why)
{
    rec = Recorder();
    // A link named FILE is kept: the file it leads to is the one replaced.
    rec.path = writetarget(path);
    if (rec.path.empty()) {
        *why = std::string(path) + ": " + std::strerror(ELOOP);
        return 0;
    }
    rec.part = rec.path + ".part";
    // A link or a file already of that name is never written through or over.
    int fd = open(rec.part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    rec.f = fd >= 0 ? fdopen(fd, "wb") : nullptr;
    if (rec.f == nullptr) {
        int e = errno;
        if (fd >= 0) {
            close(fd);
            unlink(rec.part.c_str());
        }
        *why = rec.part + ": " +
               (e == EEXIST ? "already there (another recording, or one cut off); nothing is recorded over it"
                            : std::strerror(e));
        return 0;
    }
    rec.out.assign(MAGIC, sizeof MAGIC);
    put8(rec.out, DEMO_VERSION & 0xFF);
    put8(rec.out, DEMO_VERSION >> 8);
    flush();
    return 1;
}

bool recording(void)
{
    return rec.f != nullptr;
}

void demo_finish(void)
{
    if (rec.f == nullptr)
        return;
    if (rec.inplay) {
        putpending(0);
        putend(rec.out, DEMO_QUIT, rec.passes, 0);
    }
    rec.inplay = false;
    flush();
    bool ok = std::fflush(rec.f) == 0 && fsync(fileno(rec.f)) == 0;
    ok = std::fclose(rec.f) == 0 && ok;
    rec.f = nullptr;
    if (!ok || std::rename(rec.part.c_str(), rec.path.c_str()) != 0)
        std::fprintf(stderr, "bombmaze: the demo could not be written whole; what there is stays in %s\n",
                     rec.part.c_str());
    else if (!syncdir(dirof(rec.path), systemio))
        std::fprintf(stderr, "bombmaze: %s is written, but its directory could not be synced (%s)\n", rec.path.c_str(),
                     std::strerror(errno));
}

void demo_level(const World &w, int level)
{
    if (rec.f == nullptr || replaying)
        return;
    rec.next = DemoPlay();
    rec.next.how = DEMO_NEW;
    rec.next.level = level;
    rec.next.name = levnam[level];
    rec.next.levelhash = filehash(levnam[level]);
    rng_to_bytes(w.rng, rec.next.randload);
    rec.noted = true;
}

void demo_loaded(const World &w, const std::string &save)
{
    if (rec.f == nullptr || replaying)
        return;
    rec.next = DemoPlay();
    rec.next.how = DEMO_SAVE;
    rec.next.level = w.actlevel;
    rec.next.name = levnam[w.actlevel];
    rec.next.levelhash = filehash(levnam[w.actlevel]);
    rec.next.save = save;
    rec.noted = true;
}

void demo_begin(const World &w)
{
    if (replaying) {
        rp.pass = 0;
        rp.over = false;
        rp.due = 0;
        rp.t0 = (unsigned)time;
        rp.lastshown = rp.t0;
        return;
    }
    if (rec.f == nullptr)
        return;
    DemoPlay &p = rec.next;
    if (!rec.noted) {
        p = DemoPlay();
        p.how = DEMO_RESUME;
        p.level = w.actlevel;
        p.name = levnam[w.actlevel];
        p.levelhash = filehash(levnam[w.actlevel]);
        p.held = world_digest(w);
    }
    rec.noted = false;
    rng_to_bytes(w.rng, p.randplay);
    p.player = p1(w);
    rec.before = 0;
    puthead(rec.out, p);
    flush();
    rec.inplay = true;
    rec.passes = 0;
}

int demo_elapsed(int elapsed)
{
    if (replaying) {
        if (rp.over)
            return 0;
        if (rp.pass >= rp.p->passes()) {
            // Met only by a recording with no passes; demo_keys ends the others at their last
            // pass.
            if (rp.p->result == DEMO_QUIT) {
                rp.over = true;  // the program ended before this pass was written
                return 0;
            }
            // Counts the pass that is one too many, so that the message names it.
            rp.pass++;
            fail(DEMO_DIVERGED, "the game went another way: the play goes on past its recorded end");
            return 0;
        }
        int e = rp.p->elapsed[(size_t)rp.pass];
        // At speed 2 a pass of 20 ms moves the due time on by 10 ms; the game still gets the full
        // 20.
        rp.due += e / rp.speed;
        return e;
    }
    rec.elapsed = elapsed;
    return elapsed;
}

int demo_shown(void)
{
    if (!replaying)
        return 1;
    // Cleared first, because demo_keys waits for the clock only on a pass that is shown.
    rp.shown = false;
    if (rp.mode == REPLAY_HEADLESS || rp.over)
        return 0;
    unsigned real = (unsigned)time - rp.t0;
    // Behind the recording's pace, passes go by undrawn, but the window still
    // shows one every 50 ms.
    if (rp.due >= real || real - rp.lastshown >= 50) {
        rp.lastshown = real;
        rp.shown = true;
    }
    return rp.shown ? 1 : 0;
}

int demo_keys(const World &w)
{
    if (replaying) {
        if (rp.over)
            return 1;
        if (rp.shown)
            while ((double)((unsigned)time - rp.t0) < rp.due)
                poll_events();
        rp.pass++;
        // The viewer's keys, which the replay leaves alone: Escape ends a
        // replay in the window, any key the attract mode.
        if (rp.mode != REPLAY_HEADLESS)
            for (int c = 0; c < 128; c++)
                if (keypressed[c] != 0 && (rp.mode == REPLAY_ATTRACT || c == KEY_ESC)) {
                    rp.viewer = true;
                    rp.over = true;
                    return 1;
                }
        const DemoPlay &p = *rp.p;
        if (rp.pass % DEMO_DIGEST_EVERY == 0) {
            uint64_t want = p.digests[(size_t)rp.pass / DEMO_DIGEST_EVERY - 1], got = world_digest(w);
            if (got != want) {
                std::string since =
                    rp.pass > DEMO_DIGEST_EVERY
                        ? " (the digest after pass " + std::to_string(rp.pass - DEMO_DIGEST_EVERY) + " matched)"
                        : "";
                fail(DEMO_DIVERGED,
                     "the game went another way: its digest is " + hex(got) + ", the recording's " + hex(want) + since);
                return 1;
            }
        }
        if (rp.pass == p.passes() && p.result == DEMO_QUIT) {
            rp.over = true;  // the recording ended here
            return 1;
        }
        return 0;
    }
    if (rec.f == nullptr || !rec.inplay)
        return 0;
    rec.controls = 0;
    rec.passes++;
    rec.digest = rec.passes % DEMO_DIGEST_EVERY == 0;
    if (rec.digest)
        rec.sum = world_digest(w);
    rec.pending = true;
    return 0;
}

int demo_controls(int c)
{
    if (replaying)
        return rp.over || rp.pass < 1 ? 0 : rp.p->controls[(size_t)rp.pass - 1];
    if (rec.f != nullptr && rec.inplay)
        rec.controls = c;
    return c;
}

int demo_mouse(int turn)
{
    // demo_keys has already counted the pass, so its turn is at pass - 1.
    if (replaying)
        return rp.over || rp.pass < 1 ? 0 : rp.p->mouse[(size_t)rp.pass - 1];
    if (rec.f == nullptr || !rec.inplay)
        return turn;
    putpending(turn);
    // Goes to the file once per digest, which spares a write in each pass and still leaves few
    // passes to lose if the program dies.
    if (rec.passes % DEMO_DIGEST_EVERY == 0)
        flush();
    return turn;
}

void demo_end(const World &w, int result)
{
    if (replaying) {
        const DemoPlay &p = *rp.p;
        if (!rp.over) {
            if (rp.pass != p.passes() || result != p.result)
                fail(DEMO_DIVERGED, "the game went another way: the play " +
                                        std::string(result == DEMO_WON ? "was won" : "was left") +
                                        " here, in the recording after pass " + std::to_string(p.passes()));
            else if (world_digest(w) != p.final)
                fail(DEMO_DIVERGED, "the game went another way: the digest as the play ends is " +
                                        hex(world_digest(w)) + ", the recording's " + hex(p.final));
        }
        return;
    }
    if (rec.f == nullptr || !rec.inplay)
        return;
    putpending(0);
    putend(rec.out, result, rec.passes, world_digest(w));
    flush();
    rec.inplay = false;
}

int demo_replay(World &w, const Demo &d, int mode, double speed, std::string *why)
{
    rp = Replayer();
    rp.mode = mode;
    rp.speed = speed > 0 ? speed : 1;
    replaying = true;
    // The status and map keys in the recording show and hide them as they
    // did; the viewer's choice comes back after.
    int shown = overlay_shown, mapshown = automap_shown;
    for (size_t i = 0; i < d.plays.size() && rp.status == 0 && !rp.viewer; i++) {
        rp.p = &d.plays[i];
        rp.index = (int)i;
        rp.pass = 0;
        if (!setup(w, *rp.p))
            break;
        if (mode != REPLAY_HEADLESS) {
            std::memset(vmem, 0, sizeof vmem);
            SETPAL(palette);
        }
        play(w);
    }
    replaying = false;
    overlay_shown = shown;
    automap_shown = mapshown;
    if (why != nullptr)
        *why = rp.why;
    return rp.status;
}

bool replay_stopped(void)
{
    return rp.viewer;
}

}  // namespace bombmaze
