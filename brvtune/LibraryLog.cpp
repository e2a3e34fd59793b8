// The playback library's own diagnostics: a reason written once to the standard error.
#include "brvtune/LibraryLog.h"

#include <cstdio>
#include <mutex>
#include <set>

namespace brvtune {

void LogOnce(const std::string& key, const std::string& text) {
    static std::mutex mutex;
    static std::set<std::string> seen;
    const std::lock_guard<std::mutex> lock(mutex);
    if (seen.insert(key).second) {
        std::fprintf(stderr, "brvtune: %s\n", text.c_str());
    }
}

} // namespace brvtune
