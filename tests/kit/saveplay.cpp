/*
 * Takes one saved game through load, save, play, save and load again, and reports the first broken
 * promise in words. run_save writes the input to disk, lets load_game judge it, then works on the
 * game's globals: the object list at head, the grid, the player p1 and the memory count memcnt.
 * misplaced checks the objects after the load and after each tick, and addresses_cleared gives the
 * bytes a fresh save is compared with.
 */
#include "kit/saveplay.h"

#include <cstring>

#include "base/myalloc.h"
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
const char *misplaced(void)
{
    // The list is a ring that ends back at head, so an empty one passes.
    for (Spritelist *n = head->next; n != head; n = n->next) {
        if (n->typ < TYP_BOMB || n->typ > TYP_MUFLON)
            return "an object of an unknown type";
        // A cell is 65536 position units. The shift rounds down, so xpos -1 gives cell -1 and is
        // caught, where a division would give 0.
        int x = n->s->xpos >> 16, y = n->s->ypos >> 16;
        if (x < 0 || y < 0 || x >= mapxsize || y >= mapysize)
            return "an object off the grid";
        if ((n->typ == TYP_TUTON || n->typ == TYP_MUFLON) && getmap(x, y) == CELL_WALL)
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

}  // namespace

SaveRun run_save(const std::string &level, const std::string &save, int ticks, bool draw)
{
    SaveRun out;
    const int base = memcnt;
    const int oldlevel = actlevel;
    const Player oldp1 = p1;
    write_file("save", save);
    if (save.size() >= 4) {
        // As unsigned, a negative level number becomes huge and fails the test, so levnam is
        // indexed with 0 to 4 only.
        unsigned k = (unsigned)field(save, 0);
        if (k <= 4)
            write_file(levnam[k], level);
    }
    out.loaded = load_game();
    if (out.loaded != 1) {
        if (out.loaded != 0 && out.loaded != -1)
            out.fault = "load_game answered neither 1, 0 nor -1";
        else if (map != nullptr)
            out.fault = "a refused save left a grid";
        else if (head->next != head)
            out.fault = "a refused save left objects";
        else if (memcnt != base)
            out.fault = "a refused save left memory taken";
        else if (actlevel != oldlevel || std::memcmp(&p1, &oldp1, sizeof p1) != 0)
            out.fault = "a refused save changed the game";
        return out;
    }

    if (map == nullptr || actlevel < 0 || actlevel > 4)
        out.fault = "a loaded save without a grid or a level";
    else if (const char *m = misplaced())
        out.fault = std::string("loaded: ") + m;
    if (!out.fault.empty())
        return out;
    // Saving what was just loaded gives the same bytes, addresses aside.
    if (save_game() != 1)
        out.fault = "a loaded game could not be saved again";
    else if (read_file("save") != addresses_cleared(save))
        out.fault = "saved again, the game's bytes differ";
    if (!out.fault.empty())
        return out;

    init_game();
    static unsigned char frame[64000];
    if (draw)
        drawscene(p1.xp, p1.yp, p1.zp, p1.alfa, 320, 200, frame);
    inittimer();
    for (int i = 0; i < ticks && out.fault.empty(); i++) {
        int lay = 0;
        // True on frames 5, 42, 79 and so on; the bomb is taken from the player's stock here,
        // before game is told to lay it.
        if (i % 37 == 5 && p1.bomb > 0) {
            p1.bomb--;
            lay = 1;
        }
        // The qualifier keeps the name apart from the C library's time, which the using directive
        // would not hide.
        bombmaze::time = bombmaze::time + 14;
        game(&p1, lay, deltatime(), &p1.vict);
        if (const char *m = misplaced())
            out.fault = std::string("after a tick: ") + m;
    }
    if (draw && out.fault.empty())
        drawscene(p1.xp, p1.yp, p1.zp, p1.alfa, 320, 200, frame);

    // What the play left must save and load again: a game saved in play is never lost.
    if (out.fault.empty() && save_game() != 1)
        out.fault = "the played game could not be saved";
    // Released even after a fault in play, and before the reload, which must start without objects
    // or a grid.
    close_game();
    free_map();
    if (out.fault.empty() && load_game() != 1)
        out.fault = "the played game, saved, does not load";
    close_game();
    free_map();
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
