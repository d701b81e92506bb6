#include "frontend/overlay.h"

#include <cstring>
#include <string>

#include "assets/pictures.h"
#include "base/settings.h"
#include "frontend/session.h"
#include "frontend/tally.h"
#include "player/player.h"
#include "world/events.h"
#include "world/kinds.h"
#include "world/objects.h"
#include "world/world.h"

namespace bombmaze {

int overlay_shown = 1;

namespace {

constexpr int W = 320, H = 200;
constexpr int NAME_MS = 3000;    // the level's name shows this long
constexpr int PICKUP_MS = 1500;  // and a pick-up's message this long
constexpr int RING_MS = 350;     // the hit ring
constexpr int BOX_PAD = 12;      // text to the sides of a box

int since = 0;                   // ms of play since overlay_begin, held at NAME_MS
int tabheld = 0;                 // Tab was down last frame
int pickup = 0;                  // ms left of the pick-up message
const char *picksaid = nullptr;  // what it says
int ring = 0;                    // ms left of the hit ring

// Colour 0 is never written, as in the menu: pictures not loaded draw nothing.
void put(unsigned char *buf, int x, int y, unsigned char c)
{
    if (c != 0 && x >= 0 && x < W && y >= 0 && y < H)
        buf[y * W + x] = c;
}

// The font cells of s, one per character, the em dash folded into one.
std::string glyphs(const char *s)
{
    std::string out;
    for (const unsigned char *p = (const unsigned char *)s; *p != 0; p++) {
        if (p[0] == 0xE2 && p[1] == 0x80 && p[2] == 0x94) {
            out += (char)GLYPH_DASH;
            p += 2;
        } else {
            out += (char)(*p >= 32 && *p < 128 ? *p : '?');
        }
    }
    return out;
}

void icon(unsigned char *buf, int x, int y, int i)
{
    for (int r = 0; r < ICON_H; r++)
        for (int c = 0; c < ICON_W; c++)
            put(buf, x + c, y + r, hudicon[i][r * ICON_W + c]);
}

int living(const World &w, int typ)  // enemies of the kind typ not yet caught
{
    int n = 0;
    const Spritelist *head = w.head;
    for (Spritelist *s = head != nullptr ? head->next : nullptr; s != nullptr && s != head; s = s->next)
        n += s->typ == typ && alive(s);
    return n;
}

bool toldnow(const World &w, int kind)  // the last pass told it
{
    for (int i = 0; i < w.nevents; i++)
        if (w.events[i].kind == kind)
            return true;
    return false;
}

// A status panel: two icons, each with its count, in a box at the bottom.
// x is its left edge, or with right set its right edge.
void panel(unsigned char *buf, int x, bool right, int icon1, int n1, int icon2, int n2)
{
    std::string a = std::to_string(n1), b = std::to_string(n2);
    int wa = hud_textwidth(a.c_str()), wb = hud_textwidth(b.c_str());
    int w = 4 + ICON_W + 3 + wa + 8 + ICON_W + 3 + wb + 5;
    if (right)
        x -= w;
    int y = H - 4 - BOX_H;
    hud_box(buf, x, y, w, "");
    int cx = x + 4;
    icon(buf, cx, y + 2, icon1);
    cx += ICON_W + 3;
    hud_text(buf, cx, y + 4, a.c_str(), 1, HUE_TEXT, false);
    cx += wa + 8;
    icon(buf, cx, y + 2, icon2);
    cx += ICON_W + 3;
    hud_text(buf, cx, y + 4, b.c_str(), 1, HUE_TEXT, false);
}

void message(unsigned char *buf, int y, const char *s)
{
    int w = hud_boxwidth(s);
    hud_box(buf, (W - w) / 2, y, w, s);
}

// The hit ring: bands of flame colour round the edge, thinner as it fades.
void drawring(unsigned char *buf)
{
    int bands = ring > RING_MS / 2 ? 4 : 2;
    for (int k = 0; k < bands; k++) {
        unsigned char c = hudhue[k < bands / 2 ? HUE_RING_OUT : HUE_RING_IN];
        for (int x = k; x < W - k; x++) {
            put(buf, x, k, c);
            put(buf, x, H - 1 - k, c);
        }
        for (int y = k; y < H - k; y++) {
            put(buf, k, y, c);
            put(buf, W - 1 - k, y, c);
        }
    }
}

}  // namespace

int hud_textwidth(const char *s)
{
    size_t n = glyphs(s).size();
    return n == 0 ? 0 : (int)n * GLYPH_W - 1;
}

void hud_text(unsigned char *buf, int x, int y, const char *s, int size, int hue, bool rim)
{
    std::string g = glyphs(s);
    for (int pass = rim ? 0 : 1; pass < 2; pass++) {
        unsigned char c = hudhue[pass == 0 ? HUE_INK : hue];
        for (size_t i = 0; i < g.size(); i++)
            for (int row = 0; row < GLYPH_H; row++)
                for (int col = 0; col < GLYPH_W; col++) {
                    if (!glyph_lit((unsigned char)g[i], col, row))
                        continue;
                    int px = x + ((int)i * GLYPH_W + col) * size, py = y + row * size;
                    // The outline: the glyph's pixel grown by one screen pixel all round.
                    int grow = pass == 0 ? 1 : 0;
                    for (int dy = -grow; dy < size + grow; dy++)
                        for (int dx = -grow; dx < size + grow; dx++)
                            put(buf, px + dx, py + dy, c);
                }
    }
}

int hud_boxwidth(const char *s)
{
    return hud_textwidth(s) + 2 * BOX_PAD;
}

void hud_box(unsigned char *buf, int x, int y, int w, const char *s)
{
    // As the menu draws its boxes: a dark rim, a frame, then the fill's rows.
    for (int r = 0; r < BOX_H; r++)
        for (int c = 0; c < w; c++) {
            bool rimcol = c == 0 || c == w - 1, framecol = c == 1 || c == w - 2;
            unsigned char v = rimcol     ? hudbox[0]
                              : framecol ? (r == 0 || r == BOX_H - 1 ? hudbox[0] : hudbox[1])
                                         : hudbox[r];
            put(buf, x + c, y + r, v);
        }
    hud_text(buf, x + (w - hud_textwidth(s)) / 2, y + (BOX_H - 7) / 2, s, 1, HUE_TEXT, false);
}

void overlay_begin(void)
{
    since = 0;
    pickup = 0;
    ring = 0;
}

void overlay_input(int tab)
{
    if (tab != 0 && tabheld == 0)
        overlay_shown = !overlay_shown;
    tabheld = tab != 0;
}

void overlay_tick(const World &w, int d)
{
    if (d < 0)
        d = 0;
    since = since + d < NAME_MS ? since + d : NAME_MS;
    pickup = pickup > d ? pickup - d : 0;
    ring = ring > d ? ring - d : 0;
    for (int i = 0; i < w.nevents; i++) {
        const Event &e = w.events[i];
        const Kind *k = kind_of_event(e.kind);
        if (k != nullptr && k->taken == e.kind) {
            pickup = PICKUP_MS;
            picksaid = k->said;
        }
        // Told once: a player standing in the flames is hit every tick.
        if (e.kind == EV_PLAYER_DIE)
            ring = RING_MS;
    }
}

void overlay_draw(const World &w, unsigned char *buf)
{
    const Player &pl = p1(w);
    const int actlevel = w.actlevel;
    if (classic != 0)
        return;
    if (ring > 0)
        drawring(buf);
    if (overlay_shown != 0) {
        if (since < NAME_MS) {
            std::string name = actlevel == 0 ? "Custom map" : "Level " + std::to_string(actlevel);
            int width = hud_textwidth(name.c_str()) * 2;
            hud_text(buf, (W - width) / 2, 10, name.c_str(), 2, HUE_GOLD, true);
            if (const EpisodeLevel *l = episode_level(actlevel))
                hud_text(buf, (W - hud_textwidth(l->name.c_str())) / 2, 28, l->name.c_str(), 1, HUE_GOLD, true);
        }
        // The blast reaches dosah - 1 cells past the bomb.
        panel(buf, 4, false, ICON_BOMB, pl.bomb, ICON_RANGE, pl.dosah - 1);
        // The enemies left, by kind: the panel has room for two.
        const Kind *foe[2] = {};
        for (int i = 0, n = 0; i < NKINDS && n < 2; i++)
            if (KINDS[i].enemy)
                foe[n++] = &KINDS[i];
        panel(buf, W - 4, true, foe[0]->icon, living(w, foe[0]->typ), foe[1]->icon, living(w, foe[1]->typ));
    }
    if (pl.vict != 0) {
        // Enter goes on to the next level, or after the last one and the custom map out of play.
        const char *next = actlevel == 0        ? "Level clear \xE2\x80\x94 Enter: menu"
                           : actlevel < nlevels ? "Level clear \xE2\x80\x94 Enter: next level"
                                                : "Level clear \xE2\x80\x94 Enter: go on";
        message(buf, 32, next);
        tally_draw(w, buf);
    } else if (pl.ponem != 0 && !toldnow(w, EV_PLAYER_DIE))
        // The frame of the hit shows the ring; the words come with the next.
        message(buf, 32, "You died \xE2\x80\x94 Enter: try again, Escape: menu");
    if (pickup > 0 && picksaid != nullptr)
        message(buf, H - 4 - BOX_H, picksaid);
}

}  // namespace bombmaze
