// The application object of the core: settings, folders, run modes and the services the shell provides.
#pragma once

#include "model/app/RecentFileList.h"
#include "model/app/SettingsKeys.h"
#include "model/sound/Brvtune.h"
#include "model/sound/TuneRecords.h"
#include "platform/Folders.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class CMainFrame_t;
class FrameScoreView;
class HelpHandler;
class MessagePresenter;
class TextClipboard;

/// The process-wide application object as the core needs it. Exactly one instance is registered at a
/// time: the constructor registers it and the destructor unregisters it (GetVarnelApp). It owns the
/// default recent-file list; the presenter, clipboard, recent-file list and main frame installed by the
/// shell are observed only and must outlive their installation. Plain C++: the Qt shell wraps it.
class CVarnelApp {
public:
    /// Melody voices: 0-3 soprano to bass, kNoMelodyVoice none.
    static constexpr std::uint8_t kNoMelodyVoice = 4;

    CVarnelApp();
    ~CVarnelApp();
    CVarnelApp(const CVarnelApp&) = delete;
    CVarnelApp& operator=(const CVarnelApp&) = delete;

    // --- folders: set once at start-up -------------------------------------------------------------
    /// Takes the program folder, the user folder (with its fallback) and the program data folder from
    /// the platform, and derives the ini path and the user data folder. Records the installation root
    /// as "InstallDir" of "Software\\varnel" in the key store, where the update installer looks it up.
    void InitFolders();
    void SetProgramFolder(std::string folder);
    /// Also sets the ini path (folder + "/varnel.ini") and the user data folder (folder + "/").
    void SetUserFolder(std::string folder);
    /// Stored with a trailing separator.
    void SetProgramDataFolder(std::string folder);

    /// Keeps why the user folder the program should work in cannot be used, as a clause: "the user folder
    /// \"/home/u/Documents/varnel lumo 12\" cannot be used: it cannot be written (Permission denied)";
    /// empty when it can; and whether the program folder stands in for it (the user folder cannot even be
    /// read). Set at start-up; the failures it causes name it.
    void SetUserFolderChoice(const platform::UserFolderChoice& choice);
    const std::string& GetUserFolderProblem() const { return userFolderProblem_; }
    bool IsUserFolderReplaced() const { return userFolderReplaced_; }

    std::string GetProgramFolder() const { return programFolder_; }
    std::string GetUserFolder() const { return userFolder_; }
    std::string GetIniPath() const { return iniPath_; }
    /// Ends with a separator; data files are named by appending to it.
    std::string GetProgramDataFolder() const { return programDataFolder_; }
    /// The user folder with a trailing separator; network files lie below it in "networks/".
    std::string GetUserDataFolder() const { return userDataFolder_; }

    // --- settings in "varnel.ini", re-read on every call -------------------------------------------
    /// The stored integer, or the default when the key is missing (a stored -1 reads as 0xFFFFFFFF).
    unsigned int GetMyProfileInt(std::string_view section, std::string_view key, int defaultValue) const;
    /// The stored text of any length, or the default (null: empty) when the key is missing.
    std::string GetMyProfileString(std::string_view section, std::string_view key,
                                   const char* defaultText = nullptr) const;
    bool WriteMyProfileInt(std::string_view section, std::string_view key, int value);
    bool WriteMyProfileString(std::string_view section, std::string_view key, std::string_view text);
    /// The keys of SettingsKeys.h read with their own defaults (a stored -1 reads as -1).
    int GetSetting(const IniIntKey& key) const;
    int GetSetting(const IniScreenKey& key, int screenWidth, int screenHeight) const;
    std::string GetSetting(const IniStringKey& key) const;

    // --- run modes ----------------------------------------------------------------------------------
    bool IsTestMode() const { return testMode_; }
    void SetTestMode(bool on) { testMode_ = on; }
    bool IsBatchMode() const { return batchMode_; }
    void SetBatchMode(bool on) { batchMode_ = on; }

    // --- composing state ----------------------------------------------------------------------------
    std::uint8_t GetMelodyVoice() const { return melodyVoice_; }
    /// Accepts 0-4; other values are a programming error and are ignored.
    void SetMelodyVoice(std::uint8_t voice);

    // --- message boxes and help ---------------------------------------------------------------------
    void SetMessagePresenter(MessagePresenter* presenter) { presenter_ = presenter; }
    MessagePresenter* GetMessagePresenter() const { return presenter_; }
    /// The help context of the message box being shown; 0 when none is shown.
    void SetPromptContext(std::uint32_t context) { promptContext_.store(context); }
    std::uint32_t GetPromptContext() const { return promptContext_.load(); }
    void SetHelpHandler(HelpHandler* handler) { helpHandler_ = handler; }
    /// Hands the request to the installed help handler; nothing without one.
    void WinHelp(std::uint32_t data, unsigned command);
    /// The help index command: prompt context 0 opens the index, the failed-help prompt context nothing,
    /// any other prompt context (a message box is up) its topic.
    void ShowHelpIndex();
    /// The folder of the help pages (the start-up sets the program data folder's "help").
    void SetHelpFolder(std::string folder) { helpFolder_ = std::move(folder); }
    const std::string& GetHelpFolder() const { return helpFolder_; }

    // --- clipboard and recent files -----------------------------------------------------------------
    void SetTextClipboard(TextClipboard* clipboard) { clipboard_ = clipboard; }
    /// Puts the text on the system clipboard; does nothing without an installed clipboard.
    void CopyTextToClipboard(const std::string& text);
    /// Null goes back to the default in-memory list.
    void SetRecentFileList(RecentFileList* list) { recentFiles_ = list; }
    RecentFileList& GetRecentFileList();
    void AddToRecentFileList(const std::string& path);

    // --- main frame ---------------------------------------------------------------------------------
    void SetMainFrame(CMainFrame_t* frame) { mainFrame_ = frame; }
    CMainFrame_t* GetMainFrame() const { return mainFrame_; }
    /// The main frame's input voice; 0 when there is no main frame.
    int GetCurrentInputVoice() const;
    /// Makes the voice current on the main frame (its instrument sent); nothing without a main frame.
    void SetCurrentInputVoice(int voice);
    /// Passes the main frame's voice change on to the score view.
    void ForwardVoiceChange(FrameScoreView& view, int voice);

    // --- style training -----------------------------------------------------------------------------
    /// 1 while a style training runs or its result is not yet settled, else 0. The training start, the
    /// training record and the end of a run change it, all on the user-interface thread.
    int GetTrainingMark() const { return trainingMark_; }
    void SetTrainingMark(int mark) { trainingMark_ = mark; }
    /// The name of the style in training (kept while the mark is set).
    const std::string& GetTrainingName() const { return trainingName_; }
    void SetTrainingName(std::string name) { trainingName_ = std::move(name); }

    // --- playback sounds (TuneGlue.cpp) -------------------------------------------------------------
    /// The binding of the playback library; every entry answers -1 while the library is not loaded.
    Brvtune& GetBrvtune() { return brvtune_; }
    const Brvtune& GetBrvtune() const { return brvtune_; }
    /// Whether the user was told in this run that the notes are silent (the playback library has no
    /// audio output or no soundfont): they are told once, at the first playback.
    bool IsSilentSoundTold() const { return silentSoundTold_; }
    void SetSilentSoundTold() { silentSoundTold_ = true; }
    /// Fills `record` for the device `deviceName` and `program`: Init, the program, the device name (cut to
    /// its field), empty sound and further texts, then the library's completion (C109), and the program
    /// once more, whatever the library wrote there.
    void LookupInstrument(std::string_view deviceName, int program, TuneVoiceSettings& record) const;
    /// Sounds one note (previews, playback, echoes, test notes): the caller fills voice handle, pitch,
    /// alteration + 2, 0 and the note id 0xFFFF. A respelled copy goes to the library (C20); its note id
    /// comes back into `note`, whose pitch and alteration stay. Answers the library's 16-bit result
    /// (0xFFFF without a library). Safe from any thread: all state is local.
    std::uint16_t StartNote(TuneNote& note) const;
    /// Copies `count` notes and respells each copy relative to the tonic of its voice's key, as the
    /// library takes them: the key comes from the voice's request (C18), else the default port's, else
    /// no accidentals. Nothing for a count below 1 or a null pointer.
    void PrepareNotes(int count, const TuneNote* source, TuneNote* destination) const;
    /// Fills `record` from the three texts of an imported sound: Init, the program, the device name (cut
    /// to 116 characters), the sound name and the further text (cut to 127 each), then the library's
    /// completion. The program is not set again afterwards.
    void LookupInstrumentByNames(std::string_view deviceName, std::string_view soundName,
                                 std::string_view furtherText, int program, TuneVoiceSettings& record) const;

private:
    std::string programFolder_;
    std::string userFolder_;
    std::string userFolderProblem_;
    bool userFolderReplaced_ = false;
    std::string iniPath_ = "varnel.ini";
    std::string programDataFolder_;
    std::string userDataFolder_;
    std::string helpFolder_;
    bool testMode_ = false;
    bool batchMode_ = false;
    std::uint8_t melodyVoice_ = 0;
    // Message boxes of worker threads (style training) set it too, while F1 reads it on the UI thread.
    std::atomic<std::uint32_t> promptContext_{0};
    MessagePresenter* presenter_ = nullptr;
    HelpHandler* helpHandler_ = nullptr;
    TextClipboard* clipboard_ = nullptr;
    InMemoryRecentFileList defaultRecentFiles_;
    RecentFileList* recentFiles_ = nullptr;
    CMainFrame_t* mainFrame_ = nullptr;
    int trainingMark_ = 0;
    std::string trainingName_;
    Brvtune brvtune_;
    bool silentSoundTold_ = false;
};

/// The registered application object, or null when none exists (a tool or test without one).
CVarnelApp* GetVarnelApp();

/// The clause CVarnelApp::SetUserFolderChoice keeps for a choice of the user folder: "the user folder
/// \"...\" cannot be used: " and why; empty when the choice has no problem.
std::string UserFolderProblemText(const platform::UserFolderChoice& choice);

/// ": " and the registered application's user-folder problem, for a failure that the unusable user
/// folder causes; empty when there is none.
std::string UserFolderNote();

/// The melody voice of the registered application object (0-3, 4 none); 0 when there is none.
int GetAppMelodyVoice();

/// The seed of one composing run's random generator: 0 when the application runs in test mode, so that
/// the run repeats exactly; otherwise one taken from the clock.
std::uint32_t GetRunSeed();

/// Records the root of the installation whose program lies in `programFolder` as "InstallDir" of
/// "Software\\varnel" in the key store, where the update installer started without arguments looks it
/// up. A failure only means that installer cannot find this installation, so it is not reported.
void RecordInstallationRoot(const std::filesystem::path& programFolder);
