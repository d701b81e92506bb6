// The save files in savedir: the level index, the player, every object and the broken walls.
#pragma once

#include <sys/types.h>

#include <string>

#include "world/map.h"
#include "world/world.h"

namespace bombmaze {

// The file calls save_game makes, so that a test can make any of them fail.
struct SaveIo {
    int (*open)(const char *path, int flags, mode_t mode);
    ssize_t (*write)(int fd, const void *buf, size_t n);
    int (*fsync)(int fd);
    int (*close)(int fd);
    int (*rename)(const char *from, const char *to);
    int (*mkstemp)(char *name);    // the temporary file, a new one of a name of its own
    int (*flock)(int fd, int op);  // the lock on "save.lock"
};
extern SaveIo saveio;  // the system's own calls

// The files a save can be: classic mode's (its level an index into mapa,
// level1 ... level4), the default look's own when it plays an episode (an
// index into the episode), and the start of the level being played.
constexpr const char *SAVE_FILE = "save";
constexpr const char *CAMPAIGN_FILE = "campaign";
constexpr const char *LEVELSTART_FILE = "levelstart";

// The file the menu's Save writes and Load reads: CAMPAIGN_FILE while the
// sequence is an episode, SAVE_FILE in classic mode or with classic's levels.
const char *save_file(void);

// What a save may hold: a level's limits, and beyond them those of bombs and
// flames (world/map.h).
constexpr int SAVE_LOCKWAIT_MS = 500;  // how long a save waits for another one's lock

// Writes the held game to file (SAVE_FILE, CAMPAIGN_FILE, LEVELSTART_FILE): checked first as load_game would check it,
// then written by writeatomic (assets/atomic.h) in savedir, all under the lock
// on "save.lock" there that keeps two running games from saving at once. 1
// when every step succeeded; 0 with the old file whole otherwise (the game
// could not be loaded back, the lock stayed taken for SAVE_LOCKWAIT_MS or is
// not a regular file, or a file call failed), why (when given) saying which.
// Sets every bomb's idx
// to its owner's position. The walls bombs have broken follow the objects in
// a block of their own; a game with none is saved as the classic format has it.
// Every file but SAVE_FILE ends in a seal, the hash of the bytes before it.
int save_game(World &w, const char *file = SAVE_FILE, std::string *why = nullptr);
// Reads file and the grid of its level into w. 1: actlevel, p1, the object
// list and the grid are loaded, the walls the block lists are broken again and
// breakable walls under bodies are floor again.
// 0: the file is refused (missing, not a regular file, cut short, past the
// limits, holding a value the game cannot play, or sealed and the seal does
// not match: damaged); a file without a seal is read as it always was; -1: its level file failed
// to load. On 0 and -1 nothing has changed and no grid is held. Needs the
// object list empty and no grid held. bytes, when given, gets the file's
// bytes whenever it was read whole.
int load_game(World &w, std::string *bytes = nullptr, const char *file = SAVE_FILE);
int load_game_bytes(World &w, const unsigned char *buf, int size);  // as load_game, from a save file's bytes
// What load_game would answer now; no world is touched.
int check_game(const char *file = SAVE_FILE);
int check_game_bytes(const unsigned char *buf, int size);  // the same of a save file's bytes
int read_save(const char *file, std::string &bytes);       // 1 with the file read whole, else 0
bool save_exists(const char *file);                        // savedir holds file, of whatever kind
// 1 when a save could hold pl: values the game can play, standing where it
// can be on w's grid.
int player_playable(const World &w, const Player *pl);
int getidx(const World &w, const void *obj);  // position (from 1) of the first node whose obj is obj, or -1
void *getobj(World &w, int idx);              // -1: the player record; k: the obj of the k-th node

}  // namespace bombmaze
