// The world: everything one game is, as one record the session owns and
// passes by reference. Two worlds share nothing but the read-only assets, so
// a demo, the attract mode or the bot plays beside a held game untouched.
#pragma once

#include "base/rng.h"
#include "world/events.h"
#include "world/objects.h"

namespace bombmaze {

constexpr int MAXPLAYERS = 4;  // room in a world; every mode today has one

struct SPlayer {
    int xp, yp;  // 16.16 position in cells
    int zp;      // camera height, 16.16 (always pada << 16)
    int alfa;    // facing, degrees * 65536, 0 to 0x1680000; growing turns left
    int dosah;   // blast range of the player's bombs
    int bomb;    // bombs the player can lay now
    int clip;    // 1: walls stop the player
    int mortal;  // 1: the player can be hit
    int ponem;   // 1: hit, dying
    int pada;    // camera height in whole units, 64 to 170
    int vict;    // level clear, written by every tick
};
typedef SPlayer Player;

// What one player asks of one pass, built by the play loop from the keys, the
// pad and the mouse (or read back from a demo) and handed to the tick.
struct Input {
    int forward, back;            // 1 while held
    int turnleft, turnright;      // 1 while held
    int strafeleft, straferight;  // 1 while held
    int bomb;                     // 1 while held
    int mouse;                    // the mouse's turn since the last pass, degrees * 65536
};

// What a player's controls carry from pass to pass: the velocities ease in
// and out, and a bomb is laid once per press. Set afresh whenever play starts.
struct Motion {
    int fwd, strafe, spin;  // velocities: -16 to 16, and -2 to 2 for the turn
    int bombkey;            // 0 ready, 1 lay one in the next tick, -1 laid and the key not yet let go
    int lastd;              // ms the last pass gave its tick, which the next pass's step walks
    int moving;             // 0 until the first pass of a play has run: no step before it
};

// Where a view is drawn from: the eye as the tick left it for this pass's frame.
struct Camera {
    int x, y, z, alfa;  // as the renderer takes them: 16.16 eye and height, heading
};

// The muflons' search storage, kept from call to call for the grid it was
// taken for, so that a search costs what it visits rather than the grid.
struct Heading {
    bool known;
    int alfa;
    double cos, sin;
};
constexpr int HEADINGS = 2048;  // headings whose cosine and sine are kept
struct SearchStore {
    int w = 0, h = 0;
    unsigned char *seen = nullptr;  // per cell: 1 once a search reached it; 0 again when it ends
    int *queue = nullptr;           // cells waiting to be examined, in order, and one more entry
    int *column = nullptr;          // the column of each cell of queue
    int *back = nullptr;            // for each entry of queue, the entry it was reached from
    int *path = nullptr;            // path[0] the start cell to path[L] the goal
    int *saved = nullptr;           // per cell: the grid's value while the sight test runs
    int *marks = nullptr;           // cells and former values of a bomb estimate's marks
    int marksize = 0;               // ints in marks
    int reached = 0;                // entries of queue the last search filled
    // Per cell, bit 1 << mode: a search of that mode from the cell finds
    // nothing, for the maps of mapsepoch nothingsince; the cells with a bit, listed.
    unsigned char *nothing = nullptr;
    int *nothinglist = nullptr, nnothing = 0;
    unsigned nothingsince = 0;
    unsigned char failed = 0;  // bit 1 << mode: a search of that mode found nothing since then
    // The cosine and sine of the headings met last: a muflon keeps its
    // heading for many ticks, and a look is cheaper than the two.
    Heading *turns = nullptr;
};

// What the front end counts of the level played, for the tally at its clear.
// No part of the game: the tick never reads it, the digest and the save leave
// it out.
struct Tally {
    int counting = 0;  // 1: the game flow started this level afresh and counts it
    int ms = 0;        // play on the level since its start, the pauses and the menu left out
    int run = 0;       // 1: the game began at the episode's first level and went on unbroken
    int runms = 0;     // play since that start, every try of every level
    int foes = 0;      // enemies as the level started
    int walls = 0;     // breakable walls of the level file
    int hidden = 0;    // pick-ups the level file hides under breakable walls
    int found = 0;     // of those, taken by the player
    int clear = 0;     // 1 once the level is clear: the figures stand
    int best = -1;     // the level's best time before this clear, ms; -1 none
    int runbest = -1;  // the episode's best time before this run, ms; -1 none
    int kept = 0;      // 1: this clear is in the best times
    int damaged = 0;   // 1: the best times file was refused and set aside at the level's start
};

struct World {
    // The grid.
    int mapxsize = 0;     // columns of the loaded grid
    int mapysize = 0;     // rows; row 0 is the last line of the level file
    int *map = nullptr;   // the grid: cell (x, y) is map[x + y * mapxsize]; null when none is loaded
    int *map0 = nullptr;  // the same grid as its level file has it, no wall broken; null with map
    int plx = -1;         // column of the player's start cell; -1 while none has been read
    int ply = -1;         // row of the player's start cell

    // The objects: a circular list behind its head, which lives as long as the world.
    Spritelist *head = nullptr;

    // Per-cell maps, rebuilt by initmaps every tick.
    Spritelist **bonusy = nullptr;  // the pick-up node lying in the cell, or null
    int *vybuchy = nullptr;         // VYB_* bits
    int *nepritel = nullptr;        // NEP_* bits
    // What the three maps and the grid hold, in one byte for the muflon's
    // searches, which then read a few cache lines where the maps would take
    // dozens. It follows the maps as long as they are written through
    // objects.h, and the grid as long as, from takemaps on, only exploze
    // breaks its walls.
    unsigned char *cellmarks = nullptr;
    // What the last initmaps put in the maps: the cells holding a pick-up
    // (less those taken since, through dropbonus) and the cells with a tuton's bits.
    int nbonus = 0;
    int ntuton = 0;
    // Changes whenever the maps or the grid may have changed otherwise than by
    // a pick-up taken or by marks put back at once. Unsigned: it wraps round.
    unsigned mapsepoch = 0;
    // Every cell marked since the maps were last cleared, once; should the
    // list fill, the next initmaps clears the maps whole.
    int *marked = nullptr;
    int nmarked = 0;
    int maxmarked = 0;
    bool overflow = false;
    SearchStore store;  // the muflons' search storage
    // What the front end keeps of a level for the player's eyes, taken and
    // cleared with the maps; no part of the game, so the digest and the save
    // leave it out.
    unsigned char *seen = nullptr;   // per cell: bit 1 << p once player p's view passed over it or met its wall
    unsigned short *glow = nullptr;  // per cell: ms left of the glow flames leave on the floor
    // 1 while the tick steps its objects on the maps its initmaps made, so
    // that nbonus and ntuton hold and cellmarks follows the maps.
    int knownmaps = 0;
    // 1: the tick and the muflons read the maps themselves even then, never
    // cellmarks nor the counts: the plain way, which the tests hold the fast one to.
    int plainmaps = 0;

    // The players; players[0] is the design's p1.
    Player players[MAXPLAYERS]{};
    int nplayers = 1;
    Motion motion[MAXPLAYERS]{};  // each player's controls between passes
    Camera cam[MAXPLAYERS]{};     // each player's view of the last pass

    Event events[MAXEVENTS]{};  // what happened since the front end last looked, oldest first
    int nevents = 0;            // entries in use

    Rng rng = rng_unseeded();  // every draw the world makes

    int actlevel = 0;  // the level played: its index in the sequence, 0 the custom map
    int actgame = 0;   // 1 while the world holds a game (a level, its maps, its objects)
    Tally tally;       // the front end's count of the level played

    World();                        // an empty world: no grid, an empty list, rand()'s unseeded state
    ~World();                       // gives back everything it holds
    World(const World &) = delete;  // its lists and maps are its own
    World &operator=(const World &) = delete;
};

inline Player &p1(World &w)  // the first player: the one of every existing mode
{
    return w.players[0];
}
inline const Player &p1(const World &w)
{
    return w.players[0];
}

void mufsearch_init(World &w);  // takes the search storage for the loaded grid, if not held already
void mufsearch_free(World &w);  // gives it back

}  // namespace bombmaze
