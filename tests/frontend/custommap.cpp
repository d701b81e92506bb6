// frontend/custommap: the menu's Custom map plays the player's own map, the one in the user's
// directory that the level editor's play key writes, before the shipped one;
// a map the command line names comes before both.
#include <filesystem>

#include "base/paths.h"
#include "kit/session.h"

using namespace kit;
namespace fs = std::filesystem;

namespace {

// Levels told apart by their widths, each with a tuton shut in so that none is won at once.
const char *SEVEN =
    "Z Z Z Z Z Z Z \n"
    "Z P     Z T Z \n"
    "Z Z Z Z Z Z Z ";
const char *NINE =
    "Z Z Z Z Z Z Z Z Z \n"
    "Z P         Z T Z \n"
    "Z Z Z Z Z Z Z Z Z ";
const char *ELEVEN =
    "Z Z Z Z Z Z Z Z Z Z Z \n"
    "Z P             Z T Z \n"
    "Z Z Z Z Z Z Z Z Z Z Z ";

}  // namespace

TEST_F(Session, CustomMapPlaysTheUsersOwnBeforeTheShippedOne)
{
    const std::string user = fs::current_path().string() + "/xdg/bombmaze";
    const std::string given = fs::current_path().string() + "/given";
    struct Restore {
        ~Restore()
        {
            savedir.clear();
            levnam[0] = "mapa";
        }
    } restore;
    write_file("mapa", SEVEN);
    write_file("given", ELEVEN);
    fs::create_directories(user);
    savedir = user;
    struct Case {
        const char *what;
        const char *own;  // the user's mapa; null none
        bool named;       // --map names the given file
        int width;
    };
    const Case cases[] = {
        {"the user's own map", NINE, false, 9},
        {"none of the user's: the shipped one", nullptr, false, 7},
        {"--map before both", NINE, true, 11},
    };
    startup();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.own != nullptr)
            write_file(user + "/mapa", c.own);
        else
            fs::remove(user + "/mapa");
        levnam[0] = c.named ? given.c_str() : "mapa";
        actpos = 0;
        Keys k(script::now() + INTRO + 500);
        k.tap(KEY_DOWN).tap(KEY_DOWN).tap(KEY_DOWN).tap(KEY_ENTER).wait(1500);  // Custom map
        k.tap(KEY_ESC).tap(KEY_DOWN).tap(KEY_ENTER);                            // back, Quit
        menu(k);
        EXPECT_EQ(w.actgame, 1);
        EXPECT_EQ(w.actlevel, 0);
        EXPECT_EQ(w.mapxsize, c.width);
        release_game(w);
    }
}
