// mkdata DIR [--sheet FILE.png]: draws every picture of the game and writes its
// CEL files into DIR; with --sheet also a contact sheet of all of them.
#include <png.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "pictures.h"

using namespace bombmaze;

namespace {

void put16(unsigned char *p, unsigned v)
{
    p[0] = (unsigned char)(v & 0xFF);
    p[1] = (unsigned char)(v >> 8);
}

// A picture in the common 8-bit CEL layout: 32-byte header, palette, pixels.
bool write_cel(const std::string &path, const PicFile &f)
{
    FILE *out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        return false;
    bool ok = true;
    for (const Picture &pic : f.frames) {
        unsigned char hdr[32] = {};
        unsigned size = (unsigned)(pic.w * pic.h);
        put16(hdr, 0x9119);
        put16(hdr + 2, (unsigned)pic.w);
        put16(hdr + 4, (unsigned)pic.h);
        put16(hdr + 10, 8);
        put16(hdr + 14, size & 0xFFFF);
        put16(hdr + 16, size >> 16);
        ok = ok && std::fwrite(hdr, 1, 32, out) == 32;
        ok = ok && std::fwrite(f.pal.v, 1, 768, out) == 768;
        ok = ok && std::fwrite(pic.pix.data(), 1, size, out) == size;
    }
    return std::fclose(out) == 0 && ok;
}

bool write_png(const std::string &path, int w, int h, const std::vector<unsigned char> &rgb)
{
    FILE *out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(out);
        return false;
    }
    png_init_io(png, out);
    png_set_IHDR(png, info, (png_uint_32)w, (png_uint_32)h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < h; y++)
        png_write_row(png, rgb.data() + (size_t)y * w * 3);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(out) == 0;
}

// Every picture through its own palette, at twice its size for the small
// ones; transparent pixels show as a dull violet.
bool write_sheet(const std::string &path, const std::vector<PicFile> &files)
{
    const int W = 1100, pad = 6;
    struct Place { const PicFile *f; const Picture *p; int x, y, scale; };
    std::vector<Place> places;
    int x = pad, y = pad, rowh = 0;
    for (const PicFile &f : files)
        for (const Picture &p : f.frames) {
            int scale = p.w <= 64 ? 2 : 1;
            if (p.w < 32)
                scale = 4;
            int pw = p.w * scale, ph = p.h * scale;
            if (x + pw + pad > W) {
                x = pad;
                y += rowh + pad;
                rowh = 0;
            }
            places.push_back({&f, &p, x, y, scale});
            x += pw + pad;
            rowh = std::max(rowh, ph);
        }
    int H = y + rowh + pad;
    std::vector<unsigned char> rgb((size_t)W * H * 3, 40);
    for (const Place &pl : places)
        for (int py = 0; py < pl.p->h * pl.scale; py++)
            for (int px = 0; px < pl.p->w * pl.scale; px++) {
                int c = pl.p->pix[(size_t)(py / pl.scale) * pl.p->w + px / pl.scale];
                unsigned char *o = &rgb[((size_t)(pl.y + py) * W + pl.x + px) * 3];
                bool sprite = pl.f->name != "txt1sm.cel" && pl.f->name != "menu.cel" && pl.f->name != "intro.cel";
                if (c == 0 && sprite) {
                    o[0] = 96, o[1] = 72, o[2] = 104;
                    continue;
                }
                for (int k = 0; k < 3; k++) {
                    int v = pl.f->pal.v[c * 3 + k];
                    o[k] = (unsigned char)(v * 255 / 63);
                }
            }
    return write_png(path, W, H, rgb);
}

}  // namespace

int main(int argc, char **argv)
{
    const char *sheet = nullptr;
    if (argc == 4 && std::strcmp(argv[2], "--sheet") == 0)
        sheet = argv[3];
    else if (argc != 2) {
        std::fprintf(stderr, "usage: mkdata DIR [--sheet FILE.png]\n");
        return 2;
    }
    std::vector<PicFile> files = game_pictures();
    for (PicFile &f : menu_pictures())
        files.push_back(std::move(f));
    for (const PicFile &f : files) {
        std::string path = std::string(argv[1]) + "/" + f.name;
        if (!write_cel(path, f)) {
            std::fprintf(stderr, "mkdata: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    if (sheet != nullptr && !write_sheet(sheet, files)) {
        std::fprintf(stderr, "mkdata: cannot write %s\n", sheet);
        return 1;
    }
    return 0;
}
