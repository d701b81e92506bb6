// The game's sounds: what the world tells, placed around the player; a fuse
// for every burning bomb; the menu's clicks and its tune; the volume keys.
#pragma once

#include "world/world.h"

namespace bombmaze {

extern int volume;  // master volume, 0 to VOLUME_STEPS; kept while the program runs
extern int muted;   // 1: no sound is started and the master volume is 0

// Where the player hears a sound at the 16.16 position (x, y): angle in
// degrees clockwise from the heading (270 straight to the left), dist from 0
// on the spot, halfway to 255 at HEARING cells.
constexpr double HEARING = 4.0;
void placement(const World &w, int x, int y, int *angle, int *dist);  // heard by p1(w)

// A tuton or muflon within ENEMY_NEAR cells of the player is warned of once
// as it comes (default look only), where it is.
constexpr int ENEMY_NEAR = 3;

void sounds_begin(World &w);  // play starts: the tune fades out, old events go, fuses for the bombs lying
// After each frame of play, ms after the last: the events heard, each fuse
// with its bomb, the warning of an enemy come near.
void sounds_frame(World &w, int ms);
void sounds_end(World &w);  // play ends: every fuse stops
void ui_sound(int snd);     // a sound of the menu, in the middle, unless muted
void tune_in(void);         // the menu shows: its tune fades in
// On each pass of the play and menu loops: - and = step the volume down and
// up, M mutes and unmutes.
void volume_keys(void);

}  // namespace bombmaze
