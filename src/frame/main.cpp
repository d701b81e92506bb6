#include "frame/main.h"

#include <cstdio>
#include <cstring>

#include "frame/myalloc.h"
#include "frontend/menu.h"
#include "platform/ints.h"
#include "platform/vga.h"
#include "player/play.h"
#include "world/map.h"

namespace bombmaze {

unsigned char palette[768];
unsigned char txt1[4096];
unsigned char txt2[4096];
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
    unsigned char *d = (unsigned char *)mymalloc(xs * ys);
    std::fseek(f, 800, SEEK_CUR);
    readall(f, d, xs * ys);
    g->xs = xs;
    g->ys = ys;
    g->n1 = n1;
    g->n2 = n2;
    g->d = d;
}

int load_single(const char *name, Gfx *g, int n1)
{
    FILE *f = std::fopen(name, "rb");
    if (f == nullptr)
        return 0;
    readpicture(f, g, 64, 64, n1, 0);
    std::fclose(f);
    return 1;
}

}  // namespace

int load_textures(void)
{
    FILE *f = std::fopen("txt1sm.cel", "rb");
    if (f == nullptr)
        return 0;
    std::fseek(f, 32, SEEK_SET);
    unsigned char *block = (unsigned char *)mymalloc(768);
    readall(f, block, 768);
    std::memcpy(palette, block, 768);
    myfree(block, 768);
    readall(f, txt2, 4096);
    std::fclose(f);

    f = std::fopen("txt1sm.cel", "rb");
    if (f == nullptr)
        return 0;
    std::fseek(f, 800, SEEK_SET);
    readall(f, txt1, 4096);
    std::fclose(f);
    return 1;
}

int load_ani(const char *name, int count, int xs, int ys, Gfx *items, int n1)
{
    FILE *f = std::fopen(name, "rb");
    if (f == nullptr)
        return 0;
    for (int i = 0; i < count; i++)
        readpicture(f, &items[i], xs, ys, n1, i);
    std::fclose(f);
    return 1;
}

int load_sprites(void)
{
    return load_ani("tutoni.cel", 8, 128, 128, tut, 1) &&
           load_ani("mufloni.cel", 8, 128, 128, muf, 2) &&
           load_ani("bomby.cel", 4, 64, 64, bomba, 3) &&
           load_ani("bumy.cel", 4, 128, 128, bum, 4) &&
           load_single("bonus1.cel", &bonus1, 5) &&
           load_single("bonus2.cel", &bonus2, 6);
}

void free_gfx(Gfx g)
{
    myfree(g.d, g.xs * g.ys);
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

int startup(void)
{
    if (!load_textures()) {
        std::fprintf(stderr, "Error loading textures.\n");
        return 2;
    }
    if (!load_sprites()) {
        std::fprintf(stderr, "Error loading sprites.\n");
        return 3;
    }
    if (!load_menu()) {
        std::fprintf(stderr, "Error loading menu.\n");
        return 5;
    }
    newhead(&head);
    initvga();
    kbd_init(1);
    timer_init(1);
    settimer(1000);
    init_player();
    return 0;
}

void shutdown(void)
{
    close_menu();
    free_sprites();
    // A game still held at Quit is given back too, so that nothing outlives the list head.
    if (actgame) {
        close_game();
        free_map();
        actgame = 0;
    }
    freehead(head);
    head = nullptr;
    kbd_init(0);
    settimer(0);
    timer_init(0);
    inittxt();
}

int main(void)
{
    int status = startup();
    if (status != 0)
        return status;
    menu_init();
    shutdown();
    return 0;
}

}  // namespace bombmaze
