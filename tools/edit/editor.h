// The level editor: a top-down grid of the level on the game's platform, the
// checker's verdict at its cells after every change, a first-person view by
// the game's renderer, and a key that plays the level in the game.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "judge.h"
#include "level.h"

namespace bombmaze {

enum { VIEW_CORNER, VIEW_FULL, VIEW_OFF, VIEWS };  // where the first-person view shows; V steps on

// Everything the editor shows and edits.
struct Editor {
    Level level;
    std::string path;       // the file edited; "" a new level with no name yet
    std::string saved;      // the file's bytes as last read or written
    bool hasfile = false;   // saved holds them: the file exists as read or written
    bool modified = false;  // the level's bytes differ from saved (or there is no file yet)
    History hist;
    Verdict verdict;       // the checker's, on the level as it is now
    int cx = 0, cr = 0;    // the cursor's cell (x, r as in level.h)
    int kind = KIND_WALL;  // what the brush draws
    int brush = BRUSH_DOT;
    int stroking = -1;         // the kind a stroke in progress draws; -1 none
    int ax = 0, ar = 0;        // the cell the stroke started at
    int lastx = 0, lastr = 0;  // the cell the stroke reached last
    Level base;                // the level before the stroke, for the shapes drawn over it
    int view = VIEW_CORNER;
    bool fromstart = false;  // the view from the start cell rather than from the cursor
    int turn = 0;            // the view's heading in eighths of a turn; 0 along growing column
    bool viewok = false;     // viewpix holds the view of the level as it is now
    int eyex = 0, eyer = 0;  // the cell it was seen from
    unsigned char viewpix[64000];
    int scrollx = 0, scrollr = 0;  // the first cell shown when the grid is larger than its place
    std::string note;              // the last word to the player, shown until noteuntil
    bool noteerr = false;          // it tells of a failure
    int noteuntil = 0;             // `time` at which it goes
    bool help = false;             // the page of every key is up
};
extern Editor ed;

// Set before edit_session by the program (the tests set their own).
extern std::string edit_custom;                 // the custom map the play key writes ($XDG_DATA_HOME/bombmaze/mapa)
extern std::string edit_game;                   // the game the play key starts: a path, or a name looked up on PATH
extern std::vector<std::string> edit_gameargs;  // its options before --map FILE
extern std::string edit_rescue;                 // where changes not saved go when the window is closed; "" nowhere

// The name of a session's rescue file, by when it started and its process:
// edit-unsaved-YYYYMMDD-HHMMSS-PID, so that no two editors share one.
std::string edit_rescue_name(std::time_t when, long pid);

// The level to edit: the file at path, or a new level when there is none
// there ("" a new level with no name). 0 when the file is there but cannot
// be read, with the reason in *why and nothing changed.
int edit_open(const std::string &path, std::string *why);
// The editor on the game's platform with the pictures loaded: opens the
// display, keys and clock, edits until the player quits, and closes them.
void edit_session(void);
void edit_changed(void);  // after a change to ed.level: the verdict, the view, the modified mark

}  // namespace bombmaze
