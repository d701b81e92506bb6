// frame/startup: start-up failures, missing pictures and an exhausted heap, and their exit statuses.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "assets/cel.h"
#include "assets/menulayout.h"
#include "base/myalloc.h"
#include "frame/main.h"
#include "kit/files.h"
#include "kit/pictures.h"
#include "platform/script/script.h"

using namespace kit;

// A missing picture ends the program before anything is shown, with its own
// message and exit status.
TEST(StartupDeathTest, MissingPicturesEndWithTheirMessageAndStatus)
{
    TempDir dir;
    EXPECT_EXIT(std::exit(bombmaze::main()), testing::ExitedWithCode(2), "^Error loading textures.\n$");
    write_file("txt1sm.cel", cel_strip(1, 64, 64, 0));
    EXPECT_EXIT(std::exit(bombmaze::main()), testing::ExitedWithCode(3), "^Error loading sprites.\n$");
    write_game_pictures();
    std::remove("bumy.cel");
    EXPECT_EXIT(std::exit(bombmaze::main()), testing::ExitedWithCode(3), "^Error loading sprites.\n$");
}

// With every game picture in place, a missing or short menu picture ends the
// program with status 5; with all of them it starts.
TEST(StartupDeathTest, MissingMenuPicturesEndWithStatus5)
{
    using namespace bombmaze;
    TempDir dir;
    write_game_pictures();
    const std::string menu = std::string(CEL_PIXELS + 64000, '\x05');
    const std::string ptr = std::string(CEL_PIXELS + PTR_W * PTR_H, '\x06');
    std::string boxes;
    for (int i = 0; i < BOX_COUNT; i++)
        boxes += std::string(CEL_PIXELS + mboxsize[i][0] * mboxsize[i][1], '\x07');
    struct Case {
        const char *what;
        std::string menu, ptr, boxes;
    } cases[] = {
        {"no menu picture", "", ptr, boxes}, {"a short menu picture", menu.substr(0, menu.size() - 1), ptr, boxes},
        {"no pointer", menu, "", boxes},     {"a short pointer", menu, ptr.substr(0, ptr.size() - 1), boxes},
        {"no boxes", menu, ptr, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::remove(MENU_CEL);
        std::remove(PTR_CEL);
        std::remove(MBOXES_CEL);
        if (!c.menu.empty())
            write_file(MENU_CEL, c.menu);
        if (!c.ptr.empty())
            write_file(PTR_CEL, c.ptr);
        if (!c.boxes.empty())
            write_file(MBOXES_CEL, c.boxes);
        EXPECT_EXIT(std::exit(bombmaze::main()), testing::ExitedWithCode(5), "^Error loading menu.\n$");
    }
    // Whole pictures start the program; short boxes are no error.
    write_file(MENU_CEL, menu);
    write_file(PTR_CEL, ptr);
    write_file(MBOXES_CEL, boxes.substr(0, boxes.size() - 100));
    write_file(INTRO_CEL, std::string(CEL_PIXELS + 64000, '\x08'));
    for (const char *name : {"hud.cel", "txt2sm.cel", "ending.cel"})
        write_file(name, read_file(std::string(BOMBMAZE_DATA_DIR) + "/" + name));
    EXPECT_EXIT(std::exit(bombmaze::startup() == 0 ? 77 : 1), testing::ExitedWithCode(77), "");
}

#if defined(__SANITIZE_ADDRESS__)
#define BOMBMAZE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BOMBMAZE_ASAN 1
#endif
#endif

// Memory running out once the program is up closes its display before the
// program ends: no window is left behind its message.
TEST(StartupDeathTest, ExhaustedHeapAfterStartUpClosesTheDisplay)
{
#ifdef BOMBMAZE_ASAN
    GTEST_SKIP() << "the address sanitizer reserves the address space this test limits";
#else
    TempDir dir;
    write_game_pictures();
    for (const char *name : {"menu.cel", "ptr.cel", "mboxes.cel", "intro.cel", "hud.cel", "txt2sm.cel", "ending.cel"})
        write_file(name, read_file(std::string(BOMBMAZE_DATA_DIR) + "/" + name));
    auto exhaust = [] {
        if (bombmaze::startup() != 0 || !bombmaze::script::displayopen())
            std::exit(2);
        struct rlimit lim;
        lim.rlim_cur = lim.rlim_max = 1 << 30;
        setrlimit(RLIMIT_AS, &lim);
        dup2(2, 1);
        std::atexit(
            [] { std::fputs(bombmaze::script::displayopen() ? "display open\n" : "display closed\n", stderr); });
        bombmaze::mymalloc(3 << 29);
    };
    EXPECT_EXIT(exhaust(), testing::ExitedWithCode(1), "display closed\n");
#endif
}
