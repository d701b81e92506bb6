#include "frontend/play.h"

#include "assets/hudlayout.h"
#include "assets/pictures.h"
#include "base/keys.h"
#include "base/myalloc.h"
#include "base/settings.h"
#include "frontend/automap.h"
#include "frontend/demo.h"
#include "frontend/floortint.h"
#include "frontend/guides.h"
#include "frontend/overlay.h"
#include "frontend/session.h"
#include "frontend/sounds.h"
#include "frontend/tally.h"
#include "frontend/volumebar.h"
#include "platform/controls.h"
#include "platform/ints.h"
#include "platform/vga.h"
#include "player/player.h"
#include "render/engine.h"
#include "tick/tick.h"
#include "world/events.h"
#include "world/world.h"

namespace bombmaze {

int lt = 0;
unsigned char *vbuf = nullptr;

namespace {


// The window is away: the frame just shown stays, under "Paused", and
// nothing moves; the fuses fall silent until the next frame finds their bombs
// again. The platform's clock stands still meanwhile, so the next tick's
// elapsed time is only what it was before the window went.
void hold(World &w)
{
    sounds_end(w);
    if (!classic) {
        int bw = hud_boxwidth("Paused");
        hud_box(vmem, 160 - bw / 2, 100 - BOX_H / 2, bw, "Paused");
    }
    while (away())
        waitretrace();
    blast(vbuf);
}

}  // namespace

int controls_of(const volatile unsigned char *keys)
{
    auto held = [keys](int a, int b) { return keys[a] != 0 || keys[b] != 0; };
    return (held(KEY_UP, KEY_LINUX_UP) ? CTL_FORWARD : 0) |
           (held(KEY_DOWN, KEY_LINUX_DOWN) || keys[KEY_KP5] != 0 ? CTL_BACK : 0) |
           (held(KEY_LEFT, KEY_LINUX_LEFT) ? CTL_TURNLEFT : 0) |
           (held(KEY_RIGHT, KEY_LINUX_RIGHT) ? CTL_TURNRIGHT : 0) | (keys[KEY_KP7] != 0 ? CTL_STRAFELEFT : 0) |
           (keys[KEY_KP9] != 0 ? CTL_STRAFERIGHT : 0) | (keys[KEY_ENTER] != 0 ? CTL_BOMB : 0) |
           (keys[KEY_ESC] != 0 ? CTL_MENU : 0) | (keys[KEY_F2] != 0 ? CTL_OVERLAY : 0) |
           (keys[KEY_TAB] != 0 ? CTL_AUTOMAP : 0);
}

Input input_of(int c, int mouse)
{
    auto on = [c](int bit) { return (c & bit) != 0 ? 1 : 0; };
    return Input{on(CTL_FORWARD),    on(CTL_BACK),        on(CTL_TURNLEFT), on(CTL_TURNRIGHT),
                 on(CTL_STRAFELEFT), on(CTL_STRAFERIGHT), on(CTL_BOMB),     mouse};
}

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

int play(World &w)
{
    vbuf = (unsigned char *)mymalloc(64000);
    const World *before = onscreen;
    onscreen = &w;
    inittimer();
    sounds_begin(w);
    mousegrab(1);
    play_begin(w);
    Input in{};  // the first pass takes no step: its input asks for nothing
    int result = PLAY_LEFT;
    bool freshpress = false;  // Enter was up since the player died: a press now tries again
    overlay_begin();
    demo_begin(w);
    for (;;) {
        int elapsed = demo_elapsed(deltatime());
        tick(w, &in, elapsed);
        overlay_tick(w, elapsed);
        floortint_tick(w, elapsed);
        tally_pass(w, elapsed);
        int shown = demo_shown();
        if (shown) {
            drawscene(w, w.cam[0], 320, 200, vbuf);
            if (!classic)
                automap_see(w, 0, w.cam[0]);
            floortint_draw(w, w.cam[0], vbuf);
            automap_draw(w, vbuf);
            guides_draw(w, vbuf);
            overlay_draw(w, vbuf);
            if (volume_bar_up())
                draw_volume_bar(vbuf, palette, BAR_PLAY_Y);
        }
        // The frame goes to the screen after the wait, so each one is shown a
        // refresh late: the wait paces the loop, and a frame is never torn.
        if (shown) {
            waitretrace();
            blast(vbuf);
        }
        sounds_frame(w, elapsed);
        volume_keys();
        if (away())
            hold(w);
        if (demo_keys(w))
            break;
        int c = demo_controls(controls_of(keypressed));
        if ((c & CTL_MENU) != 0)
            break;
        if ((c & CTL_BOMB) != 0 && p1(w).vict != 0) {
            result = PLAY_WON;
            break;
        }
        if (classic == 0 && p1(w).ponem != 0) {
            if ((c & CTL_BOMB) != 0 && freshpress) {
                result = PLAY_RETRY;
                break;
            }
            freshpress = (c & CTL_BOMB) == 0;
        }
        overlay_input(c & CTL_OVERLAY);
        automap_input(c & CTL_AUTOMAP);
        // The mouse's turn, taken once a pass.
        in = input_of(c, demo_mouse(mouseturn()));
    }
    // A demo's play ends left or won; the level's fresh start is a play of its own.
    demo_end(w, result == PLAY_WON ? DEMO_WON : DEMO_ESCAPE);
    mousegrab(0);
    sounds_end(w);
    myfree(vbuf, 64000);
    vbuf = nullptr;
    onscreen = before;
    // The key that ended the level must not act on the menu.
    while (keypressed[KEY_ESC] || keypressed[KEY_ENTER])
        poll_events();
    return result;
}

}  // namespace bombmaze
