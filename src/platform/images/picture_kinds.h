// The two decoders behind decode_picture: each takes the file's bytes and
// gives 8-bit grey rows as the file encodes them (sRGB), with the EXIF
// orientation the file asks for (1 when none).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace knifeedge {

struct EightBitPicture {
    int width_px = 0, height_px = 0;
    std::vector<unsigned char> grey;
    int orientation = 1;  // EXIF: 1 upright, 3 turned half, 6 and 8 a quarter, 2 4 5 7 mirrored
};

// Decoded in the DCT at the scale m/8 that brings the larger side nearest
// to `target_px` (whole when it is smaller).
std::optional<EightBitPicture> decode_jpeg(const unsigned char* bytes, std::size_t size, int target_px, std::string& why);

std::optional<EightBitPicture> decode_png(const unsigned char* bytes, std::size_t size, long long max_pixels,
                                          std::string& why);

// The orientation tag of an APP1 Exif block (the bytes after the marker's
// length), or 1.
int exif_orientation(const unsigned char* data, std::size_t size);

}  // namespace knifeedge
