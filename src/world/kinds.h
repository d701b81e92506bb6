// The kinds of object a world holds, one row each. The level loader, the
// maps, the tick, the save file, the digest, the status over the view, the
// sounds, the level checker and the bot walk this table rather than name the
// kinds one by one: a new pick-up is one more row, and where it gives
// something new, that gift in the tick and the muflon.
#pragma once

#include "assets/gfx.h"
#include "world/objects.h"

namespace bombmaze {

// What taking a pick-up gives its taker, the player or a muflon.
enum {
    GIVES_NOTHING = 0,  // not a pick-up
    GIVES_BOMB = 1,     // one more bomb
    GIVES_RANGE = 2,    // a blast one cell longer
};

struct Kind {
    int typ;           // the list's type code (TYP_*), which the save file and the digest write too
    const char *name;  // what people call it
    char letter;       // the level file's letter that puts one in a cell; 0 none
    char digit;        // the level file's digit that puts one in a cell; 0 none
    int pic;           // its picture set (PIC_*)
    Gfx *pics;         // the set's pictures, frames of them
    int frames;
    int z;             // its sprite's foot height
    int recsize;       // bytes of its record; 0 none
    int body;          // half-width of the square it fills, where no solid wall may lie; -1 it may lie anywhere
    bool walled;       // it may lie in a solid wall where walls do not stop the player
    bool enemy;        // the level is clear only once none is left
    int gives;         // GIVES_*
    int taken;         // a pick-up: the event told when the player takes one; -1 none
    int died;          // an enemy: the event told when flames catch one; -1 none
    int sound;         // the sound of its event (SND_*), -1 none
    const char *said;  // a pick-up: what the status says when the player takes one
    int icon;          // its icon in the status and the editor (ICON_*), -1 none
    int most;          // the most a world may hold of it, counted with the kinds of the same share
    int share;         // the type code whose count it shares; pick-ups share one
    const char *one;   // what people call one of its share, in messages about a level
    const char *many;  // and several
};

constexpr int NKINDS = TYP_COUNT - 1;
extern const Kind KINDS[NKINDS];  // every kind, KINDS[i] of type code i + 1

// The row of a type code; null for none (the list's head). Inline: the maps'
// rebuild asks it of every object every tick.
inline const Kind *kind_of(int typ)
{
    return typ >= 1 && typ <= NKINDS ? &KINDS[typ - 1] : nullptr;
}
const Kind *kind_of_letter(int c);  // the row the level file's letter c puts in a cell; null none
const Kind *kind_of_digit(int c);   // the row the level file's digit c puts in a cell; null none
const Kind *kind_of_event(int ev);  // the pick-up or enemy whose event ev is; null none

}  // namespace bombmaze
