// The menu tune: sixteen bars in A minor at 120 beats a minute, a lead over
// a bass line, chords and drums, in stereo. Everything starts inside the 32
// seconds and what rings on past the end is folded back onto the start, so
// that the loop has no seam.
#include <cmath>

#include "sounds.h"

namespace bombmaze {

namespace {

const float STEP = 0.125f;  // a sixteenth
const int BARS = 16;
const float LENGTH = BARS * 16 * STEP;
// Mostly room for the echo: its repeats come every 0.375 s at 0.38 of the one before, so about ten
// of them fit before the buffer ends.
const float TAIL = 4;  // rendered past the end, then folded back

struct Stereo {
    Wave l, r;
};

// pan 0 is left, 0.5 the middle, 1 right; equal power.
void put(Stereo &s, int i, float v, float pan)
{
    // Voices that do not check the buffer's length themselves rely on this to drop what falls
    // outside it.
    if (i < 0 || i >= (int)s.l.size())
        return;
    // At pan 0.5 both gains are sine(0.125), about 0.71, whose squares add up to 1.
    s.l[i] += v * sine(0.25 - pan / 4);
    s.r[i] += v * sine(pan / 4);
}

float start_of(int bar, int step)
{
    // Bars and steps count from 0: bar 1, step 4 is sixteenth 20, which is 2.5 s.
    return (float)(bar * 16 + step) * STEP;
}

// The lead: pulse and saw through a filter that closes after the attack,
// vibrato coming in on held notes.
void lead_note(Wave &w, float start, float dur, float key)
{
    float hz = midi_hz(key);
    Osc o;
    Svf f;
    // The extra 0.08 s leaves room for the 0.07 s release that starts at dur.
    int from = at(start), n = at(dur + 0.08f);
    for (int i = 0; i < n && from + i < (int)w.size(); i++) {
        float t = sec(i);
        // Vibrato of 0.5 per cent either way at 5.5 Hz, absent for the first 0.12 s and full from
        // 0.3 s, so a two-step note of 0.25 s is released before it gets there.
        float f0 = hz * (1 + 0.005f * smooth(t, 0.12f, 0.3f) * sine(5.5 * t));
        double p = step(o, f0);
        float x = 0.6f * pulse(p, f0 / RATE, 0.5) + 0.4f * saw(p, f0 / RATE);
        float env =
            smooth(t, 0, 0.008f) * (0.65f + 0.35f * decay(t - 0.008f, 0.12f)) * (1 - smooth(t, dur, dur + 0.07f));
        // The cut-off falls from 3500 towards 900 Hz. The sample is added, not stored, because one
        // note's release overlaps the start of the next.
        w[from + i] += svf(f, x, 900 + 2600 * decay(t, 0.15f), 0.8f).low * env;
    }
}

void bass_note(Wave &w, float start, float dur, float key)
{
    float hz = midi_hz(key);
    Osc o;
    Svf f;
    // menu_tune asks for 0.2 s, so a note is over after 0.24 s, just before the next one at 0.25
    // s, and the bass line does not overlap itself.
    int from = at(start), n = at(dur + 0.04f);
    for (int i = 0; i < n && from + i < (int)w.size(); i++) {
        float t = sec(i);
        double p = step(o, hz);
        float x = saw(p, hz / RATE) + 0.6f * sine(p);
        float env = smooth(t, 0, 0.003f) * (0.7f + 0.3f * decay(t, 0.1f)) * (1 - smooth(t, dur, dur + 0.035f));
        w[from + i] += svf(f, x, 250 + 1400 * decay(t, 0.07f), 1.1f).low * env;
    }
}

// A chord tone: two saws a little apart, slow in and out.
void pad_note(Stereo &s, float start, float dur, float key, float pan, float gain)
{
    float hz = midi_hz(key);
    Osc a, b;
    Svf f;
    int from = at(start), n = at(dur + 0.45f);
    for (int i = 0; i < n; i++) {
        float t = sec(i);
        // The saws sit about 6 cents either side of the key and drift in and out of step: at 220
        // Hz they beat about 1.5 times a second.
        float x = saw(step(a, hz * 1.0035f), hz / RATE) + saw(step(b, hz * 0.9965f), hz / RATE);
        float env = smooth(t, 0, 0.3f) * (1 - smooth(t, dur, dur + 0.4f));
        put(s, from + i, svf(f, x, 1100, 0.7f).low * env * gain, pan);
    }
}

// A plucked arpeggio note.
void pluck(Stereo &s, float start, float key, float gain)
{
    float hz = midi_hz(key);
    Osc o;
    OnePole f;
    int from = at(start), n = at(0.4f);
    for (int i = 0; i < n; i++) {
        float t = sec(i);
        float x = lowpass(f, tri(step(o, hz)), 2500) * attack_decay(t, 0.002f, 0.09f);
        put(s, from + i, x * gain, 0.72f);
    }
}

void kick(Stereo &s, float start, float gain, uint32_t seed)
{
    Rng r = rng(seed);
    Osc o;
    OnePole hp;
    int from = at(start), n = at(0.6f);
    for (int i = 0; i < n; i++) {
        float t = sec(i);
        float x = sine(step(o, glide(t, 160, 48, 0.03f))) * attack_decay(t, 0.001f, 0.18f) +
                  0.3f * highpass(hp, white(r), 2000) * attack_decay(t, 0.0003f, 0.002f);
        put(s, from + i, x * gain, 0.5f);
    }
}

void snare(Stereo &s, float start, float gain, uint32_t seed)
{
    Rng r = rng(seed);
    Osc o;
    Svf f;
    int from = at(start), n = at(0.5f);
    for (int i = 0; i < n; i++) {
        float t = sec(i);
        float x = svf(f, white(r), 1900, 0.7f).band * attack_decay(t, 0.001f, 0.08f) +
                  0.5f * sine(step(o, 185)) * attack_decay(t, 0.001f, 0.04f);
        put(s, from + i, x * gain, 0.42f);
    }
}

void hat(Stereo &s, float start, float gain, bool open, uint32_t seed)
{
    Rng r = rng(seed);
    Svf f;
    int from = at(start), n = at(0.5f);
    for (int i = 0; i < n; i++) {
        float t = sec(i);
        float x = svf(f, white(r), 7000, 0.7f).high * attack_decay(t, 0.0005f, open ? 0.09f : 0.022f);
        put(s, from + i, x * gain, 0.64f);
    }
}

// step and len are in sixteenths and key is a MIDI note number: {1, 0, 6, 77} starts at 2 s and
// lasts 0.75 s.
struct Note {
    int bar, step, len, key;
};

const Note melody[] = {
    {0, 0, 2, 69},   {0, 2, 2, 72},  {0, 4, 4, 76},  {0, 8, 2, 74},   {0, 10, 2, 72}, {0, 12, 4, 76},  {1, 0, 6, 77},
    {1, 6, 2, 76},   {1, 8, 4, 74},  {1, 12, 4, 72}, {2, 0, 2, 76},   {2, 2, 2, 79},  {2, 4, 4, 84},   {2, 8, 2, 83},
    {2, 10, 2, 79},  {2, 12, 4, 76}, {3, 0, 6, 74},  {3, 6, 2, 71},   {3, 8, 4, 67},  {3, 12, 4, 71},  {4, 0, 2, 69},
    {4, 2, 2, 72},   {4, 4, 4, 76},  {4, 8, 2, 74},  {4, 10, 2, 72},  {4, 12, 4, 76}, {5, 0, 4, 77},   {5, 4, 4, 81},
    {5, 8, 2, 79},   {5, 10, 2, 77}, {5, 12, 4, 76}, {6, 0, 2, 74},   {6, 2, 2, 76},  {6, 4, 4, 79},   {6, 8, 2, 77},
    {6, 10, 2, 76},  {6, 12, 4, 74}, {7, 0, 4, 71},  {7, 4, 4, 68},   {7, 8, 4, 71},  {7, 12, 4, 76},  {8, 0, 4, 81},
    {8, 4, 4, 84},   {8, 8, 2, 81},  {8, 10, 2, 79}, {8, 12, 4, 77},  {9, 0, 4, 79},  {9, 4, 4, 83},   {9, 8, 4, 86},
    {9, 12, 4, 83},  {10, 0, 4, 83}, {10, 4, 2, 79}, {10, 6, 2, 76},  {10, 8, 4, 79}, {10, 12, 4, 83}, {11, 0, 6, 84},
    {11, 6, 2, 83},  {11, 8, 8, 81}, {12, 0, 2, 81}, {12, 2, 2, 79},  {12, 4, 2, 77}, {12, 6, 2, 81},  {12, 8, 4, 84},
    {12, 12, 4, 81}, {13, 0, 2, 83}, {13, 2, 2, 81}, {13, 4, 2, 79},  {13, 6, 2, 83}, {13, 8, 4, 86},  {13, 12, 4, 83},
    {14, 0, 4, 80},  {14, 4, 4, 83}, {14, 8, 4, 88}, {14, 12, 4, 86}, {15, 0, 8, 83}, {15, 12, 2, 80}, {15, 14, 2, 83},
};

// Am F C G Am F G E, then F G Em Am F G E E.
const int chords[BARS][3] = {
    {57, 60, 64}, {53, 57, 60}, {55, 60, 64}, {55, 59, 62}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}, {56, 59, 64},
    {53, 57, 60}, {55, 59, 62}, {55, 59, 64}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}, {56, 59, 64}, {56, 59, 64},
};
// Needed beside the chords because a chord's lowest tone is not always its root: bar 2 has 55 at
// the bottom but 48 in the bass.
const int roots[BARS] = {45, 41, 48, 43, 45, 41, 43, 40, 41, 43, 40, 45, 41, 43, 40, 40};
const int bass_steps[8] = {0, 0, 12, 0, 0, 7, 12, 0};  // above the root, one per eighth
const int arp[4] = {0, 1, 2, 1};                       // chord tones of the second half's arpeggio

// The lead's echo, bouncing between the sides.
void echo(Stereo &s, const Wave &send, float delay, float feedback, float wet)
{
    int d = at(delay), n = (int)send.size();
    Wave el(send.size(), 0.0f), er(send.size(), 0.0f);
    // Runs forwards because each sample reads the echo d samples earlier, which must be ready by
    // then. The send enters on the left only, so the repeats alternate: left at wet, right at wet
    // * feedback, left again at wet * feedback squared.
    for (int i = d; i < n; i++) {
        el[i] = wet * send[i - d] + feedback * er[i - d];
        er[i] = feedback * el[i - d];
    }
    for (int i = 0; i < n; i++) {
        s.l[i] += el[i];
        s.r[i] += er[i];
    }
}

}  // namespace

Sound menu_tune(void)
{
    Stereo s{silence(LENGTH + TAIL), silence(LENGTH + TAIL)};
    Wave lead = silence(LENGTH + TAIL), bass = silence(LENGTH + TAIL);
    // Each drum hit takes the next seed, so no two start from the same one. Adding or removing a
    // hit shifts the seeds, and so the noise, of those after it.
    uint32_t seed = 5000;

    for (const Note &n : melody)
        lead_note(lead, start_of(n.bar, n.step), n.len * STEP, (float)n.key);
    for (int b = 0; b < BARS; b++) {
        for (int e = 0; e < 8; e++)
            bass_note(bass, start_of(b, 2 * e), 0.2f, (float)(roots[b] + bass_steps[e]));
        for (int v = 0; v < 3; v++)
            pad_note(s, start_of(b, 0), 16 * STEP, (float)chords[b][v], 0.2f + 0.3f * v, 0.08f);
        // From bar 8 on, each group of four goes up and back through the chord, the second and
        // fourth groups an octave higher: bar 11 gives 69, 72, 76, 72, then 81, 84, 88, 84.
        if (b >= 8)
            for (int k = 0; k < 16; k++)
                pluck(s, start_of(b, k), (float)(chords[b][arp[k % 4]] + 12 + (k % 8 >= 4 ? 12 : 0)), 0.1f);

        for (int k = 0; k < 16; k++) {
            bool down = k == 0 || k == 8 || (b >= 4 && b % 2 == 1 && k == 10);
            if (down)
                kick(s, start_of(b, k), 0.75f, seed++);
            if (b >= 2 && (k == 4 || k == 12))
                snare(s, start_of(b, k), 0.5f, seed++);
            // A pickup into the repeat: steps 13, 14 and 15 at gains 0.38, 0.46 and 0.54.
            if (b == BARS - 1 && k > 12)
                snare(s, start_of(b, k), 0.3f + 0.08f * (k - 12), seed++);
            bool open = k == 14 && b % 4 == 3;
            if (k % 2 == 0)
                hat(s, start_of(b, k), open ? 0.22f : 0.2f, open, seed++);
            else if (b >= 8)
                hat(s, start_of(b, k), 0.1f, false, seed++);
        }
    }
    for (size_t i = 0; i < bass.size(); i++) {
        s.l[i] += 0.32f * bass[i];
        s.r[i] += 0.32f * bass[i];
    }
    for (size_t i = 0; i < lead.size(); i++)
        put(s, (int)i, 0.38f * lead[i], 0.45f);
    // The send is the raw lead, so wet includes the lead's mix gain of 0.38 and the first repeat
    // comes at 0.3 of the lead's level. This must run before the folding, or the repeats would not
    // carry over the seam.
    echo(s, lead, 3 * STEP, 0.38f, 0.3f * 0.38f);

    int len = at(LENGTH);
    wrap_tail(s.l, len);
    wrap_tail(s.r, len);
    // Comes after the folding, which can change both mean and peak. The one-shot finish would not
    // do here: its fades would leave a gap at the seam.
    finish_loop(s.l, s.r, 0.7f);
    return stereo(sound_files[SND_TUNE], s.l, s.r);
}

}  // namespace bombmaze
