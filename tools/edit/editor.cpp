#include "editor.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "assets/pictures.h"
#include "base/keys.h"
#include "base/paths.h"
#include "base/units.h"
#include "draw.h"
#include "platform/common/common.h"
#include "platform/controls.h"
#include "platform/ints.h"
#include "platform/pointer.h"
#include "platform/vga.h"
#include "render/engine.h"
#include "world/map.h"

extern char **environ;

namespace bombmaze {

Editor ed;
std::string edit_custom;
std::string edit_game = "bombmaze";
std::vector<std::string> edit_gameargs;
std::string edit_rescue;

namespace {

// Set-1 codes of the keys the editor reads beside those of base/keys.h.
enum {
    K_1 = 2,
    K_0 = 11,
    K_BACKSPACE = 14,
    K_R = 19,
    K_Y = 21,
    K_U = 22,
    K_O = 24,
    K_P = 25,
    K_LBRACKET = 26,
    K_RBRACKET = 27,
    K_CTRL = 29,
    K_A = 30,
    K_S = 31,
    K_H = 35,
    K_LSHIFT = 42,
    K_Z = 44,
    K_C = 46,
    K_V = 47,
    K_B = 48,
    K_N = 49,
    K_RSHIFT = 54,
    K_F1 = 59,
    K_DELETE = 83,
};

constexpr int NEW_W = 15, NEW_H = 11;          // a new level's size when there is none to go by
constexpr int NOTE_MS = 4000;                  // a word to the player shows this long
constexpr int REPEAT_MS = 300, EVERY_MS = 50;  // a held arrow moves again after, and then every

unsigned char screen[64000];
bool dirty = true;             // the screen no longer shows the editor as it is
unsigned char was[128];        // the key table as the last pass saw it
int wasbuttons;                // and the buttons
int lastpx = -1, lastpy = -1;  // the pointer's last pixel
int strokeby;                  // what holds the stroke: a key code, or -POINTER_LEFT / -POINTER_RIGHT
int repeat[4];                 // `time` of each arrow's next move while it is held

bool pressed(int k)
{
    return keypressed[k] && !was[k];
}

bool shift(void)
{
    return keypressed[K_LSHIFT] || keypressed[K_RSHIFT];
}

// The character a key types on the US layout, plain or with Shift; 0 none.
char typed(int code, bool up)
{
    static const struct {
        int first;
        const char *plain, *shifted;
    } rows[] = {
        {2, "1234567890-=", "!@#$%^&*()_+"},
        {16, "qwertyuiop[]", "QWERTYUIOP{}"},
        {30, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
        {43, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
        {57, " ", " "},
    };
    for (const auto &row : rows) {
        int n = (int)std::strlen(row.plain);
        if (code >= row.first && code < row.first + n)
            return (up ? row.shifted : row.plain)[code - row.first];
    }
    return 0;
}

// The pass is over: what it saw is what the next pass compares with.
void endpass(void)
{
    for (int k = 0; k < 128; k++)
        was[k] = keypressed[k];
    wasbuttons = pointerbuttons;
}

void note(const std::string &s, bool err = false)
{
    ed.note = s;
    ed.noteerr = err;
    ed.noteuntil = time + NOTE_MS;
    dirty = true;
}

std::string currentdir(void)
{
    char buf[PATH_MAX];
    return getcwd(buf, sizeof buf) != nullptr ? buf : ".";
}

std::string basename(const std::string &path)
{
    return path.substr(path.rfind('/') + 1);
}

// Why the game refuses the level, in the checker's words.
std::string reason(void)
{
    if (!ed.verdict.whole.empty())
        return ed.verdict.whole[0];
    if (!ed.verdict.marks.empty()) {
        const Mark &m = ed.verdict.marks[0];
        return std::to_string(m.line) + ":" + std::to_string(m.col) + ": " + m.msg;
    }
    return "it does not load";
}

void keepinview(void)
{
    ed.cx = std::clamp(ed.cx, 0, width(ed.level) - 1);
    ed.cr = std::clamp(ed.cr, 0, height(ed.level) - 1);
    int cols = gridcols(ed), rows = gridrows(ed);
    ed.scrollx = std::clamp(std::max(std::min(ed.scrollx, ed.cx), ed.cx - cols + 1), 0, width(ed.level) - cols);
    ed.scrollr = std::clamp(std::max(std::min(ed.scrollr, ed.cr), ed.cr - rows + 1), 0, height(ed.level) - rows);
}

// The view of the level as the game would load it, from the cursor or the
// start, drawn by the game's renderer in a world of its own, which goes at once.
void refreshview(void)
{
    ed.viewok = false;
    dirty = true;
    if (ed.view == VIEW_OFF || !ed.verdict.loads || judged_file().empty())
        return;
    World w;
    if (!load_map(w, judged_file().c_str(), 1))
        return;
    int ex = ed.fromstart ? w.plx : ed.cx, ey = ed.fromstart ? w.ply : w.mapysize - 1 - ed.cr;
    if (!ed.fromstart && getmap(w, ex, ey) != CELL_FLOOR) {
        // A wall under the cursor is seen from the open cell behind it.
        static const int dx[8] = {1, 1, 0, -1, -1, -1, 0, 1}, dy[8] = {0, 1, 1, 1, 0, -1, -1, -1};
        int bx = ex, by = ey;
        for (int k = 0; k < 4 && getmap(w, bx, by) != CELL_FLOOR; k++) {
            bx -= dx[ed.turn];
            by -= dy[ed.turn];
        }
        if (getmap(w, bx, by) == CELL_FLOOR) {
            ex = bx;
            ey = by;
        }
    }
    ed.eyex = ex;
    ed.eyer = w.mapysize - 1 - ey;
    drawscene(w, ex * CELL + HALFCELL, ey * CELL + HALFCELL, 128 << 16, ed.turn * (FULL_TURN / 8), 320, 200,
              ed.viewpix);
    ed.viewok = true;
}

void moveto(int x, int r);

// A stroke: the brush from the cell it started at to the cursor.
void stroke_apply(void)
{
    bool changed = false;
    if (ed.brush == BRUSH_DOT) {
        // Every cell between the last one and this, so that a quick drag leaves no gap.
        for (const auto &c : shape(BRUSH_LINE, ed.lastx, ed.lastr, ed.cx, ed.cr))
            changed = put(ed.level, c.first, c.second, ed.stroking) || changed;
    } else {
        Level l = ed.base;
        for (const auto &c : shape(ed.brush, ed.ax, ed.ar, ed.cx, ed.cr))
            put(l, c.first, c.second, ed.stroking);
        changed = l.lines != ed.level.lines;
        ed.level = std::move(l);
    }
    ed.lastx = ed.cx;
    ed.lastr = ed.cr;
    if (changed)
        edit_changed();
    dirty = true;
}

void stroke_begin(int kind, int by)
{
    ed.stroking = kind;
    strokeby = by;
    ed.ax = ed.lastx = ed.cx;
    ed.ar = ed.lastr = ed.cr;
    ed.base = ed.level;
    stroke_apply();
}

void stroke_end(void)
{
    ed.stroking = -1;
    hist_push(ed.hist, ed.level);
    dirty = true;
}

void stroke_cancel(void)
{
    ed.stroking = -1;
    if (ed.level.lines != ed.base.lines) {
        ed.level = ed.base;
        edit_changed();
    }
    dirty = true;
}

void moveto(int x, int r)
{
    x = std::clamp(x, 0, width(ed.level) - 1);
    r = std::clamp(r, 0, height(ed.level) - 1);
    if (x == ed.cx && r == ed.cr)
        return;
    ed.cx = x;
    ed.cr = r;
    keepinview();
    if (ed.stroking >= 0)
        stroke_apply();
    if (!ed.fromstart)
        refreshview();
    dirty = true;
}

// Shows the editor with a box of these lines until Enter or Y (1) or Escape or N (0).
bool ask(const std::vector<std::string> &lines)
{
    draw_editor(ed, screen);
    draw_box(screen, lines, colour[C_GOLD]);
    blast(screen);
    endpass();
    dirty = true;
    for (;;) {
        waitretrace();
        bool yes = pressed(KEY_ENTER) || pressed(K_Y), no = pressed(KEY_ESC) || pressed(K_N);
        endpass();
        if (yes || no)
            return yes;
    }
}

// The box's lines: a question's words wrapped to the box, then its answers.
std::vector<std::string> question(const std::vector<std::string> &words, const char *answers)
{
    std::vector<std::string> lines;
    for (const std::string &w : words)
        for (const std::string &l : wrap(w, 280))
            lines.push_back(l);
    lines.push_back(answers);
    return lines;
}

// A line of text typed into a box until Enter (1, the text in *out) or Escape (0).
bool prompt(const std::string &title, const std::string &start, std::string *out)
{
    std::string text = start;
    endpass();
    dirty = true;
    for (;;) {
        // The end of a long name, where the typing is.
        std::string shown = text + "_";
        if (shown.size() > 46)
            shown = "..." + shown.substr(shown.size() - 43);
        draw_editor(ed, screen);
        draw_box(screen, {title, shown, "Enter: done   Escape: cancel"}, colour[C_GOLD]);
        blast(screen);
        waitretrace();
        if (pressed(KEY_ENTER)) {
            endpass();
            *out = text;
            return !text.empty();
        }
        if (pressed(KEY_ESC)) {
            endpass();
            return false;
        }
        if (pressed(K_BACKSPACE) && !text.empty())
            text.pop_back();
        for (int k = 1; k < 128; k++) {
            char c = pressed(k) ? typed(k, shift()) : 0;
            if (c != 0 && text.size() < 1024)
                text += c;
        }
        endpass();
    }
}

bool discard_ok(void)
{
    return !ed.modified || ask({"The level has changes not saved.", "Let them go?   Enter: yes   Escape: no"});
}

void save(bool as)
{
    std::string path = ed.path;
    if (as || path.empty()) {
        std::string start = path.empty() ? currentdir() + "/" : path;
        if (!prompt(as ? "Save as:" : "Save the level as:", start, &path))
            return;
        path = absolute(path, currentdir());
        struct stat st;
        if (path != ed.path && stat(path.c_str(), &st) == 0 &&
            !ask(
                question({"There is a file " + basename(path) + " already."}, "Replace it?   Enter: yes   Escape: no")))
            return;
    }
    if (!ed.verdict.loads &&
        !ask(question({"The game refuses this level:", reason()}, "Save it anyway?   Enter: yes   Escape: no"))) {
        note("Not saved");
        return;
    }
    std::string why;
    // The user's directory is the editor's to make; any other must be there.
    if (!writelevel(path, ed.level, &why, path == edit_custom)) {
        note("Could not save " + path + ": " + why + "; the file is as it was", true);
        return;
    }
    ed.path = path;
    ed.saved = bytes(ed.level);
    ed.hasfile = true;
    ed.modified = false;
    note("Saved " + path);
}

void open(void)
{
    if (!discard_ok())
        return;
    std::string dir = ed.path.empty() ? currentdir() : ed.path.substr(0, ed.path.rfind('/'));
    std::string path;
    if (!prompt("Open the level file:", dir + "/", &path))
        return;
    path = absolute(path, currentdir());
    struct stat st;
    std::string why;
    if (stat(path.c_str(), &st) != 0) {
        note("Cannot open " + path + ": " + std::strerror(errno), true);
        return;
    }
    if (!edit_open(path, &why))
        note("Cannot open " + path + ": " + why, true);
}

void newlevel(void)
{
    if (!discard_ok())
        return;
    int w = std::clamp(width(ed.level), 3, EDIT_MAXSIDE), h = std::clamp(height(ed.level), 3, EDIT_MAXSIDE);
    std::string why;
    edit_open("", &why);
    ed.level = blank(w, h);
    hist_start(ed.hist, ed.level);
    ed.cx = ed.cr = 1;
    edit_changed();
    note("A new level: S saves it");
}

void resizeby(int dw, int dh)
{
    // A file may be larger than the editor grows a grid: it shrinks from there.
    int w = width(ed.level) + dw, h = height(ed.level) + dh;
    if (w < 1 || h < 1 || (dw > 0 && w > EDIT_MAXSIDE) || (dh > 0 && h > EDIT_MAXSIDE)) {
        note("The grid stays within 1 to " + std::to_string(EDIT_MAXSIDE) + " cells a side");
        return;
    }
    Level l = ed.level;
    resize(l, w, h);
    if (l.lines == ed.level.lines)
        return;
    ed.level = std::move(l);
    hist_push(ed.hist, ed.level);
    edit_changed();
    note(std::to_string(w) + " x " + std::to_string(h) + " cells");
}

// Runs the game to its end; its exit status, or -1 with what happened in *why.
int rungame(const std::vector<std::string> &args, std::string *why)
{
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    int e = args[0].find('/') != std::string::npos
                ? posix_spawn(&pid, args[0].c_str(), nullptr, nullptr, argv.data(), environ)
                : posix_spawnp(&pid, args[0].c_str(), nullptr, nullptr, argv.data(), environ);
    if (e != 0) {
        *why = "Cannot play: cannot start " + args[0] + ": " + std::strerror(e);
        return -1;
    }
    int st = 0;
    while (waitpid(pid, &st, 0) < 0)
        if (errno != EINTR) {
            *why = std::string("Lost the game: ") + std::strerror(errno);
            return -1;
        }
    if (WIFEXITED(st))
        return WEXITSTATUS(st);
    *why = "The game was ended by signal " + std::to_string(WTERMSIG(st));
    return -1;
}

// The level into the custom map of the user's directory, and the game on it;
// the editor's window goes while the game has its own.
void play(void)
{
    if (!ed.verdict.loads) {
        note("Cannot play: the game refuses this level: " + reason(), true);
        return;
    }
    if (edit_custom.empty()) {
        note("Cannot play: no home directory for the custom map", true);
        return;
    }
    std::string why;
    if (!writelevel(edit_custom, ed.level, &why, true)) {
        note("Cannot write the custom map " + edit_custom + ": " + why, true);
        return;
    }
    if (ed.path == edit_custom) {
        ed.saved = bytes(ed.level);
        ed.hasfile = true;
        ed.modified = false;
    }
    std::vector<std::string> args = {edit_game};
    args.insert(args.end(), edit_gameargs.begin(), edit_gameargs.end());
    args.push_back("--map");
    args.push_back(edit_custom);
    inittxt();
    int status = rungame(args, &why);
    initvga();
    SETPAL(palette);
    // `time` catches up with the game's run before the note is timed from it.
    poll_events();
    // Whatever was held when the window went is up now.
    keys_clear();
    pointer_clear();
    endpass();
    if (status == 0)
        note("Back from the game");
    else if (status > 0)
        note("The game ended with status " + std::to_string(status), true);
    else
        note(why, true);
}

std::vector<int> playkeys[ACTIONS];  // the keys bound to the game's actions, kept while the session runs

// The editor's keys mean themselves (Q and E step sideways in play): every
// action but the screenshot and full screen is unbound while it runs.
void unbind(void)
{
    for (int a = 0; a < ACTIONS; a++) {
        playkeys[a] = bindings[a];
        if (a != ACT_SCREENSHOT && a != ACT_FULLSCREEN)
            bindings[a].clear();
    }
}

// The session's end, on the way out of its loop or as the window closes:
// what it set up is put back.
void closing(void)
{
    onquit = nullptr;
    for (int a = 0; a < ACTIONS; a++)
        bindings[a] = playkeys[a];
    pointer_show(0);
}

// The window is closing, or a signal ends the editor, with no chance to ask:
// changes not saved go to the user's directory rather than nowhere, and a
// failure to put them there is said rather than passed over.
void rescue(void)
{
    if (ed.modified) {
        std::string why = "no user directory (neither XDG_DATA_HOME nor HOME)";
        if (!edit_rescue.empty() && writelevel(edit_rescue, ed.level, &why, true))
            why.clear();
        if (why.empty())
            std::fprintf(stderr, "bombmaze-edit: the level's changes not saved are in %s\n", edit_rescue.c_str());
        else
            std::fprintf(stderr, "bombmaze-edit: the level's changes not saved are lost: cannot write %s: %s\n",
                         edit_rescue.empty() ? "them" : edit_rescue.c_str(), why.c_str());
    }
    closing();
}

void arrows(void)
{
    static const int code[4] = {KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN};
    static const int other[4] = {KEY_LINUX_LEFT, KEY_LINUX_RIGHT, KEY_LINUX_UP, KEY_LINUX_DOWN};
    static const int dx[4] = {-1, 1, 0, 0}, dr[4] = {0, 0, -1, 1};
    for (int i = 0; i < 4; i++) {
        bool down = keypressed[code[i]] || keypressed[other[i]];
        bool before = was[code[i]] || was[other[i]];
        if (down && !before) {
            moveto(ed.cx + dx[i], ed.cr + dr[i]);
            repeat[i] = time + REPEAT_MS;
        } else if (down && time - repeat[i] >= 0) {
            moveto(ed.cx + dx[i], ed.cr + dr[i]);
            repeat[i] += EVERY_MS;
        }
    }
}

void mouse(void)
{
    int x = 0, r = 0;
    bool moved = pointerx != lastpx || pointery != lastpy;
    lastpx = pointerx;
    lastpy = pointery;
    bool over = cellunder(ed, pointerx, pointery, &x, &r) != 0;
    // The cursor follows the pointer only as it moves, so that it rests where the arrows put it.
    if (moved && over)
        moveto(x, r);
    int down = pointerbuttons & ~wasbuttons;
    if (ed.stroking >= 0 && strokeby < 0 && !(pointerbuttons & -strokeby))
        stroke_end();
    if (ed.stroking >= 0 || down == 0)
        return;
    int button = down & POINTER_LEFT ? POINTER_LEFT : POINTER_RIGHT;
    if (over) {
        moveto(x, r);
        stroke_begin(button == POINTER_LEFT ? ed.kind : KIND_FLOOR, -button);
    } else if (button == POINTER_LEFT && kindunder(pointerx, pointery) >= 0) {
        ed.kind = kindunder(pointerx, pointery);
        dirty = true;
    }
}

// The keys of the view, which work in the full view too.
bool viewkeys(void)
{
    bool used = true;
    if (pressed(K_V)) {
        ed.view = (ed.view + 1) % VIEWS;
    } else if (pressed(KEY_Q)) {
        ed.turn = (ed.turn + 1) % 8;
    } else if (pressed(KEY_E)) {
        ed.turn = (ed.turn + 7) % 8;
    } else if (pressed(K_C)) {
        ed.fromstart = !ed.fromstart;
        note(ed.fromstart ? "The view from the start" : "The view from the cursor");
    } else {
        used = false;
    }
    if (used)
        refreshview();
    return used;
}

// One pass of the editor over the input; false when the player quits.
bool pass(void)
{
    if (ed.help) {
        bool any = (pointerbuttons & ~wasbuttons) != 0;
        for (int k = 1; k < 128; k++)
            any = any || pressed(k);
        if (any) {
            ed.help = false;
            dirty = true;
        }
        return true;
    }
    if (ed.view == VIEW_FULL) {
        if (!viewkeys() && pressed(KEY_ESC)) {
            ed.view = VIEW_CORNER;
            refreshview();
        }
        return true;
    }
    mouse();
    bool ctrl = keypressed[K_CTRL];
    if (ed.stroking >= 0) {
        arrows();
        if (pressed(KEY_ESC))
            stroke_cancel();
        else if (strokeby > 0 && !keypressed[strokeby])
            stroke_end();
        return true;
    }
    if (pressed(KEY_SPACE))
        stroke_begin(ed.kind, KEY_SPACE);
    else if (pressed(K_DELETE) || pressed(K_BACKSPACE))
        stroke_begin(KIND_FLOOR, pressed(K_DELETE) ? K_DELETE : K_BACKSPACE);
    if (ed.stroking >= 0)
        return true;
    arrows();
    for (int k = K_1; k <= K_0; k++)
        if (pressed(k)) {
            ed.kind = k - K_1;
            dirty = true;
        }
    if (viewkeys())
        return true;
    if (pressed(K_B)) {
        ed.brush = (ed.brush + 1) % BRUSHES;
        note(std::string("Brush: ") + brushname[ed.brush]);
    } else if (pressed(K_U) || (ctrl && pressed(K_Z))) {
        if (undo(ed.hist, &ed.level))
            edit_changed();
        else
            note("Nothing to undo");
    } else if (pressed(K_R) || (ctrl && pressed(K_Y))) {
        if (redo(ed.hist, &ed.level))
            edit_changed();
        else
            note("Nothing to redo");
    } else if (pressed(K_LBRACKET)) {
        resizeby(-1, 0);
    } else if (pressed(K_RBRACKET)) {
        resizeby(1, 0);
    } else if (pressed(KEY_MINUS)) {
        resizeby(0, -1);
    } else if (pressed(KEY_EQUALS)) {
        resizeby(0, 1);
    } else if (pressed(K_N)) {
        newlevel();
    } else if (pressed(K_O)) {
        open();
    } else if (pressed(K_S)) {
        save(false);
    } else if (pressed(K_A)) {
        save(true);
    } else if (pressed(K_P)) {
        play();
    } else if (pressed(K_H) || pressed(K_F1)) {
        ed.help = true;
        dirty = true;
    } else if (pressed(KEY_ESC)) {
        return !discard_ok();
    }
    return true;
}

}  // namespace

std::string edit_rescue_name(std::time_t when, long pid)
{
    std::tm t{};
    localtime_r(&when, &t);
    char name[64];
    std::snprintf(name, sizeof name, "edit-unsaved-%04d%02d%02d-%02d%02d%02d-%ld", t.tm_year + 1900, t.tm_mon + 1,
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, pid);
    return name;
}

void edit_changed(void)
{
    ed.verdict = judge(ed.level);
    ed.modified = !ed.hasfile || bytes(ed.level) != ed.saved;
    keepinview();
    refreshview();
    dirty = true;
}

int edit_open(const std::string &path, std::string *why)
{
    Level l;
    bool exists = false;
    struct stat st;
    if (!path.empty() && (stat(path.c_str(), &st) == 0 || errno != ENOENT)) {
        if (!readlevel(path, &l, why))
            return 0;
        exists = true;
    }
    if (!exists)
        l = blank(NEW_W, NEW_H);
    ed.level = l;
    ed.path = path;
    ed.hasfile = exists;
    ed.saved = exists ? bytes(l) : "";
    hist_start(ed.hist, l);
    ed.stroking = -1;
    ed.cx = ed.cr = ed.scrollx = ed.scrollr = 0;
    // The cursor starts on the start cell, the first where there are more:
    // one look at each pair, so that a file of many lines opens at once.
    bool found = false;
    for (size_t r = 0; r < l.lines.size() && !found; r++)
        for (size_t x = 0; x * 2 + 2 <= l.lines[r].size() && !found; x++)
            if (l.lines[r][x * 2] == 'P') {
                ed.cx = (int)x;
                ed.cr = (int)r;
                found = true;
            }
    ed.note.clear();
    edit_changed();
    if (!exists && !path.empty())
        note("A new file: S saves it as " + basename(path));
    else if (exists && !ed.verdict.loads)
        note("The game refuses this file: the marks say why", true);
    return 1;
}

void edit_session(void)
{
    edit_colours();
    edit_changed();
    unbind();
    pointer_show(1);
    onquit = rescue;
    initvga();
    SETPAL(palette);
    kbd_init(1);
    timer_init(1);
    settimer(1000);
    // A fresh key table: a key held as the last session ended is no press in this one.
    keys_clear();
    pointer_clear();
    std::memset(was, 0, sizeof was);
    wasbuttons = 0;
    lastpx = lastpy = -1;
    dirty = true;
    for (;;) {
        if (!ed.note.empty() && time - ed.noteuntil >= 0) {
            ed.note.clear();
            dirty = true;
        }
        if (dirty) {
            draw_editor(ed, screen);
            blast(screen);
            dirty = false;
        }
        waitretrace();
        bool going = pass();
        endpass();
        if (!going)
            break;
    }
    kbd_init(0);
    settimer(0);
    timer_init(0);
    inittxt();
    closing();
}

}  // namespace bombmaze
