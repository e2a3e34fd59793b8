// A shared library loaded at run time by its absolute path (the playback and support libraries).
#pragma once

#include <filesystem>
#include <string>

namespace platform {

/// One loaded shared library; unloaded when the object goes (or by `Close`). Only an absolute path
/// is ever loaded, so the dynamic loader's search path can never pick a library the user did not
/// install beside the program. Not copyable; movable.
class SharedLibrary {
public:
    SharedLibrary() = default;
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;
    SharedLibrary(SharedLibrary&& other) noexcept;
    SharedLibrary& operator=(SharedLibrary&& other) noexcept;

    /// Loads the library at `path` (closing one loaded before). False, with `Error()` saying why, for
    /// a relative path or when the loader refuses the file.
    bool Open(const std::filesystem::path& path);
    /// Unloads the library; nothing when none is loaded.
    void Close();
    bool IsOpen() const { return handle_ != nullptr; }

    /// The address of an exported symbol, or null (with `Error()` set) when it is missing or no
    /// library is loaded.
    void* Symbol(const char* name);

    /// The loader's text for the last failure of `Open` or `Symbol`; empty after a success.
    const std::string& Error() const { return error_; }
    const std::filesystem::path& Path() const { return path_; }

private:
    void* handle_ = nullptr;
    std::filesystem::path path_;
    std::string error_;
};

} // namespace platform
