#include "frontend/flow.h"

#include <cstring>
#include <string>

#include "assets/pictures.h"
#include "base/randstate.h"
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

void resume(void)
{
    if (actlevel != 0) {
        play_game();
    } else {
        play();
        menu_reinit();
    }
}

// Each start looks at its file before it gives back the held game: a start
// that fails leaves the game in progress as it was, for Escape to resume.

void new_game(void)
{
    new_game_at(1);
}

void new_game_at(int level)
{
    if (!check_map(levnam[level])) {
        nolevel(levnam[level]);
        return;
    }
    release_game();
    actlevel = level;
    demo_level(level);
    if (!load_map(levnam[level], 1)) {
        nolevel(levnam[level]);
        return;
    }
    init_game();
    actgame = 1;
    init_player();
    enter_game();
    play_game();
}

void load(void)
{
    pick_custom();
    int r = check_game();
    std::string bytes;
    if (r == 1) {
        release_game();
        r = load_game(&bytes);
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
    demo_loaded(bytes);
    init_game();
    actgame = 1;
    enter_game();
    resume();
}

void custom(void)
{
    pick_custom();
    if (!check_map(levnam[0])) {
        message_box(BOX_NOCUSTOM);
        return;
    }
    release_game();
    demo_level(0);
    if (!load_map(levnam[0], 1)) {
        message_box(BOX_NOCUSTOM);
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
        if (actlevel >= LEVELS) {
            release_game();
            if (classic == 0)
                ending();
            menu_reinit();
            return;
        }
        actlevel += 1;
        free_map();
        close_game();
        actgame = 0;
        demo_level(actlevel);
        if (!load_map(levnam[actlevel], 1)) {
            menu_reinit();
            nolevel(levnam[actlevel]);
            return;
        }
        init_game();
        actgame = 1;
        init_player();
    }
}

void attract(void)
{
    // The stored demos in turn: one of each level of the sequence, then the custom map's.
    static int next = 0;
    if (!rand_replayable())
        return;  // the browser build's rand() cannot be put back: its demos would go astray
    Demo d;
    bool found = false;
    for (int k = 0; k <= LEVELS && !found; k++) {
        int i = (next + k) % (LEVELS + 1);
        std::string name = std::string(levnam[(i + 1) % (LEVELS + 1)]) + ".dem";
        if (demo_read(name.c_str(), &d, nullptr) == 0) {
            found = true;
            next = i + 1;
        }
    }
    if (!found)
        return;
    Aside held;
    set_aside(&held);
    enter_game();
    demo_replay(d, REPLAY_ATTRACT, 1, nullptr);
    take_back(&held);
    // The key that ended it must not act on the menu.
    while (keypr())
        poll_events();
    menu_reinit();
}

}  // namespace bombmaze
