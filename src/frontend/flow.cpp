#include "frontend/flow.h"

#include <cstring>
#include <string>

#include "assets/pictures.h"
#include "base/settings.h"
#include "frontend/demo.h"
#include "frontend/loadsave.h"
#include "frontend/play.h"
#include "frontend/screen.h"
#include "frontend/session.h"
#include "platform/ints.h"
#include "platform/vga.h"
#include "player/player.h"
#include "tick/tick.h"
#include "world/map.h"

namespace bombmaze {

namespace {

// From the menu into a game: the menu fades out, the game palette comes in at once.
void enter_game(void)
{
    fadepal(mpal, 0);
    std::memset(vmem, 0, sizeof vmem);
    SETPAL(palette);
}

// A level file of the sequence that will not load: said, not passed over in silence.
void nolevel(const char *name)
{
    if (classic == 0)
        message_text(("Cannot load the level file " + std::string(name)).c_str());
}

}  // namespace

void resume(World &w)
{
    if (w.actlevel != 0) {
        play_game(w);
    } else {
        play(w);
        menu_reinit();
    }
}

// Each start looks at its file before it gives back the held game: a start
// that fails leaves the game in progress as it was, for Escape to resume.

void new_game(World &w)
{
    new_game_at(w, 1);
}

void new_game_at(World &w, int level)
{
    if (!check_map(levnam[level])) {
        nolevel(levnam[level]);
        return;
    }
    release_game(w);
    w.actlevel = level;
    demo_level(w, level);
    if (!load_map(w, levnam[level], 1)) {
        nolevel(levnam[level]);
        return;
    }
    init_game(w);
    w.actgame = 1;
    init_player(w);
    enter_game();
    play_game(w);
}

void load(World &w)
{
    pick_custom();
    int r = check_game();
    std::string bytes;
    if (r == 1) {
        release_game(w);
        r = load_game(w, &bytes);
    }
    if (r == 0) {
        message_box(BOX_NOLOAD);
        return;
    }
    if (r < 0) {
        // The save is sound but its level file is not.
        if (classic == 0)
            message_text("Cannot load the level of the saved game");
        return;
    }
    demo_loaded(w, bytes);
    init_game(w);
    w.actgame = 1;
    enter_game();
    resume(w);
}

void custom(World &w)
{
    pick_custom();
    if (!check_map(levnam[0])) {
        message_box(BOX_NOCUSTOM);
        return;
    }
    release_game(w);
    demo_level(w, 0);
    if (!load_map(w, levnam[0], 1)) {
        message_box(BOX_NOCUSTOM);
        return;
    }
    init_game(w);
    w.actgame = 1;
    w.actlevel = 0;
    init_player(w);
    enter_game();
    play(w);
    menu_reinit();
}

void play_game(World &w)
{
    for (;;) {
        if (play(w) == 0) {
            menu_reinit();
            return;
        }
        if (w.actlevel >= nlevels) {
            release_game(w);
            if (classic == 0)
                ending();
            menu_reinit();
            return;
        }
        w.actlevel += 1;
        free_map(w);
        close_game(w);
        w.actgame = 0;
        demo_level(w, w.actlevel);
        if (!load_map(w, levnam[w.actlevel], 1)) {
            menu_reinit();
            nolevel(levnam[w.actlevel]);
            return;
        }
        init_game(w);
        w.actgame = 1;
        init_player(w);
    }
}

void attract(void)
{
    // The stored demos in turn: one of each level of the sequence, then the custom map's.
    static int next = 0;
    Demo d;
    bool found = false;
    for (int k = 0; k <= nlevels && !found; k++) {
        int i = (next + k) % (nlevels + 1);
        std::string name = std::string(levnam[(i + 1) % (nlevels + 1)]) + ".dem";
        if (demo_read(name.c_str(), &d, nullptr) == 0) {
            found = true;
            next = i + 1;
        }
    }
    if (!found)
        return;
    World shown;
    enter_game();
    demo_replay(shown, d, REPLAY_ATTRACT, 1, nullptr);
    // The key that ended it must not act on the menu.
    while (keypr())
        poll_events();
    menu_reinit();
}

}  // namespace bombmaze
