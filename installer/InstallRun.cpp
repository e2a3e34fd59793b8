// The install run: its steps in order, and the two file lists with their backups.
#include "installer/FileSteps.h"
#include "installer/InstallerTexts.h"
#include "installer/UpdateInstaller.h"
#include "installer/UpdatePlan.h"
#include "platform/FileNames.h"
#include "platform/RegularFile.h"
#include "platform/Version.h"

#include <system_error>

namespace vandre {

namespace fs = std::filesystem;

namespace {

constexpr int kRootWaitMilliseconds = 2000;
constexpr int kEntryWaitMilliseconds = 1000;

/// Entries go on with the next one, or stop the list.
enum class EntryResult { kNext, kStop };

/// The highest folder of the chain up to `folder` that does not exist yet; empty when it exists.
fs::path HighestMissingFolder(const fs::path& folder) {
    fs::path highest;
    for (fs::path current = folder; !current.empty() && !ExistsAt(current); current = current.parent_path()) {
        highest = current;
        if (current == current.parent_path()) {
            break;
        }
    }
    return highest;
}

std::string WithTrailingSeparator(const fs::path& folder) {
    return folder.string() + "/";
}

/// The file's last-write time, when it is a regular file that can be read (a FIFO would block).
bool ModificationTime(const fs::path& file, fs::file_time_type& time) {
    if (!platform::OpenRegularCFile(file)) {
        return false;
    }
    std::error_code ec;
    time = fs::last_write_time(file, ec);
    return !ec;
}

} // namespace

/// One entry of a file list as the run works on it.
struct UpdateInstaller::EntryPlan {
    std::string written;    ///< the entry without its prefix
    char prefix = 0;        ///< 0, '*' or '?'
    bool folder = false;    ///< the entry names a folder
    fs::path target;        ///< canonical, inside the list's area
    fs::path newFile;       ///< the update's copy (file entries without "?")
    fs::path createdFolder; ///< the highest folder made for this file entry, when one was made
};

Areas UpdateInstaller::ProgramTargetAreas() const {
    return ProgramAreas(installFolder_);
}

std::optional<fs::path> UpdateInstaller::UserFilesFolder() const {
    const std::optional<std::string> name =
        UpdateDescription(ownFolder_ / kDescriptionName).ReadUserDirName();
    return name ? ResolveUserFilesFolder(environment_.documentsFolder, *name) : std::nullopt;
}

void UpdateInstaller::InstallThreadProc() {
    const int build = UpdateDescription(ownFolder_ / kDescriptionName).ReadUpdateBuild();
    const bool complete = RunGuarded([this] { return RunInstall(); }, kTextNotComplete);
    SettleBackupFolder(complete); // after a run that ended by an error; RunInstall settles its own
    lastRunFailed_.store(!complete);
    if (!standalone_ && complete && library_) {
        library_->SetVandreDate(productKey_);
        library_->SetProgramUninstallVersion(build, cmFlag_ ? 1 : 0);
    }
    if (view_ != nullptr) {
        view_->SetCopyLogEnabled(true);
    }
}

bool UpdateInstaller::RunInstall() {
    if (standalone_ && view_ != nullptr) {
        view_->SetStartEnabled(false);
    }
    LogText(kTextFindingRoot);
    const bool found = FindInstallDir();
    bool complete = Pause(kRootWaitMilliseconds) && found;
    LogText(found ? kTextRootFound : kTextRootNotFound);
    // A description that cannot be read, or says nothing, installs nothing: that is no finished install.
    const UpdateDescription description(ownFolder_ / kDescriptionName);
    if (const std::optional<std::string> problem = complete ? description.Problem() : std::nullopt) {
        LogText(kTextDescriptionUnusable, {description.File().string(), *problem});
        complete = false;
    }
    if (complete) {
        RunCounters counters;
        int countedProgram = 0;
        int countedUser = 0;
        const int programEntries = InstallFileList(FileList::kProgram, countedProgram, counters);
        const int userEntries =
            programEntries < 0 ? -1 : InstallFileList(FileList::kUser, countedUser, counters);
        complete = programEntries >= 0 && userEntries >= 0 && countedProgram == programEntries &&
                   countedUser == userEntries;
        // A stopped list ends the run; a list with uncounted entries goes on to the settings.
        if (programEntries >= 0 && userEntries >= 0) {
            complete = ApplyRegistrySection() && PatchDataFiles(counters) && complete;
        }
    }
    if (!complete) {
        LogText(kTextNotComplete);
        SettleBackupFolder(false);
        return false;
    }
    LogText(kTextComplete);
    SettleBackupFolder(true);
    if (standalone_ && view_ != nullptr) {
        view_->SetStartEnabled(true);
    }
    if (!standalone_) {
        LogText(kTextFinished, {displayName_});
    }
    return true;
}

bool UpdateInstaller::BackupFolderReady() {
    if (!backupFolderProblem_.empty()) {
        LogText(kTextNoBackupFolder, {backupBase_.string(), backupFolderProblem_});
        return false;
    }
    if (backupFolderRefused_ || backupFolder_.empty()) {
        LogRefusal("Backup-Ordner", "die Hilfsbibliothek nennt keinen einfachen Ordnernamen im "
                                    "Installationsverzeichnis");
        return false;
    }
    std::error_code ec;
    fs::create_directories(backupFolder_, ec);
    return true;
}

bool UpdateInstaller::PrepareBackupFolder() {
    if (backupFolderPrepared_) {
        return true;
    }
    if (!BackupFolderReady()) {
        return false;
    }
    backupFolderPrepared_ = true;
    // The record first, with nothing in it, then a runnable installer and its library beside it, so
    // that the backup can be put back, and an installer in the folder always finds a record (a run
    // killed before its first record leaves one that says there is nothing to undo). A failure here
    // does not stop the install: without a record no step is made.
    BackupRecord record(backupRecordPath_);
    if (!ExistsAt(backupRecordPath_) && !record.WriteEmpty()) {
        return true;
    }
    for (const char* name : {"vandre", kSupportLibraryName}) {
        if (IsPlainFile(ownFolder_ / name)) {
            CopyFileAtomically(ownFolder_ / name, backupFolder_ / name);
        }
    }
    return true;
}

void UpdateInstaller::SettleBackupFolder(bool complete) {
    if (standalone_ || !backupsOn_ || backupFolder_.empty() || backupFolderSettled_) {
        return;
    }
    backupFolderSettled_ = true;
    const BackupRecord record(backupRecordPath_);
    if (record.ReadCount(BackupRecord::Section::kBackup) <= 0 &&
        record.ReadCount(BackupRecord::Section::kDelete) <= 0) {
        // The run changed no file: nothing is there to undo. The folder goes with the record and the
        // installer and library the run put into it, so that every backup folder left undoes an update.
        for (const char* name : {kBackupRecordName, "vandre", kSupportLibraryName}) {
            RemoveFile(backupFolder_ / name);
        }
        std::error_code ignored;
        fs::remove(backupFolder_, ignored); // only while it is empty
        return;
    }
    // Every update names the folder that undoes it: with several a day the user tells them apart. After
    // a run that was not complete the installation mixes versions: the user learns how to go back.
    LogText(kTextBackupFolder, {backupFolder_.string()});
    if (!complete) {
        LogText(kTextHowToUndo);
    }
}

int UpdateInstaller::InstallFileList(FileList list, int& counted, RunCounters& counters) {
    counted = 0;
    const UpdateDescription description(ownFolder_ / kDescriptionName);
    const int entries = description.ReadFileCount(list);
    if (entries <= 0) {
        return 0;
    }
    LogText(list == FileList::kProgram ? kTextInstallingProgramFiles : kTextInstallingUserFiles);
    LogText(kTextSeparator);
    fs::path base = installFolder_;
    Areas areas = ProgramTargetAreas();
    if (list == FileList::kUser) {
        const std::optional<fs::path> userFolder = UserFilesFolder();
        if (!userFolder) {
            LogRefusal("UserFiles/DirName", "fehlt, ist kein einfacher Ordnername oder führt aus dem "
                                            "Dokumentenordner hinaus");
            return -1;
        }
        base = *userFolder;
        areas = {*userFolder};
    }
    if (!standalone_ && backupsOn_ && !PrepareBackupFolder()) {
        return -1;
    }
    for (int i = 0; i < entries; ++i) {
        if (StopRequested() || InstallEntry(list, i, base, areas, counted, counters) < 0) {
            return -1;
        }
    }
    return entries;
}

int UpdateInstaller::InstallEntry(FileList list, int index, const fs::path& base, const Areas& areas,
                                  int& counted, RunCounters& counters) {
    const std::optional<std::string> read =
        UpdateDescription(ownFolder_ / kDescriptionName).ReadFileEntry(index, list);
    const std::string key = UpdateDescription::EntryKey(list, index);
    if (!read) {
        LogRefusal(key, "fehlt oder ist leer");
        return -1;
    }
    EntryPlan plan;
    plan.written = *read;
    if (plan.written.front() == '*' || plan.written.front() == '?') {
        plan.prefix = plan.written.front();
        plan.written.erase(0, 1);
    }
    const std::string last = LastComponent(plan.written);
    LogText(kTextWorkingOn, {last});
    if (!Pause(kEntryWaitMilliseconds)) {
        return -1;
    }
    // Unsafe entries (leading out of the base, absolute, "..", a source that is no plain file) stop
    // the list before anything is touched.
    const std::optional<fs::path> target = ResolveTarget(base, plan.written, areas, &plan.folder);
    if (!target) {
        LogRefusal(key + " = \"" + *read + "\"", WhyRefused(base, plan.written, areas));
        return -1;
    }
    plan.target = *target;
    plan.newFile = ownFolder_ / last;
    if (!plan.folder && plan.prefix != '?' && !IsPlainFile(plan.newFile)) {
        LogRefusal(key + " = \"" + *read + "\"",
                   "die neue Datei \"" + plan.newFile.string() + "\" fehlt oder ist keine gewöhnliche Datei");
        return -1;
    }
    const bool backups = !standalone_ && backupsOn_;
    const fs::path targetFolder = plan.folder ? plan.target : plan.target.parent_path();
    std::string chosen;
    bool replace = plan.prefix == '*';

    // Folders first.
    if (plan.prefix != '?' && (plan.folder || !ExistsAt(targetFolder))) {
        if (plan.folder) {
            std::string why;
            if (!MakeFolder(targetFolder, backups, counters, why)) {
                LogLine(LineText(kTextCopyFailed, {last}) + " (" + why + ")");
                LogText(kTextSeparator);
                return 0;
            }
            LogText(kTextFolderCreated, {WithoutTrailingSeparators(plan.written)});
            ++counted;
            return 0;
        }
        // Made only once its record is written (ReplaceTarget).
        plan.createdFolder = HighestMissingFolder(targetFolder);
        replace = true;
    }
    // A "?" entry deletes what it names: a folder entry a folder, a file entry anything else. Something
    // of the other kind at its path is not what the update means and stays.
    const bool there = plan.prefix != '?' ? ExistsAt(plan.target)
                       : plan.folder
                           ? IsPlainFolder(plan.target)
                           : ExistsAt(plan.target) && !fs::is_directory(fs::symlink_status(plan.target));
    if (!replace && !there) {
        if (plan.folder) {
            LogText(kTextFolderMissing, {WithoutTrailingSeparators(plan.written), displayName_});
        } else {
            LogText(kTextFileMissing, {last, displayName_});
        }
        return plan.prefix == '?' ? 0 : -1;
    }
    if (!replace && plan.prefix == '?' && plan.folder) {
        return DeleteFolderEntry(plan, counted, counters);
    }
    if (!replace && plan.prefix == 0) {
        switch (CompareFileVersions(plan.written, plan.newFile, plan.target)) {
        case 0:
            chosen = LineText(kTextInUse, {last});
            break;
        case 1:
            chosen = LineText(kTextNotNewer, {last});
            ++counted;
            break;
        default:
            replace = true;
            break;
        }
    }
    if (replace || plan.prefix == '?') {
        ReplaceTarget(plan, chosen, counted, counters);
    }
    if (!chosen.empty()) {
        LogLine(chosen);
    }
    LogText(kTextSeparator);
    return 0;
}

int UpdateInstaller::DeleteFolderEntry(const EntryPlan& plan, int& counted, RunCounters& counters) {
    const bool backups = !standalone_ && backupsOn_;
    // A folder this run made itself (where it had recorded how the path was before) holds nothing but
    // what the run put there: it goes, and the first record of its path stays.
    const bool made = backups && counters.Recorded(plan.target.string());
    bool removed = false;
    if (made) {
        removed = RemoveTree(plan.target);
    } else if (backups) {
        removed = KeepFolder(plan.target, counters);
    } else {
        std::error_code ec;
        fs::remove_all(plan.target, ec);
        removed = !ec;
    }
    if (!removed) {
        LogText(kTextCannotDelete, {LastComponent(plan.written)});
        return -1;
    }
    LogText(backups && !made ? kTextFolderDeletedWithBackup : kTextFolderDeleted,
            {WithoutTrailingSeparators(plan.written)});
    ++counted;
    return 0;
}

bool UpdateInstaller::MakeFolder(const fs::path& folder, bool record, RunCounters& counters,
                                 std::string& why) {
    const fs::path highest = HighestMissingFolder(folder);
    const int deletionsBefore = counters.deletionNumber;
    // The record first: a run killed while it makes the folders leaves none that a restore does not know.
    // A path this run recorded already (a folder it moved away, a file it deleted) keeps that record: it
    // tells how it was.
    if (record && !highest.empty() && !counters.Recorded(highest.string()) &&
        !AddRecord(true, counters, WithTrailingSeparator(highest))) {
        why = "das Backup-Protokoll konnte nicht geschrieben werden";
        return false;
    }
    if (!MakeFolders(folder, &why)) {
        // The folders made are new and empty: they go again, and so does their record.
        if (!highest.empty()) {
            RemoveEmptyFolders(highest);
        }
        WithdrawRecords(counters, counters.backupNumber, deletionsBefore);
        return false;
    }
    return true;
}

bool UpdateInstaller::KeepCopy(const fs::path& target, RunCounters& counters) {
    const std::string name = target.filename().string();
    const std::optional<std::string> free = FreeNameIn(backupFolder_, name);
    if (!free || !CopyFileToFreeName(target, backupFolder_, *free)) {
        LogText(kTextBackupFailed, {name});
        return false;
    }
    if (!AddRecord(false, counters, target.string(), *free == name ? std::string() : *free)) {
        // A copy no record names could never be put back; it would only fill the folder.
        std::error_code ignored;
        fs::remove(backupFolder_ / *free, ignored);
        return false;
    }
    return true;
}

bool UpdateInstaller::KeepFolder(const fs::path& target, RunCounters& counters) {
    const std::string name = target.filename().string();
    const std::optional<std::string> free = FreeNameIn(backupFolder_, name);
    // The record first: a run killed while it moves the folder leaves none that no restore would find.
    const int backupsBefore = counters.backupNumber;
    if (!free ||
        !AddRecord(false, counters, WithTrailingSeparator(target), *free == name ? std::string() : *free)) {
        return false;
    }
    if (!MoveElement(target, backupFolder_ / *free)) {
        WithdrawRecords(counters, backupsBefore, counters.deletionNumber);
        return false;
    }
    return true;
}

bool UpdateInstaller::RecordReplacement(const EntryPlan& plan, RunCounters& counters) {
    // A file is replaced (or added) only once what a restore needs is written: the kept copy and its
    // record, or the record of what is added; and the fingerprint of the new file, by which a restore
    // knows it from the user's later version. A failure is in the log already.
    if (counters.Recorded(plan.target.string())) {
        // Kept or recorded as added earlier in this run: that record gives the state before the run.
    } else if (ExistsAt(plan.target)) {
        LogText(kTextBackingUp, {plan.target.string()});
        if (!KeepCopy(plan.target, counters)) {
            return false;
        }
    } else if (!AddRecord(true, counters, plan.target.string())) {
        return false;
    }
    if (plan.prefix != '?' && !RecordInstalled(counters, plan.target, plan.newFile)) {
        return false;
    }
    // A folder made where the run deleted a file or folder keeps the record of that deletion alone.
    return plan.createdFolder.empty() || counters.Recorded(plan.createdFolder.string()) ||
           AddRecord(true, counters, WithTrailingSeparator(plan.createdFolder));
}

bool UpdateInstaller::ReplaceTarget(const EntryPlan& plan, std::string& chosen, int& counted,
                                    RunCounters& counters) {
    const bool backups = !standalone_ && backupsOn_;
    const int backupsBefore = counters.backupNumber;
    const int deletionsBefore = counters.deletionNumber;
    if (backups && !RecordReplacement(plan, counters)) {
        UndoFailedStep(plan, counters, backupsBefore, deletionsBefore);
        return false;
    }
    const std::string last = LastComponent(plan.written);
    bool done = false;
    if (plan.prefix == '?') {
        done = RemoveFile(plan.target);
        chosen = LineText(done ? kTextDeleted : kTextCannotDelete, {last});
    } else {
        // The folders are made once their record is written; the file is copied beside the target and
        // renamed over it, so that a failed copy leaves the old file as it was.
        std::string why;
        done = MakeFolders(plan.target.parent_path(), &why) &&
               CopyFileAtomically(plan.newFile, plan.target, &why);
        chosen =
            done ? LineText(kTextInstalled, {last}) : LineText(kTextCopyFailed, {last}) + " (" + why + ")";
    }
    counted += done ? 1 : 0;
    if (!done && backups) {
        UndoFailedStep(plan, counters, backupsBefore, deletionsBefore);
    }
    return done;
}

void UpdateInstaller::UndoFailedStep(const EntryPlan& plan, RunCounters& counters, int backupsBefore,
                                     int deletionsBefore) {
    // The target is as it was, so the record names nothing of it: a restore neither puts a copy back
    // over it nor looks for a file that was never added.
    WithdrawRecords(counters, backupsBefore, deletionsBefore);
    // The folder made for the file is new and empty; without the file it goes again.
    if (!plan.createdFolder.empty()) {
        RemoveEmptyFolders(plan.createdFolder);
    }
}

int UpdateInstaller::CompareFileVersions(const std::string& /*entry*/, const fs::path& newFile,
                                         const fs::path& installedFile) const {
    // A file is never "in use" here: a rename replaces it safely even while it runs.
    if (const std::optional<platform::FileVersion> newVersion = platform::ReadFileVersion(newFile)) {
        if (const std::optional<platform::FileVersion> installed = platform::ReadFileVersion(installedFile)) {
            return installed->Value() < newVersion->Value() ? 2 : 1;
        }
    }
    fs::file_time_type newTime;
    fs::file_time_type installedTime;
    if (!ModificationTime(newFile, newTime) || !ModificationTime(installedFile, installedTime)) {
        return 0;
    }
    return installedTime < newTime ? 2 : 1;
}

} // namespace vandre
