#include "kit/saveplay.h"

#include <cstdint>
#include <cstring>

#include "base/myalloc.h"
#include "frontend/demo.h"
#include "frontend/loadsave.h"
#include "frontend/play.h"
#include "frontend/session.h"
#include "kit/files.h"
#include "platform/ints.h"
#include "player/player.h"
#include "render/engine.h"
#include "tick/tick.h"
#include "world/map.h"
#include "world/objects.h"

namespace kit {

using namespace bombmaze;

namespace {

// Every object on the grid: the tick indexes the per-cell maps by their cells.
const char *misplaced(const World &w)
{
    for (Spritelist *n = w.head->next; n != w.head; n = n->next) {
        if (n->typ < TYP_BOMB || n->typ > TYP_MUFLON)
            return "an object of an unknown type";
        int x = n->s->xpos >> 16, y = n->s->ypos >> 16;
        if (x < 0 || y < 0 || x >= w.mapxsize || y >= w.mapysize)
            return "an object off the grid";
        if ((n->typ == TYP_TUTON || n->typ == TYP_MUFLON) && getmap(w, x, y) == CELL_WALL)
            return "an enemy inside a solid wall";
    }
    return nullptr;
}

// The file as save_game writes it: the address fields are always 0 there.
std::string addresses_cleared(std::string s)
{
    // Bytes that follow an entry's own 48, by type: after a type 1 entry at offset 48 the next
    // starts at 48 + 48 + 28 = 124.
    static const int recsize[7] = {0, 28, 8, 0, 0, 32, 56};
    size_t at = 48;
    while (at + 48 <= s.size()) {
        // The block of broken walls after the entries has no addresses.
        int typ = field(s, at + 12);
        if (typ < 1 || typ > 6)
            break;
        for (int f : {0, 8, 16, 20, 36})
            std::memset(&s[at + f], 0, 4);
        if (typ == TYP_BOMB && at + 48 + 24 <= s.size())
            std::memset(&s[at + 48 + 20], 0, 4);  // the owner's address
        at += 48 + (size_t)recsize[typ];
    }
    return s;
}

const size_t SEAL = 24;

// A save that ends in a seal: three zeros and its tag where an entry has its type.
bool sealed(const std::string &s)
{
    return s.size() >= 48 + SEAL && s.compare(s.size() - SEAL, 16, std::string(12, '\0') + "csum") == 0;
}

// The bytes with the seal their hash gives them.
std::string resealed(std::string s)
{
    s.resize(s.size() - SEAL);
    uint64_t h = fnv1a((const unsigned char *)s.data(), s.size());
    return s + le(0) + le(0) + le(0) + "csum" + le((int)(uint32_t)h) + le((int)(uint32_t)(h >> 32));
}

}  // namespace

SaveRun run_save(const std::string &level, const std::string &save, int ticks, bool draw)
{
    SaveRun out;
    // The world the save is loaded into, holding values that no playable
    // save has, which a refused load must leave as they are.
    World w;
    std::memset(&p1(w), 0xA5, sizeof(Player));
    w.actlevel = -7;
    const int base = memcnt;
    const Player oldp1 = p1(w);
    // A sealed save is the default look's: it is saved again sealed.
    const char *file = sealed(save) ? CAMPAIGN_FILE : SAVE_FILE;
    write_file(file, save);
    if (save.size() >= 4) {
        unsigned k = (unsigned)field(save, 0);
        if (k <= 4)
            write_file(levnam[k], level);
    }
    out.loaded = load_game(w, nullptr, file);
    if (out.loaded != 1) {
        if (out.loaded != 0 && out.loaded != -1)
            out.fault = "load_game answered neither 1, 0 nor -1";
        else if (w.map != nullptr)
            out.fault = "a refused save left a grid";
        else if (w.head->next != w.head)
            out.fault = "a refused save left objects";
        else if (memcnt != base)
            out.fault = "a refused save left memory taken";
        else if (w.actlevel != -7 || std::memcmp(&p1(w), &oldp1, sizeof oldp1) != 0)
            out.fault = "a refused save changed the game";
        return out;
    }

    if (w.map == nullptr || w.actlevel < 0 || w.actlevel > 4)
        out.fault = "a loaded save without a grid or a level";
    else if (const char *m = misplaced(w))
        out.fault = std::string("loaded: ") + m;
    if (!out.fault.empty())
        return out;
    // Saving what was just loaded gives the same bytes, addresses aside.
    std::string want = addresses_cleared(save);
    if (sealed(save))
        want = resealed(want);
    if (save_game(w, file) != 1)
        out.fault = "a loaded game could not be saved again";
    else if (read_file(file) != want)
        out.fault = "saved again, the game's bytes differ";
    if (!out.fault.empty())
        return out;

    Player &pl = p1(w);
    init_game(w);
    static unsigned char frame[64000];
    if (draw)
        drawscene(w, pl.xp, pl.yp, pl.zp, pl.alfa, 320, 200, frame);
    inittimer();
    for (int i = 0; i < ticks && out.fault.empty(); i++) {
        int lay = 0;
        if (i % 37 == 5 && pl.bomb > 0) {
            pl.bomb--;
            lay = 1;
        }
        bombmaze::time = bombmaze::time + 14;
        game(w, &pl, lay, deltatime(), &pl.vict);
        if (const char *m = misplaced(w))
            out.fault = std::string("after a tick: ") + m;
    }
    if (draw && out.fault.empty())
        drawscene(w, pl.xp, pl.yp, pl.zp, pl.alfa, 320, 200, frame);

    // What the play left must save and load again: a game saved in play is never lost.
    if (out.fault.empty() && save_game(w, file) != 1)
        out.fault = "the played game could not be saved";
    close_game(w);
    free_map(w);
    if (out.fault.empty() && load_game(w, nullptr, file) != 1)
        out.fault = "the played game, saved, does not load";
    close_game(w);
    free_map(w);
    if (out.fault.empty() && memcnt != base)
        out.fault = "memory not given back after the game was released";
    return out;
}

bool split_save_input(const std::string &in, std::string *level, std::string *save)
{
    static const std::string SEP = "\n#save#\n";
    // The first separator splits; a later one stays in the save.
    size_t at = in.find(SEP);
    if (at == std::string::npos) {
        level->clear();
        *save = in;
        return false;
    }
    *level = in.substr(0, at);
    *save = in.substr(at + SEP.size());
    return true;
}

}  // namespace kit
