// Sound on SDL_mixer: the effects as chunks on mixer channels, each placed
// with the mixer's position effect; the tune on a channel of its own.
#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <string>

#include "assets/sounds.h"
#include "base/files.h"
#include "platform/sound.h"

namespace bombmaze {

namespace {

constexpr int CHANNELS = 32;
constexpr int TUNE = 0;     // the channel kept for the tune
constexpr int EFFECTS = 1;  // the group tag of every other channel
constexpr int STOP_MS = 40;
constexpr long long MAXSOUND = 64 << 20;  // bytes; the tune, the longest sound, is a fraction of it

bool opened;
Mix_Chunk *chunks[SND_COUNT];
int master = VOLUME_STEPS;  // kept while no device is open, and set when one opens

// A free effect channel already placed, so that not one buffer of the sound
// is mixed unplaced; -1 when every channel is busy.
int placed_channel(int snd, int angle, int dist)
{
    if (!opened || chunks[snd] == nullptr)
        return -1;
    int ch = Mix_GroupAvailable(EFFECTS);
    if (ch < 0)
        return -1;
    Mix_SetPosition(ch, (Sint16)angle, (Uint8)dist);
    return ch;
}

}  // namespace

void sound_init(void)
{
    if (opened)
        return;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "No sound: %s\n", SDL_GetError());
        return;
    }
    if (Mix_OpenAudio(SOUND_RATE, AUDIO_S16SYS, 2, 1024) != 0) {
        std::fprintf(stderr, "No sound: %s\n", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    opened = true;
    Mix_MasterVolume(master * MIX_MAX_VOLUME / VOLUME_STEPS);
    Mix_AllocateChannels(CHANNELS);
    Mix_ReserveChannels(1);
    Mix_GroupChannels(1, CHANNELS - 1, EFFECTS);
    for (int i = 0; i < SND_COUNT; i++) {
        // Read as the game's other files are: a named pipe or a device in
        // a sound's place is refused, not waited on, and so is a file far
        // larger than any sound.
        std::string bytes, why;
        bool read = read_whole(sound_files[i], MAXSOUND, &bytes, &why);
        SDL_RWops *rw = read ? SDL_RWFromConstMem(bytes.data(), (int)bytes.size()) : nullptr;
        chunks[i] = rw != nullptr ? Mix_LoadWAV_RW(rw, 1) : nullptr;
        if (chunks[i] == nullptr)
            std::fprintf(stderr, "No sound %s: %s\n", sound_files[i], read ? Mix_GetError() : why.c_str());
    }
}

void sound_close(void)
{
    if (!opened)
        return;
    Mix_HaltChannel(-1);
    for (Mix_Chunk *&c : chunks) {
        if (c != nullptr)
            Mix_FreeChunk(c);
        c = nullptr;
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    opened = false;
}

int sound_play(int snd, int angle, int dist)
{
    int ch = placed_channel(snd, angle, dist);
    return ch < 0 ? -1 : Mix_PlayChannel(ch, chunks[snd], 0);
}

int sound_loop(int snd, int angle, int dist)
{
    int ch = placed_channel(snd, angle, dist);
    // A short fade in, so that starting the loop anywhere does not click.
    return ch < 0 ? -1 : Mix_FadeInChannel(ch, chunks[snd], -1, 20);
}

void sound_place(int voice, int angle, int dist)
{
    if (opened && voice > TUNE)
        Mix_SetPosition(voice, (Sint16)angle, (Uint8)dist);
}

void sound_stop(int voice)
{
    if (opened && voice > TUNE)
        Mix_FadeOutChannel(voice, STOP_MS);
}

void music_start(int ms)
{
    if (!opened || chunks[SND_TUNE] == nullptr)
        return;
    // A tune still fading out comes back from the start.
    if (Mix_Playing(TUNE) && Mix_FadingChannel(TUNE) != MIX_FADING_OUT)
        return;
    Mix_HaltChannel(TUNE);
    Mix_FadeInChannel(TUNE, chunks[SND_TUNE], -1, ms);
}

void music_stop(int ms)
{
    if (opened && Mix_Playing(TUNE))
        Mix_FadeOutChannel(TUNE, ms);
}

void sound_volume(int level)
{
    master = level;
    if (opened)
        Mix_MasterVolume(master * MIX_MAX_VOLUME / VOLUME_STEPS);
}

}  // namespace bombmaze
