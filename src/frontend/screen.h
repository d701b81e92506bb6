// The menu screen: pointer, message boxes, palette fades, the intro and ending pictures.
#pragma once

namespace bombmaze {

extern int actpos;                    // the current item, 0 to 4
extern int uph, downh, enterh, esch;  // key latches: Up, Down, Enter, Escape

void clear_latches(void);                         // every latch released
void display_ptr(int pos, int draw);              // draws (draw != 0) or erases the pointer at an item
void display_box(int idx, int draw);              // draws or erases a message box, centred
int keypr(void);                                  // 1 if any key is held
void message_box(int idx);                        // shows a box until a key or 3000 ms, then all keys up
void message_text(const char *s);                 // a box of ours saying s, shown as message_box shows a box
int ask(const char *s);                           // a box asking s until Enter (1) or Escape (0), then all keys up
void menu_reinit(void);                           // redraws the whole menu in its palette
void fadepal(const unsigned char *pal, int dir);  // black to pal (dir != 0) or pal to black
void show(void);                                  // the intro picture: fade in, hold, fade out
void ending(void);                                // the game's view fades out, then the ending picture as the intro

}  // namespace bombmaze
