// Fuzzes every picture loader: the first byte of the input picks a picture
// file, the rest becomes that file, the others stay whole from the run
// directory. Whatever its length and header, the loader must take exactly the
// bytes at the places the CEL layout gives (zero past the end of a short
// file), report success exactly when it should, and give back all it took.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "assets/cel.h"
#include "assets/hudlayout.h"
#include "assets/menulayout.h"
#include "assets/pictures.h"
#include "base/myalloc.h"
#include "kit/files.h"
#include "kit/fuzz.h"

using namespace bombmaze;
using namespace kit;

namespace {

struct File {
    const char *name;
    int count, w, h;  // the pictures the game reads from it
};
const File FILES[] = {
    {"txt1sm.cel", 1, 64, 64},       {"tutoni.cel", 8, 128, 128},   {"mufloni.cel", 8, 128, 128},
    {"bomby.cel", 4, 64, 64},        {"bumy.cel", 4, 128, 128},     {"bonus1.cel", 1, 64, 64},
    {"bonus2.cel", 1, 64, 64},       {MENU_CEL, 1, 320, 200},       {INTRO_CEL, 1, 320, 200},
    {PTR_CEL, 1, PTR_W, PTR_H},      {MBOXES_CEL, BOX_COUNT, 0, 0}, {TXTZ_CEL, 1, 64, 64},
    {HUD_CEL, 3 + ICON_COUNT, 0, 0}, {ENDING_CEL, 1, 320, 200},
};
const int NFILES = (int)(sizeof FILES / sizeof FILES[0]);
std::vector<std::string> whole;  // each file as the run directory has it

void put(const std::string &path, const std::string &bytes)
{
    fuzz_assert(write_file(path, bytes), "cannot write the scratch file");
}

// n bytes of the file from off, fill past its end.
std::vector<unsigned char> part(const std::string &file, long long off, int n, unsigned char fill)
{
    std::vector<unsigned char> v((size_t)n, fill);
    if (off < (long long)file.size()) {
        size_t have = file.size() - (size_t)off;
        std::memcpy(v.data(), file.data() + off, have < (size_t)n ? have : (size_t)n);
    }
    return v;
}

// What a loader must hold: n bytes of the file from off, zero past its end.
// (Compared whole: a byte loop here would be traced by the fuzzer and slow it.)
bool same(const std::string &file, long long off, const unsigned char *got, int n)
{
    return std::memcmp(part(file, off, n, 0).data(), got, (size_t)n) == 0;
}

// A strip's picture k holds its pixels after its own header and palette.
long long pixelsof(int k, int size)
{
    return CEL_PIXELS + (long long)k * (CEL_PIXELS + size);
}

// A full-screen picture's palette and pixels: read as far as the file goes,
// the rest left as it was (filled with 0x5A before the load); the pixels are
// not read at all when the palette was cut short.
bool screenok(const std::string &file)
{
    bool palwhole = file.size() >= (size_t)CEL_PIXELS;
    std::vector<unsigned char> pix =
        palwhole ? part(file, CEL_PIXELS, 64000, 0x5A) : std::vector<unsigned char>(64000, 0x5A);
    return std::memcmp(part(file, CEL_HEADER, 768, 0x5A).data(), mpal, 768) == 0 &&
           std::memcmp(pix.data(), mgfx, 64000) == 0;
}

bool whole_screen(const std::string &file)
{
    return file.size() >= (size_t)(CEL_PIXELS + 64000);
}

void check(int which, const std::string &file)
{
    const File &f = FILES[which];
    long long base = memcnt;
    std::string name = f.name;
    if (name == "txt1sm.cel") {
        fuzz_assert(load_textures() == 1, "load_textures failed on a file that is there");
        fuzz_assert(same(file, CEL_HEADER, palette, 768), "palette not from offset 32");
        fuzz_assert(same(file, CEL_PIXELS, txt1, 4096) && same(file, CEL_PIXELS, txt2, 4096) &&
                        same(file, CEL_PIXELS, txtc, 4096),
                    "textures not from offset 800");
    } else if (name == "bonus1.cel" || name == "bonus2.cel") {
        fuzz_assert(load_sprites() == 1, "load_sprites failed on files that are there");
        const Gfx &g = name == "bonus1.cel" ? bonus1 : bonus2;
        fuzz_assert(g.xs == 64 && g.ys == 64 && g.n2 == 0, "pick-up picture of the wrong size");
        fuzz_assert(same(file, CEL_PIXELS, g.d, 64 * 64), "pick-up pixels not from offset 800");
        free_sprites();
    } else if (f.w == 128 || name == "bomby.cel") {
        Gfx items[8];
        fuzz_assert(load_ani(f.name, f.count, f.w, f.h, items, 1) == 1, "load_ani failed on a file that is there");
        for (int k = 0; k < f.count; k++) {
            fuzz_assert(items[k].xs == f.w && items[k].ys == f.h && items[k].n2 == k,
                        "strip picture of the wrong size");
            fuzz_assert(same(file, pixelsof(k, f.w * f.h), items[k].d, f.w * f.h), "strip pixels from the wrong place");
            free_gfx(items[k]);
        }
    } else if (name == INTRO_CEL) {
        std::memset(mpal, 0x5A, sizeof mpal);
        std::memset(mgfx, 0x5A, sizeof mgfx);
        int got = read_screen(INTRO_CEL);
        fuzz_assert(got == (whole_screen(file) ? 1 : 0), "read_screen's answer");
        fuzz_assert(screenok(file), "the intro read from the wrong place");
        got = load_screens();
        fuzz_assert(got == (whole_screen(file) ? 1 : 0), "load_screens' answer");
        if (got == 1)
            fuzz_assert(same(file, CEL_HEADER, intropal, 768) && same(file, CEL_PIXELS, intropix, 64000),
                        "the intro kept from the wrong place");
    } else if (name == TXTZ_CEL) {
        int got = load_txtz();
        fuzz_assert(got == (file.size() >= (size_t)(CEL_PIXELS + 4096) ? 1 : 0), "load_txtz's answer");
        if (got == 1)
            fuzz_assert(same(file, CEL_PIXELS, txtz, 4096), "the breakable wall not from offset 800");
    } else if (name == HUD_CEL || name == ENDING_CEL) {
        // hud.cel: the font, each icon, the colour key and the box rows, one
        // picture after another, every one whole; then the ending, whole.
        unsigned char *parts[3 + ICON_COUNT] = {hudfont, hudhue, hudbox};
        int sizes[3 + ICON_COUNT] = {FONT_W * FONT_H, HUE_COUNT, BOX_H};
        for (int i = 0; i < ICON_COUNT; i++) {
            parts[3 + i] = hudicon[i];
            sizes[3 + i] = ICON_W * ICON_H;
        }
        const int order[3 + ICON_COUNT] = {0, 3, 4, 5, 6, 1, 2};
        static_assert(ICON_COUNT == 4, "the order of hud.cel's pictures");
        const std::string &hud = name == HUD_CEL ? file : whole[(size_t)which - 1];
        long long at = 0;
        bool hudwhole = true;
        for (int k : order) {
            hudwhole = hudwhole && at + CEL_PIXELS + sizes[k] <= (long long)hud.size();
            at += CEL_PIXELS + sizes[k];
        }
        bool want = hudwhole && (name == HUD_CEL || whole_screen(file));
        int got = load_hud();
        fuzz_assert(got == (want ? 1 : 0), "load_hud's answer");
        if (got == 1 && name == HUD_CEL) {
            at = 0;
            for (int k : order) {
                fuzz_assert(same(file, at + CEL_PIXELS, parts[k], sizes[k]), "an overlay picture from the wrong place");
                at += CEL_PIXELS + sizes[k];
            }
        }
        if (got == 1 && name == ENDING_CEL)
            fuzz_assert(same(file, CEL_HEADER, epal, 768) && same(file, CEL_PIXELS, egfx, 64000),
                        "the ending from the wrong place");
    } else {
        // The menu's three files: the screen must be whole, the pointer too;
        // the boxes may be short.
        if (name == MENU_CEL) {
            std::memset(mpal, 0x5A, sizeof mpal);
            std::memset(mgfx, 0x5A, sizeof mgfx);
            int got = read_screen(MENU_CEL);
            fuzz_assert(got == (whole_screen(file) ? 1 : 0), "read_screen's answer");
            fuzz_assert(screenok(file), "the menu read from the wrong place");
            got = load_screens();
            fuzz_assert(got == (whole_screen(file) ? 1 : 0), "load_screens' answer");
            if (got == 1)
                fuzz_assert(same(file, CEL_HEADER, menupal, 768) && same(file, CEL_PIXELS, menupix, 64000),
                            "the menu kept from the wrong place");
        }
        bool want = name == MENU_CEL  ? whole_screen(file)
                    : name == PTR_CEL ? file.size() >= (size_t)(CEL_PIXELS + PTR_W * PTR_H)
                                      : true;
        int got = load_menu();
        fuzz_assert(got == (want ? 1 : 0), "load_menu's answer");
        if (got == 1) {
            if (name == PTR_CEL)
                fuzz_assert(same(file, CEL_PIXELS, mptr, PTR_W * PTR_H), "pointer not from offset 800");
            long long at = 0;
            for (int i = 0; i < BOX_COUNT && name == MBOXES_CEL; i++) {
                int size = mboxsize[i][0] * mboxsize[i][1];
                fuzz_assert(same(file, at + CEL_PIXELS, mbox[i], size), "box pixels from the wrong place");
                at += CEL_PIXELS + size;
            }
            close_menu();
        }
    }
    fuzz_assert(memcnt == base, "memcnt not back at its start");
}

// The loaders read their files in the current directory; libFuzzer's corpus
// and artifact paths are relative to the one it was started in.
int home = -1;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    home = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    fuzz_assert(home >= 0, "no start directory");
    for (const File &f : FILES) {
        whole.push_back(read_file(std::string(BOMBMAZE_DATA_DIR) + "/" + f.name));
        fuzz_assert(!whole.back().empty(), "a picture of the run directory is missing");
        put(fuzz_temp_file(f.name), whole.back());
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    int which = data[0] % NFILES;
    std::string path = fuzz_temp_file(FILES[which].name);
    std::string file((const char *)data + 1, size - 1);
    put(path, file);
    fuzz_assert(chdir(fuzz_temp_dir().c_str()) == 0, "cannot enter the scratch directory");
    check(which, file);
    fuzz_assert(fchdir(home) == 0, "cannot go back to the start directory");
    // Only the answers of the menu, the screens and the overlay depend on
    // their other files; every other loader succeeds on any file that is
    // there, so those stay as the input left them.
    std::string name = FILES[which].name;
    if (name == MENU_CEL || name == PTR_CEL || name == MBOXES_CEL || name == INTRO_CEL || name == HUD_CEL ||
        name == ENDING_CEL) {
        put(path, whole[(size_t)which]);
    }
    return 0;
}
