// The sound generator's kit: noise, oscillators, envelopes, filters, the
// finishing of a wave into 16-bit samples, and the WAV file layout.
//
// Every sound is made from fixed seeds and plain arithmetic in a fixed order,
// so the generator writes the same bytes on every run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "assets/sounds.h"

namespace bombmaze {

const int RATE = SOUND_RATE;  // samples per second of every sound

typedef std::vector<float> Wave;  // one channel, full scale -1 to 1

Wave silence(float secs);  // secs of zero samples
int at(float secs);        // the sample index of a time
float sec(int i);          // the time of a sample index

// Noise from a xorshift generator with a fixed seed (never 0).
struct Rng {
    uint32_t s;
};
Rng rng(uint32_t seed);
float uniform(Rng &r);  // 0 to 1
float white(Rng &r);    // -1 to 1

// Oscillators by phase in cycles. dt is the phase step per sample
// (frequency / RATE); the saw and the pulse use it to round off their jumps
// against aliasing.
float sine(double phase);
float saw(double phase, double dt);
float pulse(double phase, double dt, double width);  // mean 0 for every width
float tri(double phase);

struct Osc {
    double phase = 0;
};
double step(Osc &o, float hz);  // the phase now; then advances by hz
float midi_hz(float note);      // 69 is A 440

// Envelopes and glides of a time t in seconds since the start.
float decay(float t, float tau);                        // exp(-t / tau); 0 before the start
float attack_decay(float t, float attack, float tau);   // a linear rise, then decay
float glide(float t, float from, float to, float tau);  // from, falling (or rising) towards to
float smooth(float t, float t0, float t1);              // 0 before t0, 1 after t1, an S between
float soft_clip(float x);                               // near x for small x, never past 1

// Smooth random values between -1 and 1, a new one every `every` seconds.
struct Wobble {
    Rng r;
    float every;
    float a = 0, b = 0;
    int seg = -1;
};
Wobble wobble(uint32_t seed, float every);
float wobble_at(Wobble &w, float t);  // t must not go back

// Filters: a state record each, one sample per call; the coefficients are
// worked out again only when the cut-off changes.
struct OnePole {
    float y = 0, hz = -1, a = 0;
};
float lowpass(OnePole &f, float x, float hz);
float highpass(OnePole &f, float x, float hz);

// A state-variable filter with resonance q (0.5 none, 0.707 flat, higher rings).
struct Svf {
    float ic1 = 0, ic2 = 0, hz = -1, q = -1, k = 0, a1 = 0, a2 = 0, a3 = 0;
};
struct SvfOut {
    float low, band, high;  // band peaks at gain 1 at the cut-off
};
SvfOut svf(Svf &f, float x, float hz, float q);

// Adds src times gain into dst from sample `from` on, growing dst if needed.
void mix_into(Wave &dst, const Wave &src, int from, float gain);

// Finishing a one-shot sound: the DC blocked, raised-cosine fades at both
// ends (the first and the last sample are 0), the peak scaled to `peak`.
void finish(Wave &w, float peak, float fade_in, float fade_out);
// Finishing a loop: the mean removed and the peak scaled, nothing that would
// break the seam.
void finish_loop(Wave &w, float peak);
void finish_loop(Wave &l, Wave &r, float peak);  // both channels by one factor

// Loops. A wave rendered len + n samples long becomes a loop of len samples:
// its first n samples cross-fade into what came after len, so the last
// sample runs on into the first.
Wave crossfade_loop(const Wave &w, int len);
// Folds everything past len back onto the start, as it sounds when the
// piece plays again: what rings on over the end is heard over the beginning.
void wrap_tail(Wave &w, int len);
// Turns a loop so that it starts where it is nearest zero, so that starting
// and stopping it does not click.
void start_quiet(Wave &w);

// A finished sound: 16-bit samples, interleaved left and right when stereo.
struct Sound {
    std::string name;  // file name
    int channels;
    std::vector<int16_t> pcm;
};
Sound mono(const std::string &name, const Wave &w);
Sound stereo(const std::string &name, const Wave &l, const Wave &r);
int frames(const Sound &s);  // samples per channel

// The whole WAV file: RIFF header, PCM format, the samples little-endian.
std::string wav_bytes(const Sound &s);
const int WAV_HEADER = 44;

}  // namespace bombmaze
