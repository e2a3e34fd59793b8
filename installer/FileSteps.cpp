// The file operations of an install or restore, each leaving its target as it was when it fails.
#include "installer/FileSteps.h"

#include "platform/FileCopy.h"
#include "platform/Processes.h"

#include <cstdio>
#include <system_error>

namespace vandre {

namespace fs = std::filesystem;

namespace {

constexpr int kMaxVariants = 999;

/// Copies a file or a folder tree to `to`, which must not exist; links are copied as links.
bool CopyTree(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(from, ec);
    if (ec) {
        return false;
    }
    if (fs::is_symlink(status)) {
        fs::copy_symlink(from, to, ec);
        return !ec;
    }
    if (fs::is_regular_file(status)) {
        return platform::CopyFileToNewName(from, to);
    }
    if (!fs::is_directory(status) || !fs::create_directory(to, ec) || ec) {
        return false;
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(from, ec)) {
        if (!CopyTree(entry.path(), to / entry.path().filename())) {
            return false;
        }
    }
    fs::permissions(to, status.permissions(), ec);
    return !ec;
}

bool IsCrossDevice(const std::error_code& ec) {
    return ec == std::errc::cross_device_link;
}

} // namespace

bool ExistsAt(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

bool CopyFileAtomically(const fs::path& source, const fs::path& target, std::string* why) {
    return platform::CopyFileAtomically(source, target, why);
}

std::optional<std::string> FreeNameIn(const fs::path& folder, const std::string& name) {
    if (!ExistsAt(folder / name)) {
        return name;
    }
    for (int n = 1; n <= kMaxVariants; ++n) {
        char suffix[8];
        std::snprintf(suffix, sizeof suffix, "~%03d", n);
        const std::string variant = name + suffix;
        if (!ExistsAt(folder / variant)) {
            return variant;
        }
    }
    return std::nullopt;
}

bool CopyFileToFreeName(const fs::path& source, const fs::path& folder, const std::string& name) {
    return platform::CopyFileToNewName(source, folder / name);
}

bool MoveElement(const fs::path& from, const fs::path& to) {
    return !ExistsAt(to) && MoveOver(from, to);
}

bool MoveOver(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (!ec) {
        return true;
    }
    if (!IsCrossDevice(ec)) {
        return false;
    }
    fs::path temporary = to;
    temporary += ".restore-" + std::to_string(platform::CurrentProcessId());
    if (!CopyTree(from, temporary)) {
        fs::remove_all(temporary, ec);
        return false;
    }
    fs::rename(temporary, to, ec);
    if (ec) {
        fs::remove_all(temporary, ec);
        return false;
    }
    fs::remove_all(from, ec);
    return true;
}

} // namespace vandre
