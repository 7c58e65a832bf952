// A folder of its own under the system's temporary directory for the key
// files the timed sessions type; removed with everything in it at the end.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace knifeedge::bench {

class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "knifeedge-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // Writes `text` to the file `name` in the folder; its path, or an empty
    // text when the folder or the file could not be made.
    std::string write(const std::string& name, const std::string& text) const {
        if (path_.empty()) return {};
        const std::string file = (std::filesystem::path(path_) / name).string();
        std::ofstream out(file, std::ios::binary);
        out << text;
        return out ? file : std::string{};
    }

private:
    std::string path_;
};

}  // namespace knifeedge::bench
