// One saved game put through the game as the Load item does, then played for a
// while: shared by the save fuzz target and the regression tests of its finds.
// Every broken promise is returned in words; an empty answer means sound.
#pragma once

#include <string>

namespace kit {

// What one run gave: load_game's answer and the first fault found, if any.
struct SaveRun {
    int loaded = 0;
    std::string fault;
};

// Writes the level and the save into the current directory, loads the save
// into a world of its own as the game's Load item does, and on success plays
// ticks frames of 14 ms, the player laying a bomb now and then; draws a view
// first and last when draw is set (the sprite pictures must then be loaded).
// A game saved after the play must load again. A sealed save is put through
// the campaign file, and saved again sealed.
SaveRun run_save(const std::string &level, const std::string &save, int ticks, bool draw);

// Splits an input of the save fuzz target (a level, "\n#save#\n", a save) into
// its level and save; without the separator all of it is the save and false
// is returned.
bool split_save_input(const std::string &in, std::string *level, std::string *save);

}  // namespace kit
