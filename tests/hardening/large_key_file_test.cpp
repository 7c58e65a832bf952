// A key file of the full 1 MiB through the headless program, a million keys
// that the main menu takes one by one (each a key it does not know, and a
// beep), then choice 5: the run ends as the dialogue ends, and the program
// holds it in small, bounded memory, far below the megabytes a string per
// key took.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <fcntl.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/keys/key_script.h"
#include "temp_files.h"

extern char** environ;

namespace knifeedge {
namespace {

// Largest resident set a headless run may reach with the largest key file.
constexpr long max_resident_kb = 16 * 1024;

struct Ended {
    int exit_status = -1;
    long max_resident_kb = 0;
};

Ended run_headless(const std::string& keys) {
    std::vector<std::string> arg_text = {KNIFEEDGE_BINARY, "--headless", "--keys", keys, "--no-session"};
    std::vector<char*> argv;
    for (auto& a : arg_text) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    Ended ended;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return ended;
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) ended.exit_status = WEXITSTATUS(status);
    ended.max_resident_kb = usage.ru_maxrss;  // kilobytes on Linux
    return ended;
}

TEST(LargeKeyFile, AMillionKeysRunToTheEndInSmallMemory) {
    testing::TempFolder folder;
    // Title key, the 200 mm f/6 mirror with the recommended zones, four
    // readings, the magnification kept: the main menu.
    const std::string to_menu = "x200\n1200\n\n\n\n\n\n\n0\n0.1\n0.2\n0.3\n\n";
    std::string text = to_menu + std::string(max_key_file_bytes - to_menu.size() - 1, '9') + "5";
    ASSERT_EQ(text.size(), max_key_file_bytes);
    const std::string keys = (folder.path() / "large.keys").string();
    std::ofstream(keys, std::ios::binary) << text;

    const Ended ended = run_headless(keys);
    EXPECT_EQ(ended.exit_status, 0);
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers' own memory hides the program's";
#else
    EXPECT_LT(ended.max_resident_kb, max_resident_kb);
#endif
}

}  // namespace
}  // namespace knifeedge
