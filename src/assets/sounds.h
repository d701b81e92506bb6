// The game's sound files, shared by the game that plays them and the
// generator that makes them: each a 16-bit PCM WAV at SOUND_RATE.
#pragma once

namespace bombmaze {

constexpr int SOUND_RATE = 44100;  // samples per second of every sound file

enum {
    SND_BOMB_LAID,     // the player lays a bomb: a dull thud
    SND_FUSE,          // a bomb burning: a hiss that loops without a seam
    SND_EXPLOSION,     // a deep boom with a noisy tail
    SND_WALL_BREAK,    // a breakable wall crumbles
    SND_PICKUP_BOMB,   // one more bomb taken
    SND_PICKUP_RANGE,  // a longer blast taken
    SND_TUTON_DIE,     // a squelch
    SND_MUFLON_DIE,    // a bleat
    SND_MUFLON_BOMB,   // a muflon lays a bomb: knocks unlike the player's thud
    SND_PLAYER_DIE,    // the player is hit: a groan falling in pitch
    SND_LEVEL_CLEAR,   // a rising jingle
    SND_MENU_MOVE,     // the pointer moves: a tick
    SND_MENU_CHOOSE,   // an item is chosen: a click
    SND_SAVED,         // the game is saved: a chime
    SND_FAIL,          // a box tells of a failure: a low buzz
    SND_ENEMY_NEAR,    // an enemy has come close: a soft low swell
    SND_TUNE,          // the menu tune, stereo, looping without a seam
    SND_COUNT
};

// The file of each sound, in the order above.
constexpr const char *sound_files[SND_COUNT] = {
    "bomb_laid.wav",   "fuse.wav",       "explosion.wav",   "wall_break.wav", "pickup_bomb.wav", "pickup_range.wav",
    "tuton_die.wav",   "muflon_die.wav", "muflon_bomb.wav", "player_die.wav", "level_clear.wav", "menu_move.wav",
    "menu_choose.wav", "saved.wav",      "fail.wav",        "enemy_near.wav", "tune.wav",
};

}  // namespace bombmaze
