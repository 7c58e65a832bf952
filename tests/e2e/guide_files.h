// The user's guide as the tests read it: the files of docs/, the rows of its
// table of the program's texts in English, and the repository's scripts run
// with the program under test.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "temp_files.h"

namespace knifeedge::e2e::guide {

inline std::filesystem::path repository() { return std::filesystem::path(KNIFEEDGE_TEST_DATA).parent_path(); }

inline std::string trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return std::string(s);
}

// One row of the table: the text as the screen shows it (the first cell's
// `code`), as the English screen shows it (the second cell's `code`) and
// its meaning (the third cell).
struct TextRow {
    std::string screen;
    std::string english_screen;
    std::string english;
    int line = 0;  // in guide.md, from 1
};

inline constexpr std::string_view table_heading = "## Every text of the program in English";

// The rows of the table under `table_heading`, without its head and the
// rows that head a group (a first cell without code).
inline std::vector<TextRow> text_rows(const std::string& guide_md) {
    std::vector<TextRow> rows;
    std::istringstream in(guide_md);
    std::string line;
    bool in_section = false;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.rfind("## ", 0) == 0) {
            in_section = line == table_heading;
            continue;
        }
        if (!in_section || line.empty() || line.front() != '|') continue;
        std::vector<std::string> cells;
        std::size_t start = 1;
        for (std::size_t bar; (bar = line.find('|', start)) != std::string::npos; start = bar + 1)
            cells.push_back(trimmed(std::string_view(line).substr(start, bar - start)));
        if (cells.size() != 3) continue;
        const auto code = [](const std::string& cell) {
            return cell.size() >= 2 && cell.front() == '`' && cell.back() == '`' ? cell.substr(1, cell.size() - 2)
                                                                                : std::string();
        };
        const std::string first = code(cells[0]);
        if (first.empty()) continue;
        rows.push_back({first, code(cells[1]), cells[2], number});
    }
    return rows;
}

// Runs `sh SCRIPT ARG` from the repository with KNIFEEDGE_BINARY set to the
// program under test; its exit status, and its output in `output`.
inline int run_script(std::string_view script, const std::filesystem::path& arg, const std::filesystem::path& log,
                      std::string& output) {
    const std::string command = "cd '" + repository().string() + "' && KNIFEEDGE_BINARY='" + KNIFEEDGE_BINARY +
                                "' sh '" + std::string(script) + "' '" + arg.string() + "' >'" + log.string() +
                                "' 2>&1";
    const int status = std::system(command.c_str());
    output = testing::contents(log);
    return status;
}

}  // namespace knifeedge::e2e::guide
