// The player record and its movement.
#pragma once

namespace bombmaze {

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

extern Player p1;  // the one player

void init_player(void);  // the player on the start cell with a level's starting values

// One frame's step of p1 over e ms at forward velocity f and strafe velocity s,
// each axis on its own, undone on that axis when the body would touch a wall;
// a frame long enough to cross a cell is walked in steps of at most a cell.
void walk(int f, int s, int e);
// One frame's turn of p1 at turn velocity t over e ms (any e), wrapped into 0 to 0x1680000.
void turn(int t, int e);
// Turns p1 by a degrees * 65536 (within one turn either way), wrapped as turn wraps.
void turnby(int a);

}  // namespace bombmaze
