/*
 * Loads the game's CEL pictures into global buffers that the drawing code reads directly. Sprites
 * and message boxes are allocated with mymalloc and must go back through myfree with the same
 * size; the rest are fixed arrays. Sprites, boxes and the textures of load_textures may be cut
 * short and are filled with zeros, while screens, overlay pictures and themes fail unless whole.
 * Only load_textures fills the game palette; load_theme later replaces the textures and leaves the
 * palette alone.
 */
#include "assets/pictures.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "assets/cel.h"
#include "assets/themelayout.h"
#include "base/files.h"
#include "base/myalloc.h"
#include "base/settings.h"

namespace bombmaze {

unsigned char palette[768];
unsigned char txt1[4096];
unsigned char txt2[4096];
unsigned char txtc[4096];
Gfx tut[8];
Gfx muf[8];
Gfx bomba[4];
Gfx bum[4];
Gfx bonus1;
Gfx bonus2;

namespace {

// A picture file may be shorter than its pictures: what is missing reads as zero.
void readall(FILE *f, unsigned char *dst, int n)
{
    size_t got = std::fread(dst, 1, (size_t)n, f);
    if (got < (size_t)n)
        std::memset(dst + got, 0, (size_t)n - got);
}

// One picture of a strip: skips its header and palette, then reads its pixels.
void readpicture(FILE *f, Gfx *g, int xs, int ys, int n1, int n2)
{
    // free_gfx works out the size again as xs * ys, so the allocation must be exactly that.
    unsigned char *d = (unsigned char *)mymalloc(xs * ys);
    // Relative to the current place, so the stream must stand at the start of a picture. Reading
    // the pixels leaves it at the next one: a 128 x 128 frame takes 800 + 16384 = 17184 bytes, so
    // frame 1 starts at 17184.
    std::fseek(f, CEL_PIXELS, SEEK_CUR);
    readall(f, d, xs * ys);
    g->xs = xs;
    g->ys = ys;
    g->n1 = n1;
    g->n2 = n2;
    g->d = d;
    // Has to come last, as findruns reads xs, ys and d from g.
    findruns(g);
}

int load_single(const char *name, Gfx *g, int n1)
{
    FILE *f = open_regular(name, nullptr);
    if (f == nullptr)
        return 0;
    readpicture(f, g, 64, 64, n1, 0);
    std::fclose(f);
    return 1;
}

}  // namespace

int load_textures(void)
{
    FILE *f = open_regular("txt1sm.cel", nullptr);
    if (f == nullptr)
        return 0;
    // The palette starts right after the header at byte 32 and ends at byte 800, where the pixels
    // begin, so the reads below need no further seek.
    std::fseek(f, CEL_HEADER, SEEK_SET);
    unsigned char *block = (unsigned char *)mymalloc(768);
    readall(f, block, 768);
    std::memcpy(palette, block, 768);
    myfree(block, 768);
    readall(f, txt2, 4096);
    std::fclose(f);
    std::memcpy(txtc, txt2, sizeof txtc);

    f = open_regular("txt1sm.cel", nullptr);
    if (f == nullptr)
        return 0;
    std::fseek(f, CEL_PIXELS, SEEK_SET);
    readall(f, txt1, 4096);
    std::fclose(f);
    return 1;
}

int load_ani(const char *name, int count, int xs, int ys, Gfx *items, int n1)
{
    FILE *f = open_regular(name, nullptr);
    if (f == nullptr)
        return 0;
    // Only a file that cannot be opened makes this fail. Frames beyond the end of a short strip
    // become all colour 0, with no runs to draw.
    for (int i = 0; i < count; i++)
        readpicture(f, &items[i], xs, ys, n1, i);
    std::fclose(f);
    return 1;
}

int load_sprites(void)
{
    // The chain stops at the first file that fails, leaving the later sets unread.
    return load_ani("tutoni.cel", 8, 128, 128, tut, PIC_TUTON) &&
           load_ani("mufloni.cel", 8, 128, 128, muf, PIC_MUFLON) && load_ani("bomby.cel", 4, 64, 64, bomba, PIC_BOMB) &&
           load_ani("bumy.cel", 4, 128, 128, bum, PIC_EXPLOSION) &&
           load_single("bonus1.cel", &bonus1, PIC_BONUS_BOMB) && load_single("bonus2.cel", &bonus2, PIC_BONUS_RANGE);
}

// Works in two passes: the first counts the runs to size the table, the second fills it. Rows 0 5
// 5 0 and 7 0 0 7 have 3 runs, so the table takes 2 + 1 + 6 = 9 ints: 3 5 9, then 1 3, 0 1, 3 4.
void findruns(Gfx *g)
{
    const int xs = g->xs, ys = g->ys;
    const unsigned char *d = g->d;
    int pairs = 0;
    // A run starts at a set pixel in column 0 or after a clear one. Testing the column first keeps
    // d[i - 1] from reading before the buffer and splits runs at row ends, as the second pass
    // does.
    for (int i = 0; i < xs * ys; i++)
        pairs += d[i] != 0 && (i % xs == 0 || d[i - 1] == 0);
    int size = ys + 1 + 2 * pairs;
    int *runs = (int *)mymalloc(size * (int)sizeof(int));
    int at = ys + 1;
    for (int v = 0; v < ys; v++) {
        // A row without set pixels adds nothing, so its start equals that of the next row.
        runs[v] = at;
        const unsigned char *row = d + v * xs;
        for (int u = 0; u < xs;) {
            if (row[u] == 0) {
                u++;
                continue;
            }
            runs[at++] = u;
            while (u < xs && row[u] != 0)
                u++;
            runs[at++] = u;
        }
    }
    // Closes the last row and records the table's length, which free_gfx needs to give it back.
    runs[ys] = at;
    g->runs = runs;
}

// Takes a copy, so the caller's d and runs keep their old addresses; the picture must be loaded
// again before it is drawn or freed.
void free_gfx(Gfx g)
{
    myfree(g.d, g.xs * g.ys);
    if (g.runs != nullptr)
        myfree(g.runs, g.runs[g.ys] * (int)sizeof(int));
}

void free_sprites(void)
{
    for (Gfx &g : tut)
        free_gfx(g);
    for (Gfx &g : muf)
        free_gfx(g);
    for (Gfx &g : bomba)
        free_gfx(g);
    for (Gfx &g : bum)
        free_gfx(g);
    free_gfx(bonus1);
    free_gfx(bonus2);
}

unsigned char mgfx[64000];
unsigned char mpal[768];
unsigned char zpal[768];
unsigned char mptr[PTR_W * PTR_H];
unsigned char *mbox[BOX_COUNT];

int read_screen(const char *name)
{
    FILE *f = open_regular(name, nullptr);
    if (f == nullptr)
        return 0;
    std::fseek(f, CEL_HEADER, SEEK_SET);
    // On a short file mpal and part of mgfx may already be overwritten, so their contents count
    // only when 1 is returned.
    bool full = std::fread(mpal, 1, 768, f) == 768 && std::fread(mgfx, 1, 64000, f) == 64000;
    std::fclose(f);
    return full ? 1 : 0;
}

// Each success allocates the boxes anew, so close_menu must run before the next call or the old
// ones are lost.
int load_menu(void)
{
    if (!read_screen(MENU_CEL))
        return 0;
    FILE *f = open_regular(PTR_CEL, nullptr);
    if (f == nullptr)
        return 0;
    std::fseek(f, CEL_PIXELS, SEEK_SET);
    bool ok = std::fread(mptr, 1, sizeof mptr, f) == sizeof mptr;
    std::fclose(f);
    if (!ok)
        return 0;
    f = open_regular(MBOXES_CEL, nullptr);
    if (f == nullptr)
        return 0;
    for (int i = 0; i < BOX_COUNT; i++) {
        int size = mboxsize[i][0] * mboxsize[i][1];
        // The boxes differ in size, so each is reached by reading the one before it in full: the
        // first takes 122 * 14 = 1708 bytes after its 800.
        std::fseek(f, CEL_PIXELS, SEEK_CUR);
        mbox[i] = (unsigned char *)mymalloc(size);
        // A short box picture is not an error; what is missing stays transparent.
        size_t got = std::fread(mbox[i], 1, (size_t)size, f);
        std::memset(mbox[i] + got, 0, (size_t)size - got);
    }
    std::fclose(f);
    return 1;
}

unsigned char intropix[64000], intropal[768];
unsigned char menupix[64000], menupal[768];

int load_screens(void)
{
    if (!read_screen(INTRO_CEL))
        return 0;
    // Both screens pass through mgfx and mpal, so the intro must be copied out before the menu is
    // read over it. Afterwards the two buffers hold the menu.
    std::memcpy(intropix, mgfx, sizeof intropix);
    std::memcpy(intropal, mpal, sizeof intropal);
    if (!read_screen(MENU_CEL))
        return 0;
    std::memcpy(menupix, mgfx, sizeof menupix);
    std::memcpy(menupal, mpal, sizeof menupal);
    return 1;
}

void close_menu(void)
{
    for (int i = 0; i < BOX_COUNT; i++) {
        myfree(mbox[i], mboxsize[i][0] * mboxsize[i][1]);
        mbox[i] = nullptr;
    }
}

unsigned char txtz[4096];
unsigned char hudfont[FONT_W * FONT_H];

// Needs g from 32 to 127, col below GLYPH_W and row below GLYPH_H, as nothing is checked here. 'A'
// is 65, so cell 33: column 1 and row 2 of the grid, with its corner at x 6, y 20.
bool glyph_lit(unsigned char g, int col, int row)
{
    int x = (g - 32) % FONT_COLS * GLYPH_W + col, y = (g - 32) / FONT_COLS * GLYPH_H + row;
    return hudfont[y * FONT_W + x] != 0;
}

void glyph_pixels(const std::string &s, const std::function<void(int x, int y)> &put)
{
    for (size_t i = 0; i < s.size(); i++) {
        unsigned char g = (unsigned char)s[i];
        // Keeps glyph_lit inside the font. 127 is let through because its cell holds the dash; a
        // character of several UTF-8 bytes gives one '?' for each byte.
        if (g < 32 || g >= 128)
            g = '?';
        for (int r = 0; r < GLYPH_H; r++)
            for (int k = 0; k < GLYPH_W; k++)
                if (glyph_lit(g, k, r))
                    put((int)i * GLYPH_W + k, r);
    }
}
unsigned char hudicon[ICON_COUNT][ICON_W * ICON_H];
unsigned char hudhue[HUE_COUNT];
unsigned char hudbox[BOX_H];
unsigned char egfx[64000];
unsigned char epal[768];

namespace {

// The pixels of the next picture of f, n of them; false unless all are there.
bool nextpixels(FILE *f, unsigned char *dst, size_t n)
{
    return std::fseek(f, CEL_PIXELS, SEEK_CUR) == 0 && std::fread(dst, 1, n, f) == n;
}

}  // namespace

int load_txtz(void)
{
    FILE *f = open_regular(TXTZ_CEL, nullptr);
    if (f == nullptr)
        return 0;
    bool ok = nextpixels(f, txtz, sizeof txtz);
    std::fclose(f);
    return ok ? 1 : 0;
}

int load_hud(void)
{
    FILE *f = open_regular(HUD_CEL, nullptr);
    if (f == nullptr)
        return 0;
    // The reads must follow the order of the strip, since each starts where the last ended. Once
    // one fails, ok skips the rest.
    bool ok = nextpixels(f, hudfont, sizeof hudfont);
    for (int i = 0; i < ICON_COUNT; i++)
        ok = ok && nextpixels(f, hudicon[i], sizeof hudicon[i]);
    ok = ok && nextpixels(f, hudhue, sizeof hudhue) && nextpixels(f, hudbox, sizeof hudbox);
    std::fclose(f);
    if (!ok)
        return 0;
    f = open_regular(ENDING_CEL, nullptr);
    if (f == nullptr)
        return 0;
    // The ending is shown in its own palette, so this reads from the end of the header, where the
    // overlay pictures skip theirs.
    ok = std::fseek(f, CEL_HEADER, SEEK_SET) == 0 && std::fread(epal, 1, sizeof epal, f) == sizeof epal &&
         std::fread(egfx, 1, sizeof egfx, f) == sizeof egfx;
    std::fclose(f);
    return ok ? 1 : 0;
}

namespace {

// A theme's name: lower-case letters, digits and dashes, so that it names a
// file of the data directory and nothing beyond it.
bool themename(const char *name)
{
    size_t n = std::strlen(name);
    if (n == 0 || n > (size_t)THEME_NAME_MAX)
        return false;
    for (size_t i = 0; i < n; i++)
        if (!((name[i] >= 'a' && name[i] <= 'z') || (name[i] >= '0' && name[i] <= '9') || name[i] == '-'))
            return false;
    return true;
}

// The next picture of f, whole, into dst, if its header says 64 x 64.
bool nexttexture(FILE *f, unsigned char *dst)
{
    // Reads the header and palette instead of seeking past them, so that the size can be checked;
    // the palette goes unused.
    unsigned char head[CEL_PIXELS];
    if (std::fread(head, 1, sizeof head, f) != sizeof head)
        return false;
    // Joins little-endian byte pairs: 0x19 0x91 gives 0x9119, and 0x40 0x00 gives 64.
    int magic = head[0] | head[1] << 8, w = head[2] | head[3] << 8, h = head[4] | head[5] << 8;
    return magic == CEL_MAGIC && w == 64 && h == 64 && std::fread(dst, 1, 4096, f) == 4096;
}

// The first picture of the file name, whole, into dst.
bool firsttexture(const char *name, unsigned char *dst)
{
    FILE *f = open_regular(name, nullptr);
    if (f == nullptr)
        return false;
    bool ok = nextpixels(f, dst, 4096);
    std::fclose(f);
    return ok;
}

}  // namespace

int load_theme(const char *name)
{
    if (classic != 0)
        return std::strcmp(name, THEME_STONE) == 0 ? 1 : 0;
    // Read whole before any is put in place, so that a bad file changes nothing.
    unsigned char pics[THEME_PICTURES][4096];
    if (std::strcmp(name, THEME_STONE) == 0) {
        if (!firsttexture("txt1sm.cel", pics[THEME_WALL]) || !firsttexture(TXTZ_CEL, pics[THEME_BREAKABLE]))
            return 0;
        // The stone look has one picture for wall, floor and ceiling; only the breakable wall has
        // its own.
        std::memcpy(pics[THEME_FLOOR], pics[THEME_WALL], 4096);
        std::memcpy(pics[THEME_CEILING], pics[THEME_WALL], 4096);
    } else {
        // Must pass before the name becomes part of a file name.
        if (!themename(name))
            return 0;
        std::string file = std::string(THEME_PREFIX) + name + THEME_SUFFIX;
        FILE *f = open_regular(file.c_str(), nullptr);
        if (f == nullptr)
            return 0;
        bool ok = true;
        // Pictures are stored by their place in the file, so the strip's order has to be that of
        // the THEME_ indexes.
        for (int k = 0; k < THEME_PICTURES && ok; k++)
            ok = nexttexture(f, pics[k]);
        std::fclose(f);
        if (!ok)
            return 0;
    }
    // Nothing from here on can fail, so the four textures change together.
    std::memcpy(txt1, pics[THEME_WALL], 4096);
    std::memcpy(txtz, pics[THEME_BREAKABLE], 4096);
    std::memcpy(txt2, pics[THEME_FLOOR], 4096);
    std::memcpy(txtc, pics[THEME_CEILING], 4096);
    return 1;
}

}  // namespace bombmaze
