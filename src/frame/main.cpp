#include "frame/main.h"

#include <cstdio>
#include <string>

#include "assets/pictures.h"
#include "base/myalloc.h"
#include "frame/demoargs.h"
#include "frontend/demo.h"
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

namespace {

// --replay FILE: the demo played back, in the window or headless.
int replay(const DemoArgs &a)
{
    Demo d;
    std::string why;
    int status = demo_read(a.replay, &d, &why);
    if (status != 0) {
        std::fprintf(stderr, "bombmaze: %s\n", why.c_str());
        return status;
    }
    if (a.headless) {
        // The world alone: no picture is drawn, no display is opened.
        newhead(&head);
        status = demo_replay(d, REPLAY_HEADLESS, 1, &why);
        if (status == 0) {
            int passes = 0;
            for (const DemoPlay &p : d.plays)
                passes += p.passes();
            std::printf("final digest 0x%016llx after %d passes in %zu plays\n",
                        (unsigned long long)world_digest(), passes, d.plays.size());
        }
        release_game();
        while (head->next != head)
            removeobj(head->next);
        freehead(head);
        head = nullptr;
    } else {
        status = startup();
        if (status != 0)
            return status;
        status = demo_replay(d, REPLAY_WINDOW, a.speed, &why);
        shutdown();
    }
    if (status != 0)
        std::fprintf(stderr, "bombmaze: %s: %s\n", a.replay, why.c_str());
    return status;
}

}  // namespace

int main(int argc, char **argv)
{
    DemoArgs a;
    int status = parse_demo_args(argc, argv, &a, stdout, stderr);
    if (status >= 0)
        return status;
    if (a.replay != nullptr)
        return replay(a);
    if (a.record != nullptr) {
        std::string why;
        if (!demo_record(a.record, &why)) {
            std::fprintf(stderr, "bombmaze: cannot record: %s\n", why.c_str());
            return DEMO_FILE;
        }
        // A closed window ends the program from inside the platform.
        onquit = demo_finish;
    }
    status = main();
    demo_finish();
    return status;
}

}  // namespace bombmaze
