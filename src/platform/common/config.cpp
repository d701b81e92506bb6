/*
 * Turns the settings file into a Config and back, with one table giving each setting its section,
 * name, kind and comment. Since show prints a value and take parses it, what show prints must be
 * something take accepts. Reading runs inih with a reader and a handler that share one Pass, and
 * checkline judges the lines the handler was not called for; key conflicts are settled after the
 * whole text is in, because they depend on the order of the lines. An update makes the same pass
 * without a Config, just to learn where settings and sections stand, then replaces or adds lines
 * only for values that changed.
 */
#include "platform/config.h"

#include <SDL_keyboard.h>
#include <ini.h>
#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

#include "assets/atomic.h"
#include "platform/vga.h"

namespace bombmaze {

namespace {

// Chooses the branch in show and in take. A new kind needs a case in both: without one, show gives
// an empty string and take refuses every value.
enum Kind { KEYS, FLAG, VOLUME, SENSITIVITY, SIZE, SCALING };

// A row's address stands for its setting in Pass::where. Section names are kept in lower case,
// because updateconfig looks them up in sectionend, whose keys are lowered.
struct Setting {
    const char *section, *name;
    Kind kind;
    int action;          // KEYS: the action
    int Config::*field;  // FLAG, VOLUME, SCALING: the value
    const char *comment;
};

// The file's order: what writeconfig writes, and where updateconfig adds.
const Setting settings[] = {
    {"keys", "forward", KEYS, ACT_FORWARD, nullptr, "walk forward; in the menu, the pointer up"},
    {"keys", "back", KEYS, ACT_BACK, nullptr, "walk back; in the menu, the pointer down"},
    {"keys", "turn_left", KEYS, ACT_TURN_LEFT, nullptr, "turn left"},
    {"keys", "turn_right", KEYS, ACT_TURN_RIGHT, nullptr, "turn right"},
    {"keys", "strafe_left", KEYS, ACT_STRAFE_LEFT, nullptr, "step to the left"},
    {"keys", "strafe_right", KEYS, ACT_STRAFE_RIGHT, nullptr, "step to the right"},
    {"keys", "bomb", KEYS, ACT_BOMB, nullptr, "lay a bomb; go on once the level is clear; in the menu, choose"},
    {"keys", "menu", KEYS, ACT_MENU, nullptr, "to the menu; in the menu, back to the game"},
    {"keys", "overlay", KEYS, ACT_OVERLAY, nullptr, "show or hide the status over the view"},
    {"keys", "volume_down", KEYS, ACT_VOLUME_DOWN, nullptr, "sound quieter"},
    {"keys", "volume_up", KEYS, ACT_VOLUME_UP, nullptr, "sound louder"},
    {"keys", "mute", KEYS, ACT_MUTE, nullptr, "sound off and on again"},
    {"keys", "screenshot", KEYS, ACT_SCREENSHOT, nullptr, "save a screenshot"},
    {"keys", "fullscreen", KEYS, ACT_FULLSCREEN, nullptr, "full screen on and off (Alt+Enter too)"},
    {"mouse", "turn", FLAG, 0, &Config::mouseturn,
     "on: in play the mouse turns the player and its left button lays a bomb"},
    {"mouse", "sensitivity", SENSITIVITY, 0, nullptr, "degrees of turn per count of motion, 0.01 to 10"},
    {"mouse", "invert", FLAG, 0, &Config::invert, "on: motion to the right turns left"},
    {"video", "fullscreen", FLAG, 0, &Config::fullscreen, "on: full screen; kept at exit"},
    {"video", "window", SIZE, 0, nullptr, "the window's size, at least 320x240; kept at exit"},
    {"video", "scaling", SCALING, 0, &Config::scaling,
     "sharp: whole multiples, smoothed the rest of the way; integer: whole multiples only; smooth"},
    {"video", "vsync", FLAG, 0, &Config::vsync,
     "on: frames go out on the display's refresh when it runs at 70 Hz, the game's own rate"},
    {"audio", "volume", VOLUME, 0, &Config::volume, "0 (silent) to 10 (- and = step it); kept at exit"},
    {"audio", "mute", FLAG, 0, &Config::mute, "on: start muted (M mutes and unmutes); kept at exit"},
    {"game", "classic", FLAG, 0, &Config::classic, "on: the original look, nothing drawn over the view"},
    {"game", "overlay", FLAG, 0, &Config::overlay,
     "on: the status shows over the view (the overlay key toggles it); kept at exit"},
};

// The position is the number held in Config::scaling: take stores the index and show reads it
// back, so reordering the words changes what a stored number means.
const char *const scalings[] = {"sharp", "integer", "smooth"};

bool same(const std::string &a, const char *b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

std::string trim(const std::string &s)
{
    // The carriage return counts as a blank, so a line ended by CR LF reads like one ended by LF:
    // "  on\r" has a = 2 and b = 3 and gives "on".
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos)
        return "";
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

bool knownsection(const std::string &s)
{
    // Asked apart from find, so that the handler can tell an unknown section from an unknown
    // setting in a known one.
    for (const Setting &st : settings)
        if (same(s, st.section))
            return true;
    return false;
}

const Setting *find(const std::string &section, const std::string &name)
{
    for (const Setting &st : settings)
        if (same(section, st.section) && same(name, st.name))
            return &st;
    return nullptr;
}

// A whole number of at most five digits filling s; -1 otherwise.
int whole(const std::string &s)
{
    // Five digits reach 99999 at most, so the sum below cannot overflow. Signs and blanks are
    // refused as well: "-5" gives -1 because of its sign.
    if (s.empty() || s.size() > 5)
        return -1;
    int v = 0;
    for (char ch : s) {
        if (ch < '0' || ch > '9')
            return -1;
        v = v * 10 + (ch - '0');
    }
    return v;
}

// The value as the file has it.
std::string show(const Setting &st, const Config &c)
{
    char buf[64];
    switch (st.kind) {
    case KEYS: {
        std::string s;
        // An action without keys gives an empty string, which take reads back as no keys.
        for (int sc : c.keys[st.action])
            s += (s.empty() ? "" : ", ") + keyname(sc);
        return s;
    }
    case FLAG: return c.*st.field ? "on" : "off";
    case VOLUME: return std::to_string(c.*st.field);
    // %g keeps six significant digits and drops trailing zeros: 0.15 is written as 0.15 and 10.0
    // as 10.
    case SENSITIVITY: std::snprintf(buf, sizeof buf, "%g", c.sensitivity); return buf;
    case SIZE: return std::to_string(c.winw) + "x" + std::to_string(c.winh);
    // A number outside the table shows as the first word instead of reading past the end.
    case SCALING: return scalings[c.*st.field >= 0 && c.*st.field < 3 ? c.*st.field : 0];
    }
    return "";
}

// The value into c; false when it is not one the setting takes, and then what it takes in want.
bool take(const Setting &st, const std::string &v, Config *c, std::string *want)
{
    switch (st.kind) {
    case KEYS: {
        // Gathered apart from c, so that a bad name late in the list leaves the action's keys as
        // they were.
        std::vector<int> keys;
        size_t at = 0;
        // at may equal the size, so that a comma at the end is noticed: "Up," has size 3, the
        // second round starts at 3, finds an empty name and is refused. An empty value skips the
        // loop and leaves the action with no key.
        while (!v.empty() && at <= v.size()) {
            size_t comma = v.find(',', at);
            std::string name = trim(v.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
            int sc = keyfromname(name);
            if (sc < 0) {
                *want = name.empty() ? "a key name between each two commas" : "no key is named '" + name + "'";
                return false;
            }
            bool twice = false;
            for (int k : keys)
                twice = twice || k == sc;
            if (!twice)
                keys.push_back(sc);
            if (comma == std::string::npos)
                break;
            at = comma + 1;
        }
        c->keys[st.action] = keys;
        return true;
    }
    case FLAG:
        for (const char *on : {"on", "yes", "true", "1"})
            if (same(v, on))
                return (c->*st.field = 1), true;
        for (const char *off : {"off", "no", "false", "0"})
            if (same(v, off))
                return (c->*st.field = 0), true;
        *want = "on or off";
        return false;
    case VOLUME: {
        // A value that is no whole number comes back as -1 and fails the same range test.
        int n = whole(v);
        if (n < 0 || n > VOLUME_STEPS) {
            *want = "a whole number from 0 to " + std::to_string(VOLUME_STEPS);
            return false;
        }
        c->*st.field = n;
        return true;
    }
    case SENSITIVITY: {
        char *end = nullptr;
        // strtod sets errno on overflow or underflow but does not clear it, so a value left from
        // an earlier call would reject a good number.
        errno = 0;
        double d = v.empty() ? NAN : std::strtod(v.c_str(), &end);
        // The NAN test must come first: for an empty value strtod was not called and end is still
        // null. It also turns away the text "nan", while *end catches anything after the number,
        // as in "0.2x".
        if (std::isnan(d) || errno != 0 || *end != '\0' || d < 0.01 || d > 10) {
            *want = "a number from 0.01 to 10";
            return false;
        }
        c->sensitivity = d;
        return true;
    }
    case SIZE: {
        // "960x720" splits at index 3 into 960 and 720. Blanks round the x are refused, since
        // whole takes digits only. Both halves are checked before either is stored.
        size_t x = v.find_first_of("xX");
        int w = x == std::string::npos ? -1 : whole(v.substr(0, x));
        int h = x == std::string::npos ? -1 : whole(v.substr(x + 1));
        if (w < 320 || h < 240 || w > 16384 || h > 16384) {
            *want = "a size such as 960x720, from 320x240 to 16384x16384";
            return false;
        }
        c->winw = w;
        c->winh = h;
        return true;
    }
    case SCALING:
        for (int i = 0; i < 3; i++)
            if (same(v, scalings[i]))
                return (c->*st.field = i), true;
        *want = "sharp, integer or smooth";
        return false;
    }
    return false;
}

// What a pass of inih over a file's text goes through. The reader hands inih
// one line at a time, so the handler knows the line it is called for.
struct Pass {
    const std::string *text;
    const char *path;
    FILE *err;  // warnings; null for none
    Config *c;  // read into; null to find the settings' lines only
    size_t at = 0;
    int line = 0;                           // the line inih has now
    std::string shown;                      // that line as inih got it
    bool handled = false;                   // the handler was called for it
    std::string badsection;                 // the unknown section warned of last
    std::map<int, int> setby;               // action -> the line that set it
    std::map<const Setting *, int> where;   // each setting -> its last line
    std::map<std::string, int> sectionend;  // each section (lower case) -> its last line
    std::string section;                    // the section of the line, lower case
};

void warn(Pass *p, int line, const std::string &what)
{
    if (p->err != nullptr)
        std::fprintf(p->err, "bombmaze: %s:%d: %s\n", p->path, line, what.c_str());
}

// Changes ASCII letters only, whatever the locale, so that section names in any case share one key
// in the maps.
std::string lower(std::string s)
{
    for (char &ch : s)
        if (ch >= 'A' && ch <= 'Z')
            ch = (char)(ch - 'A' + 'a');
    return s;
}

// A line inih took without calling the handler: blank, a comment or a
// section, or else a line it could not read.
void checkline(Pass *p)
{
    if (p->line == 0 || p->handled)
        return;
    std::string s = p->shown;
    // A byte order mark may open the text; left in place it would hide a '[' or ';' from the tests
    // below.
    if (p->line == 1 && s.compare(0, 3, "\xEF\xBB\xBF") == 0)
        s.erase(0, 3);
    s = trim(s);
    if (s.empty() || s[0] == ';' || s[0] == '#')
        return;
    if (s[0] == '[' && s.find(']') != std::string::npos) {
        p->section = lower(trim(s.substr(1, s.find(']') - 1)));
        // The header itself counts as the section's end, so a section with no settings yet still
        // has a place for updateconfig to add to.
        p->sectionend[p->section] = p->line;
        // A header starts afresh: an unknown section that comes up again later is warned of again.
        p->badsection.clear();
        return;
    }
    warn(p, p->line, "'" + s + "' is neither a setting (name = value) nor a [section]; ignored");
}

// Does for inih what fgets would: fills str with one line, its line feed and a NUL, or returns
// null once the text is used up.
char *reader(char *str, int num, void *stream)
{
    Pass *p = (Pass *)stream;
    // The line before is judged now, while its number, text and handled flag are still in p; the
    // steps below overwrite them.
    checkline(p);
    if (p->at >= p->text->size())
        return nullptr;
    size_t nl = p->text->find('\n', p->at);
    size_t end = nl == std::string::npos ? p->text->size() : nl;
    std::string s = p->text->substr(p->at, end - p->at);
    // Moves past the line feed, or to the end when there is none. A text ending in a line feed
    // thus gives no extra empty line: "a\nb\n" is two lines.
    p->at = nl == std::string::npos ? p->text->size() : nl + 1;
    p->line++;
    p->handled = false;
    // Leading blanks go, so that an indented line is never read as the rest
    // of the setting above it.
    size_t lead = s.find_first_not_of(" \t");
    s = lead == std::string::npos ? "" : s.substr(lead);
    // Two bytes go to the line feed and the NUL, so a buffer of 200 takes 198 characters. A longer
    // line goes on as an empty one, which keeps the count of lines right and draws no second
    // warning from checkline.
    if ((int)s.size() + 2 > num) {
        warn(p, p->line, "a line longer than " + std::to_string(num - 2) + " characters; ignored");
        s.clear();
    }
    // Kept as a copy because inih cuts up the buffer in place while it parses.
    p->shown = s;
    std::memcpy(str, s.c_str(), s.size());
    str[s.size()] = '\n';
    str[s.size() + 1] = '\0';
    return str;
}

int handler(void *user, const char *section, const char *name, const char *value)
{
    Pass *p = (Pass *)user;
    p->handled = true;
    std::string sec = section, nm = name, val = value != nullptr ? trim(value) : "";
    p->section = lower(sec);
    // Moves on with each setting, known or not, but not with blank or comment lines, so an added
    // setting lands right below the last one and above the gap before the next section.
    p->sectionend[p->section] = p->line;
    if (sec.empty()) {
        warn(p, p->line, nm + ": a setting before any [section]; ignored");
        // inih takes 0 for an error; a setting that is ignored has been warned of here, so the
        // handler returns 1 for it too.
        return 1;
    }
    if (!knownsection(sec)) {
        // One warning for a run of settings under the same unknown section, not one for each.
        if (p->badsection != p->section)
            warn(p, p->line, "[" + sec + "]: no such section; its settings are ignored");
        p->badsection = p->section;
        return 1;
    }
    const Setting *st = find(sec, nm);
    if (st == nullptr) {
        warn(p, p->line, "[" + sec + "] " + nm + ": no such setting; ignored");
        return 1;
    }
    // Noted before the value is looked at, so updateconfig rewrites even a line with a bad value
    // instead of adding a second one. Of several lines for one setting the last is kept, the same
    // one whose value wins when read.
    p->where[st] = p->line;
    if (p->c == nullptr)
        return 1;
    std::string want;
    // take works on a copy, so after a refusal *p->c still has the earlier value, which the
    // warning shows as the one in use.
    Config tried = *p->c;
    if (!take(*st, val, &tried, &want)) {
        warn(p, p->line,
             "[" + sec + "] " + nm + ": bad value '" + val + "' (" + want + "); '" + show(*st, *p->c) + "' is used");
        return 1;
    }
    *p->c = tried;
    // Set only for a value that was taken: an action whose line was bad counts as not named in the
    // file and yields its keys to those that are.
    if (st->kind == KEYS)
        p->setby[st->action] = p->line;
    return 1;
}

// Runs inih over text; the last line is checked after the reader's last call.
void parse(Pass *p)
{
    ini_parse_stream(reader, p, handler, p);
    checkline(p);
}

// A key named for two actions in the file stays with the first line naming
// it; the keys the file names are taken from the actions it leaves as they were.
void onekeyoneaction(Pass *p)
{
    std::map<int, int> owner;                // scancode -> the action the file gave it
    std::vector<std::pair<int, int>> order;  // (line, action) of the file's key settings
    // setby is sorted by action; turning the pairs round lets the sort put them in the file's
    // order, which decides who keeps a key.
    for (auto [a, line] : p->setby)
        order.push_back({line, a});
    std::sort(order.begin(), order.end());
    for (auto [line, a] : order) {
        std::vector<int> kept;
        for (int sc : p->c->keys[a]) {
            auto o = owner.find(sc);
            if (o == owner.end()) {
                owner[sc] = a;
                kept.push_back(sc);
            } else if (o->second != a) {
                warn(p, line,
                     std::string("[keys] ") + actionname[a] + ": " + keyname(sc) + " is bound to " +
                         actionname[o->second] + " already; it stays there");
            }
        }
        p->c->keys[a] = kept;
    }
    // Runs after all the file's keys have owners. From the defaults, a file with just forward = Q
    // takes Q from strafe_left, which keeps Home and keypad 7. No warning is given, as the file
    // did not ask for the lost key.
    for (int a = 0; a < ACTIONS; a++) {
        if (p->setby.count(a) != 0)
            continue;
        std::vector<int> kept;
        for (int sc : p->c->keys[a])
            if (owner.count(sc) == 0)
                kept.push_back(sc);
        p->c->keys[a] = kept;
    }
}

// The whole file at path; false when it cannot be read, with errno set.
bool slurp(const std::string &path, std::string *text)
{
    FILE *f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
        return false;
    text->clear();
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        text->append(buf, n);
    // fread returns 0 both at the end and on an error; only ferror tells them apart.
    bool ok = !std::ferror(f);
    // fclose may change errno, and the callers choose what to do by it.
    int e = errno;
    std::fclose(f);
    errno = e;
    return ok;
}

int writetext(const std::string &path, const std::string &text)
{
    // The callback gives 1 only when every byte was accepted, so a short write is reported as a
    // failure.
    return writeatomic(path.c_str(),
                       [&](FILE *f) { return std::fwrite(text.data(), 1, text.size(), f) == text.size() ? 1 : 0; });
}

std::string entry(const Setting &st, const Config &c)
{
    // An empty value leaves no blank after the equals sign.
    std::string v = show(st, c);
    return std::string(st.name) + " =" + (v.empty() ? "" : " " + v);
}

}  // namespace

// Each value must lie in the range take accepts, since writeconfig may put it in a file that is
// read back. The keys come from defaultkeys, as the controls' own reset does, so the two cannot
// drift apart.
Config configdefaults(void)
{
    Config c;
    for (int a = 0; a < ACTIONS; a++)
        c.keys[a] = defaultkeys(a);
    c.mouseturn = 1;
    c.sensitivity = 0.15;
    c.invert = 0;
    c.fullscreen = 0;
    c.winw = 960;
    c.winh = 720;
    c.scaling = SCALE_SHARP;
    c.vsync = 0;
    c.volume = 7;
    c.mute = 0;
    c.classic = 0;
    c.overlay = 1;
    return c;
}

std::string keyname(int scancode)
{
    const char *n = SDL_GetScancodeName((SDL_Scancode)scancode);
    std::string s = n != nullptr ? n : "";
    // A comma parts the names of a list, and a semicolon after a blank starts
    // a comment: the keys named so go by words.
    size_t at = s.find_first_of(",;");
    // Only the mark is replaced: "," becomes "Comma", and a name such as "Keypad ," would become
    // "Keypad Comma".
    if (at != std::string::npos)
        s = s.substr(0, at) + (s[at] == ',' ? "Comma" : "Semicolon");
    return s;
}

int keyfromname(const std::string &name)
{
    // The bare marks are refused, so each of these keys has just its word as a name in the file.
    if (name.empty() || name.find_first_of(",;") != std::string::npos)
        return -1;
    std::string sdl = name;
    std::string low = lower(name);
    // Undoes keyname at the end of the name, in any case: "COMMA" becomes ",". The part before the
    // word is kept, so a longer name ending in it is turned back as well.
    for (auto [word, ch] : {std::pair<const char *, const char *>{"comma", ","}, {"semicolon", ";"}}) {
        size_t n = std::strlen(word);
        if (low.size() >= n && low.compare(low.size() - n, n, word) == 0)
            sdl = name.substr(0, name.size() - n) + ch;
    }
    SDL_Scancode sc = SDL_GetScancodeFromName(sdl.c_str());
    return sc == SDL_SCANCODE_UNKNOWN ? -1 : (int)sc;
}

// Gives 1 when the file was read, even if lines in it were ignored, 0 when there is none and -1
// when it cannot be read. In the last two cases c is untouched, so the caller must pass it in
// already holding the defaults.
int readconfig(const std::string &path, Config *c, FILE *err)
{
    std::string text;
    if (!slurp(path, &text)) {
        if (errno == ENOENT || errno == ENOTDIR)
            return 0;
        if (err != nullptr)
            std::fprintf(err, "bombmaze: %s: %s; the settings are the defaults\n", path.c_str(), std::strerror(errno));
        return -1;
    }
    Pass p;
    p.text = &text;
    p.path = path.c_str();
    p.err = err;
    p.c = c;
    parse(&p);
    onekeyoneaction(&p);
    return 1;
}

int writeconfig(const std::string &path, const Config &c)
{
    std::string text =
        "; bombmaze's settings, read at every start. Each line is name = value; a\n"
        "; key is a list of SDL key names parted by commas (Comma and Semicolon name\n"
        "; those keys). A bad line is named on standard error and the default used.\n";
    const char *section = "";
    for (const Setting &st : settings) {
        // A header goes out whenever the section differs from the row before, so the table must
        // keep each section's rows together or the header would be repeated.
        if (std::strcmp(section, st.section) != 0) {
            section = st.section;
            text += std::string("\n[") + section + "]\n";
        }
        text += std::string("; ") + st.comment + "\n" + entry(st, c) + "\n";
    }
    return writetext(path, text);
}

int updateconfig(const std::string &path, const Config &was, const Config &now)
{
    std::string text;
    // Only a missing file is written afresh. One that exists but cannot be read is left alone and
    // 0 returned, since writing would replace settings nobody has seen.
    if (!slurp(path, &text))
        return errno == ENOENT || errno == ENOTDIR ? writeconfig(path, now) : 0;
    Pass p;
    p.text = &text;
    p.path = path.c_str();
    p.err = nullptr;
    // With no Config the handler stops after noting the line. onekeyoneaction must not follow this
    // pass, for it works on the Config.
    p.c = nullptr;
    parse(&p);

    std::vector<std::string> lines;
    for (size_t at = 0;;) {
        size_t nl = text.find('\n', at);
        lines.push_back(text.substr(at, nl == std::string::npos ? std::string::npos : nl - at));
        if (nl == std::string::npos)
            break;
        at = nl + 1;
    }
    std::map<int, std::vector<std::string>> after;  // line -> what goes in after it
    std::map<std::string, std::vector<std::string>> newsections;
    std::vector<std::string> neworder;
    bool changed = false;
    for (const Setting &st : settings) {
        // Compared as text, so a change too small for show to print does not touch the file.
        if (show(st, was) == show(st, now))
            continue;
        changed = true;
        auto w = p.where.find(&st);
        if (w != p.where.end()) {
            lines[(size_t)w->second - 1] = entry(st, now);
            continue;
        }
        auto end = p.sectionend.find(st.section);
        // Either way this makes the list when it is not there yet, and the reference lets both
        // cases share the pushes below.
        std::vector<std::string> &into = end != p.sectionend.end() ? after[end->second] : newsections[st.section];
        // Still empty means this is the section's first new setting, so it is listed once.
        // neworder keeps the table's order, which the map would replace by the alphabet's.
        if (end == p.sectionend.end() && into.empty())
            neworder.push_back(st.section);
        into.push_back(std::string("; ") + st.comment);
        into.push_back(entry(st, now));
    }
    if (!changed)
        return 1;
    // Every line ends with a line feed, the last one too.
    if (lines.back().empty())
        lines.pop_back();
    std::string out;
    for (size_t i = 0; i < lines.size(); i++) {
        out += lines[i] + "\n";
        auto a = after.find((int)i + 1);
        if (a != after.end())
            for (const std::string &s : a->second)
                out += s + "\n";
    }
    for (const std::string &sec : neworder) {
        out += "\n[" + sec + "]\n";
        for (const std::string &s : newsections[sec])
            out += s + "\n";
    }
    return writetext(path, out);
}

}  // namespace bombmaze
