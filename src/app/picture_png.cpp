// Picture bytes in; a temporary file made exclusively beside the target,
// libpng's simplified writer over it, a sync, and the rename.  Any failure
// removes the temporary file again.
#include "app/picture_png.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/headless/png_library.h"

namespace knifeedge {

bool write_picture_png(const std::filesystem::path& path, const Picture& picture, std::string& error) {
    const auto fail = [&](const std::string& why) {
        error = path.string() + ": " + why;
        return false;
    };
    if (!picture.whole()) return fail("there is no picture to write");
    struct stat st{};
    if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return fail("not a regular file");
    std::string png_error;
    const PngLibrary* png = loaded_png_library(png_error);
    if (png == nullptr) return fail(png_error);

    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    std::filesystem::path temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = folder / ("." + path.filename().string() + "." + std::to_string(getpid()) + "-" +
                              std::to_string(attempt) + ".tmp");
        fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return fail(std::strerror(errno));
    }
    if (fd < 0) return fail(std::strerror(EEXIST));
    close(fd);

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width_px);
    image.height = static_cast<png_uint_32>(picture.height_px);
    image.format = picture.channels == 1 ? PNG_FORMAT_GRAY : PNG_FORMAT_RGB;
    if (png->image_write_to_file(&image, temporary.c_str(), 0, picture.bytes.data(), 0, nullptr) == 0) {
        const std::string why = image.message;
        png->image_free(&image);
        unlink(temporary.c_str());
        return fail(why);
    }
    // Synced before the rename, so that the name never holds half a picture.
    fd = open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
    const int synced = fd >= 0 && fsync(fd) == 0 ? 0 : (errno ? errno : EIO);
    if (fd >= 0) close(fd);
    if (synced != 0) {
        unlink(temporary.c_str());
        return fail(std::strerror(synced));
    }
    if (rename(temporary.c_str(), path.c_str()) != 0) {
        const int err = errno;
        unlink(temporary.c_str());
        return fail(std::strerror(err));
    }
    return true;
}

}  // namespace knifeedge
