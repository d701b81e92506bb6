// The episode's curve: the report's figures drawn along the levels, clear rate
// above and time to the clear below, as an RGB picture.
#pragma once

#include <vector>

#include "figures.h"

namespace bombmaze {

constexpr int CURVE_W = 640;  // the picture's size in pixels
constexpr int CURVE_H = 440;  // room for a key of 20 levels under the panels

// CURVE_W x CURVE_H pixels of three bytes, row by row: for each level in
// order, a bar of its clear rate (0 to 100 %), and its median time to the clear
// as a line between the levels, with the first and third quartiles as a
// stroke across. Labelled in the game's font when it is loaded (load_hud).
std::vector<unsigned char> draw_curve(const std::vector<LevelFigures> &levels);

}  // namespace bombmaze
