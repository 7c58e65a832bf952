// The executable against window modules that are not its own: each laid out
// as an installed tree would hold it (bin/knifeedge, lib/knifeedge/
// knifeedge-window.so) and each refused in one line on standard error, with
// status 2, before anything of a window: a module of another interface
// version, with both versions named; a module whose entry point fails, with
// its reason, read no further than its buffer; and a module whose library
// lacks a symbol the module uses, when it is loaded, not with a symbol
// lookup error at the first call, also a module built for lazy binding.
// The program's own module binds every symbol at load, and writes its
// reasons within the buffer it is given.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "install/program_run.h"
#include "platform/window/window_module.h"
#include "temp_files.h"
#include "window/x_session.h"

namespace knifeedge {
namespace {

namespace fs = std::filesystem;
using install_test::ProgramRun;
using install_test::run_program;

class ForeignModule : public testing::TempFolderTest {
protected:
    // The executable with `module` as its window module, and `library` beside
    // it when given; the window run with the short session's keys.  The
    // display named is never reached.
    ProgramRun run_with(const std::string& name, const fs::path& module, const fs::path& library = {}) {
        const fs::path prefix = root_ / name;
        fs::create_directories(prefix / "bin");
        fs::create_directories(prefix / "lib" / "knifeedge");
        fs::copy_file(KNIFEEDGE_BINARY, prefix / "bin" / "knifeedge");
        fs::copy_file(module, prefix / "lib" / "knifeedge" / KNIFEEDGE_WINDOW_MODULE_FILE);
        if (!library.empty()) fs::copy_file(library, prefix / "lib" / "knifeedge" / library.filename());
        const fs::path keys = prefix / "session.keys";
        std::ofstream(keys, std::ios::binary) << install_test::short_session_keys;
        return run_program((prefix / "bin" / "knifeedge").string(), {"--keys", keys.string()}, prefix / "run",
                           {"DISPLAY=:9999", "LD_LIBRARY_PATH=" + (prefix / "lib" / "knifeedge").string()},
                           {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
    }

    static void expect_refused(const ProgramRun& run, const std::vector<std::string>& words) {
        EXPECT_EQ(run.exit_status, 2) << run.stderr_text;
        EXPECT_EQ(install_test::line_count(run.stderr_text), 1) << run.stderr_text;
        EXPECT_EQ(run.stderr_text.rfind("knifeedge: cannot open a window: ", 0), 0u) << run.stderr_text;
        for (const std::string& w : words) EXPECT_NE(run.stderr_text.find(w), std::string::npos) << w << " in " << run.stderr_text;
        EXPECT_EQ(run.stdout_text, "");
    }
};

TEST_F(ForeignModule, OfAnotherInterfaceVersionIsRefusedNamingBothVersions) {
    const unsigned ours = KNIFEEDGE_WINDOW_INTERFACE_VERSION;
    const ProgramRun run = run_with("version", FAKE_MODULE_WRONG_VERSION);
    expect_refused(run, {"interface version " + std::to_string(ours + 1), "needs version " + std::to_string(ours)});
}

TEST_F(ForeignModule, WhoseEntryPointFailsIsRefusedWithItsReason) {
    const ProgramRun run = run_with("entry", FAKE_MODULE_ENTRY_FAILS);
    expect_refused(run, {"the fake module refuses to start"});
}

TEST_F(ForeignModule, WhoseReasonFillsTheBufferWithoutItsEndIsReadToTheBuffersEnd) {
    const ProgramRun run = run_with("unterminated", FAKE_MODULE_UNTERMINATED_REASON);
    // The buffer of 512 bytes holds 511 of the reason and the NUL the
    // program puts there itself; nothing after the buffer is read.
    expect_refused(run, {"cannot start (" + std::string(511, 'x') + "); "});
}

TEST_F(ForeignModule, WhoseLibraryLacksASymbolIsRefusedWhenLoaded) {
    // With the complete library the module loads and its entry point runs.
    const ProgramRun complete = run_with("complete", FAKE_MODULE_NEEDS_DEPENDENCY, FAKE_DEPENDENCY_COMPLETE);
    expect_refused(complete, {"the fake dependency was reached"});
    // With a library of the same name that lacks the symbol, dlopen refuses.
    const ProgramRun lacking = run_with("lacking", FAKE_MODULE_NEEDS_DEPENDENCY, FAKE_DEPENDENCY_LACKING);
    expect_refused(lacking, {"cannot be loaded", "knifeedge_fake_dependency_reason"});
    EXPECT_EQ(lacking.stderr_text.find("fake dependency was reached"), std::string::npos);
}

TEST_F(ForeignModule, BuiltForLazyBindingWhoseLibraryLacksASymbolIsRefusedWhenLoaded) {
    // The module itself asks for no binding at load: only the program's
    // dlopen binds its symbols then, instead of at the first call, where
    // the program would die of a symbol lookup error mid-session.
    const ProgramRun complete = run_with("lazy-complete", FAKE_MODULE_LAZY_NEEDS_DEPENDENCY, FAKE_DEPENDENCY_COMPLETE);
    expect_refused(complete, {"the fake dependency was reached"});
    const ProgramRun lacking = run_with("lazy-lacking", FAKE_MODULE_LAZY_NEEDS_DEPENDENCY, FAKE_DEPENDENCY_LACKING);
    expect_refused(lacking, {"cannot be loaded", "knifeedge_fake_dependency_reason"});
}

TEST(ProgramsOwnModule, WritesItsReasonWithinTheBufferItIsGiven) {
    // Without a display, open fails with a reason far longer than the
    // buffers here: each holds as much of it as fits with its NUL, and the
    // bytes after the size given stay as they were.
    const testing::SavedEnv display("DISPLAY"), wayland("WAYLAND_DISPLAY"), video("SDL_VIDEODRIVER");
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    void* module = dlopen(KNIFEEDGE_WINDOW_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    auto* entry = reinterpret_cast<knifeedge_window_module_fn*>(dlsym(module, KNIFEEDGE_WINDOW_ENTRY_NAME));
    ASSERT_NE(entry, nullptr);
    char entry_error[64] = "";
    const knifeedge_window_interface* table = entry(entry_error, sizeof entry_error);
    ASSERT_NE(table, nullptr) << entry_error;
    for (const std::size_t size : {std::size_t{1}, std::size_t{2}, std::size_t{8}, std::size_t{16}}) {
        char buffer[32];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(table->open(buffer, size), nullptr);
        EXPECT_EQ(std::strlen(buffer), size - 1) << size;
        for (std::size_t i = size; i < sizeof buffer; ++i) EXPECT_EQ(buffer[i], '#') << "byte " << i << " of a buffer of " << size;
    }
    char whole[512] = "";
    EXPECT_EQ(table->open(whole, sizeof whole), nullptr);
    EXPECT_NE(std::string(whole).find("display"), std::string::npos) << whole;
}

TEST(ProgramsOwnModule, BindsEverySymbolAtLoad) {
    if (!testing::have_program("readelf")) GTEST_SKIP() << "readelf is not installed (Debian package binutils)";
    const testing::CommandResult r = testing::run_command({"readelf", "--dynamic", KNIFEEDGE_WINDOW_MODULE});
    ASSERT_EQ(r.exit_status, 0);
    EXPECT_NE(r.out.find("BIND_NOW"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace knifeedge
