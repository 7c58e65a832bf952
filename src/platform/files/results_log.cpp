// Opening a results file: open it for appending (created when missing,
// 0600 or by the umask), then either write the header row into the empty
// file or read back its first bytes and go on only if they are that header
// row (or the other one the caller takes).
#include "platform/files/results_log.h"

#include <algorithm>
#include <utility>

namespace knifeedge {

std::optional<ResultsLog> ResultsLog::open(const std::filesystem::path& path, std::string_view header_row,
                                           std::string& error, NewFile made_for, std::string_view other_header_row) {
    bool was_empty = false;
    std::optional<AppendFile> file = AppendFile::open_append(path, was_empty, error, made_for);
    if (!file) return std::nullopt;
    if (was_empty) {
        if (!file->append_whole(header_row, error)) return std::nullopt;
        return ResultsLog(std::move(*file), false);
    }
    bool longer = false;
    const std::size_t first_bytes = std::max(header_row.size(), other_header_row.size());
    const std::optional<std::string> start = read_regular_file(path, first_bytes, longer, error);
    if (!start) return std::nullopt;
    const auto begins_with = [&](std::string_view row) { return !row.empty() && start->starts_with(row); };
    if (begins_with(header_row)) return ResultsLog(std::move(*file), false);
    if (begins_with(other_header_row)) return ResultsLog(std::move(*file), true);
    error = path.string() + ": its first row is not the header of the results; it is left as it is";
    return std::nullopt;
}

}  // namespace knifeedge
