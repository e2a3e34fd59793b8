// The file operations of an install or restore, each leaving its target as it was when it fails.
#include "installer/FileSteps.h"

#include "installer/InstallerTexts.h"
#include "platform/FileCopy.h"
#include "platform/FileNames.h"
#include "platform/FileSteps.h"
#include "platform/KeyedHash.h"
#include "platform/Processes.h"
#include "platform/RegularFile.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <vector>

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
    if (platform::RenameStep(from, to) == 0) {
        return true;
    }
    if (errno != EXDEV) {
        return false;
    }
    fs::path temporary = to;
    temporary += ".restore-" + std::to_string(platform::CurrentProcessId());
    if (!CopyTree(from, temporary)) {
        fs::remove_all(temporary, ec);
        return false;
    }
    if (platform::RenameStep(temporary, to) != 0) {
        fs::remove_all(temporary, ec);
        return false;
    }
    fs::remove_all(from, ec);
    return true;
}

bool MakeFolders(const fs::path& folder, std::string* why) {
    std::error_code ec;
    if (folder.empty() || fs::is_directory(folder, ec)) {
        return true;
    }
    if (folder.has_relative_path() && folder.parent_path() != folder &&
        !MakeFolders(folder.parent_path(), why)) {
        return false;
    }
    // A folder of that name made meanwhile will do; a file (link, FIFO) of that name is no folder.
    if (platform::MakeFolderStep(folder) != 0 && (errno != EEXIST || !fs::is_directory(folder, ec))) {
        if (why != nullptr) {
            *why = std::strerror(errno);
        }
        return false;
    }
    return true;
}

namespace {

/// Removes the folders below `path` and the folder itself, deepest first, each one step; with
/// `everything` also the files and links in them (or at `path`). False when something stays.
bool RemoveBelow(const fs::path& path, bool everything) {
    std::error_code ec;
    if (!fs::is_directory(fs::symlink_status(path, ec))) {
        return everything && platform::UnlinkStep(path) == 0;
    }
    std::vector<fs::path> inside;
    for (auto it = fs::directory_iterator(path, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        inside.push_back(it->path());
    }
    bool removed = !ec;
    for (const fs::path& entry : inside) {
        removed = RemoveBelow(entry, everything) && removed;
    }
    return removed && platform::RemoveFolderStep(path) == 0;
}

} // namespace

bool RemoveEmptyFolders(const fs::path& folder) {
    return RemoveBelow(folder, false);
}

bool RemoveFile(const fs::path& file) {
    std::error_code ec;
    return !fs::is_directory(fs::symlink_status(file, ec)) && platform::UnlinkStep(file) == 0;
}

bool RemoveTree(const fs::path& path) {
    return RemoveBelow(path, true);
}

std::optional<std::string> ContentFingerprint(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(file, ec))) {
        return std::nullopt;
    }
    std::uint64_t size = 0;
    const platform::CFile in = platform::OpenRegularCFile(file, nullptr, &size);
    if (!in) {
        return std::nullopt;
    }
    // Each block's hash is keyed by the hash so far: a fixed chain, the same in every run.
    constexpr platform::HashKey kKey = {0x7661'6e64'7265'2d31, 0x6669'6e67'6572'7072};
    std::uint64_t hash = 0;
    std::uint64_t read = 0;
    std::vector<char> block(65536);
    for (std::size_t got = 0; (got = std::fread(block.data(), 1, block.size(), in.get())) > 0; read += got) {
        hash = platform::SipHash24(std::string_view(block.data(), got), {kKey[0] ^ hash, kKey[1] + read});
    }
    if (std::ferror(in.get()) != 0 || read != size) {
        return std::nullopt;
    }
    char text[48];
    std::snprintf(text, sizeof text, "%llu-%016llx", static_cast<unsigned long long>(size),
                  static_cast<unsigned long long>(hash));
    return std::string(text);
}

std::optional<fs::path> AsideName(const fs::path& path) {
    const fs::path folder = path.parent_path();
    const std::string name = path.filename().string();
    // The extension stays at the end, where the user's programs look for it; a folder keeps its whole name.
    const std::string extension =
        fs::is_directory(fs::symlink_status(path)) ? std::string() : path.extension().string();
    const std::string stem = name.substr(0, name.size() - extension.size());
    const std::size_t room = platform::MaxFileNameBytes(folder);
    for (int n = 1; n <= kMaxVariants; ++n) {
        const std::string mark = n == 1 ? " (eigene Version)" : " (eigene Version " + std::to_string(n) + ")";
        if (mark.size() + extension.size() >= room) {
            return std::nullopt;
        }
        const fs::path aside =
            folder / (CutToBytes(stem, room - mark.size() - extension.size()) + mark + extension);
        if (!ExistsAt(aside)) {
            return aside;
        }
    }
    return std::nullopt;
}

} // namespace vandre
