// What play shows while the window is away: the game stands still under a
// sign that says so. Nothing is drawn in classic mode.
#pragma once

namespace bombmaze {

// Draws the pause sign over a 320 x 200 frame in the game palette: two bars
// in a dark square in the middle of the view.
void draw_paused(unsigned char *frame);

}  // namespace bombmaze
