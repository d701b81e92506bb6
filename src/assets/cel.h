// The CEL picture layout: a 32-byte header, a 768-byte palette of 6-bit
// values, then width * height colour indexes, row by row. A strip file holds
// several such pictures one after another. The header is that of the common
// 8-bit layout: magic 0x9119, width, height, x and y offset 0, 8 bits per
// pixel, compression 0, the pixel data size, the rest zero, all little-endian.
#pragma once

namespace bombmaze {

constexpr int CEL_HEADER = 32;                        // bytes of the header
constexpr int CEL_PALETTE = 768;                      // bytes of the palette
constexpr int CEL_PIXELS = CEL_HEADER + CEL_PALETTE;  // offset of the pixels in a picture: 800
constexpr int CEL_MAGIC = 0x9119;                     // the first two bytes of every header

// One picture of a file: w x h colour indexes, top row first.
struct CelPicture {
    int w, h;
    const unsigned char *pix;
};

// Writes count pictures one after another under name, each with its header
// and the palette pal (768 bytes of 6-bit values), whole or not at all. Each
// side must be 1 to 65535 pixels. 1 written, 0 failed.
int writecel(const char *name, const unsigned char *pal, const CelPicture *pics, int count);

}  // namespace bombmaze
