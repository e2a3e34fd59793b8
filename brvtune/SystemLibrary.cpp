// A system library the playback library does not link: opened by its soname and bound when first needed.
#include "brvtune/SystemLibrary.h"

#include <dlfcn.h>

#include <utility>

namespace brvtune {

void* LookUpSymbol(void* library, const char* name) {
    return ::dlsym(library, name);
}

SystemLibrary::SystemLibrary(const char* soname, std::function<std::string(void* library)> bindAll)
    : soname_(soname), bindAll_(std::move(bindAll)) {}

bool SystemLibrary::Load(std::string* error) {
    if (IsLoaded()) {
        return true;
    }
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!loaded_.load(std::memory_order_relaxed) && error_.empty()) {
        // Never unloaded: threads the library starts (FluidSynth's OpenMP workers) outlive every user.
        void* library = ::dlopen(soname_, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (library == nullptr) {
            const char* why = ::dlerror();
            error_ =
                std::string(soname_) + " could not be loaded: " + (why != nullptr ? why : "unknown reason");
        } else if (const std::string missing = bindAll_(library); !missing.empty()) {
            error_ = std::string(soname_) + " lacks " + missing;
        } else {
            loaded_.store(true, std::memory_order_release);
        }
    }
    const bool loaded = loaded_.load(std::memory_order_relaxed);
    if (!loaded && error != nullptr) {
        *error = error_;
    }
    return loaded;
}

} // namespace brvtune
