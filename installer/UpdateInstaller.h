// The update installer's application object: start-up, texts, log, install and restore runs.
#pragma once

#include "installer/Clock.h"
#include "installer/CommandLine.h"
#include "installer/ProgramVersion.h"
#include "installer/SupportLibrary.h"
#include "installer/TargetPaths.h"
#include "installer/UpdateDescription.h"
#include "installer/WorkerThread.h"
#include "platform/Ownership.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vandre {

/// Exit code of a standalone run whose update description cannot be used.
inline constexpr int kExitUnusableDescription = 1;

/// What the window does for the installer. Called from the worker thread as well; the window
/// carries the calls over to its own thread.
class InstallerView {
public:
    virtual ~InstallerView() = default;
    virtual void AppendLogItem(const std::string& line) = 0;
    virtual void SetStartEnabled(bool enabled) = 0;
    virtual void SetCopyLogEnabled(bool enabled) = 0;
};

/// Message boxes with an OK button.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    virtual void ShowMessage(const std::string& text, const std::string& caption) = 0;
};

/// Everything the installer takes from its surroundings, so tests can point it elsewhere.
struct InstallerEnvironment {
    std::filesystem::path ownFolder;       ///< the folder of the running program: the update folder
    std::filesystem::path documentsFolder; ///< base of user files and "<U>" data files
    std::filesystem::path registryFile;    ///< the key store varnel and the installer share
    platform::UserId effectiveUid = 0;
    std::function<std::unique_ptr<SupportLibrary>(const std::filesystem::path&, std::string&)>
        loadSupportLibrary;
    Clock* clock = nullptr;         ///< not owned
    std::ostream* errors = nullptr; ///< where the usage line goes; not owned

    /// The running program's surroundings: its folder, the platform's folders, the effective uid,
    /// the support library from the own folder, the system clock and stderr.
    static InstallerEnvironment FromSystem();
};

/// One row of the product table the standalone installer knows.
struct ProductRow {
    const char* code;
    const char* displayName;
    const char* registryKey;
    const char* installDirValue;
};

/// Running numbers of one install run: backups (shared by both file lists and the data files) and
/// deletions (shared by both file lists); and the paths the run has recorded.
struct RunCounters {
    int backupNumber = 0;
    int deletionNumber = 0;

    /// The record of a path (as a file or as a folder) this run wrote: whether it is a deletion record,
    /// and its number; nothing when the run recorded none.
    std::optional<std::pair<bool, int>> RecordOf(const std::string& path) const;
    bool Recorded(const std::string& path) const { return RecordOf(path).has_value(); }
    void Note(const std::string& path, bool deletion, int number);
    void Forget(const std::string& path);

private:
    /// The first record of a path tells how it was before the run, so a later step of the same run on
    /// it (an entry named twice, a listed file that is a data file too, a folder deleted and made again
    /// as a folder or as a file) records nothing more: a second kept copy would be put back after the
    /// first, a file's "added" after its "kept" would delete the kept file again, and a folder's
    /// "added" beside its "kept" would delete the kept folder. Keyed by the path without a trailing
    /// separator, so that a file and a folder of one path share one record.
    std::map<std::string, std::pair<bool, int>> recorded_;
};

/// The single application object of the installer. The window and the worker thread reach it by
/// reference; it owns the support library and the worker, and stops (joins) the worker when deleted.
///
/// Map of the definitions: start-up, texts, log, product lookup and the worker in UpdateInstaller.cpp;
/// the install run and its file lists in InstallRun.cpp; registry lines and data files in
/// InstallSettings.cpp; backup records and the restore run in RestoreRun.cpp.
class UpdateInstaller {
public:
    explicit UpdateInstaller(InstallerEnvironment environment);
    ~UpdateInstaller();
    UpdateInstaller(const UpdateInstaller&) = delete;
    UpdateInstaller& operator=(const UpdateInstaller&) = delete;

    // --- start-up (UpdateInstaller.cpp) ------------------------------------------------------------
    /// Reads the command line and, when launched, refuses a root it may not update, closes the
    /// caller and binds the support library. Returns the exit code when the program must end before
    /// any window (usage, root, library); nothing when it goes on to the window.
    std::optional<int> StartUp(const std::vector<std::string>& arguments, MessageBoxes& boxes);
    /// The checks before the window is made: in standalone mode the product lookup in the update
    /// description. Nothing when the window is to be made; otherwise the exit code, after the reason
    /// (text 562: the description is missing, unreadable, empty, damaged or names no known product)
    /// was shown and written to the error stream.
    std::optional<int> PrepareMainDialog(MessageBoxes& boxes);
    void SetView(InstallerView* view) { view_ = view; }
    /// Unbinds the support library and deletes the files a restore remembered (the program's end).
    void ShutDown();

    // --- state --------------------------------------------------------------------------------------
    bool IsStandalone() const { return standalone_; }
    bool IsRestoreMode() const { return restoreMode_; }
    bool BackupsOn() const { return backupsOn_; }
    const std::string& Title() const { return title_; }
    const std::string& DisplayName() const { return displayName_; }
    const ProgramVersion& Version() const { return version_; }
    const std::filesystem::path& InstallFolder() const { return installFolder_; }
    const std::filesystem::path& BackupFolder() const { return backupFolder_; }
    const std::string& ProductKey() const { return productKey_; }
    std::optional<int> MinimumRestoreVersion() const { return minimumRestoreVersion_; }
    int ProgramIndex() const { return programIndex_; }

    // --- texts and log ------------------------------------------------------------------------------
    /// The text of id: when launched the support library's first, else (or when it has none) the own
    /// table's; empty when neither has it.
    std::string LoadText(int id) const;
    /// LoadText with each "%s" replaced by the next value.
    std::string Text(int id, std::initializer_list<std::string_view> values = {}) const;
    /// The log line of text id with its values: the text's own characters cut after 255, the paths,
    /// names and reasons it quotes whole (each up to the longest path the system takes).
    std::string LineText(int id, std::initializer_list<std::string_view> values = {}) const;
    /// Appends one line, as LineText makes it, to the log buffer and the window's list.
    void LogLine(const std::string& line);
    void LogText(int id, std::initializer_list<std::string_view> values = {});
    /// Logs text 508 ("Ein Eintrag konnte nicht ermittelt werden.") with what was refused and why.
    void LogRefusal(const std::string& what, const std::string& why);
    /// The log so far, lines joined by line feeds.
    std::string LogBuffer() const;

    // --- product lookup (standalone) -----------------------------------------------------------------
    static const std::vector<ProductRow>& ProductTable();
    bool GetProductName();
    bool FindInstallDir();

    // --- runs and the worker --------------------------------------------------------------------------
    /// Command 1001: starts the install (or in restore mode the restore) on a new worker. False while
    /// a run goes on.
    bool StartRun();
    bool IsRunning() const;
    bool LastRunFailed() const { return lastRunFailed_.load(); }
    /// Waits for a run to end (tests, and the program's end).
    void WaitForRun();
    /// Starts the caller again in its folder; false with text 527 to show when it cannot be started.
    bool HandBack(std::string& message);

    // --- install (InstallRun.cpp, InstallSettings.cpp) ------------------------------------------------
    void InstallThreadProc();
    bool RunInstall();
    /// The number of entries when all were gone through, 0 for an empty list, -1 when the list stopped.
    int InstallFileList(FileList list, int& counted, RunCounters& counters);
    /// 0 not readable, 1 not newer, 2 newer.
    int CompareFileVersions(const std::string& entry, const std::filesystem::path& newFile,
                            const std::filesystem::path& installedFile) const;
    bool ApplyRegistrySection();
    bool PatchDataFiles(RunCounters& counters);

    // --- backups and restore (RestoreRun.cpp) -------------------------------------------------------
    /// Writes record `number` (with "FileNum") into "Delete" or "Backup"; logs text 538 and returns
    /// false on failure.
    bool RecordBackupEntry(bool deletion, int number, const std::string& path,
                           const std::string& keptName = {});
    /// Writes the next record of "Delete" or "Backup" of this run; the run's number moves on only when
    /// the record was written, so a failed write leaves no gap a restore would stop at.
    bool AddRecord(bool deletion, RunCounters& counters, const std::string& path,
                   const std::string& keptName = {});
    /// Takes back the records this run wrote after it held `backupsBefore` and `deletionsBefore`
    /// (newest first), with the kept copies they name: for a step that failed and left its target as
    /// it was, so that the record names only what the run changed.
    void WithdrawRecords(RunCounters& counters, int backupsBefore, int deletionsBefore);
    /// Notes in the record of `path` (written earlier in this run) the fingerprint of the file about to
    /// be put there, so that a restore tells it from the user's later version; false (logged) when the
    /// fingerprint cannot be taken or written.
    bool RecordInstalled(RunCounters& counters, const std::filesystem::path& path,
                         const std::filesystem::path& newFile);
    void RestoreThreadProc();
    bool RunRestore();
    int RestoreBackupFiles(int& counted);
    int DeleteAddedItems(int& counted);

    // --- what a run may touch (InstallRun.cpp) --------------------------------------------------------
    /// Program files and data files relative to the installation root.
    Areas ProgramTargetAreas() const;
    /// The base folder of user files ("DirName" below the documents folder); nothing when "DirName" is
    /// missing or not a bare name.
    std::optional<std::filesystem::path> UserFilesFolder() const;

private:
    /// The run's result; an exception inside it logs its reason and `notCompleteText`, and is false.
    bool RunGuarded(const std::function<bool()>& run, int notCompleteText);
    /// Waits unless a stop was requested; false when stopped.
    bool Pause(int milliseconds);
    bool StopRequested() const { return stopRequested_.load(); }
    std::optional<int> StartLaunched(const CommandLine& line, MessageBoxes& boxes);
    /// Asks the library for this run's backup folder in the installation.
    void SetBackupFolder();
    /// Creates the backup folder; false, with the refusal in the log, when the library named none that
    /// can be used.
    bool BackupFolderReady();
    /// BackupFolderReady, and, once a run, an empty record and a runnable installer with its library
    /// copied into the folder (before the first file list's entries, or the first data file).
    bool PrepareBackupFolder();
    /// At the end of a launched install run with backups, once: removes the backup folder when the run
    /// recorded nothing in it; otherwise logs where the backup lies and, after a run that was not
    /// complete, how to undo it.
    void SettleBackupFolder(bool complete);
    struct EntryPlan;
    int InstallEntry(FileList list, int index, const std::filesystem::path& base, const Areas& areas,
                     int& counted, RunCounters& counters);
    bool ReplaceTarget(const EntryPlan& plan, std::string& chosen, int& counted, RunCounters& counters);
    int DeleteFolderEntry(const EntryPlan& plan, int& counted, RunCounters& counters);
    bool RecordReplacement(const EntryPlan& plan, RunCounters& counters);
    /// After a replacement or deletion that failed (or whose records could not all be written): its
    /// records go again, and so does the folder made for it.
    void UndoFailedStep(const EntryPlan& plan, RunCounters& counters, int backupsBefore, int deletionsBefore);
    bool KeepCopy(const std::filesystem::path& target, RunCounters& counters);
    /// Moves a folder a "?" entry deletes into the backup folder and records it; false (the folder back
    /// in its place) when either fails.
    bool KeepFolder(const std::filesystem::path& target, RunCounters& counters);
    /// Creates the folder of an entry; with backups the highest folder to be made is recorded as added
    /// first, so that no folder is made that a restore does not know. False with `why` set on failure,
    /// with the folders made removed and the record taken back.
    bool MakeFolder(const std::filesystem::path& folder, bool record, RunCounters& counters,
                    std::string& why);
    bool ApplyRegistryLine(const std::string& line);
    bool PatchDataFile(int index, RunCounters& counters);
    bool KeepDataFile(const std::filesystem::path& target, RunCounters& counters);
    /// With backups: the entries are written into a copy of the data file in the backup folder, whose
    /// fingerprint is recorded before it replaces the data file in one step, so that the data file
    /// is either as it was or as the run left it, whenever the run is killed.
    bool EditDataFileThroughCopy(int index, const std::filesystem::path& target, RunCounters& counters);
    /// Writes the entries of data file `index` into `file`: the data file `target`, or a copy of it.
    bool WriteDataEntries(int index, const std::filesystem::path& file, const std::filesystem::path& target);
    Areas RestoreAreas() const;
    /// Puts kept element `keptName` at the target; false with the system's reason when it cannot.
    bool RestoreRecord(const std::string& keptName, const std::filesystem::path& target, std::string& why);
    /// Makes way at the target of record `index` for the kept element `kept` (none for a deletion
    /// record): what the install put there goes (a folder it made with its files, a file of its own
    /// unless the kept file replaces it in one step); anything else, the user's version (changed,
    /// replaced or made since), is moved to a free name beside it, noted in the record first, and the
    /// log says where; also says so again for a version an earlier, killed restore moved. False, with
    /// the reason logged, when something must stay where it is.
    bool MakeWay(const BackupRecord& record, BackupRecord::Section section, int index,
                 const std::filesystem::path& target, const std::filesystem::path& kept,
                 const InstalledFiles& installed);
    /// Names again where a restore moved the user's version of the path of record `index`, when one did.
    void SayWhereUsersVersionIs(const BackupRecord& record, BackupRecord::Section section, int index,
                                const std::filesystem::path& target);

    InstallerEnvironment environment_;
    InstallerView* view_ = nullptr;

    std::filesystem::path installFolder_;
    std::string displayName_;
    std::string productKey_;
    int language_ = 0;
    bool backupsOn_ = false;
    bool cmFlag_ = false;
    std::filesystem::path backupFolder_;
    bool backupFolderRefused_ = false;
    bool backupFolderPrepared_ = false;
    bool backupFolderSettled_ = false;
    /// The folder the backup folder was asked for in, and why the library gave none there.
    std::filesystem::path backupBase_;
    std::string backupFolderProblem_;
    std::filesystem::path backupRecordPath_;
    std::filesystem::path ownFolder_;
    std::string title_;
    ProgramVersion version_;
    bool standalone_ = true;
    bool restoreMode_ = false;
    int callerPid_ = 0;
    std::filesystem::path callerPath_;
    std::optional<int> minimumRestoreVersion_;
    int programIndex_ = -1;
    int fourthArgument_ = 0;
    std::unique_ptr<SupportLibrary> library_;
    std::unique_ptr<WorkerThread> worker_;
    std::atomic<bool> lastRunFailed_{false};
    std::atomic<bool> stopRequested_{false};

    mutable std::mutex logMutex_;
    std::string logBuffer_;
    /// The copy of the support library a restore put back, deleted at the program's end.
    std::filesystem::path deleteAtExit_;
};

} // namespace vandre
