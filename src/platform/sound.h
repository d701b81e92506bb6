// Sound: effects placed around the listener, loops, the menu tune and one
// master volume. Where there is no sound device every call does nothing.
#pragma once

namespace bombmaze {

constexpr int VOLUME_STEPS = 10;  // master volume from 0 (silent) to VOLUME_STEPS (full)

// Opens the sound device and loads every file of sound_files from the current
// directory. No device: one line "No sound: ..." on standard error, and
// silence from then on. A file that does not load: one line naming it, and
// that sound is silent. Never fails the program.
void sound_init(void);
void sound_close(void);  // stops everything and closes the device; nothing when none is open

// A place around the listener: angle in degrees clockwise from straight ahead
// (90 to the right, 270 to the left), dist from 0 (at the ear) to 255 (faintest).
int sound_play(int snd, int angle, int dist);      // sound snd once at a place; its voice, -1 when none plays
int sound_loop(int snd, int angle, int dist);      // the same, over and over until sound_stop
void sound_place(int voice, int angle, int dist);  // moves a playing voice
void sound_stop(int voice);                        // a short fade, then the voice is free; nothing for -1
void music_start(int ms);                          // the menu tune, looping, faded in over ms; nothing while it plays
void music_stop(int ms);                           // the tune fades out over ms
void sound_volume(int level);  // the master volume, 0 to VOLUME_STEPS, for all that plays and is to come

}  // namespace bombmaze
