// platform/script: the scripted platform and what it shares with the real one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/png.h"
#include "assets/sounds.h"
#include "kit/files.h"
#include "platform/common/common.h"
#include "platform/ints.h"
#include "platform/script/script.h"
#include "platform/sound.h"
#include "platform/vga.h"

using namespace bombmaze;

namespace {

// The program's start-up: display, keys, clock at 1000 ticks a second.
void startup()
{
    script::reset();
    initvga();
    kbd_init(1);
    timer_init(1);
    settimer(1000);
}

// Reads a PNG of 320 x 200 back as RGB; empty if it is not one.
std::vector<unsigned char> readpng(const char *name)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    std::vector<unsigned char> rgb;
    if (png_image_begin_read_from_file(&image, name) && image.width == 320 && image.height == 200) {
        image.format = PNG_FORMAT_RGB;
        rgb.resize(320 * 200 * 3);
        if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr))
            rgb.clear();
    }
    png_image_free(&image);
    return rgb;
}

void pollforever()
{
    for (;;)
        poll_events();
}

}  // namespace

TEST(Refresh, BoundariesFallOnWholeMillisecondsOfSeventyHertz)
{
    // The first boundary strictly after each millisecond, against a plain search.
    long long k = 0;
    for (long long ms = 0; ms < 3000; ms++) {
        while (refreshat(k) <= ms)
            k++;
        ASSERT_EQ(nextrefresh(ms), k) << "at " << ms << " ms";
    }
    EXPECT_EQ(refreshat(1), 14);
    EXPECT_EQ(refreshat(4), 57);
    EXPECT_EQ(refreshat(70), 1000);
}

TEST(Refresh, TwoWaitsInARowAreOneRefreshApart)
{
    startup();
    waitretrace();
    EXPECT_EQ(script::now(), 14);
    // Called on a boundary, it waits for the next one rather than returning at once.
    waitretrace();
    EXPECT_EQ(script::now(), 28);
    for (int i = 0; i < 5; i++)
        poll_events();
    waitretrace();
    EXPECT_EQ(script::now(), 42);
    EXPECT_EQ(bombmaze::time, 42);
    EXPECT_EQ(script::presents(), 3);
}

TEST(Refresh, PollingPresentsOncePerBoundaryPassed)
{
    startup();
    for (int i = 0; i < 1000; i++)
        poll_events();
    EXPECT_EQ(script::now(), 1000);
    EXPECT_EQ(bombmaze::time, 1000);
    EXPECT_EQ(script::presents(), 70);
    ASSERT_EQ(script::frames().size(), 1u);  // nothing changed: one picture shown 70 times
    EXPECT_EQ(script::frames()[0].t, 14);
    EXPECT_EQ(script::frames()[0].shown, 70);
}

TEST(Refresh, FadeOfSixtyThreeStepsSpansSixtyThreeRefreshes)
{
    startup();
    std::memset(vmem, 1, sizeof vmem);
    unsigned char w[768] = {};
    SETPAL(w);
    for (int step = 1; step <= 63; step++) {
        for (unsigned char &v : w)
            v = (unsigned char)(v + 1);
        waitretrace();
        SETPAL(w);
    }
    EXPECT_EQ(script::now(), refreshat(63));
    EXPECT_EQ(script::now(), 900);
    ASSERT_EQ(script::frames().size(), 63u);
    // Each refresh shows the step set after the one before.
    for (int i = 0; i < 63; i++) {
        EXPECT_EQ(script::frames()[i].t, refreshat(i + 1));
        EXPECT_EQ(script::frames()[i].pal[300], i);
    }
}

TEST(Display, NewPaletteRecoloursAFrameAlreadyShown)
{
    kit::TempDir dir;
    startup();
    std::memset(vmem, 7, sizeof vmem);
    vmem[0] = 8;
    unsigned char pal[768] = {};
    pal[7 * 3] = 63;
    pal[7 * 3 + 1] = 32;
    pal[7 * 3 + 2] = 1;
    SETPAL(pal);
    waitretrace();
    pal[7 * 3] = 0;
    pal[8 * 3 + 2] = 63;
    SETPAL(pal);
    waitretrace();
    ASSERT_EQ(script::frames().size(), 2u);
    const script::Frame &a = script::frames()[0];
    const script::Frame &b = script::frames()[1];
    EXPECT_EQ(std::memcmp(a.pix, b.pix, 64000), 0);
    EXPECT_EQ(b.pal[7 * 3], 0);

    ASSERT_EQ(script::savepng("a.png", a), 1);
    ASSERT_EQ(script::savepng("b.png", b), 1);
    std::vector<unsigned char> pa = readpng("a.png"), pb = readpng("b.png");
    ASSERT_EQ(pa.size(), 192000u);
    ASSERT_EQ(pb.size(), 192000u);
    // 6-bit to 8-bit: 63 is full, 32 is 130, 1 is 4.
    int centre = (100 * 320 + 160) * 3;
    EXPECT_EQ(pa[centre], 255);
    EXPECT_EQ(pa[centre + 1], 130);
    EXPECT_EQ(pa[centre + 2], 4);
    EXPECT_EQ(pb[centre], 0);
    EXPECT_EQ(pb[centre + 1], 130);
    EXPECT_EQ(pa[2], 0);
    EXPECT_EQ(pb[2], 255);
}

TEST(Display, BlastReplacesWhatWasWrittenDirectly)
{
    startup();
    std::memset(vmem, 3, sizeof vmem);
    vmem[123] = 200;
    std::vector<unsigned char> buf(64000);
    for (int i = 0; i < 64000; i++)
        buf[i] = (unsigned char)(i * 7);
    blast(buf.data());
    EXPECT_EQ(std::memcmp(vmem, buf.data(), 64000), 0);
    waitretrace();
    EXPECT_EQ(std::memcmp(script::frames().back().pix, buf.data(), 64000), 0);
}

TEST(Display, NothingIsPresentedWhileTheDisplayIsClosed)
{
    script::reset();
    waitretrace();
    poll_events();
    initvga();
    waitretrace();
    inittxt();
    waitretrace();
    EXPECT_EQ(script::presents(), 1);
}

TEST(Display, ExpansionMapsSixBitsOntoTheFullRange)
{
    // Every entry, with bits above the six set in every other copy: they are ignored.
    unsigned char pal[768], rgb[768];
    for (int i = 0; i < 768; i++)
        pal[i] = (unsigned char)(i % 64 + (i / 64 % 2 ? 0xC0 : 0));
    expandpal(pal, rgb);
    for (int i = 64; i < 768; i++)
        ASSERT_EQ(rgb[i], rgb[i % 64]) << i;
    // The six bits and their top two again: 0 and 63 reach 0 and 255, the
    // steps between are 4 or 5.
    const int known[][2] = {{0, 0},    {1, 4},    {2, 8},    {15, 60},  {16, 65}, {31, 125},
                            {32, 130}, {47, 190}, {48, 195}, {62, 251}, {63, 255}};
    for (const auto &k : known)
        EXPECT_EQ(rgb[k[0]], k[1]) << k[0];
    for (int v = 1; v < 64; v++)
        EXPECT_TRUE(rgb[v] - rgb[v - 1] == 4 || rgb[v] - rgb[v - 1] == 5) << v;
}

TEST(Display, ScreenshotsTakeTheFirstFreeNumberAndNeverOverwrite)
{
    kit::TempDir dir;
    kit::write_file("bombmaze-0001.png", "mine");
    kit::write_file("bombmaze-0003.png", "mine too");
    unsigned char frame[64000] = {}, pal[768] = {};
    EXPECT_EQ(screenshot(frame, pal), 2);
    EXPECT_EQ(screenshot(frame, pal), 4);
    EXPECT_EQ(kit::read_file("bombmaze-0001.png"), "mine");
    EXPECT_EQ(kit::read_file("bombmaze-0003.png"), "mine too");
    EXPECT_EQ(readpng("bombmaze-0002.png").size(), 192000u);
}

// The numbers start at 1 and end at 9999; the files are the user's to read
// and write, and as readable to others as the umask lets any new file be;
// where the directory is gone, nothing is made. No picture is ever written
// under its own name, and none of the files it is written in first is left.
TEST(Display, ScreenshotsFromOneTo9999)
{
    kit::TempDir dir;
    unsigned char frame[64000] = {}, pal[768] = {};
    auto leftover = [] {
        for (const auto &e : std::filesystem::directory_iterator("."))
            if (e.path().filename().string().rfind(std::string(SHOT_TEMPNAME) + ".tmp-", 0) == 0)
                return true;
        return false;
    };
    mode_t old = umask(022);
    EXPECT_EQ(screenshot(frame, pal), 1);
    struct stat st;
    ASSERT_EQ(stat("bombmaze-0001.png", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    umask(077);
    EXPECT_EQ(screenshot(frame, pal), 2);
    ASSERT_EQ(stat("bombmaze-0002.png", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    umask(old);
    EXPECT_EQ(readpng("bombmaze-0002.png").size(), 192000u);
    EXPECT_FALSE(leftover());
    char name[32];
    for (int n = 3; n <= 9998; n++) {
        std::snprintf(name, sizeof name, "bombmaze-%04d.png", n);
        close(open(name, O_WRONLY | O_CREAT, 0644));
    }
    EXPECT_EQ(screenshot(frame, pal), 9999);
    EXPECT_EQ(screenshot(frame, pal), 0) << "every number taken";
    EXPECT_FALSE(std::filesystem::exists("bombmaze-10000.png"));
    EXPECT_FALSE(leftover());

    std::filesystem::create_directory("gone");
    ASSERT_EQ(chdir("gone"), 0);
    ASSERT_EQ(rmdir("../gone"), 0);
    EXPECT_EQ(screenshot(frame, pal), 0);
    ASSERT_EQ(chdir(".."), 0);
}

TEST(Clock, SettimerSetsTheDivisorAndClearsTime)
{
    struct Case {
        int rate;
        int timrate;
    };
    const Case cases[] = {{1000, 1193}, {0, 0}, {70, 17045}, {1193180, 1}, {1, 1193180}};
    script::reset();
    timer_init(1);
    for (const Case &c : cases) {
        poll_events();
        ASSERT_NE(bombmaze::time, 0);
        settimer(c.rate);
        EXPECT_EQ(timrate, c.timrate) << c.rate;
        EXPECT_EQ(bombmaze::time, 0) << c.rate;
    }
}

TEST(Clock, TimeCountsOnFromWhatTheProgramStores)
{
    startup();
    for (int i = 0; i < 10; i++)
        poll_events();
    EXPECT_EQ(bombmaze::time, 10);
    bombmaze::time = 0;  // as the intro does
    poll_events();
    poll_events();
    EXPECT_EQ(bombmaze::time, 2);
    waitretrace();  // 12 -> 14
    EXPECT_EQ(bombmaze::time, 4);
    timer_init(0);
    poll_events();
    EXPECT_EQ(bombmaze::time, 4);
    EXPECT_EQ(script::now(), 15);
}

TEST(Keys, EachPollSeesTheTableOfItsPump)
{
    // One string per case: keypressed[30] after each of polls 1 to 12.
    struct Case {
        std::vector<script::Keyev> ev;
        const char *seen;
    };
    const Case cases[] = {
        {{{3, 30, 1}, {8, 30, 0}}, "001111100000"},
        // A tap within one poll is still seen once.
        {{{5, 30, 1}, {5, 30, 0}}, "000010000000"},
        // Up, then down again within one poll: held.
        {{{2, 30, 1}, {6, 30, 0}, {6, 30, 1}, {9, 30, 0}}, "011111110000"},
        // Key repeat changes nothing.
        {{{2, 30, 1}, {4, 30, 1}, {5, 30, 1}, {7, 30, 0}}, "011111000000"},
        // Two taps in one poll: one sighting.
        {{{4, 30, 1}, {4, 30, 0}, {4, 30, 1}, {4, 30, 0}}, "000100000000"},
        // Down, up and down again within one poll: held.
        {{{5, 30, 1}, {5, 30, 0}, {5, 30, 1}, {9, 30, 0}}, "000011110000"},
    };
    for (const Case &c : cases) {
        startup();
        script::keys(c.ev);
        std::string seen;
        for (int i = 0; i < 12; i++) {
            poll_events();
            seen += (char)('0' + keypressed[30]);
        }
        EXPECT_EQ(seen, c.seen);
    }
}

// The last entry is kept like the others: a tap within one poll is seen once.
TEST(Keys, TheLastEntryToo)
{
    startup();
    script::keys({{3, 127, 1}, {3, 127, 0}});
    std::string seen;
    for (int i = 0; i < 6; i++) {
        poll_events();
        seen += (char)('0' + keypressed[127]);
    }
    EXPECT_EQ(seen, "001000");
}

TEST(Keys, WaitretraceTakesEveryEventItJumpsOver)
{
    startup();
    script::keys({{3, 1, 1}, {5, 1, 0}, {6, 28, 1}});
    waitretrace();
    EXPECT_EQ(keypressed[1], 1);
    EXPECT_EQ(keypressed[28], 1);
    poll_events();
    EXPECT_EQ(keypressed[1], 0);
    EXPECT_EQ(keypressed[28], 1);
}

TEST(Keys, OnlyEntriesOneTo127AreEverSet)
{
    startup();
    std::vector<script::Keyev> ev;
    for (int c = 0; c < 300; c++)
        ev.push_back({1, c, 1});
    script::keys(ev);
    poll_events();
    EXPECT_EQ(keypressed[0], 0);
    for (int c = 1; c < 128; c++)
        EXPECT_EQ(keypressed[c], 1) << c;
    for (int c = 128; c < 256; c++)
        EXPECT_EQ(keypressed[c], 0) << c;
}

TEST(Keys, NothingFollowsTheKeysWhileTheyAreOff)
{
    script::reset();
    script::keys({{1, 72, 1}, {3, 80, 1}, {4, 72, 0}});
    poll_events();
    EXPECT_EQ(keypressed[72], 0);
    kbd_init(1);
    poll_events();
    poll_events();
    EXPECT_EQ(keypressed[80], 1);
    kbd_init(0);
    poll_events();
    EXPECT_EQ(keypressed[72], 0);
    EXPECT_EQ(keypressed[80], 1);  // the table keeps its last values
    // On again: the held key's coming up shows at once.
    kbd_init(1);
    script::keys({{script::now() + 1, 80, 0}});
    poll_events();
    EXPECT_EQ(keypressed[80], 0);
}

TEST(Keys, FocusLossLetsGoOfEveryKey)
{
    startup();
    std::vector<script::Keyev> ev = {{1, 72, 1}, {1, 56, 1}, {2, 1, 1}, {2, 1, 0}};
    for (int c = 1; c < 128; c++)
        ev.push_back({2, c, 1});  // every entry down
    script::keys(ev);
    poll_events();
    poll_events();
    keys_clear();
    for (int c = 0; c < 256; c++)
        EXPECT_EQ(keypressed[c], 0) << c;
    poll_events();
    EXPECT_EQ(keypressed[1], 0);
}

TEST(Script, RunPastTheBoundEndsWithAClearMessage)
{
    startup();
    script::keys({{100, 28, 1}});
    script::limit(500);
    EXPECT_EQ(script::run(pollforever), script::TIMEOUT);
    EXPECT_EQ(script::now(), 501);
    EXPECT_NE(script::why().find("bound of 500 ms"), std::string::npos) << script::why();
    EXPECT_NE(script::why().find("script ends at 100 ms"), std::string::npos) << script::why();
    EXPECT_NE(script::why().find("the last key event taken was 1 of 1, code 28 down at 100 ms"), std::string::npos)
        << script::why();
    // With no script at all, the message says so.
    script::keys({});
    script::limit(800);
    EXPECT_EQ(script::run(pollforever), script::TIMEOUT);
    EXPECT_NE(script::why().find("script ends at 0 ms; no key event taken yet"), std::string::npos) << script::why();
    // Outside run the same ending fails the test that called.
    EXPECT_THROW(waitretrace(), std::runtime_error);
}

TEST(Script, ClosingTheWindowShutsDownAsQuitDoes)
{
    static int calls;
    calls = 0;
    startup();
    onquit = [] { calls++; };
    script::keys({{40, 72, 1}, {50, script::CLOSE, 0}});
    EXPECT_EQ(script::run(pollforever), script::CLOSED);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(script::now(), 50);
    EXPECT_FALSE(script::displayopen());
    EXPECT_FALSE(script::keyson());
    EXPECT_FALSE(script::clockon());
    EXPECT_EQ(timrate, 0);
    EXPECT_EQ(script::why(), "the window was closed at 50 ms");
}

TEST(Script, ReturningFunctionGivesReturned)
{
    startup();
    EXPECT_EQ(script::run([] { waitretrace(); }), script::RETURNED);
    EXPECT_EQ(script::now(), 14);
    EXPECT_EQ(script::why(), "returned at 14 ms");
}

// reset() makes the fresh program its header promises, whatever the last left.
TEST(Script, ResetStartsAFreshProgram)
{
    startup();
    onquit = [] {};
    script::keys({{5, 30, 1}});
    script::limit(123);
    script::keep(2);
    poll_events();
    bombmaze::time = 77;
    unsigned char pal[768];
    std::memset(pal, 9, sizeof pal);
    SETPAL(pal);
    std::memset(vmem, 4, sizeof vmem);
    waitretrace();
    for (int i = 0; i < 5; i++)
        poll_events();
    keypressed[30] = 1;

    script::reset();
    EXPECT_EQ(script::now(), 0);
    EXPECT_FALSE(script::displayopen());
    EXPECT_FALSE(script::keyson());
    EXPECT_FALSE(script::clockon());
    EXPECT_EQ(keypressed[30], 0);
    EXPECT_EQ(bombmaze::time, 0);
    EXPECT_EQ(timrate, 0);
    EXPECT_EQ(std::count(vmem, vmem + 64000, 0), 64000);
    EXPECT_EQ(std::count(script::palette(), script::palette() + 768, 0), 768);
    EXPECT_EQ(onquit, nullptr);
    EXPECT_EQ(script::scriptend(), 0);
    EXPECT_TRUE(script::frames().empty());
    EXPECT_EQ(script::presents(), 0);
    // The bound is 60000 ms and every frame is kept again.
    initvga();
    script::keys({{10, 30, 1}});
    EXPECT_EQ(script::run(pollforever), script::TIMEOUT);
    EXPECT_EQ(script::now(), 60001);
    EXPECT_EQ(keypressed[30], 0) << "keys off: the first event was not taken as another";
    script::reset();
    initvga();
    for (int i = 0; i < 4; i++) {
        vmem[0] = (unsigned char)i;
        waitretrace();
    }
    EXPECT_EQ(script::frames().size(), 4u);
}

// Every request of the sound seam is recorded whole, at its time, while the
// sound is open; the voices are numbered from 1 as they start, and a voice
// that never started is not moved or stopped.
TEST(Script, SoundRequestsAreRecordedWithTheirFields)
{
    script::reset();
    sound_play(SND_MENU_MOVE, 10, 20);  // before the sound is open: not recorded
    sound_init();
    for (int i = 0; i < 3; i++)
        poll_events();
    EXPECT_EQ(sound_play(SND_BOMB_LAID, 90, 3), 1);
    EXPECT_EQ(sound_loop(SND_FUSE, 180, 7), 2);
    sound_place(2, 200, 9);
    sound_place(3, 1, 1);
    sound_stop(2);
    sound_stop(0);
    music_start(400);
    music_stop(250);
    sound_volume(5);
    sound_close();
    sound_play(SND_MENU_MOVE, 0, 0);
    const std::string laid = sound_files[SND_BOMB_LAID], fuse = sound_files[SND_FUSE];
    auto text = [](const script::Played &p) {
        return std::to_string(p.t) + " " + std::to_string(p.ask) + " " + p.name + " " + std::to_string(p.angle) + " " +
               std::to_string(p.dist) + " " + std::to_string(p.voice) + " " + std::to_string(p.level);
    };
    std::vector<std::string> got;
    for (const script::Played &p : script::played())
        got.push_back(text(p));
    const script::Played want[] = {
        {3, script::PLAY, laid, 90, 3, 1, 0},       {3, script::LOOP, fuse, 180, 7, 2, 0},
        {3, script::PLACE, fuse, 200, 9, 2, 0},     {3, script::STOP, fuse, 0, 0, 2, 0},
        {3, script::MUSIC_START, "", 0, 0, 0, 400}, {3, script::MUSIC_STOP, "", 0, 0, 0, 250},
        {3, script::VOLUME, "", 0, 0, 0, 5},
    };
    std::vector<std::string> wanted;
    for (const script::Played &p : want)
        wanted.push_back(text(p));
    EXPECT_EQ(got, wanted);
}

// A presentation adds a frame only when its picture or palette differs from
// the last, even in one pixel or one palette byte.
TEST(Script, AFrameDifferingInItsLastByteIsAnotherFrame)
{
    startup();
    waitretrace();
    vmem[63999] = 1;
    waitretrace();
    unsigned char pal[768] = {};
    pal[767] = 1;
    SETPAL(pal);
    waitretrace();
    waitretrace();
    ASSERT_EQ(script::frames().size(), 3u);
    EXPECT_EQ(script::frames()[2].shown, 2);
    EXPECT_EQ(script::frames()[1].pix[63999], 1);
    EXPECT_EQ(script::frames()[2].pal[767], 1);
}

TEST(Script, KeepHoldsOnlyTheNewestFrames)
{
    startup();
    script::keep(3);
    for (int i = 0; i < 10; i++) {
        vmem[0] = (unsigned char)i;
        waitretrace();
    }
    ASSERT_EQ(script::frames().size(), 3u);
    EXPECT_EQ(script::frames()[0].pix[0], 7);
    EXPECT_EQ(script::frames()[2].pix[0], 9);
    EXPECT_EQ(script::frames()[2].t, refreshat(10));
    // Fewer kept from now on: the oldest go at once.
    script::keep(1);
    ASSERT_EQ(script::frames().size(), 1u);
    EXPECT_EQ(script::frames()[0].pix[0], 9);
    // All kept again: nothing more goes.
    script::keep(0);
    for (int i = 10; i < 14; i++) {
        vmem[0] = (unsigned char)i;
        waitretrace();
    }
    EXPECT_EQ(script::frames().size(), 5u);
}
