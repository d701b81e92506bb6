// bombmaze-sheet DIR OUT.png: a contact sheet of the run directory DIR. Every
// picture as the game loads it, through its palette (colour 0 of the sprites
// shows as dull violet), each theme's textures and a view in it, then views of
// each level.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "assets/cel.h"
#include "assets/hudlayout.h"
#include "assets/menulayout.h"
#include "assets/pictures.h"
#include "assets/png.h"
#include "assets/themelayout.h"
#include "render/engine.h"
#include "world/map.h"
#include "world/objects.h"
#include "world/world.h"

using namespace bombmaze;

namespace {

struct Tile {
    int w, h;
    std::vector<unsigned char> pix;
    std::vector<unsigned char> pal;  // 768 bytes, 6-bit
    bool sprite;                     // colour 0 is transparent
};

// The pictures of a CEL file, each w x h, with the file's first palette.
std::vector<Tile> cel(const char *name, const std::vector<std::pair<int, int>> &sizes, bool sprite)
{
    std::vector<Tile> out;
    FILE *f = std::fopen(name, "rb");
    if (f == nullptr)
        return out;
    std::vector<unsigned char> pal(CEL_PALETTE);
    for (size_t k = 0; k < sizes.size(); k++) {
        Tile t{sizes[k].first, sizes[k].second, {}, {}, sprite};
        t.pix.assign((size_t)t.w * t.h, 0);
        std::fseek(f, CEL_HEADER, SEEK_CUR);
        if (std::fread(pal.data(), 1, pal.size(), f) != pal.size() ||
            std::fread(t.pix.data(), 1, t.pix.size(), f) != t.pix.size())
            break;
        t.pal = pal;
        out.push_back(t);
    }
    std::fclose(f);
    return out;
}

Tile gfx(const Gfx &g)
{
    return {g.xs, g.ys, std::vector<unsigned char>(g.d, g.d + g.xs * g.ys),
            std::vector<unsigned char>(palette, palette + 768), true};
}

Tile frame(const World &w, int cx, int cy, int dir)
{
    Tile t{320, 200, std::vector<unsigned char>(64000, 0), std::vector<unsigned char>(palette, palette + 768), false};
    drawscene(w, (cx << 16) + 0x8000, (cy << 16) + 0x8000, 128 << 16, dir * 90 * 65536, 320, 200, t.pix.data());
    return t;
}

// Two views of a level: the first the player sees (the middle of the start
// cell, facing along the rows, at the height a new game begins with), and one
// of its first muflon, or else its first tuton, from up to three cells away.
void views(const char *name, std::vector<Tile> *tiles)
{
    World w;
    if (load_map(w, name, 1) != 1)
        return;
    tiles->push_back(frame(w, w.plx, w.ply, 0));
    Spritelist *enemy = nullptr;
    for (Spritelist *n = w.head->next; n != w.head; n = n->next)
        if (n->typ == TYP_MUFLON || (n->typ == TYP_TUTON && enemy == nullptr))
            enemy = enemy != nullptr && enemy->typ == TYP_MUFLON ? enemy : n;
    if (enemy != nullptr) {
        int ex = enemy->s->xpos >> 16, ey = enemy->s->ypos >> 16;
        const int dx[4] = {1, 0, -1, 0}, dy[4] = {0, 1, 0, -1};
        int best = 0, bestdir = 0;
        for (int d = 0; d < 4; d++) {
            int k = 0;
            while (k < 3 && getmap(w, ex + dx[d] * (k + 1), ey + dy[d] * (k + 1)) == CELL_FLOOR)
                k++;
            if (k > best) {
                best = k;
                bestdir = d;
            }
        }
        // Looking back along that arm at the enemy.
        tiles->push_back(frame(w, ex + dx[bestdir] * best, ey + dy[bestdir] * best, (bestdir + 2) % 4));
    }
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: bombmaze-sheet DIR OUT.png\n");
        return 2;
    }
    std::string out = argv[2];
    if (out[0] != '/') {
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd) != nullptr)
            out = std::string(cwd) + "/" + out;
    }
    if (chdir(argv[1]) != 0 || load_textures() != 1 || load_sprites() != 1 || load_txtz() != 1) {
        std::fprintf(stderr, "bombmaze-sheet: cannot load the pictures of %s\n", argv[1]);
        return 1;
    }
    std::vector<Tile> tiles;
    Tile tex{64, 64, std::vector<unsigned char>(txt1, txt1 + 4096), std::vector<unsigned char>(palette, palette + 768),
             false};
    tiles.push_back(tex);
    tiles.push_back({64, 64, std::vector<unsigned char>(txtz, txtz + 4096), tex.pal, false});
    for (const Gfx *set : {tut, muf})
        for (int k = 0; k < 8; k++)
            tiles.push_back(gfx(set[k]));
    for (const Gfx *set : {bomba, bum})
        for (int k = 0; k < 4; k++)
            tiles.push_back(gfx(set[k]));
    tiles.push_back(gfx(bonus1));
    tiles.push_back(gfx(bonus2));
    for (const char *name : {MENU_CEL, INTRO_CEL, ENDING_CEL})
        for (Tile &t : cel(name, {{320, 200}}, false))
            tiles.push_back(t);
    // The pointer and the boxes are shown in the menu's palette.
    std::vector<Tile> menu = cel(MENU_CEL, {{320, 200}}, false);
    std::vector<Tile> small = cel(PTR_CEL, {{PTR_W, PTR_H}}, true);
    std::vector<std::pair<int, int>> boxes;
    for (const auto &size : mboxsize)
        boxes.push_back({size[0], size[1]});
    for (Tile &t : cel(MBOXES_CEL, boxes, true))
        small.push_back(t);
    std::vector<std::pair<int, int>> hud = {{FONT_W, FONT_H}};
    for (int i = 0; i < ICON_COUNT; i++)
        hud.push_back({ICON_W, ICON_H});
    for (Tile &t : cel(HUD_CEL, hud, true))
        small.push_back(t);
    for (Tile &t : small) {
        if (!menu.empty())
            t.pal = menu[0].pal;
        tiles.push_back(t);
    }
    // Each theme but the stone: its wall, breakable wall, floor and ceiling,
    // and the first view of level 1 in it; then the stone again for the rest.
    for (const char *theme : THEMES) {
        if (std::strcmp(theme, THEME_STONE) == 0)
            continue;
        if (load_theme(theme) != 1) {
            std::fprintf(stderr, "bombmaze-sheet: cannot load the theme %s of %s\n", theme, argv[1]);
            return 1;
        }
        for (const unsigned char *t : {txt1, txtz, txt2, txtc})
            tiles.push_back({64, 64, std::vector<unsigned char>(t, t + 4096), tex.pal, false});
        World w;
        if (load_map(w, "level1", 1) == 1)
            tiles.push_back(frame(w, w.plx, w.ply, 0));
    }
    if (load_theme(THEME_STONE) != 1) {
        std::fprintf(stderr, "bombmaze-sheet: cannot load the stone of %s again\n", argv[1]);
        return 1;
    }
    for (const char *name : {"level1", "level2", "level3", "level4", "mapa"})
        views(name, &tiles);

    // Rows of tiles, small pictures at twice their size.
    const int W = 1100, pad = 6;
    struct Place {
        const Tile *t;
        int x, y, scale;
    };
    std::vector<Place> places;
    int x = pad, y = pad, rowh = 0;
    for (const Tile &t : tiles) {
        int scale = t.w <= 64 ? 2 : 1;
        if (x + t.w * scale + pad > W) {
            x = pad;
            y += rowh + pad;
            rowh = 0;
        }
        places.push_back({&t, x, y, scale});
        x += t.w * scale + pad;
        rowh = std::max(rowh, t.h * scale);
    }
    int H = y + rowh + pad;
    std::vector<unsigned char> rgb((size_t)W * H * 3, 40);
    for (const Place &p : places) {
        unsigned char pal[768];
        expandpal(p.t->pal.data(), pal);
        for (int py = 0; py < p.t->h * p.scale; py++)
            for (int px = 0; px < p.t->w * p.scale; px++) {
                int c = p.t->pix[(size_t)(py / p.scale) * p.t->w + px / p.scale];
                unsigned char *o = &rgb[((size_t)(p.y + py) * W + p.x + px) * 3];
                if (c == 0 && p.t->sprite) {
                    o[0] = 96, o[1] = 72, o[2] = 104;
                    continue;
                }
                for (int k = 0; k < 3; k++)
                    o[k] = pal[c * 3 + k];
            }
    }
    free_sprites();
    if (!writergbpng(out.c_str(), rgb.data(), W, H)) {
        std::fprintf(stderr, "bombmaze-sheet: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
