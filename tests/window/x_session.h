// An X server of the window tests' own: a fresh Xvfb on a free display,
// the X tools they drive it with (xdotool types and resizes, xwd reads the
// window's pixels back), and the XWD picture those pixels arrive in.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace knifeedge::testing {

// Whether `program` is found along PATH.
inline bool have_program(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    return false;
}

struct CommandResult {
    int exit_status = -1;  // -1 when it did not start or died of a signal
    std::string out;       // standard output, bytes as they came
};

// Runs argv[0] from PATH with the environment of this process, standard
// output captured, standard error passed through.
inline CommandResult run_command(const std::vector<std::string>& argv) {
    CommandResult result;
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[1]);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipe_fds[1]);
    if (rc != 0) {
        close(pipe_fds[0]);
        return result;
    }
    char buffer[65536];
    for (ssize_t n; (n = read(pipe_fds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        result.out.append(buffer, static_cast<std::size_t>(n));
    }
    close(pipe_fds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
    return result;
}

// A command started in the background (standard output to /dev/null), for
// typing while the test keeps polling the window: X lookups of keys that
// xdotool maps only for the moment of the press need a reader that is
// listening at that moment.
class BackgroundCommand {
public:
    explicit BackgroundCommand(const std::vector<std::string>& argv) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        if (posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~BackgroundCommand() {
        if (pid_ > 0 && !finished()) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    BackgroundCommand(const BackgroundCommand&) = delete;
    BackgroundCommand& operator=(const BackgroundCommand&) = delete;

    bool finished() {
        if (pid_ <= 0 || done_) return true;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            done_ = true;
            if (WIFEXITED(status)) exit_status_ = WEXITSTATUS(status);
        }
        return done_;
    }
    int exit_status() const { return exit_status_; }

private:
    pid_t pid_ = -1;
    bool done_ = false;
    int exit_status_ = -1;
};

// Xvfb with one 24-bit screen, started on a display number it picks itself;
// DISPLAY of this process points at it while it lives.
class XvfbServer {
public:
    explicit XvfbServer(int width_px = 1024, int height_px = 768) {
        if (!have_program("Xvfb")) return;
        int fds[2];
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The read end may itself be descriptor 3: close it before the dup.
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        if (fds[1] != 3) posix_spawn_file_actions_addclose(&actions, fds[1]);
        const std::string geometry = std::to_string(width_px) + "x" + std::to_string(height_px) + "x24";
        std::vector<std::string> argv = {"Xvfb", "-displayfd", "3", "-screen", "0", geometry, "-nolisten", "tcp",
                                         "-noreset"};
        std::vector<char*> args;
        for (auto& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        const int rc = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, args.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (rc != 0) {
            pid_ = -1;
            close(fds[0]);
            return;
        }
        // Xvfb writes the display number once it accepts clients.
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline && number.find('\n') == std::string::npos) {
            if (poll(&p, 1, 200) <= 0) continue;
            char c[16];
            const ssize_t n = read(fds[0], c, sizeof c);
            if (n <= 0) break;
            number.append(c, static_cast<std::size_t>(n));
        }
        close(fds[0]);
        if (number.find('\n') == std::string::npos) return;
        display_ = ":" + number.substr(0, number.find('\n'));
        const char* old = std::getenv("DISPLAY");
        if (old) old_display_ = old;
        setenv("DISPLAY", display_.c_str(), 1);
    }

    ~XvfbServer() {
        if (old_display_) setenv("DISPLAY", old_display_->c_str(), 1);
        else unsetenv("DISPLAY");
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
    }
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // Ends the server now, as a display that is lost: every client's
    // connection breaks.
    void stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }

    bool running() const { return !display_.empty(); }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
    std::optional<std::string> old_display_;
};

// A picture read through X: 0xRRGGBB per pixel, row by row.
struct XPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> rgb;
    std::uint32_t at(int x, int y) const { return rgb[static_cast<std::size_t>(y) * width + x]; }
};

// An XWD file of a 24- or 32-bit true-colour picture (what xwd writes for
// Xvfb's screen); nullopt for anything else.
inline std::optional<XPicture> parse_xwd(const std::string& data) {
    auto card32 = [&](std::size_t index) {
        const auto* p = reinterpret_cast<const unsigned char*>(data.data()) + 4 * index;
        return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
    };
    if (data.size() < 100) return std::nullopt;
    const std::uint32_t header_size = card32(0), version = card32(1), format = card32(2);
    const std::uint32_t width = card32(4), height = card32(5), byte_order = card32(7);
    const std::uint32_t bits_per_pixel = card32(11), bytes_per_line = card32(12);
    const std::uint32_t masks[3] = {card32(14), card32(15), card32(16)};
    const std::uint32_t ncolours = card32(19);
    if (version != 7 || format != 2 || bits_per_pixel != 32 || width > 16384 || height > 16384) return std::nullopt;
    const std::size_t start = header_size + 12ull * ncolours;
    if (data.size() < start + static_cast<std::size_t>(bytes_per_line) * height) return std::nullopt;
    XPicture picture{static_cast<int>(width), static_cast<int>(height), {}};
    picture.rgb.resize(static_cast<std::size_t>(width) * height);
    auto channel = [](std::uint32_t v, std::uint32_t mask) {
        if (mask == 0) return 0u;
        int shift = 0;
        while (((mask >> shift) & 1u) == 0) ++shift;
        return ((v & mask) >> shift) & 0xFFu;
    };
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const auto* p = reinterpret_cast<const unsigned char*>(data.data()) + start + y * bytes_per_line + 4 * x;
            const std::uint32_t v = byte_order == 0
                ? (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0]
                : (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
            picture.rgb[y * width + x] =
                (channel(v, masks[0]) << 16) | (channel(v, masks[1]) << 8) | channel(v, masks[2]);
        }
    }
    return picture;
}

// The title of the window `window_id` as X holds it (UTF-8), without its
// line end.
inline std::string window_title(const std::string& window_id) {
    std::string title = run_command({"xdotool", "getwindowname", window_id}).out;
    while (!title.empty() && title.back() == '\n') title.pop_back();
    return title;
}

// The title of the window `window_id` once it is `want`, or as it stands
// when `timeout` has passed: the window sets its title a little after the
// program has found the problem.
inline std::string title_once(const std::string& window_id, const std::string& want,
                              std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string title = window_title(window_id);
    while (title != want && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        title = window_title(window_id);
    }
    return title;
}

// The X id of a window named `name`, or else of the class `name` (the
// program's window, whatever problem its title shows; X's name search
// passes over a title in UTF-8), now; empty when there is none.
inline std::string window_id_of(const std::string& name) {
    for (const char* by : {"--name", "--class"}) {
        const CommandResult r = run_command({"xdotool", "search", by, "^" + name + "$"});
        if (r.exit_status == 0 && !r.out.empty()) return r.out.substr(0, r.out.find('\n'));
    }
    return {};
}

// The X id of the first window found by window_id_of, waiting up to ten
// seconds for it to appear; empty when none does.
inline std::string find_window(const std::string& name) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        const std::string id = window_id_of(name);
        if (!id.empty()) return id;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return {};
}

// Waits up to ten seconds until window_id_of finds none any more:
// the X server takes down a killed program's window only once it sees the
// connection closed.  True when none is left.
inline bool wait_window_gone(const std::string& name) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        if (window_id_of(name).empty()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// The window's contents as X holds them.
inline std::optional<XPicture> read_window(const std::string& window_id) {
    const CommandResult r = run_command({"xwd", "-silent", "-id", window_id});
    if (r.exit_status != 0) return std::nullopt;
    return parse_xwd(r.out);
}

}  // namespace knifeedge::testing
