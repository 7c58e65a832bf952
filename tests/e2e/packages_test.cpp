// The Debian packages the scripts ask for: scripts/run.sh only what building
// and running the program needs, scripts/test.sh that and everything the
// tests and benchmarks use.  The scripts run as a user without the packages
// would (dpkg-query knows none, the user is not root): they name what is
// missing and stop before building anything.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "e2e/session.h"
#include "temp_files.h"
#include "window/x_session.h"

namespace knifeedge::e2e {
namespace {

const std::filesystem::path project_root = std::filesystem::path(KNIFEEDGE_TEST_DATA).parent_path();

const std::set<std::string> run_needs = {"cmake", "g++", "make", "pkg-config", "libsdl2-dev", "libpng-dev"};
const std::set<std::string> only_tests_use = {"libgtest-dev", "libgmock-dev", "libbenchmark-dev",
                                              "xvfb",         "xdotool",      "x11-apps",
                                              "python3-pandas"};

class PackageLists : public testing::TempFolderTest {
protected:
    void SetUp() override {
        // No package is installed, and the user is no root.
        write_stub("dpkg-query", "#!/bin/sh\nexit 1\n");
        write_stub("id", "#!/bin/sh\necho 1000\n");
    }

    void write_stub(const std::string& name, const std::string& text) {
        const auto path = stubs_ / name;
        std::ofstream(path) << text;
        chmod(path.c_str(), 0755);
    }

    // The packages a script says are missing, and its exit status.
    std::set<std::string> asked_for(const std::string& script, int& status) {
        const std::string command = "PATH='" + stubs_.string() + "':\"$PATH\" sh '" +
                                    (project_root / "scripts" / script).string() + "' 2>&1";
        const auto r = testing::run_command({"sh", "-c", command});
        status = r.exit_status;
        std::set<std::string> packages;
        const std::string marker = "These Debian packages are missing:";
        const auto at = r.out.find(marker);
        EXPECT_NE(at, std::string::npos) << script << " said:\n" << r.out;
        if (at == std::string::npos) return packages;
        std::istringstream line(r.out.substr(at + marker.size(), r.out.find('\n', at) - at - marker.size()));
        for (std::string p; line >> p;) packages.insert(p);
        return packages;
    }

    const std::filesystem::path& stubs_ = root_;
};

TEST_F(PackageLists, RunScriptAsksForWhatRunningNeedsAndNothingThatOnlyTestsUse) {
    int status = 0;
    const std::set<std::string> asked = asked_for("run.sh", status);
    EXPECT_EQ(status, 1);
    for (const auto& p : run_needs) EXPECT_TRUE(asked.count(p)) << p << " is not asked for";
    for (const auto& p : only_tests_use) EXPECT_FALSE(asked.count(p)) << p << " is asked for just to run";
}

TEST_F(PackageLists, TestScriptAsksForEverythingTheTestsUse) {
    int status = 0;
    const std::set<std::string> asked = asked_for("test.sh", status);
    EXPECT_EQ(status, 1);
    for (const auto& set : {run_needs, only_tests_use})
        for (const auto& p : set) EXPECT_TRUE(asked.count(p)) << p << " is not asked for";
}

TEST(RunBuild, ConfiguresWithoutGoogleTestOrGoogleBenchmark) {
    // The options run.sh builds with, with the test libraries out of reach:
    // the configuration must not look for them.
    const std::string run_sh = testing::contents(project_root / "scripts" / "run.sh");
    for (const char* option : {"-DKNIFEEDGE_TESTS=OFF", "-DKNIFEEDGE_BENCHMARKS=OFF"})
        ASSERT_NE(run_sh.find(option), std::string::npos) << "run.sh builds without " << option;
    const testing::TempFolder build_folder;
    const std::filesystem::path& build = build_folder.path();
    const auto r = testing::run_command(
        {"sh", "-c",
         "cmake -S '" + project_root.string() + "' -B '" + build.string() +
             "' -DKNIFEEDGE_TESTS=OFF -DKNIFEEDGE_BENCHMARKS=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON "
             "-DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON 2>&1"});
    EXPECT_EQ(r.exit_status, 0) << r.out;
}

}  // namespace
}  // namespace knifeedge::e2e
