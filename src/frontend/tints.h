// Colours made from the game palette for what is drawn over the view: the
// entry nearest a colour, and tables that shade every entry toward one. Made
// once for the palette in use and again only when it changes.
#pragma once

namespace bombmaze {

// The shades a table can take every entry toward.
enum {
    TINT_REACH,  // the floor a bomb's blast will reach: toward red
    TINT_GLOW,   // the floor flames have just left: toward orange, fading
    TINT_DARK,   // under the map: toward black
    TINTS
};
constexpr int TINT_LEVELS = 4;  // strengths of each shade, 1 the faintest

unsigned char nearest_colour(int r, int g, int b);     // the palette entry nearest (r, g, b), each 0 to 63
const unsigned char *tint_table(int tint, int level);  // entry i shaded by tint at level 1 to TINT_LEVELS

}  // namespace bombmaze
