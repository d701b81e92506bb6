// The game's sound effects.
#include <algorithm>
#include <cmath>

#include "sounds.h"

namespace bombmaze {

namespace {

// A burst of noise starting at `start`, dying with tau, then band-passed, so
// that the burst stays in its band instead of clicking across all of them.
void grain(Wave &w, float start, float tau, float hz, float q, float gain, Rng &r)
{
    Svf f;
    int from = at(start), n = at(tau * 7);
    for (int i = 0; i < n && from + i < (int)w.size(); i++)
        w[from + i] += svf(f, white(r) * attack_decay(sec(i), 0.0004f, tau), hz, q).band * gain;
}

// A struck chime: the note, its octave and a glassy partial, the upper ones
// dying first.
void chime(Wave &w, float start, float hz, float gain, float tau)
{
    Osc a, b, c;
    int from = at(start);
    for (int i = 0; from + i < (int)w.size(); i++) {
        float t = sec(i);
        float v = sine(step(a, hz)) * attack_decay(t, 0.002f, tau) +
                  0.35f * sine(step(b, hz * 2.0f)) * attack_decay(t, 0.002f, tau * 0.5f) +
                  0.18f * sine(step(c, hz * 2.76f)) * attack_decay(t, 0.001f, tau * 0.2f);
        w[from + i] += v * gain;
    }
}

// A wooden knock with a hollow drop under it.
void knock(Wave &w, float start, float pitch, float gain, uint32_t seed)
{
    Rng r = rng(seed);
    Osc tone, tok;
    Svf wood;
    int from = at(start);
    for (int i = 0; from + i < (int)w.size(); i++) {
        float t = sec(i);
        float drop = sine(step(tone, glide(t, 320 * pitch, 115 * pitch, 0.03f))) * attack_decay(t, 0.001f, 0.06f);
        float clack = svf(wood, white(r), 980 * pitch, 6).band * attack_decay(t, 0.0005f, 0.022f);
        float hollow = sine(step(tok, 660 * pitch)) * attack_decay(t, 0.001f, 0.035f);
        w[from + i] += (drop + 1.6f * clack + 0.35f * hollow) * gain;
    }
}

// A voice: a buzzing source through three vowel resonances.
struct Formants {
    Svf f1, f2, f3;
};
float vowel(Formants &v, float x, const float hz[3], const float gain[3])
{
    return svf(v.f1, x, hz[0], 5).band * gain[0] + svf(v.f2, x, hz[1], 6).band * gain[1] +
           svf(v.f3, x, hz[2], 8).band * gain[2];
}

// A dull thud: a low sine falling in pitch and a muffled knock of noise.
Sound bomb_laid(void)
{
    Wave w = silence(0.4f);
    Rng r = rng(101);
    Osc body;
    Svf thump;
    OnePole muffle;
    for (int i = 0; i < (int)w.size(); i++) {
        float t = sec(i);
        float low = sine(step(body, glide(t, 150, 52, 0.045f))) * attack_decay(t, 0.002f, 0.09f);
        float hit = svf(thump, white(r), 420, 2.5f).band * attack_decay(t, 0.0005f, 0.018f);
        w[i] = lowpass(muffle, low + 1.3f * hit, 2200);
    }
    finish(w, 0.7f, 0.001f, 0.05f);
    return mono(sound_files[SND_BOMB_LAID], w);
}

// The muflon's bomb: two quick wooden knocks, higher and brighter than the
// player's thud so that one tells them apart in the dark.
Sound muflon_bomb(void)
{
    Wave w = silence(0.45f);
    knock(w, 0, 1.0f, 0.8f, 202);
    knock(w, 0.085f, 0.84f, 1.0f, 203);
    finish(w, 0.7f, 0.001f, 0.05f);
    return mono(sound_files[SND_MUFLON_BOMB], w);
}

// A soft hiss with crackles, flickering as the flame eats the fuse; a loop.
Sound fuse(void)
{
    const float LOOP = 1.5f, OVER = 0.25f;
    Wave w = silence(LOOP + OVER);
    Rng r = rng(303);
    Wobble flicker = wobble(304, 0.045f);
    Svf hiss, body, spark;
    float crackle = 0;
    for (int i = 0; i < (int)w.size(); i++) {
        float t = sec(i);
        float n = white(r);
        float h = svf(hiss, n, 4800, 0.9f).band + 0.3f * svf(body, n, 1400, 1.2f).band;
        if (uniform(r) < 45.0f / RATE)
            crackle = 0.5f + 0.5f * uniform(r);
        crackle *= 0.9925f;  // about 3 ms
        float c = svf(spark, white(r) * crackle, 3300, 1.5f).band;
        w[i] = h * (0.78f + 0.22f * wobble_at(flicker, t)) + 1.4f * c;
    }
    w = crossfade_loop(w, at(LOOP));
    start_quiet(w);
    finish_loop(w, 0.3f);
    return mono(sound_files[SND_FUSE], w);
}

// A deep boom: a sub-bass drop, a cracking blast whose brightness falls
// away, a rumbling tail and falling debris, driven into a soft saturation.
Sound explosion(void)
{
    Wave w = silence(2.4f);
    Rng r = rng(404), dr = rng(405);
    Osc sub;
    Svf blast, debris;
    OnePole rum1, rum2, grit;
    float bits = 0;
    for (int i = 0; i < (int)w.size(); i++) {
        float t = sec(i);
        float n = white(r);
        float boom = sine(step(sub, glide(t, 85, 32, 0.35f))) * attack_decay(t, 0.004f, 0.45f);
        float crack = svf(blast, n, glide(t, 5000, 250, 0.18f), 0.9f).low * attack_decay(t, 0.001f, 0.22f);
        float rumble = lowpass(rum2, lowpass(rum1, n, 220), 220) * attack_decay(t, 0.03f, 0.8f);
        if (uniform(dr) < 70.0f / RATE * decay(t - 0.15f, 0.5f))
            bits = 0.3f + 0.7f * uniform(dr);
        bits *= 0.9945f;  // about 4 ms
        float d = lowpass(grit, svf(debris, white(dr) * bits, 2400, 2).band, 4000);
        w[i] = soft_clip(1.6f * (boom + 0.9f * crack + 6.0f * rumble + 0.35f * d));
    }
    finish(w, 0.95f, 0.001f, 0.15f);
    return mono(sound_files[SND_EXPLOSION], w);
}

// Crumbling stone: a crack, a thump, then pieces falling, fewer and fewer.
Sound wall_break(void)
{
    Wave w = silence(1.1f);
    Rng r = rng(505), pieces = rng(506);
    Osc body;
    OnePole crack_hp;
    Svf rum;
    for (int i = 0; i < (int)w.size(); i++) {
        float t = sec(i);
        float n = white(r);
        float crack = highpass(crack_hp, n, 1500) * attack_decay(t, 0.0005f, 0.02f);
        float thump = sine(step(body, glide(t, 110, 48, 0.06f))) * attack_decay(t, 0.002f, 0.12f);
        float rumble = svf(rum, n, 350, 0.7f).low * attack_decay(t, 0.01f, 0.3f);
        w[i] = 0.5f * crack + thump + 2.5f * rumble;
    }
    for (int k = 0; k < 70; k++) {
        float u = uniform(pieces);
        float start = 0.02f + 0.78f * u * u;
        float tau = 0.003f + 0.009f * uniform(pieces);
        float hz = 250 + 1950 * uniform(pieces);
        float gain = (0.3f + 0.7f * uniform(pieces)) * (1 - start / 0.95f);
        grain(w, start, tau, hz, 1.5f, 1.2f * gain, pieces);
    }
    finish(w, 0.75f, 0.001f, 0.1f);
    return mono(sound_files[SND_WALL_BREAK], w);
}

// One more bomb: two chime notes a fifth apart.
Sound pickup_bomb(void)
{
    Wave w = silence(0.7f);
    chime(w, 0, midi_hz(84), 0.8f, 0.15f);
    chime(w, 0.075f, midi_hz(91), 1.0f, 0.18f);
    finish(w, 0.55f, 0.001f, 0.2f);
    return mono(sound_files[SND_PICKUP_BOMB], w);
}

// A longer blast: three notes rising to the octave, and a bright shimmer.
Sound pickup_range(void)
{
    Wave w = silence(0.8f);
    chime(w, 0, midi_hz(81), 0.7f, 0.14f);
    chime(w, 0.055f, midi_hz(88), 0.8f, 0.16f);
    chime(w, 0.11f, midi_hz(93), 1.0f, 0.2f);
    Osc sh;
    for (int i = at(0.11f); i < (int)w.size(); i++) {
        float t = sec(i) - 0.11f;
        w[i] += 0.12f * sine(step(sh, midi_hz(100) * (1 + 0.004f * sine(7.0 * t)))) * attack_decay(t, 0.02f, 0.15f);
    }
    finish(w, 0.55f, 0.001f, 0.2f);
    return mono(sound_files[SND_PICKUP_RANGE], w);
}

// The tuton's end: a wet squelch, a resonant filter closing fast and
// wobbling over noise and a low buzz, and a blorp.
Sound tuton_die(void)
{
    Wave w = silence(0.7f);
    Rng r = rng(707);
    Osc buzz, blorp;
    Svf wet;
    for (int i = 0; i < (int)w.size(); i++) {
        float t = sec(i);
        float src = white(r) * 0.6f + saw(step(buzz, 90), 90.0 / RATE);
        float cut = (200 + 2200 * decay(t, 0.12f)) * (1 + 0.35f * sine(25.0 * t));
        float sq = svf(wet, src, cut, 6).low * attack_decay(t, 0.005f, 0.2f);
        float b = sine(step(blorp, glide(t, 260, 80, 0.08f))) * attack_decay(t, 0.01f, 0.12f);
        w[i] = sq + 0.8f * b;
    }
    finish(w, 0.7f, 0.001f, 0.08f);
    return mono(sound_files[SND_TUTON_DIE], w);
}

// The muflon's end: a bleat, a nasal buzz with a fast flutter and a wide
// vibrato, falling at the end.
Sound muflon_die(void)
{
    const float hz[3] = {650, 1150, 2500}, gain[3] = {1, 0.6f, 0.25f};
    Wave w = silence(0.9f);
    Rng r = rng(808);
    Osc src;
    Formants v;
    for (int i = 0; i < (int)w.size(); i++) {
        float t = sec(i);
        float f = 320 * (1 - 0.22f * smooth(t, 0.45f, 0.85f)) * (1 + 0.035f * smooth(t, 0, 0.2f) * sine(7.5 * t));
        float flutter = 1 - 0.45f * (0.5f + 0.5f * sine(22.0 * t));
        float x = saw(step(src, f), f / RATE) + 0.15f * white(r);
        float env = smooth(t, 0, 0.03f) * (1 - smooth(t, 0.62f, 0.88f));
        w[i] = vowel(v, x, hz, gain) * flutter * env;
    }
    finish(w, 0.7f, 0.002f, 0.02f);
    return mono(sound_files[SND_MUFLON_DIE], w);
}

// The player hit: a thump, then a groan falling in pitch.
Sound player_die(void)
{
    const float hz[3] = {500, 850, 2400}, gain[3] = {1, 0.5f, 0.12f};
    Wave w = silence(1.3f);
    Rng r = rng(909);
    Wobble rough = wobble(910, 0.012f);
    Osc src, hit;
    OnePole thud;
    Formants v;
    for (int i = 0; i < (int)w.size(); i++) {
        float t = sec(i);
        float f = glide(t, 170, 62, 0.45f) * (1 + 0.02f * wobble_at(rough, t));
        double p = step(src, f);
        float x = 0.7f * saw(p, f / RATE) + 0.3f * pulse(p, f / RATE, 0.3);
        float env = smooth(t, 0.02f, 0.06f) * attack_decay(t - 0.06f, 0.0001f, 0.6f);
        float blow = lowpass(thud, white(r), 600) * attack_decay(t, 0.001f, 0.04f) * 3 +
                     sine(step(hit, 90)) * attack_decay(t, 0.002f, 0.08f);
        w[i] = 2.5f * vowel(v, x, hz, gain) * env + 0.25f * blow;
    }
    finish(w, 0.7f, 0.001f, 0.15f);
    return mono(sound_files[SND_PLAYER_DIE], w);
}

// Level clear: four notes rising through the chord, then the chord rings.
Sound level_clear(void)
{
    Wave w = silence(1.8f);
    const int notes[4] = {72, 76, 79, 84};
    for (int k = 0; k < 4; k++) {
        float hz = midi_hz((float)notes[k]), start = 0.1f * k;
        Osc o;
        OnePole tone;
        for (int i = at(start); i < (int)w.size(); i++) {
            float t = sec(i) - start;
            float x = pulse(step(o, hz), hz / RATE, 0.25);
            w[i] += lowpass(tone, x, 1200 + 2500 * decay(t, 0.08f)) * attack_decay(t, 0.003f, 0.22f) * 0.5f;
        }
    }
    chime(w, 0.42f, midi_hz(84), 0.6f, 0.4f);
    chime(w, 0.42f, midi_hz(88), 0.5f, 0.4f);
    chime(w, 0.42f, midi_hz(91), 0.5f, 0.4f);
    chime(w, 0.55f, midi_hz(96), 0.25f, 0.3f);
    finish(w, 0.6f, 0.001f, 0.35f);
    return mono(sound_files[SND_LEVEL_CLEAR], w);
}

// The pointer moves: a short high tick.
Sound menu_move(void)
{
    Wave w = silence(0.05f);
    Rng r = rng(1111);
    Osc o;
    OnePole hp;
    for (int i = 0; i < (int)w.size(); i++) {
        float t = sec(i);
        w[i] = sine(step(o, 2400)) * attack_decay(t, 0.0005f, 0.004f) +
               0.5f * highpass(hp, white(r), 3000) * attack_decay(t, 0.0002f, 0.0015f);
    }
    finish(w, 0.35f, 0.0005f, 0.01f);
    return mono(sound_files[SND_MENU_MOVE], w);
}

// A choice taken: a fuller click, a falling blip and a small after-tick.
Sound menu_choose(void)
{
    Wave w = silence(0.14f);
    Rng r = rng(1212);
    Osc o;
    Svf clk, clk2;
    for (int i = 0; i < (int)w.size(); i++) {
        float t = sec(i);
        w[i] = svf(clk, white(r), 1800, 2).band * attack_decay(t, 0.0003f, 0.006f) +
               0.8f * sine(step(o, glide(t, 1200, 700, 0.02f))) * attack_decay(t, 0.001f, 0.03f) +
               0.5f * svf(clk2, white(r), 2600, 2).band * attack_decay(t - 0.035f, 0.0003f, 0.004f);
    }
    finish(w, 0.5f, 0.0005f, 0.02f);
    return mono(sound_files[SND_MENU_CHOOSE], w);
}

// Game saved: two soft bell tones of an electric piano, rising a fifth.
Sound saved(void)
{
    Wave w = silence(1.3f);
    const float notes[3][3] = {{79, 0, 1}, {86, 0.12f, 0.9f}, {91, 0.24f, 0.35f}};
    for (const auto &n : notes) {
        float hz = midi_hz(n[0]);
        Osc car, mod;
        for (int i = at(n[1]); i < (int)w.size(); i++) {
            float t = sec(i) - n[1];
            float index = 1.5f * decay(t, 0.1f);
            float m = sine(step(mod, hz));
            w[i] += sine(step(car, hz) + index * m / 6.283185307) * attack_decay(t, 0.003f, 0.38f) * n[2];
        }
    }
    finish(w, 0.55f, 0.001f, 0.3f);
    return mono(sound_files[SND_SAVED], w);
}

// Something failed: two low buzzes, two saws beating against each other.
Sound fail(void)
{
    Wave w = silence(0.65f);
    Osc a, b, c;
    OnePole lp1, lp2;
    for (int i = 0; i < (int)w.size(); i++) {
        float t = sec(i);
        float gate =
            (smooth(t, 0, 0.008f) - smooth(t, 0.21f, 0.22f)) + (smooth(t, 0.3f, 0.308f) - smooth(t, 0.59f, 0.6f));
        float x = saw(step(a, 98), 98.0 / RATE) + saw(step(b, 103.8f), 103.8 / RATE) +
                  0.6f * pulse(step(c, 49), 49.0 / RATE, 0.5);
        w[i] = lowpass(lp2, lowpass(lp1, x, 900), 1400) * gate;
    }
    finish(w, 0.5f, 0.001f, 0.03f);
    return mono(sound_files[SND_FAIL], w);
}

// An enemy close by: one soft swell of a low hum that rises a little and
// throbs slowly, a fifth over its root; no edge anywhere, so that it warns
// without startling and is never taken for the failure's gated buzz.
Sound enemy_near(void)
{
    Wave w = silence(0.9f);
    Osc root, fifth;
    OnePole dull;
    for (int i = 0; i < (int)w.size(); i++) {
        float t = sec(i);
        float hz = glide(t, 92, 118, 0.5f);
        float swell = smooth(t, 0.0f, 0.28f) * (1 - smooth(t, 0.45f, 0.88f));
        float throb = 0.7f + 0.3f * sine(5.0 * t);
        float x = sine(step(root, hz)) + 0.4f * sine(step(fifth, hz * 1.5f));
        w[i] = lowpass(dull, x, 500) * swell * throb;
    }
    finish(w, 0.5f, 0.01f, 0.05f);
    return mono(sound_files[SND_ENEMY_NEAR], w);
}

}  // namespace

std::vector<Sound> effect_sounds(void)
{
    return {bomb_laid(),   fuse(),       explosion(),   wall_break(), pickup_bomb(), pickup_range(),
            tuton_die(),   muflon_die(), muflon_bomb(), player_die(), level_clear(), menu_move(),
            menu_choose(), saved(),      fail(),        enemy_near()};
}

std::vector<Sound> all_sounds(void)
{
    std::vector<Sound> s = effect_sounds();
    s.push_back(menu_tune());
    return s;
}

}  // namespace bombmaze
