// Opening, appending to and reading the user's files with the POSIX calls
// that make each promise of user_files.h hold: O_EXCL for a file of this
// run's own, O_APPEND and no O_TRUNC for every other, O_NONBLOCK so that a
// FIFO never blocks the open, fstat before anything is read or written.
#include "platform/files/user_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <utility>

namespace knifeedge {

namespace {

// The umask then takes bits away: 0666 under 022 becomes 0644, while 0600 stays 0600.
mode_t mode_for(NewFile made_for) { return made_for == NewFile::named_by_user ? 0666 : 0600; }

std::string reason(const std::filesystem::path& path, int err) {
    return path.string() + ": " + std::strerror(err);
}

// Refuses what is not a regular file; restores blocking writes.
bool check_regular(int fd, const std::filesystem::path& path, std::string& error, off_t* size = nullptr) {
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        error = reason(path, errno);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        error = path.string() + ": is a folder, not a file";
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = path.string() + ": is not a regular file";
        return false;
    }
    // O_NONBLOCK was needed only for the open. If the flags cannot be read, they are left alone,
    // since -1 would stand for every flag.
    const int flags = fcntl(fd, F_GETFL);
    if (flags != -1) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (size) *size = st.st_size;
    return true;
}

}  // namespace

std::optional<std::filesystem::path> user_data_dir(std::string& error) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative or empty value is passed over and HOME is tried, so the result never depends on
    // the current folder.
    if (xdg && xdg[0] == '/') return std::filesystem::path(xdg) / "knifeedge";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::filesystem::path(home) / ".local" / "share" / "knifeedge";
    error = "neither XDG_DATA_HOME nor HOME is set to an absolute path";
    return std::nullopt;
}

bool make_private_dirs(const std::filesystem::path& dir, std::string& error) {
    std::filesystem::path built;
    // Makes the path one component at a time, parents first: /a/b is built as /, /a, /a/b. Folders
    // already there keep their mode; 0700 goes only to the new ones.
    for (const auto& part : dir) {
        built /= part;
        if (mkdir(built.c_str(), 0700) != 0 && errno != EEXIST) {
            error = reason(built, errno);
            return false;
        }
    }
    struct stat st {};
    // EEXIST is also the answer when a file has the name, so the last component is checked here.
    // stat follows links, so a link to a folder is accepted.
    if (stat(dir.c_str(), &st) != 0) {
        error = reason(dir, errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        error = dir.string() + ": is not a folder";
        return false;
    }
    return true;
}

std::optional<AppendFile> AppendFile::create_new(const std::filesystem::path& path, std::string& error,
                                                 NewFile made_for) {
    // O_EXCL makes the check and the creation one step: of two runs that try the same name, one
    // gets the file and the other EEXIST. What it opens is a new regular file, so check_regular is
    // not needed.
    const int fd =
        open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode_for(made_for));
    if (fd < 0) {
        error = reason(path, errno);
        return std::nullopt;
    }
    return AppendFile(fd, path);
}

std::optional<AppendFile> AppendFile::open_append(const std::filesystem::path& path, bool& was_empty,
                                                  std::string& error, NewFile made_for) {
    const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, mode_for(made_for));
    if (fd < 0) {
        error = errno == EISDIR ? path.string() + ": is a folder, not a file" : reason(path, errno);
        return std::nullopt;
    }
    // Takes the descriptor before the check, so that its destructor closes it when the file is
    // refused.
    AppendFile file(fd, path);
    off_t size = 0;
    if (!check_regular(fd, path, error, &size)) return std::nullopt;
    was_empty = size == 0;
    return file;
}

// The source is left with -1, so the descriptor is closed by one owner only.
AppendFile::AppendFile(AppendFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

AppendFile& AppendFile::operator=(AppendFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
    }
    return *this;
}

AppendFile::~AppendFile() {
    if (fd_ >= 0) close(fd_);
}

bool AppendFile::append(std::string_view record, std::string& error) {
    // A write may take only part of the record: of 100 bytes it may take 60, and the next turn
    // writes the other 40. On failure the part already written stays in the file; append_whole
    // deals with that.
    while (!record.empty()) {
        const ssize_t n = write(fd_, record.data(), record.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            error = reason(path_, errno);
            return false;
        }
        record.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool AppendFile::append_whole(std::string_view record, std::string& error) {
    struct stat st {};
    if (fstat(fd_, &st) != 0) {
        error = reason(path_, errno);
        return false;
    }
    if (append(record, error)) return true;
    struct stat after {};
    // Cuts off a partial record, but only if the growth could be this record's alone. With 1000
    // bytes before and a record of 200, a size of 1080 is cut back to 1000; 1300 must hold another
    // writer's bytes and is left.
    if (fstat(fd_, &after) == 0 && after.st_size > st.st_size &&
        after.st_size <= st.st_size + static_cast<off_t>(record.size()))
        static_cast<void>(ftruncate(fd_, st.st_size));
    return false;
}

std::optional<std::string> read_regular_file(const std::filesystem::path& path, std::size_t max_bytes,
                                             bool& truncated, std::string& error) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = reason(path, errno);
        return std::nullopt;
    }
    // Closes the descriptor on every return below, the refusals included.
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closer{fd};
    if (!check_regular(fd, path, error)) return std::nullopt;
    std::string text;
    char buffer[65536];
    truncated = false;
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = reason(path, errno);
            return std::nullopt;
        }
        if (n == 0) break;
        // Cannot wrap below zero, as text never grows past max_bytes. With a limit of 100, a file
        // of 100 bytes fills the text and the next read returns 0, so truncated stays false; a
        // file of 101 keeps 100 bytes and sets it.
        const std::size_t room = max_bytes - text.size();
        if (static_cast<std::size_t>(n) > room) {
            text.append(buffer, room);
            truncated = true;
            break;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

}  // namespace knifeedge
