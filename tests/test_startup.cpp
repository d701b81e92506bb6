#include <gtest/gtest.h>

#include <cstdlib>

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
    std::remove("bumy.cel");
    EXPECT_EXIT(std::exit(bombmaze::main()), testing::ExitedWithCode(3), "^Error loading sprites.\n$");
}
