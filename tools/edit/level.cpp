/*
 * Holds a level as raw lines in which each two bytes are one cell, a letter then a digit, and does
 * the editing on them. parse and bytes turn a file's text into lines and back, and readlevel and
 * writelevel put file access round them. A stroke is made of two parts: shape lists the cells, and
 * put writes one paint into one cell, growing the grid if needed. The history functions keep whole
 * copies of the level, so undo and redo only move an index and copy a state out.
 */
#include "level.h"


#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "assets/atomic.h"
#include "base/files.h"
#include "world/kinds.h"

namespace bombmaze {

// The order is a contract: put takes an index into this list, and the first four entries must
// match KIND_FLOOR to KIND_START. The list is built on the first call and shared afterwards.
const std::vector<Paint> &paints()
{
    static const std::vector<Paint> all = [] {
        std::vector<Paint> v = {{"floor", ' ', ' '}, {"wall", 'Z', ' '}, {"breakable", 'z', ' '}, {"start", 'P', ' '}};
        for (const Kind &k : KINDS)
            if (k.letter != 0)
                v.push_back({k.name, k.letter, ' '});
        // A pick-up's name is long for the list of kinds: its first word ("bomb" of "bomb pick-up") after a +.
        std::vector<Paint> hidden;
        for (const Kind &k : KINDS)
            if (k.digit != 0) {
                const std::string name = k.name, word = name.substr(0, name.find(' '));
                v.push_back({"+" + word, ' ', k.digit});
                hidden.push_back({"z+" + word, 'z', k.digit});
            }
        // Joined on last so that the paints with a blank letter stay together, ahead of their "z+"
        // twins.
        v.insert(v.end(), hidden.begin(), hidden.end());
        return v;
    }();
    return all;
}

const char *const brushname[BRUSHES] = {"dot", "line", "box", "filled box"};

int width(const Level &l)
{
    // Starts at 1 so that a level of empty lines still has a width; the division leaves out a lone
    // last byte.
    size_t w = 1;
    for (const std::string &s : l.lines)
        w = std::max(w, s.size() / 2);
    return (int)w;
}

int height(const Level &l)
{
    return l.lines.empty() ? 1 : (int)l.lines.size();
}

bool hascell(const Level &l, int x, int r)
{
    // The sign of x is tested before the cast, which would turn a negative into a huge number.
    return r >= 0 && r < (int)l.lines.size() && x >= 0 && (size_t)x * 2 + 2 <= l.lines[r].size();
}

std::string cell(const Level &l, int x, int r)
{
    return hascell(l, x, r) ? l.lines[r].substr((size_t)x * 2, 2) : "";
}

// A pick-up paint has a blank letter, so over "P " it changes only the digit and the start stays.
// The floor paint has a blank digit too, so it clears both bytes.
int put(Level &l, int x, int r, int kind)
{
    if (x < 0 || r < 0 || kind < 0 || kind >= (int)paints().size())
        return 0;
    if (l.lines.size() <= (size_t)r)
        l.lines.resize((size_t)r + 1);
    // Taken only after the lines have grown, since growing the vector can move its strings and
    // leave a reference dangling.
    std::string &s = l.lines[r];
    // A lone byte after the last pair becomes a pair's letter, with a blank digit.
    if (s.size() % 2 != 0 && s.size() < (size_t)x * 2 + 2)
        s += ' ';
    while (s.size() < (size_t)x * 2 + 2)
        s += "  ";
    char letter = s[(size_t)x * 2], digit = s[(size_t)x * 2 + 1];
    const Paint &p = paints()[(size_t)kind];
    char nl = p.letter, nd = p.digit;
    // A pick-up may share the cell of a start or an enemy; anything else becomes floor.
    if (nl == ' ' && nd != ' ' && (letter == 'P' || kind_of_letter(letter) != nullptr))
        nl = letter;
    if (nl == letter && nd == digit)
        return 0;
    s[(size_t)x * 2] = nl;
    s[(size_t)x * 2 + 1] = nd;
    return 1;
}

void resize(Level &l, int w, int h)
{
    l.lines.resize((size_t)h);
    for (std::string &s : l.lines) {
        // Rounds down to whole pairs: with w 5, a line of 7 bytes is cut to 6, then filled to 10.
        s.resize(std::min(s.size(), (size_t)w * 2) / 2 * 2);
        while (s.size() < (size_t)w * 2)
            s += "  ";
    }
}

Level blank(int w, int h)
{
    Level l;
    for (int r = 0; r < h; r++) {
        std::string s;
        for (int x = 0; x < w; x++)
            s += x == 0 || r == 0 || x == w - 1 || r == h - 1 ? "Z " : "  ";
        l.lines.push_back(s);
    }
    // With a side of 2 or less every cell is border, so there is no room for a start.
    if (w > 2 && h > 2)
        put(l, 1, 1, KIND_START);
    return l;
}

// Text ending in a line feed gives an empty last line, and empty text gives one empty line; bytes
// relies on this to give back the same text.
Level parse(const std::string &b)
{
    Level l;
    size_t from = 0;
    for (;;) {
        size_t nl = b.find('\n', from);
        l.lines.push_back(b.substr(from, nl == std::string::npos ? std::string::npos : nl - from));
        if (nl == std::string::npos)
            return l;
        from = nl + 1;
    }
}

std::string bytes(const Level &l)
{
    std::string out;
    for (size_t i = 0; i < l.lines.size(); i++) {
        if (i > 0)
            out += '\n';
        out += l.lines[i];
    }
    return out;
}

int readlevel(const std::string &path, Level *l, std::string *why)
{
    std::string b;
    if (!read_whole(path.c_str(), EDIT_MAXFILE, &b, why))
        return 0;
    *l = parse(b);
    return 1;
}

int writelevel(const std::string &path, const Level &l, std::string *why, bool makedir)
{
    const std::string b = bytes(l);
    return writeatomic(
        path.c_str(), [&](FILE *f) { return std::fwrite(b.data(), 1, b.size(), f) == b.size() ? 1 : 0; }, why, makedir);
}

std::vector<std::pair<int, int>> shape(int brush, int x0, int r0, int x1, int r1)
{
    std::vector<std::pair<int, int>> out;
    if (brush == BRUSH_DOT) {
        out.push_back({x1, r1});
    } else if (brush == BRUSH_LINE) {
        // Bresenham's line: every cell it passes once, ends included.
        int dx = std::abs(x1 - x0), dy = -std::abs(r1 - r0);
        int sx = x0 < x1 ? 1 : -1, sy = r0 < r1 ? 1 : -1;
        int err = dx + dy, x = x0, r = r0;
        for (;;) {
            out.push_back({x, r});
            if (x == x1 && r == r1)
                break;
            // Both tests use this one value, so a single pass can step both ways and move
            // diagonally. From (0, 0) to (3, 1) err starts at 2, and the cells are (0, 0), (1, 0),
            // (2, 1), (3, 1).
            int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x += sx;
            }
            if (e2 <= dx) {
                err += dx;
                r += sy;
            }
        }
    } else {
        // Sorted so that a stroke can be drawn in any direction.
        int xa = std::min(x0, x1), xb = std::max(x0, x1), ra = std::min(r0, r1), rb = std::max(r0, r1);
        for (int r = ra; r <= rb; r++)
            for (int x = xa; x <= xb; x++)
                if (brush == BRUSH_FILL || r == ra || r == rb || x == xa || x == xb)
                    out.push_back({x, r});
    }
    return out;
}

void hist_start(History &h, const Level &l)
{
    h.states.assign(1, l);
    h.at = 0;
}

namespace {

// The extra byte per line makes empty lines count towards the limit too.
long long size(const Level &l)
{
    long long n = 0;
    for (const std::string &s : l.lines)
        n += (long long)s.size() + 1;
    return n;
}

}  // namespace

void hist_push(History &h, const Level &l)
{
    if (!h.states.empty() && h.states[h.at].lines == l.lines)
        return;
    // Cuts off the states that redo could have reached before the new one goes on the end.
    h.states.resize(h.states.empty() ? 0 : h.at + 1);
    h.states.push_back(l);
    long long total = 0;
    for (const Level &s : h.states)
        total += size(s);
    size_t drop = 0;
    // Only counts what must go, so that the erase below shifts the vector once. With 1001 small
    // states drop ends at 1.
    while (h.states.size() - drop > 2 && (h.states.size() - drop > (size_t)HISTORY_STEPS || total > HISTORY_BYTES))
        total -= size(h.states[drop++]);
    h.states.erase(h.states.begin(), h.states.begin() + (long)drop);
    h.at = h.states.size() - 1;
}

int undo(History &h, Level *l)
{
    if (h.at == 0 || h.states.empty())
        return 0;
    *l = h.states[--h.at];
    return 1;
}

int redo(History &h, Level *l)
{
    // Adding to at, rather than taking 1 from the size, keeps an empty history from wrapping
    // round.
    if (h.at + 1 >= h.states.size())
        return 0;
    *l = h.states[++h.at];
    return 1;
}

}  // namespace bombmaze
