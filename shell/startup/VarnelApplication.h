// The application of the running program: its long-lived objects, its start-up and its shutdown.
#pragma once

#include "compose/ComposeServices.h"
#include "engine/cadences/Kadenzliste.h"
#include "forms/accompaniment/Begleitpatternliste.h"
#include "model/app/CMainFrame_t.h"
#include "model/app/CVarnelApp.h"
#include "platform/KeyStore.h"
#include "platform/SharedLibrary.h"
#include "shell/startup/BatchRun.h"
#include "shell/startup/PictureWait.h"
#include "shell/startup/RegistryRecentFileList.h"
#include "shell/startup/RunModes.h"
#include "styles/Stilliste.h"
#include "view/layout/DrawScore.h"

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <thread>

class ApplicationWindows;
class CatalogueWaitNotice;
class HelpSystem;

/// Where the start-up finds the program and its data, where batch runs report, and its clock. Empty
/// fields take the platform's values (the executable's folder, the program data folder, standard
/// output and standard error, the steady clock); tests point them elsewhere.
struct StartupOptions {
    std::filesystem::path programFolder;
    std::filesystem::path programDataFolder;
    std::ostream* outputStream = nullptr;
    std::ostream* errorStream = nullptr;
    MillisecondClock clock;
};

/// Owns, for the life of the program, the core application object and what that object cannot hold
/// because it sits below them: the style catalogue, the cadence database, the compose services made
/// from them, the main frame's core object, the recent-file list, the support library, the training
/// state and the process-wide accompaniment pattern library. InitInstance and ExitInstance run the start-up
/// and the shutdown as fixed lists of steps; every step that needs a window goes through the
/// ApplicationWindows, observed only.
class VarnelApplication {
public:
    /// The file name of the support library, loaded from the program folder by absolute path.
    static constexpr const char* kSupportLibraryName = "libdorsk.so";

    VarnelApplication(RunModes modes, ApplicationWindows& windows, StartupOptions options = {});
    ~VarnelApplication();
    VarnelApplication(const VarnelApplication&) = delete;
    VarnelApplication& operator=(const VarnelApplication&) = delete;

    /// The start-up. True: the program runs its event loop; false: it ends (a batch run, or a window
    /// that could not be made). ExitInstance follows in both cases.
    bool InitInstance();
    /// The shutdown; returns `frameworkResult`, the exit code of the event loop (0 without one).
    int ExitInstance(int frameworkResult);

    // --- application-wide commands --------------------------------------------------------------
    /// Help index (command 57666).
    void OnHelpIndex();
    /// Help (command 57669): does nothing.
    void OnHelp() {}
    /// Logging on or off (command 33229, Ctrl+Alt+F9).
    void OnToggleLogging();

    // --- the support library and the style windows (SupportLibraryCalls.cpp, VarnelShutdown.cpp) ----
    /// The update check (start-up step 22, interactive runs only): with the support library held,
    /// "setmainwindow"(mainWindow) and then "vandre_checkupdate_ex"(8, 0); a missing "setmainwindow"
    /// skips both, a missing check function the check. Nothing without the library or in a batch run.
    void CheckForUpdate(void* mainWindow);
    /// The update dialog (command 33224): "vandre_showdlg" and "setmainwindow" are looked up; with
    /// both, "setmainwindow"(mainWindow) and "vandre_showdlg"(8, mainWindow). Nothing without the library.
    void ShowUpdateDialog(void* mainWindow);
    void OnOnlineUpdate(void* mainWindow) { ShowUpdateDialog(mainWindow); }
    /// The About box (command 57664): the support library is loaded when not held yet; then its
    /// copyright texts, the list of the program's files with their versions and the box itself, each
    /// function skipped when the library lacks it.
    void OnAppAbout(void* mainWindow);
    /// Command 32887: the style editor, shown when hidden, else restored and activated; command 32890:
    /// the style assistant. Both need the main window and do nothing in a batch run.
    void OnStilbearbeitung();
    void OnStilassistent();
    /// Whether the windows can run the two style commands.
    bool CanShowStyleEditor() const;
    bool CanRunStyleAssistant() const;

    /// Processes the request file of a batch run and writes its reply beside it; returns the run's exit
    /// status (kBatchReplyWritten or kBatchNoReply, shell/startup/BatchRun.h).
    int RunBatchFile(const std::filesystem::path& requestPath);
    /// The exit status of the batch run; kBatchNoReply until a request was processed.
    int GetBatchExitCode() const { return batchExitCode_; }
    /// The exit status of an interactive run that the start-up ends itself: kStartNotPrinted when a
    /// score named to print on the command line was not printed, else 0.
    static constexpr int kStartNotPrinted = 1;
    int GetStartExitCode() const { return startExitCode_; }
    void SetStartExitCode(int code) { startExitCode_ = code; }

    /// A message of the start-up (steps before the batch switch is taken): a message box in an
    /// interactive run; in a batch run the text goes to standard error and the log, and the answer is 0.
    int ShowStartupMessage(const std::string& text, unsigned style);

    // --- what the application owns ------------------------------------------------------------------
    CVarnelApp& App() { return app_; }
    const RunModes& Modes() const { return modes_; }
    Stilliste& GetStilliste() { return stilliste_; }
    Kadenzliste& GetKadenzliste() { return kadenzliste_; }
    ComposeServices& GetComposeServices() { return services_; }
    /// The accompaniment pattern library, registered process-wide from the start-up to the shutdown
    /// (empty until the accompaniment command first loads it).
    Begleitpatternliste& GetPatternLibrary() { return patterns_; }
    /// The main frame's core object from start-up step 14 on (null before, and after a batch run).
    CMainFrame_t* GetMainFrame() { return mainFrame_.get(); }
    /// Null until start-up step 2 has opened the key store.
    RegistryRecentFileList* GetRecentFiles() { return recentFiles_ ? &*recentFiles_ : nullptr; }
    /// The key store of the application (the framework's own state: the bars as the user left them);
    /// null until start-up step 2 has opened it, and when there is no configuration folder.
    platform::KeyStore* GetRegistry() { return registry_ ? &*registry_ : nullptr; }
    platform::SharedLibrary& GetSupportLibrary() { return supportLibrary_; }
    const std::string& GetSupportLibraryPath() const { return supportLibraryPath_; }
    /// The playback library's loaded flag: set by its loading, cleared first thing at shutdown.
    bool IsTuneLibraryLoaded() const { return tuneLibraryLoaded_; }
    void SetTuneLibraryLoaded(bool loaded) { tuneLibraryLoaded_ = loaded; }
    /// Non-zero while a style is trained (or its result is not yet settled), and that style's name: the
    /// training mark and name of the application object, which the style training reaches too.
    int GetTrainingRunning() const { return app_.GetTrainingMark(); }
    void SetTrainingRunning(int running) { app_.SetTrainingMark(running); }
    const std::string& GetTrainingStyle() const { return app_.GetTrainingName(); }
    void SetTrainingStyle(std::string name) { app_.SetTrainingName(std::move(name)); }

private:
    using Step = bool (VarnelApplication::*)();

    // Start-up steps, in order (VarnelApplication.cpp).
    bool StartLogging();
    bool OpenRegistry();
    bool ClearSupportLibrary();
    bool SetProgramFolder();
    bool PrepareUserFolder();
    bool UseUserFolder();
    bool LoadTuneLibrary();
    bool CreateDocumentTemplate();
    bool RegisterScoreLayouter();
    bool RegisterPatternLibrary();
    bool RegisterNetworkCheck();
    bool SetDataFolders();
    bool LoadCadences();
    bool LoadStyleCatalogue();
    bool TakeBatchSwitch();
    bool ChordNamesForScore();
    bool CreateMainFrame();
    bool PrepareSound();
    bool EmptyNoteClipboard();
    bool TakeTestSwitch();
    bool CreateStyleWindows();
    bool BuildChordNames();
    bool LogWorkingDirectory();
    bool LoadSupportLibrary();
    bool AskFileAssociation();
    bool CheckForUpdate();
    bool LogStartupDone();
    bool RunBatchRequest();

    // Shutdown steps, in order (VarnelShutdown.cpp).
    void CloseHelpWindows();
    void NotifyTuneLibrary();
    void LowerThreadPriority();
    void FreeSupportLibrary();
    void UnloadTuneLibrary();
    void ReleasePatternLibrary();

    void ReleaseMainFrame();
    /// Waits until a first start's copies are on disk (nothing when none were flushed on a thread).
    void WaitForFirstRunFlush();

    RunModes modes_;
    ApplicationWindows& windows_;
    StartupOptions options_;
    CVarnelApp app_;
    std::unique_ptr<HelpSystem> help_;
    // How a wait for the style list's lock is said (the windows', or a batch run's own), installed for
    // the application's life.
    std::unique_ptr<CatalogueWaitNotice> streamWait_;
    CatalogueWaitNotice* waitNotice_ = nullptr;
    CatalogueWaitNotice* previousWaitNotice_ = nullptr;
    Stilliste stilliste_;
    Kadenzliste kadenzliste_;
    ComposeServices services_{stilliste_, kadenzliste_};
    std::unique_ptr<CMainFrame_t> mainFrame_;
    std::optional<platform::KeyStore> registry_;
    std::optional<RegistryRecentFileList> recentFiles_;
    std::thread firstRunFlush_;        // flushes a first start's copies while the start-up goes on
    WindowlessScoreLayouter layouter_; // registered for the program's life
    Begleitpatternliste patterns_;     // registered for the program's life
    platform::SharedLibrary supportLibrary_;
    std::string supportLibraryPath_;
    bool tuneLibraryLoaded_ = false;
    int batchExitCode_ = kBatchNoReply;
    int startExitCode_ = 0;
};
