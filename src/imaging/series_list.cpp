// The series file's rows, each split at its last comma into a file name
// (which may hold commas) and a knife position or "flat".
#include "imaging/series_list.h"

#include <charconv>
#include <cmath>

namespace knifeedge::imaging {

std::optional<double> knife_position(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    // std::from_chars reads a leading minus but refuses a plus, so "+1.25" parses only once the
    // sign is gone.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that does not fit: "1.25mm" gives 1.25 with ptr at
    // the "m", so only a parse reaching the end counts. It also accepts "inf" and "nan", hence the
    // isfinite test.
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<std::vector<ListedPicture>> read_series_list(std::string_view text, ListError& error) {
    std::vector<ListedPicture> pictures;
    std::size_t line = 0;
    while (!text.empty()) {
        // Counted before any row is skipped, so an error's line number, from 1, matches the file.
        ++line;
        const std::size_t end = text.find('\n');
        std::string_view row = text.substr(0, end);
        // A last row without LF leaves end at npos, where end + 1 would wrap to 0 and the loop
        // would never finish.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!row.empty() && row.back() == '\r') row.remove_suffix(1);
        if (row.find_first_not_of(" \t") == std::string_view::npos) continue;
        if (line == 1 && row == "file,knife_mm") continue;
        // "a,b.png,1.5" gives the file "a,b.png"; a comma at 0 would leave the name empty.
        const std::size_t comma = row.rfind(',');
        if (comma == std::string_view::npos || comma == 0) {
            error = {line, "a row is a picture's file and its knife position in mm, \"file,knife_mm\""};
            return std::nullopt;
        }
        const std::string_view value = row.substr(comma + 1);
        const bool flat = value == "flat";
        bool flat_before = false;
        for (const ListedPicture& p : pictures) flat_before = flat_before || p.flat;
        if (flat && flat_before) {
            error = {line, "a second flat picture; a series has at most one"};
            return std::nullopt;
        }
        // The flat picture's 0 only fills the field; its flag tells it from a picture taken at 0
        // mm.
        const auto position = flat ? std::optional<double>(0) : knife_position(value);
        if (!position) {
            error = {line, "the knife position \"" + std::string(row.substr(comma + 1)) + "\" is not a number"};
            return std::nullopt;
        }
        if (row.find('\0') != std::string_view::npos) {
            error = {line, "a file name holds a NUL byte"};
            return std::nullopt;
        }
        pictures.push_back({std::string(row.substr(0, comma)), *position, flat});
    }
    // Text without picture rows gives an empty list, not an error.
    return pictures;
}

}  // namespace knifeedge::imaging
