// Putting a set of finished temporary files in place, all or none, also when the process dies part-way.
#include "platform/FileSetReplacement.h"

#include "platform/FileClaims.h"
#include "platform/FileNames.h"
#include "platform/FileSteps.h"
#include "platform/Processes.h"
#include "platform/SaveTarget.h"
#include "platform/WholeFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kRecordHeader = "varnel file set 1";
constexpr std::string_view kRecordPrefix = ".files.";
constexpr std::string_view kDoneSuffix = ".done";
/// A record lists paths and a few numbers per file: far below this for any set a program makes.
constexpr std::size_t kMaxRecordBytes = 64u * 1024u * 1024u;

/// The records this process is writing or running a set for: a sweep in this process leaves them.
std::mutex g_activeMutex;
std::set<std::string> g_active;

void SetActive(const fs::path& record, bool active) {
    const std::lock_guard<std::mutex> lock(g_activeMutex);
    if (active) {
        g_active.insert(record.string());
    } else {
        g_active.erase(record.string());
    }
}

bool IsActive(const fs::path& record) {
    const std::lock_guard<std::mutex> lock(g_activeMutex);
    return g_active.contains(record.string());
}

/// The process that made the file `name` under `mark` ("<name><mark>.tmp.<pid>.<n>", and deeper): its
/// id follows the first "<mark>.tmp." after a name that is followed by one; 0 when there is none.
int MarkedOwner(std::string_view name, std::string_view mark) {
    const std::string marked = std::string(mark) + ".tmp.";
    for (std::size_t at = name.find(marked, 1); at != std::string_view::npos;
         at = name.find(marked, at + 1)) {
        if (const int pid = TemporaryNameOwner(name, name.substr(0, at + mark.size())); pid != 0) {
            return pid;
        }
    }
    return 0;
}

/// Which work file of the program the file `name` is, in a few words, by the shapes every settling knows
/// (a record, a claims file, a temporary file) and those of `more`; nothing when it is none.
std::optional<std::string_view> WorkFileOf(std::string_view name, WorkFileTest more) {
    if (IsFileSetRecordName(name)) {
        return "the record of a set of files it replaces";
    }
    if (IsClaimsFileName(name)) {
        return "the list of files a running program claims";
    }
    if (MarkedOwner(name, "") != 0) {
        return "a temporary file";
    }
    return more != nullptr ? more(name) : std::nullopt;
}

/// Whether a path a record names holds a NUL, which the system would take for its end, or a control
/// character in its file name, which no file of a set has.
bool HoldsControl(const fs::path& path) {
    return path.string().find('\0') != std::string::npos || HasControlCharacter(path.filename().string());
}

/// One file of a set as its record names it.
struct RecordStep {
    fs::path target;
    fs::path staged;       ///< the temporary file going there; empty for a removal
    FileIdentity identity; ///< of the staged file
    fs::path kept;         ///< where the original is kept; empty when the place was free
    bool remove = false;
    bool moved = false; ///< (this process only) the original is moved there, not linked
};

struct Record {
    std::string stamp;
    std::vector<fs::path> folders;
    std::vector<RecordStep> steps;
};

/// `text` with each byte `escaped` picks written "%XX".
template <typename Pick>
std::string Escaped(const std::string& text, Pick escaped) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (escaped(byte)) {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        } else {
            out += c;
        }
    }
    return out;
}

/// A path as one word of a record line: bytes up to the blank, '%' and DEL as "%XX".
std::string Encoded(const fs::path& path) {
    const std::string out = Escaped(
        path.string(), [](unsigned char byte) { return byte <= 0x20 || byte == '%' || byte == 0x7F; });
    return out.empty() ? "%" : out;
}

/// A path in double quotes as a message names it, each control character written "%XX" as a record
/// writes it: a record may name a path that holds one.
std::string Quoted(const fs::path& path) {
    return "\"" + Escaped(path.string(), [](unsigned char byte) { return byte < 0x20 || byte == 0x7F; }) +
           "\"";
}

std::string NotInPlace(const fs::path& target, const std::string& why) {
    return Quoted(target.filename()) + " could not be put in place (" + why + ")";
}

std::optional<fs::path> Decoded(std::string_view word) {
    if (word == "%") {
        return fs::path();
    }
    std::string out;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (word[i] != '%') {
            out += word[i];
            continue;
        }
        if (i + 2 >= word.size()) {
            return std::nullopt;
        }
        unsigned value = 0;
        for (std::size_t k = i + 1; k <= i + 2; ++k) {
            const char h = word[k];
            const int digit = h >= '0' && h <= '9' ? h - '0' : h >= 'A' && h <= 'F' ? h - 'A' + 10 : -1;
            if (digit < 0) {
                return std::nullopt;
            }
            value = value * 16 + static_cast<unsigned>(digit);
        }
        out += static_cast<char>(value);
        i += 2;
    }
    return fs::path(out);
}

/// `path` as a record names it: absolute (from the current folder) and lexically normal.
fs::path PlainPath(const fs::path& path) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec);
    return (ec ? path : absolute).lexically_normal();
}

std::string RecordText(const std::vector<fs::path>& folders, const std::vector<RecordStep>& steps) {
    std::string text = std::string(kRecordHeader) + "\nprocess " + ProcessStamp() + "\n";
    for (const fs::path& folder : folders) {
        text += "folder " + Encoded(folder) + "\n";
    }
    for (const RecordStep& step : steps) {
        if (step.remove) {
            text += "remove " + Encoded(step.target) + " " + Encoded(step.kept) + "\n";
        } else {
            text += "replace " + Encoded(step.target) + " " + Encoded(step.staged) + " " +
                    std::to_string(step.identity.device) + " " + std::to_string(step.identity.inode) + " " +
                    Encoded(step.kept) + "\n";
        }
    }
    return text + "end\n";
}

/// A record as read: the record, or why it is none.
struct ReadRecord {
    std::optional<Record> record;
    std::string why; ///< "it is cut short", "it was written by a newer version of the program", ...
};

ReadRecord NotARecord(std::string why) {
    return {std::nullopt, std::move(why)};
}

/// The record in `text`, which must be whole: the header, the process, its lines and "end" last.
ReadRecord ParseRecord(const std::string& text) {
    if (text.empty()) {
        return NotARecord("it is empty");
    }
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);
    if (line != kRecordHeader) {
        const std::string_view family = kRecordHeader.substr(0, kRecordHeader.rfind(' ') + 1);
        return NotARecord(line.starts_with(family) ? "it was written by another version of the program"
                                                   : "it does not begin as a record does");
    }
    if (!std::getline(lines, line) || !line.starts_with("process ")) {
        return NotARecord(lines ? "its second line names no process" : "it is cut short");
    }
    Record record;
    record.stamp = line.substr(8);
    for (int number = 3; std::getline(lines, line); ++number) {
        if (line == "end") {
            if (lines.eof() || lines.peek() != std::char_traits<char>::eof()) {
                return lines.eof() ? NotARecord("it is cut short") : NotARecord("it goes on after its end");
            }
            return {record, {}};
        }
        const ReadRecord damaged = NotARecord("its line " + std::to_string(number) + " cannot be read");
        std::istringstream words(line);
        std::string kind;
        std::string target;
        words >> kind >> target;
        const std::optional<fs::path> targetPath = Decoded(target);
        if (!targetPath || target.empty()) {
            return damaged;
        }
        if (kind == "folder") {
            record.folders.push_back(*targetPath);
            continue;
        }
        RecordStep step;
        step.target = *targetPath;
        std::string staged;
        std::string kept;
        unsigned long long device = 0;
        unsigned long long inode = 0;
        if (kind == "replace" && (words >> staged >> device >> inode >> kept)) {
            const std::optional<fs::path> stagedPath = Decoded(staged);
            if (!stagedPath) {
                return damaged;
            }
            step.staged = *stagedPath;
            step.identity = {static_cast<dev_t>(device), static_cast<ino_t>(inode)};
        } else if (kind == "remove" && (words >> kept)) {
            step.remove = true;
        } else {
            return damaged;
        }
        const std::optional<fs::path> keptPath = Decoded(kept);
        std::string rest;
        if (!keptPath || (words >> rest)) {
            return damaged;
        }
        step.kept = *keptPath;
        record.steps.push_back(step);
    }
    return NotARecord("it is cut short");
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

/// Whether the file at `path` is the one of `identity`: a plain file of this user, not a link.
bool IsOwnFile(const fs::path& path, const FileIdentity& identity) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
           info.st_dev == identity.device && info.st_ino == identity.inode;
}

/// What stands at `path` in a few words, for a put-back that leaves it.
std::string WhatStandsThere(const struct stat& info) {
    return S_ISDIR(info.st_mode)   ? "a folder stands there now"
           : S_ISLNK(info.st_mode) ? "a symbolic link stands there now"
           : S_ISREG(info.st_mode) ? "another file stands there now, written after the set ended, and is kept"
                                   : "something that is no plain file stands there now";
}

/// Whether the set never put its file of `step` in place: the staged file still waits beside it, with its
/// identity. Whatever stands at its place then is the original, or was put there by another program.
bool NeverPlaced(const RecordStep& step) {
    return !step.remove && IsOwnFile(step.staged, step.identity);
}

/// Puts one file of a set back as it was, by what is on disk: the kept original goes home where its
/// place is free or holds the set's own new file (while it is still there too, only its second name
/// goes); a file the set put in a free place goes. Where the set never put its file in place and a plain
/// file stands there that is not the original, another program wrote it over the original after the set
/// ended: it stays, and only the original's second name goes. Where the set's file was put in place and
/// another file written over it since, `putBackOver` (when given) may put the set's change back by the
/// caller's own means (`setFiles`: the places of the set's files). The folder it changed is added to
/// `changed`. False, with the file named in `stuck`, when the original could not go home (something else
/// stands there, which is kept too, or the rename failed) or the new file could not be removed.
bool PutBackStep(const RecordStep& step, const std::vector<fs::path>& setFiles,
                 const PutBackOver& putBackOver, std::set<fs::path>& changed, std::vector<std::string>& stuck,
                 bool& keptBoth) {
    struct stat kept {};
    struct stat target {};
    const bool targetThere = ::lstat(step.target.c_str(), &target) == 0;
    const bool newFileThere = !step.remove && IsOwnFile(step.target, step.identity);
    if (!step.kept.empty() && ::lstat(step.kept.c_str(), &kept) == 0) {
        changed.insert(FolderOf(step.target));
        if (targetThere && SameFile(kept, target)) {
            // Not replaced yet: the original is home, its second name only goes.
            UnlinkStep(step.kept);
        } else if (targetThere && S_ISREG(target.st_mode) && NeverPlaced(step)) {
            // Never replaced by the set: another program's file stands over the original, as it meant to.
            UnlinkStep(step.kept);
        } else if (targetThere && !newFileThere && S_ISREG(target.st_mode) && putBackOver &&
                   putBackOver(step.target, step.kept, setFiles)) {
            UnlinkStep(step.kept);
        } else if (targetThere && !newFileThere) {
            keptBoth = true;
            stuck.push_back(QuotedPath(step.target) + " (" + WhatStandsThere(target) +
                            "; its original is now " + QuotedPath(step.kept) + ")");
            return false;
        } else if (RenameStep(step.kept, step.target) != 0) {
            stuck.push_back(QuotedPath(step.target) + " (" + std::strerror(errno) + "; its original is now " +
                            QuotedPath(step.kept) + ")");
            return false;
        }
    } else if (step.kept.empty() && newFileThere) {
        changed.insert(FolderOf(step.target));
        if (UnlinkStep(step.target) != 0) {
            stuck.push_back(QuotedPath(step.target) + " (" + std::strerror(errno) +
                            "; it holds the new file, where there was none)");
            return false;
        }
    }
    if (!step.staged.empty() && IsOwnFile(step.staged, step.identity)) {
        UnlinkStep(step.staged);
    }
    return true;
}

/// Puts every file of a set back, the last first, and flushes each folder it changed; false with the
/// files that could not go back in `stuck` (`keptBoth` set where another file stood in the way).
bool PutBackAll(const std::vector<RecordStep>& steps, std::vector<std::string>& stuck, bool& keptBoth,
                const PutBackOver& putBackOver = nullptr) {
    bool all = true;
    std::set<fs::path> changed;
    std::vector<fs::path> setFiles;
    for (const RecordStep& step : steps) {
        if (!step.remove) {
            setFiles.push_back(step.target);
        }
    }
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
        all = PutBackStep(*it, setFiles, putBackOver, changed, stuck, keptBoth) && all;
    }
    for (const fs::path& folder : changed) {
        SyncFolderStep(folder);
    }
    return all;
}

/// Removes the kept originals of a finished set and flushes their folders; false when one stays.
bool DropKept(const std::vector<RecordStep>& steps) {
    bool all = true;
    std::set<fs::path> folders;
    for (const RecordStep& step : steps) {
        struct stat info {};
        if (!step.kept.empty() && ::lstat(step.kept.c_str(), &info) == 0) {
            all = UnlinkStep(step.kept) == 0 && all;
            folders.insert(FolderOf(step.kept));
        }
    }
    for (const fs::path& folder : folders) {
        SyncFolderStep(folder);
    }
    return all;
}

/// Why a replace cannot go to `target`: its name holds a control character or is a work file's, or
/// something other than a file stands there (a link too); nothing when the place is free or holds a file.
std::optional<std::string> PlaceProblem(const fs::path& target) {
    if (HoldsControl(target)) {
        return NotInPlace(target, "its name holds a control character");
    }
    if (const std::optional<std::string_view> work = WorkFileOf(target.filename().string(), nullptr)) {
        return NotInPlace(target,
                          "it has the name of a work file of the program (" + std::string(*work) + ")");
    }
    struct stat info {};
    if (::lstat(target.c_str(), &info) != 0) {
        const int code = errno;
        if (code == ENOENT) {
            return std::nullopt;
        }
        return NotInPlace(target, QuotedPath(target) + " cannot be reached: " + std::strerror(code));
    }
    if (S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    if (S_ISLNK(info.st_mode)) {
        // A link would be kept as a link, which no settling moves back: the caller replaces the file it
        // names, or nothing.
        std::error_code ec;
        return NotInPlace(target, "it is a symbolic link to " + QuotedPath(fs::read_symlink(target, ec)) +
                                      ", which a set does not replace");
    }
    return NotInPlace(target,
                      QuotedPath(target) + (S_ISDIR(info.st_mode) ? " is a folder" : " is no plain file"));
}

/// Gives the file at the step's target a second name beside it, "<target><kept mark>.tmp.<pid>.<n>"
/// (a name no other process makes). Where the folder allows no second name for a file, the name is
/// only chosen and the original is moved there when it is replaced.
bool Keep(RecordStep& step, std::string_view keptMark, std::string& why) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path name = step.target;
        name += std::string(keptMark) + TemporaryNameSuffix(counter.fetch_add(1));
        struct stat info {};
        if (::lstat(name.c_str(), &info) == 0 || errno != ENOENT) {
            continue;
        }
        if (LinkStep(step.target, name) == 0) {
            step.kept = name;
            return true;
        }
        if (errno == EEXIST) {
            continue;
        }
        step.kept = name;
        step.moved = true;
        return true;
    }
    why = NotInPlace(step.target, "its file cannot be kept meanwhile: no free name");
    return false;
}

/// The files a put-back left, one after the other.
std::string StuckList(const std::vector<std::string>& stuck) {
    std::string text;
    for (std::size_t i = 0; i < stuck.size(); ++i) {
        text += (i > 0 ? ", " : "") + stuck[i];
    }
    return text;
}

/// Adds the identities of the kept originals a record names that are still there, so that no sweep
/// removes them while their set is unsettled.
void HoldKept(const std::vector<RecordStep>& steps, std::vector<FileIdentity>& held) {
    for (const RecordStep& step : steps) {
        struct stat info {};
        if (!step.kept.empty() && ::lstat(step.kept.c_str(), &info) == 0) {
            held.push_back({info.st_dev, info.st_ino});
        }
    }
}

/// The folders a settling acts in, each lexically normal and without a trailing separator.
class Places {
public:
    Places(const fs::path& recordFolder, const std::vector<fs::path>& folders) {
        Add(recordFolder);
        for (const fs::path& folder : folders) {
            Add(folder);
        }
    }
    const std::vector<fs::path>& Folders() const { return folders_; }
    bool Holds(const fs::path& folder) const {
        return std::find(folders_.begin(), folders_.end(), Normal(folder)) != folders_.end();
    }

    /// These folders and those of `more` that a record may name as folders of its set: absolute and
    /// plain, without a control character, and not below one of these (where no set puts its files).
    /// `added` receives those that were not here.
    Places With(const std::vector<fs::path>& more, std::vector<fs::path>& added) const {
        Places wider = *this;
        for (const fs::path& folder : more) {
            const std::string text = folder.string();
            if (!folder.is_absolute() || text != folder.lexically_normal().string() ||
                HasControlCharacter(text) || wider.Holds(folder) || Below(folder)) {
                continue;
            }
            wider.folders_.push_back(Normal(folder));
            added.push_back(Normal(folder));
        }
        return wider;
    }

    /// Why `path` is no place for a file of a set: nothing when it lies right in one of the folders,
    /// written plainly (absolute, no ".", "..", or doubled separator).
    std::optional<std::string> PathProblem(const fs::path& path) const {
        if (!path.is_absolute()) {
            return "which is no absolute path";
        }
        if (std::find(path.begin(), path.end(), "..") != path.end()) {
            return "which goes up a folder (\"..\")";
        }
        if (path.string() != path.lexically_normal().string() || !path.has_filename()) {
            return "which is not a plain path to a file";
        }
        const fs::path folder = FolderOf(path);
        if (Holds(folder)) {
            return std::nullopt;
        }
        for (const fs::path& place : folders_) {
            const fs::path below = folder.lexically_relative(place);
            if (below.empty() || *below.begin() == "..") {
                continue;
            }
            fs::path walked = place;
            for (const fs::path& part : below) {
                walked /= part;
                struct stat info {};
                if (::lstat(walked.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
                    return "which is reached through the symbolic link " + QuotedPath(walked);
                }
            }
            return "which lies in a folder below " + QuotedPath(place) + ", where no set puts its files";
        }
        return "which lies outside the folders where the sets put their files";
    }

private:
    static fs::path Normal(const fs::path& folder) { return FolderPath(PlainPath(folder)); }
    bool Below(const fs::path& folder) const {
        return std::any_of(folders_.begin(), folders_.end(), [&folder](const fs::path& place) {
            const fs::path below = Normal(folder).lexically_relative(place);
            return !below.empty() && *below.begin() != "..";
        });
    }
    void Add(const fs::path& folder) {
        if (!folder.empty() && !Holds(folder)) {
            folders_.push_back(Normal(folder));
        }
    }

    std::vector<fs::path> folders_;
};

/// Why the file at `path` is no file a settling may rename or remove: nothing when there is none, or
/// when it is a plain file of this user.
std::optional<std::string> FileProblem(const fs::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        const int code = errno;
        return code == ENOENT ? std::nullopt
                              : std::optional<std::string>("which cannot be looked at (" +
                                                           std::string(std::strerror(code)) + ")");
    }
    if (S_ISDIR(info.st_mode)) {
        return "which is a folder";
    }
    if (S_ISLNK(info.st_mode)) {
        return "which is a symbolic link";
    }
    if (!S_ISREG(info.st_mode)) {
        return "which is no plain file";
    }
    if (info.st_uid != ::geteuid()) {
        return "which belongs to another user";
    }
    return std::nullopt;
}

/// Whether `path` is a file a set makes beside `target` under `mark`: "<target><mark>.tmp.<pid>.<n>".
bool MadeBeside(const fs::path& path, const fs::path& target, std::string_view mark) {
    return FolderOf(path) == FolderOf(target) &&
           TemporaryNameOwner(path.filename().string(), target.filename().string() + std::string(mark)) != 0;
}

/// Why a record names anything but the files of a set in `places`: "names \"...\", which ..."; nothing
/// when it does not.
std::optional<std::string> RecordProblem(const Record& record, const Places& places, std::string_view mark,
                                         WorkFileTest workFile) {
    const auto names = [](const fs::path& path, const std::string& why) {
        return "names " + Quoted(path) + ", " + why;
    };
    // Before anything is looked up on disk: the system would look up the name before a NUL.
    for (const fs::path& folder : record.folders) {
        const bool given = folder.string().find('\0') == std::string::npos && places.Holds(folder);
        if (!given && HasControlCharacter(folder.string())) {
            return "names the folder " + Quoted(folder) + ", which holds a control character";
        }
    }
    for (const RecordStep& step : record.steps) {
        for (const fs::path& path : {step.target, step.staged, step.kept}) {
            if (HoldsControl(path)) {
                return names(path, "which holds a control character");
            }
        }
    }
    for (const fs::path& folder : record.folders) {
        if (!folder.is_absolute() || !places.Holds(folder)) {
            return "names the folder " + QuotedPath(folder) + ", where no set of this program puts its files";
        }
    }
    const std::string keptMark = KeptMark(mark);
    for (const RecordStep& step : record.steps) {
        if (std::optional<std::string> why = places.PathProblem(step.target)) {
            return names(step.target, *why);
        }
        if (const std::optional<std::string_view> work =
                WorkFileOf(step.target.filename().string(), workFile)) {
            return names(step.target, "which is a work file of the program (" + std::string(*work) + ")");
        }
        struct stat info {};
        if (::lstat(step.target.c_str(), &info) == 0 && info.st_uid != ::geteuid()) {
            return names(step.target, "which belongs to another user");
        }
        if (!step.remove && step.staged.empty()) {
            return names(step.target, "for which it names no staged file");
        }
        if (!step.remove && !MadeBeside(step.staged, step.target, mark)) {
            return names(step.staged, "which is no file a set stages for " + QuotedPath(step.target));
        }
        if (!step.kept.empty() && !MadeBeside(step.kept, step.target, keptMark)) {
            return names(step.kept, "which is no file a set keeps for " + QuotedPath(step.target));
        }
        for (const fs::path& file : {step.staged, step.kept}) {
            if (std::optional<std::string> why = file.empty() ? std::nullopt : FileProblem(file)) {
                return names(file, *why);
            }
        }
    }
    return std::nullopt;
}

/// Whether the set of `record` put nothing in place, by what is on disk: its record names no file yet, or
/// no file it names was changed by the set: each staged file still there with its identity, no original
/// moved aside (its place empty while it waits under its second name), and a file to be removed there
/// beside its second name. What another program wrote at a place since (over an original, or into a free
/// place) is no change of the set's.
bool Untouched(const Record& record) {
    return std::all_of(record.steps.begin(), record.steps.end(), [](const RecordStep& step) {
        struct stat target {};
        struct stat kept {};
        const bool targetThere = ::lstat(step.target.c_str(), &target) == 0;
        const bool keptThere = !step.kept.empty() && ::lstat(step.kept.c_str(), &kept) == 0;
        if (step.remove) {
            return targetThere && keptThere && SameFile(kept, target);
        }
        return NeverPlaced(step) && !(keptThere && !targetThere);
    });
}

/// The process id a record's name gives (".files.<pid>.<n><mark>"), as written there.
std::string RecordProcess(const fs::path& record) {
    const std::string name = record.filename().string();
    const std::string rest = name.substr(std::min(name.size(), kRecordPrefix.size()));
    return rest.substr(0, rest.find('.'));
}

/// The steps of a list, one after the other, the last after "and".
std::string Listed(const std::vector<std::string>& items) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        text += (i == 0 ? "" : i + 1 == items.size() ? " and " : ", ") + items[i];
    }
    return text;
}

/// What puts the set of a readable record back by hand (or, `done`, finishes it), by what is on disk,
/// as PutBackAll (DropKept) would, ending with the record's removal at `path`; and, since no sweep may
/// look into them, what its process left in the folders of its set other than the record's folder.
std::string StepsByHand(const Record& record, bool done, const fs::path& path, std::string_view mark) {
    std::vector<std::string> steps;
    for (auto it = record.steps.rbegin(); it != record.steps.rend(); ++it) {
        struct stat kept {};
        struct stat target {};
        const bool keptThere = !it->kept.empty() && ::lstat(it->kept.c_str(), &kept) == 0;
        const bool targetThere = ::lstat(it->target.c_str(), &target) == 0;
        const bool newFileThere = !it->remove && IsOwnFile(it->target, it->identity);
        if (done) {
            if (keptThere) {
                steps.push_back("remove " + Quoted(it->kept));
            }
        } else if (keptThere && targetThere && (SameFile(kept, target) || NeverPlaced(*it))) {
            continue; // not replaced by the set: its second name goes with the next sweep
        } else if (keptThere && targetThere && !newFileThere) {
            steps.push_back("keep what you need of " + Quoted(it->target) + " and of its original " +
                            Quoted(it->kept));
        } else if (keptThere) {
            steps.push_back("move " + Quoted(it->kept) + " back to " + Quoted(it->target));
        } else if (it->kept.empty() && newFileThere) {
            steps.push_back("remove " + Quoted(it->target) + " (where there was no file)");
        }
    }
    std::string removal = "remove the record " + QuotedPath(path);
    std::vector<std::string> elsewhere;
    for (const fs::path& folder : record.folders) {
        if (FolderPath(folder) != FolderOf(path)) {
            elsewhere.push_back(QuotedPath(folder));
        }
    }
    if (!elsewhere.empty()) {
        const std::string pid = RecordProcess(path);
        removal += " (what its process left beside the files in " + Listed(elsewhere) + ", named \"…" +
                   std::string(mark) + ".tmp." + pid + ".<n>\" and \"…" + KeptMark(mark) + ".tmp." + pid +
                   ".<n>\", may go too)";
    }
    if (steps.empty()) {
        return "nothing of its set needs putting back by hand: " + removal;
    }
    return (done ? "its set had put all its files in place: to finish it by hand, "
                 : "to put its set back by hand, ") +
           Listed(steps) + ", then " + removal;
}

/// What the user can do for a record that cannot be trusted, at `path`: the originals its process (by
/// the record's name) kept in `folders` under `mark` that differ from their files, which the record holds
/// from the sweep, and that it may go once they are safe.
std::string KeptByHand(const fs::path& path, bool done, const std::vector<fs::path>& folders,
                       std::string_view mark) {
    const std::string pid = RecordProcess(path);
    const std::string keptMark = KeptMark(mark);
    const std::string keptByProcess = keptMark + ".tmp." + pid + ".";
    std::vector<std::string> originals;
    for (const fs::path& folder : folders) {
        std::error_code ec;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string file = it->path().filename().string();
            const std::size_t at = file.find(keptByProcess);
            if (at == std::string::npos || at == 0 || std::to_string(MarkedOwner(file, keptMark)) != pid) {
                continue;
            }
            const fs::path target = folder / file.substr(0, at);
            struct stat kept {};
            struct stat home {};
            if (::lstat(it->path().c_str(), &kept) != 0 ||
                (::lstat(target.c_str(), &home) == 0 && SameFile(kept, home))) {
                continue; // gone, or only a second name of a file still at home
            }
            originals.push_back(Quoted(it->path()) +
                                (done ? "" : " (the original of " + Quoted(target) + ")"));
        }
    }
    const std::string record = "the record " + QuotedPath(path);
    if (originals.empty()) {
        return "no original its process kept lies in the folders looked at: remove " + record;
    }
    return done ? "its set had put all its files in place: once you no longer need the originals it kept, " +
                      Listed(originals) + ", remove them, and then " + record
                : "the originals its process kept are " + Listed(originals) +
                      ": put back by hand what you need of them, then remove " + record;
}

/// The second (of the real-time clock) at which the system started; 0 when it cannot be told.
std::time_t SystemStart() {
    timespec now{};
    timespec up{};
    if (::clock_gettime(CLOCK_REALTIME, &now) != 0 || ::clock_gettime(CLOCK_BOOTTIME, &up) != 0 ||
        up.tv_sec >= now.tv_sec) {
        return 0;
    }
    return now.tv_sec - up.tv_sec;
}

/// Whether the file at `info` may go: a plain file of this user that is none of `held`.
bool Sweepable(const struct stat& info, const std::vector<FileIdentity>& held) {
    return S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
           std::none_of(held.begin(), held.end(), [&info](const FileIdentity& kept) {
               return kept.device == info.st_dev && kept.inode == info.st_ino;
           });
}

/// Removes, in `folder`, the files of `marks` (a set's staged files and kept originals) that processes which
/// have ended left: plain files of this user that are none of `held`.
void SweepFolder(const fs::path& folder, const std::array<std::string, 2>& marks,
                 const std::vector<FileIdentity>& held) {
    std::uint64_t looked = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        ++looked;
        const std::string name = it->path().filename().string();
        bool ended = false;
        for (const std::string& mark : marks) {
            const int pid = ended ? 0 : MarkedOwner(name, mark);
            ended = ended || (pid != 0 && TemporaryOwnerEnded(pid));
        }
        struct stat info {};
        if (ended && ::lstat(it->path().c_str(), &info) == 0 && Sweepable(info, held)) {
            UnlinkStep(it->path());
        }
    }
    CountFolderEntriesSwept(looked);
}

/// The records of `mark` in `folder`, in the order of their names: ".files.<pid>.<n><mark>", and
/// "<...>.done" once a set is done; a record this process is running a set for is left out.
std::vector<fs::path> Records(const fs::path& folder, std::string_view mark) {
    std::vector<fs::path> records;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const bool done = name.ends_with(std::string(mark) + std::string(kDoneSuffix));
        if (name.starts_with(kRecordPrefix) && (done || name.ends_with(mark)) && !IsActive(it->path())) {
            records.push_back(it->path());
        }
    }
    std::sort(records.begin(), records.end());
    return records;
}

/// The record in the file at `path`; none, with why, when it is no plain file of this user or cannot be
/// read or parsed.
ReadRecord ReadRecordFile(const fs::path& path) {
    if (const std::optional<std::string> kind = FileProblem(path)) {
        return NotARecord("it" + kind->substr(kind->find(' ')));
    }
    const FileReadResult file = ReadWholeFile(path, kMaxRecordBytes);
    return file.status == FileReadResult::Status::kOk ? ParseRecord(file.bytes) : NotARecord(file.error);
}

} // namespace

std::string KeptMark(std::string_view mark) {
    return std::string(mark) + "-kept";
}

FileSetReplacement::FileSetReplacement(fs::path recordFolder, std::string mark)
    : recordFolder_(FolderPath(recordFolder)), mark_(std::move(mark)) {}

FileSetReplacement::~FileSetReplacement() {
    if (!record_.empty()) {
        if (!keepRecord_) {
            UnlinkStep(record_);
        }
        SetActive(record_, false);
    }
}

bool FileSetReplacement::WriteRecord(const std::string& body, std::string& why) {
    if (record_.empty()) {
        static std::atomic<unsigned> counter{0};
        for (int attempt = 0; attempt < 100 && record_.empty(); ++attempt) {
            fs::path name = recordFolder_ / (std::string(kRecordPrefix) + std::to_string(CurrentProcessId()) +
                                             "." + std::to_string(counter.fetch_add(1)) + mark_);
            struct stat info {};
            if (::lstat(name.c_str(), &info) != 0 && errno == ENOENT) {
                record_ = name;
            }
        }
        if (record_.empty()) {
            why = "the record of the files to replace cannot be named in " + QuotedPath(recordFolder_);
            return false;
        }
        SetActive(record_, true);
    }
    // Whole and on disk, its folder too, before anything goes by it.
    TemporaryFile file(record_, StaleSweep::kSweptAlready);
    if (!file.Write(body) || !file.Finish(record_) || !file.MoveFinished(record_) ||
        SyncFolderStep(recordFolder_) != 0) {
        const std::string reason = file.Error().empty() ? std::strerror(errno) : file.Error();
        why = "the record of the files to replace cannot be written (" + reason + ")";
        return false;
    }
    return true;
}

bool FileSetReplacement::Stage(const std::vector<fs::path>& folders, std::string& why) {
    for (const fs::path& given : folders) {
        const fs::path folder = FolderPath(PlainPath(given));
        if (std::find(folders_.begin(), folders_.end(), folder) == folders_.end()) {
            folders_.push_back(folder);
        }
    }
    return WriteRecord(RecordText(folders_, {}), why);
}

bool FileSetReplacement::Run(const std::vector<Step>& steps, std::string& why, ReplaceStepHook hook) {
    std::set<fs::path> named;
    for (const Step& step : steps) {
        if (std::optional<std::string> problem = PlaceProblem(step.target)) {
            why = *problem;
            return false;
        }
        if (!step.remove && (step.file == nullptr || !step.file->IsFinished())) {
            why = NotInPlace(step.target, "it was not written");
            return false;
        }
        if (!named.insert(step.target.lexically_normal()).second) {
            why = NotInPlace(step.target, "it is named twice");
            return false;
        }
    }
    const std::string keptMark = KeptMark(mark_);
    std::vector<RecordStep> files;
    std::vector<const Step*> sources; ///< the step of each file
    std::vector<std::string> stuck;
    for (const Step& step : steps) {
        struct stat info {};
        const bool there = ::lstat(step.target.c_str(), &info) == 0;
        if (step.remove && !there) {
            continue;
        }
        // Named plainly, as the settling of a record wants its paths.
        RecordStep file;
        file.target = PlainPath(step.target);
        file.remove = step.remove;
        if (!step.remove) {
            file.staged = PlainPath(step.file->Path());
            file.identity = step.file->Identity();
        }
        if (there && !Keep(file, keptMark, why)) {
            bool keptBoth = false;
            PutBackAll(files, stuck, keptBoth);
            return false;
        }
        files.push_back(file);
        sources.push_back(&step);
    }
    std::set<fs::path> changedFolders;
    for (const RecordStep& file : files) {
        if (std::find(folders_.begin(), folders_.end(), FolderOf(file.target)) == folders_.end()) {
            folders_.push_back(FolderOf(file.target));
        }
        changedFolders.insert(FolderOf(file.target));
    }
    const auto refuse = [this, &files, &stuck, &why] {
        bool keptBoth = false;
        if (!PutBackAll(files, stuck, keptBoth)) {
            keepRecord_ = !record_.empty();
            why += "; not everything could be put back, and the next start tries again: " + StuckList(stuck);
        }
        return false;
    };
    const auto flush = [&why](const std::set<fs::path>& folders) {
        for (const fs::path& folder : folders) {
            if (SyncFolderStep(folder) != 0) {
                why = "the folder " + QuotedPath(folder) + " cannot be flushed to disk (" +
                      std::strerror(errno) + ")";
                return false;
            }
        }
        return true;
    };
    // Every second name, then the record, is on disk before the first file is replaced.
    std::set<fs::path> linkFolders;
    for (const RecordStep& file : files) {
        if (!file.kept.empty() && !file.moved) {
            linkFolders.insert(FolderOf(file.target));
        }
    }
    if (!flush(linkFolders) || !WriteRecord(RecordText(folders_, files), why)) {
        return refuse();
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        const RecordStep& file = files[i];
        const Step& step = *sources[i];
        int code = hook != nullptr && !file.remove ? hook(file.target) : 0;
        // An original moved aside is flushed to its folder at once: until the new file is there, its
        // place is empty.
        if (code == 0 && file.moved &&
            (RenameStep(file.target, file.kept) != 0 || SyncFolderStep(FolderOf(file.target)) != 0)) {
            code = errno;
        }
        if (code == 0 && file.remove && !file.moved && UnlinkStep(file.target) != 0) {
            code = errno;
        }
        if (code != 0) {
            why = NotInPlace(file.target, std::strerror(code));
            return refuse();
        }
        if (!file.remove && !step.file->MoveFinished(file.target)) {
            why = NotInPlace(file.target, step.file->Error());
            return refuse();
        }
    }
    // Every rename is on disk before the record says the set is done.
    if (!flush(changedFolders)) {
        return refuse();
    }
    // Done: from here on the next start finishes the set instead of putting it back.
    fs::path done = record_;
    done += std::string(kDoneSuffix);
    if (RenameStep(record_, done) != 0) {
        why = "the record of the files to replace cannot be marked done (" +
              std::string(std::strerror(errno)) + ")";
        return refuse();
    }
    SyncFolderStep(recordFolder_);
    SetActive(record_, false);
    record_ = done;
    SetActive(record_, true);
    // A kept original that cannot be removed stays with the record, for the next start to finish.
    if (!DropKept(files)) {
        keepRecord_ = true;
        return true;
    }
    UnlinkStep(record_);
    SetActive(record_, false);
    record_.clear();
    return true;
}

FileSetRecovery SettleFileSets(const fs::path& recordFolder, std::string_view mark,
                               const std::vector<fs::path>& folders, const SettleRules& rules) {
    FileSetRecovery recovery;
    const Places places(recordFolder, folders);
    std::vector<fs::path> swept = places.Folders();
    const std::string ownStamp = ProcessStamp();
    std::vector<std::string> problems;
    std::vector<FileIdentity> held;
    for (const fs::path& path : Records(recordFolder, mark)) {
        const bool done = path.filename().string().ends_with(kDoneSuffix);
        const ReadRecord read = ReadRecordFile(path);
        if (read.record && !StampedProcessEnded(read.record->stamp) && read.record->stamp != ownStamp) {
            // A set another program is putting in place right now (in folders of its own, maybe): it is
            // left, and what it keeps is held from the sweep.
            HoldKept(read.record->steps, held);
            continue;
        }
        RecordLeftAlone left{path, {}, done, {}, {}};
        std::vector<fs::path> otherFolders;
        std::optional<std::string> named =
            read.record ? RecordProblem(*read.record, places, mark, rules.workFile) : std::nullopt;
        if (named) {
            // A set of this program's that staged or put files in other folders too (another score folder).
            const Places wider = places.With(read.record->folders, otherFolders);
            if (RecordProblem(*read.record, wider, mark, rules.workFile)) {
                otherFolders.clear();
            } else if (rules.untouchedSetsAnywhere && !done && Untouched(*read.record)) {
                named.reset();
                for (const fs::path& folder : otherFolders) {
                    if (std::find(swept.begin(), swept.end(), folder) == swept.end()) {
                        swept.push_back(folder);
                    }
                }
            }
        }
        if (!read.record || named) {
            recovery.inDoubt = true;
            left.why = named ? "is not acted on: it " + *named : "cannot be read: " + read.why;
            if (otherFolders.empty()) {
                left.byHand = KeptByHand(path, done, places.Folders(), mark);
            } else {
                for (const fs::path& folder : read.record->folders) {
                    left.setFolders.push_back(FolderPath(folder.lexically_normal()));
                }
                left.byHand = StepsByHand(*read.record, done, path, mark);
            }
            problems.push_back("the record " + QuotedPath(path) + " " + left.why);
            recovery.leftAlone.push_back(std::move(left));
            continue;
        }
        const Record& record = *read.record;
        std::vector<std::string> stuck;
        const bool settled = done ? DropKept(record.steps)
                                  : PutBackAll(record.steps, stuck, recovery.keptBoth, rules.putBackOver);
        if (settled) {
            UnlinkStep(path);
            SyncFolderStep(recordFolder);
            continue;
        }
        HoldKept(record.steps, held);
        if (!stuck.empty()) {
            problems.push_back(StuckList(stuck));
            recovery.notPutBack += (recovery.notPutBack.empty() ? "" : ", ") + StuckList(stuck);
        }
    }
    // Nothing that a set may still need is swept while a record cannot tell what its set was.
    if (!recovery.inDoubt) {
        const std::array<std::string, 2> marks = {std::string(mark), KeptMark(mark)};
        for (const fs::path& folder : swept) {
            SweepFolder(folder, marks, held);
        }
    }
    for (std::size_t i = 0; i < problems.size(); ++i) {
        recovery.problem += (i > 0 ? "; " : "") + problems[i];
    }
    return recovery;
}

int RemoveOlderStagedFiles(const fs::path& folder, std::string_view oldMark,
                           const std::set<std::string>& names) {
    const std::time_t start = SystemStart();
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // "<name><oldMark>" itself only when it is older than the system's start, since a writer running
        // now may be at work on it; what was made beside it only when its process has ended.
        bool stale = false;
        bool itself = false;
        for (std::size_t at = name.find(oldMark, 1); !stale && at != std::string::npos;
             at = name.find(oldMark, at + 1)) {
            if (!names.contains(name.substr(0, at))) {
                continue;
            }
            itself = at + oldMark.size() == name.size();
            stale =
                itself || TemporaryOwnerEnded(TemporaryNameOwner(name, name.substr(0, at + oldMark.size())));
        }
        struct stat info {};
        if (stale && ::lstat(it->path().c_str(), &info) == 0 && Sweepable(info, {}) &&
            (!itself || (start > 0 && info.st_mtim.tv_sec + 1 < start)) && UnlinkStep(it->path()) == 0) {
            ++removed;
        }
    }
    return removed;
}

std::vector<fs::path> UnfinishedSetPlaces(const fs::path& recordFolder, std::string_view mark) {
    std::vector<fs::path> places;
    for (const fs::path& path : Records(recordFolder, mark)) {
        if (path.filename().string().ends_with(kDoneSuffix)) {
            continue;
        }
        if (const ReadRecord read = ReadRecordFile(path); read.record) {
            for (const RecordStep& step : read.record->steps) {
                places.push_back(step.target);
            }
        }
    }
    return places;
}

bool IsFileSetRecordName(std::string_view name) {
    return name.starts_with(kRecordPrefix);
}

} // namespace platform
