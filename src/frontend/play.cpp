#include "frontend/play.h"

#include "assets/hudlayout.h"
#include "assets/pictures.h"
#include "base/keys.h"
#include "base/myalloc.h"
#include "base/settings.h"
#include "frontend/demo.h"
#include "frontend/overlay.h"
#include "frontend/sounds.h"
#include "frontend/volumebar.h"
#include "platform/controls.h"
#include "platform/ints.h"
#include "platform/vga.h"
#include "player/player.h"
#include "render/engine.h"
#include "tick/tick.h"
#include "world/events.h"

namespace bombmaze {

int lt = 0;
unsigned char *vbuf = nullptr;

namespace {

int held(int a, int b)
{
    return keypressed[a] != 0 || keypressed[b] != 0;
}

int clamp(int v, int lim)
{
    return v > lim ? lim : (v < -lim ? -lim : v);
}

int towards0(int v)
{
    return v > 0 ? v - 1 : (v < 0 ? v + 1 : 0);
}

// The window is away: the frame just shown stays, under "Paused", and
// nothing moves; the fuses fall silent until the next frame finds their bombs
// again. The platform's clock stands still meanwhile, so the next tick's
// elapsed time is only what it was before the window went.
void hold(void)
{
    sounds_end();
    if (!classic) {
        int w = hud_boxwidth("Paused");
        hud_box(vmem, 160 - w / 2, 100 - BOX_H / 2, w, "Paused");
    }
    while (away())
        waitretrace();
    blast(vbuf);
}

}  // namespace

void inittimer(void)
{
    lt = time;
}

int deltatime(void)
{
    int now = time;
    // Formed without signed overflow, so that the clock may wrap round.
    int d = (int)((unsigned)now - (unsigned)lt);
    lt = now;
    return d;
}

int play(void)
{
    vbuf = (unsigned char *)mymalloc(64000);
    inittimer();
    sounds_begin();
    mousegrab(1);
    int fwd = 1, strafe = 0, spin = 0;
    int bombkey = 0;  // 0 ready, 1 lay one in the next tick, -1 laid and Enter not yet let go
    int result = 0;
    overlay_begin();
    demo_begin();
    for (;;) {
        if (bombkey == 1) {
            if (p1.bomb != 0)
                p1.bomb -= 1;
            else
                bombkey = 0;
        }
        int elapsed = demo_elapsed(deltatime());
        int range = p1.dosah;
        int wasclear = p1.vict;
        int r = game(&p1, bombkey, elapsed, &p1.vict);
        overlay_tick(r, range, elapsed);
        if (p1.vict != 0 && wasclear == 0)
            tell(EV_LEVEL_CLEAR, p1.xp, p1.yp, nullptr);
        if (p1.ponem == 0 && p1.vict != 0 && p1.pada < 170) {
            p1.pada += 1;
            p1.zp = p1.pada << 16;
        }
        if (bombkey == 1)
            bombkey = -1;
        int shown = demo_shown();
        if (shown) {
            drawscene(p1.xp, p1.yp, p1.zp, p1.alfa, 320, 200, vbuf);
            overlay_draw(vbuf);
            if (volume_bar_up())
                draw_volume_bar(vbuf, palette, BAR_PLAY_Y);
        }
        if (r == 1 && p1.mortal != 0) {
            if (p1.ponem == 0)
                tell(EV_PLAYER_DIE, p1.xp, p1.yp, &p1);
            p1.ponem = 1;
        }
        if (p1.ponem != 0 && p1.pada > 64) {
            p1.pada -= 1;
            p1.zp = p1.pada << 16;
        }
        // The frame goes to the screen after the wait, so each one is shown a
        // refresh late: the wait paces the loop, and a frame is never torn.
        if (shown) {
            waitretrace();
            blast(vbuf);
        }
        sounds_frame();
        volume_keys();
        if (away())
            hold();
        if (demo_keys())
            break;
        if (keypressed[KEY_ESC])
            break;
        if (keypressed[KEY_ENTER] && p1.vict != 0) {
            result = 1;
            break;
        }
        overlay_input(keypressed[KEY_TAB]);
        walk(fwd, strafe, elapsed);
        turn(spin, elapsed);
        // The mouse's turn, taken once a pass; none leaves the heading as the keys left it.
        int m = demo_mouse(mouseturn());
        if (m != 0)
            turnby(m);
        fwd = towards0(fwd);
        strafe = towards0(strafe);
        spin = towards0(spin);
        if (held(KEY_LEFT, KEY_LINUX_LEFT))
            spin += 2;
        if (held(KEY_RIGHT, KEY_LINUX_RIGHT))
            spin -= 2;
        if (p1.ponem == 0) {
            if (held(KEY_UP, KEY_LINUX_UP))
                fwd += 2;
            if (held(KEY_DOWN, KEY_LINUX_DOWN) || keypressed[KEY_KP5])
                fwd -= 2;
            if (keypressed[KEY_KP7])
                strafe += 2;
            if (keypressed[KEY_KP9])
                strafe -= 2;
            if (bombkey == 0 && keypressed[KEY_ENTER])
                bombkey = 1;
            else if (bombkey == -1 && !keypressed[KEY_ENTER])
                bombkey = 0;
        }
        fwd = clamp(fwd, 16);
        strafe = clamp(strafe, 16);
        spin = clamp(spin, 2);
    }
    demo_end(result);
    mousegrab(0);
    sounds_end();
    myfree(vbuf, 64000);
    vbuf = nullptr;
    // The key that ended the level must not act on the menu.
    while (keypressed[KEY_ESC] || keypressed[KEY_ENTER])
        poll_events();
    return result;
}


}  // namespace bombmaze
