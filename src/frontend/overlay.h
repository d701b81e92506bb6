// What the player is told in play, drawn over the view after the scene: the
// status (bombs in hand, the blast's reach, tutons and muflons left, the
// level's name at its start), the messages, and a ring round the edge when
// the player is hit. Nothing of it in classic mode.
#pragma once

#include "world/world.h"

namespace bombmaze {

extern int overlay_shown;  // 1: the status is drawn; F2 toggles it, for the whole run

void overlay_begin(void);     // play starts or resumes: the level's name shows again, no message left
void overlay_input(int tab);  // the status key's state this frame; a press shows or hides the status
// After a pass of d ms, from what it told: a pick-up taken, the player hit.
void overlay_tick(const World &w, int d);
void overlay_draw(const World &w, unsigned char *buf);  // w's status over a 320 x 200 frame

// Our font and boxes on any 320 x 200 frame. A string is ASCII; the em dash
// (U+2014 in UTF-8) is drawn as a long dash.
int hud_textwidth(const char *s);  // pixels from the first column to the last, at size 1
// Text with its top-left at (x, y), each font pixel size x size, in colour
// hud (HUE_*), with an outline in ink when rim is set; clipped to the frame.
void hud_text(unsigned char *buf, int x, int y, const char *s, int size, int hue, bool rim);
// A box BOX_H high and w wide at (x, y) in the style of the menu's boxes, s centred in it.
void hud_box(unsigned char *buf, int x, int y, int w, const char *s);
int hud_boxwidth(const char *s);  // the width of a box around s

}  // namespace bombmaze
