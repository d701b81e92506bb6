/*
 * Shades floor cells in two ways: those a laid bomb would reach and those flames have lately left.
 * The tick keeps a countdown in ms per cell in w.glow; drawing only reads it, and works out the
 * bombs' reach afresh each frame. Drawing remaps palette indices already in the buffer, so the
 * scene must be there first.
 */
#include "frontend/floortint.h"

#include <cstddef>

#include "base/settings.h"
#include "frontend/tints.h"
#include "render/engine.h"
#include "world/map.h"
#include "world/objects.h"

namespace bombmaze {

namespace {

constexpr int W = 320, H = 200;

int cellof(const World &w, const Sprite *s)  // the cell of a sprite, or -1 off the grid
{
    // Positions are 16.16 fixed point: 229376 (3.5 cells) gives cell 3.
    int cx = s->xpos >> 16, cy = s->ypos >> 16;
    return ongrid(w, cx, cy) ? cx + cy * w.mapxsize : -1;
}

}  // namespace

std::vector<int> bomb_reach(const World &w, const Spritelist *n)
{
    // The cast holds for TYP_BOMB nodes only; callers check typ first.
    const Bomba *b = (const Bomba *)n->obj;
    // The blast takes the owner's range when it goes off, not the one it was laid with.
    int dosah = b->polobj == OWNER_PLAYER   ? ((const Player *)b->pol)->dosah
                : b->polobj == OWNER_MUFLON ? ((const Muflon *)b->pol)->dosah
                                            : b->dosah;
    std::vector<int> cells;
    int bx = n->s->xpos >> 16, by = n->s->ypos >> 16;
    if (ongrid(w, bx, by))
        cells.push_back(bx + by * w.mapxsize);
    for (int a = 0; a < 4; a++) {
        Arm arm = blastarm(w, bx, by, a, dosah);
        // Step 0 is the bomb's own cell, pushed above, so an arm of len 3 adds two cells.
        for (int k = 1; k < arm.len; k++) {
            int cx = bx + ARMX[a] * k, cy = by + ARMY[a] * k;
            cells.push_back(cx + cy * w.mapxsize);
        }
    }
    return cells;
}

void floortint_tick(World &w, int d)
{
    if (w.glow == nullptr || classic != 0)
        return;
    // A negative d would raise the glow instead of fading it.
    if (d < 0)
        d = 0;
    int n = w.mapxsize * w.mapysize;
    for (int c = 0; c < n; c++)
        w.glow[c] = (unsigned short)(w.glow[c] > d ? w.glow[c] - d : 0);
    const Spritelist *head = w.head;
    // Runs after the fade, so a burning cell ends the pass at the full GLOW_MS. The list is a ring
    // whose head is not an object.
    for (Spritelist *s = head->next; s != head; s = s->next) {
        int c = s->typ == TYP_EXPLOSION ? cellof(w, s->s) : -1;
        if (c >= 0)
            w.glow[c] = GLOW_MS;
    }
}

void floortint_draw(const World &w, const Camera &cam, unsigned char *buf)
{
    if (classic != 0 || w.map == nullptr || w.glow == nullptr)
        return;
    // Most frames have no bomb and no glow: they take nothing more.
    int n = w.mapxsize * w.mapysize;
    const Spritelist *head = w.head;
    bool any = false;
    for (Spritelist *s = head->next; s != head && !any; s = s->next)
        any = s->typ == TYP_BOMB;
    for (int c = 0; c < n && !any; c++)
        any = w.glow[c] != 0;
    if (!any)
        return;
    // Per cell: 1 reached by a bomb, else 0.
    std::vector<unsigned char> reach((std::size_t)n, 0);
    for (Spritelist *s = head->next; s != head; s = s->next)
        if (s->typ == TYP_BOMB)
            for (int c : bomb_reach(w, s))
                reach[(std::size_t)c] = 1;
    std::vector<int> cells((std::size_t)W * H);
    floorcells(w, cam, W, H, cells.data());
    const unsigned char *red = tint_table(TINT_REACH, 2);
    for (int i = 0; i < W * H; i++) {
        int c = cells[(std::size_t)i];
        if (c < 0)
            continue;
        // Reach wins over glow, so a pixel is remapped once at most.
        if (reach[(std::size_t)c] != 0)
            buf[i] = red[buf[i]];
        else if (w.glow[c] != 0)
            buf[i] = tint_table(TINT_GLOW, (w.glow[c] * TINT_LEVELS + GLOW_MS - 1) / GLOW_MS)[buf[i]];
    }
}

}  // namespace bombmaze
