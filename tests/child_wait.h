// Waiting for a child process of a test with a time limit: the child that
// is still running when the limit has passed is killed, so that a hung
// program fails its test instead of stopping the whole run.
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <chrono>
#include <optional>
#include <thread>

namespace knifeedge::testing {

// The wait status of `pid` once it has ended, or nullopt when it ran past
// `limit` and was killed.  Polls every `poll`.  `usage`, when given, gets
// the kernel's account of what the child cost.
inline std::optional<int> wait_within(pid_t pid, std::chrono::steady_clock::duration limit,
                                      std::chrono::milliseconds poll, rusage* usage = nullptr) {
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (wait4(pid, &status, WNOHANG, usage) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return std::nullopt;
        }
        std::this_thread::sleep_for(poll);
    }
    return status;
}

}  // namespace knifeedge::testing
