// The volume bar: after the volume changes or is muted, a small bar on the
// right for a moment, drawn over the frame in the default look; never in
// classic mode, whose frames stay as they were.
#pragma once

namespace bombmaze {

constexpr int BAR_MS = 1500;  // how long the bar stays after a change
constexpr int BAR_W = 68, BAR_H = 14;
constexpr int BAR_X = 320 - BAR_W - 4;  // its left edge
constexpr int BAR_PLAY_Y = 4;           // its top in play: the view's top right corner
constexpr int BAR_MENU_Y = 162;         // in the menu: clear of the title, the bomb and the help line

void show_volume(void);   // the volume changed: the bar from now on, for BAR_MS
void hide_volume(void);   // no bar until the next change: the clock starts again from 0
int volume_bar_up(void);  // 1 while the bar is to be drawn (never in classic mode)
// Draws the bar for volume and muted, its top at row y, into a 320 x 200
// frame seen through the 6-bit palette pal.
void draw_volume_bar(unsigned char *frame, const unsigned char *pal, int y);

}  // namespace bombmaze
