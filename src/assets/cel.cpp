#include "assets/cel.h"

#include <cstdio>

#include "assets/atomic.h"

namespace bombmaze {

namespace {

void put16(unsigned char *p, unsigned v)
{
    p[0] = (unsigned char)(v & 0xFF);
    p[1] = (unsigned char)(v >> 8);
}

int put(FILE *f, const unsigned char *pal, const CelPicture &pic)
{
    unsigned char hdr[CEL_HEADER] = {};
    unsigned size = (unsigned)pic.w * (unsigned)pic.h;
    put16(hdr, CEL_MAGIC);
    put16(hdr + 2, (unsigned)pic.w);
    put16(hdr + 4, (unsigned)pic.h);
    // Bytes 6 to 9: x and y offset, 0.
    put16(hdr + 10, 8);  // bits per pixel
    // Bytes 12 and 13: compression, none.
    put16(hdr + 14, size & 0xFFFF);
    put16(hdr + 16, size >> 16);
    return std::fwrite(hdr, 1, sizeof hdr, f) == sizeof hdr &&
           std::fwrite(pal, 1, CEL_PALETTE, f) == (size_t)CEL_PALETTE && std::fwrite(pic.pix, 1, size, f) == size;
}

}  // namespace

int writecel(const char *name, const unsigned char *pal, const CelPicture *pics, int count)
{
    // The header holds each side in 16 bits; a file has at least one picture.
    if (count < 1)
        return 0;
    for (int k = 0; k < count; k++)
        if (pics[k].w < 1 || pics[k].w > 0xFFFF || pics[k].h < 1 || pics[k].h > 0xFFFF)
            return 0;
    return writeatomic(name, [&](FILE *f) {
        for (int k = 0; k < count; k++)
            if (!put(f, pal, pics[k]))
                return 0;
        return 1;
    });
}

}  // namespace bombmaze
