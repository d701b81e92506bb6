/*
 * Turns the text of a setting into a value and back, guided by one constant table of rows.
 * readvalue() checks a text against its row and fills a Value without changing the program;
 * putvalue() then stores that Value in the bound variable, key list or command line field. shown()
 * goes the other way and gives text for the config file that readvalue() can take again.
 * settings_reset() has to run before a config file is read, since a row the file leaves out keeps
 * whatever is in force. The values themselves live in other modules' variables, such as bindings
 * and winw.
 */
#include "frame/registry.h"

#include <strings.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "assets/episode.h"
#include "base/numbers.h"
#include "base/settings.h"
#include "frontend/overlay.h"
#include "frontend/sounds.h"
#include "platform/controls.h"
#include "platform/ini.h"
#include "platform/sound.h"
#include "platform/vga.h"

namespace bombmaze {

namespace {

// readvalue() stores the index of the matching name and shown() indexes with it again, so moving a
// name changes what a stored value means. The null ends the search in readvalue().
const char *const scalings[] = {"sharp", "integer", "smooth", nullptr};  // in the order of SCALE_

// A new setting is one row here, bound to its variable; the file, the
// options, the usage and the documentation's tables follow from it.
const Setting table[] = {
    {.option = "help", .letter = 'h', .kind = HELP, .help = "show this help and exit"},
    {.option = "version", .kind = VERSION, .help = "show the version and exit"},
    {.option = "data",
     .arg = "DIR",
     .kind = TEXT,
     .text = &Options::data,
     .what = "a directory",
     .help = "read the pictures and levels from DIR only"},
    {.option = "save-dir",
     .arg = "DIR",
     .kind = TEXT,
     .text = &Options::savedir,
     .what = "a directory",
     .help = "keep the save and the screenshots in DIR",
     .more = "The default is `$XDG_DATA_HOME/bombmaze`."},
    {.option = "config",
     .arg = "FILE",
     .kind = TEXT,
     .text = &Options::config,
     .what = "a file",
     .help = "read and keep the settings in FILE",
     .more = "The default is `$XDG_CONFIG_HOME/bombmaze/bombmaze.ini`; the file is written with every setting when "
             "it is not there."},

    {.section = "keys",
     .name = "forward",
     .kind = KEYS,
     .action = ACT_FORWARD,
     .comment = "walk forward; in the menu, the pointer up"},
    {.section = "keys",
     .name = "back",
     .kind = KEYS,
     .action = ACT_BACK,
     .comment = "walk back; in the menu, the pointer down"},
    {.section = "keys", .name = "turn_left", .kind = KEYS, .action = ACT_TURN_LEFT, .comment = "turn left"},
    {.section = "keys", .name = "turn_right", .kind = KEYS, .action = ACT_TURN_RIGHT, .comment = "turn right"},
    {.section = "keys", .name = "strafe_left", .kind = KEYS, .action = ACT_STRAFE_LEFT, .comment = "step to the left"},
    {.section = "keys",
     .name = "strafe_right",
     .kind = KEYS,
     .action = ACT_STRAFE_RIGHT,
     .comment = "step to the right"},
    {.section = "keys",
     .name = "bomb",
     .kind = KEYS,
     .action = ACT_BOMB,
     .comment = "lay a bomb; go on once the level is clear; in the menu, choose"},
    {.section = "keys",
     .name = "menu",
     .kind = KEYS,
     .action = ACT_MENU,
     .comment = "to the menu; in the menu, back to the game"},
    {.section = "keys",
     .name = "overlay",
     .kind = KEYS,
     .action = ACT_OVERLAY,
     .comment = "show or hide the status over the view"},
    {.section = "keys",
     .name = "automap",
     .kind = KEYS,
     .action = ACT_AUTOMAP,
     .comment = "show or hide the map of what has been seen"},
    {.section = "keys", .name = "volume_down", .kind = KEYS, .action = ACT_VOLUME_DOWN, .comment = "sound quieter"},
    {.section = "keys", .name = "volume_up", .kind = KEYS, .action = ACT_VOLUME_UP, .comment = "sound louder"},
    {.section = "keys", .name = "mute", .kind = KEYS, .action = ACT_MUTE, .comment = "sound off and on again"},
    {.section = "keys", .name = "screenshot", .kind = KEYS, .action = ACT_SCREENSHOT, .comment = "save a screenshot"},
    {.section = "keys",
     .name = "fullscreen",
     .kind = KEYS,
     .action = ACT_FULLSCREEN,
     .comment = "full screen on and off (Alt+Enter too)"},

    {.section = "mouse",
     .name = "turn",
     .kind = FLAG,
     .var = &mouseon,
     .def = "on",
     .comment = "on: in play the mouse turns the player and its left button lays a bomb"},
    {.section = "mouse",
     .name = "sensitivity",
     .kind = FIXED,
     .var = &mousesens,
     .lo = 0.01,
     .hi = 10,
     .def = "0.15",
     .comment = "degrees of turn per count of motion, 0.01 to 10"},
    {.section = "mouse",
     .name = "invert",
     .kind = FLAG,
     .var = &mouseinvert,
     .def = "off",
     .comment = "on: motion to the right turns left"},

    {.section = "video",
     .name = "fullscreen",
     .option = "fullscreen",
     .kind = FLAG,
     .var = &fullscreen,
     .def = "off",
     .kept = true,
     .comment = "on: full screen",
     .help = "start in full screen (F11 toggles it)"},
    // The window is never smaller than 320 x 240, the frame at 4:3, nor
    // larger than an 8K display: the frame's texture and the window's own
    // buffers grow with its pixels (16384 x 16384 took 3 GB).
    {.section = "video",
     .name = "window",
     .option = "window",
     .arg = "WxH",
     .kind = SIZE,
     .var = &winw,
     .var2 = &winh,
     .lo = 320,
     .hi = 7680,
     .lo2 = 240,
     .hi2 = 4320,
     .def = "960x720",
     .kept = true,
     .comment = "the window's size, from 320x240 to 7680x4320",
     .help = "open a window of W x H pixels, from 320x240 to 7680x4320"},
    {.section = "video",
     .name = "scaling",
     .kind = CHOICE,
     .var = &scaling,
     .choices = scalings,
     .def = "sharp",
     .comment = "sharp: whole multiples, smoothed the rest of the way; integer: whole multiples only; smooth",
     .more = "The frame is shown at 4:3 but with `integer`, which keeps square pixels and puts black around the "
             "largest whole multiple that fits."},
    {.section = "video",
     .name = "vsync",
     .kind = FLAG,
     .var = &vsync,
     .def = "off",
     .comment = "on: frames go out on the display's refresh when it runs at 70 Hz, the game's own rate",
     .more = "Elsewhere the game keeps its own clock."},

    {.section = "audio",
     .name = "volume",
     .kind = WHOLE,
     .var = &volume,
     .lo = 0,
     .hi = VOLUME_STEPS,
     .def = "7",
     .kept = true,
     .comment = "0 (silent) to 10 (- and = step it)"},
    {.section = "audio",
     .name = "mute",
     .kind = FLAG,
     .var = &muted,
     .def = "off",
     .kept = true,
     .comment = "on: start muted (M mutes and unmutes)"},
    {.option = "mute",
     .kind = FLAG,
     .var = &mute,
     .def = "off",
     .help = "no sound",
     .more = "No sound device is opened at all, unlike with `[audio] mute`."},

    {.section = "game",
     .name = "classic",
     .option = "classic",
     .kind = FLAG,
     .var = &classic,
     .def = "off",
     .comment = "on: the original look, nothing drawn over the view",
     .help = "the game exactly as first made, nothing over the view",
     .more = "No status or messages over the view, one texture for every wall, no ending, no new boxes in the menu "
             "and no question at Quit. `BOMBMAZE_CLASSIC=1` does the same, over the config file; `--classic` goes "
             "over both."},
    {.section = "game",
     .name = "overlay",
     .kind = FLAG,
     .var = &overlay_shown,
     .def = "on",
     .kept = true,
     .comment = "on: the status shows over the view (the overlay key toggles it)"},

    {.option = "level",
     .arg = "N",
     .kind = WHOLE,
     .num = &Options::level,
     .lo = 1,
     .hi = MAXEPISODE,
     .what = "a level",
     .help = "start a new game at level N after the intro",
     .more = "1 to 4 in classic mode; in the default look, 1 to the number of levels of the episode."},
    {.option = "map",
     .arg = "FILE",
     .kind = TEXT,
     .text = &Options::map,
     .what = "a level file",
     .help = "play level file FILE as the custom map after the intro",
     .more = "The menu's Custom map plays it too; not with `--level`."},
    {.option = "record",
     .arg = "FILE",
     .kind = TEXT,
     .text = &Options::record,
     .what = "a demo file",
     .help = "write every game played to the demo file FILE",
     .more = "The game plays as usual."},
    {.option = "replay",
     .arg = "FILE",
     .kind = TEXT,
     .text = &Options::replay,
     .what = "a demo file",
     .help = "play the demo file FILE back in the window, then exit",
     .more = "At its recorded pace; Escape ends it early."},
    {.option = "replay-speed",
     .arg = "X",
     .kind = DECIMAL,
     .dec = &Options::speed,
     .lo = 0.25,
     .hi = 64,
     .help = "play it back at X times its pace (0.25 to 64)",
     .more = "With `--replay`."},
    {.option = "headless",
     .kind = FLAG,
     .num = &Options::headless,
     .help = "play it back with no window; print its final digest",
     .more = "With `--replay`: no sound either, as fast as it goes."},
};

// Letter case is ignored, so ON, Yes and Sharp are taken as well as the lower-case words.
bool same(const std::string &a, const char *b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

// Writes a limit for a message: %g drops trailing zeros, so 0.25 stays 0.25 and 7680 has no
// decimal point. It keeps six significant digits; a longer limit would come out rounded.
std::string number(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// The list is written in the form readkeys() takes: it trims the blank after each comma. No keys
// give an empty text, which reads back as no keys, so an unbound action stays unbound.
std::string keynames(const std::vector<int> &keys)
{
    std::string s;
    for (int sc : keys)
        s += (s.empty() ? "" : ", ") + keyname(sc);
    return s;
}

// The fewest digits that read back as the same fixed-point value.
std::string fixed(int v)
{
    char buf[32];
    // Tries one digit more each time until the text gives v again. For 9830, which is 0.15 in
    // fixed point, the quotient is about 0.149994: one digit gives 0.1, which reads back as 6554,
    // and two give 0.15, which reads back as 9830.
    for (int digits = 1; digits <= 9; digits++) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, v / 65536.0);
        // %g turns to an exponent when the digits are too few for the whole part: 10 is 1e+01 with
        // one digit and is passed over, then 10 with two.
        if (std::string(buf).find('e') == std::string::npos && std::lround(std::atof(buf) * 65536) == v)
            return buf;
    }
    // Reached when no try passed, as for v = 1, about 0.000015, which %g writes with an exponent
    // at every precision.
    std::snprintf(buf, sizeof buf, "%g", v / 65536.0);
    return buf;
}

// Appends to *keys and stops at the first name it can't place, so after a failure *keys may hold
// the names before it. Repeated names are kept, and an empty text succeeds with no keys.
bool readkeys(const std::string &text, std::vector<int> *keys, std::string *want)
{
    size_t at = 0;
    // The bound is <= so that a trailing comma still leads to one more, empty, name: in a
    // two-character text ending in a comma, at becomes 2, equal to the size, and substr gives an
    // empty string there instead of throwing.
    while (!text.empty() && at <= text.size()) {
        size_t comma = text.find(',', at);
        std::string name = trim(text.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
        int sc = keyfromname(name);
        if (sc < 0) {
            *want = name.empty() ? "a key name between each two commas" : "no key is named '" + name + "'";
            return false;
        }
        keys->push_back(sc);
        if (comma == std::string::npos)
            break;
        at = comma + 1;
    }
    return true;
}

}  // namespace

// Callers pair rows with the lists of settings_now() by index and use row addresses as map keys,
// so everyone must walk this one table and not a copy of it.
const std::span<const Setting> settings(table);

// Only *v and *want are written, so a refused text leaves the setting in force as it was. The
// caller passes *v to putvalue() only after true.
bool readvalue(const Setting &s, const std::string &text, Value *v, std::string *want)
{
    double d = 0, e = 0;
    switch (s.kind) {
    case FLAG:
        for (const char *on : {"on", "yes", "true", "1"})
            if (same(text, on))
                return (v->n = 1), true;
        for (const char *off : {"off", "no", "false", "0"})
            if (same(text, off))
                return (v->n = 0), true;
        *want = "on or off";
        return false;
    case WHOLE:
        // The limits go into the message too: a row with its own words in what gives "a level from
        // 1 to ...", one without gives "a whole number from ...".
        if (!readnumber(text, s.lo, s.hi, true, &d)) {
            *want = std::string(s.what != nullptr ? s.what : "a whole number") + " from " + number(s.lo) + " to " +
                    number(s.hi);
            return false;
        }
        v->n = (int)d;
        return true;
    case DECIMAL:
    case FIXED:
        if (!readnumber(text, s.lo, s.hi, false, &d)) {
            *want =
                std::string(s.what != nullptr ? s.what : "a number") + " from " + number(s.lo) + " to " + number(s.hi);
            return false;
        }
        // 0.15 * 65536 is 9830.4, kept as 9830. The product has to fit an int, so hi must stay
        // below 32768.
        if (s.kind == FIXED)
            v->n = (int)std::lround(d * 65536);
        else
            v->x = d;
        return true;
    case SIZE: {
        // Splits at the first x of either case: 960x720 gives 960 and 720. A second x stays in the
        // height's text for readnumber() to judge.
        size_t x = text.find_first_of("xX");
        if (x == std::string::npos || !readnumber(text.substr(0, x), s.lo, s.hi, true, &d) ||
            !readnumber(text.substr(x + 1), s.lo2, s.hi2, true, &e)) {
            *want = "a size such as " + defaulttext(s) + ", from " + number(s.lo) + "x" + number(s.lo2) + " to " +
                    number(s.hi) + "x" + number(s.hi2);
            return false;
        }
        // Stored only once both halves have passed, so a good width with a bad height changes
        // nothing in *v.
        v->n = (int)d;
        v->m = (int)e;
        return true;
    }
    case CHOICE: {
        std::string all;
        for (int i = 0; s.choices[i] != nullptr; i++) {
            if (same(text, s.choices[i]))
                return (v->n = i), true;
            // Builds the list for the message while searching: the last name, known by the null
            // after it, gets " or " before it, as in "sharp, integer or smooth".
            all += std::string(i == 0 ? "" : s.choices[i + 1] == nullptr ? " or " : ", ") + s.choices[i];
        }
        *want = all;
        return false;
    }
    // Cleared first because readkeys() appends; a Value used twice would otherwise keep the
    // earlier keys.
    case KEYS: v->keys.clear(); return readkeys(text, &v->keys, want);
    // Only emptiness is checked and *v is left alone: putvalue() has no case for text either, so
    // the caller has to store the pointer itself.
    case TEXT:
        if (text.empty()) {
            *want = s.what;
            return false;
        }
        return true;
    // These carry no value, so whatever text comes is accepted and *v stays untouched.
    case HELP:
    case VERSION: break;
    }
    return true;
}

// Stores v with no range check, so it must come from a successful readvalue() for the same row.
// The first binding found wins: keys, then var, then a field of *o. o may be null for rows with
// keys or var, as when the config file is read, but not for rows bound by num or dec.
void putvalue(const Setting &s, const Value &v, Options *o)
{
    if (s.kind == KEYS)
        bindings[s.action] = v.keys;
    else if (s.var != nullptr)
        *s.var = v.n;
    else if (s.num != nullptr)
        o->*s.num = v.n;
    else if (s.dec != nullptr)
        o->*s.dec = v.x;
    // Apart from the chain above, since a SIZE row sets its width through var and its height here.
    if (s.var2 != nullptr)
        *s.var2 = v.m;
}

// A row with no section gives an empty text even when it has a variable, as the mute option does,
// so a list of these texts still has one entry per row.
std::string shown(const Setting &s)
{
    if (s.section == nullptr)
        return "";
    switch (s.kind) {
    case FLAG: return *s.var ? "on" : "off";
    case WHOLE: return std::to_string(*s.var);
    case FIXED: return fixed(*s.var);
    case SIZE: return std::to_string(*s.var) + "x" + std::to_string(*s.var2);
    // Relies on the variable holding a valid index, as it does when set from readvalue().
    case CHOICE: return s.choices[*s.var];
    case KEYS: return keynames(bindings[s.action]);
    default: return "";
    }
}

// Key rows have no def and take theirs from defaultkeys(); other rows without one, such as data,
// give an empty text.
std::string defaulttext(const Setting &s)
{
    if (s.kind == KEYS)
        return keynames(defaultkeys(s.action));
    return s.def != nullptr ? s.def : "";
}

// The row must have a comment, since a std::string can't be made from null; rows with a section
// have one.
std::string filecomment(const Setting &s)
{
    return std::string(s.comment) + (s.kept ? "; kept at exit" : "");
}

void settings_reset(void)
{
    for (const Setting &s : settings) {
        // Passes over rows with nothing to reset here, such as help, data and level, whose
        // defaults are those of Options. It is also what lets putvalue() be given a null o below.
        if (s.var == nullptr && s.kind != KEYS)
            continue;
        Value v;
        std::string want;
        if (s.kind == KEYS)
            v.keys = defaultkeys(s.action);
        else
            readvalue(s, s.def, &v, &want);
        putvalue(s, v, nullptr);
    }
}

// Rows outside the file are included as empty texts, so entry i belongs to settings[i]. The config
// code compares two such lists entry by entry to find what changed in play.
std::vector<std::string> settings_now(void)
{
    std::vector<std::string> now;
    for (const Setting &s : settings)
        now.push_back(shown(s));
    return now;
}

}  // namespace bombmaze
