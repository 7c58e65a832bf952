// Running a knifeedge binary as a user would, and seeing which shared
// objects the dynamic loader mapped into it: LD_DEBUG=files makes the loader
// itself log every object it loads, dlopen included, into a file of the
// test's own.  A run without a window must map no display or audio library.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "child_wait.h"
#include "temp_files.h"

extern char** environ;

namespace knifeedge::install_test {

struct ProgramRun {
    int exit_status = -1;  // -1: killed after the time limit, or did not start
    std::string stdout_text;
    std::string stderr_text;
    std::vector<std::string> loaded;  // every object the loader mapped, as it names them
    // Each object the loader brought in, with the object that needed it or
    // loaded it with dlopen.
    std::vector<std::pair<std::string, std::string>> brought_in;
};

// Runs `binary args...` in `dir` with `environment` (NAME=VALUE) added to
// this process's own, minus the names in `unset`.
inline ProgramRun run_program(const std::string& binary, const std::vector<std::string>& args,
                              const std::filesystem::path& dir, const std::vector<std::string>& environment = {},
                              const std::vector<std::string>& unset = {},
                              std::chrono::seconds limit = std::chrono::seconds(60)) {
    ProgramRun run;
    std::filesystem::create_directories(dir);
    const auto ld_log = dir / "ld";
    std::vector<std::string> env_text = {"LD_DEBUG=files", "LD_DEBUG_OUTPUT=" + ld_log.string()};
    // A window's session files stay in `dir`, never in the user's own data
    // folder, unless the caller names another.
    const bool own_data_home = std::none_of(environment.begin(), environment.end(), [](const std::string& e) {
        return e.rfind("XDG_DATA_HOME=", 0) == 0;
    });
    if (own_data_home) env_text.push_back("XDG_DATA_HOME=" + (dir / "data").string());
    env_text.insert(env_text.end(), environment.begin(), environment.end());
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        const std::string name = entry.substr(0, entry.find('='));
        bool drop = name == "LD_DEBUG" || name == "LD_DEBUG_OUTPUT" || (own_data_home && name == "XDG_DATA_HOME");
        for (const auto& u : unset) drop = drop || name == u;
        for (const auto& added : environment) drop = drop || added.rfind(name + "=", 0) == 0;
        if (!drop) env_text.push_back(entry);
    }
    std::vector<char*> env;
    for (auto& e : env_text) env.push_back(e.data());
    env.push_back(nullptr);
    std::vector<std::string> arg_text = {binary};
    arg_text.insert(arg_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : arg_text) argv.push_back(a.data());
    argv.push_back(nullptr);

    const auto out_path = dir / "stdout.log";
    const auto err_path = dir / "stderr.log";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return run;

    const std::optional<int> status = testing::wait_within(pid, limit, std::chrono::milliseconds(5));
    if (status && WIFEXITED(*status)) run.exit_status = WEXITSTATUS(*status);
    run.stdout_text = testing::contents(out_path);
    run.stderr_text = testing::contents(err_path);
    // The loader writes to <LD_DEBUG_OUTPUT>.<pid>: "file=NAME [0];  generating
    // link map" for every object it maps.
    const std::string log = testing::contents(ld_log.string() + "." + std::to_string(pid));
    static const std::regex mapped(R"(file=(\S+) \[\d+\];  generating link map)");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), mapped); it != std::sregex_iterator(); ++it)
        run.loaded.push_back((*it)[1].str());
    static const std::regex by(R"(file=(\S+) \[\d+\];  (?:needed|dynamically loaded) by (\S+) \[)");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), by); it != std::sregex_iterator(); ++it)
        run.brought_in.emplace_back((*it)[1].str(), (*it)[2].str());
    return run;
}

// The objects of `run` that belong to a display, window or audio system.
inline std::vector<std::string> display_libraries(const ProgramRun& run) {
    static const std::regex display(R"((SDL|X11|Xext|Xrandr|Xcursor|Xi\.|Xfixes|Xss|xcb|wayland|xkbcommon|decor|pulse|asound|pipewire|jack|sndio|GL|EGL|drm|gbm|dbus|udev))",
                                    std::regex::icase);
    std::vector<std::string> found;
    for (const auto& object : run.loaded)
        if (std::regex_search(std::filesystem::path(object).filename().string(), display)) found.push_back(object);
    return found;
}

inline int line_count(const std::string& text) {
    int n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

// The keys of a short session in a key file: a 200 mm f/6 sphere with the
// recommended zones and radii, four readings, the magnification kept, the
// results table, then the end (choice 5).
inline const char* short_session_keys = "x200\n1200\n\n\n\n\n\n\n0\n0.1\n0.2\n0.3\n\n1<shot> 5";

}  // namespace knifeedge::install_test
