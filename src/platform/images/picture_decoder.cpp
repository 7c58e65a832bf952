// Picture decoding: the file's kind from its first bytes, the decoder of
// that kind (jpeg_picture.cpp, png_picture.cpp), the EXIF turn, the
// shrinking to the target size and the sRGB curve undone.
#include "platform/images/picture_decoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/images/picture_kinds.h"

namespace knifeedge {

namespace {

// The EXIF orientations 2..8 undone: the picture as the phone was held.
imaging::GreyImage oriented(const EightBitPicture& picture) {
    const int w = picture.width_px, h = picture.height_px;
    const bool swapped = picture.orientation >= 5 && picture.orientation <= 8;
    imaging::GreyImage image(swapped ? h : w, swapped ? w : h);
    const float* linear = imaging::linear_of_srgb();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int ox = x, oy = y;
            switch (picture.orientation) {
                case 2: ox = w - 1 - x; break;
                case 3: ox = w - 1 - x; oy = h - 1 - y; break;
                case 4: oy = h - 1 - y; break;
                case 5: ox = y; oy = x; break;
                case 6: ox = h - 1 - y; oy = x; break;
                case 7: ox = h - 1 - y; oy = w - 1 - x; break;
                case 8: ox = y; oy = w - 1 - x; break;
                default: break;
            }
            image.at(ox, oy) = linear[picture.grey[static_cast<std::size_t>(y) * w + x]];
        }
    return image;
}

}  // namespace

std::optional<imaging::GreyImage> decode_picture(const unsigned char* bytes, std::size_t size, std::string& why) {
    std::optional<EightBitPicture> picture;
    if (size >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
        picture = decode_jpeg(bytes, size, picture_target_px, why);
    } else if (size >= 8 && std::memcmp(bytes, "\x89PNG\r\n\x1a\n", 8) == 0) {
        picture = decode_png(bytes, size, png_max_pixels, why);
    } else {
        why = "not a JPEG or PNG picture";
        return std::nullopt;
    }
    if (!picture) return std::nullopt;
    imaging::GreyImage image = oriented(*picture);
    const int largest = std::max(image.width_px, image.height_px);
    const int factor = largest / picture_target_px;
    if (factor >= 2) image = imaging::shrunk(image, factor);
    return image;
}

}  // namespace knifeedge
