// A key file of the full 1 MiB through the headless program, a million keys
// that the main menu takes one by one (each a key it does not know, and a
// beep), then choice 5: the run ends as the dialogue ends, and the program
// holds it in small, bounded memory, far below the megabytes a string per
// key took.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <fstream>
#include <string>

#include "e2e/session.h"
#include "platform/keys/key_script.h"
#include "temp_files.h"

namespace knifeedge {
namespace {

// Largest resident set a headless run may reach with the largest key file.
constexpr long max_resident_kb = 16 * 1024;

TEST(LargeKeyFile, AMillionKeysRunToTheEndInSmallMemory) {
    testing::TempFolder folder;
    // Title key, the 200 mm f/6 mirror with the recommended zones, four
    // readings, the magnification kept: the main menu.
    const std::string to_menu = "x200\n1200\n\n\n\n\n\n\n0\n0.1\n0.2\n0.3\n\n";
    const std::string text = to_menu + std::string(max_key_file_bytes - to_menu.size() - 1, '9') + "5";
    ASSERT_EQ(text.size(), max_key_file_bytes);
    const std::string keys = (folder.path() / "large.keys").string();
    std::ofstream(keys, std::ios::binary) << text;

    std::string out, err;
    rusage usage{};
    const int status = e2e::run_binary({"--headless", "--keys", keys, "--no-session"}, folder.path(), out, err,
                                       std::chrono::seconds(120), &usage);
    EXPECT_EQ(status, 0) << err;
    EXPECT_EQ(err, "");
    // The sanitizers' own memory would hide the program's.
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_LT(usage.ru_maxrss, max_resident_kb);  // kilobytes on Linux
#endif
}

}  // namespace
}  // namespace knifeedge
