#include "frontend/menu.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "assets/pictures.h"
#include "assets/sounds.h"
#include "base/keys.h"
#include "base/paths.h"
#include "base/settings.h"
#include "frontend/besttimes.h"
#include "frontend/flow.h"
#include "frontend/loadsave.h"
#include "frontend/overlay.h"
#include "frontend/screen.h"
#include "frontend/session.h"
#include "frontend/sounds.h"
#include "frontend/volumebar.h"
#include "platform/ints.h"
#include "platform/vga.h"
#include "player/player.h"

namespace bombmaze {

int warp;

namespace {

const int ATTRACT_AFTER = 30000;  // ms with no key held in the menu before a demo plays

// The box says the game is saved only when it truly is, and a dying player's
// game is never written over the save: loading it would bring back a corpse.
void save(World &w)
{
    if (w.actgame == 0) {
        if (classic == 0)
            message_text("No game to save");
        return;
    }
    if (p1(w).ponem != 0) {
        if (classic == 0)
            message_text("Not saved while dead: the old save is kept");
        return;
    }
    std::string why;
    if (save_game(w, save_file(), &why)) {
        message_box(BOX_SAVED);
        return;
    }
    std::fprintf(stderr, "bombmaze: the game could not be saved (%s); the old save is kept\n", why.c_str());
    if (classic != 0)
        return;
    // The box names the file within the save's directory, and says why when
    // that fits on its one line (a file called a lock file by its name alone).
    for (size_t at; !savedir.empty() && (at = why.find(joinpath(savedir, ""))) != std::string::npos;)
        why.erase(at, joinpath(savedir, "").size());
    std::string said = "Not saved: " + why;
    const std::string lock = "the lock file ";
    if (hud_boxwidth(said.c_str()) > 320 && why.compare(0, lock.size(), lock) == 0)
        said = "Not saved: " + why.substr(lock.size());
    message_text(hud_boxwidth(said.c_str()) <= 320 ? said.c_str() : "Could not save: the old save is kept");
}

}  // namespace

void menu_init(World &w)
{
    onscreen = &w;
    std::memcpy(mgfx, intropix, sizeof mgfx);
    std::memcpy(mpal, intropal, sizeof mpal);
    show();
    std::memcpy(mgfx, menupix, sizeof mgfx);
    std::memcpy(mpal, menupal, sizeof mpal);
    clear_latches();
    SETPAL(mpal);
    std::memcpy(vmem, mgfx, sizeof vmem);
    display_ptr(actpos, 1);
    tune_in();
    // A damaged best times file is told at once, not at the first clear.
    if (classic == 0) {
        BestTimes b;
        std::string said;
        if (best_read(b, &said) == BEST_REFUSED)
            message_text(said.c_str());
    }
    // Once only: a game the command line asked for, as if chosen from the menu.
    if (warp > 0)
        new_game_at(w, warp);
    else if (warp < 0)
        custom(w);
    warp = 0;
    bool bar = false;     // the volume bar is on the menu
    bool tabled = false;  // T is held: the table shows when it is let go
    int quiet = time;     // when a key was last held, or the menu last came back
    for (;;) {
        poll_events();
        volume_keys();
        if (volume_bar_up()) {
            draw_volume_bar(vmem, mpal, BAR_MENU_Y);
            bar = true;
        } else if (bar) {
            for (int y = BAR_MENU_Y; y < BAR_MENU_Y + BAR_H; y++)
                std::memcpy(vmem + y * 320 + BAR_X, mgfx + y * 320 + BAR_X, BAR_W);
            bar = false;
        }
        // The attract mode belongs to the default look: the classic menu waits for ever.
        if (keypr())
            quiet = time;
        if (classic == 0 && (unsigned)time - (unsigned)quiet >= (unsigned)ATTRACT_AFTER) {
            attract();
            quiet = time;
        }
        int old = actpos;
        bool moved = false;
        if (!keypressed[KEY_ESC] && esch) {
            esch = 0;
            if (w.actgame) {
                SETPAL(palette);
                resume(w);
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
            ui_sound(SND_MENU_CHOOSE);
            switch (actpos) {
            case ITEM_NEW: new_game(w); break;
            case ITEM_LOAD: load(w); break;
            case ITEM_SAVE: save(w); break;
            case ITEM_CUSTOM: custom(w); break;
            default:
                // Quit with a game held asks first.
                if (w.actgame != 0 && classic == 0 && !ask("Quit? Enter: yes, Escape: no"))
                    break;
                onscreen = nullptr;
                return;
            }
            quiet = time;
        }
        // The best times belong to the default look.
        if (!keypressed[KEY_T] && tabled) {
            tabled = false;
            best_table();
            quiet = time;
        }
        tabled = classic == 0 && (tabled || keypressed[KEY_T] != 0);
        if (keypressed[KEY_UP])
            uph = 1;
        if (keypressed[KEY_DOWN])
            downh = 1;
        if (keypressed[KEY_ENTER])
            enterh = 1;
        if (keypressed[KEY_ESC])
            esch = 1;
        if (moved) {
            ui_sound(SND_MENU_MOVE);
            display_ptr(old, 0);
            display_ptr(actpos, 1);
        }
    }
}

}  // namespace bombmaze
