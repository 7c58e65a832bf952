// The text of a series file in, its pictures' names and knife positions
// out: one "file,knife_mm" row a picture, an optional header row
// "file,knife_mm", rows ending in LF or CR LF, blank rows skipped; at most
// one row "file,flat" names the flat picture (the mirror lit whole, the
// knife withdrawn).  Pure text: the caller reads the file and the pictures.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace knifeedge::imaging {

struct ListedPicture {
    std::string file;
    double knife_mm = 0;
    bool flat = false;  // the flat picture, at no knife position
};

struct ListError {
    std::size_t line = 0;
    std::string why;
};

std::optional<std::vector<ListedPicture>> read_series_list(std::string_view text, ListError& error);

// A knife position as typed ("1.25", "-0.5", "1e-1"), "." whatever the
// locale; nullopt for anything else, a NaN or an infinity.
std::optional<double> knife_position(std::string_view text);

}  // namespace knifeedge::imaging
