#include "frontend/menu.h"

#include <cstring>

#include "assets/pictures.h"
#include "base/keys.h"
#include "frontend/flow.h"
#include "frontend/loadsave.h"
#include "frontend/screen.h"
#include "frontend/session.h"
#include "platform/ints.h"
#include "platform/vga.h"

namespace bombmaze {

namespace {

const int ATTRACT_AFTER = 30000;  // ms with no key held in the menu before a demo plays

}  // namespace

void menu_init(void)
{
    if (!read_screen(INTRO_CEL, false))
        return;
    show();
    if (!read_screen(MENU_CEL, false))
        return;
    clear_latches();
    SETPAL(mpal);
    std::memcpy(vmem, mgfx, sizeof vmem);
    display_ptr(actpos, 1);
    int quiet = time;  // when a key was last held, or the menu last came back
    for (;;) {
        poll_events();
        if (keypr())
            quiet = time;
        if ((unsigned)time - (unsigned)quiet >= (unsigned)ATTRACT_AFTER) {
            attract();
            quiet = time;
        }
        int old = actpos;
        bool moved = false;
        if (!keypressed[KEY_ESC] && esch) {
            esch = 0;
            if (actgame) {
                SETPAL(palette);
                resume();
            }
            quiet = time;
        }
        if (!keypressed[KEY_UP] && uph) {
            uph = 0;
            actpos = actpos - 1 < 0 ? ITEM_COUNT - 1 : actpos - 1;
            moved = true;
        }
        if (!keypressed[KEY_DOWN] && downh) {
            downh = 0;
            actpos = actpos + 1 > ITEM_COUNT - 1 ? 0 : actpos + 1;
            moved = true;
        }
        if (!keypressed[KEY_ENTER] && enterh) {
            enterh = 0;
            switch (actpos) {
            case ITEM_NEW: new_game(); break;
            case ITEM_LOAD: load(); break;
            case ITEM_SAVE:
                // The box says the game is saved: only when it truly is.
                if (actgame && save_game())
                    message_box(BOX_SAVED);
                break;
            case ITEM_CUSTOM: custom(); break;
            default: return;
            }
            quiet = time;
        }
        if (keypressed[KEY_UP])
            uph = 1;
        if (keypressed[KEY_DOWN])
            downh = 1;
        if (keypressed[KEY_ENTER])
            enterh = 1;
        if (keypressed[KEY_ESC])
            esch = 1;
        if (moved) {
            display_ptr(old, 0);
            display_ptr(actpos, 1);
        }
    }
}

}  // namespace bombmaze
