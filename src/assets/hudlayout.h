// The overlay's pictures, shared by the game that draws with them and the
// generator that draws them: the files, the font's grid, the icons, the
// colour key and the rows of a message box.
#pragma once

namespace bombmaze {

// Picture files, each in the CEL layout with the game palette.
constexpr const char HUD_CEL[] = "hud.cel";        // the font, the icons, the colour key, the box rows
constexpr const char TXTZ_CEL[] = "txt2sm.cel";    // the breakable wall, 64 x 64, laid out as txt1sm.cel
constexpr const char ENDING_CEL[] = "ending.cel";  // the picture after the last level, 320 x 200

// The font, hud.cel's first picture: characters 32 to 127 in a grid of
// FONT_COLS cells a row, each GLYPH_W x GLYPH_H, character c in cell c - 32.
// A glyph's capitals fill rows 0-6 of its cell, descenders rows 7-8, and it
// is 5 pixels wide; colour 0 is unlit. Cell 127 holds a dash as wide as the
// cell, drawn for the em dash.
constexpr int GLYPH_W = 6;
constexpr int GLYPH_H = 10;
constexpr int FONT_COLS = 16;
constexpr int FONT_W = GLYPH_W * FONT_COLS;  // 96
constexpr int FONT_H = GLYPH_H * 6;          // 60
constexpr int GLYPH_DASH = 127;

// The icons, the next pictures, ICON_W x ICON_H each, colour 0 transparent.
enum { ICON_BOMB, ICON_RANGE, ICON_TUTON, ICON_MUFLON, ICON_COUNT };
constexpr int ICON_W = 12;
constexpr int ICON_H = 12;

// The colour key, the next picture: HUE_COUNT x 1, one palette index each.
enum {
    HUE_TEXT,      // the boxes' text
    HUE_GOLD,      // headings and counts
    HUE_INK,       // the outline around text drawn on the view
    HUE_RING_OUT,  // the hit ring's outer band
    HUE_RING_IN,   // and its inner band
    HUE_COUNT
};

// The last picture: 1 x BOX_H, the rows of a message box from top to bottom
// (rim, frame, fill, frame, rim) as the menu's boxes of that height have them.
constexpr int BOX_H = 16;

}  // namespace bombmaze
