// Bytes in; LZ77 matches found through hash chains (the three bytes at each
// position hashed, the chain of earlier positions with the same hash walked
// newest first, at most 128 deep, a match put off by a byte when the next
// position holds a longer one), the matches and literals written as one
// block of Huffman codes made for them (lengths at most 15 bits) or of the
// fixed codes, whichever is shorter, into a bit stream least significant
// bit first, and the zlib header and Adler-32 around them out.
#include "views/zlib_stream.h"

#include <algorithm>
#include <array>
#include <vector>

namespace knifeedge {
namespace {

constexpr int window_bytes = 32768;
constexpr int min_match = 3, max_match = 258;
constexpr int max_chain = 128;
constexpr int lazy_below = 32;  // a match this long or longer is taken at once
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

// A literal (length 0) or a match.
struct Token {
    std::uint16_t length;
    std::uint16_t value;  // the byte, or the match's distance
};

// The index of the last base not above `v`.
template <std::size_t n>
int slot(const std::array<int, n>& base, int v) {
    return static_cast<int>(std::upper_bound(base.begin(), base.end(), v) - base.begin()) - 1;
}

std::vector<Token> tokens_of(std::string_view in) {
    std::vector<Token> tokens;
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
    struct Match {
        int length = 0, distance = 0;
    };
    // The longest earlier match of the bytes at `from`, the nearest of equals.
    const auto longest = [&](int from) {
        Match best;
        const int limit = std::min(max_match, n - from);
        if (limit < min_match) return best;
        int chain = 0;
        for (int c = head[hash(from)]; c >= 0 && from - c <= window_bytes && chain < max_chain;
             c = previous[c & (window_bytes - 1)], ++chain) {
            if (data[c + best.length] != data[from + best.length]) continue;
            int length = 0;
            while (length < limit && data[c + length] == data[from + length]) ++length;
            if (length > best.length) {
                best = {length, from - c};
                if (length == limit) break;
            }
        }
        return best;
    };
    const auto literal = [&](int at) { tokens.push_back({0, data[at]}); };
    int at = 0;
    Match found;
    bool looked = false;  // `found` is already the match at `at`
    while (at < n) {
        if (!looked) found = longest(at);
        looked = false;
        if (found.length < min_match) {
            literal(at);
            insert(at);
            ++at;
            continue;
        }
        insert(at);
        if (found.length < lazy_below && at + 1 < n) {
            const Match next = longest(at + 1);
            if (next.length > found.length) {  // this byte goes as a literal, the longer match next
                literal(at);
                ++at;
                found = next;
                looked = true;
                continue;
            }
        }
        tokens.push_back({static_cast<std::uint16_t>(found.length), static_cast<std::uint16_t>(found.distance)});
        for (int i = 1; i < found.length; ++i) insert(at + i);
        at += found.length;
    }
    return tokens;
}

// A code: each symbol's length in bits (0 for an unused symbol) and its bits.
struct Code {
    std::vector<int> lengths;
    std::vector<std::uint32_t> bits;
};

// The canonical codes of the lengths (RFC 1951, 3.2.2).
Code canonical(std::vector<int> lengths) {
    Code code{std::move(lengths), {}};
    std::array<std::uint32_t, 16> count{}, next{};
    for (const int l : code.lengths)
        if (l > 0) ++count[l];
    std::uint32_t c = 0;
    for (int bits = 1; bits < 16; ++bits) {
        c = (c + count[bits - 1]) << 1;
        next[bits] = c;
    }
    code.bits.assign(code.lengths.size(), 0);
    for (std::size_t s = 0; s < code.lengths.size(); ++s)
        if (code.lengths[s] > 0) code.bits[s] = next[code.lengths[s]]++;
    return code;
}

// A Huffman code of the symbols' counts, no code longer than `limit` bits:
// the tree built from the two smallest weights up (ties to the leaf, then
// the lower symbol), and the counts halved until it fits.  Two symbols at
// least get a code, so that the code is complete.
Code huffman(std::vector<std::uint64_t> counts, int limit) {
    int used = 0;
    for (const std::uint64_t n : counts) used += n > 0;
    for (std::size_t s = 0; used < 2 && s < counts.size(); ++s)
        if (counts[s] == 0) {
            counts[s] = 1;
            ++used;
        }
    for (;;) {
        std::vector<int> leaves;
        for (std::size_t s = 0; s < counts.size(); ++s)
            if (counts[s] > 0) leaves.push_back(static_cast<int>(s));
        std::stable_sort(leaves.begin(), leaves.end(), [&](int a, int b) { return counts[a] < counts[b]; });
        const std::size_t m = leaves.size();
        std::vector<std::uint64_t> weight(2 * m - 1);
        std::vector<int> parent(2 * m - 1, -1);
        for (std::size_t i = 0; i < m; ++i) weight[i] = counts[leaves[i]];
        std::size_t next_leaf = 0, next_inner = m, made = m;
        const auto smallest = [&] {
            if (next_leaf < m && (next_inner == made || weight[next_leaf] <= weight[next_inner])) return next_leaf++;
            return next_inner++;
        };
        while (made < 2 * m - 1) {
            const std::size_t a = smallest(), b = smallest();
            weight[made] = weight[a] + weight[b];
            parent[a] = parent[b] = static_cast<int>(made);
            ++made;
        }
        std::vector<int> depth(2 * m - 1, 0);
        for (std::size_t i = 2 * m - 1; i-- > 0;)
            if (parent[i] >= 0) depth[i] = depth[parent[i]] + 1;
        std::vector<int> lengths(counts.size(), 0);
        int longest = 0;
        for (std::size_t i = 0; i < m; ++i) {
            lengths[leaves[i]] = depth[i];
            longest = std::max(longest, depth[i]);
        }
        if (longest <= limit) return canonical(std::move(lengths));
        for (std::uint64_t& n : counts)
            if (n > 0) n = n / 2 + 1;
    }
}

Code fixed_literal_code() {
    std::vector<int> lengths(288);
    for (int v = 0; v < 288; ++v) lengths[v] = v < 144 ? 8 : v < 256 ? 9 : v < 280 ? 7 : 8;
    return canonical(std::move(lengths));
}

Code fixed_distance_code() { return canonical(std::vector<int>(30, 5)); }

void put(BitStream& s, const Code& code, int symbol) {
    s.code(code.bits[symbol], code.lengths[symbol]);
}

void put_tokens(BitStream& s, const std::vector<Token>& tokens, const Code& literals, const Code& distances) {
    for (const Token& t : tokens) {
        if (t.length == 0) {
            put(s, literals, t.value);
            continue;
        }
        const int l = slot(length_base, t.length);
        put(s, literals, 257 + l);
        s.bits(static_cast<std::uint32_t>(t.length - length_base[l]), length_extra[l]);
        const int d = slot(distance_base, t.value);
        put(s, distances, d);
        s.bits(static_cast<std::uint32_t>(t.value - distance_base[d]), distance_extra[d]);
    }
    put(s, literals, 256);  // the end of the block
}

std::string fixed_block(const std::vector<Token>& tokens) {
    std::string out;
    BitStream s(out);
    s.bits(1, 1);  // the last block
    s.bits(1, 2);  // of the fixed codes
    put_tokens(s, tokens, fixed_literal_code(), fixed_distance_code());
    s.flush();
    return out;
}

// The code lengths of both codes as one run-length coded sequence
// (RFC 1951, 3.2.7): a symbol 0-15 and its extra bits (16 the previous
// length 3-6 times, 17 a zero 3-10 times, 18 a zero 11-138 times).
struct LengthSymbol {
    int symbol, extra, extra_bits;
};

std::vector<LengthSymbol> run_lengths(const std::vector<int>& lengths) {
    std::vector<LengthSymbol> out;
    for (std::size_t i = 0; i < lengths.size();) {
        const int l = lengths[i];
        std::size_t run = 1;
        while (i + run < lengths.size() && lengths[i + run] == l) ++run;
        std::size_t left = run;
        if (l == 0) {
            while (left >= 11) {
                const int n = static_cast<int>(std::min<std::size_t>(left, 138));
                out.push_back({18, n - 11, 7});
                left -= n;
            }
            if (left >= 3) {
                out.push_back({17, static_cast<int>(left) - 3, 3});
                left = 0;
            }
        } else {
            out.push_back({l, 0, 0});
            --left;
            while (left >= 3) {
                const int n = static_cast<int>(std::min<std::size_t>(left, 6));
                out.push_back({16, n - 3, 2});
                left -= n;
            }
        }
        for (; left > 0; --left) out.push_back({l, 0, 0});
        i += run;
    }
    return out;
}

std::string dynamic_block(const std::vector<Token>& tokens) {
    std::vector<std::uint64_t> literal_counts(286, 0), distance_counts(30, 0);
    for (const Token& t : tokens) {
        if (t.length == 0) {
            ++literal_counts[t.value];
        } else {
            ++literal_counts[257 + slot(length_base, t.length)];
            ++distance_counts[slot(distance_base, t.value)];
        }
    }
    literal_counts[256] = 1;
    const Code literals = huffman(literal_counts, 15), distances = huffman(distance_counts, 15);
    int hlit = 286, hdist = 30;
    while (hlit > 257 && literals.lengths[hlit - 1] == 0) --hlit;
    while (hdist > 1 && distances.lengths[hdist - 1] == 0) --hdist;
    std::vector<int> lengths(literals.lengths.begin(), literals.lengths.begin() + hlit);
    lengths.insert(lengths.end(), distances.lengths.begin(), distances.lengths.begin() + hdist);
    const std::vector<LengthSymbol> runs = run_lengths(lengths);
    std::vector<std::uint64_t> run_counts(19, 0);
    for (const LengthSymbol& r : runs) ++run_counts[r.symbol];
    const Code length_code = huffman(run_counts, 7);
    static constexpr std::array<int, 19> order = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    int hclen = 19;
    while (hclen > 4 && length_code.lengths[order[hclen - 1]] == 0) --hclen;

    std::string out;
    BitStream s(out);
    s.bits(1, 1);  // the last block
    s.bits(2, 2);  // of codes of its own
    s.bits(static_cast<std::uint32_t>(hlit - 257), 5);
    s.bits(static_cast<std::uint32_t>(hdist - 1), 5);
    s.bits(static_cast<std::uint32_t>(hclen - 4), 4);
    for (int i = 0; i < hclen; ++i) s.bits(static_cast<std::uint32_t>(length_code.lengths[order[i]]), 3);
    for (const LengthSymbol& r : runs) {
        put(s, length_code, r.symbol);
        s.bits(static_cast<std::uint32_t>(r.extra), r.extra_bits);
    }
    put_tokens(s, tokens, literals, distances);
    s.flush();
    return out;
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
    const std::vector<Token> tokens = tokens_of(bytes);
    std::string fixed = fixed_block(tokens), dynamic = dynamic_block(tokens);
    out += dynamic.size() < fixed.size() ? dynamic : fixed;
    const std::uint32_t check = adler32(bytes);
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(check >> shift & 0xff);
    return out;
}

}  // namespace knifeedge
