// Files for tests: a fresh folder of a test's own that goes with everything
// in it, an environment variable put back as it was, and the file helpers
// the tests of the user's files share (a file's bytes, its permission bits,
// a file written with given bytes).
//
//   TempFolder folder;                                 // removed when it goes
//   SavedEnv data("XDG_DATA_HOME", (folder.path() / "data").string());
//   write_file(folder.path() / "a" / "log.csv", "x\r\n");   // folders made
//   EXPECT_EQ(contents(folder.path() / "a" / "log.csv"), "x\r\n");
//   EXPECT_EQ(mode_of(folder.path() / "a"), 0755u);
//
// TempFolderTest is a fixture with such a folder as root_; DataHomeTest
// also points XDG_DATA_HOME at root_ / "data" for the test's time.
#pragma once

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace knifeedge::testing {

// A new, empty folder under the temporary directory, only this test's.
inline std::filesystem::path make_temp_folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "knifeedge-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
    return pattern;
}

// A temporary folder, removed with all it holds when the object goes, also
// when a failed assertion ends the test early.
class TempFolder {
public:
    TempFolder() : path_(make_temp_folder()) {}
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Keeps an environment variable's value (or that it was unset) and puts it
// back when the object goes; the second form also sets it meanwhile.
class SavedEnv {
public:
    explicit SavedEnv(std::string name) : name_(std::move(name)) {
        if (const char* old = std::getenv(name_.c_str())) old_ = old;
    }
    SavedEnv(std::string name, const std::string& value) : SavedEnv(std::move(name)) {
        setenv(name_.c_str(), value.c_str(), 1);
    }
    ~SavedEnv() { old_ ? setenv(name_.c_str(), old_->c_str(), 1) : unsetenv(name_.c_str()); }
    SavedEnv(const SavedEnv&) = delete;
    SavedEnv& operator=(const SavedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

// The file's bytes; empty when it cannot be read.
inline std::string contents(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The permission bits of what stands at `p`; a failure when nothing does.
inline unsigned mode_of(const std::filesystem::path& p) {
    struct stat st {};
    EXPECT_EQ(stat(p.c_str(), &st), 0) << p;
    return st.st_mode & 0777;
}

// Makes `p` (and the folders it lies in) hold exactly `text`; gives `p` back.
inline std::filesystem::path write_file(const std::filesystem::path& p, std::string_view text) {
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
    return p;
}

// A fixture with a temporary folder of each test's own as root_.
class TempFolderTest : public ::testing::Test {
protected:
    TempFolder folder_;
    const std::filesystem::path root_ = folder_.path();
};

// A temporary folder as root_ whose "data" is the user's data folder: the
// program's files go to root_ / "data" / "knifeedge", never to the user's.
class DataHomeTest : public TempFolderTest {
protected:
    std::filesystem::path sessions() const { return root_ / "data" / "knifeedge" / "sessions"; }

    SavedEnv data_home_{"XDG_DATA_HOME", (root_ / "data").string()};
};

}  // namespace knifeedge::testing
