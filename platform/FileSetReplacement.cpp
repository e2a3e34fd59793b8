// Putting a set of finished temporary files in place, all or none, also when the process dies part-way.
#include "platform/FileSetReplacement.h"

#include "platform/FileNames.h"
#include "platform/FileSteps.h"
#include "platform/Processes.h"
#include "platform/WholeFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>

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

std::string NotInPlace(const fs::path& target, const std::string& why) {
    return QuotedPath(target.filename()) + " could not be put in place (" + why + ")";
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

/// A path as one word of a record line: bytes up to the blank, '%' and DEL as "%XX".
std::string Encoded(const fs::path& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : path.string()) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == '%' || byte == 0x7F) {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        } else {
            out += c;
        }
    }
    return out.empty() ? "%" : out;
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

/// The record in `text`; nothing when it is not a whole record.
std::optional<Record> ParseRecord(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    if (!std::getline(lines, line) || line != kRecordHeader || !std::getline(lines, line) ||
        !line.starts_with("process ")) {
        return std::nullopt;
    }
    Record record;
    record.stamp = line.substr(8);
    while (std::getline(lines, line)) {
        if (line == "end") {
            return record;
        }
        std::istringstream words(line);
        std::string kind;
        std::string target;
        words >> kind >> target;
        const std::optional<fs::path> targetPath = Decoded(target);
        if (!targetPath || target.empty()) {
            return std::nullopt;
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
                return std::nullopt;
            }
            step.staged = *stagedPath;
            step.identity = {static_cast<dev_t>(device), static_cast<ino_t>(inode)};
        } else if (kind == "remove" && (words >> kept)) {
            step.remove = true;
        } else {
            return std::nullopt;
        }
        const std::optional<fs::path> keptPath = Decoded(kept);
        if (!keptPath) {
            return std::nullopt;
        }
        step.kept = *keptPath;
        record.steps.push_back(step);
    }
    return std::nullopt;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool IsFile(const fs::path& path, const FileIdentity& identity) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && info.st_dev == identity.device &&
           info.st_ino == identity.inode;
}

/// Puts one file of a set back as it was, by what is on disk: the kept original goes home (or, while it
/// is still there too, only its second name goes); a file the set put in a free place goes. The folder
/// it changed is added to `changed`. False, with the file named in `stuck`, when the original could not
/// go home or the new file could not be removed.
bool PutBackStep(const RecordStep& step, std::set<fs::path>& changed, std::vector<std::string>& stuck) {
    struct stat kept {};
    struct stat target {};
    const bool targetThere = ::lstat(step.target.c_str(), &target) == 0;
    if (!step.kept.empty() && ::lstat(step.kept.c_str(), &kept) == 0) {
        changed.insert(FolderOf(step.target));
        if (targetThere && SameFile(kept, target)) {
            // Not replaced yet: the original is home, its second name only goes.
            UnlinkStep(step.kept);
        } else if (RenameStep(step.kept, step.target) != 0) {
            stuck.push_back(QuotedPath(step.target) + " (" + std::strerror(errno) + "; its original is now " +
                            QuotedPath(step.kept) + ")");
            return false;
        }
    } else if (step.kept.empty() && !step.remove && targetThere && IsFile(step.target, step.identity)) {
        changed.insert(FolderOf(step.target));
        if (UnlinkStep(step.target) != 0) {
            stuck.push_back(QuotedPath(step.target) + " (" + std::strerror(errno) +
                            "; it holds the new file, where there was none)");
            return false;
        }
    }
    if (!step.staged.empty() && IsFile(step.staged, step.identity)) {
        UnlinkStep(step.staged);
    }
    return true;
}

/// Puts every file of a set back, the last first, and flushes each folder it changed; false with the
/// files that could not go back in `stuck`.
bool PutBackAll(const std::vector<RecordStep>& steps, std::vector<std::string>& stuck) {
    bool all = true;
    std::set<fs::path> changed;
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
        all = PutBackStep(*it, changed, stuck) && all;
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

/// Why a replace cannot go to `target`: something other than a file (or a link, which the rename
/// replaces) stands there; nothing when the place is free or holds a file.
std::optional<std::string> PlaceProblem(const fs::path& target) {
    struct stat info {};
    if (::lstat(target.c_str(), &info) != 0) {
        const int code = errno;
        if (code == ENOENT) {
            return std::nullopt;
        }
        return NotInPlace(target, QuotedPath(target) + " cannot be reached: " + std::strerror(code));
    }
    if (S_ISREG(info.st_mode) || S_ISLNK(info.st_mode)) {
        return std::nullopt;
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
        name += std::string(keptMark) + ".tmp." + std::to_string(CurrentProcessId()) + "." +
                std::to_string(counter.fetch_add(1));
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
    TemporaryFile file(record_);
    if (!file.Write(body) || !file.Finish(record_) || !file.MoveFinished(record_) ||
        SyncFolderStep(recordFolder_) != 0) {
        const std::string reason = file.Error().empty() ? std::strerror(errno) : file.Error();
        why = "the record of the files to replace cannot be written (" + reason + ")";
        return false;
    }
    return true;
}

bool FileSetReplacement::Stage(const std::vector<fs::path>& folders, std::string& why) {
    for (const fs::path& folder : folders) {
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
        RecordStep file;
        file.target = step.target;
        file.remove = step.remove;
        if (!step.remove) {
            file.staged = step.file->Path();
            file.identity = step.file->Identity();
        }
        if (there && !Keep(file, keptMark, why)) {
            PutBackAll(files, stuck);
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
        if (!PutBackAll(files, stuck)) {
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

FileSetRecovery RecoverFileSets(const fs::path& recordFolder, std::string_view mark) {
    FileSetRecovery recovery;
    const std::string ownStamp = ProcessStamp();
    std::vector<std::string> problems;
    std::error_code ec;
    for (fs::directory_iterator it(recordFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const bool done = name.ends_with(std::string(mark) + std::string(kDoneSuffix));
        if (!name.starts_with(kRecordPrefix) || (!done && !name.ends_with(mark)) || IsActive(it->path())) {
            continue;
        }
        const FileReadResult file = ReadWholeFile(it->path(), kMaxRecordBytes);
        const std::optional<Record> record =
            file.status == FileReadResult::Status::kOk ? ParseRecord(file.bytes) : std::nullopt;
        if (!record) {
            problems.push_back("the record " + QuotedPath(it->path()) + " cannot be read");
            continue;
        }
        if (!StampedProcessEnded(record->stamp) && record->stamp != ownStamp) {
            // A set another program is putting in place right now.
            HoldKept(record->steps, recovery.held);
            continue;
        }
        std::vector<std::string> stuck;
        const bool settled = done ? DropKept(record->steps) : PutBackAll(record->steps, stuck);
        if (settled) {
            UnlinkStep(it->path());
            SyncFolderStep(recordFolder);
            recovery.folders.insert(recovery.folders.end(), record->folders.begin(), record->folders.end());
            continue;
        }
        HoldKept(record->steps, recovery.held);
        if (!stuck.empty()) {
            problems.push_back(StuckList(stuck));
        }
    }
    for (std::size_t i = 0; i < problems.size(); ++i) {
        recovery.problem += (i > 0 ? "; " : "") + problems[i];
    }
    return recovery;
}

} // namespace platform
