// A level file as the editor holds it: its lines byte for byte, so that a file
// opened and saved unchanged is the same file and one the game refuses loses
// nothing; the edits, the brush's shapes and the history of undo and redo.
//
// Cells are named (x, r): x the pair's place in its line from 0, r the line
// from the top of the file from 0 (the game's row mapysize - 1 - r).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "world/map.h"

namespace bombmaze {

struct Level {
    std::vector<std::string> lines;  // the file's lines, first first, without their line feeds
};

// What a cell can be made into, one for each of the keys 1 ... 9, 0 in order:
// floor, a wall, a breakable wall and the start; then each kind of object the
// level file puts by a letter, in the table's order; then each it puts by a
// digit; then each of those again under a breakable wall.
struct Paint {
    std::string name;  // short, for the screen: "floor", "wall", ..., "tuton", "+bomb", "z+bomb"
    char letter;       // the cell's letter it writes
    char digit;        // and its digit
};
enum { KIND_FLOOR, KIND_WALL, KIND_BREAKABLE, KIND_START };  // the fixed ones, first
constexpr int EDIT_KINDS = 10;                               // the keys that choose one; the tests hold paints() to it
const std::vector<Paint> &paints();                          // every one, drawn from the table of kinds once

// The brush: how a stroke from one cell to another fills cells.
enum { BRUSH_DOT, BRUSH_LINE, BRUSH_BOX, BRUSH_FILL, BRUSHES };
extern const char *const brushname[BRUSHES];  // "dot", "line", "box", "filled box"

constexpr int EDIT_MAXSIDE = LEVEL_MAXSIDE;   // resize grows a grid to the game's limit, no further
constexpr long long EDIT_MAXFILE = 16 << 20;  // bytes of the largest file the editor opens

int width(const Level &l);                       // cells in the longest line; at least 1
int height(const Level &l);                      // lines; at least 1
bool hascell(const Level &l, int x, int r);      // line r holds the whole pair x
std::string cell(const Level &l, int x, int r);  // the pair's two bytes; "" when there is none
// Makes cell (x, r) into paints()[kind]; a pick-up on floor keeps a start's
// or an object's letter there. A line too short for it is first made whole
// with floor cells. 1 when a byte changed.
int put(Level &l, int x, int r, int kind);
// Every line exactly w cells (cut, or filled with floor; a lone byte after the
// last pair goes) and exactly h lines (cut or added at the bottom).
void resize(Level &l, int w, int h);
Level blank(int w, int h);              // solid walls round, floor inside, the start at the top left
Level parse(const std::string &bytes);  // lines split at every line feed, nothing else touched
std::string bytes(const Level &l);      // the lines joined by line feeds, none after the last

// The file at path into *l; 1 read, 0 with the reason in *why and *l as it was.
int readlevel(const std::string &path, Level *l, std::string *why);
// The file written whole or not at all by writeatomic (assets/atomic.h), its
// directory made when missing with makedir (the user's directory); 1 written,
// 0 with the reason in *why and the file as it was.
int writelevel(const std::string &path, const Level &l, std::string *why, bool makedir = false);

// The cells a stroke of the brush from (x0, r0) to (x1, r1) fills, each once.
std::vector<std::pair<int, int>> shape(int brush, int x0, int r0, int x1, int r1);

// Undo and redo: every state the level has been in, oldest first; at is the
// current one. A new state drops those after at. The oldest go first when
// there are more than HISTORY_STEPS, or their lines hold more than
// HISTORY_BYTES; the current one and the one before it always stay.
constexpr int HISTORY_STEPS = 1000;
constexpr long long HISTORY_BYTES = 64 << 20;
struct History {
    std::vector<Level> states;
    size_t at = 0;
};
void hist_start(History &h, const Level &l);  // l the only state
void hist_push(History &h, const Level &l);   // l after the current state, when it differs from it
int undo(History &h, Level *l);               // the state before into *l; 0 when there is none
int redo(History &h, Level *l);               // the state after into *l; 0 when there is none

}  // namespace bombmaze
