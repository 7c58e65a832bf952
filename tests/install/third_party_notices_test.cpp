// The third-party notices against what the build really uses: every
// library that the program or its window module links or loads (as the
// dynamic loader reports it), and every header of another project that the
// sources include, must have its entry in THIRD-PARTY-NOTICES, so that a new
// dependency without its notice fails here; so must every library the
// sources load by name.  The system's C library is the
// one thing every program links and needs none.  The installed copyright
// file, the AppStream metadata, the page's manifest and --version say MIT.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "install/program_run.h"
#include "temp_files.h"
#include "window/x_session.h"

namespace knifeedge {
namespace {

namespace fs = std::filesystem;
using install_test::ProgramRun;
using install_test::run_program;

const fs::path repository = fs::path(KNIFEEDGE_TEST_DATA).parent_path();

struct Notices {
    std::set<std::string> files;    // sonames and files of the entries
    std::vector<std::string> headers;  // a header, or a folder of headers ending in "/"
    bool covers_header(const std::string& header) const {
        for (const std::string& h : headers)
            if (h == header || (h.back() == '/' && header.rfind(h, 0) == 0)) return true;
        return false;
    }
};

Notices read_notices() {
    Notices notices;
    std::istringstream lines(testing::contents(repository / "THIRD-PARTY-NOTICES"));
    for (std::string line; std::getline(lines, line);) {
        for (const auto& [field, into] : {std::pair<std::string, bool>{"Files: ", true}, {"Headers: ", false}}) {
            if (line.rfind(field, 0) != 0) continue;
            std::istringstream words(line.substr(field.size()));
            for (std::string w; words >> w;) {
                if (into) notices.files.insert(w);
                else notices.headers.push_back(w);
            }
        }
    }
    return notices;
}

// The system's C library: every program links it.
bool c_library(const std::string& soname) {
    static const std::regex c(R"((libc|libm|libdl|libpthread|librt|libresolv|ld-linux-x86-64|ld-linux-aarch64|libmvec)\.so\.[0-9.]+)");
    return std::regex_match(soname, c);
}

// Headers of the C and C++ standards and of POSIX and Linux.
bool system_header(const std::string& header) {
    static const std::set<std::string> c_and_posix = {
        "assert.h", "ctype.h", "dirent.h", "dlfcn.h", "errno.h", "fcntl.h", "float.h", "limits.h", "locale.h",
        "math.h", "poll.h", "pwd.h", "signal.h", "spawn.h", "stdarg.h", "stddef.h", "stdint.h", "stdio.h",
        "stdlib.h", "string.h", "time.h", "unistd.h", "grp.h", "libgen.h", "sched.h", "termios.h", "wchar.h"};
    if (header.find('.') == std::string::npos && header.find('/') == std::string::npos) return true;  // C++
    return c_and_posix.count(header) > 0 || header.rfind("sys/", 0) == 0 || header.rfind("linux/", 0) == 0;
}

// A sanitizer's runtime: it comes with a build for tests only, and the
// loader names it as what dlopen'ed whatever the program loads.
bool sanitizer_runtime(const std::string& name) { return name.rfind("libasan.so", 0) == 0 || name.rfind("libubsan.so", 0) == 0; }

// The name of every object that `run` brought in for the program itself or
// its window module, besides the module.
std::set<std::string> direct_libraries(const ProgramRun& run) {
    std::set<std::string> names;
    for (const auto& [object, by] : run.brought_in) {
        const std::string by_name = fs::path(by).filename().string();
        if (by_name != "knifeedge" && by_name != "knifeedge-window.so" && !sanitizer_runtime(by_name)) continue;
        const std::string name = fs::path(object).filename().string();
        if (name != "knifeedge-window.so" && !sanitizer_runtime(name)) names.insert(name);
    }
    return names;
}

TEST(ThirdPartyNotices, NameEveryLibraryTheProgramAndItsModuleLinkOrLoad) {
    const Notices notices = read_notices();
    ASSERT_FALSE(notices.files.empty()) << "no entries read from THIRD-PARTY-NOTICES";
    const testing::TempFolder folder;
    std::ofstream(folder.path() / "session.keys", std::ios::binary) << install_test::short_session_keys;
    const std::string keys = (folder.path() / "session.keys").string();
    // A headless run that writes pictures loads everything the program
    // loads without a window.
    std::vector<ProgramRun> runs = {run_program(KNIFEEDGE_BINARY,
                                                {"--headless", "--keys", keys, "--dump", (folder.path() / "dump").string()},
                                                folder.path() / "headless", {}, {"DISPLAY", "WAYLAND_DISPLAY"})};
#if KNIFEEDGE_WITH_SDL
    std::optional<testing::XvfbServer> x;
    if (testing::have_program("Xvfb")) {
        x.emplace();
        ASSERT_TRUE(x->running()) << "Xvfb did not start";
        runs.push_back(run_program(KNIFEEDGE_BINARY, {"--keys", keys}, folder.path() / "window", {"SDL_AUDIODRIVER=dummy"}));
    } else {
        std::cout << "passed over: the window module's libraries (Xvfb is not installed)\n";
    }
#endif
    std::set<std::string> used;
    for (const ProgramRun& run : runs) {
        EXPECT_EQ(run.exit_status, 0) << run.stderr_text;
        ASSERT_FALSE(run.brought_in.empty()) << "no report from the dynamic loader";
        for (const std::string& name : direct_libraries(run)) used.insert(name);
    }
    // The executable carries the C++ runtime compiled in.
    if (KNIFEEDGE_STATIC_RUNTIME) used.insert({"libstdc++.so.6", "libgcc_s.so.1"});
    EXPECT_TRUE(used.count("libpng16.so.16")) << "the pictures' library was not seen";
    for (const std::string& name : used)
        if (!c_library(name)) EXPECT_TRUE(notices.files.count(name)) << name << " has no entry in THIRD-PARTY-NOTICES";
}

TEST(ThirdPartyNotices, NameEveryHeaderOfAnotherProjectTheSourcesIncludeAndEveryLibraryTheyLoad) {
    // Also the libraries that the sources load by name, which a run loads
    // only where they are installed and the session reaches them.
    const Notices notices = read_notices();
    static const std::regex include(R"(^\s*#\s*include\s*<([^>]+)>)");
    static const std::regex loaded(R"re(dlopen\("([^"]+)")re");
    int headers = 0;
    for (const auto& entry : fs::recursive_directory_iterator(repository / "src")) {
        const std::string extension = entry.path().extension().string();
        if (extension != ".cpp" && extension != ".h" && extension != ".c") continue;
        std::istringstream lines(testing::contents(entry.path()));
        for (std::string line; std::getline(lines, line);) {
            std::smatch m;
            if (std::regex_search(line, m, loaded))
                EXPECT_TRUE(notices.files.count(m[1].str()))
                    << entry.path().lexically_relative(repository).string() << " loads " << m[1].str()
                    << ", which no entry of THIRD-PARTY-NOTICES names";
            if (!std::regex_search(line, m, include)) continue;
            ++headers;
            const std::string header = m[1].str();
            if (!system_header(header))
                EXPECT_TRUE(notices.covers_header(header))
                    << entry.path().lexically_relative(repository).string() << " includes <" << header
                    << ">, which no entry of THIRD-PARTY-NOTICES names";
        }
    }
    EXPECT_GT(headers, 0);
}

TEST(ThirdPartyNotices, TheLicenceIsMitWhereverItIsStated) {
    EXPECT_EQ(testing::contents(repository / "LICENSE").rfind("MIT License\n\nCopyright (c) The knifeedge authors\n", 0), 0u);
    const fs::path data = fs::path(KNIFEEDGE_BUILD_DIR) / "data";
    const std::string copyright = testing::contents(data / "copyright");
    EXPECT_NE(copyright.find("Files: *\nCopyright: The knifeedge authors\nLicense: MIT\n"), std::string::npos) << copyright;
    EXPECT_NE(copyright.find("\nLicense: MIT\n Permission is hereby granted"), std::string::npos) << copyright;
    bool metainfo = false;
    for (const auto& entry : fs::directory_iterator(data))
        if (entry.path().string().find(".metainfo.xml") != std::string::npos) {
            metainfo = true;
            EXPECT_NE(testing::contents(entry.path()).find("<project_license>MIT</project_license>"), std::string::npos);
        }
    EXPECT_TRUE(metainfo);
    EXPECT_NE(testing::contents(repository / "web" / "manifest.webmanifest").find("\"license\": \"MIT\""), std::string::npos);
    const testing::TempFolder folder;
    const ProgramRun version = run_program(KNIFEEDGE_BINARY, {"--version"}, folder.path() / "version");
    EXPECT_EQ(version.exit_status, 0);
    EXPECT_NE(version.stdout_text.find("licence MIT"), std::string::npos) << version.stdout_text;
}

// The screen's glyphs are taken under the one licence of the font's two
// that fits an MIT program, the SIL Open Font License 1.1, whose condition
// is that its text go with every copy: the glyphs' own file, the notices
// and the package's copyright file all say so and carry the text.
TEST(ThirdPartyNotices, TheFontsGlyphsGoUnderTheOpenFontLicenceWithItsText) {
    const std::string font = testing::contents(repository / "src" / "screen" / "font_cp437.cpp");
    EXPECT_NE(font.substr(0, font.find("#include")).find("//   License: OFL-1.1\n"), std::string::npos);
    const std::string notices = testing::contents(repository / "THIRD-PARTY-NOTICES");
    const std::size_t unifont = notices.find("GNU Unifont");
    ASSERT_NE(unifont, std::string::npos);
    const std::string entry = notices.substr(unifont, notices.find("GCC runtime libraries") - unifont);
    EXPECT_NE(entry.find("\nLicense: OFL-1.1\nFiles: src/screen/font_cp437.cpp\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nSIL OPEN FONT LICENSE Version 1.1 - 26 February 2007\n"), std::string::npos);
    EXPECT_NE(entry.find("OTHER DEALINGS IN THE FONT SOFTWARE."), std::string::npos);
    const std::string copyright = testing::contents(fs::path(KNIFEEDGE_BUILD_DIR) / "data" / "copyright");
    const std::size_t files = copyright.find("Files: src/screen/font_cp437.cpp\n");
    ASSERT_NE(files, std::string::npos) << copyright;
    EXPECT_EQ(copyright.find("\nLicense: OFL-1.1\n", files), copyright.find("\nLicense:", files));
    EXPECT_NE(copyright.find("\nLicense: OFL-1.1\n SIL OPEN FONT LICENSE Version 1.1"), std::string::npos) << copyright;
    EXPECT_EQ(copyright.find("License: GPL-2"), std::string::npos) << copyright;
}

}  // namespace
}  // namespace knifeedge
