// Bytes in; LZ77 matches found through hash chains (the three bytes at each
// position hashed, the chain of earlier positions with the same hash walked
// newest first, at most 64 deep, the longest match taken at once), written
// as fixed Huffman codes into a bit stream least significant bit first, and
// the zlib header and Adler-32 around them out.
#include "views/zlib_stream.h"

#include <algorithm>
#include <array>
#include <vector>

namespace knifeedge {
namespace {

constexpr int window_bytes = 32768;
constexpr int min_match = 3, max_match = 258;
constexpr int max_chain = 64;
constexpr int hash_bits = 15;

constexpr std::array<int, 29> length_base = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                             31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<int, 29> length_extra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                              2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<int, 30> distance_base = {1,    2,    3,    4,    5,    7,     9,     13,    17,  25,
                                               33,   49,   65,   97,   129,  193,   257,   385,   513, 769,
                                               1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<int, 30> distance_extra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Bits into bytes, the first bit in the lowest place of a byte.
class BitStream {
public:
    explicit BitStream(std::string& out) : out_(out) {}
    void bits(std::uint32_t value, int count) {
        buffer_ |= static_cast<std::uint64_t>(value) << filled_;
        filled_ += count;
        while (filled_ >= 8) {
            out_ += static_cast<char>(buffer_ & 0xff);
            buffer_ >>= 8;
            filled_ -= 8;
        }
    }
    // A Huffman code goes most significant bit first.
    void code(std::uint32_t value, int length) {
        std::uint32_t reversed = 0;
        for (int i = 0; i < length; ++i) reversed |= (value >> i & 1) << (length - 1 - i);
        bits(reversed, length);
    }
    void flush() {
        if (filled_ > 0) out_ += static_cast<char>(buffer_ & 0xff);
        buffer_ = 0;
        filled_ = 0;
    }

private:
    std::string& out_;
    std::uint64_t buffer_ = 0;
    int filled_ = 0;
};

// The fixed code of a literal/length symbol (0..287).
void symbol(BitStream& s, int v) {
    if (v < 144)
        s.code(0x30 + v, 8);
    else if (v < 256)
        s.code(0x190 + v - 144, 9);
    else if (v < 280)
        s.code(v - 256, 7);
    else
        s.code(0xc0 + v - 280, 8);
}

// The index of the last base not above `v`.
template <std::size_t n>
int slot(const std::array<int, n>& base, int v) {
    return static_cast<int>(std::upper_bound(base.begin(), base.end(), v) - base.begin()) - 1;
}

void match(BitStream& s, int length, int distance) {
    const int l = slot(length_base, length);
    symbol(s, 257 + l);
    s.bits(static_cast<std::uint32_t>(length - length_base[l]), length_extra[l]);
    const int d = slot(distance_base, distance);
    s.code(static_cast<std::uint32_t>(d), 5);
    s.bits(static_cast<std::uint32_t>(distance - distance_base[d]), distance_extra[d]);
}

void deflate(std::string_view in, std::string& out) {
    BitStream s(out);
    s.bits(1, 1);  // the last block
    s.bits(1, 2);  // of fixed Huffman codes
    const auto* data = reinterpret_cast<const unsigned char*>(in.data());
    const int n = static_cast<int>(in.size());
    std::vector<int> head(std::size_t{1} << hash_bits, -1), previous(window_bytes, -1);
    const auto hash = [&](int at) {
        const std::uint32_t three = std::uint32_t{data[at]} << 16 | std::uint32_t{data[at + 1]} << 8 | data[at + 2];
        return static_cast<int>((three * 2654435761u) >> (32 - hash_bits));
    };
    const auto insert = [&](int at) {
        if (at + min_match > n) return;
        const int h = hash(at);
        previous[at & (window_bytes - 1)] = head[h];
        head[h] = at;
    };
    int at = 0;
    while (at < n) {
        int best = 0, best_distance = 0;
        const int limit = std::min(max_match, n - at);
        if (limit >= min_match) {
            int chain = 0;
            for (int c = head[hash(at)]; c >= 0 && at - c <= window_bytes && chain < max_chain;
                 c = previous[c & (window_bytes - 1)], ++chain) {
                if (data[c + best] != data[at + best]) continue;
                int length = 0;
                while (length < limit && data[c + length] == data[at + length]) ++length;
                if (length > best) {
                    best = length;
                    best_distance = at - c;
                    if (best == limit) break;
                }
            }
        }
        if (best >= min_match) {
            match(s, best, best_distance);
            for (int i = 0; i < best; ++i) insert(at + i);
            at += best;
        } else {
            symbol(s, data[at]);
            insert(at);
            ++at;
        }
    }
    symbol(s, 256);  // the end of the block
    s.flush();
}

}  // namespace

std::uint32_t adler32(std::string_view bytes) {
    constexpr std::uint32_t modulus = 65521;
    std::uint32_t a = 1, b = 0;
    std::size_t i = 0;
    while (i < bytes.size()) {
        // 5552 bytes at most before b could pass 32 bits.
        const std::size_t end = std::min(bytes.size(), i + 5552);
        for (; i < end; ++i) {
            a += static_cast<unsigned char>(bytes[i]);
            b += a;
        }
        a %= modulus;
        b %= modulus;
    }
    return b << 16 | a;
}

std::string zlib_stream(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() / 4 + 64);
    // Deflate in a 32 KiB window (0x78), no dictionary; 0x01 makes the
    // header a multiple of 31.
    out += static_cast<char>(0x78);
    out += static_cast<char>(0x01);
    deflate(bytes, out);
    const std::uint32_t check = adler32(bytes);
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(check >> shift & 0xff);
    return out;
}

}  // namespace knifeedge
