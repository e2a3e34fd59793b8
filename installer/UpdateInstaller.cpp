// The update installer's application object: start-up, texts, log, product lookup and the worker.
#include "installer/UpdateInstaller.h"

#include "installer/CallerProcess.h"
#include "installer/InstallerTexts.h"
#include "platform/AsciiText.h"
#include "platform/FileNames.h"
#include "platform/Folders.h"
#include "platform/KeyStore.h"
#include "platform/Ownership.h"

#include <climits>
#include <exception>
#include <iostream>
#include <system_error>

namespace vandre {

namespace fs = std::filesystem;

namespace {

// Takes the installer from its command line to a worker run and back down again. StartUp refuses
// bad arguments and root, then a launched start gets its folders, support library and mode from
// StartLaunched, while a standalone one names its product in PrepareMainDialog and its folder in
// FindInstallDir. StartRun picks the restore or install procedure by restoreMode_, and
// stopRequested_ is the flag through which shutdown reaches a run. Texts come from the support
// library when a launched start has one, else from the installer's own, and log lines go to a
// mutex-guarded buffer and the view.
constexpr const char* kBoxCaption = "Vandre";
/// A log line's own text ends after 255 characters; a path or name it quotes is kept whole, up to the
/// longest path the system takes.
constexpr std::size_t kMaxLogCharacters = 255;
constexpr std::size_t kMaxLogValueBytes = PATH_MAX;

// Created on first use and kept until the program ends, so an environment can hold a plain pointer
// to it without owning it.
SystemClock& TheSystemClock() {
    static SystemClock clock;
    return clock;
}

// The comparison ignores ASCII case, so "Varnel" finds "varnel"; an empty code matches nothing.
// The pointer leads into the static table and stays valid for the whole program.
const ProductRow* FindProduct(const std::string& code) {
    if (code.empty()) {
        return nullptr;
    }
    for (const ProductRow& row : UpdateInstaller::ProductTable()) {
        if (platform::EqualsIgnoreAsciiCase(code, row.code)) {
            return &row;
        }
    }
    return nullptr;
}

} // namespace

InstallerEnvironment InstallerEnvironment::FromSystem() {
    InstallerEnvironment environment;
    environment.ownFolder = platform::ProgramFolder();
    environment.documentsFolder = platform::DocumentsFolder();
    environment.registryFile = platform::RegistryFile();
    environment.effectiveUid = platform::EffectiveUserId();
    // Loading is handed over as a function, so that StartLaunched can run it after its checks and
    // with the installer's own folder.
    environment.loadSupportLibrary = [](const fs::path& file,
                                        std::string& error) -> std::unique_ptr<SupportLibrary> {
        return DorskLibrary::Load(file, error);
    };
    environment.clock = &TheSystemClock();
    environment.errors = &std::cerr;
    return environment;
}

UpdateInstaller::UpdateInstaller(InstallerEnvironment environment) : environment_(std::move(environment)) {
    // Pause and StartLaunched dereference the clock without a test, so a null one is replaced
    // here. A null error stream is allowed and tested before each use.
    if (environment_.clock == nullptr) {
        environment_.clock = &TheSystemClock();
    }
    ownFolder_ = environment_.ownFolder;
}

UpdateInstaller::~UpdateInstaller() {
    // A run still going on is asked to stop at its next entry or pause, then joined.
    stopRequested_.store(true);
    // Done in the body, not left to member destruction, so that the run ends while the members it
    // uses still exist.
    worker_.reset();
}

const std::vector<ProductRow>& UpdateInstaller::ProductTable() {
    static const std::vector<ProductRow> table = {{"varnel", "varnel", "Software\\varnel", "InstallDir"}};
    return table;
}

// A number is the exit status with which the program should end; nothing means that start-up goes
// on.
std::optional<int> UpdateInstaller::StartUp(const std::vector<std::string>& arguments, MessageBoxes& boxes) {
    const CommandLine line = ParseCommandLine(arguments);
    if (line.kind == CommandLine::Kind::kUsage) {
        if (environment_.errors != nullptr) {
            *environment_.errors << "vandre: " << line.problem << "\n" << UsageLine() << "\n";
        }
        return 2;
    }
    // Stands before StartLaunched, so that a run as root ends before any caller is closed or
    // library loaded. No library exists yet, hence the installer's own text.
    if (environment_.effectiveUid == 0) {
        boxes.ShowMessage(OwnText(kTextRunAsRoot), kBoxCaption);
        return 0;
    }
    if (line.kind == CommandLine::Kind::kLaunched) {
        if (std::optional<int> exitCode = StartLaunched(line, boxes)) {
            return exitCode;
        }
    }
    // Loaded only after StartLaunched, because LoadText can take the title from the support
    // library once that is there.
    title_ = LoadText(kTextTitle);
    version_.FormatVersionText(2, 1, 9, ' ');
    return std::nullopt;
}

// Fills the state of a run started by another program; a returned number ends the start. The order
// matters: the root is checked before the caller is closed, and the library must have its program
// index before it is asked for names and backup settings.
std::optional<int> UpdateInstaller::StartLaunched(const CommandLine& line, MessageBoxes& boxes) {
    standalone_ = false;
    callerPid_ = line.callerPid;
    callerPath_ = line.callerPath;
    programIndex_ = line.programIndex;
    fourthArgument_ = line.fourthArgument;
    productKey_ = line.productKey;
    cmFlag_ = line.cmFlag;
    language_ = line.language;
    minimumRestoreVersion_ = line.minimumRestoreVersion;
    installFolder_ = platform::InstallationRoot(callerPath_.parent_path());

    // Refused before the caller is touched: a root this user does not own, or cannot write.
    if (!IsOwnWritableRoot(installFolder_, environment_.effectiveUid)) {
        boxes.ShowMessage(FormatText(OwnText(kTextNotOwnRoot), {installFolder_.string()}), kBoxCaption);
        return 0;
    }
    CloseCaller(callerPid_, callerPath_, *environment_.clock, stopRequested_);

    std::error_code ec;
    // Both signs are needed: a folder path containing "-Backup-" in any case but without the
    // record file still means an install. With the error code passed, a failed lookup counts as no
    // record instead of throwing.
    restoreMode_ = ContainsIgnoringAsciiCase(ownFolder_.string(), "-Backup-") &&
                   fs::exists(ownFolder_ / kBackupRecordName, ec);

    std::string error;
    // Calling an empty std::function would throw; skipping it leaves library_ null, which ends in
    // the same message as a failed load.
    if (environment_.loadSupportLibrary) {
        library_ = environment_.loadSupportLibrary(ownFolder_ / kSupportLibraryName, error);
    }
    if (!library_) {
        boxes.ShowMessage("Could not load dorsk", kBoxCaption);
        return 0;
    }
    if (!library_->SetProgIndex(programIndex_)) {
        boxes.ShowMessage("Could not set program index", kBoxCaption);
        return 0;
    }
    displayName_ = library_->GetProgramName();
    library_->SetLanguage(language_);
    // A restore works from the record beside the installer and makes no new backup folder. An
    // install sets one up only when the library reports backups as on for this product.
    if (restoreMode_) {
        backupRecordPath_ = ownFolder_ / kBackupRecordName;
    } else {
        backupsOn_ = library_->GetBackup(productKey_);
        if (backupsOn_) {
            SetBackupFolder();
            library_->GetBackInIPath();
        }
    }
    return std::nullopt;
}

void UpdateInstaller::SetBackupFolder() {
    // The library makes this run's folder in the base and names it, once: the run keeps that name, and
    // no other run, this day or later, is given it. Only a bare name is taken, and the folder must stay
    // inside.
    const Areas areas = ProgramTargetAreas();
    // Without any area the base falls back to the installation folder, but ResolveTarget then has
    // no area to accept and the folder ends up refused.
    backupBase_ = areas.empty() ? installFolder_ : areas.back();
    std::string problem;
    const std::string name = library_->GetBackupDirName(backupBase_, problem);
    std::optional<fs::path> folder;
    if (name.empty()) {
        // Only a missing name leaves a reason here. A name that is not bare, or that leads outside
        // the areas, is refused through the flag below without one.
        backupFolderProblem_ = problem.empty() ? "die Hilfsbibliothek nennt keinen Ordner" : problem;
    } else if (platform::IsBareFileName(name)) {
        folder = ResolveTarget(backupBase_, name, areas);
    }
    backupFolderRefused_ = !folder.has_value();
    backupFolder_ = folder.value_or(fs::path());
    // The record path is left empty when there is no folder; joining the file name to an empty
    // path would give a relative path in the current directory.
    backupRecordPath_ = folder ? *folder / kBackupRecordName : fs::path();
}

// A launched start passes at once. For a standalone one GetProductName also sets the display name,
// so the call is needed for more than its answer. StartUp must have run before, as it sets the box
// title.
std::optional<int> UpdateInstaller::PrepareMainDialog(MessageBoxes& boxes) {
    if (!standalone_ || GetProductName()) {
        return std::nullopt;
    }
    // Without a description that names the product there is nothing to install: the user learns why,
    // and a caller from the exit status. (A named product's description that holds nothing fails the
    // run with the same text in the log.)
    const UpdateDescription description(ownFolder_ / kDescriptionName);
    // What Problem reports comes first; the unknown product name is given as the reason only when
    // the description itself is usable.
    const std::string problem = description.Problem().value_or("sie nennt kein bekanntes Produkt (\"" +
                                                               description.ReadAppName() + "\")");
    const std::string text = Text(kTextDescriptionUnusable, {description.File().string(), problem});
    if (environment_.errors != nullptr) {
        *environment_.errors << text << '\n';
    }
    boxes.ShowMessage(text, title_);
    return kExitUnusableDescription;
}

// The run is asked to stop and waited for before the library is released, since it may still be
// using it. Clearing the path afterwards keeps a second call from removing anything again; a
// failed removal is ignored.
void UpdateInstaller::ShutDown() {
    stopRequested_.store(true);
    WaitForRun();
    library_.reset();
    if (!deleteAtExit_.empty()) {
        std::error_code ignored;
        fs::remove(deleteAtExit_, ignored);
        deleteAtExit_.clear();
    }
}

// A text the library lacks falls back to the installer's own, so a launched start still gets an
// answer for each id.
std::string UpdateInstaller::LoadText(int id) const {
    if (!standalone_ && library_) {
        if (std::optional<std::string> text = library_->GetDllString(id)) {
            return *text;
        }
    }
    return OwnText(id);
}

std::string UpdateInstaller::Text(int id, std::initializer_list<std::string_view> values) const {
    return FormatText(LoadText(id), values);
}

std::string UpdateInstaller::LineText(int id, std::initializer_list<std::string_view> values) const {
    return FormatLogLine(LoadText(id), values, kMaxLogCharacters, kMaxLogValueBytes);
}

// The newline goes in front of a line once the buffer holds text, so "a" and "b" give "a\nb" with
// none at the end. The lock is released before the view is called; a view that asked for LogBuffer
// meanwhile would otherwise block on the same mutex.
void UpdateInstaller::LogLine(const std::string& line) {
    {
        std::lock_guard<std::mutex> lock(logMutex_);
        if (!logBuffer_.empty()) {
            logBuffer_ += '\n';
        }
        logBuffer_ += line;
    }
    if (view_ != nullptr) {
        view_->AppendLogItem(line);
    }
}

void UpdateInstaller::LogText(int id, std::initializer_list<std::string_view> values) {
    LogLine(LineText(id, values));
}

// Entry and reason are cut separately, so an overlong entry cannot crowd out the reason.
void UpdateInstaller::LogRefusal(const std::string& what, const std::string& why) {
    LogLine(LineText(kTextEntryMissing) + " (" + CutToBytes(what, kMaxLogValueBytes) + ": " +
            CutToBytes(why, kMaxLogValueBytes) + ")");
}

// Returns a copy made under the lock, so the caller can use it while a run goes on logging.
std::string UpdateInstaller::LogBuffer() const {
    std::lock_guard<std::mutex> lock(logMutex_);
    return logBuffer_;
}

bool UpdateInstaller::GetProductName() {
    const ProductRow* row = FindProduct(UpdateDescription(ownFolder_ / kDescriptionName).ReadAppName());
    displayName_ = row != nullptr ? row->displayName : LoadText(kTextUnknown);
    return row != nullptr;
}

// A launched start already has its folder from StartLaunched. Otherwise the description's product
// name selects a table row, whose key and value name lead to the folder in the registry file. The
// members set on the way keep their values on failure, even a refused installFolder_, so the
// result has to be heeded.
bool UpdateInstaller::FindInstallDir() {
    if (!standalone_) {
        return true;
    }
    const ProductRow* row = FindProduct(UpdateDescription(ownFolder_ / kDescriptionName).ReadAppName());
    if (row == nullptr) {
        displayName_ = LoadText(kTextUnknown);
        return false;
    }
    productKey_ = row->registryKey;
    displayName_ = row->displayName;
    const std::optional<std::string> folder =
        platform::KeyStore(environment_.registryFile).GetValue(productKey_, row->installDirValue);
    if (!folder || folder->empty()) {
        return false;
    }
    installFolder_ = *folder;
    if (!IsOwnWritableRoot(installFolder_, environment_.effectiveUid)) {
        LogText(kTextNotOwnRoot, {installFolder_.string()});
        return false;
    }
    return true;
}

// False when a run is still going on or when the thread does not start. The worker is replaced
// only once no run is active. The procedure captures this object, which is why the destructor ends
// the worker first.
bool UpdateInstaller::StartRun() {
    if (IsRunning()) {
        return false;
    }
    worker_ = std::make_unique<WorkerThread>();
    return worker_->Start([this] {
        if (restoreMode_) {
            RestoreThreadProc();
        } else {
            InstallThreadProc();
        }
    });
}

bool UpdateInstaller::IsRunning() const {
    return worker_ != nullptr && worker_->IsStarted();
}

// Does not raise stopRequested_ itself; ShutDown does so beforehand so that the run can end early.
// Without a worker there is nothing to do.
void UpdateInstaller::WaitForRun() {
    if (worker_ != nullptr) {
        worker_->Stop();
    }
}

// Starts the caller again in its own folder, so it needs the path that only a launched start sets.
// The message is filled on failure alone.
bool UpdateInstaller::HandBack(std::string& message) {
    std::string error;
    if (StartDetached(callerPath_, callerPath_.parent_path(), error)) {
        return true;
    }
    message = Text(kTextCallerNotStarted, {displayName_});
    return false;
}

// Catches std::exception and types derived from it; anything else passes through. A run that
// returns false without throwing gets no log line here, so it must report its own failure.
bool UpdateInstaller::RunGuarded(const std::function<bool()>& run, int notCompleteText) {
    try {
        return run();
    } catch (const std::exception& error) {
        // A fault of the program ends the run as failed, with its reason in the log; the installer
        // stays, so the log can be read and copied.
        LogText(kTextRunError, {error.what()});
        LogText(notCompleteText);
        return false;
    }
}

// Handing over stopRequested_ lets a stop request cut the wait short.
bool UpdateInstaller::Pause(int milliseconds) {
    return environment_.clock->Wait(std::chrono::milliseconds(milliseconds), stopRequested_);
}

} // namespace vandre
