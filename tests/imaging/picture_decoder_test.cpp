// The program's picture decoder on files written in the test: a phone's
// JPEG turned by its EXIF orientation, a colour PNG, the sRGB curve undone,
// a large JPEG scaled in the DCT, and bytes that are no whole picture.
#include <gtest/gtest.h>

#include <jpeglib.h>
#include <png.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "imaging/phone_camera.h"
#include "platform/images/picture_decoder.h"

namespace knifeedge {
namespace {

using imaging::test::grey_jpeg;

// A grey JPEG, black but for a white block at the top left, with an APP1
// Exif block that asks for `orientation` (none for 0).
std::vector<unsigned char> marked_jpeg(int width, int height, int orientation) {
    return grey_jpeg(width, height, 95, [&](int y, std::vector<unsigned char>& row) {
        for (int x = 0; x < width; ++x) row[static_cast<std::size_t>(x)] = x < 16 && y < 16 ? 255 : 0;
    }, orientation);
}

TEST(PictureDecoder, TurnsAPhonesJpegAsItsExifSays) {
    // The white block at the top left of the stored picture, and where each
    // orientation puts it in a 64 x 48 picture (rows and columns swapped
    // for 5..8).
    struct Case {
        int orientation, width, height, x, y;
    };
    const Case cases[] = {{0, 64, 48, 4, 4},  {1, 64, 48, 4, 4},  {3, 64, 48, 59, 43}, {6, 48, 64, 43, 4},
                          {8, 48, 64, 4, 59}, {2, 64, 48, 59, 4}, {4, 64, 48, 4, 43}};
    for (const Case& c : cases) {
        const auto file = marked_jpeg(64, 48, c.orientation);
        std::string why;
        const auto picture = decode_picture(file.data(), file.size(), why);
        ASSERT_TRUE(picture) << why;
        EXPECT_EQ(picture->width_px, c.width) << c.orientation;
        EXPECT_EQ(picture->height_px, c.height) << c.orientation;
        EXPECT_GT(picture->at(c.x, c.y), 200) << "orientation " << c.orientation;
        EXPECT_LT(picture->at(c.width / 2, c.height / 2), 10) << "orientation " << c.orientation;
    }
}

TEST(PictureDecoder, ScalesALargeJpegInTheDct) {
    const auto file = marked_jpeg(4096, 3072, 0);
    std::string why;
    const auto picture = decode_picture(file.data(), file.size(), why);
    ASSERT_TRUE(picture) << why;
    // 4096 by the eighth nearest 1024 px: a quarter.
    EXPECT_EQ(picture->width_px, 1024);
    EXPECT_EQ(picture->height_px, 768);
}

TEST(PictureDecoder, ReadsAColourPngAsLinearGrey) {
    // sRGB 188 is linear 0.5 of 255 (127.5); the grey of a colour pixel is
    // the sRGB-weighted mean libpng takes.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 40;
    image.height = 30;
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> rgb(40 * 30 * 3, 188);
    std::vector<unsigned char> file(100000);
    png_alloc_size_t size = file.size();
    ASSERT_TRUE(png_image_write_to_memory(&image, file.data(), &size, 0, rgb.data(), 0, nullptr));
    file.resize(size);
    std::string why;
    const auto picture = decode_picture(file.data(), file.size(), why);
    ASSERT_TRUE(picture) << why;
    EXPECT_EQ(picture->width_px, 40);
    EXPECT_NEAR(picture->at(20, 15), 255 * std::pow((188 / 255.0 + 0.055) / 1.055, 2.4), 1.0);
}

TEST(PictureDecoder, RefusesBytesThatAreNoWholePicture) {
    const auto whole = marked_jpeg(64, 48, 0);
    const std::vector<std::vector<unsigned char>> bad = {
        {},
        {'h', 'e', 'l', 'l', 'o'},
        std::vector<unsigned char>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2)),
        {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0},
    };
    for (const auto& bytes : bad) {
        std::string why;
        EXPECT_FALSE(decode_picture(bytes.data(), bytes.size(), why)) << bytes.size();
        EXPECT_FALSE(why.empty());
    }
}

}  // namespace
}  // namespace knifeedge
