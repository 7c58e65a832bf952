// A file of results that grows by one block per reduction, across sessions:
// a missing or empty file gets the header row first; a file that begins
// with that header row is appended to; any other file (another program's,
// an older layout) is left as it is.  Nothing is ever truncated or
// rewritten; every block is one write.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files/user_files.h"

namespace knifeedge {

class ResultsLog {
public:
    // The file at `path`, ready for blocks under `header_row` (the whole
    // first line, its line end included), which a new or empty file gets;
    // a file that begins with `other_header_row` instead, when one is
    // given, is taken as well (other_header() tells).  nullopt and a
    // one-line reason naming the file when it cannot be opened, is not a
    // regular file, or begins with anything else.
    static std::optional<ResultsLog> open(const std::filesystem::path& path, std::string_view header_row,
                                          std::string& error, NewFile made_for = NewFile::private_data,
                                          std::string_view other_header_row = {});

    // Whether the file began with the other header row.
    bool other_header() const { return other_header_; }

    // Appends one block with one write, whole or not at all; false and a
    // reason naming the file when it cannot take it.
    bool append(std::string_view block, std::string& error) { return file_.append_whole(block, error); }

private:
    ResultsLog(AppendFile file, bool other_header) : file_(std::move(file)), other_header_(other_header) {}
    AppendFile file_;
    bool other_header_ = false;
};

}  // namespace knifeedge
