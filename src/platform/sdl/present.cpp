#include "platform/sdl/present.h"

#include <time.h>

#include <cstring>

namespace bombmaze {

namespace {

double nowms(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (double)ts.tv_sec * 1000.0 + (double)ts.tv_nsec * 1e-6;
}

SDL_Texture *texture(SDL_Renderer *ren, int access, int w, int h, SDL_ScaleMode mode)
{
    SDL_Texture *t = SDL_CreateTexture(ren, SDL_PIXELFORMAT_ARGB8888, access, w, h);
    if (t != nullptr) {
        SDL_SetTextureScaleMode(t, mode);
        // Every pixel is opaque: blending would give the same picture, slower.
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    }
    return t;
}

// The passes of ENLARGE_GPU, by the sides the whole multiples fill exactly.
// (Filling the height only, the filter across into a target 200 high rounds
// some pixels otherwise than into the window: that case keeps two passes.)
enum {
    TWO = 1,  // neither: repeated into big, filtered into the window
    ONE,      // both: repeated straight into the window
    ROWS,     // the width: repeated down into big (320 wide), filtered down into mid, repeated across
    CPU,      // ENLARGE_CPU: big written on the CPU, filtered into the window
};

int planfor(int how, SDL_Rect dst, int sx, int sy)
{
    if (how != ENLARGE_GPU)
        return CPU;
    bool fillw = dst.w == 320 * sx, fillh = dst.h == 200 * sy;
    return fillw && fillh ? ONE : fillw ? ROWS : TWO;
}

// The textures for multiples sx and sy into dst, made when they are missing or for other ones.
bool make(Presenter *p, SDL_Rect dst, int sx, int sy)
{
    int plan = planfor(p->how, dst, sx, sy);
    // mid's rows as the window's, so that the filter samples at the same heights.
    int midw = plan == ROWS ? 320 : 0, midh = plan == ROWS ? dst.y + dst.h : 0;
    if (p->plan == plan && p->sx == sx && p->sy == sy && p->midw == midw && p->midh == midh)
        return true;
    present_free(p);
    if (plan == CPU) {
        p->big = texture(p->ren, SDL_TEXTUREACCESS_STREAMING, 320 * sx, 200 * sy, SDL_ScaleModeLinear);
    } else {
        p->small = texture(p->ren, SDL_TEXTUREACCESS_STREAMING, 320, 200, SDL_ScaleModeNearest);
        if (plan != ONE)
            p->big =
                texture(p->ren, SDL_TEXTUREACCESS_TARGET, plan == ROWS ? 320 : 320 * sx, 200 * sy, SDL_ScaleModeLinear);
        if (plan == ROWS)
            p->mid = texture(p->ren, SDL_TEXTUREACCESS_TARGET, midw, midh, SDL_ScaleModeNearest);
    }
    bool ok = (plan == CPU || p->small != nullptr) && (plan == ONE || p->big != nullptr) &&
              (plan != ROWS || p->mid != nullptr);
    if (!ok) {
        present_free(p);
        return false;
    }
    p->plan = plan;
    p->sx = sx;
    p->sy = sy;
    p->midw = midw;
    p->midh = midh;
    return true;
}

}  // namespace

int enlargement(SDL_Renderer *ren)
{
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(ren, &info) != 0 || std::strcmp(info.name, "software") == 0 ||
        (info.flags & SDL_RENDERER_TARGETTEXTURE) == 0)
        return ENLARGE_CPU;
    return ENLARGE_GPU;
}

void present_open(Presenter *p, SDL_Renderer *ren, int how)
{
    *p = Presenter{};
    p->ren = ren;
    p->how = how;
}

bool present_draw(Presenter *p, const unsigned char *frame, const Uint32 *argb, SDL_Rect dst, int sx, int sy,
                  PresentTimes *times)
{
    double t0 = nowms();
    sx = sx > 1 ? sx : 1;
    sy = sy > 1 ? sy : 1;
    // A renderer refusing textures that large still draws at 1 x 1.
    if (!make(p, dst, sx, sy) && !make(p, dst, 1, 1))
        return false;
    SDL_Texture *fill = p->how == ENLARGE_GPU ? p->small : p->big;
    void *pixels;
    int pitch;
    if (SDL_LockTexture(fill, nullptr, &pixels, &pitch) != 0)
        return false;
    const int rx = p->how == ENLARGE_GPU ? 1 : p->sx, ry = p->how == ENLARGE_GPU ? 1 : p->sy;
    for (int y = 0; y < 200; y++) {
        unsigned char *first = (unsigned char *)pixels + (size_t)y * ry * pitch;
        Uint32 *out = (Uint32 *)first;
        const unsigned char *src = frame + y * 320;
        if (rx == 1) {
            for (int x = 0; x < 320; x++)
                out[x] = argb[src[x]];
        } else {
            for (int x = 0; x < 320; x++) {
                Uint32 c = argb[src[x]];
                for (int i = 0; i < rx; i++)
                    *out++ = c;
            }
        }
        for (int i = 1; i < ry; i++)
            std::memcpy(first + (size_t)i * pitch, first, (size_t)rx * 320 * 4);
    }
    double t1 = nowms();
    SDL_UnlockTexture(fill);
    double t2 = nowms();
    // Nearest sampling at a whole multiple repeats each pixel that many times;
    // filtering at a scale of 1 (along the side a multiple fills) changes nothing.
    bool ok = true;
    SDL_Texture *last = p->big;  // what goes into dst
    SDL_Rect from = {0, 0, 0, 0};
    if (p->plan == TWO || p->plan == ROWS)
        ok = SDL_SetRenderTarget(p->ren, p->big) == 0 && SDL_RenderCopy(p->ren, p->small, nullptr, nullptr) == 0;
    if (p->plan == ROWS) {
        from = SDL_Rect{0, dst.y, 320, dst.h};
        ok = ok && SDL_SetRenderTarget(p->ren, p->mid) == 0 && SDL_RenderCopy(p->ren, p->big, nullptr, &from) == 0;
        last = p->mid;
    }
    if (p->plan == ONE)
        last = p->small;
    if (p->plan != CPU)
        SDL_SetRenderTarget(p->ren, nullptr);
    // The bars beside or above and below the picture black; the picture
    // covers the rest, so the window need not be cleared whole first.
    int w, h;
    SDL_GetRendererOutputSize(p->ren, &w, &h);
    const SDL_Rect bars[4] = {{0, 0, dst.x, h},
                              {dst.x + dst.w, 0, w - dst.x - dst.w, h},
                              {dst.x, 0, dst.w, dst.y},
                              {dst.x, dst.y + dst.h, dst.w, h - dst.y - dst.h}};
    SDL_SetRenderDrawColor(p->ren, 0, 0, 0, 255);
    for (const SDL_Rect &bar : bars)
        if (bar.w > 0 && bar.h > 0)
            SDL_RenderFillRect(p->ren, &bar);
    ok = ok && SDL_RenderCopy(p->ren, last, from.w > 0 ? &from : nullptr, &dst) == 0;
    double t3 = nowms();
    if (times != nullptr)
        *times = PresentTimes{t1 - t0, t2 - t1, t3 - t2};
    return ok;
}

void present_free(Presenter *p)
{
    if (p->small != nullptr)
        SDL_DestroyTexture(p->small);
    if (p->big != nullptr)
        SDL_DestroyTexture(p->big);
    if (p->mid != nullptr)
        SDL_DestroyTexture(p->mid);
    p->small = p->big = p->mid = nullptr;
    p->plan = p->sx = p->sy = p->midw = p->midh = 0;
}

}  // namespace bombmaze
