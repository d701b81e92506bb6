#include "world/kinds.h"

#include "assets/hudlayout.h"
#include "assets/pictures.h"
#include "assets/sounds.h"
#include "base/units.h"
#include "world/events.h"
#include "world/map.h"
#include "world/objects.h"

namespace bombmaze {

// Bombs and flames are laid where the player stands, so they may lie in a
// wall where walls do not stop the player; pick-ups may lie inside any wall,
// as the level file puts them there. A muflon's body is checked against the
// walls, a tuton only by its cell.
constexpr Kind KINDS[NKINDS] = {
    {TYP_BOMB,
     "bomb",
     0,
     0,
     PIC_BOMB,
     bomba,
     4,
     0,
     (int)sizeof(Bomba),
     0,
     true,
     false,
     GIVES_NOTHING,
     -1,
     -1,
     -1,
     nullptr,
     -1,
     SAVE_MAXBOMBS,
     TYP_BOMB,
     "bomb",
     "bombs"},
    {TYP_EXPLOSION,
     "flame",
     0,
     0,
     PIC_EXPLOSION,
     bum,
     4,
     64,
     (int)sizeof(Vybuch),
     0,
     true,
     false,
     GIVES_NOTHING,
     -1,
     -1,
     -1,
     nullptr,
     -1,
     SAVE_MAXFLAMES,
     TYP_EXPLOSION,
     "flame",
     "flames"},
    {TYP_BONUS_BOMB,
     "bomb pick-up",
     0,
     '1',
     PIC_BONUS_BOMB,
     &bonus1,
     1,
     0,
     0,
     -1,
     false,
     false,
     GIVES_BOMB,
     EV_PICKUP_BOMB,
     -1,
     SND_PICKUP_BOMB,
     "+1 bomb",
     ICON_BOMB,
     LEVEL_MAXPICKUPS,
     TYP_BONUS_BOMB,
     "pick-up",
     "pick-ups"},
    {TYP_BONUS_RANGE,
     "blast pick-up",
     0,
     '2',
     PIC_BONUS_RANGE,
     &bonus2,
     1,
     0,
     0,
     -1,
     false,
     false,
     GIVES_RANGE,
     EV_PICKUP_RANGE,
     -1,
     SND_PICKUP_RANGE,
     "+1 range",
     ICON_RANGE,
     LEVEL_MAXPICKUPS,
     TYP_BONUS_BOMB,
     "pick-up",
     "pick-ups"},
    {TYP_TUTON,
     "tuton",
     'T',
     0,
     PIC_TUTON,
     tut,
     8,
     0,
     (int)sizeof(Tuton),
     0,
     false,
     true,
     GIVES_NOTHING,
     -1,
     EV_TUTON_DIE,
     SND_TUTON_DIE,
     nullptr,
     ICON_TUTON,
     LEVEL_MAXTUTONS,
     TYP_TUTON,
     "tuton",
     "tutons"},
    {TYP_MUFLON,
     "muflon",
     'M',
     0,
     PIC_MUFLON,
     muf,
     8,
     0,
     (int)sizeof(Muflon),
     BODY_HALF,
     false,
     true,
     GIVES_NOTHING,
     -1,
     EV_MUFLON_DIE,
     SND_MUFLON_DIE,
     nullptr,
     ICON_MUFLON,
     LEVEL_MAXMUFLONS,
     TYP_MUFLON,
     "muflon",
     "muflons"},
};

// kind_of finds a row by its place.
constexpr bool inorder()
{
    for (int i = 0; i < NKINDS; i++)
        if (KINDS[i].typ != i + 1)
            return false;
    return true;
}
static_assert(inorder(), "KINDS[i] is the row of type code i + 1");


namespace {

// The row whose character field is c; null when none is.
const Kind *bychar(char Kind::*field, int c)
{
    for (const Kind &k : KINDS)
        if (k.*field != 0 && k.*field == c)
            return &k;
    return nullptr;
}

}  // namespace

const Kind *kind_of_letter(int c)
{
    return bychar(&Kind::letter, c);
}

const Kind *kind_of_digit(int c)
{
    return bychar(&Kind::digit, c);
}

const Kind *kind_of_event(int ev)
{
    for (const Kind &k : KINDS)
        if (ev >= 0 && (k.taken == ev || k.died == ev))
            return &k;
    return nullptr;
}

}  // namespace bombmaze
