// Bytes in; the same bytes as a zlib stream (RFC 1950) out: one deflate
// block (RFC 1951) of LZ77 matches in a 32 KiB window, in Huffman codes
// made for them or the fixed ones, and the Adler-32 of the bytes.  The output depends on the bytes
// alone, so that every build that compiles this file makes the same stream.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace knifeedge {

std::string zlib_stream(std::string_view bytes);

std::uint32_t adler32(std::string_view bytes);

}  // namespace knifeedge
