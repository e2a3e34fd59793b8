// Runs a fuzz entry point over every file of a seed corpus, for builds without libFuzzer.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

/// Ends the process, naming the input, when one input runs longer than the limit: an input that makes
/// a reader slow is a finding as a crash is (libFuzzer's -timeout). A watcher thread waits for each
/// input's deadline, so an input that would never end is caught as well.
class InputDeadline {
public:
    explicit InputDeadline(std::chrono::seconds limit) : limit_(limit), watcher_([this] { Watch(); }) {}
    ~InputDeadline() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        changed_.notify_one();
        watcher_.join();
    }
    InputDeadline(const InputDeadline&) = delete;
    InputDeadline& operator=(const InputDeadline&) = delete;

    void Begin(const std::string& input) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            input_ = input;
            due_ = std::chrono::steady_clock::now() + limit_;
            running_ = true;
        }
        changed_.notify_one();
    }
    void End() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            running_ = false;
        }
        changed_.notify_one();
    }

private:
    void Watch() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!stop_) {
            if (!running_) {
                changed_.wait(lock);
            } else if (changed_.wait_until(lock, due_) == std::cv_status::timeout && running_ &&
                       std::chrono::steady_clock::now() >= due_) {
                std::fprintf(stderr, "input %s has run longer than %lld s: slow input\n", input_.c_str(),
                             static_cast<long long>(limit_.count()));
                std::fflush(stderr);
                std::_Exit(1);
            }
        }
    }

    const std::chrono::seconds limit_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string input_;
    std::chrono::steady_clock::time_point due_;
    bool running_ = false;
    bool stop_ = false;
    std::thread watcher_; ///< last, so that it starts once the rest is made
};

/// "--deadline=<seconds>" as a number of seconds above 0; 0 for anything else.
long ParseDeadline(std::string_view argument) {
    constexpr std::string_view kPrefix = "--deadline=";
    if (argument.substr(0, kPrefix.size()) != kPrefix) {
        return 0;
    }
    const std::string digits(argument.substr(kPrefix.size()));
    char* end = nullptr;
    const long seconds = std::strtol(digits.c_str(), &end, 10);
    // At most a day: a larger count would overflow the clock's time point and fire at once.
    constexpr long kLongestDeadline = 24L * 60 * 60;
    return !digits.empty() && *end == '\0' && seconds > 0 && seconds <= kLongestDeadline ? seconds : 0;
}

} // namespace

/// Arguments: optionally "--deadline=<seconds>" (how long one input may run; none without it), then
/// the corpus folders or files.
int main(int argc, char** argv) {
    int first = 1;
    long deadline = 0;
    if (argc > 1 && std::string_view(argv[1]).starts_with("--deadline")) {
        deadline = ParseDeadline(argv[1]);
        if (deadline == 0) {
            std::fprintf(stderr, "not a deadline in seconds (1 to 86400): %s\n", argv[1]);
            return 1;
        }
        first = 2;
    }
    std::vector<std::filesystem::path> paths;
    for (int i = first; i < argc; ++i) {
        const std::filesystem::path root(argv[i]);
        if (!std::filesystem::exists(root)) {
            std::fprintf(stderr, "corpus not found: %s\n", argv[i]);
            return 1;
        }
        if (std::filesystem::is_directory(root)) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
                if (entry.is_regular_file()) {
                    paths.push_back(entry.path());
                }
            }
        } else {
            paths.push_back(root);
        }
    }
    std::optional<InputDeadline> watch;
    if (deadline > 0) {
        watch.emplace(std::chrono::seconds(deadline));
    }
    // The slowest input and how long it ran, to judge the deadline by.
    std::chrono::steady_clock::duration slowest{};
    std::string slowestInput;
    for (const auto& path : paths) {
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (watch) {
            watch->Begin(path.string());
        }
        const auto began = std::chrono::steady_clock::now();
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
        if (const auto took = std::chrono::steady_clock::now() - began; took > slowest) {
            slowest = took;
            slowestInput = path.string();
        }
        if (watch) {
            watch->End();
        }
    }
    std::printf("ran %zu corpus files; the slowest, %s, ran %.2f s\n", paths.size(), slowestInput.c_str(),
                std::chrono::duration<double>(slowest).count());
    return paths.empty() ? 1 : 0;
}
