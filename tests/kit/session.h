// Whole-program sessions on the scripted platform: the generated pictures in a
// temporary directory, small level files written by each test, key scripts,
// and helpers that tell what a captured frame shows.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "assets/cel.h"
#include "assets/pictures.h"
#include "base/keys.h"
#include "base/myalloc.h"
#include "frame/main.h"
#include "frontend/flow.h"
#include "frontend/loadsave.h"
#include "frontend/menu.h"
#include "frontend/screen.h"
#include "frontend/session.h"
#include "kit/files.h"
#include "kit/grid.h"
#include "kit/pictures.h"
#include "platform/ints.h"
#include "platform/script/script.h"
#include "platform/vga.h"
#include "player/player.h"
#include "world/map.h"
#include "world/objects.h"
#include "world/world.h"

namespace kit {

using namespace bombmaze;


// A key script written as a player's session, from a start time on.
struct Keys {
    long long t;
    std::vector<script::Keyev> ev;
    explicit Keys(long long start) : t(start) {}
    Keys &wait(long long ms)
    {
        t += ms;
        return *this;
    }
    Keys &at(long long when)
    {
        t = when;
        return *this;
    }
    Keys &down(int code)
    {
        ev.push_back({t, code, 1});
        return *this;
    }
    Keys &up(int code)
    {
        ev.push_back({t, code, 0});
        return *this;
    }
    // Down for hold ms, then a pause before the next key.
    Keys &tap(int code, long long hold = 50, long long pause = 150)
    {
        down(code);
        t += hold;
        up(code);
        t += pause;
        return *this;
    }
};

// Pictures of the run directory, for telling frames apart.
struct Pictures {
    std::string menu, intro, ptr, boxes, txt;
    static const unsigned char *at(const std::string &file, int offset)
    {
        return (const unsigned char *)file.data() + offset;
    }
    const unsigned char *menupal() const { return at(menu, CEL_HEADER); }
    const unsigned char *menupix() const { return at(menu, CEL_PIXELS); }
    const unsigned char *intropal() const { return at(intro, CEL_HEADER); }
    const unsigned char *intropix() const { return at(intro, CEL_PIXELS); }
    const unsigned char *gamepal() const { return at(txt, CEL_HEADER); }
    const unsigned char *pointer() const { return at(ptr, CEL_PIXELS); }
    // Each box's pixels follow the whole pictures of the boxes before it.
    const unsigned char *box(int i) const
    {
        static const int start[3] = {CEL_PIXELS, 2 * CEL_PIXELS + 122 * 14, 3 * CEL_PIXELS + 122 * 14 + 216 * 16};
        return at(boxes, start[i]);
    }
};

inline bool haspal(const script::Frame &f, const unsigned char *pal)
{
    return std::memcmp(f.pal, pal, 768) == 0;
}

// Share of the frame's pixels equal to the picture's.
inline double likeness(const unsigned char *a, const unsigned char *b)
{
    int same = 0;
    for (int i = 0; i < 64000; i++)
        same += a[i] == b[i];
    return same / 64000.0;
}

class Session : public ::testing::Test {
protected:
    void SetUp() override
    {
        world = &w;
        dir = std::make_unique<TempDir>();
        kit::copy_run_pictures();
        pics.menu = read_file("menu.cel");
        pics.intro = read_file("intro.cel");
        pics.ptr = read_file("ptr.cel");
        pics.boxes = read_file("mboxes.cel");
        pics.txt = read_file("txt1sm.cel");
        ASSERT_EQ(pics.menu.size(), 64800u) << "the run directory's pictures";
        script::reset();
        actpos = 0;  // the menu's place is kept for the whole run, and tests share a process
    }
    void TearDown() override
    {
        if (started)
            shutdown();
        // A run cut short leaves the platform's pointer at this test's world.
        onscreen = nullptr;
        world = nullptr;
        dir.reset();
    }

    // main's start-up, so that a test can look at the world the menu held once it returns.
    void startup()
    {
        ASSERT_EQ(bombmaze::startup(), 0);
        started = true;
    }

    // f on the session's world under the script and its bound.
    static script::End in_world(void (*f)(World &))
    {
        static void (*fn)(World &);
        fn = f;
        return script::run([] { fn(*world); });
    }

    // One run of the menu loop on the session's world under the script, which must end it with Quit.
    void menu(const Keys &k, long long slack = 10000)
    {
        script::keys(k.ev);
        script::limit(k.t + slack);
        first = script::frames().size();
        ASSERT_EQ(in_world(menu_init), script::RETURNED) << script::why();
    }

    // The item whose pointer the frame shows, or -1.
    int pointer_at(const script::Frame &f) const
    {
        for (int i = 0; i < 5; i++) {
            bool all = true;
            for (int y = 0; y < 13 && all; y++)
                for (int x = 0; x < 21 && all; x++) {
                    unsigned char c = pics.pointer()[y * 21 + x];
                    if (c != 0 && f.pix[(ppos[i][1] + y) * 320 + ppos[i][0] + x] != c)
                        all = false;
                }
            if (all)
                return i;
        }
        return -1;
    }
    bool shows_box(const script::Frame &f, int i) const
    {
        int bw = mboxsize[i][0], bh = mboxsize[i][1], x0 = 160 - bw / 2, y0 = 100 - bh / 2;
        for (int y = 0; y < bh; y++)
            for (int x = 0; x < bw; x++) {
                unsigned char c = pics.box(i)[y * bw + x];
                if (c != 0 && f.pix[(y0 + y) * 320 + x0 + x] != c)
                    return false;
            }
        return true;
    }
    bool is_menu(const script::Frame &f) const
    {
        return haspal(f, pics.menupal()) && likeness(f.pix, pics.menupix()) > 0.9;
    }
    bool is_game(const script::Frame &f) const
    {
        return haspal(f, pics.gamepal()) && likeness(f.pix, pics.menupix()) < 0.5 &&
               likeness(f.pix, pics.intropix()) < 0.5;
    }
    // Frames of the last menu() run from the one on screen at time t on.
    std::vector<const script::Frame *> frames_from(long long t) const
    {
        std::vector<const script::Frame *> out;
        const auto &all = script::frames();
        for (size_t i = first; i < all.size(); i++)
            if (all[i].t >= t || (i + 1 < all.size() && all[i + 1].t > t))
                out.push_back(&all[i]);
        return out;
    }
    int objects(int typ) const
    {
        int n = 0;
        for (Spritelist *s = w.head->next; s != w.head; s = s->next)
            n += s->typ == typ;
        return n;
    }
    int listlength() const
    {
        int n = 0;
        for (Spritelist *s = w.head->next; s != w.head; s = s->next)
            n++;
        return n;
    }

    std::unique_ptr<TempDir> dir;
    Pictures pics;
    bool started = false;
    size_t first = 0;
    // The game the menu holds, as main holds one: kept from run to run within
    // a test, fresh for each test (so its generator starts as srand(1) leaves rand()).
    bombmaze::World w;
    static inline bombmaze::World *world = nullptr;  // w, for script functions and players, which capture nothing
};

// The intro: 63 fade-in refreshes, up to 3000 ms, 63 fade-out refreshes.
const long long INTRO = 5000;

}  // namespace kit
