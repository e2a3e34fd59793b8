// A system library the playback library does not link: opened by its soname and bound when first needed.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

namespace brvtune {

/// The address of `name` in the opened library; null when it has none.
void* LookUpSymbol(void* library, const char* name);

/// Binds `function` to the library's symbol `name`; a missing one is added to the list `missing`.
template <class Fn>
bool BindCall(void* library, const char* name, Fn& function, std::string& missing) {
    function = reinterpret_cast<Fn>(LookUpSymbol(library, name));
    if (function == nullptr) {
        missing += (missing.empty() ? "" : ", ") + std::string(name);
    }
    return function != nullptr;
}

/// One library found as the system finds libraries, by the soname it was linked against at build time. It
/// is opened at most once (thread-safe) and stays loaded for the life of the process; a failure is kept, so
/// a library that is not there is not looked for again.
class SystemLibrary {
public:
    /// `bindAll` binds the functions of the opened library and answers the names it did not find.
    SystemLibrary(const char* soname, std::function<std::string(void* library)> bindAll);

    /// Opens and binds on the first call; true when every function is bound. `error` (when given) says
    /// why not.
    bool Load(std::string* error = nullptr);
    /// True when an earlier call loaded it; never loads.
    bool IsLoaded() const { return loaded_.load(std::memory_order_acquire); }

private:
    const char* soname_;
    std::function<std::string(void*)> bindAll_;
    std::mutex mutex_;
    std::atomic<bool> loaded_{false};
    std::string error_;
};

} // namespace brvtune
