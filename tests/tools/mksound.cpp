// tools/mksound: the sounds it makes, their bytes, levels and loop seams, and the synth's loops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "kit/files.h"
#include "sounds.h"

using namespace bombmaze;
using kit::read_file;

namespace {

// The sounds as the generator makes them, once per test program.
const std::vector<Sound> &sounds()
{
    static const std::vector<Sound> s = all_sounds();
    return s;
}

const Sound *find(const std::string &name)
{
    for (const Sound &s : sounds())
        if (s.name == name)
            return &s;
    return nullptr;
}

uint32_t le(const std::string &b, size_t at, int bytes)
{
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; i--)
        v = v << 8 | (unsigned char)b[at + i];
    return v;
}

// The samples of one channel, read back from the file's bytes.
std::vector<int> channel(const std::string &wav, int channels, int ch)
{
    std::vector<int> out;
    for (size_t at = WAV_HEADER + 2 * ch; at + 1 < wav.size(); at += 2 * channels)
        out.push_back((int16_t)le(wav, at, 2));
    return out;
}

// What each sound of the game must be; the generator makes every one.
struct Expect {
    int snd;
    float min_secs, max_secs;
    int channels;
    bool loop;
    const char *name() const { return sound_files[snd]; }
};

const Expect expected[SND_COUNT] = {
    {SND_BOMB_LAID, 0.15f, 0.8f, 1, false},
    {SND_FUSE, 0.5f, 3, 1, true},
    {SND_EXPLOSION, 1.2f, 3.5f, 1, false},
    {SND_WALL_BREAK, 0.4f, 1.6f, 1, false},
    {SND_PICKUP_BOMB, 0.2f, 1.0f, 1, false},
    {SND_PICKUP_RANGE, 0.2f, 1.0f, 1, false},
    {SND_TUTON_DIE, 0.3f, 1.2f, 1, false},
    {SND_MUFLON_DIE, 0.4f, 1.5f, 1, false},
    {SND_MUFLON_BOMB, 0.15f, 0.8f, 1, false},
    {SND_PLAYER_DIE, 0.6f, 2.0f, 1, false},
    {SND_LEVEL_CLEAR, 0.8f, 2.5f, 1, false},
    {SND_MENU_MOVE, 0.02f, 0.15f, 1, false},
    {SND_MENU_CHOOSE, 0.05f, 0.3f, 1, false},
    {SND_SAVED, 0.4f, 1.5f, 1, false},
    {SND_FAIL, 0.3f, 1.0f, 1, false},
    {SND_ENEMY_NEAR, 0.4f, 1.5f, 1, false},
    {SND_TUNE, 20, 40, 2, true},
};

const int FULL = 32767;

}  // namespace

TEST(Mksound, SameBytesEveryRunAndInTheRunDirectory)
{
    std::vector<Sound> again = all_sounds();
    ASSERT_EQ(again.size(), sounds().size());
    for (size_t i = 0; i < again.size(); i++) {
        std::string bytes = wav_bytes(sounds()[i]);
        EXPECT_TRUE(wav_bytes(again[i]) == bytes) << again[i].name;
        EXPECT_TRUE(read_file(std::string(BOMBMAZE_DATA_DIR) + "/" + again[i].name) == bytes)
            << again[i].name << " in the run directory is not what the generator makes";
    }
}

TEST(Mksound, EverySoundOnceWithItsHeaderAndLength)
{
    ASSERT_EQ(sounds().size(), (size_t)SND_COUNT);
    for (const Expect &e : expected) {
        SCOPED_TRACE(e.name());
        ASSERT_EQ(std::count_if(sounds().begin(), sounds().end(), [&](const Sound &s) { return s.name == e.name(); }),
                  1);
        std::string b = wav_bytes(*find(e.name()));
        ASSERT_GT(b.size(), (size_t)WAV_HEADER);
        EXPECT_EQ(b.substr(0, 4), "RIFF");
        EXPECT_EQ(le(b, 4, 4), b.size() - 8);
        EXPECT_EQ(b.substr(8, 8), "WAVEfmt ");
        EXPECT_EQ(le(b, 16, 4), 16u);  // format chunk size
        EXPECT_EQ(le(b, 20, 2), 1u);   // integer PCM
        EXPECT_EQ(le(b, 22, 2), (uint32_t)e.channels);
        EXPECT_EQ(le(b, 24, 4), (uint32_t)SOUND_RATE);
        EXPECT_EQ(le(b, 28, 4), (uint32_t)SOUND_RATE * 2 * e.channels);
        EXPECT_EQ(le(b, 32, 2), 2u * e.channels);
        EXPECT_EQ(le(b, 34, 2), 16u);
        EXPECT_EQ(b.substr(36, 4), "data");
        EXPECT_EQ(le(b, 40, 4), b.size() - WAV_HEADER);
        EXPECT_EQ((b.size() - WAV_HEADER) % (2 * e.channels), 0u);
        float secs = (float)(b.size() - WAV_HEADER) / (2 * e.channels) / SOUND_RATE;
        EXPECT_GE(secs, e.min_secs);
        EXPECT_LE(secs, e.max_secs);
    }
}

// Loud enough to hear, never clipped, no DC; one-shots start and end at zero,
// so that starting or stopping one does not click.
TEST(Mksound, NoClippingNoOffsetNoClickAtTheEnds)
{
    for (const Expect &e : expected) {
        const Sound *s = find(e.name());
        ASSERT_NE(s, nullptr) << e.name();
        std::string b = wav_bytes(*s);
        for (int ch = 0; ch < e.channels; ch++) {
            SCOPED_TRACE(std::string(e.name()) + " channel " + std::to_string(ch));
            std::vector<int> x = channel(b, e.channels, ch);
            ASSERT_FALSE(x.empty());
            int peak = 0;
            long long sum = 0;
            for (int v : x) {
                peak = std::max(peak, std::abs(v));
                sum += v;
            }
            EXPECT_LE(peak, FULL * 96 / 100);
            EXPECT_GE(peak, FULL / 4);
            EXPECT_LT(std::abs((double)sum / x.size()), FULL * 0.002);
            if (!e.loop) {
                EXPECT_LE(std::abs(x.front()), 8);
                EXPECT_LE(std::abs(x.back()), 8);
            }
        }
    }
}

TEST(Mksound, ExplosionIsTheLoudestAndHitsAtOnce)
{
    std::vector<int> boom = channel(wav_bytes(*find(sound_files[SND_EXPLOSION])), 1, 0);
    ASSERT_GT(boom.size(), (size_t)SOUND_RATE);
    auto peak_at = std::max_element(boom.begin(), boom.end(), [](int a, int b) { return std::abs(a) < std::abs(b); });
    int peak = std::abs(*peak_at);
    EXPECT_GE(peak, FULL * 90 / 100);
    EXPECT_LT(peak_at - boom.begin(), SOUND_RATE * 15 / 100) << "the peak comes late";
    for (const Sound &s : sounds()) {
        if (s.name == sound_files[SND_EXPLOSION])
            continue;
        for (int v : channel(wav_bytes(s), s.channels, 0))
            ASSERT_LT(std::abs(v), peak) << s.name << " is as loud as the explosion";
    }
    // A boom dies away: the first 300 ms are far louder than the last.
    auto energy = [&](size_t from, size_t n) {
        double e = 0;
        for (size_t i = from; i < from + n; i++)
            e += (double)boom[i] * boom[i];
        return e;
    };
    size_t n = SOUND_RATE * 3 / 10;
    EXPECT_GT(energy(0, n), 100 * energy(boom.size() - n, n));
}

// The loops: the last sample runs on into the first, no bigger a step than
// the sound takes anywhere near the seam, and the fuse starts near zero.
TEST(Mksound, LoopSeamsDoNotClick)
{
    struct Case {
        const char *name;
        int seam_bound, start_bound;
    };
    const Case cases[] = {{sound_files[SND_FUSE], 300, 300}, {sound_files[SND_TUNE], 1200, FULL}};
    for (const Case &c : cases) {
        const Sound *s = find(c.name);
        ASSERT_NE(s, nullptr) << c.name;
        std::string b = wav_bytes(*s);
        for (int ch = 0; ch < s->channels; ch++) {
            SCOPED_TRACE(std::string(c.name) + " channel " + std::to_string(ch));
            std::vector<int> x = channel(b, s->channels, ch);
            size_t n = x.size();
            ASSERT_GT(n, 200u);
            int seam = std::abs(x[0] - x[n - 1]);
            EXPECT_LT(seam, c.seam_bound);
            EXPECT_LT(std::abs(x[0]), c.start_bound);
            int near = 0;
            for (size_t i = 1; i < 44; i++) {
                near = std::max(near, std::abs(x[i] - x[i - 1]));
                near = std::max(near, std::abs(x[n - i] - x[n - i - 1]));
            }
            EXPECT_LE(seam, 2 * near + 16) << "the seam jumps further than the sound around it";
        }
    }
}

// The muflon's bomb must stand out from the player's own: it is brighter.
TEST(Mksound, MuflonBombSoundsUnlikeThePlayers)
{
    auto crossings = [](const char *name) {
        std::vector<int> x = channel(wav_bytes(*find(name)), 1, 0);
        int n = 0;
        for (size_t i = 1; i < x.size(); i++)
            n += (x[i - 1] < 0) != (x[i] < 0);
        return (double)n / x.size();
    };
    EXPECT_GT(crossings(sound_files[SND_MUFLON_BOMB]), 1.5 * crossings(sound_files[SND_BOMB_LAID]));
}

// The warning of an enemy near: low (while it sounds, its zero crossings
// those of a hum of a hundred or so hertz, not of a buzz or a hiss), softer
// than the blasts, and swelling in rather than struck, so that it neither
// startles nor clicks.
TEST(Mksound, EnemyNearIsLowSoftAndSwellsIn)
{
    std::vector<int> x = channel(wav_bytes(*find(sound_files[SND_ENEMY_NEAR])), 1, 0);
    int peak = 0;
    size_t peak_at = 0;
    for (size_t i = 0; i < x.size(); i++)
        if (std::abs(x[i]) > peak) {
            peak = std::abs(x[i]);
            peak_at = i;
        }
    EXPECT_LE(peak, FULL * 60 / 100);
    EXPECT_GT(peak_at, (size_t)SOUND_RATE / 10) << "struck, not swelling";
    for (size_t i = 0; i < (size_t)SOUND_RATE * 3 / 100; i++)
        ASSERT_LT(std::abs(x[i]), peak / 10) << "loud at once, sample " << i;
    // Around the loudest moment, a quarter of a second.
    size_t from = peak_at - std::min(peak_at, (size_t)SOUND_RATE / 8), to = from + SOUND_RATE / 4;
    ASSERT_LE(to, x.size());
    int crossings = 0;
    for (size_t i = from + 1; i < to; i++)
        crossings += (x[i - 1] < 0) != (x[i] < 0);
    EXPECT_LT(crossings * 4, 2 * 200) << "crossings a second";
    EXPECT_GT(crossings * 4, 2 * 60) << "too low to be heard from small speakers";
}

// The fixtures are slow sines that do not fit the loop a whole number of
// times, so that cutting them at the loop length would jump.
namespace {

const int LEN = 4000;

// A sine from sample `from` on; with dur, a note struck there that dies
// away over dur samples.
Wave slow_sine(int n, int from, int dur = 0)
{
    const int attack = 50;
    Wave w((size_t)n, 0.0f);
    for (int i = from; i < n && (dur == 0 || i < from + dur); i++) {
        int t = i - from;
        float env = dur == 0     ? 1.0f
                    : t < attack ? (float)t / attack
                                 : 0.5f + 0.5f * sine(0.25 + 0.5 * (t - attack) / (dur - attack));
        w[i] = 0.5f * env * sine(t * 37.3 / RATE);
    }
    return w;
}

float largest_step(const Wave &w, size_t from, size_t to)
{
    float m = 0;
    for (size_t i = from + 1; i < to; i++)
        m = std::max(m, std::fabs(w[i] - w[i - 1]));
    return m;
}

}  // namespace

TEST(Synth, CrossfadeLoopRunsOnOverTheSeam)
{
    Wave w = slow_sine(LEN + 1000, 0);
    ASSERT_GT(std::fabs(w[LEN - 1] - w[0]), 0.3f) << "the fixture would not jump";
    float step = largest_step(w, 0, w.size());
    Wave loop = crossfade_loop(w, LEN);
    ASSERT_EQ(loop.size(), (size_t)LEN);
    EXPECT_LE(std::fabs(loop[0] - loop[LEN - 1]), step);
    EXPECT_LE(largest_step(loop, 0, LEN), 1.5f * step);
    EXPECT_EQ(loop[2000], w[2000]);  // past the cross-fade, the wave as it was
}

TEST(Synth, WrapTailHearsTheEndRingOnOverTheStart)
{
    // A note struck 100 samples before the end rings on over two more
    // rounds; a second note starts at 0.
    Wave w = slow_sine(3 * LEN, LEN - 100, 2 * LEN);
    Wave start = slow_sine(LEN, 0, LEN / 2);
    for (int i = 0; i < LEN; i++)
        w[i] += start[i];
    ASSERT_GT(std::fabs(w[LEN - 1] - w[0]), 0.1f) << "the fixture would not jump";
    float step = largest_step(w, 0, w.size());
    Wave folded = w;
    wrap_tail(folded, LEN);
    ASSERT_EQ(folded.size(), (size_t)LEN);
    EXPECT_LE(std::fabs(folded[0] - folded[LEN - 1]), 2 * step);
    for (int i : {0, 50, 1000, LEN - 200})
        EXPECT_EQ(folded[i], w[i] + w[LEN + i] + w[2 * LEN + i]) << i;
}
