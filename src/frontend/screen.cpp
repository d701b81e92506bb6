/*
 * Draws the menu and its boxes straight into vmem, fades the intro and ending pictures in and out,
 * and waits on the keyboard by polling. Whatever covers the menu is erased by copying the same
 * pixels back from mgfx, after which the pointer is drawn again at actpos. The waits end only once
 * the keys are up, except in show, so that a key that dismisses something does not reach the menu
 * as well.
 */
#include "frontend/screen.h"

#include <cstring>

#include "assets/pictures.h"
#include "assets/sounds.h"
#include "base/keys.h"
#include "frontend/overlay.h"
#include "frontend/sounds.h"
#include "platform/ints.h"
#include "platform/vga.h"

namespace bombmaze {

int actpos = 0;
int uph = 0, downh = 0, enterh = 0, esch = 0;

namespace {

// A colour-0 pixel is never written: the screen behind shows through.
void put(int x, int y, unsigned char c)
{
    if (c != 0)
        vmem[y * 320 + x] = c;
}

// Until a key or 3000 ms, then until every key is up.
void hold(void)
{
    int t0 = time;
    // A key already down on entry ends this wait at once; the box then stays until that key is let
    // go.
    while (!keypr() && time - t0 < 3000)
        poll_events();
    while (keypr())
        poll_events();
}

// Draws a box of ours centred on the menu; erase gives the menu back under it.
void textbox(const char *s, bool erase)
{
    int w = hud_boxwidth(s), x0 = 160 - w / 2, y0 = 100 - BOX_H / 2;
    if (!erase) {
        hud_box(vmem, x0, y0, w, s);
        return;
    }
    for (int y = y0; y < y0 + BOX_H; y++)
        std::memcpy(vmem + y * 320 + x0, mgfx + y * 320 + x0, (size_t)w);
    // The copied rows hold the bare menu, so a pointer under the box went with them.
    display_ptr(actpos, 1);
}

}  // namespace

void clear_latches(void)
{
    uph = downh = enterh = esch = 0;
}

void display_ptr(int pos, int draw)
{
    int px = ppos[pos][0], py = ppos[pos][1];
    for (int y = py; y < py + PTR_H; y++)
        for (int x = px; x < px + PTR_W; x++)
            put(x, y, draw != 0 ? mptr[(y - py) * PTR_W + (x - px)] : mgfx[y * 320 + x]);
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
    ui_sound(idx == BOX_SAVED ? SND_SAVED : SND_FAIL);
    display_box(idx, 1);
    hold();
    display_box(idx, 0);
    display_ptr(actpos, 1);
}

void message_text(const char *s)
{
    ui_sound(SND_FAIL);
    textbox(s, false);
    hold();
    textbox(s, true);
}

int ask(const char *s)
{
    textbox(s, false);
    while (!keypressed[KEY_ENTER] && !keypressed[KEY_ESC])
        poll_events();
    // Read before the wait for release, which would lose the answer; Enter wins if both keys are
    // down.
    int yes = keypressed[KEY_ENTER] != 0;
    while (keypr())
        poll_events();
    textbox(s, true);
    return yes;
}

void menu_reinit(void)
{
    clear_latches();
    SETPAL(mpal);
    std::memcpy(vmem, mgfx, sizeof vmem);
    display_ptr(actpos, 1);
    tune_in();
}

void fadepal(const unsigned char *pal, int dir)
{
    unsigned char w[768];
    if (dir != 0)
        std::memset(w, 0, sizeof w);
    else
        std::memcpy(w, pal, sizeof w);
    // Entries are 6-bit, at most 63, so 63 steps of one reach any target: fading in, an entry of
    // 40 arrives at the 40th step and stays there.
    for (int step = 0; step < 63; step++) {
        for (int j = 0; j < 768; j++) {
            if (dir != 0)
                w[j] = w[j] < pal[j] ? w[j] + 1 : pal[j];
            else
                w[j] = w[j] > 0 ? w[j] - 1 : 0;
        }
        // One step a refresh paces the fade: 63 steps at 70 Hz take about 0.9 s.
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

void ending(void)
{
    // vmem still holds the last frame of play, so this must come before the picture is copied in.
    fadepal(palette, 0);
    SETPAL(zpal);
    std::memcpy(vmem, egfx, sizeof vmem);
    fadepal(epal, 1);
    int t0 = time;
    while (!keypr() && time - t0 < 3000)
        poll_events();
    fadepal(epal, 0);
    // The key that cut it short must not act on the menu.
    while (keypr())
        poll_events();
}

}  // namespace bombmaze
