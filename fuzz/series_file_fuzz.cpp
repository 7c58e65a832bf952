// Any bytes as a series file: the reader either refuses them naming a line
// inside the text and a reason, or gives rows whose positions are finite
// numbers, one row at most a line, and one flat picture at most.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "imaging/series_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t lines = 1;
    for (const char c : text) lines += c == '\n';
    knifeedge::imaging::ListError error;
    const auto rows = knifeedge::imaging::read_series_list(text, error);
    if (!rows) {
        if (error.line < 1 || error.line > lines || error.why.empty()) std::abort();
        return 0;
    }
    if (rows->size() > lines) std::abort();
    int flats = 0;
    for (const auto& row : *rows) {
        if (!std::isfinite(row.knife_mm) || row.file.empty()) std::abort();
        flats += row.flat;
    }
    if (flats > 1) std::abort();
    return 0;
}
