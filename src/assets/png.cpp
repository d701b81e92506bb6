/*
 * Turns pixel buffers into PNG files through one helper, put. The named writers hand writeatomic a
 * callback that fills the stream it supplies, while writepngfile writes to a stream its caller
 * already holds. Palettes are widened from 6 to 8 bits before libpng sees them.
 */
#include "assets/png.h"

#include <png.h>

#include <cstring>

#include "assets/atomic.h"

namespace bombmaze {

namespace {

// libpng's simplified writer: it checks the sizes and reports every error
// as 0 instead of jumping out.
int put(FILE *f, int w, int h, png_uint_32 format, const unsigned char *pix, const unsigned char *colormap)
{
    if (w <= 0 || h <= 0)
        return 0;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = (png_uint_32)w;
    image.height = (png_uint_32)h;
    image.format = format;
    image.colormap_entries = colormap != nullptr ? 256 : 0;
    // Row stride 0 tells libpng the rows are packed, w times the components per pixel, with no
    // padding.
    int ok = png_image_write_to_stdio(&image, f, 0, pix, 0, colormap);
    png_image_free(&image);
    return ok != 0;
}

}  // namespace

void expandpal(const unsigned char *pal, unsigned char *rgb)
{
    for (int i = 0; i < 768; i++) {
        unsigned v = pal[i] & 63u;
        // Repeating the top two bits at the bottom fills the 8-bit range evenly: 32 gives 128 | 2
        // = 130.
        rgb[i] = (unsigned char)((v << 2) | (v >> 4));
    }
}

int writepngfile(FILE *f, const unsigned char *pix, int w, int h, const unsigned char *pal)
{
    // Stored indexed: the picture's own indexes and its palette, exactly.
    unsigned char rgb[768];
    expandpal(pal, rgb);
    return put(f, w, h, PNG_FORMAT_RGB_COLORMAP, pix, rgb);
}

int writepng(const char *name, const unsigned char *pix, int w, int h, const unsigned char *pal)
{
    return writeatomic(name, [&](FILE *f) { return writepngfile(f, pix, w, h, pal); });
}

int writergbpng(const char *name, const unsigned char *rgb, int w, int h)
{
    return writeatomic(name, [&](FILE *f) { return put(f, w, h, PNG_FORMAT_RGB, rgb, nullptr); });
}

int writergbapng(const char *name, const unsigned char *rgba, int w, int h)
{
    return writeatomic(name, [&](FILE *f) { return put(f, w, h, PNG_FORMAT_RGBA, rgba, nullptr); });
}

}  // namespace bombmaze
