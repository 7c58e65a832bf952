// The program's own PNG and zlib writers against the decoders of libpng and
// zlib: every picture of a table of sizes and contents reads back pixel for
// pixel, every stream inflates to its bytes, and the check sums that both
// decoders verify are right.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <utility>
#include <string>
#include <vector>

#include "views/png_encoding.h"
#include "views/zlib_stream.h"

namespace knifeedge::testing {
namespace {

// A small linear congruential generator: noise that no filter predicts.
struct Noise {
    std::uint32_t state = 12345;
    std::uint8_t next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<std::uint8_t>(state >> 24);
    }
};

enum class Content { flat, noise, gradient, bands };

Picture made(int width, int height, int channels, Content content) {
    Picture p;
    p.width_px = width;
    p.height_px = height;
    p.channels = channels;
    p.bytes.resize(static_cast<std::size_t>(width) * height * channels);
    Noise noise;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c) {
                std::uint8_t& b = p.bytes[(static_cast<std::size_t>(y) * width + x) * channels + c];
                switch (content) {
                    case Content::flat: b = static_cast<std::uint8_t>(200 - 70 * c); break;
                    case Content::noise: b = noise.next(); break;
                    case Content::gradient: b = static_cast<std::uint8_t>(x * 7 + y * 3 + c * 50); break;
                    case Content::bands: b = ((x / 5 + y / 3 + c) % 2) ? 255 : 0; break;
                }
            }
    return p;
}

// The pixels libpng reads from the bytes, in the picture's own format; an
// error of libpng (a bad CRC, a bad Adler-32, a short stream) fails.
::testing::AssertionResult reads_back(const std::string& file, const Picture& picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size()))
        return ::testing::AssertionFailure() << "libpng: " << image.message;
    if (static_cast<int>(image.width) != picture.width_px || static_cast<int>(image.height) != picture.height_px) {
        png_image_free(&image);
        return ::testing::AssertionFailure() << "size " << image.width << " x " << image.height;
    }
    const bool colour = (image.format & PNG_FORMAT_FLAG_COLOR) != 0;
    if (colour != (picture.channels == 3)) {
        png_image_free(&image);
        return ::testing::AssertionFailure() << "format " << image.format;
    }
    image.format = picture.channels == 1 ? PNG_FORMAT_GRAY : PNG_FORMAT_RGB;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        return ::testing::AssertionFailure() << "libpng: " << image.message;
    if (pixels != picture.bytes) {
        std::size_t i = 0;
        while (pixels[i] == picture.bytes[i]) ++i;
        return ::testing::AssertionFailure() << "byte " << i << " reads " << int{pixels[i]} << ", not "
                                             << int{picture.bytes[i]};
    }
    return ::testing::AssertionSuccess();
}

TEST(PngEncoding, EveryPictureReadsBackThroughLibpng) {
    struct Case {
        int width, height, channels;
        Content content;
    };
    const Case cases[] = {
        {1, 1, 1, Content::flat},       {1, 1, 3, Content::noise},      {1, 9, 1, Content::gradient},
        {7, 1, 3, Content::gradient},   {3, 5, 1, Content::noise},      {33, 17, 3, Content::bands},
        {255, 3, 1, Content::bands},    {161, 160, 3, Content::noise},  {160, 161, 1, Content::gradient},
        {1001, 700, 3, Content::noise}, {1001, 700, 1, Content::flat},  {999, 701, 3, Content::bands},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " x " + std::to_string(c.channels) +
                     ", content " + std::to_string(static_cast<int>(c.content)));
        const Picture picture = made(c.width, c.height, c.channels, c.content);
        EXPECT_TRUE(reads_back(png_file_bytes(picture), picture));
    }
}

TEST(PngEncoding, AFlatPictureTakesLittleRoomAndAPartPictureNone) {
    const Picture flat = made(1001, 700, 3, Content::flat);
    EXPECT_LT(png_file_bytes(flat).size(), flat.bytes.size() / 100);
    Picture short_of_bytes = flat;
    short_of_bytes.bytes.pop_back();
    EXPECT_EQ(png_file_bytes(short_of_bytes), "");
    Picture two_channels = made(4, 4, 1, Content::flat);
    two_channels.channels = 2;
    EXPECT_EQ(png_file_bytes(two_channels), "");
    EXPECT_EQ(png_file_bytes(Picture{}), "");
}

// Letters counted as the Fibonacci numbers, shuffled: their Huffman code
// would be longer than the 15 bits deflate allows.
std::string fibonacci_letters() {
    std::string bytes;
    std::size_t a = 1, b = 1;
    for (int s = 0; s < 26; ++s) {
        bytes += std::string(a, static_cast<char>('A' + s));
        const std::size_t c = a + b;
        a = b;
        b = c;
    }
    Noise noise;
    for (std::size_t i = bytes.size(); i > 1; --i) {
        const std::size_t j = (std::size_t{noise.next()} << 16 | std::size_t{noise.next()} << 8 | noise.next()) % i;
        std::swap(bytes[i - 1], bytes[j]);
    }
    return bytes;
}

// Bytes that exercise the writer's limits: nothing, one byte (the fixed
// codes), runs past the longest match (258), a repeat just inside the
// 32 KiB window and one just past it, counts that need the code lengths
// limited.
TEST(ZlibStream, EveryStreamInflatesThroughZlib) {
    Noise noise;
    std::string block(32768, '\0');
    for (char& b : block) b = static_cast<char>(noise.next());
    std::string wider(32769, '\0');
    for (char& b : wider) b = static_cast<char>(noise.next());
    const std::string cases[] = {
        "",
        "a",
        "abcabcabcabcabc",
        std::string(100000, 'x'),
        std::string(259, 'y') + "z" + std::string(517, 'y'),
        block + block,
        wider + wider,
        block.substr(0, 1000) + std::string(40000, '\0') + block.substr(0, 1000),
        fibonacci_letters(),
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(std::to_string(bytes.size()) + " bytes");
        const std::string stream = zlib_stream(bytes);
        std::vector<Bytef> back(bytes.size() + 1);
        uLongf size = back.size();
        ASSERT_EQ(uncompress(back.data(), &size, reinterpret_cast<const Bytef*>(stream.data()), stream.size()), Z_OK);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(back.data()), size), bytes);
    }
    // The repeat inside the window costs a few matches, not 32 KiB again.
    EXPECT_LT(zlib_stream(block + block).size(), zlib_stream(block).size() + 1000);
}

TEST(CheckSums, AgreeWithZlibsAndTheStandardCheckValues) {
    const std::string check = "123456789";
    EXPECT_EQ(crc32(check), 0xcbf43926u);
    EXPECT_EQ(adler32(check), 0x091e01deu);
    Noise noise;
    std::string long_bytes(100000, '\0');
    for (char& b : long_bytes) b = static_cast<char>(noise.next() | 0x80);  // b's sums grow fastest
    const auto* data = reinterpret_cast<const Bytef*>(long_bytes.data());
    EXPECT_EQ(crc32(long_bytes), ::crc32(0, data, long_bytes.size()));
    EXPECT_EQ(adler32(long_bytes), ::adler32(1, data, long_bytes.size()));
    EXPECT_EQ(adler32(""), 1u);
}

}  // namespace
}  // namespace knifeedge::testing
