// The looks of the maze, shared by the game that loads them and the generator
// that draws them: their names, their files and the order of the pictures.
#pragma once

namespace bombmaze {

// Every theme the generator draws; "stone" is the look of txt1sm.cel and
// txt2sm.cel and has no file of its own.
constexpr const char *const THEMES[] = {"stone", "brick", "wood", "metal"};
constexpr const char THEME_STONE[] = "stone";

// A theme's file: THEME_PREFIX, its name, THEME_SUFFIX ("theme-brick.cel").
constexpr const char THEME_PREFIX[] = "theme-";
constexpr const char THEME_SUFFIX[] = ".cel";
constexpr int THEME_NAME_MAX = 32;  // the longest name a theme may have

// Its pictures, each 64 x 64 in the CEL layout with the game palette, in this order.
enum { THEME_WALL, THEME_BREAKABLE, THEME_FLOOR, THEME_CEILING, THEME_PICTURES };

}  // namespace bombmaze
