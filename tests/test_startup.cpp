#include <gtest/gtest.h>

#include <cstdlib>

#include "assets/cel.h"
#include "assets/menulayout.h"
#include "frame/main.h"
#include "kit/files.h"
#include "kit/pictures.h"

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
    // One absent sprite picture is enough for status 3, even with the others in place.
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
