// The picture each way of enlarging draws, read back from the renderer and
// compared with the one the game drew before the renderer enlarged it: the
// frame enlarged on the CPU into one streaming texture, the window cleared
// black, the texture drawn into the 4:3 rectangle with linear filtering.
// Windows of several sizes, a frame of random colours. Prints one line per
// case and exits 1 on the first difference, 77 when no window can be opened.
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "platform/sdl/present.h"

using namespace bombmaze;

namespace {

// The game's three ways to fill the window: 4:3 with sharp pixels, 4:3
// filtered all the way, square pixels at the largest whole multiple.
enum { SHARP, SMOOTH, WHOLE };

SDL_Rect outrect(SDL_Renderer *ren, int scaling)
{
    int w, h;
    SDL_GetRendererOutputSize(ren, &w, &h);
    SDL_Rect r;
    if (scaling == WHOLE) {
        int k = w / 320 < h / 200 ? w / 320 : h / 200;
        r.w = 320 * (k > 1 ? k : 1);
        r.h = 200 * (k > 1 ? k : 1);
    } else if ((long long)w * 3 >= (long long)h * 4) {
        r.h = h;
        r.w = h * 4 / 3;
    } else {
        r.w = w;
        r.h = w * 3 / 4;
    }
    r.x = (w - r.w) / 2;
    r.y = (h - r.h) / 2;
    return r;
}

// The game's drawing before: its own steps, kept here to compare with.
bool drawnbefore(SDL_Renderer *ren, const unsigned char *frame, const Uint32 *argb, SDL_Rect dst, int sx, int sy)
{
    SDL_Texture *t = SDL_CreateTexture(ren, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 320 * sx, 200 * sy);
    if (t == nullptr)
        return false;
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    void *pixels;
    int pitch;
    if (SDL_LockTexture(t, nullptr, &pixels, &pitch) != 0)
        return false;
    for (int y = 0; y < 200; y++) {
        unsigned char *first = (unsigned char *)pixels + y * sy * pitch;
        Uint32 *out = (Uint32 *)first;
        for (int x = 0; x < 320; x++)
            for (int i = 0; i < sx; i++)
                *out++ = argb[frame[y * 320 + x]];
        for (int i = 1; i < sy; i++)
            std::memcpy(first + i * pitch, first, (size_t)sx * 320 * 4);
    }
    SDL_UnlockTexture(t);
    SDL_SetRenderDrawColor(ren, 0, 0, 0, 255);
    SDL_RenderClear(ren);
    bool ok = SDL_RenderCopy(ren, t, nullptr, &dst) == 0;
    SDL_DestroyTexture(t);
    return ok;
}

std::vector<Uint32> readback(SDL_Renderer *ren)
{
    int w, h;
    SDL_GetRendererOutputSize(ren, &w, &h);
    std::vector<Uint32> pix((size_t)w * h);
    if (SDL_RenderReadPixels(ren, nullptr, SDL_PIXELFORMAT_ARGB8888, pix.data(), w * 4) != 0)
        pix.clear();
    return pix;
}

}  // namespace

int main()
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::printf("skipped: %s\n", SDL_GetError());
        return 77;
    }
    std::mt19937 rng(5);
    std::vector<unsigned char> frame(64000);
    for (unsigned char &c : frame)
        c = (unsigned char)rng();
    // Neighbours of one colour, too, where the filter's blends show least.
    for (int i = 0; i < 64000; i += 7)
        frame[i] = frame[i / 320 * 320];
    Uint32 argb[256];
    for (Uint32 &c : argb)
        c = 0xFF000000u | (rng() & 0xFFFFFF);
    // Bars of one pixel, of several, above and below, none; whole multiples
    // that fill the width (960, 1280 and 1920 wide), and both sides (1600 x 1200).
    const int sizes[][2] = {{960, 720},   {962, 721},   {1001, 733},  {320, 240}, {640, 400},
                            {1280, 1024}, {1920, 1440}, {2000, 1100}, {960, 801}, {1600, 1200}};
    int cases = 0;
    for (const auto &size : sizes) {
        SDL_Window *win = SDL_CreateWindow("bombmaze", 0, 0, size[0], size[1], 0);
        SDL_Renderer *ren = win != nullptr ? SDL_CreateRenderer(win, -1, 0) : nullptr;
        if (ren == nullptr) {
            std::printf("skipped: no %dx%d window: %s\n", size[0], size[1], SDL_GetError());
            return 77;
        }
        SDL_RendererInfo info;
        SDL_GetRendererInfo(ren, &info);
        for (int scaling : {SHARP, SMOOTH, WHOLE}) {
            const char *mode = scaling == SHARP ? "sharp" : scaling == SMOOTH ? "smooth" : "whole";
            SDL_Rect dst = outrect(ren, scaling);
            int sx = dst.w / 320 > 1 && scaling != SMOOTH ? dst.w / 320 : 1;
            int sy = dst.h / 200 > 1 && scaling != SMOOTH ? dst.h / 200 : 1;
            if (!drawnbefore(ren, frame.data(), argb, dst, sx, sy)) {
                std::printf("FAIL: %s %dx%d: the old way does not draw: %s\n", info.name, size[0], size[1],
                            SDL_GetError());
                return 1;
            }
            std::vector<Uint32> before = readback(ren);
            SDL_RenderPresent(ren);
            // Each way twice: the second draw reuses the textures of the first.
            for (int how : {ENLARGE_GPU, ENLARGE_CPU}) {
                if (how == ENLARGE_GPU && enlargement(ren) != ENLARGE_GPU)
                    continue;
                Presenter p;
                present_open(&p, ren, how);
                for (int round = 0; round < 2; round++) {
                    // Whatever the window held before must not show through.
                    SDL_SetRenderDrawColor(ren, 255, 0, 255, 255);
                    SDL_RenderClear(ren);
                    if (!present_draw(&p, frame.data(), argb, dst, sx, sy, nullptr)) {
                        std::printf("FAIL: %s %dx%d: cannot draw: %s\n", info.name, size[0], size[1], SDL_GetError());
                        return 1;
                    }
                    std::vector<Uint32> now = readback(ren);
                    SDL_RenderPresent(ren);
                    const char *way = how == ENLARGE_GPU ? "gpu" : "cpu";
                    if (before.empty() || now != before) {
                        size_t at = 0;
                        while (at < now.size() && at < before.size() && now[at] == before[at])
                            at++;
                        std::printf("FAIL: %s %dx%d %s %s: the picture differs at pixel %zu (%08x, was %08x)\n",
                                    info.name, size[0], size[1], mode, way, at, at < now.size() ? now[at] : 0,
                                    at < before.size() ? before[at] : 0);
                        return 1;
                    }
                    if (round == 1)
                        std::printf("%s %dx%d %s %s: the same picture\n", info.name, size[0], size[1], mode, way);
                    cases++;
                }
                present_free(&p);
            }
        }
        SDL_DestroyRenderer(ren);
        SDL_DestroyWindow(win);
    }
    SDL_Quit();
    return cases > 0 ? 0 : 77;
}
