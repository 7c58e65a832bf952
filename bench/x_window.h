// The program's window as a person sees it, for the start-up and idle
// figures: an Xvfb of the benchmark's own, the knifeedge window found by its
// name, and its pixels read back through Xlib and compared with a frame of
// the screen scaled as the window shows it.
#pragma once

#include <poll.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"

namespace knifeedge::bench {

// What a frame looks like on the desktop: 8-bit red, green and blue per
// pixel, 0xRRGGBB, row by row.
struct ExpectedFrame {
    int width_px = 0;
    int height_px = 0;
    std::vector<std::uint32_t> rgb;
    // A row with many lit pixels: read first, alone, so that a poll costs the
    // X server one row until the frame is likely there.
    int probe_row = 0;
};

// An Xvfb on a display number it picks itself, 1920 x 1080 like a common
// desktop, so the window opens at twice the screen's size.
class XvfbServer {
public:
    XvfbServer() {
        int fds[2];
        if (pipe(fds) != 0) return;
        // Xvfb writes its display number to descriptor 3 once it accepts
        // clients; the pipe's write end is handed to it as that descriptor.
        const std::string xvfb = find_program("Xvfb");
        if (xvfb.empty()) {
            close(fds[0]);
            close(fds[1]);
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        if (fds[1] != 3) posix_spawn_file_actions_addclose(&actions, fds[1]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        std::vector<std::string> argv = {xvfb,  "-displayfd", "3",          "-screen", "0",
                                         "1920x1080x24", "-nolisten", "tcp", "-noreset"};
        std::vector<char*> args;
        for (auto& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (pid_ > 0 && std::chrono::steady_clock::now() < deadline && number.find('\n') == std::string::npos) {
            if (poll(&p, 1, 200) <= 0) continue;
            char c[16];
            const ssize_t n = read(fds[0], c, sizeof c);
            if (n <= 0) break;
            number.append(c, static_cast<std::size_t>(n));
        }
        close(fds[0]);
        if (number.find('\n') != std::string::npos) display_ = ":" + number.substr(0, number.find('\n'));
    }
    ~XvfbServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
    }
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // Empty when Xvfb is missing or did not start.
    const std::string& display() const { return display_; }

    static std::string find_program(const std::string& name) {
        const char* path = std::getenv("PATH");
        std::string dirs = path ? path : "/usr/bin:/bin";
        for (std::size_t start = 0; start <= dirs.size();) {
            const std::size_t end = std::min(dirs.find(':', start), dirs.size());
            const std::string candidate = dirs.substr(start, end - start) + "/" + name;
            if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate;
            start = end + 1;
        }
        return {};
    }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// A connection to the X server that reads the window named "knifeedge".
// Xlib stays in x_window.cpp: its macros would clash with the program's names.
class WindowReader {
public:
    explicit WindowReader(const std::string& display);
    ~WindowReader();
    WindowReader(const WindowReader&) = delete;
    WindowReader& operator=(const WindowReader&) = delete;

    bool connected() const;

    // Whether the window is mapped and shows `frame` exactly as the
    // platform scales it: every screen pixel sampled at the centre of its
    // square of window pixels.
    bool shows(const ExpectedFrame& frame);

private:
    struct Connection;
    std::unique_ptr<Connection> x_;
};

}  // namespace knifeedge::bench
