// The level grid and the level file loader.
#pragma once

#include "world/world.h"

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
// What a world may hold beyond a level's own limits: the most bombs a game
// can hand out, and far more flames than their blasts can leave burning at once.
constexpr int SAVE_MAXBOMBS = 1 + LEVEL_MAXMUFLONS + LEVEL_MAXPICKUPS;
constexpr int SAVE_MAXFLAMES = 16384;

// Why a load failed, for level authors: line and column (from 1) of the byte
// where the problem was found, 0 and 0 for the whole file.
typedef void (*MapReport)(void *ctx, int line, int col, const char *msg);
struct MapReporter {
    MapReport report = nullptr;  // null: nobody is told
    void *ctx = nullptr;
};

// Reads a level file into w: flag 1 a fresh level (grid, start cell, objects),
// 0 the grid and start cell only. 1 on success; on failure 0 with no grid held
// and the object list as it was before the call. A level past one of the
// limits above is refused either way. Why it failed goes to rep.
int load_map(World &w, const char *name, int flag, const MapReporter &rep = {});
void free_map(World &w);  // gives both grids back; sizes and start cell stay
// The grids, their sizes and the start cell of from handed to to, which gives
// back its own first; from then holds no grid.
void move_grid(World &from, World &to);
// 1 when load_map would load the file; w is not touched.
int check_map(const char *name, const MapReporter &rep = {});
// Inline: the ray caster and the muflon's search ask for cells by the million.
inline bool ongrid(const World &w, int x, int y)  // the cell lies inside the grid
{
    return x >= 0 && y >= 0 && x < w.mapxsize && y < w.mapysize;
}
inline int getmap(const World &w, int x, int y)  // cell value; 1 (solid wall) outside the grid
{
    return ongrid(w, x, y) ? w.map[x + y * w.mapxsize] : CELL_WALL;
}
void ormap(const World &w, int *cells, int x, int y, int bits);  // cells[x + y * mapxsize] |= bits inside the grid
void printmap(const World &w, const int *cells);                 // a picture of a per-cell array on standard output

// 1 when a corner of the body square (half-width BODY_HALF) around the 16.16
// position (x, y) is not floor.
int bodyhit(const World &w, int x, int y);
// Directions are those of DIR_DX and DIR_DY (base/units.h).
int blizko(int dir, int x, int y);               // distance to the cell boundary ahead, 1/65536 cell
int zed(const World &w, int dir, int x, int y);  // 1 when the neighbour cell in dir is not floor

}  // namespace bombmaze
