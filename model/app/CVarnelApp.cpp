// The application object of the core: settings, folders, run modes and the services the shell provides.
#include "model/app/CVarnelApp.h"

#include "model/app/CMainFrame_t.h"
#include "model/app/HelpHandler.h"
#include "model/app/MainFrameHost.h"
#include "model/app/MessageBox.h"
#include "model/app/TextClipboard.h"
#include "model/log/Log.h"
#include "platform/Assert.h"
#include "platform/Folders.h"
#include "platform/IniFile.h"
#include "platform/KeyStore.h"
#include "platform/Random.h"

#include <atomic>

namespace {

// Worker threads (training, playback ticks) read the registration, so it is atomic.
std::atomic<CVarnelApp*> g_application{nullptr};

// Appended to the user data folder, which already ends in a separator, so the name carries none
// itself.
constexpr const char* kIniFileName = "varnel.ini";

// Where the update installer, started without arguments, looks up the installation to update.
constexpr const char* kProductKey = "Software\\varnel";
constexpr const char* kInstallDirValue = "InstallDir";

} // namespace

void RecordInstallationRoot(const std::filesystem::path& programFolder) {
    const std::filesystem::path file = platform::RegistryFile();
    if (file.empty()) {
        return;
    }
    // The error_code overload keeps a folder that cannot be created from throwing during start-up;
    // the write below is attempted either way.
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    platform::KeyStore(file).SetValue(kProductKey, kInstallDirValue,
                                      platform::InstallationRoot(programFolder).string());
}

namespace {

// Testing for empty first keeps back() off an empty string, where it is undefined.
std::string WithTrailingSeparator(std::string folder) {
    if (folder.empty() || folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

// The size test keeps the root: "/home/u//" becomes "/home/u", while "/" stays "/" and an empty
// string stays empty.
std::string WithoutTrailingSeparator(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    return folder;
}

} // namespace

// The exchange succeeds only while nothing is registered, and only the object that wins it
// installs the log question handler.
CVarnelApp::CVarnelApp() {
    CVarnelApp* expected = nullptr;
    // A second application object is a programming error; the first one stays registered.
    if (VARNEL_ASSERT(g_application.compare_exchange_strong(expected, this))) {
        SetLogQuestionHandler(&AskLogQuestion);
    }
}

CVarnelApp::~CVarnelApp() {
    // Expecting this object makes the exchange fail for one that never got registered, so its
    // destruction leaves the first object's registration and log handler in place.
    CVarnelApp* expected = this;
    if (g_application.compare_exchange_strong(expected, nullptr)) {
        SetLogQuestionHandler(nullptr);
    }
}

// The atomic protects the pointer, not the object behind it: a thread still using the result must
// be done before the application object is destroyed.
CVarnelApp* GetVarnelApp() {
    return g_application.load();
}

int GetAppMelodyVoice() {
    const CVarnelApp* app = GetVarnelApp();
    return app != nullptr ? app->GetMelodyVoice() : 0;
}

std::uint32_t GetRunSeed() {
    const CVarnelApp* app = GetVarnelApp();
    return app != nullptr && app->IsTestMode() ? 0u : platform::ClockSeed();
}

std::string UserFolderProblemText(const platform::UserFolderChoice& choice) {
    if (choice.problem.empty()) {
        return {};
    }
    if (choice.wanted.empty()) {
        return "there is no user folder: " + choice.problem;
    }
    return "the user folder \"" + choice.wanted.string() + "\" cannot be used: " + choice.problem;
}

std::string UserFolderNote() {
    const CVarnelApp* app = GetVarnelApp();
    return app != nullptr && !app->GetUserFolderProblem().empty() ? ": " + app->GetUserFolderProblem()
                                                                  : std::string();
}

void CVarnelApp::InitFolders() {
    SetProgramFolder(platform::ProgramFolder().string());
    RecordInstallationRoot(platform::ProgramFolder());
    // The folder actually chosen becomes the user folder, so the ini file follows a replacement;
    // the choice itself is kept only to explain later failures.
    const platform::UserFolderChoice user = platform::ChooseUserFolder();
    SetUserFolder(user.folder.string());
    SetUserFolderChoice(user);
    SetProgramDataFolder(platform::ProgramDataFolder().string());
}

void CVarnelApp::SetUserFolderChoice(const platform::UserFolderChoice& choice) {
    userFolderProblem_ = UserFolderProblemText(choice);
    // A problem alone does not mean replacement: if the wanted folder is still the one chosen, the
    // text is set but this stays false. It turns true only when the two paths differ as well.
    userFolderReplaced_ = !userFolderProblem_.empty() && choice.folder != choice.wanted;
}

void CVarnelApp::SetProgramFolder(std::string folder) {
    programFolder_ = WithoutTrailingSeparator(std::move(folder));
}

// The three members are derived in this order, each from the one before: "/home/u/v/" gives
// "/home/u/v", then "/home/u/v/", then "/home/u/v/varnel.ini". Stripping first also keeps doubled
// separators out of the ini path.
void CVarnelApp::SetUserFolder(std::string folder) {
    userFolder_ = WithoutTrailingSeparator(std::move(folder));
    userDataFolder_ = WithTrailingSeparator(userFolder_);
    iniPath_ = userDataFolder_ + kIniFileName;
}

void CVarnelApp::SetProgramDataFolder(std::string folder) {
    programDataFolder_ = WithTrailingSeparator(std::move(folder));
}

unsigned int CVarnelApp::GetMyProfileInt(std::string_view section, std::string_view key,
                                         int defaultValue) const {
    return static_cast<unsigned int>(platform::GetProfileInt(iniPath_, section, key, defaultValue));
}

std::string CVarnelApp::GetMyProfileString(std::string_view section, std::string_view key,
                                           const char* defaultText) const {
    return platform::GetProfileString(iniPath_, section, key, defaultText != nullptr ? defaultText : "");
}

bool CVarnelApp::WriteMyProfileInt(std::string_view section, std::string_view key, int value) {
    return platform::WriteProfileInt(iniPath_, section, key, value);
}

bool CVarnelApp::WriteMyProfileString(std::string_view section, std::string_view key, std::string_view text) {
    return platform::WriteProfileString(iniPath_, section, key, text);
}

// The cast undoes the unsigned result of GetMyProfileInt: a stored -1 arrives as 0xFFFFFFFF and
// leaves as -1.
int CVarnelApp::GetSetting(const IniIntKey& key) const {
    return static_cast<int>(GetMyProfileInt(key.section, key.key, key.defaultValue));
}

// The default is worked out from the screen size on each call, even when a stored value then takes
// precedence.
int CVarnelApp::GetSetting(const IniScreenKey& key, int screenWidth, int screenHeight) const {
    return static_cast<int>(GetMyProfileInt(key.section, key.key, key.defaultFor(screenWidth, screenHeight)));
}

std::string CVarnelApp::GetSetting(const IniStringKey& key) const {
    return GetMyProfileString(key.section, key.key);
}

// The type is unsigned, so the upper bound is the whole check; a rejected value leaves the
// previous voice in place.
void CVarnelApp::SetMelodyVoice(std::uint8_t voice) {
    if (!VARNEL_ASSERT(voice <= kNoMelodyVoice)) {
        return;
    }
    melodyVoice_ = voice;
}

void CVarnelApp::WinHelp(std::uint32_t data, unsigned command) {
    if (helpHandler_ != nullptr) {
        helpHandler_->WinHelp(data, command);
    }
}

void CVarnelApp::ShowHelpIndex() {
    // Read once, so the tests and the topic shown use the same value even if a worker thread's
    // message box changes it meanwhile.
    const std::uint32_t context = promptContext_.load();
    if (context == 0) {
        WinHelp(0, kHelpIndex);
    } else if (context != kHelpFailedPromptContext) {
        WinHelp(context, kHelpContext);
    }
}

void CVarnelApp::CopyTextToClipboard(const std::string& text) {
    if (clipboard_ != nullptr) {
        clipboard_->SetText(text);
    }
}

// The reference is to whichever list is in use now; fetch it again after SetRecentFileList, which
// carries no entries over between lists.
RecentFileList& CVarnelApp::GetRecentFileList() {
    return recentFiles_ != nullptr ? *recentFiles_ : defaultRecentFiles_;
}

void CVarnelApp::AddToRecentFileList(const std::string& path) {
    GetRecentFileList().Add(path);
}

int CVarnelApp::GetCurrentInputVoice() const {
    return mainFrame_ != nullptr ? mainFrame_->GetInputVoice() : 0;
}

void CVarnelApp::SetCurrentInputVoice(int voice) {
    if (mainFrame_ != nullptr) {
        mainFrame_->SetCurrentVoice(voice);
    }
}

// No state of the application takes part; the voice goes through unchecked, so the range is that
// of FrameScoreView::ChangeVoice, including 5 and negative values.
void CVarnelApp::ForwardVoiceChange(FrameScoreView& view, int voice) {
    view.ChangeVoice(voice);
}
