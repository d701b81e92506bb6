#include "frontend/besttimes.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "assets/atomic.h"
#include "assets/hudlayout.h"
#include "assets/pictures.h"
#include "base/files.h"
#include "base/paths.h"
#include "frontend/overlay.h"
#include "frontend/screen.h"
#include "frontend/session.h"
#include "platform/ints.h"
#include "platform/vga.h"

namespace bombmaze {

namespace {

// The file: the version line, then "level MS NAME" for each level and
// "episode MS", each line ending in a line feed, and last "sum XXXXXXXX", the
// FNV-1a hash of every byte before it in hex. Any other shape is damage.
const long MAXBEST = 1L << 20;  // far above a list of 99 levels
const int MAXMS = 1 << 30;      // 298 hours: past it a time is no time a game took

uint32_t fnv32(const std::string &s)
{
    uint32_t h = 2166136261u;
    for (unsigned char c : s) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

// A time as the file writes it: decimal digits, no sign or leading zero, at most MAXMS.
bool number(const std::string &s, int &v)
{
    if (s.empty() || s.size() > 10)
        return false;
    long long n = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return false;
        n = n * 10 + (c - '0');
    }
    if (n > MAXMS || (s[0] == '0' && s.size() > 1))
        return false;
    v = (int)n;
    return true;
}

bool printable(const std::string &s)
{
    for (unsigned char c : s)
        if (c < 32 || c > 126)
            return false;
    return !s.empty();
}

// A name beside path that no file holds yet, to set a damaged file aside under.
std::string aside(const std::string &path)
{
    std::string name = path + ".damaged";
    struct stat st;
    for (int k = 2; lstat(name.c_str(), &st) == 0 && k < 1000; k++)
        name = path + ".damaged." + std::to_string(k);
    return name;
}

}  // namespace

std::string best_text(const BestTimes &b)
{
    std::string s = std::string(BEST_HEAD) + "\n";
    for (const auto &l : b.level)
        s += "level " + std::to_string(l.second) + " " + l.first + "\n";
    if (b.episode >= 0)
        s += "episode " + std::to_string(b.episode) + "\n";
    char sum[16];
    std::snprintf(sum, sizeof sum, "%08x", (unsigned)fnv32(s));
    return s + "sum " + sum + "\n";
}

bool best_parse(const std::string &text, BestTimes &out)
{
    size_t at = text.rfind("sum ");
    if (at == std::string::npos || (at > 0 && text[at - 1] != '\n'))
        return false;
    const std::string body = text.substr(0, at), tail = text.substr(at);
    char sum[16];
    std::snprintf(sum, sizeof sum, "%08x", (unsigned)fnv32(body));
    if (tail != std::string("sum ") + sum + "\n")
        return false;
    BestTimes b;
    bool head = false, run = false;
    for (size_t p = 0; p < body.size();) {
        size_t nl = body.find('\n', p);
        if (nl == std::string::npos)
            return false;
        const std::string line = body.substr(p, nl - p);
        p = nl + 1;
        if (!head) {
            if (line != BEST_HEAD)
                return false;
            head = true;
            continue;
        }
        size_t sp = line.find(' ');
        if (sp == std::string::npos)
            return false;
        const std::string what = line.substr(0, sp), rest = line.substr(sp + 1);
        int ms = 0;
        if (what == "episode" && !run && number(rest, ms)) {
            b.episode = ms;
            run = true;
            continue;
        }
        size_t sp2 = rest.find(' ');
        if (what != "level" || sp2 == std::string::npos || !number(rest.substr(0, sp2), ms))
            return false;
        const std::string name = rest.substr(sp2 + 1);
        if (!printable(name) || b.level.count(name) != 0)
            return false;
        b.level[name] = ms;
    }
    if (!head)
        return false;
    out = b;
    return true;
}

int best_read(BestTimes &b, std::string *said)
{
    b = BestTimes();
    const std::string path = joinpath(savedir, BEST_FILE);
    struct stat st;
    if (lstat(path.c_str(), &st) != 0)
        return BEST_READ;
    std::string text;
    bool whole = read_whole(path.c_str(), MAXBEST, &text, nullptr);
    if (whole && best_parse(text, b))
        return BEST_READ;
    // Kept for the player to look at; the next best time starts a new file.
    const std::string to = aside(path);
    bool moved = std::rename(path.c_str(), to.c_str()) == 0;
    if (said != nullptr) {
        const std::string base = to.substr(to.find_last_of('/') + 1);
        *said = moved ? "Best times damaged: kept as " + base : "Best times damaged: not read";
    }
    return BEST_REFUSED;
}

int best_write(const BestTimes &b, std::string *why)
{
    const std::string text = best_text(b);
    return writeatomic(
        joinpath(savedir, BEST_FILE).c_str(),
        [&text](FILE *f) { return std::fwrite(text.data(), 1, text.size(), f) == text.size() ? 1 : 0; }, why, true);
}

std::string best_clock(int ms)
{
    char s[32];
    int tenths = ms / 100;
    std::snprintf(s, sizeof s, "%d:%02d.%d", tenths / 600, tenths / 10 % 60, tenths % 10);
    return s;
}

std::string par_clock(int seconds)
{
    char s[32];
    std::snprintf(s, sizeof s, "%d:%02d", seconds / 60, seconds % 60);
    return s;
}

void best_table(void)
{
    BestTimes b;
    std::string said;
    if (best_read(b, &said) == BEST_REFUSED) {
        message_text(said.c_str());
        return;
    }
    // A box a row: the heading, one row a level, the episode's. Past ten
    // levels they go two to a row, without the par (the tally has it), a
    // name cut short where it would run into the time.
    const int X = 30, WIDTH = 260, MAXROWS = 10;
    const bool pairs = nlevels > MAXROWS;
    const int rows = pairs ? (nlevels + 1) / 2 : nlevels;
    int y = 100 - (rows + 2) * BOX_H / 2;
    if (y < 0)
        y = 0;
    hud_box(vmem, X, y, WIDTH, "Best times \xE2\x80\x94 any key: back");
    y += BOX_H;
    auto cell = [&y](int x, int width, std::string left, const std::string &right, int hue) {
        hud_box(vmem, x, y, width, "");
        const int room = width - 26 - hud_textwidth(right.c_str());
        while (!left.empty() && hud_textwidth(left.c_str()) > room)
            left.pop_back();
        hud_text(vmem, x + 10, y + (BOX_H - 7) / 2, left.c_str(), 1, hue, false);
        hud_text(vmem, x + width - 10 - hud_textwidth(right.c_str()), y + (BOX_H - 7) / 2, right.c_str(), 1, hue,
                 false);
    };
    auto row = [&](const std::string &left, const std::string &right, int hue) {
        cell(X, WIDTH, left, right, hue);
        y += BOX_H;
    };
    for (int i = 1; i <= nlevels; i++) {
        const EpisodeLevel *l = episode_level(i);
        std::string name = std::to_string(i) + "  " + (l != nullptr ? l->name : std::string(levnam[i]));
        auto t = b.level.find(levnam[i]);
        std::string right = t != b.level.end() ? best_clock(t->second) : "-";
        if (!pairs) {
            if (l != nullptr)
                right += "   par " + par_clock(l->par);
            row(name, right, HUE_TEXT);
        } else if (i % 2 == 1) {
            cell(X, WIDTH / 2, name, right, HUE_TEXT);
            if (i == nlevels)
                y += BOX_H;
        } else {
            cell(X + WIDTH / 2, WIDTH / 2, name, right, HUE_TEXT);
            y += BOX_H;
        }
    }
    row("Whole episode", b.episode >= 0 ? best_clock(b.episode) : "-", HUE_GOLD);
    while (keypr())
        poll_events();
    while (!keypr())
        poll_events();
    while (keypr())
        poll_events();
    std::memcpy(vmem, mgfx, sizeof vmem);
    display_ptr(actpos, 1);
}

}  // namespace bombmaze
