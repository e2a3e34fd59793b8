// An entry point that never returns, so that the corpus driver's deadline can be seen ending it.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) {
    std::mutex mutex;
    std::condition_variable never;
    std::unique_lock<std::mutex> lock(mutex);
    never.wait(lock, [] { return false; });
    return 0;
}
