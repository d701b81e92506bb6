// frontend/demo, demo files: the rand() state taken and put back, a whole session recorded
// and played back digest by digest, every kind of bad file refused, longer
// ticks, the committed demos, the command line and the attract mode.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/rng.h"
#include "base/settings.h"
#include "bot.h"
#include "frontend/automap.h"
#include "frontend/demo.h"
#include "frontend/overlay.h"
#include "frontend/play.h"
#include "kit/files.h"
#include "kit/randstate.h"
#include "kit/session.h"
#include "tick/tick.h"

using namespace kit;

namespace {

std::vector<int> draws(int n)
{
    std::vector<int> v;
    for (int i = 0; i < n; i++)
        v.push_back(std::rand());
    return v;
}
// The next n draws of a world's generator.
std::vector<int> draws(Rng &g, int n)
{
    std::vector<int> v;
    for (int i = 0; i < n; i++)
        v.push_back(rng_rand(g));
    return v;
}

// Taking the state the first time hands rand() a table of ours: the draws go
// on as they would have; put back, a state gives the same draws again, and a
// state that cannot be one is refused with rand() left as it was.
TEST(RandState, TakenAndPutBackTheDrawsRepeat)
{
    std::srand(7);
    std::vector<int> unseen = draws(100);
    std::srand(7);
    draws(40);
    unsigned char st[RANDSTATE];
    rand_take(st);
    EXPECT_EQ(draws(60), std::vector<int>(unseen.begin() + 40, unseen.end())) << "taking cost no draw";

    std::srand(1);
    draws(1000);
    rand_take(st);
    std::vector<int> after = draws(500);
    std::srand(99);
    ASSERT_EQ(rand_put(st), 1);
    EXPECT_EQ(draws(500), after);

    unsigned char bad[RANDSTATE];
    for (int pos : {-1, 4, 31 * 5 + 3, 0x7FFFFFFF}) {
        std::memcpy(bad, st, sizeof bad);
        for (int b = 0; b < 4; b++)
            bad[b] = (unsigned char)((unsigned)pos >> (8 * b));
        ASSERT_EQ(rand_put(st), 1);
        EXPECT_FALSE(rand_valid(bad)) << pos;
        EXPECT_EQ(rand_put(bad), 0) << pos;
        EXPECT_EQ(draws(10), std::vector<int>(after.begin(), after.begin() + 10)) << pos;
    }
}

// A level with pick-ups, a wall in the way and a tuton, for the bot to clear.
const char *LEVEL_A =
    "Z Z Z Z Z Z Z Z Z \n"
    "Z P  1    z     Z \n"
    "Z   Z   Z   Z   Z \n"
    "Z    2      T   Z \n"
    "Z Z Z Z Z Z Z Z Z ";
// Pick-ups next to the start, and a tuton behind breakable walls.
const char *LEVEL_B =
    "Z Z Z Z Z Z Z Z Z Z Z Z Z \n"
    "Z P  2 1  z       z     Z \n"
    "Z   Z   Z   Z   Z   Z   Z \n"
    "Z         z       T     Z \n"
    "Z Z Z Z Z Z Z Z Z Z Z Z Z ";
// A closed corridor shared with a tuton: no way out.
const char *LEVEL_C =
    "Z Z Z Z Z Z \n"
    "Z P     T Z \n"
    "Z Z Z Z Z Z ";

class Demos : public Session {
protected:
    void SetUp() override
    {
        Session::SetUp();
        write_file("level1", LEVEL_A);
        write_file("level2", LEVEL_B);
        write_file("level3", LEVEL_C);
        script::keep(1);
    }
    void TearDown() override
    {
        script::player(nullptr);
        Session::TearDown();
    }
    // The session below, recorded to name; the digest of the world it leaves.
    uint64_t record(const char *name)
    {
        std::string why;
        EXPECT_TRUE(demo_record(name, &why)) << why;
        script::player(look);
        script::limit(script::now() + 900000);
        leftat = level2at = -1;
        sawbomb = false;
        EXPECT_EQ(in_world(session), script::RETURNED) << script::why();
        demo_finish();
        script::player(nullptr);
        return world_digest(w);
    }
    Demo read(const char *name)
    {
        Demo d;
        std::string why;
        EXPECT_EQ(demo_read(name, &d, &why), 0) << why;
        return d;
    }
    // Plays d back into the session's world under the script in the given mode; its status.
    int replay(const Demo &d, int mode, double speed, std::string *why)
    {
        static const Demo *demo;
        static int m, st;
        static double sp;
        static std::string said;
        demo = &d;
        m = mode;
        sp = speed;
        script::limit(script::now() + 900000);
        EXPECT_EQ(script::run([] { st = demo_replay(*world, *demo, m, sp, &said); }), script::RETURNED)
            << script::why();
        *why = said;
        return st;
    }

    // New game: the bot clears level 1 and leaves level 2 after 2.5 s; Save;
    // Load: level 2 again, cleared, and level 3, where the player dies; the
    // dead player's game resumed and left.
    static void session(World &held)
    {
        new_game(held);
        save_game(held);
        load(held);
        resume(held);
    }
    static void look()
    {
        if (vbuf != nullptr && world->actlevel == 2 && level2at < 0)
            level2at = script::now();
        if (vbuf != nullptr && world->actlevel == 2 && leftat < 0 && script::now() > level2at + 2500) {
            bot_leave();
            leftat = script::now();
            return;
        }
        for (Spritelist *n = world->head->next; n != world->head; n = n->next)
            if (n->typ == TYP_BOMB && ((Bomba *)n->obj)->polobj == OWNER_PLAYER)
                sawbomb = true;
        bot_look(*world);
    }
    static long long leftat, level2at;
    static bool sawbomb;
};
long long Demos::leftat = -1, Demos::level2at = -1;
bool Demos::sawbomb = false;

}  // namespace

// A session with bombs, pick-ups, a death, a save and a load and cleared levels,
// recorded: its plays are all there, the file reads back as written, and a
// replay from another rand() state and no game held reaches every digest and
// the world the session left.
TEST_F(Demos, RecordedSessionReplaysDigestByDigest)
{
    startup();
    uint64_t end = record("session.dem");
    Demo d = read("session.dem");
    ASSERT_EQ(d.plays.size(), 5u);
    const int how[] = {DEMO_NEW, DEMO_NEW, DEMO_SAVE, DEMO_NEW, DEMO_RESUME};
    const int result[] = {DEMO_WON, DEMO_ESCAPE, DEMO_WON, DEMO_ESCAPE, DEMO_ESCAPE};
    const int level[] = {1, 2, 2, 3, 3};
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(d.plays[i].how, how[i]) << "play " << i + 1;
        EXPECT_EQ(d.plays[i].result, result[i]) << "play " << i + 1;
        EXPECT_EQ(d.plays[i].level, level[i]) << "play " << i + 1;
    }
    EXPECT_TRUE(sawbomb) << "the bot laid bombs";
    EXPECT_EQ(d.plays[2].save, read_file("save"));
    EXPECT_GT(d.plays[2].player.bomb + d.plays[2].player.dosah, 1 + 5) << "a pick-up was taken before the save";
    EXPECT_EQ(d.plays[4].player.ponem, 1) << "the player died in level 3";
    EXPECT_EQ(d.plays[0].digests.size(), (size_t)d.plays[0].passes() / DEMO_DIGEST_EVERY);
    EXPECT_EQ(demo_bytes(d), read_file("session.dem"));

    release_game(w);
    rng_seed(w.rng, 12345);
    std::string why;
    EXPECT_EQ(replay(d, REPLAY_HEADLESS, 1, &why), 0) << why;
    EXPECT_EQ(world_digest(w), end);

    // From the load on alone: the rand() state each play began with is put back.
    Demo fromload = d;
    fromload.plays.erase(fromload.plays.begin(), fromload.plays.begin() + 2);
    release_game(w);
    rng_seed(w.rng, 777);
    EXPECT_EQ(replay(fromload, REPLAY_HEADLESS, 1, &why), 0) << why;
    EXPECT_EQ(world_digest(w), end);
}

// In the window the replay keeps the recorded pace, or a multiple of it.
TEST_F(Demos, WindowReplayKeepsThePace)
{
    startup();
    record("session.dem");
    Demo d = read("session.dem");
    long long total = 0;
    for (const DemoPlay &p : d.plays)
        for (int e : p.elapsed)
            total += e;
    for (double speed : {1.0, 4.0}) {
        SCOPED_TRACE(speed);
        long long t0 = script::now();
        int shown = script::presents();
        std::string why;
        EXPECT_EQ(replay(d, REPLAY_WINDOW, speed, &why), 0) << why;
        EXPECT_NEAR((double)(script::now() - t0), total / speed, 30.0 * d.plays.size());
        EXPECT_GT(script::presents() - shown, total / speed / 1000 * 60) << "shown near the display's rate";
    }
}

// Ticks of 40 ms where the display gives 14: the recorded times are played
// back, not the platform's.
TEST_F(Demos, LongerTicksReplayExactly)
{
    startup();
    std::string why;
    ASSERT_TRUE(demo_record("slow.dem", &why)) << why;
    script::player([] {
        bombmaze::time = bombmaze::time + 25;  // a slow machine: every pass takes longer
        if (vbuf != nullptr && script::now() > 20000)
            bot_leave();
        else
            bot_look(*world);
    });
    script::limit(script::now() + 60000);
    ASSERT_EQ(in_world(new_game), script::RETURNED) << script::why();
    demo_finish();
    script::player(nullptr);
    uint64_t end = world_digest(w);
    Demo d = read("slow.dem");
    ASSERT_GE(d.plays.size(), 1u);
    int longer = 0;
    for (const DemoPlay &p : d.plays)
        for (int e : p.elapsed)
            longer += e >= 39;
    EXPECT_GT(longer, d.plays[0].passes() - 2);
    release_game(w);
    EXPECT_EQ(replay(d, REPLAY_WINDOW, 1, &why), 0) << why;
    EXPECT_EQ(world_digest(w), end);
}

// The mouse's turn is an input of its own: each pass's is written down and
// played back, the digests and the heading with it.
TEST_F(Demos, MouseTurnsAreRecordedAndPlayedBack)
{
    startup();
    std::string why;
    ASSERT_TRUE(demo_record("mouse.dem", &why)) << why;
    Keys k(0);
    k.at(1500).down(KEY_UP);
    for (int i = 0; i < 20; i++)
        k.ev.push_back({k.t + 40 * i, script::MOTION, i % 7 - 2});
    k.wait(2000).up(KEY_UP).wait(200).tap(KEY_ESC);
    script::keys(k.ev);
    script::limit(k.t + 3000);
    ASSERT_EQ(in_world(new_game), script::RETURNED) << script::why();
    demo_finish();
    ASSERT_TRUE(script::grabbing() == false);
    uint64_t end = world_digest(w);
    int heading = p1(w).alfa;
    Demo d = read("mouse.dem");
    ASSERT_EQ(d.plays.size(), 1u);
    int turned = 0;
    for (int m : d.plays[0].mouse)
        turned += m != 0;
    EXPECT_GT(turned, 5);
    release_game(w);
    EXPECT_EQ(replay(d, REPLAY_HEADLESS, 1, &why), 0) << why;
    EXPECT_EQ(world_digest(w), end);
    EXPECT_EQ(p1(w).alfa, heading);
}

// The status key (F2) and the map key (Tab) in a recording hide and show the
// status and the map in its replay as they did; the viewer's own choice comes
// back after.
TEST_F(Demos, ShowKeysPlayBackAndTheViewersChoiceComesBack)
{
    startup();
    std::string why;
    overlay_shown = 1;
    automap_shown = 0;
    ASSERT_TRUE(demo_record("tab.dem", &why)) << why;
    Keys k(0);
    k.at(1500).tap(KEY_F2).wait(300).tap(KEY_TAB).wait(500).tap(KEY_ESC);
    script::keys(k.ev);
    script::limit(k.t + 3000);
    ASSERT_EQ(in_world(new_game), script::RETURNED) << script::why();
    demo_finish();
    EXPECT_EQ(overlay_shown, 0) << "F2 hid the status";
    EXPECT_EQ(automap_shown, 1) << "Tab showed the map";
    Demo d = read("tab.dem");
    for (int shown : {1, 0}) {
        SCOPED_TRACE(shown);
        overlay_shown = shown;
        automap_shown = shown;
        release_game(w);
        EXPECT_EQ(replay(d, REPLAY_HEADLESS, 1, &why), 0) << why;
        EXPECT_EQ(overlay_shown, shown);
        EXPECT_EQ(automap_shown, shown);
    }
    overlay_shown = 1;
    automap_shown = 0;
}

// The window closed in play: the platform ends the program through onquit,
// and the demo is whole up to the pass it closed in, under its own name.
TEST_F(Demos, AWindowClosedInPlayLeavesAWholeDemo)
{
    startup();
    std::string why;
    ASSERT_TRUE(demo_record("closed.dem", &why)) << why;
    onquit = demo_finish;
    Keys k(0);
    k.at(1500).down(KEY_UP).wait(700).up(KEY_UP);
    k.ev.push_back({k.t + 300, script::CLOSE, 0});
    script::keys(k.ev);
    script::limit(10000);
    ASSERT_EQ(in_world(new_game), script::CLOSED) << script::why();
    // The program would end here; the frame the play loop held goes with it.
    myfree(vbuf, 64000);
    vbuf = nullptr;
    EXPECT_FALSE(std::filesystem::exists("closed.dem.part"));
    Demo d = read("closed.dem");
    ASSERT_EQ(d.plays.size(), 1u);
    EXPECT_EQ(d.plays[0].result, DEMO_QUIT);
    EXPECT_GT(d.plays[0].passes(), 30);
    // In the file a play ends with a 0, its result, the count of passes and the
    // final digest; a play the program's end cut short has the result 2.
    const std::string bytes = read_file("closed.dem");
    size_t len = 1;
    for (int n = d.plays[0].passes(); n >= 0x80; n >>= 7)
        len++;
    ASSERT_GT(bytes.size(), 8 + len + 2);
    EXPECT_EQ(bytes[bytes.size() - 8 - len - 1], 2);
    EXPECT_EQ(bytes[bytes.size() - 8 - len - 2], 0);
    EXPECT_EQ(replay(d, REPLAY_HEADLESS, 1, &why), 0) << why;
    // Closed before its first pass was written.
    d.plays[0].elapsed.clear();
    d.plays[0].controls.clear();
    d.plays[0].mouse.clear();
    d.plays[0].digests.clear();
    write_file("none.dem", demo_bytes(d));
    Demo e = read("none.dem");
    EXPECT_EQ(replay(e, REPLAY_HEADLESS, 1, &why), 0) << why;
}

// The recording's FILE.part is a new file of its own: a link planted there is
// never written through, and the recording is refused with the reason. A
// FILE that is a link stays one, the file it leads to taking the demo.
TEST_F(Demos, RecordingNeverWritesThroughALinkAndKeepsALinkedFile)
{
    startup();
    write_file("victim", "precious");
    ASSERT_EQ(symlink("victim", "planted.dem.part"), 0);
    std::string why;
    EXPECT_FALSE(demo_record("planted.dem", &why));
    EXPECT_NE(why.find("planted.dem.part: already there"), std::string::npos) << why;
    EXPECT_EQ(read_file("victim"), "precious");
    EXPECT_FALSE(std::filesystem::exists("planted.dem"));

    std::filesystem::create_directory("real");
    ASSERT_EQ(symlink("real/linked.dem", "linked.dem"), 0);
    ASSERT_TRUE(demo_record("linked.dem", &why)) << why;
    demo_finish();
    EXPECT_TRUE(std::filesystem::is_symlink("linked.dem"));
    EXPECT_FALSE(read_file("real/linked.dem").empty()) << "the demo is where the link leads";
    EXPECT_FALSE(std::filesystem::exists("real/linked.dem.part"));
}

// Each kind of bad file stops the replay with its status and a message that
// names the play and the pass; nothing of the game is changed before a file
// reads whole.
TEST_F(Demos, BadFilesAreRefusedWithTheirStatusAndPlace)
{
    startup();
    record("session.dem");
    const std::string good = read_file("session.dem");
    Demo d = read("session.dem");
    ASSERT_GT(d.plays[0].passes(), 150);
    Demo late = d;
    late.plays[0].elapsed[100] += 7;  // one pass a little longer: the world goes another way
    Demo early = d;
    early.plays[0].elapsed[3] -= 1;
    Demo slow = d, back = d, risen = d;
    slow.plays[0].elapsed[5] = 1001;
    back.plays[0].elapsed[5] = -1;
    risen.plays[1].player.pada = 300;
    Demo walled = d;  // the player in the corner wall of level 2
    walled.plays[1].player.xp = walled.plays[1].player.yp = 1 << 15;
    Demo one = d;
    one.plays.resize(1);
    const std::string play1 = demo_bytes(one);
    struct Case {
        const char *what;
        std::string bytes;
        int status;
        std::string says;
    } cases[] = {
        {"magic", "XMZDEMO\n" + good.substr(8), DEMO_NOTDEMO, "not a demo file"},
        {"empty", "", DEMO_NOTDEMO, "not a demo file"},
        {"version", good.substr(0, 8) + std::string("\3\0", 2) + good.substr(10), DEMO_OTHER,
         "a demo of version 3; this program plays versions 1 to 2"},
        {"no play", good.substr(0, 10), DEMO_CUT, "no play in it"},
        {"cut in a header", good.substr(0, 40), DEMO_CUT, "play 1 (level1): the file is cut short"},
        {"cut in a pass", good.substr(0, play1.size() - 40), DEMO_CUT, "play 1 (level1), pass "},
        {"cut at the end", good.substr(0, good.size() - 3), DEMO_CUT, "play 5 (level3): the file is cut short"},
        {"digest", demo_bytes(late), DEMO_DIVERGED, "play 1 (level1), pass 140: the game went another way"},
        {"first digest", demo_bytes(early), DEMO_DIVERGED, "play 1 (level1), pass 70: the game went another way"},
        {"long pass", demo_bytes(slow), DEMO_CUT, "play 1 (level1), pass 6: a pass of 1001 ms"},
        {"pass back", demo_bytes(back), DEMO_CUT, "play 1 (level1), pass 6: a pass of -1 ms"},
        {"player", demo_bytes(risen), DEMO_CUT, "play 2 (level2): a player no recording writes"},
        {"player in a wall", demo_bytes(walled), DEMO_CUT, "play 2 (level2): a player no recording writes"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        write_file("bad.dem", c.bytes);
        Demo b;
        std::string why;
        int st = demo_read("bad.dem", &b, &why);
        if (st == 0)
            st = replay(b, REPLAY_HEADLESS, 1, &why);
        EXPECT_EQ(st, c.status) << why;
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
    }
    std::string why;
    Demo b;
    // A pass's controls: every set of them reads back, changed or not from
    // the pass before; a bit no control has is refused.
    Demo held = one;
    for (int i = 0; i < held.plays[0].passes(); i++)
        held.plays[0].controls[(size_t)i] = (i * 37) % (CTL_ALL + 1) & (i % 3 == 0 ? 0 : CTL_ALL);
    write_file("held.dem", demo_bytes(held));
    ASSERT_EQ(demo_read("held.dem", &b, &why), 0) << why;
    EXPECT_EQ(b.plays[0].controls, held.plays[0].controls);
    held.plays[0].controls[0] = CTL_ALL + 1;
    write_file("held.dem", demo_bytes(held));
    EXPECT_EQ(demo_read("held.dem", &b, &why), DEMO_CUT);
    EXPECT_NE(why.find("play 1 (level1), pass 1: controls no recording writes"), std::string::npos) << why;
    EXPECT_EQ(demo_read("missing.dem", &b, &why), DEMO_FILE);
    EXPECT_NE(why.find("missing.dem: No such file"), std::string::npos) << why;
    ASSERT_EQ(mkfifo("pipe.dem", 0600), 0);
    EXPECT_EQ(demo_read("pipe.dem", &b, &why), DEMO_FILE) << "refused at once, not waited on";
    // A file larger than any recording is refused by its size, before a byte
    // of it is read: sparse, it would take gigabytes to read.
    {
        FILE *huge = std::fopen("huge.dem", "w");
        ASSERT_NE(huge, nullptr);
        ASSERT_EQ(ftruncate(fileno(huge), 1LL << 36), 0);
        std::fclose(huge);
    }
    EXPECT_EQ(demo_read("huge.dem", &b, &why), DEMO_FILE);
    EXPECT_EQ(why, "huge.dem: larger than 268435456 bytes");
    // The first digest that differs names its pass, and the one before that matched.
    write_file("bad.dem", demo_bytes(late));
    demo_read("bad.dem", &b, &why);
    replay(b, REPLAY_HEADLESS, 1, &why);
    EXPECT_NE(why.find("(the digest after pass 70 matched)"), std::string::npos) << why;

    // A level file that is not the recorded one, and a save that is not.
    write_file("level2", std::string(LEVEL_B) + "  ");
    EXPECT_EQ(replay(d, REPLAY_HEADLESS, 1, &why), DEMO_LEVEL);
    EXPECT_NE(why.find("play 2 (level2): the level file level2 is not the one recorded"), std::string::npos) << why;
    std::remove("level2");
    EXPECT_EQ(replay(d, REPLAY_HEADLESS, 1, &why), DEMO_LEVEL);
    EXPECT_NE(why.find("play 2 (level2): the level file level2 cannot be read: No such file"), std::string::npos)
        << why;
    // One that is there but cannot be read is told apart from one that differs.
    ASSERT_EQ(mkfifo("level2", 0600), 0);
    EXPECT_EQ(replay(d, REPLAY_HEADLESS, 1, &why), DEMO_LEVEL);
    EXPECT_NE(why.find("play 2 (level2): the level file level2 cannot be read: a named pipe, not a regular file"),
              std::string::npos)
        << why;
    std::remove("level2");
    write_file("level2", LEVEL_B);
    Demo badsave = d;
    badsave.plays[2].save.resize(20);
    EXPECT_EQ(replay(badsave, REPLAY_HEADLESS, 1, &why), DEMO_LEVEL);
    EXPECT_NE(why.find("play 3 (level2): the recorded save does not load"), std::string::npos) << why;
    // A save of a level past the sequence's end: no file to hold it to.
    Demo outside = d;
    outside.plays[2].level = MAXEPISODE;
    EXPECT_EQ(replay(outside, REPLAY_HEADLESS, 1, &why), DEMO_LEVEL);
    EXPECT_NE(why.find("play 3 (level2): level " + std::to_string(MAXEPISODE) + " is not in the sequence"),
              std::string::npos)
        << why;
}

// The demos in tests/demos, one of the bot's winning runs per level, each
// played back with every digest checked against the levels as shipped. A change
// of behaviour stops one at the pass where it first shows; `make demos` records
// them again.
TEST(CommittedDemos, EachLevelsDemoReplays)
{
    TempDir dir;
    for (const auto &e : std::filesystem::directory_iterator(std::string(BOMBMAZE_SOURCE_DIR) + "/data/levels"))
        std::filesystem::copy_file(e.path(), e.path().filename());
    for (const char *name : {"level1", "level2", "level3", "level4", "mapa"}) {
        SCOPED_TRACE(name);
        std::string path = std::string(BOMBMAZE_SOURCE_DIR) + "/tests/demos/" + name + ".dem";
        Demo d;
        std::string why;
        ASSERT_EQ(demo_read(path.c_str(), &d, &why), 0) << why;
        ASSERT_EQ(d.plays.size(), 1u);
        EXPECT_EQ(d.plays[0].name, name);
        EXPECT_EQ(d.plays[0].result, DEMO_WON);
        script::reset();
        World w;
        EXPECT_EQ(demo_replay(w, d, REPLAY_HEADLESS, 1, &why), 0) << why;
    }
}

// Version 1 wrote each pass's key changes where version 2 writes the
// controls: the same recordings in version 1 (tests/fixtures/demo1) read as
// the passes of today's files and replay with every digest; written again
// they are version 2 and read back the same.
TEST(CommittedDemos, VersionOneFilesReadAsTheirControls)
{
    TempDir dir;
    for (const auto &e : std::filesystem::directory_iterator(std::string(BOMBMAZE_SOURCE_DIR) + "/data/levels"))
        std::filesystem::copy_file(e.path(), e.path().filename());
    for (const char *name : {"level1", "level2", "level3", "level4", "mapa"}) {
        SCOPED_TRACE(name);
        const std::string src = BOMBMAZE_SOURCE_DIR;
        std::string old = src + "/tests/fixtures/demo1/" + name + ".dem", now = src + "/tests/demos/" + name + ".dem";
        ASSERT_EQ(read_file(old).substr(8, 2), std::string("\1\0", 2));
        Demo v1, v2, again;
        std::string why;
        ASSERT_EQ(demo_read(old.c_str(), &v1, &why), 0) << why;
        ASSERT_EQ(demo_read(now.c_str(), &v2, &why), 0) << why;
        ASSERT_EQ(v1.plays.size(), 1u);
        ASSERT_EQ(v2.plays.size(), 1u);
        EXPECT_EQ(v1.plays[0].elapsed, v2.plays[0].elapsed);
        EXPECT_EQ(v1.plays[0].controls, v2.plays[0].controls);
        EXPECT_EQ(v1.plays[0].mouse, v2.plays[0].mouse);
        EXPECT_EQ(v1.plays[0].digests, v2.plays[0].digests);
        EXPECT_EQ(v1.plays[0].final, v2.plays[0].final);
        write_file("again.dem", demo_bytes(v1));
        ASSERT_EQ(read_file("again.dem").substr(8, 2), std::string("\2\0", 2));
        ASSERT_EQ(demo_read("again.dem", &again, &why), 0) << why;
        EXPECT_EQ(again.plays[0].controls, v1.plays[0].controls);
        script::reset();
        World w;
        EXPECT_EQ(demo_replay(w, v1, REPLAY_HEADLESS, 1, &why), 0) << why;
    }
}

// The program: --replay FILE --headless prints the final digest; a bad file
// ends with its status and says why; bad options end with 64.
TEST(DemoCommandLine, HeadlessReplayAndItsStatuses)
{
    TempDir dir;
    for (const auto &e : std::filesystem::directory_iterator(std::string(BOMBMAZE_SOURCE_DIR) + "/data/levels"))
        std::filesystem::copy_file(e.path(), e.path().filename());
    std::string demo = std::string(BOMBMAZE_SOURCE_DIR) + "/tests/demos/level1.dem";
    std::string whole = read_file(demo);
    write_file("cut.dem", whole.substr(0, whole.size() - 100));
    auto run = [](const std::string &args) {
        std::string cmd = std::string(BOMBMAZE_BIN_DIR) + "/bombmaze " + args + " >out.txt 2>err.txt </dev/null";
        int st = std::system(cmd.c_str());
        return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    };
    EXPECT_EQ(run("--replay " + demo + " --headless"), 0) << read_file("err.txt");
    EXPECT_EQ(read_file("out.txt").rfind("final digest 0x", 0), 0u) << read_file("out.txt");
    EXPECT_EQ(run("--replay cut.dem --headless"), DEMO_CUT);
    EXPECT_NE(read_file("err.txt").find("cut.dem: play 1 (level1), pass "), std::string::npos) << read_file("err.txt");
    EXPECT_EQ(run("--replay missing.dem --headless"), DEMO_FILE);
    EXPECT_EQ(run("--headless"), 64);
    EXPECT_NE(read_file("err.txt").find("--headless needs --replay"), std::string::npos);
    EXPECT_EQ(run("--replay " + demo + " --replay-speed 0"), 64);
    EXPECT_EQ(run("--record a.dem --replay " + demo), 64);
    // Scripts read these statuses: each kind of bad file has a number of its own.
    write_file("text.dem", "not a demo at all\n");
    write_file("v9.dem", whole.substr(0, 8) + std::string("\11\0", 2) + whole.substr(10));
    const struct {
        const char *file;
        int status;
    } statuses[] = {{"missing.dem", 10}, {"text.dem", 11}, {"v9.dem", 12}, {"cut.dem", 13}};
    for (const auto &c : statuses)
        EXPECT_EQ(run(std::string("--replay ") + c.file + " --headless"), c.status) << c.file;
    write_file("level1", read_file("level1") + "  ");
    EXPECT_EQ(run("--data . --replay " + demo + " --headless"), 14) << "another level1: " << read_file("err.txt");
}

namespace {

uint64_t lastdigest;
std::vector<int> lastdraws;

// main's whole program, with a look at the world the menu held and its
// generator as the menu ends.
void run_main()
{
    ASSERT_EQ(bombmaze::startup(), 0);
    {
        World held;
        menu_init(held);
        lastdigest = world_digest(held);
        lastdraws = draws(held.rng, 20);
    }
    bombmaze::shutdown();
}

}  // namespace

// After 30 s with no key in the menu a stored demo plays in the window, in
// the default look; a key ends it and the menu is back. The game held
// meanwhile goes on afterwards exactly as it does when no demo played. The
// classic menu waits for ever.
TEST_F(Demos, AttractModePlaysADemoAndLeavesTheHeldGameAlone)
{
    struct Look {
        Look() { classic = 0; }
        ~Look() { classic = 1; }
    } look;
    // A stored demo of level 1, made by the bot.
    ASSERT_TRUE(load_textures() && load_sprites());
    BotRun made = bot_play("level1", 3, 60000, "level1.dem");
    ASSERT_TRUE(made.cleared);
    free_sprites();
    std::rename("level1.dem", "stored.dem");

    // New game, left after 2 s; 40 s in the menu, a key at 35 s; the game
    Keys k(INTRO + 200);
    k.tap(KEY_ENTER).wait(2000).tap(KEY_ESC);
    long long idle = k.t;
    // resumed for 3 s; saved; Quit.
    k.at(idle + 35000).tap(KEY_SPACE).wait(5000).tap(KEY_ESC).wait(3000).tap(KEY_ESC);
    k.tap(KEY_DOWN).tap(KEY_DOWN).tap(KEY_ENTER).wait(400).tap(KEY_SPACE);
    k.tap(KEY_UP).tap(KEY_UP).tap(KEY_UP).tap(KEY_ENTER);
    k.wait(500).tap(KEY_ENTER);  // yes, quit with the game held
    uint64_t digest[2];
    std::vector<int> next[2];
    std::string save[2];
    for (int run = 0; run < 3; run++) {
        SCOPED_TRACE(run);
        bool withdemo = run > 0;
        classic = run == 2 ? 1 : 0;
        if (run == 1)
            std::filesystem::copy_file("stored.dem", "level1.dem");
        script::reset();
        script::keep(0);
        actpos = 0;
        script::keys(k.ev);
        script::limit(k.t + 10000);
        ASSERT_EQ(script::run(run_main), script::RETURNED) << script::why();
        int game = 0, menu = 0, after = 0;
        for (const script::Frame &f : script::frames()) {
            if (f.t > idle + 31000 && f.t < idle + 35000)
                game += is_game(f);
            if (f.t > idle + 500 && f.t < idle + 29500)
                menu += !is_menu(f);
            if (f.t > idle + 35200 && f.t < idle + 40000)
                after += !is_menu(f);
        }
        EXPECT_EQ(menu, 0) << "the menu alone for 30 s";
        EXPECT_EQ(after, 0) << "the menu back after the key";
        if (run == 1)
            EXPECT_GT(game, 200) << "the demo plays";
        else
            EXPECT_EQ(game, 0);
        if (run < 2) {
            digest[withdemo] = lastdigest;
            next[withdemo] = lastdraws;
            save[withdemo] = read_file("save");
            std::remove("save");
        }
    }
    EXPECT_EQ(digest[0], digest[1]) << "the held game goes on as if no demo had played";
    EXPECT_EQ(next[0], next[1]) << "and so does its generator";
    EXPECT_GT(save[0].size(), 48u);
    EXPECT_EQ(save[0], save[1]) << "and saves the same, broken walls and all";
}

// The demo comes after exactly 30 s with no key held: a key held from then
// on is too late to keep it away (it ends it once it plays), a millisecond
// earlier it is not.
TEST_F(Demos, AttractModeBeginsThirtySecondsAfterTheLastKey)
{
    struct Look {
        Look() { classic = 0; }
        ~Look() { classic = 1; }
    } look;
    ASSERT_TRUE(load_textures() && load_sprites());
    ASSERT_TRUE(bot_play("level1", 3, 60000, "level1.dem").cleared);
    free_sprites();
    for (int late : {30000, 30001}) {
        SCOPED_TRACE(late);
        Keys k(INTRO + 1000);
        k.down(KEY_UP).wait(50).up(KEY_UP);  // the pointer on Quit; Up last held 1 ms before it went up
        long long probe = k.t - 1 + late;
        k.at(probe).tap(KEY_SPACE, 1500);  // held past the fade to the demo
        k.at(probe + 5000).tap(KEY_ENTER);
        script::reset();
        script::keep(0);
        actpos = 0;
        script::keys(k.ev);
        script::limit(k.t + 10000);
        ASSERT_EQ(script::run(run_main), script::RETURNED) << script::why();
        EXPECT_EQ(script::now(), probe + 5050) << "Quit";
        int away = 0;
        for (const script::Frame *f : frames_from(probe))
            away += f->t < probe + 4000 && !is_menu(*f);
        EXPECT_EQ(away > 0, late == 30001) << away << " frames without the menu";
    }
}

namespace {

class DemosDeathTest : public Demos {};

}  // namespace

// The attract mode takes the stored demos in the order of the levels: a
// program just started plays level 1's first, before another level's. Run in
// a new process, whose attract mode has played nothing yet.
TEST_F(DemosDeathTest, AttractModeBeginsWithTheFirstLevelsDemo)
{
    struct Look {
        std::string style = GTEST_FLAG_GET(death_test_style);
        Look()
        {
            classic = 0;
            GTEST_FLAG_SET(death_test_style, "threadsafe");  // the child a program of its own
        }
        ~Look()
        {
            classic = 1;
            GTEST_FLAG_SET(death_test_style, style);
        }
    } look;
    ASSERT_TRUE(load_textures() && load_sprites());
    ASSERT_TRUE(bot_play("level1", 3, 60000, "level1.dem").cleared);
    free_sprites();
    // Level 3's demo is stored too, and its replay stops at once: its level
    // file is not the one it names.
    Demo other = read("level1.dem");
    other.plays[0].levelhash ^= 1;
    write_file("level3.dem", demo_bytes(other));
    startup();
    auto attract_once = [this] {
        script::keep(0);
        Keys k(script::now() + 3000);
        k.tap(KEY_SPACE);
        script::keys(k.ev);
        script::limit(k.t + 5000);
        size_t from = script::frames().size();
        if (script::run(attract) != script::RETURNED)
            std::_Exit(3);
        int game = 0;
        for (size_t i = from; i < script::frames().size(); i++)
            game += is_game(script::frames()[i]);
        std::fprintf(stderr, "%d game frames of %zu\n", game, script::frames().size() - from);
        std::_Exit(game > 100 ? 1 : 2);
    };
    EXPECT_EXIT(attract_once(), testing::ExitedWithCode(1), "") << "2: no game shown, 3: the attract mode did not end";
}