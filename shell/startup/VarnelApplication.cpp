// The application of the running program: its long-lived objects and its start-up.
#include "shell/startup/VarnelApplication.h"

#include "document/NoteClipboard.h"
#include "engine/styleprep/StilNetze.h"
#include "exchange/requests/NotationRequestFiles.h"
#include "harmony/chordnames/ChordNameTables.h"
#include "model/app/MessageBox.h"
#include "model/app/StringTable.h"
#include "model/log/Log.h"
#include "platform/AsciiText.h"
#include "platform/Assert.h"
#include "platform/Environment.h"
#include "platform/Folders.h"
#include "shell/help/HelpSystem.h"
#include "shell/startup/ApplicationWindows.h"
#include "shell/startup/FirstRunCopy.h"
#include "shell/startup/TuneLibraryLoading.h"
#include "styles/CatalogueChange.h"
#include "styles/FallbackStyles.h"
#include "styles/StyleFilePackage.h"

#include <cstdlib>
#include <iostream>
#include <system_error>
#include <utility>

namespace {

namespace fs = std::filesystem;

constexpr const char* kLogTag = "VNL";
constexpr unsigned kWarning = kMbIconExclamation | kMbOk;
constexpr int kIdsCadencesUnreadable = 61251;
constexpr int kIdsCatalogueUnreadable = 33018;

void Log(int level, const std::string& text) {
    LogWrite(kLogTag, level, "", 0, text.c_str(), false);
}

/// A batch run's notice of a wait for another running copy's change of the style list: the text once on
/// standard error (where the start-up's messages go) and in the log, and the wait goes on.
class StreamCatalogueWait final : public CatalogueWaitNotice {
public:
    explicit StreamCatalogueWait(std::ostream& out) : out_(out) {}
    bool Waiting(const std::string& text) override {
        if (!told_) {
            told_ = true;
            out_ << "varnel: " << text << std::endl;
            Log(1, text);
        }
        return true;
    }
    void WaitOver() override { told_ = false; }

private:
    std::ostream& out_;
    bool told_ = false;
};

StartupOptions WithPlatformDefaults(StartupOptions options) {
    if (options.programFolder.empty()) {
        options.programFolder = platform::ProgramFolder();
    }
    if (options.programDataFolder.empty()) {
        options.programDataFolder = platform::ProgramDataFolder();
    }
    if (options.outputStream == nullptr) {
        options.outputStream = &std::cout;
    }
    if (options.errorStream == nullptr) {
        options.errorStream = &std::cerr;
    }
    if (!options.clock) {
        options.clock = &SteadyMilliseconds;
    }
    return options;
}

} // namespace

VarnelApplication::VarnelApplication(RunModes modes, ApplicationWindows& windows, StartupOptions options)
    : modes_(std::move(modes)), windows_(windows), options_(WithPlatformDefaults(std::move(options))) {
    // The services are in place before the first step, so the log's own question can be asked.
    app_.SetMessagePresenter(windows_.GetMessagePresenter());
    app_.SetTextClipboard(windows_.GetTextClipboard());
    if (HelpBrowser* browser = windows_.GetHelpBrowser()) {
        help_ = std::make_unique<HelpSystem>(*browser, app_);
        app_.SetHelpHandler(help_.get());
    }
    // A wait for another running copy's change of the style list is said, from the start's reading of it
    // on: in a box, or in a batch run on standard error.
    CatalogueWaitNotice* notice = windows_.GetCatalogueWaitNotice();
    if (notice == nullptr && modes_.batch) {
        streamWait_ = std::make_unique<StreamCatalogueWait>(*options_.errorStream);
        notice = streamWait_.get();
    }
    if (notice != nullptr) {
        waitNotice_ = notice;
        previousWaitNotice_ = SetCatalogueWaitNotice(notice);
    }
}

VarnelApplication::~VarnelApplication() {
    WaitForFirstRunFlush();
    // A window that still shows the main frame goes before the frame does.
    windows_.DestroyMainWindow();
    if (GetScoreLayouter() == &layouter_) {
        SetScoreLayouter(nullptr);
    }
    if (GetBegleitpatternliste() == &patterns_) {
        SetBegleitpatternliste(nullptr);
    }
    SetStyleNetworkCheck(nullptr);
    if (waitNotice_ != nullptr) {
        SetCatalogueWaitNotice(previousWaitNotice_);
    }
    app_.SetMainFrame(nullptr);
    app_.SetRecentFileList(nullptr);
    app_.SetHelpHandler(nullptr);
}

bool VarnelApplication::InitInstance() {
    static constexpr Step kSteps[] = {
        &VarnelApplication::StartLogging,           // 1
        &VarnelApplication::OpenRegistry,           // 2
        &VarnelApplication::ClearSupportLibrary,    // 3 (help needs no initialisation: step 4)
        &VarnelApplication::SetProgramFolder,       // 5
        &VarnelApplication::PrepareUserFolder,      // 6
        &VarnelApplication::UseUserFolder,          // 7
        &VarnelApplication::LoadTuneLibrary,        // 8
        &VarnelApplication::CreateDocumentTemplate, // 9
        &VarnelApplication::RegisterScoreLayouter,  // before any document opens
        &VarnelApplication::RegisterPatternLibrary, // before any command runs
        &VarnelApplication::RegisterNetworkCheck,   // before any style is imported
        &VarnelApplication::SetDataFolders,         // 10
        &VarnelApplication::LoadStyleCatalogue,     // 12
        &VarnelApplication::TakeBatchSwitch,        // 13
        &VarnelApplication::ChordNamesForScore,     // before the command line's score opens
        &VarnelApplication::CreateMainFrame,        // 14
        &VarnelApplication::LoadCadences,           // 11, once the window shows: only commands use them
        &VarnelApplication::PrepareSound,           // once the window shows
        &VarnelApplication::EmptyNoteClipboard,     // 15
        &VarnelApplication::TakeTestSwitch,         // 16
        &VarnelApplication::CreateStyleWindows,     // 17
        &VarnelApplication::BuildChordNames,        // 18
        &VarnelApplication::LogWorkingDirectory,    // 19
        &VarnelApplication::LoadSupportLibrary,     // 20
        &VarnelApplication::AskFileAssociation,     // 21
        &VarnelApplication::CheckForUpdate,         // 22
        &VarnelApplication::LogStartupDone,         // 23
        &VarnelApplication::RunBatchRequest,        // 24
    };
    for (Step step : kSteps) {
        if (!(this->*step)()) {
            return false;
        }
    }
    return true;
}

int VarnelApplication::ShowStartupMessage(const std::string& text, unsigned style) {
    if (!modes_.batch) {
        return ShowMessageBox(text, style, 0);
    }
    // No window may wait for an answer in a batch run: a script would hang on it.
    *options_.errorStream << "varnel: " << text << '\n';
    Log(1, text);
    return 0;
}

bool VarnelApplication::StartLogging() {
    InitLogging(false);
    // From here on a check that fails in a release build is written to the log, not only to stderr.
    SetVarnelAssertHook(&LogFailedCheck);
    Log(1, "Starting up...");
    return true;
}

bool VarnelApplication::OpenRegistry() {
    // The registry key of the application and its list of the four last documents. Tooltips, menus
    // and the look of the controls need no set-up here.
    const fs::path file = platform::RegistryFile();
    if (!file.empty()) {
        std::error_code ec;
        fs::create_directories(file.parent_path(), ec);
        registry_.emplace(file);
        recentFiles_.emplace(*registry_);
        app_.SetRecentFileList(&*recentFiles_);
    }
    return true;
}

bool VarnelApplication::ClearSupportLibrary() {
    supportLibrary_.Close();
    supportLibraryPath_.clear();
    return true;
}

bool VarnelApplication::SetProgramFolder() {
    app_.SetProgramFolder(options_.programFolder.string());
    RecordInstallationRoot(options_.programFolder);
    app_.SetUserFolder(options_.programFolder.string());
    return true;
}

void VarnelApplication::WaitForFirstRunFlush() {
    if (firstRunFlush_.joinable()) {
        firstRunFlush_.join();
    }
}

bool VarnelApplication::PrepareUserFolder() {
    // The platform makes the folder in the documents folder, or answers with the program folder when
    // there is no readable documents folder or the user folder cannot be made or read; then the user
    // folder stays the program folder. Either way a user folder that cannot be used is said once, here,
    // and every failure it causes later names it. The folder is made absolute here, once: the next step
    // moves the working folder into it.
    const platform::UserFolderChoice choice = platform::ChooseUserFolder();
    const bool replaced = choice.folder != choice.wanted;
    if (!choice.problem.empty()) {
        app_.SetUserFolderChoice(choice);
        std::string text = app_.GetUserFolderProblem() + ".";
        text.front() = 'T';
        if (replaced) {
            text += " varnel works in \"" + app_.GetUserFolder() + "\" instead.";
        } else {
            text += " Nothing can be saved there, and notation files (.brvx) cannot be unpacked there.";
        }
        ShowStartupMessage(text, kWarning);
    }
    std::error_code ec;
    const fs::path user = fs::absolute(choice.folder, ec);
    if (ec || replaced) {
        return true;
    }
    app_.SetUserFolder(user.string());
    if (CopyFirstRunData(options_.programDataFolder, user)) {
        if (modes_.batch) {
            FlushFirstRunCopies(user);
        } else {
            // The copies are in place already; making them durable flushes the whole file system, which
            // may wait long for other programs' writes. The window does not wait for it.
            firstRunFlush_ = std::thread([user] { FlushFirstRunCopies(user); });
        }
    }
    return true;
}

bool VarnelApplication::UseUserFolder() {
    // Arguments name files relative to where the program was started, not to the user folder.
    MakePathsAbsolute(modes_);
    std::error_code ec;
    fs::current_path(app_.GetUserFolder(), ec);
    return true;
}

bool VarnelApplication::LoadTuneLibrary() {
    // A batch run plays nothing: the library opens no audio device (unless told otherwise), so that a
    // machine's sound system neither slows nor talks into the run. The run is single-threaded here.
    if (modes_.batch) {
        platform::SetEnvironmentDefault("BRVTUNE_AUDIO_DRIVER", "none");
    }
    // The help folder is set with the data folders later; the library gets the same one now.
    tuneLibraryLoaded_ = ::LoadTuneLibrary(app_, options_.programFolder, options_.programDataFolder / "help",
                                           [this](const std::string& text) { ShowStartupMessage(text, 0); });
    return true;
}

bool VarnelApplication::CreateDocumentTemplate() {
    // The main window's document handling (score windows and their documents) comes with it.
    return true;
}

bool VarnelApplication::RegisterScoreLayouter() {
    // Every document of the run, with or without a window, is laid out by the real pass.
    SetScoreLayouter(&layouter_);
    return true;
}

bool VarnelApplication::RegisterPatternLibrary() {
    // The accompaniment command loads the library into this list on its first run; it stays filled.
    SetBegleitpatternliste(&patterns_);
    return true;
}

bool VarnelApplication::RegisterNetworkCheck() {
    // The style import reads each net it unpacks as the style preparation will, and refuses a damaged one.
    SetStyleNetworkCheck(&NetworkFileProblem);
    return true;
}

bool VarnelApplication::SetDataFolders() {
    app_.SetProgramDataFolder(options_.programDataFolder.string());
    // The help pages stay where the data was found, whatever the cadence search does to the folder.
    app_.SetHelpFolder((options_.programDataFolder / "help").string());
    return true;
}

bool VarnelApplication::LoadCadences() {
    constexpr const char* kCadenceFile = "cadences/Kadenz.txt";
    if (kadenzliste_.Load(app_.GetProgramDataFolder() + kCadenceFile)) {
        return true;
    }
    app_.SetProgramDataFolder(app_.GetProgramDataFolder() + "../");
    if (!kadenzliste_.Load(app_.GetProgramDataFolder() + kCadenceFile)) {
        ShowStartupMessage(LoadStringText(kIdsCadencesUnreadable), kWarning);
    }
    return true;
}

bool VarnelApplication::LoadStyleCatalogue() {
    std::string unsettled;
    const bool loaded = stilliste_.LoadCatalogue(&unsettled);
    if (!unsettled.empty()) {
        // The originals wait under second names, which no sweep removes: the user should know where, and
        // what puts them back. The text is a clause, to follow a colon elsewhere: here it begins the box.
        ShowStartupMessage(platform::AsSentence(std::move(unsettled)), kWarning);
    }
    if (!loaded) {
        ShowStartupMessage(LoadStringText(kIdsCatalogueUnreadable), kWarning);
        for (StilEintrag& style : BuildFallbackStyles()) {
            stilliste_.AddStil(style);
        }
    }
    return true;
}

bool VarnelApplication::TakeBatchSwitch() {
    app_.SetBatchMode(modes_.batch);
    return true;
}

bool VarnelApplication::CreateMainFrame() {
    mainFrame_ = std::make_unique<CMainFrame_t>();
    mainFrame_->LoadSettings(app_, windows_.GetScreenSize().height);
    app_.SetMainFrame(mainFrame_.get());
    if (!modes_.batch && !windows_.CreateMainWindow(*this)) {
        ReleaseMainFrame();
        return false;
    }
    return true;
}

bool VarnelApplication::PrepareSound() {
    // The soundfont takes longer to load than the whole start-up: it loads on the library's own thread
    // while the window is already there, and never in a batch run, which plays nothing.
    if (!modes_.batch) {
        app_.GetBrvtune().PrepareSound();
    }
    return true;
}

bool VarnelApplication::EmptyNoteClipboard() {
    ClearClipboard();
    return true;
}

bool VarnelApplication::TakeTestSwitch() {
    app_.SetTestMode(modes_.testMode);
    return true;
}

bool VarnelApplication::CreateStyleWindows() {
    // Nothing could ever show them in a batch run.
    if (!modes_.batch) {
        windows_.CreateStyleWindows();
    }
    app_.SetTrainingMark(0);
    app_.SetTrainingName("");
    app_.SetMelodyVoice(0);
    services_.fermataWarningOff = false;
    return true;
}

bool VarnelApplication::ChordNamesForScore() {
    // A score named on the command line (to open or to print) opens with the main window, before
    // BuildChordNames builds the chord-name tables with the picture up. Laid out without them, a symbol shown
    // in another form than it is stored in (a jazz name as a roman numeral, say) would show "!", and the
    // window keeps what it drew: the score opens as File > Open opens it, with the tables in place.
    // BuildChordNames then finds them built; a start without a score keeps its window as early as before.
    if (!modes_.batch &&
        (!NamedScore(modes_.arguments).empty() || modes_.print.kind != CommandLinePrint::Kind::kNone)) {
        BuildChordNameTables();
    }
    return true;
}

bool VarnelApplication::BuildChordNames() {
    if (modes_.batch) {
        BuildChordNameTables();
    } else {
        ShowPictureWhile(windows_, options_.clock, [] { BuildChordNameTables(); });
    }
    return true;
}

bool VarnelApplication::LogWorkingDirectory() {
    std::error_code ec;
    Log(1, "Current working directory: " + fs::current_path(ec).string());
    return true;
}

bool VarnelApplication::LoadSupportLibrary() {
    if (!supportLibrary_.IsOpen()) {
        supportLibraryPath_ = (options_.programFolder / kSupportLibraryName).string();
        if (supportLibrary_.Open(supportLibraryPath_)) {
            Log(2, std::string(kSupportLibraryName) + " loaded from " + supportLibraryPath_);
        } else {
            Log(2,
                "Failed to load " + std::string(kSupportLibraryName) + ". Path was: " + supportLibraryPath_);
        }
    }
    return true;
}

bool VarnelApplication::AskFileAssociation() {
    if (!modes_.batch && app_.GetSetting(ini::kAskAssocFile) != 0) {
        windows_.AskFileAssociation();
    }
    return true;
}

bool VarnelApplication::CheckForUpdate() {
    if (!modes_.batch) {
        windows_.CheckForUpdate();
    }
    return true;
}

bool VarnelApplication::LogStartupDone() {
    Log(1, "...starting up done");
    return true;
}

bool VarnelApplication::RunBatchRequest() {
    if (!modes_.batch) {
        return true;
    }
    batchExitCode_ = RunBatchFile(modes_.requestPath);
    ReleaseMainFrame();
    return false;
}

int VarnelApplication::RunBatchFile(const fs::path& requestPath) {
    NotationRequestFiles files;
    return ::RunBatchFile(requestPath, services_, files, *options_.outputStream, *options_.errorStream);
}

void VarnelApplication::ReleaseMainFrame() {
    windows_.DestroyMainWindow();
    app_.SetMainFrame(nullptr);
    mainFrame_.reset();
}
