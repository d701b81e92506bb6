// Reading the overlay's text off a captured frame, by the font of the run
// directory's hud.cel: what the game told the player, as words.
#pragma once

#include <string>

#include "platform/script/script.h"

namespace kit {

// The font and the colours the overlay draws in, from hud.cel's bytes.
struct Hud {
    std::string cel;
    unsigned char text = 0, gold = 0, ring = 0, ringin = 0;
};
Hud hud_of(const std::string &cel);
// The text in our font on the row of capitals y, in colour c, each font pixel
// size x size; what is not a glyph, spaces included, is passed over, and the
// em dash reads as '~'.
std::string hud_read(const Hud &h, const bombmaze::script::Frame &f, int y, unsigned char c, int size = 1);

}  // namespace kit
