#include "frontend/flow.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "assets/pictures.h"
#include "base/paths.h"
#include "base/settings.h"
#include "frontend/demo.h"
#include "frontend/loadsave.h"
#include "frontend/play.h"
#include "frontend/screen.h"
#include "frontend/session.h"
#include "frontend/tally.h"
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

// A fresh start of level in w: its file read afresh, a fresh player, and in
// the default look the start kept in levelstart for a later New game to
// continue at. False, with no game held, when the file will not load.
bool start_level(World &w, int level, int run)
{
    release_game(w);
    w.actlevel = level;
    demo_level(w, level);
    if (!load_map(w, levnam[level], 1))
        return false;
    init_game(w);
    w.actgame = 1;
    init_player(w);
    use_look(levnam[level]);
    tally_start(w, run);
    // Not kept is no loss but the question at the next New game.
    if (classic == 0 && level >= 1)
        save_game(w, LEVELSTART_FILE);
    return true;
}

// Plays w's level until it is left or won; in the default look a death and
// Enter start it again. PLAY_LEFT or PLAY_WON, or -1 when the level would not
// load again (the menu is back, no game held).
int play_level(World &w)
{
    for (;;) {
        int r = play(w);
        if (p1(w).vict != 0)
            tally_keep(w);
        if (r != PLAY_RETRY)
            return r;
        if (!start_level(w, w.actlevel, RUN_ON)) {
            menu_reinit();
            nolevel(levnam[w.actlevel]);
            return -1;
        }
    }
}

// The saved game for Load: the default look's own file; with none, a
// player's older save of classic mode's levels, its level found in the
// episode by its file's name. 1 with bytes, 0 none, -1 an older save of a
// level the episode does not hold.
int saved_game(std::string &bytes)
{
    const char *file = save_file();
    if (std::strcmp(file, SAVE_FILE) == 0 || save_exists(file))
        return read_save(file, bytes);
    if (!read_save(SAVE_FILE, bytes) || bytes.size() < 4)
        return 0;
    unsigned char *p = (unsigned char *)bytes.data();
    int k = (int)((unsigned)p[0] | (unsigned)p[1] << 8 | (unsigned)p[2] << 16 | (unsigned)p[3] << 24);
    int level = level_of_classic(k);
    if (level < 0)
        return -1;
    for (int i = 0; i < 4; i++)
        p[i] = (unsigned char)((unsigned)level >> (8 * i));
    return 1;
}

// The level levelstart holds, with its bytes, when it is a level past the
// first that loads whole; 0 otherwise, with a message when the file is there
// but refused.
int kept_start(std::string &bytes)
{
    if (!save_exists(LEVELSTART_FILE))
        return 0;
    if (!read_save(LEVELSTART_FILE, bytes) ||
        check_game_bytes((const unsigned char *)bytes.data(), (int)bytes.size()) != 1) {
        message_text("Kept level start unreadable: from level 1");
        return 0;
    }
    const unsigned char *p = (const unsigned char *)bytes.data();
    int level = (int)((unsigned)p[0] | (unsigned)p[1] << 8 | (unsigned)p[2] << 16 | (unsigned)p[3] << 24);
    return level > 1 && level <= nlevels ? level : 0;
}

// Plays the game just read from bytes into w: a saved one, whose level was
// begun before it and so is not timed, or a level's start kept, which is.
void play_loaded(World &w, const std::string &bytes, bool fresh)
{
    demo_loaded(w, bytes);
    init_game(w);
    w.actgame = 1;
    if (fresh)
        tally_start(w, RUN_NONE);
    else
        tally_off(w);
    enter_game();
    resume(w);
}

}  // namespace

void resume(World &w)
{
    // A replay in the meantime may have drawn another level's pictures.
    use_look(levnam[w.actlevel]);
    if (w.actlevel != 0) {
        play_game(w);
    } else if (play_level(w) >= 0) {
        menu_reinit();
    }
}

// Each start looks at its file before it gives back the held game: a start
// that fails leaves the game in progress as it was, for Escape to resume.

void new_game(World &w)
{
    std::string bytes;
    int level = classic == 0 ? kept_start(bytes) : 0;
    if (level > 1) {
        const std::string q = "Continue at level " + std::to_string(level) + "? Enter: yes, Escape: from level 1";
        if (ask(q.c_str())) {
            release_game(w);
            if (load_game_bytes(w, (const unsigned char *)bytes.data(), (int)bytes.size()) == 1) {
                play_loaded(w, bytes, true);
                return;
            }
            message_text("Kept level start unreadable: from level 1");
        }
    }
    new_game_at(w, 1);
}

void new_game_at(World &w, int level)
{
    if (!check_map(levnam[level])) {
        nolevel(levnam[level]);
        return;
    }
    if (!start_level(w, level, level == 1 ? RUN_NEW : RUN_NONE)) {
        nolevel(levnam[level]);
        return;
    }
    enter_game();
    play_game(w);
}

void load(World &w)
{
    pick_custom();
    std::string bytes;
    int r = saved_game(bytes);
    if (r < 0) {
        if (classic == 0)
            message_text("The saved game's level is not in the episode");
        return;
    }
    if (r == 1)
        r = check_game_bytes((const unsigned char *)bytes.data(), (int)bytes.size());
    if (r == 1) {
        release_game(w);
        r = load_game_bytes(w, (const unsigned char *)bytes.data(), (int)bytes.size());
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
    play_loaded(w, bytes, false);
}

void custom(World &w)
{
    pick_custom();
    if (!check_map(levnam[0])) {
        message_box(BOX_NOCUSTOM);
        return;
    }
    if (!start_level(w, 0, RUN_NONE)) {
        message_box(BOX_NOCUSTOM);
        return;
    }
    enter_game();
    if (play_level(w) >= 0)
        menu_reinit();
}

void play_game(World &w)
{
    for (;;) {
        int r = play_level(w);
        if (r < 0)
            return;
        if (r == PLAY_LEFT) {
            menu_reinit();
            return;
        }
        if (w.actlevel >= nlevels) {
            release_game(w);
            // The episode is won: no level is left to continue at.
            if (classic == 0)
                std::remove(joinpath(savedir, LEVELSTART_FILE).c_str());
            if (classic == 0)
                ending();
            menu_reinit();
            return;
        }
        if (!start_level(w, w.actlevel + 1, RUN_ON)) {
            menu_reinit();
            nolevel(levnam[w.actlevel]);
            return;
        }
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
