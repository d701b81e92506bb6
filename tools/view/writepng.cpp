/*
 * Streams a frame of palette indexes through libpng, enlarging it on the way, so only one widened
 * row is held in memory. A libpng error jumps back to the setjmp test, and success, failed setup
 * and errors then share one cleanup path.
 */
#include "writepng.h"

#include <png.h>

#include <cstdio>
#include <vector>

namespace bombmaze {

int write_png(const char *path, const unsigned char *pix, int w, int h,
              const unsigned char *pal, int scale)
{
    FILE *f = std::fopen(path, "wb");
    if (f == nullptr)
        return 0;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // Declared before setjmp so that a longjmp back here finds them intact.
    std::vector<png_byte> row((size_t)w * (size_t)scale);
    int ok = 0;
    if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, f);
        png_set_IHDR(png, info, (png_uint_32)(w * scale), (png_uint_32)(h * scale), 8,
                     PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_color colours[256];
        // The top two bits are repeated at the bottom, so 0 stays 0 and 32 becomes 130.
        for (int i = 0; i < 256; i++) {
            // 6-bit to 8-bit: 63 becomes 255.
            colours[i].red = (png_byte)(pal[i * 3] << 2 | pal[i * 3] >> 4);
            colours[i].green = (png_byte)(pal[i * 3 + 1] << 2 | pal[i * 3 + 1] >> 4);
            colours[i].blue = (png_byte)(pal[i * 3 + 2] << 2 | pal[i * 3 + 2] >> 4);
        }
        png_set_PLTE(png, info, colours, 256);
        png_write_info(png, info);
        for (int y = 0; y < h; y++) {
            // At scale 3, columns 0 to 2 read pixel 0 and column 3 reads pixel 1.
            for (int x = 0; x < w * scale; x++)
                row[(size_t)x] = pix[(size_t)y * (size_t)w + (size_t)(x / scale)];
            // Repeating the row gives the h * scale rows declared in the header.
            for (int k = 0; k < scale; k++)
                png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        ok = 1;
    }
    png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    // Closing flushes buffered data, so a write error may first show here.
    if (std::fclose(f) != 0)
        ok = 0;
    return ok;
}

}  // namespace bombmaze
