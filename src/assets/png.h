// PNG pictures: paletted frames through the game's 6-bit palettes, and plain
// RGB images, all on libpng.
#pragma once

#include <cstdio>

namespace bombmaze {

// 768 palette bytes of 6 bits to 8 bits each, (v << 2) | (v >> 4), so 63 gives 255.
void expandpal(const unsigned char *pal, unsigned char *rgb);

// w x h colour indexes, row by row, seen through the 6-bit palette pal (768
// bytes) as an RGB PNG: into the open file f, or whole or not at all under
// name. 1 written, 0 failed.
int writepngfile(FILE *f, const unsigned char *pix, int w, int h, const unsigned char *pal);
int writepng(const char *name, const unsigned char *pix, int w, int h, const unsigned char *pal);

// w x h pixels of three 8-bit components as an RGB PNG, whole or not at all; 1 written, 0 failed.
int writergbpng(const char *name, const unsigned char *rgb, int w, int h);
// The same with a fourth component, straight (not premultiplied) alpha: an RGBA PNG.
int writergbapng(const char *name, const unsigned char *rgba, int w, int h);

}  // namespace bombmaze
