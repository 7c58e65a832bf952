// Tests that run the program as another user, to see a permission refused
// that root would be granted, need that user to reach the program: a tree
// checked out in a folder only its owner may enter cannot be run by
// anybody else.  Such a test passes over its case then, and says so.
#pragma once

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace knifeedge::testing {

// The user id root tests run as when they need a user without privileges.
inline constexpr uid_t nobody_uid = 65534;

// Whether user `uid` (with the group of the same number) may run `binary`.
inline bool user_can_run(uid_t uid, const std::string& binary) {
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(uid) != 0 || setuid(uid) != 0) _exit(2);
        _exit(access(binary.c_str(), X_OK) == 0 ? 0 : 1);
    }
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace knifeedge::testing
