// The config file, bombmaze.ini: the registry's settings (frame/registry.h)
// as name = value lines under their [section]s. One reader and one writer; a
// bad line never stops the game, it is named in one warning and the setting
// keeps its default. And the config file of a run: read at start-up, written
// whole at the first run, and told at exit what the run changed. The game
// never fails for its config: what goes wrong is one line on err, and the
// game plays on with the defaults.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace bombmaze {

// Reads the file at path into the settings' variables: each good setting
// replaces what its variable holds. Each line that is not a setting or a
// [section], each bad value, each unknown section and name gets one line on
// err (when not null) naming the file, the line and the setting, and the
// variable keeps its value there. A key named for two actions stays with the
// first; a key the file binds is taken from an action the file does not set.
// A file that leaves the menu no key is warned of and the menu keeps its own.
// 1 read, 0 no file at path, -1 it could not be read (one line on err).
int readconfig(const std::string &path, FILE *err);
// The whole file: every setting with its value in values (as settings_now()
// gives them) under a one-line comment, written to a temporary, synced and
// renamed over path (assets/atomic.h). 1 written, 0 failed with why (when
// given) saying what went wrong.
int writeconfig(const std::string &path, const std::vector<std::string> &values, std::string *why = nullptr);
// The settings in which now differs from was, put into the file at path on
// their own lines (added to their section when not there), every other line
// kept as it is; written as writeconfig writes. A file not there is written
// whole, with now. 1 written or nothing to change, 0 failed (why as writeconfig).
int updateconfig(const std::string &path, const std::vector<std::string> &was, const std::vector<std::string> &now,
                 std::string *why = nullptr);

// Puts the defaults in force, then the settings of the file at path ("" none):
// the keys, the mouse, the window, the look, the sound. Before the
// environment and the command line, which go over these.
void config_read(const std::string &path, FILE *err);
// After a good start-up: a file that was not there is written with the
// settings it was read with (the defaults, not the command line's), its
// directory made first; when it cannot be, one line on err and nothing is
// written at exit either.
void config_first(FILE *err);
// At exit: the settings kept at exit (the window's size, full screen, the
// volume, mute, the status shown or not) where they differ from the file's,
// however they came to (the command line's --window and --fullscreen too),
// written into the file as it is now, every other line kept, under the lock
// on the file's name and ".lock" beside it (waited for at most
// CONFIG_LOCKWAIT_MS) so that two games ending at once both keep their
// changes; one line on err when it cannot be. A value the file would refuse
// (a window below the least size) is not kept. Nothing for a file that could
// not be read or written at start.
void config_keep(FILE *err);
constexpr int CONFIG_LOCKWAIT_MS = 2000;  // how long config_keep waits for another game's lock

}  // namespace bombmaze
