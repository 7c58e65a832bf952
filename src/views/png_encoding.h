// A picture in; the bytes of a PNG file (8-bit grey or RGB, sRGB) out,
// made here with no library: each row filtered by the filter whose bytes
// sum smallest, the rows as one zlib stream (zlib_stream.h), each chunk
// with its CRC-32.  The same picture gives the same bytes on every
// platform, the page's as the native program's.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "views/picture.h"

namespace knifeedge {

// Empty for a picture that is not whole (Picture::whole).
std::string png_file_bytes(const Picture& picture);

std::uint32_t crc32(std::string_view bytes);

}  // namespace knifeedge
