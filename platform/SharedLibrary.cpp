// A shared library loaded at run time by its absolute path, over dlopen.
#include "platform/SharedLibrary.h"

#include <dlfcn.h>

#include <utility>

namespace platform {

SharedLibrary::~SharedLibrary() {
    Close();
}

SharedLibrary::SharedLibrary(SharedLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), path_(std::move(other.path_)),
      error_(std::move(other.error_)) {}

SharedLibrary& SharedLibrary::operator=(SharedLibrary&& other) noexcept {
    if (this != &other) {
        Close();
        handle_ = std::exchange(other.handle_, nullptr);
        path_ = std::move(other.path_);
        error_ = std::move(other.error_);
    }
    return *this;
}

bool SharedLibrary::Open(const std::filesystem::path& path) {
    Close();
    error_.clear();
    if (!path.is_absolute()) {
        // dlopen would search LD_LIBRARY_PATH and the system folders for a bare or relative name.
        error_ = "not an absolute path: " + path.string();
        return false;
    }
    handle_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        const char* why = ::dlerror();
        error_ = why != nullptr ? why : "the library could not be loaded";
        return false;
    }
    path_ = path;
    return true;
}

void SharedLibrary::Close() {
    if (handle_ != nullptr) {
        ::dlclose(handle_);
        handle_ = nullptr;
    }
    path_.clear();
}

void* SharedLibrary::Symbol(const char* name) {
    error_.clear();
    if (handle_ == nullptr) {
        error_ = "no library loaded";
        return nullptr;
    }
    ::dlerror(); // clear a stale error, so a symbol whose value is null is told apart from a missing one
    void* address = ::dlsym(handle_, name);
    if (const char* why = ::dlerror(); why != nullptr) {
        error_ = why;
        return nullptr;
    }
    return address;
}

} // namespace platform
