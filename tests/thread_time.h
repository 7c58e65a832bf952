// The processor time the calling thread has used: the work a piece of code
// does, which other processes on a busy machine do not stretch as they
// stretch the time on the clock.
#pragma once

#include <time.h>

#include <chrono>

namespace knifeedge::testing {

inline std::chrono::nanoseconds thread_time() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

}  // namespace knifeedge::testing
