// Copying a rectangle of pixel attributes out of the framebuffer into an
// Image, and combining an Image back into it with one of five actions.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "screen/screen.h"

namespace knifeedge {

Image Screen::grab_image(Point a, Point b) {
    const Pixel pa = to_pixel(a);
    const Pixel pb = to_pixel(b);
    const int x0 = std::min(pa.x, pb.x), x1 = std::max(pa.x, pb.x);
    const int y0 = std::min(pa.y, pb.y), y1 = std::max(pa.y, pb.y);
    // Corners are at most 2^25 apart, so the sizes fit; an image larger than
    // the screen is refused rather than allocated.
    const long width = static_cast<long>(x1) - x0 + 1;
    const long height = static_cast<long>(y1) - y0 + 1;
    if (width > width_px || height > max_height_px) throw IllegalFunctionCall();
    Image image;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.attrs.assign(static_cast<std::size_t>(width * height), 0);  // 0 off the screen
    // The part of each row that lies on the screen, copied as a whole.
    const int height_on_screen = height_px();
    const int cx0 = std::max(x0, 0), cx1 = std::min(x1, width_px - 1);
    if (cx0 <= cx1) {
        for (int y = std::max(y0, 0); y <= std::min(y1, height_on_screen - 1); ++y) {
            const std::uint8_t* from = attrs_.data() + static_cast<std::size_t>(y) * width_px + cx0;
            std::uint8_t* to = image.attrs.data() + static_cast<std::size_t>(y - y0) * image.width + (cx0 - x0);
            std::copy(from, from + (cx1 - cx0 + 1), to);
        }
    }
    return image;
}

void Screen::put_image(Point p, const Image& image, int action) {
    if (action < 0 || action > 4) throw IllegalFunctionCall();
    if (image.width < 0 || image.height < 0 ||
        image.attrs.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
        throw IllegalFunctionCall();
    const Pixel at = to_pixel(p);
    // With a y-up window the point names the bottom-left pixel.
    const long top = window_.on && window_.orientation == WindowOrientation::y_up
                         ? static_cast<long>(at.y) - (image.height - 1)
                         : at.y;
    const int height = height_px();
    // The columns of the image that land on the screen, the same for every row.
    const long ix_first = std::max(0L, -static_cast<long>(at.x));
    const long ix_last = std::min(static_cast<long>(image.width) - 1, static_cast<long>(width_px) - 1 - at.x);
    mark_rows(top, top + image.height - 1);
    // Each action works on every byte alone, so a row goes eight bytes at a
    // time as one word, the rest byte by byte (`op` takes either; `low`
    // holds the low four bits of each byte).
    // With `or` and `exclusive or` a word of 0 in the image leaves the
    // screen's word as it is (`zero_keeps`): it is passed over.
    auto combine = [&](auto op, bool zero_keeps = false) {
        using Word = std::uint64_t;
        constexpr Word low_words = 0x0F0F0F0F0F0F0F0FULL;
        for (int iy = 0; iy < image.height; ++iy) {
            const long y = top + iy;
            if (y < 0 || y >= height) continue;
            std::uint8_t* row = attrs_.data() + static_cast<std::size_t>(y) * width_px;
            const std::uint8_t* src = image.attrs.data() + static_cast<std::size_t>(iy) * image.width;
            long ix = ix_first;
            for (; ix + 8 <= ix_last + 1; ix += 8) {
                Word d, s;
                std::memcpy(&s, src + ix, sizeof s);
                if (zero_keeps && (s & low_words) == 0) continue;
                std::memcpy(&d, row + (at.x + ix), sizeof d);
                d = op(d, s & low_words, low_words);
                std::memcpy(row + (at.x + ix), &d, sizeof d);
            }
            for (; ix <= ix_last; ++ix) {
                std::uint8_t& d = row[at.x + ix];
                d = static_cast<std::uint8_t>(op(Word{d}, Word{src[ix] & 0x0Fu}, Word{0x0F}));
            }
        }
    };
    using Word = std::uint64_t;
    switch (action) {
        case 0: combine([](Word d, Word s, Word) { return d | s; }, true); break;
        case 1: combine([](Word d, Word s, Word) { return d & s; }); break;
        case 2: combine([](Word, Word s, Word low) { return ~s & low; }); break;
        case 3: combine([](Word, Word s, Word) { return s; }); break;
        default: combine([](Word d, Word s, Word) { return d ^ s; }, true); break;
    }
    touch();
}

}  // namespace knifeedge
