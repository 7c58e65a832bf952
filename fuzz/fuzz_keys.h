// Fuzzer bytes as keys, and a platform that hands them out: every byte is
// one key (a line feed types Enter, so that seed files can be written as
// lines), and a zero byte joins the byte after it into a two-byte key
// without a character, as a cursor or function key gives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "screen/platform.h"

namespace knifeedge::fuzz {

// The keys read one at a time.
class KeysOfBytes {
public:
    KeysOfBytes() = default;
    KeysOfBytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    // The next key into `key`; false when the bytes have run out.
    bool next(std::string& key) {
        if (next_ >= size_) return false;
        const char c = static_cast<char>(data_[next_++]);
        if (c == '\0' && next_ < size_) {
            key.assign({'\0', static_cast<char>(data_[next_++])});
        } else if (c == '\n') {
            key.assign("\r");
        } else {
            key.assign(1, c);
        }
        return true;
    }

private:
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t next_ = 0;
};

// Stops the fuzzer with a message; libFuzzer keeps the input that did it.
[[noreturn]] inline void fault(const char* what) {
    std::fprintf(stderr, "fault: %s\n", what);
    std::abort();
}

// A check's own loops (reading pixels back, say) give the fuzzer no
// feedback worth having: they are left out of the coverage.
#define FUZZ_NO_COVERAGE __attribute__((no_sanitize("coverage")))

#define FUZZ_CHECK(condition)                                        \
    do {                                                             \
        if (!(condition)) ::knifeedge::fuzz::fault(#condition);      \
    } while (false)

}  // namespace knifeedge::fuzz
