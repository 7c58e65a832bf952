// A line in, its fields out: plain fields up to the next separator, quoted
// ones up to their closing quote with doubled quotes made single; the
// header's fields against the one list of the columns.
#include "reduction/results_csv_line.h"

#include <algorithm>

#include "reduction/results_columns.h"

namespace knifeedge {

bool split_csv_line(std::string_view line, char separator, std::size_t most_fields, std::vector<std::string>& fields,
                    std::string& why) {
    fields.clear();
    std::size_t at = 0;
    while (true) {
        if (fields.size() == most_fields) {
            why = "more than " + std::to_string(most_fields) + " fields";
            return false;
        }
        std::string& field = fields.emplace_back();
        if (at < line.size() && line[at] == '"') {
            std::size_t i = at + 1;
            for (;; ++i) {
                if (i >= line.size()) {
                    why = "a quoted field that does not end on its line";
                    return false;
                }
                if (line[i] == '"') {
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        field += '"';
                        ++i;
                        continue;
                    }
                    break;
                }
                field += line[i];
            }
            at = i + 1;
            if (at < line.size() && line[at] != separator) {
                why = "text after a quoted field";
                return false;
            }
        } else {
            const std::size_t end = std::min(line.find(separator, at), line.size());
            field.assign(line.substr(at, end - at));
            at = end;
        }
        if (at >= line.size()) return true;
        ++at;  // the separator; a line that ends in one has an empty last field
    }
}

bool is_results_header(const std::vector<std::string>& fields) {
    const std::size_t n = results_columns.size();
    if (fields.size() != n && !(fields.size() == n + 1 && fields[n] == source_column)) return false;
    for (std::size_t k = 0; k < n; ++k)
        if (fields[k] != results_columns[k]) return false;
    return true;
}

std::optional<ResultsHeader> results_header(std::string_view line) {
    std::vector<std::string> fields;
    std::string why;
    for (const char separator : {',', ';'})
        if (split_csv_line(line, separator, results_columns.size() + 1, fields, why) && is_results_header(fields))
            return ResultsHeader{separator, fields.size() > results_columns.size()};
    return std::nullopt;
}

std::optional<char> results_header_separator(std::string_view line) {
    const std::optional<ResultsHeader> header = results_header(line);
    if (!header) return std::nullopt;
    return header->separator;
}

}  // namespace knifeedge
