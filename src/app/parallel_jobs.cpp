// A count of jobs in; each run once by one of a few threads, the next job
// taken from one shared counter.  An exception in a job ends the program,
// as one on the caller's thread would.
#include "app/parallel_jobs.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace knifeedge {

analysis::JobRunner thread_jobs(unsigned threads) {
    return [threads](std::size_t count, const std::function<void(std::size_t)>& job) {
        std::atomic<std::size_t> next{0};
        auto work = [&] {
            for (std::size_t i = next++; i < count; i = next++) job(i);
        };
        const std::size_t workers =
            std::min<std::size_t>({threads, count, std::max(1u, std::thread::hardware_concurrency())});
        std::vector<std::thread> others;
        for (std::size_t k = 1; k < workers; ++k) others.emplace_back(work);
        work();
        for (std::thread& t : others) t.join();
    };
}

}  // namespace knifeedge
