// Starting the knifeedge binary as a child and reading what it cost: wall
// time from the exec to its end, processor time (user and system) and its
// largest resident set, from the kernel's account of the child.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace knifeedge::bench {

struct ChildCost {
    int exit_status = -1;  // -1 when it did not start or died of a signal
    double wall_s = 0;
    double cpu_s = 0;
    double max_resident_mb = 0;
};

class Child {
public:
    // argv[0] is a path; `environment` entries NAME=VALUE are added to this
    // process's own.  Standard output and error go to /dev/null.
    explicit Child(const std::vector<std::string>& argv, const std::vector<std::string>& environment = {}) {
        std::vector<std::string> env_text(environment);
        for (char** e = environ; *e; ++e) env_text.emplace_back(*e);
        std::vector<char*> env;
        for (auto& e : env_text) env.push_back(e.data());
        env.push_back(nullptr);
        std::vector<std::string> arg_text(argv);
        std::vector<char*> args;
        for (auto& a : arg_text) args.push_back(a.data());
        args.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        started_ = std::chrono::steady_clock::now();
        if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), env.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Child() {
        if (running()) {
            kill(pid_, SIGKILL);
            wait();
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    std::chrono::steady_clock::time_point started_at() const { return started_; }
    bool running() const { return pid_ > 0 && !cost_; }

    // True once the child has ended (reaped without waiting).
    bool ended() {
        if (!running()) return true;
        return reap(WNOHANG);
    }
    // Waits for the end and returns what the child cost.
    ChildCost wait() {
        if (running()) reap(0);
        return cost_ ? *cost_ : ChildCost{};
    }
    // Ends the child (SIGTERM, as a desktop closing it would) and reaps it.
    ChildCost stop() {
        if (running()) kill(pid_, SIGTERM);
        return wait();
    }

private:
    bool reap(int options) {
        int status = 0;
        rusage usage{};
        pid_t r;
        while ((r = wait4(pid_, &status, options, &usage)) < 0 && errno == EINTR) {
        }
        if (r != pid_) return false;
        ChildCost c;
        c.wall_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
        if (WIFEXITED(status)) c.exit_status = WEXITSTATUS(status);
        c.cpu_s = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
                  usage.ru_stime.tv_usec / 1e6;
        c.max_resident_mb = usage.ru_maxrss / 1024.0;  // kilobytes on Linux
        cost_ = c;
        return true;
    }

    pid_t pid_ = -1;
    std::chrono::steady_clock::time_point started_;
    std::optional<ChildCost> cost_;
};

}  // namespace knifeedge::bench
