// Files in a folder that this process is at work on, written down in that folder.
#include "platform/FileClaims.h"

#include "platform/FileSteps.h"
#include "platform/Processes.h"
#include "platform/WholeFile.h"

#include <map>
#include <mutex>
#include <sstream>
#include <system_error>
#include <utility>

namespace platform {

namespace fs = std::filesystem;

namespace {

/// A claims file is a short list of names; a larger one is not read.
constexpr std::size_t kMaxClaimsBytes = 1024u * 1024u;

std::mutex g_mutex;
/// This process's claims, by folder and kind.
std::map<std::pair<std::string, std::string>, std::set<std::string>> g_claims;

std::string Prefix(std::string_view kind) {
    return "." + std::string(kind) + "-claims.";
}

fs::path ClaimsFile(const fs::path& folder, std::string_view kind) {
    return folder / (Prefix(kind) + std::to_string(CurrentProcessId()));
}

/// Writes this process's claims of a kind in a folder, or removes the file when there are none. The
/// file is not flushed to disk: after a crash of the system its process has ended anyway.
void WriteClaims(const fs::path& folder, std::string_view kind, const std::set<std::string>& names) {
    const fs::path file = ClaimsFile(folder, kind);
    if (names.empty()) {
        UnlinkStep(file);
        return;
    }
    std::string text = "process " + ProcessStamp() + "\n";
    for (const std::string& name : names) {
        text += name + "\n";
    }
    WriteFileAtomicallyUnsynced(file, text);
}

} // namespace

void ClaimFile(const fs::path& folder, std::string_view kind, const std::string& name) {
    const std::lock_guard<std::mutex> lock(g_mutex);
    std::set<std::string>& names = g_claims[{folder.lexically_normal().string(), std::string(kind)}];
    if (names.insert(name).second) {
        WriteClaims(folder, kind, names);
    }
}

void ReleaseFile(const fs::path& folder, std::string_view kind, const std::string& name) {
    const std::lock_guard<std::mutex> lock(g_mutex);
    const auto it = g_claims.find({folder.lexically_normal().string(), std::string(kind)});
    if (it != g_claims.end() && it->second.erase(name) == 1) {
        WriteClaims(folder, kind, it->second);
    }
}

std::set<std::string> ClaimedFiles(const fs::path& folder, std::string_view kind) {
    std::set<std::string> claimed;
    {
        const std::lock_guard<std::mutex> lock(g_mutex);
        const auto it = g_claims.find({folder.lexically_normal().string(), std::string(kind)});
        if (it != g_claims.end()) {
            claimed = it->second;
        }
    }
    const std::string prefix = Prefix(kind);
    const std::string ownFile = ClaimsFile(folder, kind).filename().string();
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(prefix)) {
            continue;
        }
        const FileReadResult file = ReadWholeFile(it->path(), kMaxClaimsBytes);
        std::istringstream lines(file.bytes);
        std::string line;
        const bool read = file.status == FileReadResult::Status::kOk && std::getline(lines, line) &&
                          line.starts_with("process ");
        const std::string_view stamp = read ? std::string_view(line).substr(8) : std::string_view();
        if (name == ownFile) {
            // This process's own claims are the ones in memory; a file of its id from another process
            // (before the system restarted) is stale.
            if (read && stamp != ProcessStamp()) {
                UnlinkStep(it->path());
            }
            continue;
        }
        if (read && !StampedProcessEnded(stamp)) {
            while (std::getline(lines, line)) {
                claimed.insert(line);
            }
        } else if (file.status != FileReadResult::Status::kError) {
            UnlinkStep(it->path());
        }
    }
    return claimed;
}

} // namespace platform
