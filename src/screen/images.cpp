// Copying a rectangle of pixel attributes out of the framebuffer into an
// Image, and combining an Image back into it with one of five actions.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "screen/screen.h"

namespace knifeedge {

namespace {

// Sixty-four pixels handled as one value: the sanitizer builds check such
// a wide access once at either end, not byte by byte or word by word.
using PixelBlock = std::uint8_t __attribute__((vector_size(64)));

template <class T>
bool all_zero(const T& value) {
    if constexpr (sizeof(T) <= sizeof(std::uint64_t)) {
        return value == 0;
    } else {
        std::uint64_t words[sizeof(T) / sizeof(std::uint64_t)];
        std::memcpy(words, &value, sizeof words);
        std::uint64_t any = 0;
        for (const std::uint64_t w : words) any |= w;
        return any == 0;
    }
}

// Combines n bytes of an image's row into the screen's row with `op`, which
// changes the screen's value by the image's (its low four bits) with the
// low bits at hand, for a block, a word or a single byte alike: each action
// works on every byte alone.  With `zero_keeps` a value of 0 in the image
// leaves the screen's as it is (`or` and `exclusive or`): it is passed over.
template <class Op>
void combine_row(std::uint8_t* to, const std::uint8_t* from, std::size_t n, Op op, bool zero_keeps) {
    std::size_t i = 0;
    auto in_pieces_of = [&](auto type) {
        using T = typename decltype(type)::type;
        T low;  // the low four bits of every byte
        std::memset(&low, 0x0F, sizeof low);
        for (; i + sizeof(T) <= n; i += sizeof(T)) {
            T s, d;
            std::memcpy(&s, from + i, sizeof s);
            s &= low;
            if (zero_keeps && all_zero(s)) continue;
            std::memcpy(&d, to + i, sizeof d);
            op(d, s, low);
            std::memcpy(to + i, &d, sizeof d);
        }
    };
    in_pieces_of(std::type_identity<PixelBlock>{});
    in_pieces_of(std::type_identity<std::uint64_t>{});
    in_pieces_of(std::type_identity<std::uint8_t>{});
}

}  // namespace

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
    // Where the screen under a row of the image is all 0 so far, `or` and
    // `exclusive or` give the image's attributes as they are: known before
    // the rows are marked.
    const int clear_first_row = dirty_first_row_, clear_end_row = dirty_end_row_;
    const auto blank_from_x = row_end_x_;
    const long first_x = static_cast<long>(at.x) + ix_first;
    auto zero_under = [&](long y) {
        return y < clear_first_row || y >= clear_end_row ||
               first_x >= blank_from_x[static_cast<std::size_t>(y / text_row_px)];
    };
    const long end_x = std::clamp(static_cast<long>(at.x) + ix_last + 1, 0L, static_cast<long>(width_px));
    mark_rows(top, top + image.height - 1, static_cast<int>(end_x));
    if (ix_first > ix_last) {
        touch();
        return;
    }
    const auto visible = static_cast<std::size_t>(ix_last - ix_first + 1);
    auto combine = [&](auto op, bool zero_keeps = false) {
        for (int iy = 0; iy < image.height; ++iy) {
            const long y = top + iy;
            if (y < 0 || y >= height) continue;
            std::uint8_t* row = attrs_.data() + static_cast<std::size_t>(y) * width_px + (at.x + ix_first);
            const std::uint8_t* src = image.attrs.data() + static_cast<std::size_t>(iy) * image.width + ix_first;
            if (zero_keeps && zero_under(y))
                combine_row(row, src, visible, [](auto& d, const auto& s, const auto&) { d = s; }, false);
            else
                combine_row(row, src, visible, op, zero_keeps);
        }
    };
    switch (action) {
        case 0: combine([](auto& d, const auto& s, const auto&) { d |= s; }, true); break;
        case 1: combine([](auto& d, const auto& s, const auto&) { d &= s; }); break;
        case 2: combine([](auto& d, const auto& s, const auto& low) { d = ~s & low; }); break;
        case 3: combine([](auto& d, const auto& s, const auto&) { d = s; }); break;
        default: combine([](auto& d, const auto& s, const auto&) { d ^= s; }, true); break;
    }
    touch();
}

}  // namespace knifeedge
