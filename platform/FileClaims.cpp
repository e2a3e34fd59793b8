// Files in a folder that this process is at work on, written down in that folder.
#include "platform/FileClaims.h"

#include "platform/FileSteps.h"
#include "platform/Processes.h"
#include "platform/SaveTarget.h"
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

/// The process id a claims file's name gives after its prefix; 0 when the rest is not a number.
int NamedProcess(std::string_view rest) {
    if (rest.empty() || rest.size() > 9 || rest.find_first_not_of("0123456789") != std::string_view::npos) {
        return 0;
    }
    return std::stoi(std::string(rest));
}

/// Writes this process's claims of a kind in a folder, or removes the file when there are none; false
/// with the reason in `error` when it cannot be written. The file is not flushed to disk: after a crash
/// of the system its process has ended anyway.
bool WriteClaims(const fs::path& folder, std::string_view kind, const std::set<std::string>& names,
                 std::string* error) {
    const fs::path file = ClaimsFile(folder, kind);
    if (names.empty()) {
        UnlinkStep(file);
        return true;
    }
    std::string text = "process " + ProcessStamp() + "\n";
    for (const std::string& name : names) {
        text += name + "\n";
    }
    return WriteFileAtomicallyUnsynced(file, text, error);
}

/// A claims file as read: whether its process has ended (or it is damaged and no process of its id
/// runs), whether it cannot tell (damaged, and a process of its id runs), and the names it claims.
struct ClaimsFileState {
    bool ended = false;
    bool unknown = false;
    bool missing = false;
    std::vector<std::string> names;
};

/// Reads the claims file `path` of the process `pid`; `self` is this process's id.
ClaimsFileState ReadClaimsFile(const fs::path& path, int pid, int self) {
    ClaimsFileState state;
    const FileReadResult file = ReadWholeFile(path, kMaxClaimsBytes);
    std::istringstream lines(file.bytes);
    std::string line;
    if (file.status == FileReadResult::Status::kMissing) {
        state.missing = true;
    } else if (file.status == FileReadResult::Status::kOk && std::getline(lines, line) &&
               line.starts_with("process ")) {
        const std::string_view stamp = std::string_view(line).substr(8);
        // A file of this process's id written by another process (before the system restarted) has ended.
        state.ended = pid == self ? stamp != ProcessStamp() : StampedProcessEnded(stamp);
        while (std::getline(lines, line)) {
            state.names.push_back(line);
        }
    } else {
        // A claims file is renamed into place whole: one that cannot be read was damaged (a crash of the
        // system), and has ended once no other process of its id runs.
        state.ended = pid == self || !ProcessRuns(pid);
        state.unknown = !state.ended;
    }
    return state;
}

/// The process a claims file's name gives (".<kind>-claims.<pid>"); 0 for any other name.
int ClaimsFileProcess(std::string_view name, std::string_view prefix) {
    return name.starts_with(prefix) ? NamedProcess(name.substr(prefix.size())) : 0;
}

} // namespace

bool ClaimFile(const fs::path& folder, std::string_view kind, const std::string& name, std::string* error) {
    const std::lock_guard<std::mutex> lock(g_mutex);
    std::set<std::string>& names = g_claims[{folder.lexically_normal().string(), std::string(kind)}];
    if (!names.insert(name).second) {
        return true;
    }
    if (!WriteClaims(folder, kind, names, error)) {
        names.erase(name);
        return false;
    }
    return true;
}

void ReleaseFile(const fs::path& folder, std::string_view kind, const std::string& name) {
    const std::lock_guard<std::mutex> lock(g_mutex);
    const auto it = g_claims.find({folder.lexically_normal().string(), std::string(kind)});
    if (it != g_claims.end() && it->second.erase(name) == 1) {
        WriteClaims(folder, kind, it->second, nullptr);
    }
}

FolderClaims ReadClaims(const fs::path& folder, std::string_view kind) {
    FolderClaims claims;
    {
        const std::lock_guard<std::mutex> lock(g_mutex);
        const auto it = g_claims.find({folder.lexically_normal().string(), std::string(kind)});
        if (it != g_claims.end()) {
            claims.running = it->second;
        }
    }
    const std::string prefix = Prefix(kind);
    const int self = CurrentProcessId();
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(prefix)) {
            continue;
        }
        const int pid = ClaimsFileProcess(name, prefix);
        if (pid == 0) {
            // A claims file being written under its temporary name is its writer's until renamed; one
            // whose writer has ended is a leftover.
            const std::size_t cut = name.find(".tmp.", prefix.size());
            const int writer = cut == std::string::npos ? 0 : TemporaryNameOwner(name, name.substr(0, cut));
            if (writer != 0 && ClaimsFileProcess(name.substr(0, cut), prefix) != 0 &&
                TemporaryOwnerEnded(writer)) {
                claims.endedFiles.push_back(it->path());
            }
            continue;
        }
        const ClaimsFileState state = ReadClaimsFile(it->path(), pid, self);
        if (pid == self && !state.ended) {
            continue; // this process's own claims are the ones in memory
        }
        claims.unknown = claims.unknown || state.unknown;
        (state.ended ? claims.ended : claims.running).insert(state.names.begin(), state.names.end());
        if (!state.ended) {
            claims.elsewhere.insert(state.names.begin(), state.names.end());
        }
        if (state.ended && !state.missing) {
            claims.endedFiles.push_back(it->path());
        }
    }
    return claims;
}

void RemoveEndedClaims(const FolderClaims& claims) {
    const int self = CurrentProcessId();
    for (const fs::path& file : claims.endedFiles) {
        // A claims file is looked at again: a process that got the id of an ended one meanwhile may
        // have written its claims there.
        const std::string name = file.filename().string();
        const std::string prefix = name.substr(0, name.find("-claims.") + 8);
        const int pid = ClaimsFileProcess(name, prefix);
        if (pid == 0 || ReadClaimsFile(file, pid, self).ended) {
            UnlinkStep(file);
        }
    }
}

bool IsClaimsFileName(std::string_view name) {
    constexpr std::string_view kClaims = "-claims.";
    const std::size_t at = name.find(kClaims);
    return name.starts_with('.') && at != std::string_view::npos && at > 1 &&
           name.substr(1, at - 1).find('.') == std::string_view::npos;
}

} // namespace platform
