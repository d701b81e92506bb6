// frontend/screen: the menu's pictures, pointer, message boxes, fades and intro.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "assets/cel.h"
#include "assets/pictures.h"
#include "base/myalloc.h"
#include "frontend/screen.h"
#include "kit/files.h"
#include "kit/pictures.h"
#include "platform/ints.h"
#include "platform/script/script.h"
#include "platform/vga.h"

using namespace bombmaze;
using namespace kit;

namespace {

// The sizes are the ones the tests below count on. mboxes.cel is three strips one after another,
// each with its own header and palette, so the three boxes can have different widths and heights.
void write_menu_pictures()
{
    write_file("menu.cel", cel_strip(1, 320, 200, 10));
    write_file("intro.cel", cel_strip(1, 320, 200, 20));
    write_file("ptr.cel", cel_strip(1, 21, 13, 30));
    write_file("mboxes.cel", cel_strip(1, 122, 14, 40) + cel_strip(1, 216, 16, 41) + cel_strip(1, 276, 16, 42));
}

// A scripted display with the clock and the keys running.
void open_platform(const std::vector<script::Keyev> &keys)
{
    // Starting from a reset lets one test open the platform several times: frames, presents and
    // the clock are then counted from this opening, not from the previous run.
    script::reset();
    script::keys(keys);
    initvga();
    kbd_init(1);
    timer_init(1);
    settimer(1000);
}

// At file scope so that the lambdas given to script::run can use it without capturing anything.
unsigned char target[768];

}  // namespace

TEST(MenuPictures, LoadReadsAllThreeAndCloseGivesTheBoxesBack)
{
    TempDir dir;
    write_menu_pictures();
    int before = memcnt;
    ASSERT_EQ(load_menu(), 1);
    // Only the box pixels show up in memcnt: 1708 + 3456 + 4416 = 9580 bytes. The menu and pointer
    // pictures add nothing to it.
    EXPECT_EQ(memcnt - before, 122 * 14 + 216 * 16 + 276 * 16);
    std::string menu = read_file("menu.cel");
    EXPECT_EQ(std::memcmp(mpal, menu.data() + CEL_HEADER, CEL_PALETTE), 0);
    EXPECT_EQ(std::memcmp(mgfx, menu.data() + CEL_PIXELS, 64000), 0);
    std::string boxes = read_file("mboxes.cel");
    EXPECT_EQ(std::memcmp(mbox[0], boxes.data() + CEL_PIXELS, 1708), 0);
    // CEL_PIXELS is where the pixels start within one strip, so each further box lies one more
    // CEL_PIXELS on, plus the pixels of the boxes before it.
    EXPECT_EQ(std::memcmp(mbox[1], boxes.data() + 2 * CEL_PIXELS + 1708, 3456), 0);
    EXPECT_EQ(std::memcmp(mbox[2], boxes.data() + 3 * CEL_PIXELS + 1708 + 3456, 4416), 0);
    EXPECT_EQ(mptr[0], (unsigned char)read_file("ptr.cel")[CEL_PIXELS]);
    close_menu();
    EXPECT_EQ(memcnt, before);
}

TEST(MenuPictures, MissingOrShortPicturesFail)
{
    TempDir dir;
    // The cuts at 63999 and 272 leave the picture one pixel short of 320 * 200 and 21 * 13, the
    // nearest miss that must still fail.
    struct Case {
        const char *file;
        int keep;  // bytes kept; -1 removes the file
    } cases[] = {
        {"menu.cel", -1}, {"menu.cel", CEL_PIXELS + 63999}, {"menu.cel", 700},
        {"ptr.cel", -1},  {"ptr.cel", CEL_PIXELS + 272},    {"mboxes.cel", -1},
    };
    for (const Case &c : cases) {
        write_menu_pictures();
        if (c.keep < 0)
            std::remove(c.file);
        else
            write_file(c.file, read_file(c.file).substr(0, (size_t)c.keep));
        int before = memcnt;
        EXPECT_EQ(load_menu(), 0) << c.file << " " << c.keep;
        // A load that fails must leave no allocation behind, however far it got.
        EXPECT_EQ(memcnt, before) << c.file << " " << c.keep;
    }
    // Short box pictures are not an error.
    write_menu_pictures();
    // The first two boxes alone hold 1708 + 3456 = 5164 bytes of pixels, so a file of 5000 bytes
    // ends before box 2 begins.
    write_file("mboxes.cel", read_file("mboxes.cel").substr(0, 5000));
    EXPECT_EQ(load_menu(), 1);
    EXPECT_EQ(mbox[2][0], 0) << "what is missing is transparent";
    close_menu();
}

// Colour 0 is never written, drawing or erasing.
TEST(MenuScreen, PointerAndBoxesSkipColourZero)
{
    TempDir dir;
    write_menu_pictures();
    ASSERT_EQ(load_menu(), 1);
    // 0xEE marks every pixel nobody has written, which tells a skipped pixel from one drawn.
    std::memset(vmem, 0xEE, sizeof vmem);
    mptr[0] = 0;
    display_ptr(2, 1);
    EXPECT_EQ(vmem[105 * 320 + 64], 0xEE) << "a transparent pointer pixel";
    EXPECT_EQ(vmem[105 * 320 + 65], mptr[1]);
    // Item 2 has its corner at (64, 105), so the pointer's last pixel is at column 64 + 20 = 84
    // and row 105 + 12 = 117.
    EXPECT_EQ(vmem[117 * 320 + 84], mptr[12 * 21 + 20]);
    EXPECT_EQ(vmem[118 * 320 + 84], 0xEE) << "13 rows";
    EXPECT_EQ(vmem[117 * 320 + 85], 0xEE) << "21 columns";
    // Erasing copies the menu picture back over the pointer. With this menu pixel made 0 after the
    // drawing, the copy must leave the pointer's pixel standing there.
    mgfx[105 * 320 + 65] = 0;
    display_ptr(2, 0);
    EXPECT_EQ(vmem[105 * 320 + 65], mptr[1]) << "a colour-0 menu pixel is not restored";
    EXPECT_EQ(vmem[105 * 320 + 66], mgfx[105 * 320 + 66]);

    // The pointer at each item stands where the menu picture leaves it room,
    // left of the label: whole, and nothing drawn elsewhere.
    const int place[ITEM_COUNT][2] = {{64, 68}, {64, 86}, {64, 105}, {64, 123}, {64, 142}};
    for (int i = 0; i < ITEM_COUNT; i++) {
        std::memset(vmem, 0, sizeof vmem);
        display_ptr(i, 1);
        int x0 = place[i][0], y0 = place[i][1], opaque = 0, right = 0;
        for (int y = 0; y < PTR_H; y++)
            for (int x = 0; x < PTR_W; x++) {
                // The pointer's first pixel is still 0 from above, so the pixels to expect are
                // counted, not taken as PTR_W * PTR_H.
                unsigned char c = mptr[y * PTR_W + x];
                opaque += c != 0;
                right += c != 0 && vmem[(y0 + y) * 320 + x0 + x] == c;
            }
        int drawn = 0;
        for (unsigned char c : vmem)
            drawn += c != 0;
        // Two counts are needed: right shows that no opaque pixel is missing or misplaced, drawn
        // that there are none besides them on the cleared screen.
        EXPECT_EQ(right, opaque) << "item " << i;
        EXPECT_EQ(drawn, opaque) << "item " << i;
    }

    // Boxes are centred: box 0 at (99, 93), box 1 at (52, 92), box 2 at (22, 92).
    const int corner[3][2] = {{99, 93}, {52, 92}, {22, 92}};
    // The corners follow from half the space left over: box 0 is 122 by 14, so (320 - 122) / 2 =
    // 99 and (200 - 14) / 2 = 93.
    for (int i = 0; i < 3; i++) {
        std::memset(vmem, 0xEE, sizeof vmem);
        int w = mboxsize[i][0], h = mboxsize[i][1];
        display_box(i, 1);
        int x0 = corner[i][0], y0 = corner[i][1];
        EXPECT_EQ(vmem[y0 * 320 + x0], mbox[i][0]) << i;
        EXPECT_EQ(vmem[(y0 + h - 1) * 320 + x0 + w - 1], mbox[i][w * h - 1]) << i;
        EXPECT_EQ(vmem[y0 * 320 + x0 - 1], 0xEE) << i;
        EXPECT_EQ(vmem[(y0 + h) * 320 + x0], 0xEE) << i;
        // With 0 the box's area gets the menu picture back; one pixel well inside stands for the
        // rest.
        display_box(i, 0);
        EXPECT_EQ(vmem[(y0 + 5) * 320 + x0 + 5], mgfx[(y0 + 5) * 320 + x0 + 5]) << i;
    }
    close_menu();
}

TEST(MenuScreen, FadesTakeSixtyThreeRefreshesOneStepEach)
{
    // The values run from 0 to 63, so the longest fade needs exactly 63 steps of one.
    for (int j = 0; j < 768; j++)
        target[j] = (unsigned char)(j % 64);
    target[0] = 40;  // the first entry fades too
    open_platform({});
    SETPAL(target);
    ASSERT_EQ(script::run([] { fadepal(target, 0); }), script::RETURNED) << script::why();
    EXPECT_EQ(script::presents(), 63);
    const auto &f = script::frames();
    ASSERT_EQ(f.size(), 63u);
    // Frame 0 comes before any step, so frame i has taken i steps. The 63rd step is not in the
    // last frame, which is why the end is read from script::palette().
    EXPECT_EQ(f[1].pal[63], 62) << "one step down after the first refresh";
    EXPECT_EQ(f[1].pal[0], 39);
    EXPECT_EQ(f[1].pal[64], 0) << "and no lower than 0";
    for (int j = 0; j < 768; j++)
        ASSERT_EQ(script::palette()[j], 0) << "all black at the end";

    open_platform({});
    ASSERT_EQ(script::run([] { fadepal(target, 1); }), script::RETURNED);
    EXPECT_EQ(script::presents(), 63);
    EXPECT_EQ(std::memcmp(script::palette(), target, 768), 0);
    // Every entry rises by one a refresh, not in proportion to its target: entry 1, with target 1,
    // has arrived after one step, while entry 63 has 62 still to go.
    EXPECT_EQ(script::frames()[1].pal[63], 1);
    EXPECT_EQ(script::frames()[1].pal[1], 1);
    EXPECT_EQ(script::frames()[1].pal[0], 1);

    // Fading into black still takes the whole 63 refreshes.
    open_platform({});
    // The number of refreshes is fixed; the fade does not stop early when the palette already
    // matches.
    ASSERT_EQ(script::run([] { fadepal(zpal, 1); }), script::RETURNED);
    EXPECT_EQ(script::presents(), 63);
}

// The box stays until a key or 3000 ms, then until every key is up.
TEST(MenuScreen, MessageBoxWaitsForAKeyOrThreeSeconds)
{
    TempDir dir;
    write_menu_pictures();
    ASSERT_EQ(load_menu(), 1);
    struct Case {
        std::vector<script::Keyev> keys;
        long long lo, hi;  // when message_box returns
    } cases[] = {
        {{}, 3000, 3000},  // the virtual clock: exactly the 3 s
        {{{1000, 57, 1}, {1100, 57, 0}}, 1100, 1110},
        {{{0, 28, 1}, {700, 28, 0}}, 700, 710},  // held before: the box stays until it is let go
    };
    for (const Case &c : cases) {
        open_platform(c.keys);
        // message_box draws the pointer again at the item in actpos; item 1 has its corner at (64,
        // 86), the place looked at below.
        actpos = 1;
        std::memcpy(vmem, mgfx, sizeof vmem);
        ASSERT_EQ(script::run([] { message_box(2); }), script::RETURNED) << script::why();
        EXPECT_GE(script::now(), c.lo);
        EXPECT_LE(script::now(), c.hi);
        // A frame from the middle of the run is far from both the drawing and the removal of the
        // box.
        const script::Frame &mid = script::frames()[script::frames().size() / 2];
        EXPECT_EQ(mid.pix[92 * 320 + 22], mbox[2][0]) << "the box is shown";
        EXPECT_EQ(vmem[92 * 320 + 22], mgfx[92 * 320 + 22]) << "and taken away";
        // Box 2 covers columns 22 to 297 from row 92 down, and so the lower part of this pointer.
        // The screen was filled from mgfx without a pointer, so this pixel can only come from
        // message_box.
        EXPECT_EQ(vmem[86 * 320 + 65], mptr[1]) << "the pointer is drawn again";
    }
    close_menu();
}

TEST(MenuScreen, IntroFadesInHoldsAndFadesOut)
{
    TempDir dir;
    write_menu_pictures();
    ASSERT_EQ(load_menu(), 1);
    // -1 stands for no key, and the hold runs its full time; a key at 1500 falls within the hold
    // and ends it.
    for (long long key : {-1LL, 1500LL}) {
        std::vector<script::Keyev> keys;
        if (key > 0)
            keys = {{key, 57, 1}, {key + 50, 57, 0}};
        open_platform(keys);
        ASSERT_EQ(script::run(show), script::RETURNED) << script::why();
        const auto &f = script::frames();
        // Black first, then 63 palettes up to mpal, a hold, 63 down to black.
        for (int j = 0; j < 768; j++)
            ASSERT_EQ(f.front().pal[j], 0);
        EXPECT_EQ(std::memcmp(f.front().pix, mgfx, 64000), 0);
        int full = -1;
        // No break here: full ends as the last frame with the whole palette, so the frame after it
        // is the first one of the fade out.
        for (size_t i = 0; i < f.size(); i++)
            if (std::memcmp(f[i].pal, mpal, 768) == 0)
                full = (int)i;
        ASSERT_GE(full, 0);
        EXPECT_EQ(full, 63) << "the 63rd fade step is the first full palette shown";
        // No frame is presented during the hold, so its length is the gap between these two
        // frames.
        long long hold = f[full + 1].t - f[full].t;
        if (key < 0)
            EXPECT_NEAR(hold, 3000, 30);
        else
            EXPECT_NEAR(f[full + 1].t, key, 30);
        // Frames 0 to 125, 126 in all. As with fadepal alone, the final black is set after the
        // last frame and has to be read from script::palette().
        EXPECT_EQ(f.size(), (size_t)full + 63) << "63 steps down";
        for (int j = 0; j < 768; j++)
            ASSERT_EQ(script::palette()[j], 0);
    }
    close_menu();
}

TEST(MenuScreen, ReinitShowsTheMenuAtOnceAndClearsTheLatches)
{
    TempDir dir;
    write_menu_pictures();
    ASSERT_EQ(load_menu(), 1);
    open_platform({});
    // Latches, screen and actpos all start from values menu_reinit has to change or follow, so
    // nothing below can hold by chance.
    uph = downh = enterh = esch = 1;
    actpos = 3;
    std::memset(vmem, 5, sizeof vmem);
    menu_reinit();
    EXPECT_EQ(uph + downh + enterh + esch, 0);
    // The whole palette is there straight after a direct call, with no fade run to reach it.
    EXPECT_EQ(std::memcmp(script::palette(), mpal, 768), 0);
    EXPECT_EQ(vmem[0], mgfx[0]);
    // Item 3 has its corner at (64, 123), so the pointer follows actpos. The next check finds
    // plain menu at item 0's place, so the pointer was not put back to the top.
    EXPECT_EQ(vmem[123 * 320 + 65], mptr[1]);
    EXPECT_EQ(vmem[68 * 320 + 65], mgfx[68 * 320 + 65]);
    close_menu();
}
