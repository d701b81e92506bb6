#include "frontend/volumebar.h"

#include "base/settings.h"
#include "frontend/sounds.h"
#include "platform/ints.h"
#include "platform/sound.h"

namespace bombmaze {

namespace {

int since;           // `time` when the volume last changed
bool shown = false;  // it has changed at all

// The palette entry nearest to a 6-bit colour: the bar is drawn over the
// game's palette and the menu's alike.
unsigned char nearest(const unsigned char *pal, int r, int g, int b)
{
    int best = 0, bestd = 1 << 30;
    for (int i = 0; i < 256; i++) {
        int dr = pal[i * 3] - r, dg = pal[i * 3 + 1] - g, db = pal[i * 3 + 2] - b;
        int d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        if (d < bestd) {
            bestd = d;
            best = i;
        }
    }
    return (unsigned char)best;
}

void box(unsigned char *frame, int x, int y, int w, int h, unsigned char c)
{
    for (int j = y; j < y + h; j++)
        for (int i = x; i < x + w; i++)
            frame[j * 320 + i] = c;
}

}  // namespace

void show_volume(void)
{
    since = time;
    shown = true;
}

void hide_volume(void)
{
    shown = false;
}

int volume_bar_up(void)
{
    // Unsigned, so that a clock set back (the intro starts it again) ends the bar.
    return classic == 0 && shown && (unsigned)time - (unsigned)since < (unsigned)BAR_MS;
}

void draw_volume_bar(unsigned char *frame, const unsigned char *pal, int y)
{
    unsigned char edge = nearest(pal, 26, 26, 30), back = nearest(pal, 3, 3, 5);
    unsigned char lit = nearest(pal, 63, 50, 14), unlit = nearest(pal, 13, 13, 16);
    unsigned char speaker = muted ? nearest(pal, 63, 10, 8) : nearest(pal, 56, 56, 60);
    box(frame, BAR_X, y, BAR_W, BAR_H, edge);
    box(frame, BAR_X + 1, y + 1, BAR_W - 2, BAR_H - 2, back);
    // A speaker: its body, then a cone that widens.
    box(frame, BAR_X + 4, y + 5, 3, 4, speaker);
    for (int k = 0; k < 3; k++)
        box(frame, BAR_X + 7 + k, y + 4 - k, 1, 6 + 2 * k, speaker);
    // A step for each level, rising to the right.
    for (int i = 0; i < VOLUME_STEPS; i++) {
        int h = 1 + i, x = BAR_X + 14 + 5 * i;
        box(frame, x, y + BAR_H - 2 - h, 4, h, !muted && i < volume ? lit : unlit);
    }
}

}  // namespace bombmaze
