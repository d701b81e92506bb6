// The save file "save" in savedir: the level index, the player, every object and the broken walls.
#pragma once

#include <sys/types.h>

#include <string>

#include "player/player.h"

namespace bombmaze {

// The file calls save_game makes, so that a test can make any of them fail.
struct SaveIo {
    int (*open)(const char *path, int flags, mode_t mode);
    ssize_t (*write)(int fd, const void *buf, size_t n);
    int (*fsync)(int fd);
    int (*close)(int fd);
    int (*rename)(const char *from, const char *to);
};
extern SaveIo saveio;  // the system's own calls

// Writes the held game to "save" through a temporary file that is written,
// flushed to disk and renamed over it; 1 when every step succeeded, 0 with the
// old file whole otherwise. Sets every bomb's idx to its owner's position.
// The walls bombs have broken follow the objects in a block of their own; a
// game with none is saved as the classic format has it.
int save_game(void);
// Reads "save" and the grid of its level. 1: actlevel, p1, the object list and
// the grid are loaded, the walls the block lists are broken again and
// breakable walls under bodies are floor again.
// 0: the file is refused (missing, cut short or holding a value the game cannot
// play); -1: its level file failed to load. On 0 and -1 nothing has changed and
// no grid is held. Needs the object list empty and no grid held. bytes, when
// given, gets the file's bytes whenever it was read whole.
int load_game(std::string *bytes = nullptr);
int load_game_bytes(const unsigned char *buf, int size);  // as load_game, from a save file's bytes
// 1 when a save could hold pl: values the game can play, standing where it
// can be on the grid loaded.
int player_playable(const Player *pl);
int getidx(const void *obj);  // position (from 1) of the first node whose obj is obj, or -1
void *getobj(int idx);        // -1: the player record; k: the obj of the k-th node

}  // namespace bombmaze
