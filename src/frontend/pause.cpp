#include "frontend/pause.h"

#include "assets/pictures.h"

namespace bombmaze {

namespace {

// The palette entries of the least and the most light, so that the sign shows
// whatever the palette holds.
void extremes(int *dark, int *light)
{
    int lo = 1 << 30, hi = -1;
    for (int i = 0; i < 256; i++) {
        int sum = palette[i * 3] + palette[i * 3 + 1] + palette[i * 3 + 2];
        if (sum < lo) {
            lo = sum;
            *dark = i;
        }
        if (sum > hi) {
            hi = sum;
            *light = i;
        }
    }
}

void fill(unsigned char *frame, int x, int y, int w, int h, int colour)
{
    for (int r = y; r < y + h; r++)
        for (int c = x; c < x + w; c++)
            frame[r * 320 + c] = (unsigned char)colour;
}

}  // namespace

void draw_paused(unsigned char *frame)
{
    int dark = 0, light = 0;
    extremes(&dark, &light);
    fill(frame, 160 - 20, 100 - 20, 40, 40, dark);
    fill(frame, 160 - 12, 100 - 12, 8, 24, light);
    fill(frame, 160 + 4, 100 - 12, 8, 24, light);
}

}  // namespace bombmaze
