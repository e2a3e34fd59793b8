// Backup records of an install, and the restore run that puts kept elements back.
#include "installer/FileSteps.h"
#include "installer/InstallerTexts.h"
#include "installer/UpdateInstaller.h"
#include "platform/FileNames.h"
#include "platform/SaveTarget.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace vandre {

namespace fs = std::filesystem;

namespace {

constexpr int kRootWaitMilliseconds = 2000;
constexpr int kEntryWaitMilliseconds = 1000;

/// The kept copy of the support library is copied back, not moved: the running restore uses it.
bool IsSupportLibraryName(const std::string& name) {
    return ContainsIgnoringAsciiCase(name, kSupportLibraryName);
}

std::string ThreeDigits(int number) {
    const std::string digits = std::to_string(number);
    return std::string(digits.size() < 3 ? 3 - digits.size() : 0, '0') + digits;
}

/// One deletion record, read and checked before anything is deleted.
struct AddedItem {
    fs::path path;
    bool folder = false;
    std::string last;
    int index = 0; ///< its record's, from 0
};

} // namespace

std::optional<std::pair<bool, int>> RunCounters::RecordOf(const std::string& path) const {
    const auto found = recorded_.find(WithoutTrailingSeparators(path));
    return found == recorded_.end() ? std::nullopt : std::optional<std::pair<bool, int>>(found->second);
}

void RunCounters::Note(const std::string& path, bool deletion, int number) {
    recorded_[WithoutTrailingSeparators(path)] = {deletion, number};
}

void RunCounters::Forget(const std::string& path) {
    recorded_.erase(WithoutTrailingSeparators(path));
}

bool UpdateInstaller::RecordBackupEntry(bool deletion, int number, const std::string& path,
                                        const std::string& keptName) {
    BackupRecord record(backupRecordPath_);
    errno = 0;
    if (!record.Write(deletion ? BackupRecord::Section::kDelete : BackupRecord::Section::kBackup, number,
                      path, keptName)) {
        // The system's reason: a full disk, a record path longer than the system takes, ...
        const int code = errno;
        LogLine(LineText(kTextBackupFailed, {LastComponent(path)}) +
                (code != 0 ? " (" + std::string(std::strerror(code)) + ")" : std::string()));
        return false;
    }
    return true;
}

bool UpdateInstaller::AddRecord(bool deletion, RunCounters& counters, const std::string& path,
                                const std::string& keptName) {
    int& number = deletion ? counters.deletionNumber : counters.backupNumber;
    if (!RecordBackupEntry(deletion, number + 1, path, keptName)) {
        return false;
    }
    ++number;
    counters.Note(path, deletion, number);
    return true;
}

bool UpdateInstaller::RecordInstalled(RunCounters& counters, const fs::path& path, const fs::path& newFile) {
    const std::optional<std::pair<bool, int>> found = counters.RecordOf(path.string());
    const std::optional<std::string> fingerprint = ContentFingerprint(newFile);
    if (!found || !fingerprint ||
        !BackupRecord(backupRecordPath_)
             .AddInstalled(found->first ? BackupRecord::Section::kDelete : BackupRecord::Section::kBackup,
                           found->second, *fingerprint)) {
        LogText(kTextBackupFailed, {path.filename().string()});
        return false;
    }
    return true;
}

void UpdateInstaller::WithdrawRecords(RunCounters& counters, int backupsBefore, int deletionsBefore) {
    BackupRecord record(backupRecordPath_);
    for (; counters.deletionNumber > deletionsBefore; --counters.deletionNumber) {
        const std::optional<std::string> path =
            record.ReadEntry(counters.deletionNumber - 1, BackupRecord::Section::kDelete);
        if (!record.Withdraw(BackupRecord::Section::kDelete, counters.deletionNumber)) {
            return;
        }
        counters.Forget(path.value_or(""));
    }
    for (; counters.backupNumber > backupsBefore; --counters.backupNumber) {
        const int index = counters.backupNumber - 1;
        const std::optional<std::string> path = record.ReadEntry(index, BackupRecord::Section::kBackup);
        const std::string keptName = record.ReadKeptName(index).value_or(LastComponent(path.value_or("")));
        if (!record.Withdraw(BackupRecord::Section::kBackup, counters.backupNumber)) {
            return;
        }
        // The kept copy no record names any more would only fill the folder.
        if (platform::IsBareFileName(keptName)) {
            std::error_code ignored;
            fs::remove(backupFolder_ / keptName, ignored);
        }
        counters.Forget(path.value_or(""));
    }
}

void UpdateInstaller::RestoreThreadProc() {
    const int build = BackupRecord(backupRecordPath_).ReadBuild();
    const bool complete = RunGuarded([this] { return RunRestore(); }, kTextRestoreNotComplete);
    lastRunFailed_.store(!complete);
    if (complete && library_) {
        library_->SetProgramUninstallVersion(build, cmFlag_ ? 1 : 0);
    }
    if (view_ != nullptr) {
        view_->SetCopyLogEnabled(true);
    }
}

bool UpdateInstaller::RunRestore() {
    LogText(kTextFindingRoot);
    if (!Pause(kRootWaitMilliseconds)) {
        LogText(kTextRestoreNotComplete);
        return false;
    }
    LogText(kTextRootFound);
    const BackupRecord record(backupRecordPath_);
    const std::optional<int> version = record.ReadVersionNumber();
    if (version && minimumRestoreVersion_ && *version >= *minimumRestoreVersion_) {
        LogText(kTextRestoreNotNeeded);
    } else if (record.ReadCount(BackupRecord::Section::kBackup) <= 0 &&
               record.ReadCount(BackupRecord::Section::kDelete) <= 0) {
        // The install recorded nothing (it was stopped before its first step): it changed nothing.
        LogText(kTextNothingToRestore, {ownFolder_.string()});
    } else {
        int restored = 0;
        int deleted = 0;
        const int kept = RestoreBackupFiles(restored);
        const int added = kept < 0 ? -1 : DeleteAddedItems(deleted);
        // A list that could not be read to its end leaves the restore not complete.
        if (kept < 0 || added < 0 || restored < kept || deleted < added) {
            LogText(kTextRestoreNotComplete);
            return false;
        }
        LogText(kTextRestoreComplete);
    }
    LogText(kTextFinished, {displayName_});
    return true;
}

Areas UpdateInstaller::RestoreAreas() const {
    Areas areas = ProgramTargetAreas();
    if (const std::optional<fs::path> documents = CanonicalFolder(environment_.documentsFolder)) {
        areas.push_back(*documents);
    }
    return areas;
}

namespace {

/// How many components a stored path has.
std::ptrdiff_t Depth(const std::string& stored) {
    const std::string path = WithoutTrailingSeparators(stored);
    return std::count_if(path.begin(), path.end(), [](char c) { return c == '/' || c == '\\'; });
}

/// True when the file at `target` is one the install put there, or the kept element itself: no
/// version of the user's.
bool IsInstallsFile(const InstalledFiles& installed, const fs::path& target, const fs::path& kept) {
    const std::optional<std::string> there = ContentFingerprint(target);
    if (!there) {
        return false; // a folder, link or FIFO where the install left a file, or none
    }
    const auto found = installed.find(target.string());
    return (found != installed.end() &&
            std::find(found->second.begin(), found->second.end(), *there) != found->second.end()) ||
           (!kept.empty() && ContentFingerprint(kept) == there);
}

/// The regular files below a folder (not through links).
std::vector<fs::path> FilesBelow(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!fs::is_directory(it->symlink_status(ec))) {
            files.push_back(it->path());
        }
    }
    return files;
}

/// Removes from a folder what the install put there: its files (those whose fingerprint the record
/// holds for their path) and the temporary files a killed install left beside them, then the folders
/// without any file left. True when the folder is gone: nothing of anyone else's was in it.
bool RemoveInstallsElements(const fs::path& folder, const InstalledFiles& installed) {
    // The paths below the folder stand together in the sorted map, from the first one after its name.
    const std::string inside = folder.string() + "/";
    for (auto entry = installed.lower_bound(inside);
         entry != installed.end() && entry->first.compare(0, inside.size(), inside) == 0; ++entry) {
        platform::RemoveStaleTemporaries(entry->first);
    }
    for (const fs::path& file : FilesBelow(folder)) {
        if (IsInstallsFile(installed, file, {})) {
            RemoveFile(file);
        }
    }
    return RemoveEmptyFolders(folder);
}

/// Why a folder the restore removes stays.
constexpr const char* kFolderHoldsOthers =
    "der Ordner enthält Dateien, die nicht von der Online-Aktualisierung "
    "stammen";

} // namespace

int UpdateInstaller::RestoreBackupFiles(int& counted) {
    counted = 0;
    // What the restore notes in the record meanwhile is for a later run, if this one is killed.
    const BackupRecord record = BackupRecord(backupRecordPath_).AsReadNow();
    const int count = record.ReadCount(BackupRecord::Section::kBackup);
    if (count <= 0) {
        return 0;
    }
    LogText(kTextRestoringFiles);
    LogText(kTextSeparator);
    std::vector<std::pair<int, std::string>> records;
    for (int i = 0; i < count; ++i) {
        const std::optional<std::string> stored = record.ReadEntry(i, BackupRecord::Section::kBackup);
        if (!stored) {
            return -1;
        }
        records.emplace_back(i, *stored);
    }
    // A kept folder goes back before what was kept from inside it (a file an update replaced there
    // before it deleted the folder, which then is in the kept folder as the update left it).
    std::stable_sort(records.begin(), records.end(),
                     [](const auto& a, const auto& b) { return Depth(a.second) < Depth(b.second); });
    const Areas areas = RestoreAreas();
    const InstalledFiles installed = record.InstalledByPath();
    for (const auto& [i, stored] : records) {
        if (StopRequested()) {
            return -1;
        }
        const std::string last = LastComponent(stored);
        LogText(kTextWorkingOn, {last});
        if (!Pause(kEntryWaitMilliseconds)) {
            return -1;
        }
        bool folder = false;
        const std::optional<fs::path> target = ResolveRecordPath(stored, areas, &folder);
        const std::string keptName = record.ReadKeptName(i).value_or(last);
        if (!target || !platform::IsBareFileName(keptName)) {
            LogRefusal("Backup/File" + ThreeDigits(i + 1) + " = \"" + stored + "\"",
                       target ? "der Name der Kopie \"" + keptName + "\" ist kein einfacher Dateiname"
                              : WhyRecordRefused(stored, areas));
            return -1;
        }
        // An install killed while copying left its temporary file beside the target.
        platform::RemoveStaleTemporaries(*target);
        const fs::path kept = ownFolder_ / keptName;
        // The install keeps a file as a file and a folder as a folder, never a link: anything else in
        // its place is not put back.
        if (ExistsAt(kept) && !(folder ? IsPlainFolder(kept) : IsPlainFile(kept))) {
            LogRefusal("Backup/File" + ThreeDigits(i + 1) + " = \"" + stored + "\"",
                       "die Kopie \"" + kept.string() + "\" ist " +
                           (folder ? "kein Ordner" : "keine gewöhnliche Datei"));
            return count;
        }
        if (!ExistsAt(kept)) {
            if (record.IsDone(i, BackupRecord::Section::kBackup)) {
                // Put back by an earlier restore that was killed (which noted it first).
                SayWhereUsersVersionIs(record, BackupRecord::Section::kBackup, i, *target);
                LogText(kTextRestored);
            } else if (folder && IsPlainFolder(*target)) {
                // The install was stopped between the record and the move: the folder never left (with
                // what the install added to it before, which its own records remove).
                LogText(kTextAlreadyInPlace, {last});
            } else {
                // Nothing at the target is touched unless the kept element is there to take its place.
                LogLine(LineText(kTextRestoreFailed, {last}) + " (die Sicherung \"" + kept.string() +
                        "\" fehlt)");
                return count;
            }
        } else {
            // What is at the target makes way: the install's own elements go, the user's version is
            // moved beside it.
            if (!MakeWay(record, BackupRecord::Section::kBackup, i, *target, kept, installed)) {
                return count;
            }
            // Noted first: a restore killed after the move, and run again, knows the element is back.
            BackupRecord(backupRecordPath_).MarkDone(BackupRecord::Section::kBackup, i + 1);
            std::string why;
            if (!RestoreRecord(keptName, *target, why)) {
                LogLine(LineText(kTextRestoreFailed, {last}) + " (" + why + ")");
                return count;
            }
            LogText(kTextRestored);
        }
        ++counted;
        LogText(kTextSeparator);
    }
    return count;
}

void UpdateInstaller::SayWhereUsersVersionIs(const BackupRecord& record, BackupRecord::Section section,
                                             int index, const fs::path& target) {
    const std::optional<std::string> aside = record.ReadAside(index, section);
    if (aside && ExistsAt(*aside)) {
        LogText(fs::is_directory(fs::symlink_status(*aside)) ? kTextUserFolderKept : kTextUserFileKept,
                {target.string(), *aside});
    }
}

bool UpdateInstaller::MakeWay(const BackupRecord& record, BackupRecord::Section section, int index,
                              const fs::path& target, const fs::path& kept, const InstalledFiles& installed) {
    const bool folder = fs::is_directory(fs::symlink_status(target));
    // What the install put there goes: a folder of its own (made where it deleted one, or for its files)
    // with its files; a file of its own, unless a kept file is renamed over it in one step.
    if (folder ? RemoveInstallsElements(target, installed)
               : !ExistsAt(target) || IsInstallsFile(installed, target, kept)) {
        // Nothing of the user's is there now; a version an earlier, killed restore moved is named again.
        SayWhereUsersVersionIs(record, section, index, target);
        if (ExistsAt(target) && !IsPlainFile(kept) && !RemoveFile(target)) {
            LogLine(LineText(kTextDeleteFailed, {target.filename().string()}) + " (" + std::strerror(errno) +
                    ")");
            return false;
        }
        return true;
    }
    const std::optional<fs::path> aside = AsideName(target);
    if (!aside) {
        LogText(kTextUserVersionStays, {target.string(), "kein freier Name daneben"});
        return false;
    }
    BackupRecord(backupRecordPath_).WriteAside(section, index + 1, aside->string());
    if (!MoveElement(target, *aside)) {
        LogText(kTextUserVersionStays, {target.string(), std::strerror(errno)});
        return false;
    }
    LogText(folder ? kTextUserFolderKept : kTextUserFileKept, {target.string(), aside->string()});
    return true;
}

bool UpdateInstaller::RestoreRecord(const std::string& keptName, const fs::path& target, std::string& why) {
    const fs::path source = ownFolder_ / keptName;
    if (IsSupportLibraryName(keptName)) {
        if (!CopyFileAtomically(source, target, &why)) {
            return false;
        }
        deleteAtExit_ = source;
        return true;
    }
    if (!MoveOver(source, target)) {
        why = std::strerror(errno);
        return false;
    }
    return true;
}

int UpdateInstaller::DeleteAddedItems(int& counted) {
    counted = 0;
    const BackupRecord record = BackupRecord(backupRecordPath_).AsReadNow();
    const int count = record.ReadCount(BackupRecord::Section::kDelete);
    if (count <= 0) {
        return 0;
    }
    LogText(kTextDeletionsStart);
    LogText(kTextSeparator);
    const Areas areas = RestoreAreas();
    std::vector<AddedItem> items;
    for (int i = 0; i < count; ++i) {
        const std::optional<std::string> stored = record.ReadEntry(i, BackupRecord::Section::kDelete);
        if (!stored) {
            return -1;
        }
        AddedItem item;
        const std::optional<fs::path> path = ResolveRecordPath(*stored, areas, &item.folder);
        if (!path) {
            LogRefusal("Delete/File" + ThreeDigits(i + 1) + " = \"" + *stored + "\"",
                       WhyRecordRefused(*stored, areas));
            return -1;
        }
        item.path = *path;
        item.last = LastComponent(*stored);
        item.index = i;
        items.push_back(item);
    }
    // Files first, then folders deepest first, so a folder holds no files when its turn comes unless
    // the user saved something there since; such a folder stays.
    std::stable_sort(items.begin(), items.end(), [](const AddedItem& a, const AddedItem& b) {
        if (a.folder != b.folder) {
            return !a.folder;
        }
        return a.folder &&
               std::distance(a.path.begin(), a.path.end()) > std::distance(b.path.begin(), b.path.end());
    });
    const InstalledFiles installed = record.InstalledByPath();
    for (const AddedItem& item : items) {
        if (StopRequested()) {
            return -1;
        }
        LogText(kTextWorkingOn, {item.last});
        if (!Pause(kEntryWaitMilliseconds)) {
            return -1;
        }
        platform::RemoveStaleTemporaries(item.path);
        if (!ExistsAt(item.path)) {
            // Gone already: as before the install. Removed by an earlier restore that was killed (which
            // noted it first; the user's version it moved is named again), deleted by the user since, or
            // never made by an install that was stopped between its record and its step.
            SayWhereUsersVersionIs(record, BackupRecord::Section::kDelete, item.index, item.path);
            if (record.IsDone(item.index, BackupRecord::Section::kDelete)) {
                LogText(kTextRemoved);
            } else {
                LogText(kTextAlreadyGone, {item.last});
            }
            ++counted;
            LogText(kTextSeparator);
            continue;
        }
        // Noted first: a restore killed after the removal, and run again, knows the element is gone.
        BackupRecord(backupRecordPath_).MarkDone(BackupRecord::Section::kDelete, item.index + 1);
        if (fs::is_directory(fs::symlink_status(item.path))) {
            // A folder the install made (or one at the place of a file it added) goes with what the
            // install put there; anything else in it stays, and so does the folder.
            if (!RemoveInstallsElements(item.path, installed)) {
                LogLine(LineText(kTextDeleteFailed, {item.last}) + " (" + kFolderHoldsOthers + ")");
                continue;
            }
        } else {
            // The user's version of an added file is moved beside it; the file the install added goes.
            if (!MakeWay(record, BackupRecord::Section::kDelete, item.index, item.path, {}, installed)) {
                return count;
            }
        }
        LogText(kTextRemoved);
        ++counted;
        LogText(kTextSeparator);
    }
    return count;
}

} // namespace vandre
