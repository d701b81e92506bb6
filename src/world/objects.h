// Object list and game objects, hazard and target maps, explosions.
#pragma once

#include "assets/gfx.h"

namespace bombmaze {

// Object type codes (Spritelist.typ); each kind's row is in world/kinds.h.
enum {
    TYP_HEAD = 0,
    TYP_BOMB = 1,
    TYP_EXPLOSION = 2,
    TYP_BONUS_BOMB = 3,
    TYP_BONUS_RANGE = 4,
    TYP_TUTON = 5,
    TYP_MUFLON = 6,
    TYP_COUNT,  // one more than the last
};

// Owner codes of Bomba.polobj, as the save file writes them.
enum {
    OWNER_MUFLON = 6,  // pol is the Muflon that laid it
    OWNER_PLAYER = 7,  // pol is the Player
};

// Hazard bits of vybuchy (World).
enum {
    VYB_EXPLOSION = 1,   // flames burn here now
    VYB_BLAST = 2,       // a burning bomb will send flames here
    VYB_TUTON = 4,       // a tuton stands here
    VYB_TUTON_PATH = 8,  // a tuton may step here
    VYB_BOMB = 32,       // a bomb lies here
};

// Target bits of nepritel.
enum {
    NEP_TUTON = 1,   // a bomb laid now would catch a tuton here
    NEP_PLAYER = 2,  // the player stands here
};

// Bits of cellmarks: those of vybuchy, two for the other maps and one for the grid.
enum {
    // vybuchy's bits
    MARK_HAZARDS = VYB_EXPLOSION | VYB_BLAST | VYB_TUTON | VYB_TUTON_PATH | VYB_BOMB,
    MARK_TARGET = 16,  // nepritel holds a bit
    MARK_PICKUP = 64,  // bonusy holds a pick-up
    // the grid's cell is not floor; also, while a muflon's search runs, a cell it reached
    MARK_SOLID = 128,
    MARK_MAPS = MARK_HAZARDS | MARK_TARGET | MARK_PICKUP,  // the bits of the three maps
};

// An object's place in the world.
struct SSprite {
    int xpos, ypos;  // 16.16 position in cells
    int zpos;        // foot height in 1/256 renderer units (64 for flames, else 0)
    Gfx *g;          // the picture shown now; never owned
};
typedef SSprite Sprite;

// One node of the circular, doubly linked object list.
struct SSpritelist {
    Sprite *s;          // owned; null in the head
    int draw;           // 1: the renderer draws the sprite
    void *obj;          // the type's record, owned; null for pick-ups and the head
    int typ;            // TYP_*
    SSpritelist *next;  // the last node's next is the head
    SSpritelist *prev;  // the first node's prev is the head
};
typedef SSpritelist Spritelist;

// A burning bomb.
struct SBomba {
    int timer;   // ms until it goes off; 3000 when laid
    int ani;     // frame 0-3 of bomba
    int anit;    // ms left of the current frame
    int dosah;   // range when laid, for the danger marks
    int polobj;  // owner code OWNER_*
    void *pol;   // owner's record (Player or Muflon); not owned
    int idx;     // owner's node position, used only by the save file
};
typedef SBomba Bomba;

// One cell's flame of an explosion.
struct SVybuch {
    int anit;  // ms left of the current frame
    int ani;   // frame 0-3 of bum
};
typedef SVybuch Vybuch;

// A tuton: the corridor walker.
struct STuton {
    int rychlost;  // speed in 1/65536 cell per ms; also the first dying frame's time
    int nahoda;    // free turn when rand() % 100 <= nahoda
    int ani;       // picture index into tut: 0-3 walking, 4-7 dying
    int anit;      // ms until the next picture
    int smer;      // direction 0 +y, 1 +x, 2 -y, 3 -x
    int oxp, oyp;  // cell of the last free-turn decision
    int chcip;     // 0 alive, else dying
};
typedef STuton Tuton;

// Behaviour states of a muflon (Muflon.stav).
enum {
    STAV_IDLE = 1,   // stands still, plans every tick
    STAV_FLEE = 2,   // walks to the nearest cell free of hazards
    STAV_BONUS = 3,  // walks to the nearest pick-up
    STAV_HUNT = 4,   // walks to a target or a tuton's track
};

// A muflon: the rival bomber.
struct SMuflon {
    int rychlost;  // speed in 1/65536 cell per ms
    int ani;       // picture index into muf: 0-3 walking, 4-7 dying
    int anit;      // ms until the next picture
    int alfa;      // heading, degrees * 65536, 0 to 0x1680000
    int oxp, oyp;  // 16.16 position before this tick's move
    int pzx, pzy;  // cell at the end of its last tick
    int chcip;     // 0 alive, 1 dying, 2 dead and waiting for its bombs
    int bomb;      // bombs in hand
    int maxbomb;   // bombs owned: in hand plus ticking
    int dosah;     // blast reach
    int stav;      // behaviour state STAV_*
    int refresh;   // ms until the next bomb decision
};
typedef SMuflon Muflon;

struct World;

// Object list.
void newhead(Spritelist **h);                                      // creates an empty list
void freehead(Spritelist *h);                                      // gives the head node back
Spritelist *addspr(Spritelist *h, Sprite *s, int typ, void *obj);  // appends a node (draw 1)
void delspr(Spritelist *n);                                        // unlinks and frees a node; nothing for the head
void freeobj(int typ, void *obj);                                  // frees the record of a type
void removeobj(Spritelist *n);                                     // sprite, record, node, in this order
int objsize(int typ);                                              // record size of a type, 0 for none
bool alive(const Spritelist *n);                 // an enemy not caught by flames; false for anything else
Sprite *newsprite(int x, int y, int z, Gfx *g);  // a sprite at a 16.16 position, foot height z
void addbum(World &w, int x, int y);             // one explosion flame at a 16.16 position
// A burning bomb at a 16.16 position, appended to the list; its record.
Bomba *addbomb(World &w, int x, int y, int dosah, int polobj, void *pol);

// Hazard and target maps.
// Rebuilds bonusy, vybuchy, nepritel from the list. Only the cells marked since
// the last rebuild are cleared: the maps are written only through these
// functions (and put back as they were by whoever marks them for a moment).
void initmaps(World &w);
void takemaps(World &w);  // takes the maps, cleared, and cellmarks, with the grid's walls
void freemaps(World &w);  // gives them back
void markmap(World &w, int *cells, int x, int y,
             int bits);           // ormap on vybuchy or nepritel, cleared by the next initmaps
void dropbonus(World &w, int c);  // a pick-up taken from cell c: bonusy[c] to null
// A bomb going off at a 16.16 position with range dosah.
void exploze(World &w, int x, int y, int dosah);
// The four arms of a blast, by cells: right, left, up (growing row), down.
constexpr int ARMX[4] = {1, -1, 0, 0}, ARMY[4] = {0, 0, 1, -1};
// How far an arm reaches with the grid as it is now.
struct Arm {
    int len;      // the arm burns the cells 1 to len - 1 steps out
    bool breaks;  // and breaks the breakable wall len steps out
};
// Arm a of a blast of range dosah from cell (bx, by), as exploze walks it.
Arm blastarm(const World &w, int bx, int by, int a, int dosah);

}  // namespace bombmaze
