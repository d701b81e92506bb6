#include "frontend/menu.h"

#include <cstdio>
#include <cstring>

#include "frame/main.h"
#include "frame/myalloc.h"
#include "frontend/loadsave.h"
#include "platform/ints.h"
#include "platform/vga.h"
#include "player/play.h"
#include "world/game.h"
#include "world/map.h"

namespace bombmaze {

unsigned char mgfx[64000];
unsigned char mpal[768];
unsigned char zpal[768];
unsigned char mptr[273];
unsigned char *mbox[3];
const int mboxsize[3][2] = {{122, 14}, {216, 16}, {276, 16}};
const int ppos[5][2] = {{64, 68}, {64, 86}, {64, 105}, {64, 123}, {64, 142}};
int actpos = 0;
int uph = 0, downh = 0, enterh = 0, esch = 0;

const char *const levnam[5] = {"mapa", "level1", "level2", "level3", "level4"};
int actlevel = 0;
int actgame = 0;

namespace {

// A full-screen picture and its palette into mgfx and mpal. 0 when it cannot
// be opened; 1 after reading, or, with whole set, only when both reads were whole.
int read_screen(const char *name, bool whole)
{
    FILE *f = std::fopen(name, "rb");
    if (f == nullptr)
        return 0;
    std::fseek(f, 32, SEEK_SET);
    bool full = std::fread(mpal, 1, 768, f) == 768 && std::fread(mgfx, 1, 64000, f) == 64000;
    std::fclose(f);
    return full || !whole ? 1 : 0;
}

// A colour-0 pixel is never written: the screen behind shows through.
void put(int x, int y, unsigned char c)
{
    if (c != 0)
        vmem[y * 320 + x] = c;
}

void clear_latches(void) { uph = downh = enterh = esch = 0; }

void release_game(void)
{
    if (actgame == 1) {
        close_game();
        free_map();
    }
    actgame = 0;
}

// From the menu into a game: the menu fades out, the game palette comes in at once.
void enter_game(void)
{
    fadepal(mpal, 0);
    std::memset(vmem, 0, sizeof vmem);
    SETPAL(palette);
}

// Plays the held game of the sequence, or the custom map once.
void resume(void)
{
    if (actlevel != 0) {
        play_game();
    } else {
        play();
        menu_reinit();
    }
}

}  // namespace

int load_menu(void)
{
    if (!read_screen("menu.cel", true))
        return 0;
    FILE *f = std::fopen("ptr.cel", "rb");
    if (f == nullptr)
        return 0;
    std::fseek(f, 800, SEEK_SET);
    bool ok = std::fread(mptr, 1, sizeof mptr, f) == sizeof mptr;
    std::fclose(f);
    if (!ok)
        return 0;
    f = std::fopen("mboxes.cel", "rb");
    if (f == nullptr)
        return 0;
    for (int i = 0; i < 3; i++) {
        int size = mboxsize[i][0] * mboxsize[i][1];
        std::fseek(f, 800, SEEK_CUR);
        mbox[i] = (unsigned char *)mymalloc(size);
        // A short box picture is not an error; what is missing stays transparent.
        size_t got = std::fread(mbox[i], 1, (size_t)size, f);
        std::memset(mbox[i] + got, 0, (size_t)size - got);
    }
    std::fclose(f);
    return 1;
}

void close_menu(void)
{
    for (int i = 0; i < 3; i++) {
        myfree(mbox[i], mboxsize[i][0] * mboxsize[i][1]);
        mbox[i] = nullptr;
    }
}

void display_ptr(int pos, int draw)
{
    int px = ppos[pos][0], py = ppos[pos][1];
    for (int y = py; y < py + 13; y++)
        for (int x = px; x < px + 21; x++)
            put(x, y, draw != 0 ? mptr[(y - py) * 21 + (x - px)] : mgfx[y * 320 + x]);
}

void display_box(int idx, int draw)
{
    int w = mboxsize[idx][0], h = mboxsize[idx][1];
    int x0 = 160 - w / 2, y0 = 100 - h / 2;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            put(x0 + x, y0 + y, draw != 0 ? mbox[idx][y * w + x] : mgfx[(y0 + y) * 320 + x0 + x]);
}

int keypr(void)
{
    for (int k = 0; k < 128; k++)
        if (keypressed[k] != 0)
            return 1;
    return 0;
}

void message_box(int idx)
{
    display_box(idx, 1);
    int t0 = time;
    while (!keypr() && time - t0 < 3000)
        poll_events();
    while (keypr())
        poll_events();
    display_box(idx, 0);
    display_ptr(actpos, 1);
}

void menu_reinit(void)
{
    clear_latches();
    SETPAL(mpal);
    std::memcpy(vmem, mgfx, sizeof vmem);
    display_ptr(actpos, 1);
}

void fadepal(const unsigned char *pal, int dir)
{
    unsigned char w[768];
    if (dir != 0)
        std::memset(w, 0, sizeof w);
    else
        std::memcpy(w, pal, sizeof w);
    for (int step = 0; step < 63; step++) {
        for (int j = 0; j < 768; j++) {
            if (dir != 0)
                w[j] = w[j] < pal[j] ? w[j] + 1 : pal[j];
            else
                w[j] = w[j] > 0 ? w[j] - 1 : 0;
        }
        waitretrace();
        SETPAL(w);
    }
}

void show(void)
{
    SETPAL(zpal);
    std::memcpy(vmem, mgfx, sizeof vmem);
    fadepal(mpal, 1);
    time = 0;
    while (!keypr() && time < 3000)
        poll_events();
    fadepal(mpal, 0);
}

void new_game(void)
{
    release_game();
    actlevel = 1;
    if (!load_map(levnam[1], 1))
        return;
    init_game();
    actgame = 1;
    init_player();
    enter_game();
    play_game();
}

void load(void)
{
    release_game();
    int r = load_game();
    if (r == 0) {
        message_box(2);
        return;
    }
    if (r < 0)
        return;  // the save is sound but its level file is not: no message
    init_game();
    actgame = 1;
    enter_game();
    resume();
}

void custom(void)
{
    release_game();
    if (!load_map(levnam[0], 1)) {
        message_box(1);
        return;
    }
    init_game();
    actgame = 1;
    actlevel = 0;
    init_player();
    enter_game();
    play();
    menu_reinit();
}

void play_game(void)
{
    for (;;) {
        if (play() == 0) {
            menu_reinit();
            return;
        }
        if (actlevel >= 4) {
            release_game();
            menu_reinit();
            return;
        }
        actlevel += 1;
        free_map();
        close_game();
        actgame = 0;
        if (!load_map(levnam[actlevel], 1)) {
            menu_reinit();
            return;
        }
        init_game();
        actgame = 1;
        init_player();
    }
}

void menu_init(void)
{
    if (!read_screen("intro.cel", false))
        return;
    show();
    if (!read_screen("menu.cel", false))
        return;
    clear_latches();
    SETPAL(mpal);
    std::memcpy(vmem, mgfx, sizeof vmem);
    display_ptr(actpos, 1);
    for (;;) {
        poll_events();
        int old = actpos;
        bool moved = false;
        if (!keypressed[1] && esch) {
            esch = 0;
            if (actgame) {
                SETPAL(palette);
                resume();
            }
        }
        if (!keypressed[72] && uph) {
            uph = 0;
            actpos = actpos - 1 < 0 ? 4 : actpos - 1;
            moved = true;
        }
        if (!keypressed[80] && downh) {
            downh = 0;
            actpos = actpos + 1 > 4 ? 0 : actpos + 1;
            moved = true;
        }
        if (!keypressed[28] && enterh) {
            enterh = 0;
            switch (actpos) {
            case 0: new_game(); break;
            case 1: load(); break;
            case 2:
                // The box says the game is saved: only when it truly is.
                if (actgame && save_game())
                    message_box(0);
                break;
            case 3: custom(); break;
            default: return;
            }
        }
        if (keypressed[72])
            uph = 1;
        if (keypressed[80])
            downh = 1;
        if (keypressed[28])
            enterh = 1;
        if (keypressed[1])
            esch = 1;
        if (moved) {
            display_ptr(old, 0);
            display_ptr(actpos, 1);
        }
    }
}

}  // namespace bombmaze
