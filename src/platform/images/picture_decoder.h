// The bytes of a picture file in, a grey picture of about 1024 px across
// out, in linear light, for the imaging library.  JPEG through
// libjpeg-turbo, scaled in the DCT to the nearest eighth that keeps at
// least 1024 px, its EXIF orientation honoured as phones write it; PNG
// through libpng, shrunk by whole blocks after decoding; colour or grey.
// Both libraries are loaded with dlopen the first time a picture is read,
// so that a run that reads none maps neither.  Anything that is not a whole
// picture of either kind is refused with the reason.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "imaging/grey_image.h"

namespace knifeedge {

// The side the decoded picture comes down to, about: a JPEG by eighths, a
// PNG by whole blocks, never below it for a PNG nor above twice it.
inline constexpr int picture_target_px = 1024;

// The largest PNG decoded whole, in pixels (PNG cannot be decoded scaled).
inline constexpr long long png_max_pixels = 60'000'000;

// The picture, or nullopt and a reason ("not a JPEG or PNG picture", "the
// JPEG is cut short", ...).
std::optional<imaging::GreyImage> decode_picture(const unsigned char* bytes, std::size_t size, std::string& why);

}  // namespace knifeedge
