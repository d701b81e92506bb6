// One saved game put through the game as the Load item does, then played for a
// while: shared by the save fuzz target and the regression tests of its finds.
// Every broken promise is returned in words; an empty answer means sound.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>

#include "base/myalloc.h"
#include "frontend/loadsave.h"
#include "frontend/play.h"
#include "frontend/session.h"
#include "platform/ints.h"
#include "player/player.h"
#include "render/engine.h"
#include "tick/tick.h"
#include "world/map.h"
#include "world/objects.h"

namespace save_play {

using namespace bombmaze;

// What one run gave: load_game's answer and the first fault found, if any.
struct Outcome {
    int loaded = 0;
    std::string fault;
};

inline std::string slurp(const char *name)
{
    std::string s;
    FILE *f = std::fopen(name, "rb");
    if (f == nullptr)
        return s;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        s.append(buf, n);
    std::fclose(f);
    return s;
}

inline void spill(const char *name, const std::string &bytes)
{
    FILE *f = std::fopen(name, "wb");
    if (f == nullptr)
        return;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// Every object on the grid: the tick indexes the per-cell maps by their cells.
inline const char *misplaced(void)
{
    for (Spritelist *n = head->next; n != head; n = n->next) {
        if (n->typ < TYP_BOMB || n->typ > TYP_MUFLON)
            return "an object of an unknown type";
        int x = n->s->xpos >> 16, y = n->s->ypos >> 16;
        if (x < 0 || y < 0 || x >= mapxsize || y >= mapysize)
            return "an object off the grid";
        if ((n->typ == TYP_TUTON || n->typ == TYP_MUFLON) && getmap(x, y) == CELL_WALL)
            return "an enemy inside a solid wall";
    }
    return nullptr;
}

// The file as save_game writes it: the address fields are always 0 there.
inline std::string addresses_cleared(std::string s)
{
    static const int recsize[7] = {0, 28, 8, 0, 0, 32, 56};
    size_t at = 48;
    while (at + 48 <= s.size()) {
        for (int f : {0, 8, 16, 20, 36})
            std::memset(&s[at + f], 0, 4);
        int typ = (int)((unsigned char)s[at + 12] | (unsigned char)s[at + 13] << 8 |
                        (unsigned char)s[at + 14] << 16 | (unsigned)(unsigned char)s[at + 15] << 24);
        if (typ < 1 || typ > 6)
            break;
        if (typ == TYP_BOMB && at + 48 + 24 <= s.size())
            std::memset(&s[at + 48 + 20], 0, 4);  // the owner's address
        at += 48 + (size_t)recsize[typ];
    }
    return s;
}

// Writes the level and the save into the current directory, loads the save as
// the game's Load item does, and on success plays ticks frames of 14 ms, the
// player laying a bomb now and then; draws a view first and last when draw is
// set (the sprite pictures must then be loaded). A game saved after the play
// must load again. Needs the object list empty and no grid held.
inline Outcome run(const std::string &level, const std::string &save, int ticks, bool draw)
{
    Outcome out;
    const int base = memcnt;
    const int oldlevel = actlevel;
    const Player oldp1 = p1;
    spill("save", save);
    if (save.size() >= 4) {
        unsigned k = (unsigned char)save[0] | (unsigned)(unsigned char)save[1] << 8 |
                     (unsigned)(unsigned char)save[2] << 16 | (unsigned)(unsigned char)save[3] << 24;
        if (k <= 4)
            spill(levnam[k], level);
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
    else if (slurp("save") != addresses_cleared(save))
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
        if (i % 37 == 5 && p1.bomb > 0) {
            p1.bomb--;
            lay = 1;
        }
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

}  // namespace save_play
