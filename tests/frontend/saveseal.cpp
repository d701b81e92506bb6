// frontend/saveseal: the seal of the default look's save files, the hash of every byte before it.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "assets/pictures.h"
#include "base/myalloc.h"
#include "frontend/demo.h"
#include "frontend/loadsave.h"
#include "kit/files.h"
#include "kit/pictures.h"
#include "kit/saveplay.h"
#include "player/player.h"
#include "world/map.h"
#include "world/objects.h"

using namespace bombmaze;
using namespace kit;

namespace {

// The player, two breakable walls and a tuton along one corridor.
const char *LEVEL =
    "Z Z Z Z Z Z Z \n"
    "Z P z z   T Z \n"
    "Z Z Z Z Z Z Z ";

const size_t SEAL = 24;

// The seal of bytes as the README lays it out.
std::string seal_of(const std::string &bytes)
{
    uint64_t h = fnv1a((const unsigned char *)bytes.data(), bytes.size());
    return le(0) + le(0) + le(0) + "csum" + le((int)(uint32_t)h) + le((int)(uint32_t)(h >> 32));
}

class SaveSeal : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = std::make_unique<TempDir>();
        write_game_pictures();
        ASSERT_EQ(load_sprites(), 1);
        write_file("level1", LEVEL);
    }
    void TearDown() override
    {
        release();
        free_sprites();
        dir.reset();
    }

    // Level 1 fresh, its first breakable wall broken when broken is set.
    void game(bool broken)
    {
        release();
        w.actlevel = 1;
        ASSERT_EQ(load_map(w, "level1", 1), 1);
        init_player(w);
        if (broken)
            w.map[2 + 1 * w.mapxsize] = CELL_FLOOR;
    }
    void release()
    {
        while (w.head->next != w.head)
            removeobj(w.head->next);
        free_map(w);
    }
    // The bytes save_game writes of the game into file.
    std::string saved(const char *file)
    {
        EXPECT_EQ(save_game(w, file), 1) << file;
        return read_file(file);
    }
    // load_game's answer for bytes as the campaign; a refused file must leave w empty.
    int loads(const std::string &bytes)
    {
        release();
        write_file(CAMPAIGN_FILE, bytes);
        int r = load_game(w, nullptr, CAMPAIGN_FILE);
        if (r != 1) {
            EXPECT_EQ(w.map, nullptr);
            EXPECT_EQ(w.head->next, w.head);
        }
        return r;
    }

    std::unique_ptr<TempDir> dir;
    World w;
};

}  // namespace

// save keeps the classic bytes, the walls block only when a wall is broken;
// campaign and levelstart are those bytes and then their seal.
TEST_F(SaveSeal, TheDefaultLooksFilesAreTheClassicBytesSealed)
{
    for (bool broken : {false, true}) {
        SCOPED_TRACE(broken ? "a wall broken" : "no wall broken");
        game(broken);
        const std::string plain = saved(SAVE_FILE);
        ASSERT_EQ(plain.size(), 48u + 80 + (broken ? 20 + 8 : 0));
        if (broken) {
            EXPECT_EQ(plain.substr(48 + 80), le(0) + le(0) + le(0) + "wall" + le(1) + le(2) + le(1));
        }
        EXPECT_EQ(saved(CAMPAIGN_FILE), plain + seal_of(plain));
        EXPECT_EQ(saved(LEVELSTART_FILE), plain + seal_of(plain));
    }
}

// A flipped byte anywhere is refused: in the head, an entry or the walls block
// (each of which, without the seal, would load as another game) or in the
// seal itself. Then every bit of every byte, one at a time.
TEST_F(SaveSeal, AFlippedByteIsRefused)
{
    game(true);
    const std::string good = saved(CAMPAIGN_FILE);
    const size_t n = good.size(), walls = n - SEAL - 28;
    struct Case {
        const char *what;
        size_t at;
        bool elsewise;  // without the seal, the flipped file is a game that loads
    } cases[] = {
        {"the player's bombs", 24, true},
        {"the player's heading", 16, true},
        {"the tuton's chance of a turn", 48 + 48 + 4, true},
        {"the tuton's column, a fraction", 48 + 24, true},
        {"a broken wall's column", walls + 20, true},
        {"the walls' count", walls + 16, false},
        {"the seal's first zero", n - 24, false},
        {"the seal's tag", n - 12, false},
        {"the hash's low byte", n - 8, false},
        {"the hash's high byte", n - 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::string bad = good;
        bad[c.at] ^= 1;
        EXPECT_EQ(loads(bad), 0);
        if (c.elsewise) {
            EXPECT_EQ(loads(bad.substr(0, n - SEAL)), 1) << "the seal alone refuses it";
        }
    }
    for (size_t at = 0; at < n; at++)
        for (int bit = 0; bit < 8; bit++) {
            std::string bad = good;
            bad[at] ^= (char)(1 << bit);
            ASSERT_EQ(check_game_bytes((const unsigned char *)bad.data(), (int)n), 0)
                << "byte " << at << " bit " << bit;
        }
    EXPECT_EQ(loads(good), 1);
}

// The seal ends the file, after the walls, once; cut anywhere inside it the file is refused.
TEST_F(SaveSeal, ASealOutOfPlaceOrCutIsRefused)
{
    game(true);
    const std::string good = saved(CAMPAIGN_FILE), body = good.substr(0, good.size() - SEAL);
    const std::string entries = body.substr(0, 48 + 80), walls = body.substr(48 + 80);
    struct Case {
        const char *what;
        std::string bytes;
    } cases[] = {
        {"before the walls", entries + seal_of(entries) + walls},   {"twice", good + seal_of(good)},
        {"a stray byte after", good + std::string(1, '\0')},        {"a stray field after", good + le(0)},
        {"the hash of the entries alone", body + seal_of(entries)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(loads(c.bytes), 0);
    }
    for (size_t cut = 1; cut < SEAL; cut++)
        EXPECT_EQ(loads(good.substr(0, good.size() - cut)), 0) << cut << " bytes cut";
    EXPECT_EQ(loads(good.substr(0, 48) + seal_of(good.substr(0, 48))), 1) << "the head alone, sealed";
}

// A sealed file loads, and saved again straight away gives the same bytes;
// an older campaign without the seal loads as it always did and is sealed
// when saved again.
TEST_F(SaveSeal, SavedAgainAfterLoadingTheBytesAreTheSame)
{
    for (bool broken : {false, true}) {
        SCOPED_TRACE(broken ? "a wall broken" : "no wall broken");
        game(broken);
        const std::string plain = saved(SAVE_FILE), sealed = saved(CAMPAIGN_FILE);
        ASSERT_EQ(loads(sealed), 1);
        EXPECT_EQ(getmap(w, 2, 1), broken ? CELL_FLOOR : CELL_BREAKABLE);
        EXPECT_EQ(saved(CAMPAIGN_FILE), sealed);
        ASSERT_EQ(loads(plain), 1);
        EXPECT_EQ(getmap(w, 2, 1), broken ? CELL_FLOOR : CELL_BREAKABLE);
        EXPECT_EQ(saved(CAMPAIGN_FILE), sealed);
    }
}

// What the save fuzz target does with its sealed seeds: each loads, saves
// again to the same bytes, and survives play, save and load.
TEST_F(SaveSeal, TheSealedFuzzSeedsPlayThrough)
{
    for (const char *seed : {"level1-broken-walls-sealed", "level3-tick150-sealed"}) {
        SCOPED_TRACE(seed);
        std::string in = read_file(std::string(BOMBMAZE_SOURCE_DIR) + "/fuzz/corpus/fuzz_save/" + seed);
        std::string level, save;
        ASSERT_TRUE(split_save_input(in, &level, &save));
        ASSERT_GT(save.size(), SEAL);
        EXPECT_EQ(save.substr(save.size() - SEAL), seal_of(save.substr(0, save.size() - SEAL)));
        SaveRun r = run_save(level, save, 200, true);
        EXPECT_EQ(r.loaded, 1);
        EXPECT_EQ(r.fault, "");
    }
}
