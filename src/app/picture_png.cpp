// Picture bytes in; the program's own PNG encoding of them (the one the
// report's pictures take), written through replace_file: a temporary file
// beside the target, synced, then renamed, so that the name never holds
// half a picture.
#include "app/picture_png.h"

#include "platform/files/replaced_file.h"
#include "views/png_encoding.h"

namespace knifeedge {

bool write_picture_png(const std::filesystem::path& path, const Picture& picture, std::string& error) {
    if (!picture.whole()) {
        error = path.string() + ": there is no picture to write";
        return false;
    }
    return replace_file(path, png_file_bytes(picture), error);
}

}  // namespace knifeedge
