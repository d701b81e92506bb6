/*
 * Sounds are built here sample by sample as float waves and end as the bytes of a WAV file.
 * Oscillators and filters advance once per call, and what must survive between calls sits in small
 * records the caller owns, so two voices cannot share one. A rendered wave is finished as a
 * one-shot or a loop, turned into 16-bit samples by mono or stereo and laid out by wav_bytes.
 * Folding or cross-fading a loop has to come before finish_loop, since both can change the peak.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>

namespace bombmaze {

namespace {

const double PI = 3.14159265358979323846;

// The correction that rounds off a jump of 2 at phase 0 over one sample.
double blep(double p, double dt)
{
    // Just after the jump the result runs from -1 to 0 within one sample; the branch below runs
    // from 0 to 1 just before it. At p = 0 saw therefore gives -1 + 1 = 0, the middle of its jump.
    if (p < dt) {
        p /= dt;
        return p + p - p * p - 1;
    }
    if (p > 1 - dt) {
        p = (p - 1) / dt;
        return p * p + p + p + 1;
    }
    return 0;
}

float peak_of(const Wave &w)
{
    float m = 0;
    for (float x : w)
        m = std::max(m, std::fabs(x));
    return m;
}

void scale(Wave &w, float k)
{
    for (float &x : w)
        x *= k;
}

void remove_mean(Wave &w)
{
    double sum = 0;
    for (float x : w)
        sum += x;
    float mean = w.empty() ? 0.0f : (float)(sum / (double)w.size());
    for (float &x : w)
        x -= mean;
}

int16_t quantize(float x)
{
    float v = std::floor(x * 32767.0f + 0.5f);
    return (int16_t)std::clamp(v, -32767.0f, 32767.0f);
}

void put(std::string &s, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; i++)
        s.push_back((char)((v >> (8 * i)) & 0xFF));
}

}  // namespace

Wave silence(float secs)
{
    return Wave((size_t)at(secs), 0.0f);
}

int at(float secs)
{
    return (int)std::lround(secs * RATE);
}

float sec(int i)
{
    return (float)i / RATE;
}

Rng rng(uint32_t seed)
{
    return {seed != 0 ? seed : 0x9E3779B9u};
}

float uniform(Rng &r)
{
    r.s ^= r.s << 13;
    r.s ^= r.s >> 17;
    r.s ^= r.s << 5;
    return (float)(r.s >> 8) * (1.0f / 16777216.0f);
}

float white(Rng &r)
{
    return uniform(r) * 2 - 1;
}

// Our own sine (a Taylor series on a quarter turn), so that the samples do
// not hang on the maths library's last bit.
float sine(double phase)
{
    double p = phase - std::floor(phase);
    // Folds the cycle onto -0.25 to 0.25, where the short series is accurate: 0.4 becomes 0.1 and
    // 0.8 becomes -0.2.
    double x = p < 0.25 ? p : p < 0.75 ? 0.5 - p : p - 1.0;
    double t = x * 2 * PI, t2 = t * t;
    return (float)(t * (1 - t2 / 6 * (1 - t2 / 20 * (1 - t2 / 42 * (1 - t2 / 72 * (1 - t2 / 110))))));
}

float saw(double phase, double dt)
{
    double p = phase - std::floor(phase);
    return (float)(2 * p - 1 - blep(p, dt));
}

float pulse(double phase, double dt, double width)
{
    double p = phase - std::floor(phase);
    // q is the phase counted from the falling edge at width, so that edge gets its own correction,
    // subtracted because it goes down. The mean comes off last: with width 0.25 the levels are 1.5
    // and -0.5.
    double q = p + 1 - width;
    q -= std::floor(q);
    double v = (p < width ? 1.0 : -1.0) + blep(p, dt) - blep(q, dt);
    return (float)(v - (2 * width - 1));
}

float tri(double phase)
{
    double p = phase - std::floor(phase);
    return (float)(p < 0.5 ? 4 * p - 1 : 3 - 4 * p);
}

double step(Osc &o, float hz)
{
    double p = o.phase;
    o.phase += (double)hz / RATE;
    o.phase -= std::floor(o.phase);
    return p;
}

float midi_hz(float note)
{
    return 440.0f * std::pow(2.0f, (note - 69) / 12);
}

float decay(float t, float tau)
{
    return t < 0 ? 0.0f : std::exp(-t / tau);
}

float attack_decay(float t, float attack, float tau)
{
    if (t < 0)
        return 0;
    if (t < attack)
        return t / attack;
    return std::exp(-(t - attack) / tau);
}

float glide(float t, float from, float to, float tau)
{
    return to + (from - to) * decay(t, tau);
}

float smooth(float t, float t0, float t1)
{
    if (t <= t0)
        return 0;
    if (t >= t1)
        return 1;
    float u = (t - t0) / (t1 - t0);
    return u * u * (3 - 2 * u);
}

float soft_clip(float x)
{
    // At 3 the ratio is 3 * 36 / 108 = 1 and beyond that it would climb past 1, hence the clamp
    // first.
    x = std::clamp(x, -3.0f, 3.0f);
    return x * (27 + x * x) / (27 + 9 * x * x);
}

Wobble wobble(uint32_t seed, float every)
{
    return {rng(seed), every};
}

float wobble_at(Wobble &w, float t)
{
    int seg = (int)(t / w.every);
    // Draws one value per segment passed, even when t skips several, so the values do not depend
    // on how often this is called. With seg starting at -1, a curve begun at t = 0 sets out from
    // 0.
    while (w.seg < seg) {
        w.a = w.b;
        w.b = white(w.r);
        w.seg++;
    }
    float u = t / w.every - (float)seg;
    return w.a + (w.b - w.a) * u * u * (3 - 2 * u);
}

float lowpass(OnePole &f, float x, float hz)
{
    if (hz != f.hz) {
        f.hz = hz;
        f.a = 1 - std::exp(-2 * (float)PI * hz / RATE);
    }
    f.y += f.a * (x - f.y);
    return f.y;
}

float highpass(OnePole &f, float x, float hz)
{
    return x - lowpass(f, x, hz);
}

SvfOut svf(Svf &f, float x, float hz, float q)
{
    if (hz != f.hz || q != f.q) {
        f.hz = hz;
        f.q = q;
        // The tangent runs off to infinity at half the sample rate, so the cut-off is capped below
        // it.
        float g = std::tan((float)PI * std::min(hz, 0.45f * RATE) / RATE);
        f.k = 1 / q;
        f.a1 = 1 / (1 + g * (g + f.k));
        f.a2 = g * f.a1;
        f.a3 = g * f.a2;
    }
    float v3 = x - f.ic2;
    float v1 = f.a1 * f.ic1 + f.a2 * v3;
    float v2 = f.ic2 + f.a2 * f.ic1 + f.a3 * v3;
    f.ic1 = 2 * v1 - f.ic1;
    f.ic2 = 2 * v2 - f.ic2;
    return {v2, f.k * v1, x - f.k * v1 - v2};
}

void mix_into(Wave &dst, const Wave &src, int from, float gain)
{
    if (dst.size() < (size_t)from + src.size())
        dst.resize((size_t)from + src.size(), 0.0f);
    for (size_t i = 0; i < src.size(); i++)
        dst[(size_t)from + i] += src[i] * gain;
}

void finish(Wave &w, float peak, float fade_in, float fade_out)
{
    OnePole dc;
    for (float &x : w)
        x = highpass(dc, x, 15);
    int n = (int)w.size();
    int a = std::min(at(fade_in), n), b = std::min(at(fade_out), n);
    for (int i = 0; i < a; i++)
        w[i] *= 0.5f - 0.5f * sine(0.25 + 0.5 * i / a);
    for (int i = 0; i < b; i++)
        w[n - 1 - i] *= 0.5f - 0.5f * sine(0.25 + 0.5 * i / b);
    // Measured after the DC filter and the fades, which both alter the peak; a silent wave is left
    // alone instead of dividing by 0.
    float m = peak_of(w);
    if (m > 0)
        scale(w, peak / m);
}

void finish_loop(Wave &w, float peak)
{
    remove_mean(w);
    float m = peak_of(w);
    if (m > 0)
        scale(w, peak / m);
}

void finish_loop(Wave &l, Wave &r, float peak)
{
    remove_mean(l);
    remove_mean(r);
    float m = std::max(peak_of(l), peak_of(r));
    if (m > 0) {
        scale(l, peak / m);
        scale(r, peak / m);
    }
}

// Equal power, since what is faded together is mostly unrelated noise.
Wave crossfade_loop(const Wave &w, int len)
{
    // w must hold at least len samples, and n may not exceed len, or out[i] runs past its end. At
    // i = 0 the weights are 0 and 1, so out[0] is w[len], the sample that followed w[len - 1] in
    // the rendering.
    int n = (int)w.size() - len;
    Wave out(w.begin(), w.begin() + len);
    for (int i = 0; i < n; i++) {
        double u = 0.25 * i / n;
        out[i] = w[i] * sine(u) + w[len + i] * sine(u + 0.25);
    }
    return out;
}

void wrap_tail(Wave &w, int len)
{
    // The remainder lets a tail longer than len wrap more than once; a wave shorter than len is
    // just padded with zeros.
    for (size_t i = (size_t)len; i < w.size(); i++)
        w[i % len] += w[i];
    w.resize((size_t)len);
}

void start_quiet(Wave &w)
{
    int n = (int)w.size(), best = 0;
    float bestv = 1e30f;
    for (int i = 0; i < n; i++) {
        // Weighs each sample together with the one before it around the loop, as these two become
        // the first and the last; i = 0 pairs with the final sample.
        float v = std::fabs(w[i]) + std::fabs(w[(i + n - 1) % n]);
        if (v < bestv) {
            bestv = v;
            best = i;
        }
    }
    std::rotate(w.begin(), w.begin() + best, w.end());
}

Sound mono(const std::string &name, const Wave &w)
{
    Sound s{name, 1, {}};
    for (float x : w)
        s.pcm.push_back(quantize(x));
    return s;
}

Sound stereo(const std::string &name, const Wave &l, const Wave &r)
{
    Sound s{name, 2, {}};
    for (size_t i = 0; i < l.size() && i < r.size(); i++) {
        s.pcm.push_back(quantize(l[i]));
        s.pcm.push_back(quantize(r[i]));
    }
    return s;
}

int frames(const Sound &s)
{
    return (int)(s.pcm.size() / (size_t)s.channels);
}

std::string wav_bytes(const Sound &s)
{
    uint32_t data = (uint32_t)(s.pcm.size() * 2);
    std::string b;
    b.reserve(WAV_HEADER + data);
    b += "RIFF";
    // The size field leaves out the 8 bytes of the tag and of itself: 44 - 8 = 36, plus the
    // samples.
    put(b, 36 + data, 4);
    b += "WAVEfmt ";
    put(b, 16, 4);
    put(b, 1, 2);  // integer PCM
    put(b, (uint32_t)s.channels, 2);
    put(b, RATE, 4);
    put(b, (uint32_t)(RATE * s.channels * 2), 4);
    put(b, (uint32_t)(s.channels * 2), 2);
    put(b, 16, 2);
    b += "data";
    put(b, data, 4);
    for (int16_t v : s.pcm)
        put(b, (uint16_t)v, 2);
    return b;
}

}  // namespace bombmaze
