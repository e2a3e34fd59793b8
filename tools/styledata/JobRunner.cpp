// Independent jobs run on a few threads, their reports handed on in the order the jobs were given.
#include "tools/styledata/JobRunner.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

void RunJobs(const std::vector<DataJob>& jobs, int threads,
             const std::function<void(const std::string&)>& report) {
    // An empty slot means the job is not done yet; a finished job fills it even with an empty
    // text.
    std::vector<std::optional<std::string>> reports(jobs.size());
    std::atomic<std::size_t> next{0};
    std::mutex mutex;
    std::condition_variable done;
    const auto work = [&] {
        // The atomic increment hands out each number once, so no job runs twice.
        for (std::size_t i = next++; i < jobs.size(); i = next++) {
            std::string text = jobs[i]();
            const std::lock_guard<std::mutex> lock(mutex);
            reports[i] = std::move(text);
            done.notify_one();
        }
    };
    // With 3 jobs and 8 threads this gives 3; without jobs, one thread that ends at once.
    const int count = std::clamp(threads, 1, static_cast<int>(std::max<std::size_t>(jobs.size(), 1)));
    std::vector<std::thread> pool;
    for (int t = 0; t < count; ++t) {
        pool.emplace_back(work);
    }
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        std::string text;
        {
            std::unique_lock<std::mutex> lock(mutex);
            // A later job may finish first and wake this wait; it goes on only once slot i is
            // filled.
            done.wait(lock, [&] { return reports[i].has_value(); });
            text = std::move(*reports[i]);
        }
        report(text);
    }
    // The threads use this function's locals by reference, so they must end before it returns.
    for (std::thread& thread : pool) {
        thread.join();
    }
}
