// One line of a results file, as the program writes it or as a spreadsheet
// saves it again, split into its fields: the separator the header shows
// ("," as the program writes, ";" from a spreadsheet in a locale with
// decimal commas), and fields in double quotes as RFC 4180 allows them (a
// quote inside written twice).  The header row is told from any other
// first line by its column names alone, however they are quoted.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace knifeedge {

// The UTF-8 byte order mark a spreadsheet may put before the header.
inline constexpr std::string_view utf8_byte_order_mark = "\xef\xbb\xbf";

// Splits `line` (without its line end) at `separator` into `fields`, each
// unquoted; false and why for a quote that does not close on the line,
// text after a closing quote, or more than `most_fields` fields (the split
// stops there, however long the line).
bool split_csv_line(std::string_view line, char separator, std::size_t most_fields, std::vector<std::string>& fields,
                    std::string& why);

// Whether `fields` are the column names of the results header, in order,
// with or without the source column at the end.
bool is_results_header(const std::vector<std::string>& fields);

// What the header row of a results file tells: the separator between its
// fields and whether its rows end with the source column.
struct ResultsHeader {
    char separator = ',';
    bool with_source = false;
};

// The header of a results file whose first line (without a byte order mark
// and line end) is `line`, or nullopt when the line is not that header.
std::optional<ResultsHeader> results_header(std::string_view line);

// The separator of a results file whose first line (without a byte order
// mark and line end) is `line`: ',' or ';', or nullopt when the line is not
// the results header.
std::optional<char> results_header_separator(std::string_view line);

}  // namespace knifeedge
