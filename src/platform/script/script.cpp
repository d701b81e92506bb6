/*
 * Stands in for the display, clock, input and sound with state in memory, so that a program can be
 * driven by timed events and its frames and sound requests read afterwards. poll_events and
 * waitretrace both go through advance, which moves the clock, hands due events to the shared key,
 * control and pointer code and may throw; present then captures vmem with the palette. Timeout and
 * Closed unwind the program's own code up to script::run, which turns them into an End. The state
 * is file-wide and outlives a run, so reset comes before each fresh session.
 */
#include "platform/script/script.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "assets/png.h"
#include "assets/sounds.h"
#include "platform/common/common.h"
#include "platform/controls.h"
#include "platform/ints.h"
#include "platform/pointer.h"
#include "platform/sound.h"
#include "platform/vga.h"

namespace bombmaze {

namespace {

// Thrown through the game's code to end a scripted session.
struct Timeout : std::runtime_error {
    using std::runtime_error::runtime_error;
};
struct Closed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

long long vclock;
bool dispon, timeron;
unsigned char curpal[768];
std::vector<script::Keyev> events;
// Index of the first event not yet taken. It goes back to 0 whenever events is replaced or
// cleared, since progress() reads events[nextev - 1].
std::size_t nextev;
long long bound = 60000;
std::size_t maxframes;
std::deque<script::Frame> captured;
int npresents;
std::string ending;
void (*atkeys)(void);
bool grab;
bool soundon;
std::vector<script::Played> asked;
std::vector<int> voices;  // the sound of each voice, voice v at v - 1

// Returns the voice even when nothing is recorded, so that start can pass the result straight on.
int ask(int what, const std::string &name, int angle, int dist, int voice, int level)
{
    if (soundon)
        asked.push_back({vclock, what, name, angle, dist, voice, level});
    return voice;
}

int start(int what, int snd, int angle, int dist)
{
    if (!soundon)
        return -1;
    // The sound is pushed first, so the new size is the voice's number: the first sound gets 1. A
    // request while sound is closed returns before this and uses up no number.
    voices.push_back(snd);
    return ask(what, sound_files[snd], angle, dist, (int)voices.size(), 0);
}

void present(void)
{
    if (!dispon)
        return;
    npresents++;
    if (!captured.empty()) {
        script::Frame &last = captured.back();
        // Only the newest entry is compared, so a picture that comes back after a different one
        // gets a new entry. The palette counts too: a fade over an unchanged picture gives one
        // entry per step.
        if (std::memcmp(last.pix, vmem, 64000) == 0 && std::memcmp(last.pal, curpal, 768) == 0) {
            last.shown++;
            return;
        }
    }
    captured.emplace_back();
    script::Frame &f = captured.back();
    f.t = vclock;
    f.shown = 1;
    std::memcpy(f.pix, vmem, 64000);
    std::memcpy(f.pal, curpal, 768);
    if (maxframes != 0 && captured.size() > maxframes)
        captured.pop_front();
}

// Shuts down before throwing, so the program's code is already being left when the display and
// sound are closed. The message is seen only outside script::run, which words its own ending for
// Closed.
void closewindow(void)
{
    sound_close();
    closedown();
    throw Closed("scripted platform: the window was closed at " + std::to_string(vclock) + " ms outside script::run");
}

// Where the script has got to, for the message of a session that did not finish.
std::string progress(void)
{
    if (nextev == 0)
        return "no key event taken yet";
    const script::Keyev &e = events[nextev - 1];
    return "the last key event taken was " + std::to_string(nextev) + " of " + std::to_string(events.size()) +
           ", code " + std::to_string(e.code) + (e.down ? " down" : " up") + " at " + std::to_string(e.t) + " ms";
}

// Moves the clock to t, pumps the script's events up to it and checks the bound.
void advance(long long t)
{
    // Runs before the events, so the step that brings a FOCUS event is still counted by the state
    // before it: going away stops time from the next step on. The unsigned sum lets time wrap
    // round instead of overflowing.
    if (timeron && !away())
        time = (int)((unsigned)time + (unsigned)(t - vclock));
    vclock = t;
    // The pumps start before any event is applied, so a tap held over from the last pump ends here
    // and one arriving now lasts until the next.
    keys_pump();
    pointer_pump();
    while (nextev < events.size() && events[nextev].t <= vclock) {
        // nextev moves on before the event is acted on, so an event that throws already counts as
        // taken.
        const script::Keyev &e = events[nextev++];
        if (e.code == script::CLOSE)
            closewindow();
        else if (e.code == script::FOCUS)
            setaway(!e.down);
        else if (e.code == script::MOTION)
            mousemotion(e.down);
        else if (e.code == script::BUTTON) {
            // One button, as on the real platform: play's bomb, and the pointer's click.
            mousebutton(e.down);
            pointer_button(POINTER_LEFT, e.down);
        } else if (e.code == script::POINT)
            pointer_move(e.down < 0 ? -1 : e.down % 320, e.down < 0 ? -1 : e.down / 320);
        else if (e.code == script::RIGHT)
            pointer_button(POINTER_RIGHT, e.down);
        else if (e.code >= script::SCAN)
            keyinput(e.code - script::SCAN, e.down);
        else
            keys_event(e.code, e.down);
    }
    // Checked after the events, so a CLOSE taken in the same step wins over the bound. Landing
    // exactly on the bound is still allowed: with 5000, the throw comes at 5001 or later.
    if (vclock > bound)
        throw Timeout("scripted platform: the virtual clock passed its bound of " + std::to_string(bound) +
                      " ms (the script ends at " + std::to_string(script::scriptend()) + " ms; " + progress() +
                      ") without the program finishing");
}

}  // namespace

void initvga(void)
{
    dispon = true;
}

void inittxt(void)
{
    dispon = false;
}

void SETPAL(const unsigned char *pal)
{
    std::memcpy(curpal, pal, 768);
}

void blast(const unsigned char *buf)
{
    std::memcpy(vmem, buf, 64000);
}

void waitretrace(void)
{
    long long t = refreshat(nextrefresh(vclock));
    // A refresh that is not ahead would keep the program at one instant for
    // ever, below any bound on the clock: end the session here instead.
    if (t <= vclock)
        throw Timeout("scripted platform: the next refresh after " + std::to_string(vclock) + " ms falls at " +
                      std::to_string(t) + " ms, so the clock stands still (" + progress() + ")");
    // The order matters: the player sees the new time and the script's keys, and what it presses
    // comes after the pump, so the program finds it in the key table on return.
    advance(t);
    if (atkeys != nullptr)
        atkeys();
    present();
}

void poll_events(void)
{
    // Taken before the clock moves. Asked afterwards, it would name a refresh still ahead, and the
    // one this millisecond reaches would not be presented.
    long long due = refreshat(nextrefresh(vclock));
    advance(vclock + 1);
    if (vclock >= due)
        present();
}

void timer_init(char on)
{
    timeron = on != 0;
}

void pointer_apply(void) {}

void setgrab(int on)
{
    grab = on != 0;
}

void sound_init(void)
{
    soundon = true;
}

void sound_close(void)
{
    // The recorded requests and the voice numbers stay, so numbering goes on if sound is opened
    // again.
    soundon = false;
}

int sound_play(int snd, int angle, int dist)
{
    return start(script::PLAY, snd, angle, dist);
}

int sound_loop(int snd, int angle, int dist)
{
    return start(script::LOOP, snd, angle, dist);
}

void sound_place(int voice, int angle, int dist)
{
    // Voices count from 1, so the -1 of a sound asked for while closed is ignored here, as is 0. A
    // stopped voice still passes, because voices keeps its entry until reset.
    if (voice >= 1 && voice <= (int)voices.size())
        ask(script::PLACE, sound_files[voices[voice - 1]], angle, dist, voice, 0);
}

void sound_stop(int voice)
{
    if (voice >= 1 && voice <= (int)voices.size())
        ask(script::STOP, sound_files[voices[voice - 1]], 0, 0, voice, 0);
}

void music_start(int ms)
{
    ask(script::MUSIC_START, "", 0, 0, 0, ms);
}

void music_stop(int ms)
{
    ask(script::MUSIC_STOP, "", 0, 0, 0, ms);
}

void sound_volume(int level)
{
    ask(script::VOLUME, "", 0, 0, 0, level);
}

namespace script {

void reset(void)
{
    vclock = 0;
    dispon = timeron = false;
    kbd_init(0);
    keys_clear();
    time = 0;
    timrate = 0;
    std::memset(vmem, 0, sizeof vmem);
    std::memset(curpal, 0, sizeof curpal);
    onquit = nullptr;
    controls_reset();
    grab = false;
    pointer_clear();
    pointer_show(0);
    events.clear();
    nextev = 0;
    bound = 60000;
    maxframes = 0;
    captured.clear();
    npresents = 0;
    ending.clear();
    atkeys = nullptr;
    soundon = false;
    asked.clear();
    voices.clear();
}

void keys(const std::vector<Keyev> &script)
{
    events = script;
    // advance stops at the first event still ahead, so the list must be in order of time. The
    // stable sort keeps events of the same t as given: a down and an up both at 500 stay a tap.
    std::stable_sort(events.begin(), events.end(), [](const Keyev &a, const Keyev &b) { return a.t < b.t; });
    nextev = 0;
}

void limit(long long ms)
{
    bound = ms;
}

void keep(std::size_t n)
{
    maxframes = n;
    // Trims at once, as present drops just one entry for each it adds and could not catch up with
    // a smaller n.
    while (maxframes != 0 && captured.size() > maxframes)
        captured.pop_front();
}

void player(void (*f)(void))
{
    atkeys = f;
}

void press(int code, int down)
{
    // Goes straight to the key table, past the bindings and the event list, so progress() does not
    // count it.
    keys_event(code, down);
}

// Does not reset anything: the clock, script and frames go on from where they stand. Exceptions
// other than Closed and Timeout pass through to the caller and leave the last ending in place.
End run(void (*f)(void))
{
    End end = RETURNED;
    try {
        f();
        ending = "returned at " + std::to_string(vclock) + " ms";
    } catch (const Closed &) {
        end = CLOSED;
        ending = "the window was closed at " + std::to_string(vclock) + " ms";
    } catch (const Timeout &e) {
        end = TIMEOUT;
        ending = e.what();
    }
    return end;
}

const std::string &why(void)
{
    return ending;
}

long long now(void)
{
    return vclock;
}

long long scriptend(void)
{
    // The last entry is the latest because keys() sorted the list.
    return events.empty() ? 0 : events.back().t;
}

const std::deque<Frame> &frames(void)
{
    // This is the live list, not a copy: later presentations add to it, and an entry dropped under
    // keep() takes references to it along.
    return captured;
}

int presents(void)
{
    return npresents;
}

const unsigned char *palette(void)
{
    return curpal;
}

bool displayopen(void)
{
    return dispon;
}

bool keyson(void)
{
    return kbdon();
}

bool clockon(void)
{
    return timeron;
}

bool grabbing(void)
{
    return grab;
}

int savepng(const char *name, const Frame &f)
{
    return writepng(name, f.pix, 320, 200, f.pal);
}

const std::vector<Played> &played(void)
{
    return asked;
}

bool soundopen(void)
{
    return soundon;
}

}  // namespace script

}  // namespace bombmaze
