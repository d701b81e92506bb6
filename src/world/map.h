// The level grid and the level file loader.
#pragma once

namespace bombmaze {

enum {
    CELL_FLOOR = 0,      // open floor
    CELL_WALL = 1,       // solid wall; nothing removes it
    CELL_BREAKABLE = 2,  // wall that an explosion turns into floor
};

// What a level may hold. At all of these at once the longest game tick stays
// well under a refresh (14.3 ms) on one core of a small machine; the worst
// case, muflons that find nothing to go for in one open room, costs in
// proportion to muflons times cells (bench/bench_limits.cpp measures it).
constexpr int LEVEL_MAXSIDE = 128;  // cells in a row, and rows
constexpr int LEVEL_MAXMUFLONS = 8;
constexpr int LEVEL_MAXTUTONS = 256;
constexpr int LEVEL_MAXPICKUPS = 1024;

extern int mapxsize;  // columns of the loaded grid
extern int mapysize;  // rows; row 0 is the last line of the level file
extern int *map;      // the grid: cell (x, y) is map[x + y * mapxsize]; null when none is loaded
extern int *map0;     // the same grid as its level file has it, no wall broken; null with map
extern int plx;       // column of the player's start cell; -1 while none has been read
extern int ply;       // row of the player's start cell

// Why a load failed, for level authors: line and column (from 1) of the byte
// where the problem was found, 0 and 0 for the whole file. Null in the game.
typedef void (*MapReport)(void *ctx, int line, int col, const char *msg);
extern MapReport map_report;
extern void *map_report_ctx;

// Reads a level file: flag 1 a fresh level (grid, start cell, objects), 0 the grid
// and start cell only. 1 on success; on failure 0 with no grid held and the object
// list as it was before the call. A level past one of the limits above is refused
// either way.
int load_map(const char *name, int flag);
void free_map(void);  // gives both grids back; sizes and start cell stay
// 1 when load_map would load the file; the grids held, their sizes and the
// start cell stay as they are.
int check_map(const char *name);
// The grids, their sizes and the start cell, taken out of the globals (which
// then hold no grid) so that another can be loaded and looked at, then put back.
struct HeldGrid {
    int *cells, *cells0;
    int w, h, x, y;
};
HeldGrid grid_aside(void);
void grid_back(HeldGrid g);  // frees any grid the globals hold first
// Inline: the ray caster and the muflon's search ask for cells by the million.
inline bool ongrid(int x, int y)  // the cell lies inside the grid
{
    return x >= 0 && y >= 0 && x < mapxsize && y < mapysize;
}
inline int getmap(int x, int y)  // cell value; 1 (solid wall) outside the grid
{
    return ongrid(x, y) ? map[x + y * mapxsize] : CELL_WALL;
}
void ormap(int *cells, int x, int y, int bits);  // cells[x + y * mapxsize] |= bits inside the grid
void printmap(const int *cells);                 // a picture of a per-cell array on standard output

// 1 when a corner of the body square (half-width BODY_HALF) around the 16.16
// position (x, y) is not floor.
int bodyhit(int x, int y);
// Directions are those of DIR_DX and DIR_DY (base/units.h).
int blizko(int dir, int x, int y);  // distance to the cell boundary ahead, 1/65536 cell
int zed(int dir, int x, int y);     // 1 when the neighbour cell in dir is not floor

}  // namespace bombmaze
