// The user's own files: where they live (the XDG base directories) and how
// they are written.  Folders the program makes are 0700, files 0600.  A file
// is only ever appended to, one write per record, so that a killed program
// loses nothing it had already written; a file the program did not create in
// this run is never truncated or rewritten.  A file the user names is made
// by the umask instead.  Every failure is a one-line
// reason for the caller to report; none of these throws.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace knifeedge {

// $XDG_DATA_HOME/knifeedge when that is an absolute path, else
// $HOME/.local/share/knifeedge; nullopt and a reason when neither is set.
std::optional<std::filesystem::path> user_data_dir(std::string& error);

// Makes `dir` and every missing folder above it (new ones 0700); true when
// it stands as a folder afterwards.
bool make_private_dirs(const std::filesystem::path& dir, std::string& error);

// Who a new file is made for: the program's own data (0600), or a file the
// user named on the command line (0666 less the umask, as other tools make
// theirs).
enum class NewFile { private_data, named_by_user };

// A regular file open for appending only.  Move-only; closes on destruction.
class AppendFile {
public:
    // A file that did not exist before (it is created exclusively: a file
    // of the same name, maybe another run's, is left alone).
    static std::optional<AppendFile> create_new(const std::filesystem::path& path, std::string& error,
                                                NewFile made_for = NewFile::private_data);
    // An existing regular file, or a new one.  `was_empty` tells
    // whether it held nothing when opened.  A folder, a FIFO or a device is
    // refused without blocking.
    static std::optional<AppendFile> open_append(const std::filesystem::path& path, bool& was_empty,
                                                 std::string& error, NewFile made_for = NewFile::private_data);

    AppendFile(AppendFile&& other) noexcept;
    AppendFile& operator=(AppendFile&& other) noexcept;
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;
    ~AppendFile();

    // Appends `record` with one write (repeated only for what a short write
    // left over); false and a reason when the file cannot take it.
    bool append(std::string_view record, std::string& error);

    // Appends `record` as append does, but whole or not at all: when the
    // file takes only a part of it (a full disk), that part is cut off
    // again, so that the file ends as it did before and no half record
    // stands in it.  Only bytes this call wrote are ever cut.
    bool append_whole(std::string_view record, std::string& error);

    const std::filesystem::path& path() const { return path_; }

private:
    AppendFile(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {}
    int fd_ = -1;
    std::filesystem::path path_;
};

// The first `max_bytes` bytes of a regular file (whole if shorter), read in
// bounded memory; nullopt and a reason for a missing file, a folder, a FIFO
// or a device.  `truncated` tells whether the file holds more.
std::optional<std::string> read_regular_file(const std::filesystem::path& path, std::size_t max_bytes,
                                             bool& truncated, std::string& error);

}  // namespace knifeedge
