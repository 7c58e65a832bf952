// Opening a results file: open it for appending (created when missing,
// 0600 or by the umask), then either write the header row into the empty
// file or read back its first bytes and go on only if they are that header
// row.
#include "platform/files/results_log.h"

#include <utility>

namespace knifeedge {

std::optional<ResultsLog> ResultsLog::open(const std::filesystem::path& path, std::string_view header_row,
                                           std::string& error, NewFile made_for) {
    bool was_empty = false;
    std::optional<AppendFile> file = AppendFile::open_append(path, was_empty, error, made_for);
    if (!file) return std::nullopt;
    if (was_empty) {
        if (!file->append_whole(header_row, error)) return std::nullopt;
        return ResultsLog(std::move(*file));
    }
    bool longer = false;
    const std::optional<std::string> start = read_regular_file(path, header_row.size(), longer, error);
    if (!start) return std::nullopt;
    if (*start != header_row) {
        error = path.string() + ": its first row is not the header of the results; it is left as it is";
        return std::nullopt;
    }
    return ResultsLog(std::move(*file));
}

}  // namespace knifeedge
