// What the program maps into memory: --help, a headless session and every
// error path load no display, window or audio library, and no shared C++
// runtime (the executable carries its own), nor libpng and zlib unless
// they write pictures, as the loader itself reports it; a window does (under a private Xvfb), which
// shows that the report sees what dlopen brings in.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "install/program_run.h"
#include "temp_files.h"
#include "window/x_session.h"

namespace knifeedge {
namespace {

using install_test::ProgramRun;
using install_test::run_program;

class LoadedLibraries : public testing::TempFolderTest {
protected:
    void SetUp() override { std::ofstream(keys_, std::ios::binary) << install_test::short_session_keys; }
    const std::filesystem::path& dir_ = root_;
    const std::string keys_ = (dir_ / "session.keys").string();
};

struct WindowlessRun {
    const char* what;
    std::vector<std::string> args;  // "KEYS" stands for the session's key file, "DIR" for a dump folder
    int exit_status;
    bool pictures = false;  // writes pictures, and loads libpng for them
};

bool maps(const ProgramRun& run, std::string_view name) {
    for (const auto& object : run.loaded)
        if (std::filesystem::path(object).filename().string().find(name) != std::string::npos) return true;
    return false;
}

TEST_F(LoadedLibraries, RunsWithoutAWindowMapNoDisplayOrAudioLibrary) {
    const WindowlessRun runs[] = {
        {"--help", {"--help"}, 0},
        {"a headless session", {"--headless", "--keys", "KEYS"}, 0},
        {"a headless session with dumps", {"--headless", "--keys", "KEYS", "--dump", "DIR"}, 0, true},
        {"an unknown option", {"--no-such-option"}, 2},
        {"a missing key file", {"--headless", "--keys", "/nonexistent/keys"}, 2},
        {"--dump without --headless", {"--dump", "DIR"}, 2},
        {"a window without a display", {"--keys", "KEYS"}, 2},
    };
    int n = 0;
    for (const WindowlessRun& r : runs) {
        SCOPED_TRACE(r.what);
        const auto run_dir = dir_ / ("run" + std::to_string(++n));
        std::vector<std::string> args;
        for (const auto& a : r.args) args.push_back(a == "KEYS" ? keys_ : a == "DIR" ? (run_dir / "dump").string() : a);
        const ProgramRun run =
            run_program(KNIFEEDGE_BINARY, args, run_dir, {}, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
        EXPECT_EQ(run.exit_status, r.exit_status) << run.stderr_text;
        // The loader's report is there: the program's own C library at least.
        ASSERT_TRUE(maps(run, "libc.so")) << "no report from the dynamic loader";
        EXPECT_EQ(install_test::display_libraries(run), std::vector<std::string>{});
        // The executable carries its C++ runtime; libpng and zlib come only
        // with the first picture.
        if (KNIFEEDGE_STATIC_RUNTIME) {
            EXPECT_FALSE(maps(run, "libstdc++"));
            EXPECT_FALSE(maps(run, "libgcc_s"));
        }
        EXPECT_EQ(maps(run, "libpng"), r.pictures);
        EXPECT_EQ(maps(run, "libz."), r.pictures);
    }
}

#if KNIFEEDGE_WITH_SDL
TEST_F(LoadedLibraries, AWindowLoadsTheModuleAndSdlOnlyThen) {
    if (!testing::have_program("Xvfb")) GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
    testing::XvfbServer x;
    ASSERT_TRUE(x.running()) << "Xvfb did not start";
    const ProgramRun run = run_program(KNIFEEDGE_BINARY, {"--keys", keys_}, dir_ / "window", {"SDL_AUDIODRIVER=dummy"});
    EXPECT_EQ(run.exit_status, 0) << run.stderr_text;
    bool module = false, sdl = false;
    for (const auto& object : run.loaded) {
        module = module || std::filesystem::path(object).filename() == "knifeedge-window.so";
        sdl = sdl || object.find("libSDL2") != std::string::npos;
    }
    EXPECT_TRUE(module) << "the window module was not loaded";
    EXPECT_TRUE(sdl) << "SDL was not loaded";
}
#endif

}  // namespace
}  // namespace knifeedge
