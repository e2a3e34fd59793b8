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

/// True when the folder holds nothing but (possibly nested) empty folders: what the install made.
bool HoldsOnlyFolders(const fs::path& folder) {
    std::error_code ec;
    if (!fs::is_directory(fs::symlink_status(folder, ec))) {
        return false;
    }
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_directory(ec) || it->is_symlink(ec)) {
            return false;
        }
    }
    return !ec;
}

} // namespace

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
    counters.recorded[path] = {deletion, number};
    return true;
}

bool UpdateInstaller::RecordInstalled(RunCounters& counters, const fs::path& path, const fs::path& newFile) {
    const auto found = counters.recorded.find(path.string());
    const std::optional<std::string> fingerprint = ContentFingerprint(newFile);
    if (found == counters.recorded.end() || !fingerprint ||
        !BackupRecord(backupRecordPath_)
             .AddInstalled(found->second.first ? BackupRecord::Section::kDelete
                                               : BackupRecord::Section::kBackup,
                           found->second.second, *fingerprint)) {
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
        counters.recorded.erase(path.value_or(""));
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
        counters.recorded.erase(path.value_or(""));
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
    const std::optional<int> version = BackupRecord(backupRecordPath_).ReadVersionNumber();
    if (version && minimumRestoreVersion_ && *version >= *minimumRestoreVersion_) {
        LogText(kTextRestoreNotNeeded);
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
    const Areas areas = RestoreAreas();
    for (int i = 0; i < count; ++i) {
        const std::optional<std::string> stored = record.ReadEntry(i, BackupRecord::Section::kBackup);
        if (!stored || StopRequested()) {
            return -1;
        }
        LogText(kTextWorkingOn, {LastComponent(*stored)});
        if (!Pause(kEntryWaitMilliseconds)) {
            return -1;
        }
        bool folder = false;
        const std::optional<fs::path> target = ResolveRecordPath(*stored, areas, &folder);
        const std::string keptName = record.ReadKeptName(i).value_or(LastComponent(*stored));
        if (!target || !platform::IsBareFileName(keptName)) {
            LogRefusal("Backup/File" + ThreeDigits(i + 1) + " = \"" + *stored + "\"",
                       target ? "der Name der Kopie \"" + keptName + "\" ist kein einfacher Dateiname"
                              : WhyRecordRefused(*stored, areas));
            return -1;
        }
        // An install killed while copying left its temporary file beside the target.
        platform::RemoveStaleTemporaries(*target);
        const fs::path kept = ownFolder_ / keptName;
        // The install keeps a file as a file and a folder as a folder, never a link: anything else in
        // its place is not put back.
        if (ExistsAt(kept) && !(folder ? IsPlainFolder(kept) : IsPlainFile(kept))) {
            LogRefusal("Backup/File" + ThreeDigits(i + 1) + " = \"" + *stored + "\"",
                       "die Kopie \"" + kept.string() + "\" ist " +
                           (folder ? "kein Ordner" : "keine gewöhnliche Datei"));
            return count;
        }
        const bool putBackAlready = !ExistsAt(kept) && record.IsDone(i, BackupRecord::Section::kBackup);
        if (!putBackAlready) {
            // Nothing at the target is touched unless the kept element is there to take its place; the
            // user's own version of the target is moved beside it first.
            if (!ExistsAt(kept)) {
                LogText(kTextRestoreFailed, {LastComponent(*stored)});
                return count;
            }
            if (!KeepUsersVersion(record, BackupRecord::Section::kBackup, i, *target, kept)) {
                return count;
            }
            // Noted first: a restore killed after the move, and run again, knows the element is back.
            BackupRecord(backupRecordPath_).MarkDone(BackupRecord::Section::kBackup, i + 1);
            if (!RestoreRecord(keptName, *target)) {
                LogText(kTextRestoreFailed, {LastComponent(*stored)});
                return count;
            }
        } else {
            SayWhereUsersVersionIs(record, BackupRecord::Section::kBackup, i, *target);
        }
        LogText(kTextRestored);
        ++counted;
        LogText(kTextSeparator);
    }
    return count;
}

namespace {

/// True when the file at `target` is one the install put there, or the kept element itself: no
/// version of the user's.
bool IsInstallsFile(const BackupRecord& record, BackupRecord::Section section, int index,
                    const fs::path& target, const fs::path& kept) {
    const std::optional<std::string> there = ContentFingerprint(target);
    if (!there) {
        return false; // a folder, link or FIFO where the install left a file, or none
    }
    const std::vector<std::string> installed = record.ReadInstalled(index, section);
    return std::find(installed.begin(), installed.end(), *there) != installed.end() ||
           (!kept.empty() && ContentFingerprint(kept) == there);
}

} // namespace

void UpdateInstaller::SayWhereUsersVersionIs(const BackupRecord& record, BackupRecord::Section section,
                                             int index, const fs::path& target) {
    const std::optional<std::string> aside = record.ReadAside(index, section);
    if (aside && ExistsAt(*aside)) {
        LogText(fs::is_directory(fs::symlink_status(*aside)) ? kTextUserFolderKept : kTextUserFileKept,
                {target.string(), *aside});
    }
}

bool UpdateInstaller::KeepUsersVersion(const BackupRecord& record, BackupRecord::Section section, int index,
                                       const fs::path& target, const fs::path& kept) {
    const bool folder = fs::is_directory(fs::symlink_status(target));
    // Folders without any file in them hold nothing to keep: they make way (as an added folder goes).
    if (folder && HoldsOnlyFolders(target) && RemoveEmptyFolders(target)) {
        return true;
    }
    if (!ExistsAt(target) || IsInstallsFile(record, section, index, target, kept)) {
        // Nothing of the user's is there now; a version an earlier, killed restore moved is named again.
        SayWhereUsersVersionIs(record, section, index, target);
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

bool UpdateInstaller::RestoreRecord(const std::string& keptName, const fs::path& target) {
    const fs::path source = ownFolder_ / keptName;
    if (IsSupportLibraryName(keptName)) {
        if (!CopyFileAtomically(source, target)) {
            return false;
        }
        deleteAtExit_ = source;
        return true;
    }
    return MoveOver(source, target);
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
    for (const AddedItem& item : items) {
        if (StopRequested()) {
            return -1;
        }
        LogText(kTextWorkingOn, {item.last});
        if (!Pause(kEntryWaitMilliseconds)) {
            return -1;
        }
        platform::RemoveStaleTemporaries(item.path);
        const bool done = record.IsDone(item.index, BackupRecord::Section::kDelete);
        if (!ExistsAt(item.path)) {
            // Gone already: removed by an earlier restore that was killed (which noted it first), or
            // never added, or deleted since (not counted).
            if (done) {
                SayWhereUsersVersionIs(record, BackupRecord::Section::kDelete, item.index, item.path);
                LogText(kTextRemoved);
                ++counted;
                LogText(kTextSeparator);
            }
            continue;
        }
        std::error_code ec;
        if (!item.folder && fs::is_directory(fs::symlink_status(item.path, ec))) {
            // A folder where the install added a file is left as it is.
            LogText(kTextDeleteFailed, {item.last});
            return count;
        }
        // Noted first: a restore killed after the removal, and run again, knows the element is gone.
        BackupRecord(backupRecordPath_).MarkDone(BackupRecord::Section::kDelete, item.index + 1);
        if (item.folder) {
            if (!HoldsOnlyFolders(item.path) || !RemoveEmptyFolders(item.path)) {
                LogText(kTextDeleteFailed, {item.last});
                continue;
            }
        } else {
            // The user's version of an added file is moved beside it; the file the install added goes.
            if (!KeepUsersVersion(record, BackupRecord::Section::kDelete, item.index, item.path, {})) {
                return count;
            }
            if (ExistsAt(item.path) && !RemoveFile(item.path)) {
                LogText(kTextDeleteFailed, {item.last});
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
