/*
 * Matches colours to the palette by least squared distance and builds shading tables from those
 * matches. A table request first compares the current palette with the copy used last time and
 * rebuilds everything only if they differ.
 */
#include "frontend/tints.h"

#include <cstring>

#include "assets/pictures.h"

namespace bombmaze {

namespace {

unsigned char madefor[768];                     // the palette the tables were made from
bool made = false;                              // whether they were made at all
unsigned char tables[TINTS][TINT_LEVELS][256];  // each shade at each strength
// Rows here and in share follow the order of the TINT_ values.
const int target[TINTS][3] = {{63, 8, 4}, {63, 40, 0}, {0, 0, 0}};
const int share[TINTS][TINT_LEVELS] = {{12, 24, 36, 48}, {12, 22, 32, 42}, {16, 28, 40, 52}};  // in 64ths

int nearest(const unsigned char *pal, int r, int g, int b)
{
    int best = 0, bestd = 1 << 30;
    for (int i = 0; i < 256; i++) {
        int dr = pal[3 * i] - r, dg = pal[3 * i + 1] - g, db = pal[3 * i + 2] - b;
        int d = dr * dr + dg * dg + db * db;
        if (d < bestd) {
            best = i;
            bestd = d;
        }
    }
    return best;
}

void make(void)
{
    // made is needed because madefor starts zeroed and would match an all-black palette.
    if (made && std::memcmp(madefor, palette, sizeof madefor) == 0)
        return;
    std::memcpy(madefor, palette, sizeof madefor);
    made = true;
    for (int t = 0; t < TINTS; t++)
        for (int l = 0; l < TINT_LEVELS; l++)
            for (int i = 0; i < 256; i++) {
                int c[3];
                for (int k = 0; k < 3; k++) {
                    int v = palette[3 * i + k] & 63;
                    // At share 12, a red of 20 moves toward 63 by 43 * 12 / 64 = 8, giving 28.
                    c[k] = v + (target[t][k] - v) * share[t][l] / 64;
                }
                tables[t][l][i] = (unsigned char)nearest(palette, c[0], c[1], c[2]);
            }
}

}  // namespace

unsigned char nearest_colour(int r, int g, int b)
{
    return (unsigned char)nearest(palette, r, g, b);
}

const unsigned char *tint_table(int tint, int level)
{
    make();
    // Levels 0 and 9 become 1 and 4; tint must be below TINTS. The pointer returned stays valid,
    // but a rebuild changes its contents.
    level = level < 1 ? 1 : level > TINT_LEVELS ? TINT_LEVELS : level;
    return tables[tint][level - 1];
}

}  // namespace bombmaze
