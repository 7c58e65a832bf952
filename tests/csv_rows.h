// CSV text as rows of cells, for tests of what the program writes to a
// results file: rows end in CR LF, cells are split at every comma (none of
// the cells these tests read is quoted).  A row without its CR LF is a
// failure of the test.
//
//   const auto rows = rows_of("test,time\r\n1,t\r\n");   // {{"test","time"},{"1","t"}}
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace knifeedge::testing {

inline std::vector<std::vector<std::string>> rows_of(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        EXPECT_NE(end, std::string::npos) << "a row without CR LF";
        if (end == std::string::npos) break;
        std::vector<std::string> cells;
        std::size_t cell = start;
        for (;;) {
            const std::size_t comma = text.find(',', cell);
            if (comma == std::string::npos || comma > end) {
                cells.push_back(text.substr(cell, end - cell));
                break;
            }
            cells.push_back(text.substr(cell, comma - cell));
            cell = comma + 1;
        }
        rows.push_back(cells);
        start = end + 2;
    }
    return rows;
}

}  // namespace knifeedge::testing
