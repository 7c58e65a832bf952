// Text in; a temporary file in the target's own folder (so that the rename
// stays on one file system), written and synced, then renamed over the
// target.  Any failure removes the temporary file again.
#include "platform/files/replaced_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace knifeedge {

bool replace_file(const std::filesystem::path& path, std::string_view text, std::string& error) {
    auto fail = [&](const std::filesystem::path& which, int err) {
        error = which.string() + ": " + std::strerror(err);
        return false;
    };
    struct stat st{};
    if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        error = path.string() + ": not a regular file";
        return false;
    }
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    std::filesystem::path temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = folder / ("." + path.filename().string() + "." + std::to_string(getpid()) + "-" +
                              std::to_string(attempt) + ".tmp");
        fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return fail(temporary, errno);
    }
    if (fd < 0) return fail(temporary, EEXIST);
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int err = n < 0 ? errno : ENOSPC;
            close(fd);
            unlink(temporary.c_str());
            return fail(path, err);
        }
        done += static_cast<std::size_t>(n);
    }
    // The descriptor is closed whether or not the sync went through.
    const int synced = fsync(fd) == 0 ? 0 : errno;
    const int closed = close(fd) == 0 ? 0 : errno;
    if (synced != 0 || closed != 0) {
        unlink(temporary.c_str());
        return fail(path, synced != 0 ? synced : closed);
    }
    if (rename(temporary.c_str(), path.c_str()) != 0) {
        const int err = errno;
        unlink(temporary.c_str());
        return fail(path, err);
    }
    return true;
}

}  // namespace knifeedge
