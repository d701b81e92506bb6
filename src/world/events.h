// What happened in the world since the front end last looked: the tick and
// the play loop tell, the front end turns the list into sounds after each
// frame. Telling changes nothing in the world.
#pragma once

namespace bombmaze {

enum {
    EV_BOMB_LAID,     // the player laid a bomb (obj: its Bomba)
    EV_MUFLON_BOMB,   // a muflon laid a bomb (obj: its Bomba)
    EV_EXPLOSION,     // a bomb went off (obj: its Bomba, freed right after)
    EV_WALL_BREAK,    // a breakable wall is gone (obj: null)
    EV_PICKUP_BOMB,   // the player took one more bomb (obj: null)
    EV_PICKUP_RANGE,  // the player took a longer blast (obj: null)
    EV_TUTON_DIE,     // a tuton was caught by flames (obj: its Tuton)
    EV_MUFLON_DIE,    // a muflon was caught (obj: its Muflon)
    EV_PLAYER_DIE,    // the player was hit (obj: the Player)
    EV_LEVEL_CLEAR,   // no bomb, flame or enemy is left (obj: null)
};

struct Event {
    int kind;         // EV_*
    int x, y;         // 16.16 position in cells where it happened
    const void *obj;  // the object it concerns, only to tell objects apart
};

constexpr int MAXEVENTS = 64;  // a world's list holds as many (World.events)

struct World;
void tell(World &w, int kind, int x, int y, const void *obj);  // adds one; a full list takes no more
void clear_events(World &w);                                   // empties the list

}  // namespace bombmaze
