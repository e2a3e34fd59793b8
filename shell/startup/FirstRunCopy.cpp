// The first-run copy of the shipped examples, networks and fugue templates into the user folder.
#include "shell/startup/FirstRunCopy.h"

#include "model/log/Log.h"
#include "platform/WholeFile.h"
#include "styles/WorkFileNames.h"

#include <cstddef>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;

constexpr const char* kLogTag = "VNL";
constexpr int kLogLevel = 2;
/// Larger files are not copied; the shipped data are far smaller.
constexpr std::size_t kMaxCopyBytes = 256u * 1024u * 1024u;

constexpr const char* kFirstRunFolders[] = {"Example", "Demo", "networks"};
constexpr const char* kFugueTemplates = "fugenschemata.xml";

/// Copies the folder's files and subfolders; the number of files copied.
int CopyFolderAt(const fs::path& source, const fs::path& destination, int depth) {
    LogPrintf(kLogTag, kLogLevel, "", 0, "Copy %s to %s", source.c_str(), destination.c_str());
    if (depth > kMaxCopyDepth) {
        LogPrintf(kLogTag, kLogLevel, "", 0, "Not copied, nested too deep: %s", source.c_str());
        return 0;
    }
    std::error_code ec;
    fs::create_directories(destination, ec);
    fs::directory_iterator entries(source, ec);
    if (ec) {
        LogPrintf(kLogTag, kLogLevel, "", 0, "Cannot read %s: %s", source.c_str(), ec.message().c_str());
        return 0;
    }
    int copied = 0;
    for (const fs::directory_entry& entry : entries) {
        const fs::file_status status = entry.symlink_status(ec);
        const fs::path target = destination / entry.path().filename();
        if (ec || fs::is_symlink(status)) {
            continue;
        }
        if (fs::is_directory(status)) {
            copied += CopyFolderAt(entry.path(), target, depth + 1);
        } else if (fs::is_regular_file(status) && CopyFileContents(entry.path(), target)) {
            ++copied;
        }
    }
    return copied;
}

/// The shipped folders themselves may be links (an installation may share them); only what lies
/// inside them is copied without following links.
bool IsFolder(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

} // namespace

bool IsFolderEmpty(const fs::path& folder) {
    std::error_code ec;
    for (fs::directory_iterator entries(folder, ec); !ec && entries != fs::directory_iterator();
         entries.increment(ec)) {
        // The lock file of the style catalogue is the program's, made once and left: a networks folder
        // the user emptied still holds it.
        if (entries->path().filename() != kCatalogueLockName) {
            return false;
        }
    }
    return true;
}

int CopyFolder(const fs::path& source, const fs::path& destination) {
    return CopyFolderAt(source, destination, 0);
}

bool CopyFileContents(const fs::path& source, const fs::path& destination) {
    const platform::FileReadResult read = platform::ReadWholeFile(source, kMaxCopyBytes);
    if (read.status != platform::FileReadResult::Status::kOk) {
        LogPrintf(kLogTag, kLogLevel, "", 0, "Copy failed: %s", read.error.c_str());
        return false;
    }
    std::string error;
    if (!platform::WriteFileAtomicallyUnsynced(destination, read.bytes, &error)) {
        LogPrintf(kLogTag, kLogLevel, "", 0, "Copy failed: %s", error.c_str());
        return false;
    }
    return true;
}

bool CopyFirstRunData(const fs::path& programDataFolder, const fs::path& userFolder) {
    int copied = 0;
    for (const char* name : kFirstRunFolders) {
        const fs::path source = programDataFolder / name;
        const fs::path destination = userFolder / name;
        if (IsFolder(source) && IsFolderEmpty(destination)) {
            copied += CopyFolder(source, destination);
        }
    }
    const fs::path source = programDataFolder / kFugueTemplates;
    const fs::path destination = userFolder / kFugueTemplates;
    std::error_code ec;
    if (fs::is_regular_file(source, ec) && !fs::exists(fs::symlink_status(destination, ec)) &&
        CopyFileContents(source, destination)) {
        ++copied;
    }
    return copied > 0;
}

void FlushFirstRunCopies(const fs::path& userFolder) {
    // One flush for all the copies: a flush per file and folder made a first start wait for the disk
    // some hundred times.
    if (!platform::SyncFileSystem(userFolder)) {
        LogPrintf(kLogTag, kLogLevel, "", 0, "Copies not flushed to disk: %s", userFolder.c_str());
    }
}
