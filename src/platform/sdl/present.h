// The frame to the window: the 320 x 200 picture of palette indexes, through
// the palette, enlarged into the window's 4:3 rectangle with sharp pixels at
// any size.
#pragma once

#include <SDL.h>

namespace bombmaze {

// How the picture is enlarged. Both make the same picture: whole multiples
// by repeating pixels, then the rest of the way with linear filtering.
enum {
    // The renderer does it all: only the 320 x 200 picture is uploaded, drawn
    // with nearest sampling into a target the whole multiple larger, which is
    // then drawn into the window, filtered. Where the whole multiple fills the
    // rectangle's width (960 x 720, 1920 x 1440, 3840 x 2160), the filter has
    // nothing to do across: there the target is only 320 wide, filtered down
    // into a second one as narrow, which is repeated across into the window;
    // where it fills both sides, the picture is repeated straight into the
    // window. Then only one pass covers the window's pixels.
    ENLARGE_GPU = 1,
    // The whole multiples are written on the CPU into a streaming texture
    // that the renderer draws into the window, filtered: for SDL's software
    // renderer, or one that cannot draw into a texture.
    ENLARGE_CPU = 2,
};

// The textures of one renderer.
struct Presenter {
    SDL_Renderer *ren = nullptr;
    int how = 0;                   // ENLARGE_*
    SDL_Texture *small = nullptr;  // ENLARGE_GPU: the picture, 320 x 200
    SDL_Texture *big = nullptr;    // the picture enlarged by the whole multiples (when they fill the width: down only)
    SDL_Texture *mid = nullptr;    // ENLARGE_GPU, the width filled: big filtered down, as high as the window's rows
    int plan = 0;                  // which of those passes the textures were made for (0: none yet)
    int sx = 0, sy = 0;            // the multiples they were made for
    int midw = 0, midh = 0;        // the size of mid
};

// Main-thread milliseconds of the steps of one presentation.
struct PresentTimes {
    double fill;    // the picture through the palette (and enlarged, on the CPU)
    double upload;  // handed to the renderer
    double copy;    // drawn into the window's back buffer
};

// The way ren enlarges: ENLARGE_CPU for the software renderer and for one
// without render targets, else ENLARGE_GPU.
int enlargement(SDL_Renderer *ren);
// Starts a presenter on ren enlarging as how says; nothing is made yet.
void present_open(Presenter *p, SDL_Renderer *ren, int how);
// Draws the frame through argb (one ARGB8888 value per palette index) into
// dst of the window's back buffer, the rest black, ready for SDL_RenderPresent:
// repeated sx x sy times (1 x 1 when the renderer refuses a texture that
// large), then filtered. False when the textures cannot be made; times, when
// given, gets the steps.
bool present_draw(Presenter *p, const unsigned char *frame, const Uint32 *argb, SDL_Rect dst, int sx, int sy,
                  PresentTimes *times);
// Gives back the textures (after a device reset they are remade at the next draw).
void present_free(Presenter *p);

}  // namespace bombmaze
