// The menu: its pictures and screen operations, the game flow and the menu loop.
#pragma once

namespace bombmaze {

extern unsigned char mgfx[64000];  // the picture behind the menu (the intro's while it runs)
extern unsigned char mpal[768];    // its palette
extern unsigned char zpal[768];    // all black
extern unsigned char mptr[273];    // the 21 x 13 pointer
extern unsigned char *mbox[3];     // the message boxes: saved, custom map failed, save failed
extern const int mboxsize[3][2];   // width and height of each box
extern const int ppos[5][2];       // top-left corner of the pointer for each item
extern int actpos;                 // the current item, 0 to 4
extern int uph, downh, enterh, esch;  // key latches: Up, Down, Enter, Escape

extern const char *const levnam[5];  // "mapa", "level1" ... "level4"
extern int actlevel;                 // index into levnam of the level played; 0 the custom map
extern int actgame;                  // 1 while a game is held

int load_menu(void);                   // menu.cel, ptr.cel, mboxes.cel; 1 done, 0 failed
void close_menu(void);                 // gives the box pictures back
void display_ptr(int pos, int draw);   // draws (draw != 0) or erases the pointer at an item
void display_box(int idx, int draw);   // draws or erases a message box, centred
int keypr(void);                       // 1 if any key is held
void message_box(int idx);             // shows a box until a key or 3000 ms, then all keys up
void menu_reinit(void);                // redraws the whole menu in its palette
void fadepal(const unsigned char *pal, int dir);  // black to pal (dir != 0) or pal to black
void show(void);                       // the intro picture: fade in, hold, fade out

void new_game(void);   // starts the level sequence at level1
void load(void);       // restores the saved game and plays it
void custom(void);     // plays the custom map
void play_game(void);  // plays the held game of the sequence, level after level

void menu_init(void);  // the intro and the menu loop; returns on Quit

}  // namespace bombmaze
