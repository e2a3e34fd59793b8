// A folder held open by a descriptor, and a short name for it that stays valid however long its path.
#pragma once

#include <filesystem>
#include <string>

namespace platform {

/// A folder opened by descriptor (never through a link at its last component). `Name()`, a path of a
/// few bytes through /proc/self/fd, names that very folder to any code of this process, also where the
/// folder's own path is longer than that code takes (a library's fixed buffer), and goes on naming it
/// when the folder is renamed meanwhile. The descriptor is closed with the handle.
class FolderHandle {
public:
    explicit FolderHandle(const std::filesystem::path& folder);
    ~FolderHandle();
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    /// "/proc/self/fd/<n>"; empty when the folder could not be opened.
    std::string Name() const;
    /// Why the folder could not be opened, the system's words; empty when it is open.
    const std::string& Error() const { return error_; }

private:
    int fd_ = -1;
    std::string error_;
};

} // namespace platform
