// A picture in; its rows each behind the filter byte that makes their sum
// of absolute bytes smallest (the choice PNG's own advice makes), the
// filtered rows as one zlib stream, and the signature, IHDR, sRGB, IDAT and
// IEND chunks around them out.
#include "views/png_encoding.h"

#include <array>
#include <cstdlib>

#include "views/zlib_stream.h"

namespace knifeedge {
namespace {

void put32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(v >> shift & 0xff);
}

void chunk(std::string& out, const char (&type)[5], std::string_view data) {
    put32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t typed = out.size();
    out.append(type, 4);
    out.append(data);
    put32(out, crc32(std::string_view(out).substr(typed)));
}

int paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// The rows, each behind its filter type: 0 none, 1 sub, 2 up, 3 average, 4 Paeth.
std::string filtered_rows(const Picture& p) {
    const std::size_t row_bytes = static_cast<std::size_t>(p.width_px) * p.channels;
    const std::size_t left = static_cast<std::size_t>(p.channels);
    std::string out;
    out.reserve((row_bytes + 1) * p.height_px);
    std::array<std::string, 5> tried;
    for (std::string& t : tried) t.resize(row_bytes);
    for (int row = 0; row < p.height_px; ++row) {
        const std::uint8_t* here = p.bytes.data() + row * row_bytes;
        const std::uint8_t* above = row > 0 ? here - row_bytes : nullptr;
        std::array<long, 5> sums{};
        for (std::size_t i = 0; i < row_bytes; ++i) {
            const int x = here[i];
            const int a = i >= left ? here[i - left] : 0;
            const int b = above ? above[i] : 0;
            const int c = above && i >= left ? above[i - left] : 0;
            const std::array<int, 5> predicted = {0, a, b, (a + b) / 2, paeth(a, b, c)};
            for (int f = 0; f < 5; ++f) {
                const auto v = static_cast<std::uint8_t>(x - predicted[f]);
                tried[f][i] = static_cast<char>(v);
                sums[f] += v < 128 ? v : 256 - v;
            }
        }
        int best = 0;
        for (int f = 1; f < 5; ++f)
            if (sums[f] < sums[best]) best = f;
        out += static_cast<char>(best);
        out += tried[best];
    }
    return out;
}

}  // namespace

std::uint32_t crc32(std::string_view bytes) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xffffffffu;
    for (const char byte : bytes) c = table[(c ^ static_cast<unsigned char>(byte)) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

std::string png_file_bytes(const Picture& picture) {
    if (!picture.whole()) return {};
    std::string out = "\x89PNG\r\n\x1a\n";
    std::string header;
    put32(header, static_cast<std::uint32_t>(picture.width_px));
    put32(header, static_cast<std::uint32_t>(picture.height_px));
    header += static_cast<char>(8);                           // bits a sample
    header += static_cast<char>(picture.channels == 1 ? 0 : 2);  // grey or RGB
    header += std::string(3, '\0');  // deflate, the adaptive filters, no interlace
    chunk(out, "IHDR", header);
    chunk(out, "sRGB", std::string(1, '\0'));  // perceptual, as the screen shows it
    chunk(out, "IDAT", zlib_stream(filtered_rows(picture)));
    chunk(out, "IEND", {});
    return out;
}

}  // namespace knifeedge
