// tools/mkicon: the desktop icons it makes, at each size.
#include <gtest/gtest.h>

#include <png.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The picture as 8-bit RGBA, or empty when it cannot be read.
std::vector<unsigned char> readrgba(const std::string &name, unsigned *w, unsigned *h)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, name.c_str()))
        return {};
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> px(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, px.data(), 0, nullptr))
        return {};
    *w = image.width;
    *h = image.height;
    return px;
}

}  // namespace

// Each size the desktop asks for, square, with the corners left clear for the
// desktop behind it, the bomb dark and solid in the middle and the spark lit.
TEST(Icons, EverySizeShowsTheLitBombOnAClearGround)
{
    for (int size : {48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        unsigned w = 0, h = 0;
        std::vector<unsigned char> px =
            readrgba(BOMBMAZE_BIN_DIR "/dist/icons/bombmaze-" + std::to_string(size) + ".png", &w, &h);
        ASSERT_FALSE(px.empty());
        ASSERT_EQ(w, (unsigned)size);
        ASSERT_EQ(h, (unsigned)size);
        auto at = [&](double x, double y) { return &px[((size_t)(y * size) * size + (size_t)(x * size)) * 4]; };
        for (auto c : {at(0, 0), at(0.999, 0), at(0, 0.999), at(0.999, 0.999)})
            EXPECT_EQ(c[3], 0) << "a corner";
        const unsigned char *bomb = at(0.5, 0.7), *spark = at(0.79, 0.15), *wall = at(0.15, 0.15);
        EXPECT_EQ(bomb[3], 255);
        EXPECT_LT(bomb[0] + bomb[1] + bomb[2], 3 * 100) << "the bomb is dark";
        EXPECT_GT(spark[0] + spark[1] + spark[2], 3 * 200) << "the spark is bright";
        EXPECT_EQ(wall[3], 255);
        EXPECT_GT(wall[0], wall[2]) << "the bricks are red";
    }
}
