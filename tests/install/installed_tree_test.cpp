// The program as `cmake --install` lays it out in a prefix of the test's
// own: every file in its place; a headless session that dumps what the
// build tree's program dumps; a window under a private Xvfb that runs from
// the prefix alone; and with the window module gone or broken, headless
// runs still pass while the window says so in one line and exits with 2.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "install/program_run.h"
#include "window/x_session.h"

namespace knifeedge {
namespace {

namespace fs = std::filesystem;
using install_test::ProgramRun;
using install_test::run_program;

// The tree is installed once for all tests of this file.
class InstalledTree : public ::testing::Test {
protected:
    // Runs once, before the first test. The install's result is only stored here; SetUp checks it
    // for each test.
    static void SetUpTestSuite() {
        // The process id in the name keeps test processes that run at the same time out of each
        // other's trees.
        root_ = new fs::path(fs::temp_directory_path() / ("knifeedge-installed-" + std::to_string(getpid())));
        fs::create_directories(*root_);
        // Installing gets 120 seconds instead of run_program's default 60. Its logs go to the
        // install folder beside the prefix, so they do not mix with the installed files.
        install_run_ = new ProgramRun(run_program(
            KNIFEEDGE_CMAKE, {"--install", KNIFEEDGE_BUILD_DIR, "--prefix", (*root_ / "prefix").string()}, *root_ / "install",
            {}, {}, std::chrono::seconds(120)));
        // The temporary stream closes at the end of this statement, so the key file is complete
        // before any program reads it.
        std::ofstream(*root_ / "session.keys", std::ios::binary) << install_test::short_session_keys;
    }
    static void TearDownTestSuite() {
        // With an error code remove_all does not throw, so a folder that cannot be removed does
        // not fail the suite.
        std::error_code ec;
        fs::remove_all(*root_, ec);
        delete root_;
        delete install_run_;
    }
    // A failed install stops each test before its body, with the installer's own output as the
    // message.
    void SetUp() override { ASSERT_EQ(install_run_->exit_status, 0) << install_run_->stdout_text << install_run_->stderr_text; }

    static fs::path prefix() { return *root_ / "prefix"; }
    static std::string installed_binary() { return (prefix() / "bin" / "knifeedge").string(); }
    static fs::path module() { return prefix() / "lib" / "knifeedge" / "knifeedge-window.so"; }
    static std::string keys() { return (*root_ / "session.keys").string(); }
    static fs::path run_dir(const std::string& name) { return *root_ / name; }

    // A headless session of `binary` with its dumps; the dump folder's files by name.
    static ProgramRun headless(const std::string& binary, const fs::path& dir) {
        // The run's logs land in `dir` itself and the dumps one level below, so dump_files sees
        // the dumps alone. The exit status is left for the caller to check.
        return run_program(binary, {"--headless", "--keys", keys(), "--dump", (dir / "dump").string()}, dir);
    }

    // Static because GoogleTest builds a new fixture object for each test, while the installed
    // tree must outlive them all.
    static fs::path* root_;
    static ProgramRun* install_run_;
};

fs::path* InstalledTree::root_ = nullptr;
ProgramRun* InstalledTree::install_run_ = nullptr;

// The files of a dump folder and their contents.
std::vector<std::pair<std::string, std::string>> dump_files(const fs::path& dir) {
    std::vector<std::pair<std::string, std::string>> files;
    // A run that wrote no dumps gives an empty list here, where directory_iterator would throw.
    if (!fs::is_directory(dir)) return files;
    for (const auto& entry : fs::directory_iterator(dir))
        files.emplace_back(entry.path().filename().string(), testing::contents(entry.path()));
    // Directory order is unspecified; sorting by name lets two folders be compared with ==.
    std::sort(files.begin(), files.end());
    return files;
}

TEST_F(InstalledTree, EveryFileIsInItsPlace) {
    std::vector<std::string> expected = {
        "bin/knifeedge",
        "share/applications/knifeedge.desktop",
        "share/man/man1/knifeedge.1.gz",
        "share/doc/knifeedge/README.md",
        "share/doc/knifeedge/LICENSE",
        "share/doc/knifeedge/copyright",
        "share/doc/knifeedge/THIRD-PARTY-NOTICES",
        // The guide beside the README, where the README's links find it.
        "share/doc/knifeedge/docs/guide.md",
        "share/doc/knifeedge/docs/prompts.html",
        "share/doc/knifeedge/docs/pictures/10-curve.png",
    };
    // A build without SDL installs no window module, so none is expected.
    if (KNIFEEDGE_WITH_SDL) expected.push_back("lib/knifeedge/knifeedge-window.so");
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        expected.push_back("share/icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size) + "/apps/knifeedge.png");
    for (const auto& f : expected) EXPECT_TRUE(fs::is_regular_file(prefix() / f)) << f;
    // The file is found by its ending, whatever its full name. Each match adds 1, so both a
    // missing file and a second one fail.
    int metainfo = 0;
    if (fs::is_directory(prefix() / "share/metainfo"))
        for (const auto& entry : fs::directory_iterator(prefix() / "share/metainfo"))
            metainfo += entry.path().string().ends_with(".metainfo.xml");
    EXPECT_EQ(metainfo, 1) << "one AppStream file in share/metainfo";
    // is_regular_file says nothing of permissions, so the execute bit is checked apart.
    EXPECT_EQ(access(installed_binary().c_str(), X_OK), 0);
}

TEST_F(InstalledTree, TheMenuEntryOffersToContinueTheLastSession) {
    const std::string entry = testing::contents(prefix() / "share/applications/knifeedge.desktop");
    // The newlines on both sides make this match a whole line. The position splits the entry into
    // what stands before the action's group and the group itself.
    const std::size_t group = entry.find("\n[Desktop Action continue-last-session]\n");
    ASSERT_NE(group, std::string::npos) << entry;
    // The slice stops short of the newline in front of the group header, so the Actions line
    // matches only if another line, even a blank one, follows it before the header.
    EXPECT_NE(entry.substr(0, group).find("\nActions=continue-last-session;\n"), std::string::npos) << entry;
    const std::string action = entry.substr(group);
    EXPECT_NE(action.find("\nName=Continue last session\n"), std::string::npos) << action;
    EXPECT_NE(action.find("\nExec=knifeedge --resume\n"), std::string::npos) << action;
}

TEST_F(InstalledTree, HeadlessSessionDumpsWhatTheBuildTreeDumpsAndUsesNothingOfIt) {
    const ProgramRun built = headless(KNIFEEDGE_BINARY, run_dir("built"));
    const ProgramRun installed = headless(installed_binary(), run_dir("installed"));
    ASSERT_EQ(built.exit_status, 0) << built.stderr_text;
    ASSERT_EQ(installed.exit_status, 0) << installed.stderr_text;
    const auto built_dumps = dump_files(run_dir("built") / "dump");
    // Checked before the comparison, since two empty lists would also be equal.
    ASSERT_EQ(built_dumps.size(), 7u) << "two screens of three files, and tones.txt";
    EXPECT_TRUE(built_dumps == dump_files(run_dir("installed") / "dump"));
    // rfind with position 0 matches only at the start of the path, so a result of 0 means that the
    // object lies under the build folder.
    for (const auto& object : installed.loaded)
        EXPECT_NE(object.rfind(KNIFEEDGE_BUILD_DIR, 0), 0u) << object << " comes from the build tree";
}

#if KNIFEEDGE_WITH_SDL
TEST_F(InstalledTree, WindowRunsFromThePrefixAlone) {
    if (!testing::have_program("Xvfb")) GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
    testing::XvfbServer x;
    ASSERT_TRUE(x.running()) << "Xvfb did not start";
    // The whole session comes from the key file, ending with choice 5.
    const ProgramRun run = run_program(installed_binary(), {"--keys", keys()}, run_dir("window"), {"SDL_AUDIODRIVER=dummy"});
    EXPECT_EQ(run.exit_status, 0) << run.stderr_text;
    bool module_from_prefix = false;
    for (const auto& object : run.loaded) {
        // The loader reports a path as it was given:
        // prefix/bin/../lib/knifeedge/knifeedge-window.so becomes
        // prefix/lib/knifeedge/knifeedge-window.so and then equals module().
        module_from_prefix = module_from_prefix || fs::path(object).lexically_normal() == module();
        EXPECT_NE(object.rfind(KNIFEEDGE_BUILD_DIR, 0), 0u) << object << " comes from the build tree";
    }
    EXPECT_TRUE(module_from_prefix) << "the window module was not loaded from " << module();
}

// Last in the file: it takes the module away from the installed tree.
TEST_F(InstalledTree, WithoutAUsableModuleHeadlessPassesAndTheWindowSaysSoInOneLine) {
    if (!testing::have_program("Xvfb")) GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
    // A window run without a display exits with 2 as well, so a display is provided to leave the
    // module as the cause.
    testing::XvfbServer x;
    ASSERT_TRUE(x.running()) << "Xvfb did not start";
    struct Breakage {
        const char* what;
        void (*apply)(const fs::path& module);
    };
    // The order matters little to the program but the cases share one path: the first removes the
    // file, the second creates it again with text that the loader cannot accept.
    const Breakage breakages[] = {
        {"the module deleted", [](const fs::path& m) { fs::remove(m); }},
        {"the module no shared object", [](const fs::path& m) { std::ofstream(m, std::ios::binary) << "not ELF\n"; }},
    };
    int n = 0;
    for (const Breakage& b : breakages) {
        SCOPED_TRACE(b.what);
        b.apply(module());
        // n goes up here and is reused below, giving broken-headless1 and broken-window1, then
        // broken-headless2 and broken-window2. With separate folders the second pass cannot count
        // the first one's dumps.
        const ProgramRun session = headless(installed_binary(), run_dir("broken-headless" + std::to_string(++n)));
        EXPECT_EQ(session.exit_status, 0) << session.stderr_text;
        EXPECT_EQ(dump_files(run_dir("broken-headless" + std::to_string(n)) / "dump").size(), 7u);

        const ProgramRun window = run_program(installed_binary(), {"--keys", keys()}, run_dir("broken-window" + std::to_string(n)));
        EXPECT_EQ(window.exit_status, 2);
        // line_count counts newlines, so the message must end in one and nothing else may be
        // printed to stderr.
        EXPECT_EQ(install_test::line_count(window.stderr_text), 1) << window.stderr_text;
        EXPECT_NE(window.stderr_text.find("--headless"), std::string::npos) << window.stderr_text;
        EXPECT_NE(window.stderr_text.find("window module"), std::string::npos) << window.stderr_text;
        // The run must give up before any display or audio library is mapped.
        EXPECT_EQ(install_test::display_libraries(window), std::vector<std::string>{});
    }
}
#endif

}  // namespace
}  // namespace knifeedge
