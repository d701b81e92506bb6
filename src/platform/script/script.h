// The scripted platform, for tests: the same vga and ints, on a virtual clock.
//
// The clock: every poll_events() moves it by 1 ms; waitretrace() jumps it to the
// next refresh boundary trunc(k * 1000 / 70) ms. `time` follows the same steps
// while the clock runs (timer_init(1)), counting from whatever the program last
// stored in it. Nothing sleeps: minutes of play take milliseconds.
//
// Keys: a script of events at virtual times. A pump (every poll_events and
// waitretrace) applies the events whose time has come, in order, while the keys
// are on (kbd_init(1)); a key that goes down and up within one pump stays 1
// until the next pump. Besides key codes, a script can give SDL scancodes
// (through the key bindings, as the real platform takes keys), mouse motion
// and its left button, and the window's focus: `time` stands still while the
// window is away.
//
// A player: a function called in every waitretrace, once the clock has moved
// and the script's events are in, before the frame is presented; it looks at
// what it likes and presses keys with press(), as a person at the keyboard would.
//
// Frames: every presentation while the display is open (initvga() to inittxt())
// is captured with the palette in force and its virtual time. A presentation
// that shows the same picture and palette as the previous one adds to that
// entry's count instead of a new entry. An entry takes 65 KB: a long session
// that changes the picture every refresh should keep() only what it reads.
//
// Sounds: every request of the sound seam while it is open (sound_init() to
// sound_close()) is recorded with its virtual time; voices are numbered from
// 1 in the order they start, and nothing is played.
//
// A session, for example:
//     script::reset();
//     script::keys({{500, 80, 1}, {520, 80, 0}, {900, 28, 1}, {920, 28, 0}});
//     script::limit(5000);
//     ASSERT_EQ(script::run(menu_init), script::RETURNED) << script::why();
//     script::savepng("last.png", script::frames().back());
// Calls of vga and ints outside run() work too; passing the bound there throws
// a std::runtime_error whose message says so, which fails the test.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

namespace bombmaze::script {

constexpr int CLOSE = -1;     // key code of an event that closes the window
constexpr int FOCUS = -2;     // the window comes back (down 1) or goes away (down 0)
constexpr int MOTION = -3;    // the mouse moves `down` counts to the right (negative: left)
constexpr int BUTTON = -4;    // the left mouse button goes down (1) or up (0), for play and the pointer
constexpr int SCAN = 0x1000;  // SCAN + s: the key of SDL scancode s, through the key bindings
// The pointer over the frame (platform/pointer.h), which the level editor reads.
constexpr int POINT = -10;  // the pointer moves to frame pixel down % 320, down / 320; -1 off the frame
constexpr int RIGHT = -12;  // the right mouse button goes down (1) or up (0)

struct Keyev {
    long long t;  // virtual ms since reset()
    int code;     // set-1 key code 1 to 127, CLOSE, FOCUS, MOTION, BUTTON, POINT, RIGHT, or SCAN + a scancode
    int down;     // 1 the key goes down, 0 it comes up (ignored for CLOSE); MOTION: the counts; POINT: the pixel
};

struct Frame {
    long long t;               // virtual ms of its first presentation
    int shown;                 // presentations in a row of this picture and palette
    unsigned char pix[64000];  // the visible frame
    unsigned char pal[768];    // the palette in force, 6-bit
};

// A request of the sound seam.
enum Ask {
    PLAY,         // a sound once, at angle and dist
    LOOP,         // a sound over and over, at angle and dist
    STOP,         // the voice stops (name: what it played)
    MUSIC_START,  // the menu tune fades in over ms
    MUSIC_STOP,   // the tune fades out over ms
    VOLUME,       // the master volume is set to level
    PLACE,        // a playing voice moves to angle and dist
};
struct Played {
    long long t;       // virtual ms
    int ask;           // Ask
    std::string name;  // the sound's file, "" for MUSIC_* and VOLUME
    int angle, dist;   // PLAY, LOOP, PLACE: where; 0 otherwise
    int voice;         // PLAY, LOOP, STOP, PLACE: the voice; 0 otherwise
    int level;         // MUSIC_*: the fade in ms; VOLUME: the level; 0 otherwise
};

enum End {
    RETURNED,  // the function returned
    CLOSED,    // a CLOSE event: onquit ran and the platform shut down, as exit(0) would follow
    TIMEOUT,   // the virtual clock passed the bound, or a refresh would not move it on; why() says
               // where, and which key event of the script was the last taken
};

// A fresh program: clock at 0, display and sound closed, keys and clock off,
// key table, `time`, `timrate`, vmem and palette zero, onquit unset, no
// script, no frames, no sounds, bound 60000 ms, all frames kept, no player;
// the controls as controls_reset() leaves them.
void reset(void);
void keys(const std::vector<Keyev> &script);  // replaces the script; events in order of t
void limit(long long ms);                     // the run ends once the clock passes ms
void keep(std::size_t n);                     // keep only the newest n frames (0: all)
void player(void (*f)(void));                 // called in every waitretrace; null: none
void press(int code, int down);               // a key goes down (1) or up (0) now, as a script event would
End run(void (*f)(void));                     // calls f under the script and bound
const std::string &why(void);                 // how the last run ended, in words

long long now(void);                            // the virtual clock, ms since reset()
long long scriptend(void);                      // time of the last script event, 0 if none
const std::deque<Frame> &frames(void);          // the captured presentations, oldest first
int presents(void);                             // presentations since reset()
const unsigned char *palette(void);             // the palette in force
bool displayopen(void);                         // between initvga() and inittxt()
bool keyson(void);                              // between kbd_init(1) and kbd_init(0)
bool clockon(void);                             // between timer_init(1) and timer_init(0)
bool grabbing(void);                            // the mouse is held (mouseheld() as last given to setgrab)
int savepng(const char *name, const Frame &f);  // the frame as an RGB PNG; 1 written, 0 failed
const std::vector<Played> &played(void);        // the sound requests, oldest first
bool soundopen(void);                           // between sound_init() and sound_close()

}  // namespace bombmaze::script
