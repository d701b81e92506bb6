// assets/writers: the shared writers of the file formats, PNG of any size, CEL strips, and
// the rule that a file is written whole or not at all.
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "assets/cel.h"
#include "assets/png.h"
#include "kit/files.h"

using namespace bombmaze;
using namespace kit;

namespace {

// The names in the current directory.
std::vector<std::string> listing()
{
    // Directory order is unspecified and the names are not sorted, so compare the result only with
    // lists of one name, as the tests below do.
    std::vector<std::string> names;
    for (const auto &e : std::filesystem::directory_iterator("."))
        names.push_back(e.path().filename().string());
    return names;
}

// A PNG read back as w x h RGB pixels; empty if it is not one.
std::vector<unsigned char> readrgb(const char *name, unsigned *w, unsigned *h)
{
    // libpng's simplified reader wants the structure zeroed and its version set before the first
    // call.
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    std::vector<unsigned char> rgb;
    if (png_image_begin_read_from_file(&image, name)) {
        // Set after the header is read, which fills in the file's own format, and before
        // PNG_IMAGE_SIZE, which depends on it. libpng then turns palette pixels into RGB, so both
        // kinds of file give comparable bytes.
        image.format = PNG_FORMAT_RGB;
        *w = image.width;
        *h = image.height;
        rgb.resize(PNG_IMAGE_SIZE(image));
        if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr))
            rgb.clear();
    }
    png_image_free(&image);
    return rgb;
}

}  // namespace

TEST(Assets, PngOfAnySizeReadsBackThroughThePalette)
{
    TempDir dir;
    unsigned char pal[768], rgbpal[768];
    // Palette values stay within 0 to 63, the range expandpal is given: entry 13 is 65 % 64 = 1.
    for (int i = 0; i < 768; i++)
        pal[i] = (unsigned char)(i * 5 % 64);
    expandpal(pal, rgbpal);
    // Odd widths catch a row stride taken from anything but the width.
    const int sizes[][2] = {{1, 1}, {5, 3}, {3, 7}, {321, 2}};
    for (const auto &s : sizes) {
        int w = s[0], h = s[1];
        SCOPED_TRACE(testing::Message() << w << " x " << h);
        std::vector<unsigned char> pix((size_t)w * h), rgb((size_t)w * h * 3);
        for (size_t i = 0; i < pix.size(); i++) {
            // The index wraps at 256, and as 37 is odd, 256 pixels in a row use every index once.
            // The 321 x 2 picture has 642 pixels and so covers the whole palette.
            pix[i] = (unsigned char)(i * 37 + 11);
            // The expected colours are looked up by hand: pixel 0 has index 11, so its three bytes
            // are rgbpal[33] to rgbpal[35].
            for (int k = 0; k < 3; k++)
                rgb[i * 3 + k] = rgbpal[pix[i] * 3 + k];
        }
        ASSERT_EQ(writepng("p.png", pix.data(), w, h, pal), 1);
        ASSERT_EQ(writergbpng("r.png", rgb.data(), w, h), 1);
        // The indexed and the RGB file must both decode to the same pixels.
        for (const char *name : {"p.png", "r.png"}) {
            unsigned rw = 0, rh = 0;
            EXPECT_TRUE(readrgb(name, &rw, &rh) == rgb) << name;
            EXPECT_EQ(rw, (unsigned)w) << name;
            EXPECT_EQ(rh, (unsigned)h) << name;
        }
    }
}

TEST(Assets, CelStripPutsEachPictureWhereTheReadersLook)
{
    TempDir dir;
    unsigned char pal[768];
    for (int i = 0; i < 768; i++)
        pal[i] = (unsigned char)(i % 64);
    std::vector<unsigned char> a(3 * 2, 7), b(5 * 4, 9);
    // The two pictures differ in size and fill, so a wrong offset or swapped side shows.
    const CelPicture pics[2] = {{3, 2, a.data()}, {5, 4, b.data()}};
    write_file("s.cel", "an older file");
    ASSERT_EQ(writecel("s.cel", pal, pics, 2), 1);
    std::string f = read_file("s.cel");
    // Each picture takes CEL_PIXELS bytes before its pixels, then w * h: 6 for the first and 20
    // for the second.
    ASSERT_EQ(f.size(), (size_t)(2 * CEL_PIXELS + 6 + 20));
    // The second picture starts right behind the first one's pixels, with no padding.
    size_t second = CEL_PIXELS + 6;
    EXPECT_EQ(f.substr(CEL_PIXELS, 6), std::string(6, '\7'));
    EXPECT_EQ((unsigned char)f[second + 2], 5);  // the second header's width
    EXPECT_EQ((unsigned char)f[second + 4], 4);  // and height
    // The second picture carries its own copy of the palette, straight after its header.
    EXPECT_EQ(std::memcmp(f.data() + second + CEL_HEADER, pal, CEL_PALETTE), 0);
    // '\11' is octal, the byte 9 that fills the second picture.
    EXPECT_EQ(f.substr(second + CEL_PIXELS), std::string(20, '\11'));
    EXPECT_EQ(listing(), std::vector<std::string>{"s.cel"});  // no temporary left
}

// The smallest and the largest sides a header holds are written.
TEST(Assets, CelSidesFromOneTo65535)
{
    TempDir dir;
    unsigned char pal[768] = {};
    // One buffer serves all three pictures, since none has more than 65535 pixels.
    std::vector<unsigned char> pix(0xFFFF, 3);
    const CelPicture pics[] = {{1, 1, pix.data()}, {0xFFFF, 1, pix.data()}, {1, 0xFFFF, pix.data()}};
    for (const CelPicture &p : pics) {
        SCOPED_TRACE(testing::Message() << p.w << " x " << p.h);
        ASSERT_EQ(writecel("c.cel", pal, &p, 1), 1);
        std::string f = read_file("c.cel");
        EXPECT_EQ(f.size(), (size_t)(CEL_PIXELS + p.w * p.h));
        // Sides are stored low byte first: 0xFFFF reads back as 255 + 255 * 256 = 65535.
        EXPECT_EQ((unsigned char)f[2] | (unsigned char)f[3] << 8, p.w);
        EXPECT_EQ((unsigned char)f[4] | (unsigned char)f[5] << 8, p.h);
    }
}

TEST(Assets, FailedWriteLeavesTheOldFileAndNoTemporary)
{
    TempDir dir;
    unsigned char pal[768] = {}, pix[16] = {};
    // Cut to the header's 16 bits, 70000 would turn into 4464. The buffer holds only 16 bytes, so
    // the writer has to refuse this picture before it reads its pixels.
    const CelPicture wide[1] = {{70000, 1, pix}}, empty[1] = {{0, 4, pix}}, flat[1] = {{4, 0, pix}};
    // 0x10000 is one more than the largest side and would be cut to 0.
    const CelPicture tall[1] = {{1, 0x10000, pix}};
    // This picture is valid, 4 x 4 being just the 16 bytes of pix, so where it is used the failure
    // comes from the count or the path.
    const CelPicture sound[1] = {{4, 4, pix}};
    struct Case {
        const char *what;
        std::function<int(const char *)> write;
    } cases[] = {
        {"png of no width", [&](const char *n) { return writepng(n, pix, 0, 4, pal); }},
        {"rgb png of no height", [&](const char *n) { return writergbpng(n, pix, 4, 0); }},
        {"cel too wide for its header", [&](const char *n) { return writecel(n, pal, wide, 1); }},
        {"cel of no width", [&](const char *n) { return writecel(n, pal, empty, 1); }},
        {"cel of no height", [&](const char *n) { return writecel(n, pal, flat, 1); }},
        {"cel too tall for its header", [&](const char *n) { return writecel(n, pal, tall, 1); }},
        {"cel of no pictures", [&](const char *n) { return writecel(n, pal, sound, 0); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The old file is put back for every case, so that each is judged alone.
        write_file("out", "mine");
        EXPECT_EQ(c.write("out"), 0);
        EXPECT_EQ(read_file("out"), "mine");
        EXPECT_EQ(listing(), std::vector<std::string>{"out"});
    }
    // A stream that takes no writes: the writer says so.
    write_file("ro", "");
    // Opened for reading only, the stream fails on writing, while the picture itself is valid.
    FILE *ro = std::fopen("ro", "rb");
    ASSERT_NE(ro, nullptr);
    EXPECT_EQ(writepngfile(ro, pix, 4, 4, pal), 0);
    std::fclose(ro);
    // Removed so that the last listing can expect nothing but out, left by the final case above.
    std::remove("ro");
    // Sound pictures into a directory that does not exist: nothing anywhere.
    EXPECT_EQ(writecel("nodir/out", pal, sound, 1), 0);
    EXPECT_EQ(writepng("nodir/out", pix, 4, 4, pal), 0);
    EXPECT_EQ(listing(), std::vector<std::string>{"out"});
}
