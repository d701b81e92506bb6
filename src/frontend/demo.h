// Demo files: every pass of the play loop written down (the milliseconds given
// to the tick, the controls the loop read and the mouse's turn), and played
// back exactly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/rng.h"
#include "world/world.h"

namespace bombmaze {

constexpr int DEMO_VERSION = 2;        // written; version 1's files, which hold key changes, are read too
constexpr int DEMO_DIGEST_EVERY = 70;  // passes between two digests of the world

// Exit statuses of a demo that cannot be written or played on.
enum {
    DEMO_FILE = 10,      // the file cannot be read or written
    DEMO_NOTDEMO = 11,   // it does not start as a demo file does
    DEMO_OTHER = 12,     // a version this program does not play
    DEMO_CUT = 13,       // cut short, or a value no recording writes
    DEMO_LEVEL = 14,     // a level file or the save is not the one recorded
    DEMO_DIVERGED = 15,  // a digest or the end of a play differs: the game went another way
};

// How the game of a play came to be.
enum {
    DEMO_NEW = 0,     // a level read fresh from its file
    DEMO_SAVE = 1,    // the saved game read back
    DEMO_RESUME = 2,  // the game held went on
};

// What ended a play.
enum {
    DEMO_ESCAPE = 0,  // play returned 0
    DEMO_WON = 1,     // play returned 1: the level was clear and Enter pressed
    DEMO_QUIT = 2,    // the program ended during the play (window closed, signal)
};

// One call of the play loop, as recorded.
struct DemoPlay {
    int how = DEMO_NEW;
    int level = 0;                        // actlevel
    std::string name;                     // the level file's name
    uint64_t levelhash = 0;               // FNV-1a of its bytes
    unsigned char randload[RNG_BYTES]{};  // rand() before the level file was read (DEMO_NEW)
    std::string save;                     // the save file's bytes (DEMO_SAVE)
    uint64_t held = 0;                    // digest of the game held as play began (DEMO_RESUME)
    unsigned char randplay[RNG_BYTES]{};  // rand() as play began
    Player player{};                      // p1 as play began
    std::vector<int> elapsed;             // per pass: the ms given to the tick
    std::vector<int> controls;            // per pass: the controls the loop read (CTL_*, frontend/play.h)
    std::vector<int> mouse;               // per pass: the mouse's turn the loop took, degrees * 65536
    std::vector<uint64_t> digests;        // after passes 70, 140, ...
    int result = DEMO_ESCAPE;
    uint64_t final = 0;  // digest as play returned; 0 for DEMO_QUIT
    int passes() const { return (int)elapsed.size(); }
};

struct Demo {
    std::vector<DemoPlay> plays;
};

// The world in one number: every object's place, picture and record, the
// player and the grid. Equal digests: the same game from here on.
uint64_t world_digest(const World &w);
uint64_t fnv1a(const unsigned char *p, size_t n, uint64_t h = 14695981039346656037ull);

// Reading. 0 with d filled, or a DEMO_* status with the reason in *why
// (naming the play and pass where the file goes wrong).
int demo_parse(const unsigned char *buf, size_t n, Demo *d, std::string *why);
int demo_read(const char *path, Demo *d, std::string *why);
// Writing: the bytes of a whole demo, as a recording writes them.
std::string demo_bytes(const Demo &d);

// Recording, from --record FILE: written to FILE.part as the game goes on,
// renamed to FILE by demo_finish.
int demo_record(const char *path, std::string *why);  // 1 started; 0 with the reason
void demo_finish(void);                               // the file whole under its name; nothing when not recording
bool recording(void);                                 // between demo_record and demo_finish
// Notes from the game flow, for the header of the next play.
void demo_level(const World &w, int level);                 // levnam[level] is about to be read into w afresh
void demo_loaded(const World &w, const std::string &save);  // w's game was just read from these save bytes

// The play loop's hooks. Outside a recording or a replay they do nothing, and
// the loop runs as it always has.
void demo_begin(const World &w);            // play begins: a recording writes how this play's game came to be
int demo_elapsed(int elapsed);              // the ms for this pass's tick: written down, or as recorded
int demo_shown(void);                       // 1: this pass is drawn and waited for (0 headless or catching up)
int demo_keys(const World &w);              // after the wait: the viewer's keys looked at; 1: stop the play now
int demo_controls(int c);                   // the pass's controls: written down, or as recorded
int demo_mouse(int turn);                   // the mouse's turn for this pass: written down, or as recorded
void demo_end(const World &w, int result);  // play returns result

// Playing back.
enum {
    REPLAY_HEADLESS = 0,  // nothing drawn, nothing waited for
    REPLAY_WINDOW = 1,    // in the window at the recorded pace times speed; Escape ends it
    REPLAY_ATTRACT = 2,   // as REPLAY_WINDOW, and any key ends it
};
// Plays every play of d in w from its header on, checking every digest. 0
// (also when the viewer ended it), or a DEMO_* status with the reason in
// *why. w holds the game the last play leaves.
int demo_replay(World &w, const Demo &d, int mode, double speed, std::string *why);
bool replay_stopped(void);  // the last replay was ended by the viewer

}  // namespace bombmaze
