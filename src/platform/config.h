// The config file, bombmaze.ini: the player's keys, the mouse, the window, the
// sound and the look, as name = value lines under [keys], [mouse], [video],
// [audio] and [game]. One reader and one writer; a bad line never stops the
// game, it is named in one warning and the setting keeps its default.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/sound.h"

namespace bombmaze {

// Every setting of the file; made by configdefaults().
struct Config {
    std::vector<int> keys[ACTIONS];  // [keys] SDL scancodes of each action
    int mouseturn;                   // [mouse] turn: 1 the mouse turns the player in play
    double sensitivity;              // [mouse] sensitivity: degrees of turn per count, 0.01 to 10
    int invert;                      // [mouse] invert: 1 motion to the right turns left
    int fullscreen;                  // [video] fullscreen
    int winw, winh;                  // [video] window: the size when not in full screen
    int scaling;                     // [video] scaling: SCALE_SHARP, SCALE_INTEGER or SCALE_SMOOTH
    int volume;                      // [audio] volume: 0 to VOLUME_STEPS
    int mute;                        // [audio] mute: 1 the game starts muted
    int classic;                     // [game] classic: the original look
    int overlay;                     // [game] overlay: the status shows over the view
};

Config configdefaults(void);  // every setting at its default

// Reads the file at path over *c: each good setting replaces c's. Each line
// that is not a setting or a [section], each bad value, each unknown section
// and name gets one line on err (when not null) naming the file, the line and
// the setting, and c keeps its value there. A key named for two actions stays
// with the first; a key the file binds is taken from an action the file does
// not set. 1 read, 0 no file at path, -1 it could not be read (one line on err).
int readconfig(const std::string &path, Config *c, FILE *err);
// The whole file: every setting of c under a one-line comment, written to a
// temporary, synced and renamed over path. 1 written, 0 failed.
int writeconfig(const std::string &path, const Config &c);
// The settings in which now differs from was, put into the file at path on
// their own lines (added to their section when not there), every other line
// kept as it is; written as writeconfig writes. A file not there is written
// whole. 1 written or nothing to change, 0 failed.
int updateconfig(const std::string &path, const Config &was, const Config &now);

std::string keyname(int scancode);         // SDL's name of the key; Comma and Semicolon for , and ;
int keyfromname(const std::string &name);  // the scancode of a name keyname gives (any case); -1 none

}  // namespace bombmaze
