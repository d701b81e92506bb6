#include "frontend/sounds.h"

#include <cmath>

#include "assets/sounds.h"
#include "base/keys.h"
#include "base/settings.h"
#include "frontend/volumebar.h"
#include "platform/ints.h"
#include "platform/sound.h"
#include "player/player.h"
#include "world/events.h"
#include "world/kinds.h"
#include "world/objects.h"
#include "world/world.h"

namespace bombmaze {

int volume = 7;  // below full, so that a blast over a few fuses does not clip
int muted = 0;

namespace {

const double PI = 3.141592653589793;
constexpr int TUNE_IN_MS = 1000, TUNE_OUT_MS = 800;

// A burning bomb and the voice of its fuse.
struct Fuse {
    const void *bomb;
    int voice;
    bool seen;
};
constexpr int MAXFUSES = 32;
Fuse fuses[MAXFUSES];
int nfuses = 0;

int minush, equalsh, muteh;  // the volume keys held at the last look

// An enemy that came near and was warned of. It is forgotten once it has
// been away for REARM_MS, so that one pacing at the edge of the zone is not
// heard over and over; a second warning within CUE_GAP_MS of the last one
// counts as given, so that a crowd coming round a corner is one cue.
struct Near {
    const void *enemy;
    int away;  // ms out of the zone, or gone
    bool seen;
};
constexpr int MAXNEAR = 64;
constexpr int REARM_MS = 4000, CUE_GAP_MS = 1500;
Near nears[MAXNEAR];
int nnear = 0;
int since_cue = CUE_GAP_MS;  // ms since the last warning

int sound_of(int kind)
{
    switch (kind) {
    case EV_BOMB_LAID: return SND_BOMB_LAID;
    case EV_MUFLON_BOMB: return SND_MUFLON_BOMB;
    case EV_EXPLOSION: return SND_EXPLOSION;
    case EV_WALL_BREAK: return SND_WALL_BREAK;
    case EV_PLAYER_DIE: return SND_PLAYER_DIE;
    case EV_LEVEL_CLEAR: return SND_LEVEL_CLEAR;
    default: {
        // A pick-up taken, an enemy caught: its kind's sound.
        const Kind *k = kind_of_event(kind);
        return k != nullptr ? k->sound : SND_LEVEL_CLEAR;
    }
    }
}

void stop_fuses(void)
{
    for (int i = 0; i < nfuses; i++)
        sound_stop(fuses[i].voice);
    nfuses = 0;
}

// Every bomb lying has its fuse, placed where the bomb is now heard; a fuse
// whose bomb has gone stops. Bombs are found in the list rather than by the
// events, so that a loaded or resumed game's bombs burn audibly too.
void follow_bombs(const World &w)
{
    for (int i = 0; i < nfuses; i++)
        fuses[i].seen = false;
    for (Spritelist *n = w.head->next; n != w.head; n = n->next) {
        if (n->typ != TYP_BOMB)
            continue;
        int angle, dist;
        placement(w, n->s->xpos, n->s->ypos, &angle, &dist);
        int i = 0;
        while (i < nfuses && fuses[i].bomb != n->obj)
            i++;
        if (i < nfuses) {
            fuses[i].seen = true;
            sound_place(fuses[i].voice, angle, dist);
        } else if (!muted && nfuses < MAXFUSES) {
            int v = sound_loop(SND_FUSE, angle, dist);
            if (v >= 0)
                fuses[nfuses++] = {n->obj, v, true};
        }
    }
    for (int i = 0; i < nfuses;) {
        if (fuses[i].seen) {
            i++;
            continue;
        }
        sound_stop(fuses[i].voice);
        fuses[i] = fuses[--nfuses];
    }
}

// The warning of an enemy near, from the world as it stands after the tick;
// ms is the pass's time. The default look's only: classic mode has none.
void warn_of_enemies(const World &w, int ms)
{
    if (classic)
        return;
    since_cue = since_cue < CUE_GAP_MS ? since_cue + ms : CUE_GAP_MS;
    for (int i = 0; i < nnear; i++)
        nears[i].seen = false;
    const Player &p = p1(w);
    const double reach = ENEMY_NEAR * 65536.0;
    for (Spritelist *n = w.head->next; n != w.head && p.ponem == 0; n = n->next) {
        if (!alive(n))
            continue;
        double dx = (double)n->s->xpos - p.xp, dy = (double)n->s->ypos - p.yp;
        if (dx * dx + dy * dy > reach * reach)
            continue;
        int i = 0;
        while (i < nnear && nears[i].enemy != n->obj)
            i++;
        if (i < nnear) {
            nears[i].away = 0;
            nears[i].seen = true;
            continue;
        }
        if (nnear == MAXNEAR)
            continue;
        nears[nnear++] = {n->obj, 0, true};
        if (since_cue >= CUE_GAP_MS) {
            since_cue = 0;
            if (!muted) {
                int angle, dist;
                placement(w, n->s->xpos, n->s->ypos, &angle, &dist);
                sound_play(SND_ENEMY_NEAR, angle, dist);
            }
        }
    }
    for (int i = 0; i < nnear;) {
        if (!nears[i].seen && (nears[i].away += ms) >= REARM_MS)
            nears[i] = nears[--nnear];
        else
            i++;
    }
}

void set_muted(int m)
{
    muted = m;
    if (muted)
        stop_fuses();
    sound_volume(muted ? 0 : volume);
}

}  // namespace

void placement(const World &w, int x, int y, int *angle, int *dist)
{
    const Player &p = p1(w);
    double dx = ((double)x - p.xp) / 65536.0, dy = ((double)y - p.yp) / 65536.0;
    double d = std::sqrt(dx * dx + dy * dy);
    // Growing angles turn left, as in the view: a source at a larger angle
    // than the heading lies to the left, which the mixer counts as negative.
    double left = d > 0 ? std::atan2(dy, dx) * 180 / PI - p.alfa / 65536.0 : 0;
    int a = (int)std::lround(-left) % 360;
    *angle = a < 0 ? a + 360 : a;
    *dist = (int)std::lround(255 * d / (d + HEARING));
}

void sounds_begin(World &w)
{
    music_stop(TUNE_OUT_MS);
    clear_events(w);
    follow_bombs(w);
    nnear = 0;
    since_cue = CUE_GAP_MS;
}

void sounds_frame(World &w, int ms)
{
    for (int i = 0; i < w.nevents && !muted; i++) {
        int angle, dist;
        placement(w, w.events[i].x, w.events[i].y, &angle, &dist);
        sound_play(sound_of(w.events[i].kind), angle, dist);
    }
    clear_events(w);
    follow_bombs(w);
    warn_of_enemies(w, ms);
}

void sounds_end(World &w)
{
    stop_fuses();
    clear_events(w);
}

void ui_sound(int snd)
{
    if (!muted)
        sound_play(snd, 0, 0);
}

void tune_in(void)
{
    // Asked for even when muted: it plays on silently and is heard on unmuting.
    music_start(TUNE_IN_MS);
}

void volume_keys(void)
{
    if (keypressed[KEY_MINUS] && !minush && volume > 0) {
        volume--;
        set_muted(0);
    }
    if (keypressed[KEY_EQUALS] && !equalsh && volume < VOLUME_STEPS) {
        volume++;
        set_muted(0);
    }
    if (keypressed[KEY_M] && !muteh)
        set_muted(!muted);
    if ((keypressed[KEY_MINUS] && !minush) || (keypressed[KEY_EQUALS] && !equalsh) || (keypressed[KEY_M] && !muteh))
        show_volume();
    minush = keypressed[KEY_MINUS];
    equalsh = keypressed[KEY_EQUALS];
    muteh = keypressed[KEY_M];
}

}  // namespace bombmaze
