/*
 * Turns pixels of a 320-wide frame back into characters by matching them against the glyph bitmaps
 * in the cel's bytes. hud_of keeps those bytes and picks out the text colours. hud_read then walks
 * one row from left to right, asking glyph_at at each x which glyph stands there.
 */
#include "kit/hudread.h"

#include "assets/cel.h"
#include "assets/hudlayout.h"

namespace kit {

using namespace bombmaze;

namespace {

int glyph_at(const Hud &h, const script::Frame &f, int x, int y, unsigned char c, int size)
{
    const unsigned char *font = (const unsigned char *)h.cel.data() + CEL_PIXELS;
    for (int g = 33; g < 128; g++) {
        if (g == '_')
            continue;  // nothing of it on the capitals' rows
        int gx = (g - 32) % FONT_COLS * GLYPH_W, gy = (g - 32) / FONT_COLS * GLYPH_H;
        // A glyph and the blank column after it, its capitals' rows.
        bool all = x + GLYPH_W * size <= 320;
        for (int row = 0; row < 7 && all; row++)
            for (int col = 0; col < GLYPH_W && all; col++) {
                // Columns from 5 on must be free of colour c, whatever the font holds there; only
                // the dash is compared over its full width.
                bool on = g == GLYPH_DASH || col < 5 ? font[(gy + row) * FONT_W + gx + col] != 0 : false;
                all = on == (f.pix[(y + row * size) * 320 + x + col * size] == c);
            }
        if (all)
            return g;
    }
    return 0;
}

}  // namespace

Hud hud_of(const std::string &cel)
{
    Hud h;
    h.cel = cel;
    // The colour key follows the font and the icons.
    size_t key = 2 * CEL_PIXELS + FONT_W * FONT_H + ICON_COUNT * (CEL_PIXELS + ICON_W * ICON_H);
    // A cel too short to hold the colours leaves all four at 0.
    if (cel.size() > key + HUE_COUNT) {
        h.text = (unsigned char)cel[key + HUE_TEXT];
        h.gold = (unsigned char)cel[key + HUE_GOLD];
        h.ring = (unsigned char)cel[key + HUE_RING_OUT];
        h.ringin = (unsigned char)cel[key + HUE_RING_IN];
    }
    return h;
}

std::string hud_read(const Hud &h, const script::Frame &f, int y, unsigned char c, int size)
{
    std::string out;
    for (int x = 0; x + 5 * size <= 320;) {
        int g = glyph_at(h, f, x, y, c, size);
        if (g != 0) {
            out += g == GLYPH_DASH ? '~' : (char)g;
            x += GLYPH_W * size;
        } else {
            // Without a match, one pixel on: text may start at any x.
            x++;
        }
    }
    return out;
}

}  // namespace kit
