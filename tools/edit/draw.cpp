/*
 * Paints the level editor's screen into a 320 x 200 buffer of palette indexes, reading the
 * editor's state without changing it. edit_colours must run first, since the drawing takes its
 * colours from the table it fills. draw_editor then picks the help page, the full view or the
 * usual panels, which are built from small fill, tile and text helpers. Those helpers end in one
 * clipped pixel write, and its clip rectangle is shared state that the grid narrows and restores.
 * The grid's size and place are worked out afresh from the level on each call, so painting and
 * mouse hit tests agree.
 */
#include "draw.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "assets/pictures.h"
#include "world/kinds.h"

namespace bombmaze {

unsigned char colour[C_COLOURS];

namespace {

constexpr int W = 320, H = 200;

// The keys the screen always shows; H shows them all.
const char *const keylines[3] = {
    "Arrows/mouse move  Space/click draw  Del/right erase",
    "1-0 kind  B brush  U R undo redo  [ ] - = size",
    "V view Q E turn C eye  S save P play  H keys Esc quit",
};

// Drawing stays inside this rectangle.
Rect clip = {0, 0, W, H};

// Pixels outside clip are dropped silently, so callers may pass shapes that hang over an edge.
// Without the test, a pixel past the right edge would land at the start of the next row.
void put(unsigned char *buf, int x, int y, unsigned char c)
{
    if (x >= clip.x && y >= clip.y && x < clip.x + clip.w && y < clip.y + clip.h)
        buf[y * W + x] = c;
}

void fill(unsigned char *buf, int x, int y, int w, int h, unsigned char c)
{
    for (int j = y; j < y + h; j++)
        for (int i = x; i < x + w; i++)
            put(buf, i, j, c);
}

// The border grows inwards: the outer edge is exactly x, y, w, h whatever the thickness.
void frame(unsigned char *buf, int x, int y, int w, int h, int thick, unsigned char c)
{
    fill(buf, x, y, w, thick, c);
    fill(buf, x, y + h - thick, w, thick, c);
    fill(buf, x, y, thick, h, c);
    fill(buf, x + w - thick, y, thick, h, c);
}

// An icon of the overlay scaled to size x size, colour 0 left alone.
void icon(unsigned char *buf, int x, int y, int size, int i)
{
    for (int r = 0; r < size; r++)
        for (int c = 0; c < size; c++) {
            // Nearest-pixel scaling. The source row is truncated to a whole number before it is
            // multiplied by ICON_W, so the order of these factors matters: multiplying first would
            // pick a byte from the middle of some other row.
            unsigned char v = hudicon[i][r * ICON_H / size * ICON_W + c * ICON_W / size];
            if (v != 0)
                put(buf, x + c, y + r, v);
        }
}

void floortile(unsigned char *buf, int x, int y, int s)
{
    fill(buf, x, y, s, s, colour[C_FLOOR]);
    // The line runs along the right and bottom edges only, so neighbouring tiles have one line
    // between them, not two. Tiles under 6 pixels go without, which keeps all their pixels for the
    // floor.
    if (s >= 6) {
        fill(buf, x + s - 1, y, 1, s, colour[C_GRIDLINE]);
        fill(buf, x, y + s - 1, s, 1, colour[C_GRIDLINE]);
    }
}

// Solid stone: lit from the top left.
void walltile(unsigned char *buf, int x, int y, int s)
{
    fill(buf, x, y, s, s, colour[C_WALL]);
    fill(buf, x, y, s, 1, colour[C_WALL_LIGHT]);
    fill(buf, x, y, 1, s, colour[C_WALL_LIGHT]);
    // The dark edges come after the light ones and so own the two corners they share, top right
    // and bottom left.
    fill(buf, x, y + s - 1, s, 1, colour[C_WALL_DARK]);
    fill(buf, x + s - 1, y, 1, s, colour[C_WALL_DARK]);
}

// Bricks in two courses, the joints offset: a wall a blast breaks.
void bricktile(unsigned char *buf, int x, int y, int s)
{
    fill(buf, x, y, s, s, colour[C_BRICK]);
    unsigned char m = colour[C_MORTAR];
    // At s = 12 the mortar lines lie at rows 0 and 6; the upper course has its joint at column 6,
    // rows 1 to 5, and the lower one at column 0, rows 7 to 11.
    int half = s / 2;
    fill(buf, x, y, s, 1, m);
    fill(buf, x, y + half, s, 1, m);
    fill(buf, x + half, y + 1, 1, half - 1, m);
    fill(buf, x, y + half + 1, 1, s - half - 1, m);
}

// The start: an arrow the way the player faces at first, along growing column.
void arrow(unsigned char *buf, int x, int y, int s)
{
    int m = std::max(1, s / 6);
    // Each column is filled to a distance from this middle line that shrinks to the right. At s =
    // 12, m is 2 and mid 5.5: column 2 allows 3.85, which fills rows 2 to 9, and column 8 allows
    // 0.55, which leaves rows 5 and 6 as the tip.
    float mid = (float)(s - 1) / 2.0f;
    for (int r = m; r < s - m; r++)
        for (int c = m; c < s - m; c++)
            if (std::fabs((float)r - mid) <= (float)(s - m - 1 - c) * 0.55f)
                put(buf, x + c, y + r, colour[C_START]);
}

// Hatching for a place in the grid where the level has no complete two-byte cell, so that it can't
// be mistaken for floor.
void nocell(unsigned char *buf, int x, int y, int s)
{
    fill(buf, x, y, s, s, colour[C_NOCELL]);
    for (int r = 0; r < s; r++)
        for (int c = 0; c < s; c++)
            if ((c + r) % 3 == 0)
                put(buf, x + c, y + r, colour[C_GRIDLINE]);
}

// One cell, as its two bytes say: the letter's tile, then the digit's pick-up,
// full size on open floor, smaller where it shares the cell.
void tile(unsigned char *buf, int x, int y, int s, const std::string &c)
{
    if (c.size() != 2) {
        nocell(buf, x, y, s);
        return;
    }
    char letter = c[0], digit = c[1];
    // Stays true only for plain floor, where the pick-up may use the whole tile. Any new letter
    // that draws something of its own must clear it, or the pick-up will be painted over that at
    // full size.
    bool open = true;
    switch (letter) {
    case 'Z':
        walltile(buf, x, y, s);
        open = false;
        break;
    case 'z':
        bricktile(buf, x, y, s);
        open = false;
        break;
    case 'P':
        floortile(buf, x, y, s);
        arrow(buf, x, y, s);
        open = false;
        break;
    default:
        floortile(buf, x, y, s);
        if (const Kind *object = kind_of_letter(letter)) {
            icon(buf, x, y, s, object->icon);
            open = false;
        }
        break;
    }
    const Kind *pickup = kind_of_digit(digit);
    if (pickup == nullptr)
        return;
    int pick = pickup->icon;
    if (open) {
        icon(buf, x, y, s, pick);
    } else if (letter == 'z') {
        // Centred, with the bricks showing round it: at s = 12 the icon is 7 pixels wide and
        // starts 2 in.
        int k = s / 2 + 1;
        icon(buf, x + (s - k) / 2, y + (s - k) / 2, k, pick);
    } else {
        // In the bottom right corner, so the object stays recognisable: at s = 12 the icon is 8
        // pixels wide and starts 4 in.
        int k = s * 2 / 3;
        icon(buf, x + s - k, y + s - k, k, pick);
    }
}

// What a cell holds, in words.
std::string describe(const std::string &c)
{
    if (c.size() != 2)
        return "no cell";
    std::string what;
    switch (c[0]) {
    case 'Z': what = "wall"; break;
    case 'z': what = "breakable"; break;
    case 'P': what = "start"; break;
    default:
        if (const Kind *object = kind_of_letter(c[0]))
            what = object->name;
        else
            what = c[0] == ' ' ? "floor" : std::string("floor '") + c[0] + "'";
        break;
    }
    const Kind *pickup = kind_of_digit(c[1]);
    if (pickup == nullptr)
        return what;
    // A pick-up on plain floor goes by its name alone; on anything else, an unknown letter's floor
    // included, both are named.
    return what == "floor" ? pickup->name : what + " + " + pickup->name;
}

// Left edge of the shown cells, centred in the grid's area. A level of 15 x 11 has cells of 10
// pixels, so the columns take 150 of 160 and start at 5.
int originx(const Editor &e)
{
    return GRID_AREA.x + (GRID_AREA.w - gridcols(e) * cellsize(e)) / 2;
}

int originy(const Editor &e)
{
    return GRID_AREA.y + (GRID_AREA.h - gridrows(e) * cellsize(e)) / 2;
}

// The game's cell numbers: column, and row counted from the bottom.
std::string where(const Editor &e, int x, int r)
{
    return std::to_string(x) + "," + std::to_string(height(e.level) - 1 - r);
}

// Indexed by the editor's turn, in eighths of a circle anticlockwise from east. The order must
// match the angle drawgrid computes from the same number.
const char *const facing[8] = {"east", "north-east", "north", "north-west",
                               "west", "south-west", "south", "south-east"};

void drawgrid(const Editor &e, unsigned char *buf)
{
    int s = cellsize(e);
    // The cursor's frame and the eye's line can reach past the outermost cells; this keeps them
    // off the neighbouring panels.
    clip = GRID_AREA;
    fill(buf, GRID_AREA.x, GRID_AREA.y, GRID_AREA.w, GRID_AREA.h, colour[C_BACK]);
    for (int r = e.scrollr; r < e.scrollr + gridrows(e); r++)
        for (int x = e.scrollx; x < e.scrollx + gridcols(e); x++) {
            Rect c = cellrect(e, x, r);
            tile(buf, c.x, c.y, s, cell(e.level, x, r));
        }
    // Warnings first, so that an error at the same cell shows over one.
    for (int pass = 0; pass < 2; pass++)
        for (const Mark &m : e.verdict.marks) {
            Rect c = cellrect(e, m.x, m.r);
            if (c.w != 0 && m.error == pass)
                frame(buf, c.x, c.y, s, s, s >= 7 ? 2 : 1, colour[m.error ? C_ERROR : C_WARNING]);
        }
    if (e.view != VIEW_OFF && e.viewok) {
        // Where the view looks from, and which way.
        int ex = e.eyex, er = e.eyer;
        Rect c = cellrect(e, ex, er);
        // Screen rows grow downwards while the angle grows anticlockwise, hence the minus before
        // the sine below: turn 2 is north, and its line goes up.
        double a = e.turn * 3.14159265358979 / 4;
        if (c.w != 0)
            for (int i = 0; i <= s / 2 + 1; i++)
                put(buf, c.x + s / 2 + (int)std::lround(std::cos(a) * i),
                    c.y + s / 2 - (int)std::lround(std::sin(a) * i), colour[C_EYE]);
    }
    Rect c = cellrect(e, e.cx, e.cr);
    if (c.w != 0) {
        // One pixel outside the cell, so it doesn't cover an error or warning frame on the same
        // cell.
        frame(buf, c.x - 1, c.y - 1, s + 2, s + 2, 1, colour[C_CURSOR]);
        // While a line or box is being drawn, the cell it started from is framed too. The dot
        // brush has no fixed end to show.
        if (e.stroking >= 0 && e.brush != BRUSH_DOT) {
            Rect a = cellrect(e, e.ax, e.ar);
            if (a.w != 0)
                frame(buf, a.x, a.y, s, s, 1, colour[C_CURSOR]);
        }
    }
    // The other panels lie outside GRID_AREA, so with the narrow clip left in place none of their
    // fills or text would appear.
    clip = {0, 0, W, H};
}

void drawcorner(const Editor &e, unsigned char *buf)
{
    const Rect v = VIEW_AREA;
    // Half size is every second pixel of every second row, copied straight into buf without the
    // clip test. The full view never gets here, as draw_editor handles it first, so the messages
    // below need only tell off from refused.
    if (e.view == VIEW_CORNER && e.viewok) {
        for (int y = 0; y < v.h; y++)
            for (int x = 0; x < v.w; x++)
                buf[(v.y + y) * W + v.x + x] = e.viewpix[y * 2 * W + x * 2];
        return;
    }
    fill(buf, v.x, v.y, v.w, v.h, colour[C_PANEL]);
    std::vector<std::string> lines;
    if (e.view == VIEW_OFF)
        lines = {"The view is off:", "V shows it"};
    else
        lines = {"No view: the game", "refuses this level"};
    for (size_t i = 0; i < lines.size(); i++)
        draw_text(buf, v.x + 8, v.y + 36 + 12 * (int)i, lines[i], colour[C_DIM]);
}

void drawkinds(const Editor &e, unsigned char *buf)
{
    const Rect k = KINDS_AREA;
    fill(buf, k.x, k.y, k.w, k.h, colour[C_PANEL]);
    for (int i = 0; i < EDIT_KINDS; i++) {
        const Paint &p = paints()[(size_t)i];
        // Entries run down the first column, then the second: i = 7 lands at x 240, y 120.
        // kindunder undoes this arithmetic with the same 80, 10 and 5, so change them together.
        int x = k.x + i / 5 * 80, y = k.y + i % 5 * 10;
        if (i == e.kind)
            fill(buf, x, y, 80, 10, colour[C_BACK]);
        tile(buf, x + 2, y + 1, 8, std::string{p.letter, p.digit});
        // The label is the key that picks the kind, so the tenth entry shows 0.
        std::string label = std::to_string((i + 1) % 10) + " " + p.name;
        draw_text(buf, x + 13, y + 1, label, colour[i == e.kind ? C_GOLD : C_TEXT]);
    }
}

// The file's name, its size and the verdict in a word or two.
void drawtitle(const Editor &e, unsigned char *buf)
{
    fill(buf, 0, 0, 160, 10, colour[C_PANEL]);
    // With no slash in the path, rfind gives npos and adding 1 wraps to 0, which keeps the whole
    // string.
    std::string name = e.path.empty() ? "new level" : e.path.substr(e.path.rfind('/') + 1);
    std::string size = " " + std::to_string(width(e.level)) + "x" + std::to_string(height(e.level));
    int warnings = 0;
    for (const Mark &m : e.verdict.marks)
        warnings += m.error == 0;
    std::string verdict = !e.verdict.loads ? "refused"
                          : warnings == 0  ? "loads"
                          : warnings == 1  ? "1 warning"
                                           : std::to_string(warnings) + " warnings";
    int vw = textwidth(verdict);
    // What is left for the name after the verdict, the margins, the size and the star for unsaved
    // changes. The name loses characters from its end until it fits, and may vanish altogether.
    int room = 160 - 4 - vw - 6 - textwidth(size + (e.modified ? "*" : ""));
    while (!name.empty() && textwidth(name) > room)
        name.pop_back();
    draw_text(buf, 2, 1, name + (e.modified ? "*" : "") + size, colour[C_TEXT]);
    unsigned char vc = colour[!e.verdict.loads ? C_ERROR : warnings ? C_WARNING : C_START];
    draw_text(buf, 160 - 2 - vw, 1, verdict, vc);
}

// What the cursor's cell is, or the last word, or why the game refuses the level.
void drawstatus(const Editor &e, unsigned char *buf)
{
    fill(buf, 0, STATUS_Y, W, 20, colour[C_BACK]);
    std::string s;
    unsigned char c = colour[C_TEXT];
    // The first case that applies wins: a mark on the cursor's cell, then a passing note, then a
    // refusal about the whole file, then the first mark elsewhere, and last a plain description of
    // the cell.
    const Mark *m = markat(e.verdict, e.cx, e.cr);
    std::string here = where(e, e.cx, e.cr) + " ";
    if (m != nullptr) {
        // Where the checker would say, as bombmaze-check prints it.
        s = std::to_string(m->line) + ":" + std::to_string(m->col) + ": " + m->msg;
        c = colour[m->error ? C_ERROR : C_WARNING];
    } else if (!e.note.empty()) {
        s = e.note;
        c = colour[e.noteerr ? C_ERROR : C_GOLD];
    } else if (!e.verdict.loads && !e.verdict.whole.empty()) {
        s = "The game refuses it: " + e.verdict.whole[0];
        c = colour[C_ERROR];
    } else if (!e.verdict.loads && !e.verdict.marks.empty()) {
        const Mark &f = e.verdict.marks[0];
        s = "The game refuses it: " + std::to_string(f.line) + ":" + std::to_string(f.col) + ": " + f.msg;
        c = colour[C_ERROR];
    } else {
        s = here + describe(cell(e.level, e.cx, e.cr)) + "   brush: " + brushname[e.brush] +
            "   draws: " + paints()[(size_t)e.kind].name;
    }
    std::vector<std::string> lines = wrap(s, W - 4);
    // Only two lines fit above the keys; the rest of a longer message is dropped.
    for (size_t i = 0; i < lines.size() && i < 2; i++)
        draw_text(buf, 2, STATUS_Y + 10 * (int)i, lines[i], c);
}

void drawkeys(unsigned char *buf)
{
    fill(buf, 0, KEYS_Y, W, H - KEYS_Y, colour[C_PANEL]);
    for (int i = 0; i < 3; i++)
        draw_text(buf, 2, KEYS_Y + 10 * i, keylines[i], colour[C_DIM]);
}

void drawfull(const Editor &e, unsigned char *buf)
{
    if (e.viewok)
        std::memcpy(buf, e.viewpix, sizeof e.viewpix);
    else
        fill(buf, 0, 0, W, H, colour[C_PANEL]);
    // The eye can differ from the cursor because a view from a cell that isn't open floor may be
    // taken from an open cell behind it.
    std::string from = e.fromstart                        ? "the start"
                       : e.eyex == e.cx && e.eyer == e.cr ? "the cursor " + where(e, e.cx, e.cr)
                                                          : where(e, e.eyex, e.eyer) + ", behind the cursor";
    std::string top = e.viewok ? "From " + from + ", facing " + facing[e.turn] : "No view: the game refuses this level";
    for (int pass = 0; pass < 2; pass++) {
        const std::string &s = pass == 0 ? top : std::string("Q E turn   C eye   V back");
        int y = pass == 0 ? 2 : H - 12;
        fill(buf, 0, y - 1, textwidth(s) + 6, 11, colour[C_PANEL]);
        draw_text(buf, 3, y, s, colour[C_TEXT]);
    }
}

void draw_help(unsigned char *buf)
{
    static const char *const page[][2] = {
        {"Arrows, mouse", "move the cursor"},
        {"1 2 3 4 5", "choose: floor, wall, breakable,"},
        {"", "start, tuton,"},
        {"6 7 8 9 0", "muflon, bomb and blast pick-ups,"},
        {"", "and those under a breakable wall"},
        {"Space, left click", "draw; hold and move to draw on"},
        {"Del, right click", "floor, the same way"},
        {"B", "brush: dot, line, box, filled box"},
        {"U or Ctrl+Z", "undo"},
        {"R or Ctrl+Y", "redo"},
        {"[ ]", "one column fewer, one more"},
        {"- =", "one row fewer, one more"},
        {"V", "the view: corner, full screen, off"},
        {"Q E", "turn the view left, right"},
        {"C", "view from the cursor or the start"},
        {"N O", "new level, open a file"},
        {"S A", "save, save as"},
        {"P", "play it in the game (custom map)"},
        {"H, F1", "this page; any key goes back"},
        {"Escape", "quit"},
    };
    fill(buf, 0, 0, W, H, colour[C_BACK]);
    draw_text(buf, 4, 2, "bombmaze-edit: the keys", colour[C_GOLD]);
    // Twenty rows 9 pixels apart put the last at 185. One more would start at 194, with just six
    // pixel rows left in the frame.
    int y = 14;
    for (const auto &line : page) {
        draw_text(buf, 4, y, line[0], colour[C_TEXT]);
        draw_text(buf, 112, y, line[1], colour[C_DIM]);
        y += 9;
    }
}

}  // namespace

void edit_colours(void)
{
    struct Want {
        int id, r, g, b;  // 6-bit components
    };
    const Want want[] = {
        {C_BACK, 4, 4, 6},       {C_PANEL, 9, 10, 14},       {C_FLOOR, 15, 16, 20},     {C_GRIDLINE, 9, 10, 13},
        {C_WALL, 38, 38, 38},    {C_WALL_LIGHT, 52, 52, 52}, {C_WALL_DARK, 22, 22, 22}, {C_BRICK, 43, 24, 12},
        {C_MORTAR, 20, 10, 5},   {C_START, 37, 58, 23},      {C_CURSOR, 63, 63, 63},    {C_ERROR, 63, 12, 12},
        {C_WARNING, 63, 56, 10}, {C_TEXT, 55, 55, 55},       {C_DIM, 36, 37, 40},       {C_GOLD, 63, 50, 9},
        {C_EYE, 16, 48, 63},     {C_NOCELL, 0, 0, 0},
    };
    // Picks the palette entry with the smallest squared distance. For a wanted 38, 38, 38, an
    // entry of 40, 38, 37 scores 4 + 0 + 1 = 5. On a tie the lower index stays.
    for (const Want &w : want) {
        int best = 0;
        long best_d = -1;
        for (int i = 0; i < 256; i++) {
            long dr = palette[i * 3] - w.r, dg = palette[i * 3 + 1] - w.g, db = palette[i * 3 + 2] - w.b;
            long d = dr * dr + dg * dg + db * db;
            if (best_d < 0 || d < best_d) {
                best = i;
                best_d = d;
            }
        }
        colour[w.id] = (unsigned char)best;
    }
}

int cellsize(const Editor &e)
{
    // The level needs at least one column and one line, as both are divisors. 15 x 11 gives
    // min(10, 12) = 10; 100 x 50 gives 1, raised to 4, so only 40 x 35 cells show at once and the
    // rest is reached by scrolling.
    int s = std::min(GRID_AREA.w / width(e.level), GRID_AREA.h / height(e.level));
    return std::clamp(s, 4, 12);
}

int gridcols(const Editor &e)
{
    return std::min(width(e.level), GRID_AREA.w / cellsize(e));
}

int gridrows(const Editor &e)
{
    return std::min(height(e.level), GRID_AREA.h / cellsize(e));
}

Rect cellrect(const Editor &e, int x, int r)
{
    // Callers loop over marks and cursors that may be scrolled away, and test w for 0 before
    // drawing.
    if (x < e.scrollx || r < e.scrollr || x >= e.scrollx + gridcols(e) || r >= e.scrollr + gridrows(e))
        return {0, 0, 0, 0};
    int s = cellsize(e);
    return {originx(e) + (x - e.scrollx) * s, originy(e) + (r - e.scrollr) * s, s, s};
}

int cellunder(const Editor &e, int px, int py, int *x, int *r)
{
    int s = cellsize(e);
    // Negative offsets must be turned away before the division, which rounds towards zero: -3 / 10
    // is 0 and would count as the first cell. *x and *r are left untouched when 0 is returned.
    int dx = px - originx(e), dy = py - originy(e);
    if (px < 0 || dx < 0 || dy < 0 || dx >= gridcols(e) * s || dy >= gridrows(e) * s)
        return 0;
    *x = e.scrollx + dx / s;
    *r = e.scrollr + dy / s;
    return 1;
}

int kindunder(int px, int py)
{
    const Rect k = KINDS_AREA;
    if (px < k.x || py < k.y || px >= k.x + k.w || py >= k.y + k.h)
        return -1;
    // Pixel (245, 123) is 85 across and 23 down: 85 / 80 * 5 + 23 / 10 = 5 + 2 = 7.
    return (px - k.x) / 80 * 5 + (py - k.y) / 10;
}

void draw_editor(const Editor &e, unsigned char *buf)
{
    if (e.help) {
        draw_help(buf);
        return;
    }
    if (e.view == VIEW_FULL) {
        drawfull(e, buf);
        return;
    }
    // Together these six areas cover the whole frame and each paints its own background, so buf
    // needs no clearing first.
    drawtitle(e, buf);
    drawgrid(e, buf);
    drawcorner(e, buf);
    drawkinds(e, buf);
    drawstatus(e, buf);
    drawkeys(buf);
}

void draw_box(unsigned char *buf, const std::vector<std::string> &lines, unsigned char border)
{
    int w = 0;
    for (const std::string &s : lines)
        w = std::max(w, textwidth(s));
    // Eight pixels of margin on each side of the widest line. The width isn't limited to the
    // frame, so long text should go through wrap first or its ends are cut off.
    w += 16;
    int h = (int)lines.size() * 11 + 10;
    int x = (W - w) / 2, y = (H - h) / 2;
    fill(buf, x, y, w, h, colour[C_PANEL]);
    frame(buf, x, y, w, h, 2, border);
    for (size_t i = 0; i < lines.size(); i++)
        draw_text(buf, x + 8, y + 6 + 11 * (int)i, lines[i], colour[i == 0 ? C_GOLD : C_TEXT]);
}

int textwidth(const std::string &s)
{
    // The last character's gap column isn't counted, hence the 1 less.
    return s.empty() ? 0 : (int)s.size() * GLYPH_W - 1;
}

int draw_text(unsigned char *buf, int x, int y, const std::string &s, unsigned char c)
{
    glyph_pixels(s, [&](int gx, int gy) { put(buf, x + gx, y + gy, c); });
    return textwidth(s);
}

std::vector<std::string> wrap(const std::string &s, int w)
{
    // The inverse of textwidth: n characters take n * GLYPH_W - 1 pixels. At least one is allowed
    // however narrow w is, or the loop below would never advance.
    size_t per = (size_t)std::max(1, (w + 1) / GLYPH_W);
    std::vector<std::string> out;
    size_t at = 0;
    while (at < s.size()) {
        size_t n = std::min(per, s.size() - at);
        if (at + n < s.size()) {
            // The search includes the character just after the line, so a word that ends exactly
            // at the limit stays whole: with 5 to a line, "abcde fgh" splits after the e. A space
            // at the line's very start is ignored, since it would give an empty line.
            size_t sp = s.rfind(' ', at + n);
            if (sp != std::string::npos && sp > at)
                n = sp - at;
        }
        out.push_back(s.substr(at, n));
        at += n;
        // Spaces at the break belong to neither line.
        while (at < s.size() && s[at] == ' ')
            at++;
    }
    return out;
}

}  // namespace bombmaze
