#include "frame/main.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "assets/pictures.h"
#include "base/myalloc.h"
#include "frontend/menu.h"
#include "frontend/session.h"
#include "platform/ints.h"
#include "platform/vga.h"
#include "player/player.h"
#include "world/objects.h"

namespace bombmaze {

int startup(void)
{
    onexhaust = inittxt;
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
    // BOMBMAZE_VSYNC=1: frames on the display's refresh where it runs at 70 Hz.
    const char *sync = std::getenv("BOMBMAZE_VSYNC");
    vsync = sync != nullptr && std::strcmp(sync, "1") == 0;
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
    release_game();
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
