// Running test steps in a child process: for limits that must not bind the test itself (file
// size, memory, a plain user's rights) and for steps that could block for good.
#pragma once

#include <csignal>

#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quillon::test {

// The status of a child stopped by its watchdog: the steps blocked.
inline constexpr int kChildBlocked = 99;

// Runs the steps in a child process and returns the int they return as its exit status (98
// when they throw). A child that has not ended after 20 seconds is stopped and gives
// kChildBlocked.
template <typename Steps> int InChild(Steps steps) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(20);
        int rc = 98;
        try {
            rc = steps();
        } catch (...) {
        }
        ::_exit(rc);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : kChildBlocked;
}

// Writes beyond the size fail with EFBIG instead of ending the process; for a child only.
inline void LimitFileSize(rlim_t bytes) {
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit {};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

// Drops to the user "nobody"; false when that is not allowed.
inline bool BecomeNobody() {
    return ::setgid(65534) == 0 && ::setuid(65534) == 0;
}

} // namespace quillon::test
