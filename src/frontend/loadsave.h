// The save file "save" in savedir: the level index, the player, every object and the broken walls.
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

// What a save may hold: a level's limits, and beyond them those of bombs and
// flames (world/map.h).
constexpr int SAVE_LOCKWAIT_MS = 500;  // how long a save waits for another one's lock

// Writes the held game to "save": checked first as load_game would check it,
// then written to a temporary file of its own in savedir, flushed to disk and
// renamed over it, all under the lock on "save.lock" there that keeps two
// running games from saving at once. 1 when every step succeeded; 0 with the
// old file whole otherwise (the game could not be loaded back, the lock stayed
// taken for SAVE_LOCKWAIT_MS, or a file call failed). Sets every bomb's idx
// to its owner's position. The walls bombs have broken follow the objects in
// a block of their own; a game with none is saved as the classic format has it.
int save_game(World &w);
// Reads "save" and the grid of its level into w. 1: actlevel, p1, the object
// list and the grid are loaded, the walls the block lists are broken again and
// breakable walls under bodies are floor again.
// 0: the file is refused (missing, not a regular file, cut short, past the
// limits or holding a value the game cannot play); -1: its level file failed
// to load. On 0 and -1 nothing has changed and no grid is held. Needs the
// object list empty and no grid held. bytes, when given, gets the file's
// bytes whenever it was read whole.
int load_game(World &w, std::string *bytes = nullptr);
int load_game_bytes(World &w, const unsigned char *buf, int size);  // as load_game, from a save file's bytes
// What load_game would answer now; no world is touched.
int check_game(void);
// 1 when a save could hold pl: values the game can play, standing where it
// can be on w's grid.
int player_playable(const World &w, const Player *pl);
int getidx(const World &w, const void *obj);  // position (from 1) of the first node whose obj is obj, or -1
void *getobj(World &w, int idx);              // -1: the player record; k: the obj of the k-th node

}  // namespace bombmaze
