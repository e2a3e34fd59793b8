// Tests of the core's application services: message boxes and their log lines, settings, folders,
// the main frame's state, LookupInstrument, the recent-file list and the clipboard.
#include "model/app/CMainFrame_t.h"
#include "model/app/CVarnelApp.h"
#include "model/app/MessageBox.h"
#include "model/app/StringTable.h"
#include "model/app/TextClipboard.h"
#include "model/log/Log.h"
#include "platform/IniFile.h"
#include "platform/KeyStore.h"
#include "tests/support/RecordingTune.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Points an environment variable elsewhere for the life of the object.
class ScopedEnv {
public:
    // The old value is copied into a string before setenv(), which may invalidate the pointer
    // getenv() returned. The name is kept as a bare pointer and must outlive the object; the
    // callers here pass literals.
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        ::setenv(name, value.c_str(), 1);
    }
    // Tells a variable that was unset from one that was empty: the first is removed again, the
    // second gets its empty value back.
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    // A copy would restore the variable a second time, possibly over a newer value.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    // Empty when the variable did not exist before.
    std::optional<std::string> old_;
};

// mkdtemp() needs a writable buffer ending in six X characters and replaces them in place, so
// after the call the pattern holds the real folder name. Returns an empty path on failure, which
// SetUp() checks.
fs::path MakeTempFolder() {
    std::string pattern = (fs::temp_directory_path() / "varnel-app-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        return {};
    }
    return pattern;
}

// Answers every box with the next scripted answer and records what it was shown.
class ScriptedPresenter : public MessagePresenter {
public:
    struct Shown {
        std::string text;
        unsigned style;
        int helpId;
        // The application's prompt context at the moment the box is up; it can differ from the
        // value after the box has closed.
        std::uint32_t promptContext;
    };
    explicit ScriptedPresenter(std::vector<int> answers) : answers_(std::move(answers)) {}
    // Needs a living CVarnelApp, since it asks GetVarnelApp() for the prompt context. Once the
    // answers have run out it returns -1, a value no test scripts, so an unexpected extra box
    // shows in the result.
    int Show(const std::string& text, unsigned style, int helpId) override {
        shown.push_back({text, style, helpId, GetVarnelApp()->GetPromptContext()});
        const int answer = next_ < answers_.size() ? answers_[next_] : -1;
        ++next_;
        return answer;
    }
    std::vector<Shown> shown;

private:
    std::vector<int> answers_;
    std::size_t next_ = 0;
};

// Gives each test its own application in a fresh temporary folder, with the home, configuration
// and runtime folders and the log all pointed into it. The user's own settings and logs therefore
// stay out of the tests.
class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = MakeTempFolder();
        // A fatal failure here ends SetUp() and skips the test body; TearDown() still runs.
        ASSERT_FALSE(root_.empty());
        fs::create_directories(root_ / "home" / "Documents");
        fs::create_directories(root_ / "runtime");
        fs::create_directories(root_ / "user folder");
        // The variables and the log are redirected before the application is created, so nothing
        // it looks up can lead to the real home folder. emplace() builds each guard in place, as
        // ScopedEnv cannot be copied.
        home_.emplace("HOME", (root_ / "home").string());
        config_.emplace("XDG_CONFIG_HOME", (root_ / "home" / ".config").string());
        runtime_.emplace("XDG_RUNTIME_DIR", (root_ / "runtime").string());
        LogConfiguration log;
        log.documentsFolder = root_ / "home" / "Documents";
        log.runtimeFolder = root_ / "runtime";
        log.programName = "varnel_app_test";
        ConfigureLog(log);
        app_ = std::make_unique<CVarnelApp>();
        // Sets the user folder directly, so tests can use the settings file without calling
        // InitFolders(). The space in its name is deliberate test data for path handling.
        app_->SetUserFolder((root_ / "user folder").string());
    }
    void TearDown() override {
        // Logging ends and the application goes before the folder that holds their files is
        // deleted. The environment is restored later still, when the fixture's members are
        // destroyed.
        ForceLogging(false);
        app_.reset();
        // With an error code remove_all() reports trouble there instead of throwing, so a failed
        // clean-up does not fail the test.
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    // The log file as text; the log holds UTF-16LE and these tests write ASCII only.
    static std::string ReadLog() {
        // A log file that does not exist reads as empty text, so a test can compare the log before
        // and after even if nothing was ever written.
        std::ifstream in(GetLogFilePath(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string text;
        // Takes the bytes in pairs, low byte first: 41 00 becomes "A". Units with a high byte
        // other than 0 are dropped, as FF FE would be, and so is an odd byte at the end.
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
            if (bytes[i + 1] == 0) {
                text += bytes[i];
            }
        }
        return text;
    }

    fs::path root_;
    // Declared before app_, so these are destroyed after it and the redirected environment
    // outlasts the application.
    std::optional<ScopedEnv> home_;
    std::optional<ScopedEnv> config_;
    std::optional<ScopedEnv> runtime_;
    std::unique_ptr<CVarnelApp> app_;
};

TEST_F(AppTest, MessageBoxLogsTextAndAnswer) {
    ForceLogging(true);
    ScriptedPresenter presenter({1});
    app_->SetMessagePresenter(&presenter);

    EXPECT_EQ(ShowMessageBoxId(61251, 48, 0), 1);

    ASSERT_EQ(presenter.shown.size(), 1u);
    EXPECT_EQ(presenter.shown[0].text, "Cadences could not be read!");
    EXPECT_EQ(presenter.shown[0].style, 48u);
    EXPECT_EQ(presenter.shown[0].helpId, 0);
    // The context is 0x10000 plus the help id, here 0. It holds while the box is up and is back at
    // 0 afterwards.
    EXPECT_EQ(presenter.shown[0].promptContext, 0x10000u);
    EXPECT_EQ(app_->GetPromptContext(), 0u);
    const std::string log = ReadLog();
    const std::size_t box = log.find("| MsgBox48: Cadences could not be read!\r\n");
    const std::size_t answer = log.find("| BoxRes: 1\r\n");
    ASSERT_NE(box, std::string::npos) << log;
    ASSERT_NE(answer, std::string::npos) << log;
    EXPECT_LT(box, answer);
    // Both searches run backwards from the box text. They meet at the same position when the line
    // break nearest before it is directly followed by the tag, which means the tag opens that very
    // line.
    EXPECT_EQ(log.rfind("\nVNL | ", box), log.rfind('\n', box)) << "the line carries the tag VNL";
}

// In batch mode both ways to show a box return 0 without reaching the presenter, although one is
// installed and logging is on. The log is read beforehand because it may already hold lines; what
// counts is that none are added.
TEST_F(AppTest, BatchModeShowsAndLogsNothing) {
    ForceLogging(true);
    ScriptedPresenter presenter({1});
    app_->SetMessagePresenter(&presenter);
    app_->SetBatchMode(true);
    const std::string before = ReadLog();

    EXPECT_EQ(ShowMessageBoxId(61251, 48, 0), 0);
    EXPECT_EQ(ShowMessageBox("Any text", 36, 5), 0);

    EXPECT_TRUE(presenter.shown.empty());
    EXPECT_EQ(ReadLog(), before);
}

// The low four bits of the style decide the answer. 48, 0 and 16 have 0 there and give OK; 36
// (0x24) and 0x104 both have 4 and give No, whatever the higher bits say.
TEST_F(AppTest, WithoutPresenterTheDecliningButtonAnswers) {
    const struct {
        unsigned style;
        int answer;
    } cases[] = {{48, kIdOk},    {0, kIdOk},  {16, kIdOk},    {1, kIdCancel}, {2, kIdAbort},
                 {3, kIdCancel}, {36, kIdNo}, {0x104, kIdNo}, {5, kIdCancel}, {6, kIdCancel}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        EXPECT_EQ(DefaultMessageBoxAnswer(c.style), c.answer);
        // The same answer must come out of the full call, as no presenter is installed in this
        // test.
        EXPECT_EQ(ShowMessageBox("Question", c.style, 0), c.answer);
    }
}

// The prompt context is 0x10000 plus the help id: 0x1234 gives 0x11234, and -1 gives 0xFFFF, one
// below the base.
TEST_F(AppTest, HelpIdGivesPromptContextWhileShown) {
    ScriptedPresenter presenter({kIdYes});
    app_->SetMessagePresenter(&presenter);
    EXPECT_EQ(ShowMessageBox("Question?", 36, 0x1234), kIdYes);
    ASSERT_EQ(presenter.shown.size(), 1u);
    EXPECT_EQ(presenter.shown[0].promptContext, 0x11234u);
    EXPECT_EQ(ShowMessageBox("Again?", 36, -1), -1); // the script has run out: -1
    EXPECT_EQ(presenter.shown[1].promptContext, 0xFFFFu);
}

TEST_F(AppTest, LogQuestionsGoThroughTheMessageBoxes) {
    // The marker file has to exist before InitLogging() runs; it leads to the question whether to
    // continue logging. The presenter must be in place by then too, or no box would record the
    // question.
    fs::path marker = GetLogMarkerFilePath();
    std::ofstream(marker).put('\n');
    ScriptedPresenter presenter({kIdYes});
    app_->SetMessagePresenter(&presenter);

    InitLogging(false);

    ASSERT_EQ(presenter.shown.size(), 1u);
    EXPECT_NE(presenter.shown[0].text.find("Continue Logging?"), std::string::npos);
    EXPECT_TRUE(IsLoggingActive());
    // kIdYes is logged as its number, 6. That the line is there at all shows the log was already
    // open when the answer was written.
    EXPECT_NE(ReadLog().find("| BoxRes: 6\r\n"), std::string::npos);
    SetLoggingActive(false, true);
}

// When no box can be shown, the answer is Yes and logging goes on, unlike an ordinary Yes/No box,
// which declines without a presenter. Batch mode does not use up the scripted No, so it is still
// there for the last call, the one that does reach the presenter.
TEST_F(AppTest, LogQuestionWithoutBoxKeepsLogging) {
    EXPECT_EQ(AskLogQuestion(kIdsLogContinue, "Continue Logging?", kLogBoxQuestion), kLogAnswerYes);
    app_->SetBatchMode(true);
    ScriptedPresenter presenter({kIdNo});
    app_->SetMessagePresenter(&presenter);
    EXPECT_EQ(AskLogQuestion(kIdsLogContinue, "Continue Logging?", kLogBoxQuestion), kLogAnswerYes);
    EXPECT_TRUE(presenter.shown.empty());
    app_->SetBatchMode(false);
    EXPECT_EQ(AskLogQuestion(kIdsLogContinue, "Continue Logging?", kLogBoxQuestion), kLogAnswerNo);
}

// An id without a text, be it 0, negative or a gap such as 61250, gives an empty string and not a
// null pointer: EXPECT_STREQ would tell the two apart.
TEST_F(AppTest, StringTable) {
    EXPECT_STREQ(LoadStringText(61251), "Cadences could not be read!");
    EXPECT_STREQ(LoadStringText(61269), "Error on loading \"libbrvtune.so\"\nError-Nr.: ");
    EXPECT_STREQ(LoadStringText(0), "");
    EXPECT_STREQ(LoadStringText(-5), "");
    EXPECT_STREQ(LoadStringText(61250), "");
    // The document file's texts stand apart from the import's "Unknown file format".
    EXPECT_STREQ(LoadStringText(61225), "Unknown file format");
    EXPECT_STREQ(LoadStringText(61231), "The file could not be saved");
    EXPECT_STREQ(LoadStringText(61232), "The file could not be read");
}

TEST_F(AppTest, SettingsRoundTripThroughTheIniFile) {
    EXPECT_EQ(app_->GetIniPath(), (root_ / "user folder" / "varnel.ini").string());
    // Nothing is stored yet, so each read gives the caller's default, or an empty text where none
    // is passed.
    EXPECT_EQ(app_->GetMyProfileInt("Geometry", "Printing_Size", 100), 100u);
    EXPECT_EQ(app_->GetMyProfileString("Files", "Export Dir"), "");
    EXPECT_EQ(app_->GetMyProfileString("Files", "Export Dir", "fallback"), "fallback");
    EXPECT_FALSE(fs::exists(app_->GetIniPath())); // reading creates nothing

    // Over 5000 characters, to show that values are not cut to a fixed buffer on the way out or
    // back.
    const std::string longValue = "/very/long/" + std::string(5000, 'p');
    EXPECT_TRUE(app_->WriteMyProfileInt("MusikIO", "Reverberation", 750));
    EXPECT_TRUE(app_->WriteMyProfileInt("MusikIO", "Alter1", -1));
    EXPECT_TRUE(app_->WriteMyProfileString("Files", "Import Dir", longValue));

    EXPECT_TRUE(fs::exists(app_->GetIniPath()));
    // The default passed differs from the stored number, so a read that fell back to it would be
    // noticed.
    EXPECT_EQ(app_->GetMyProfileInt("MusikIO", "Reverberation", 500), 750u);
    // The integer read is unsigned: a stored -1 comes back as 0xFFFFFFFF.
    EXPECT_EQ(app_->GetMyProfileInt("MusikIO", "Alter1", 1), 0xFFFFFFFFu);
    EXPECT_EQ(app_->GetMyProfileString("Files", "Import Dir"), longValue);
    // The section now exists but this key does not, so the default still applies.
    EXPECT_EQ(app_->GetMyProfileInt("MusikIO", "Pause", 0), 0u);
}

TEST_F(AppTest, FoldersFromThePlatform) {
    // Replaces the user folder chosen in SetUp() by one below the redirected home, and creates it.
    app_->InitFolders();
    const fs::path user = root_ / "home" / "Documents" / "varnel lumo 12";
    EXPECT_EQ(app_->GetUserFolder(), user.string());
    EXPECT_TRUE(fs::is_directory(user));
    EXPECT_EQ(app_->GetIniPath(), (user / "varnel.ini").string());
    // The data folder ends in a slash and the user folder does not, which matters when file names
    // are appended.
    EXPECT_EQ(app_->GetUserDataFolder(), user.string() + "/");
    EXPECT_FALSE(app_->GetProgramFolder().empty());
    EXPECT_EQ(app_->GetProgramDataFolder().back(), '/');
    // The installation root is recorded for the update installer (the tests run from a flat folder).
    const platform::KeyStore registry(root_ / "home" / ".config" / "varnel" / "registry.ini");
    EXPECT_EQ(registry.GetValue("Software\\varnel", "InstallDir"), app_->GetProgramFolder());
}

// Print size is held to 20..100, so 5 becomes 20 and 250 becomes 100; the parallels level is held
// to 0..3, so -1 becomes 0 and 9 becomes 3. The input voice differs: -1 is a valid value there and
// is kept. Runs without the fixture, so without an application of its own.
TEST(MainFrameTest, TheViewsSwitchesStayInRange) {
    CMainFrame_t frame;
    EXPECT_TRUE(frame.ArePlaceholdersShown());
    EXPECT_FALSE(frame.IsBackgroundShown());
    EXPECT_EQ(frame.GetPrintSize(), 100);
    for (const auto& [given, kept] : {std::pair{5, 20}, {20, 20}, {55, 55}, {250, 100}}) {
        frame.SetPrintSize(given);
        EXPECT_EQ(frame.GetPrintSize(), kept) << given;
    }
    for (const auto& [given, kept] : {std::pair{-1, 0}, {2, 2}, {9, 3}}) {
        frame.SetParallelsLevel(given);
        EXPECT_EQ(frame.GetParallelsLevel(), kept) << given;
    }
    frame.SetVolta(2);
    frame.SetVolta(3);
    EXPECT_EQ(frame.GetVolta(), 2) << "only 0, 1 and 2 are voltas";
    frame.SetInputVoice(-1);
    EXPECT_EQ(frame.GetInputVoice(), -1) << "no voice edited";
    frame.SetInputVoice(CMainFrame_t::kSymbolRow);
    EXPECT_EQ(frame.GetInputVoice(), CMainFrame_t::kSymbolRow);
}

TEST_F(AppTest, WorkingDirAndInputVoiceOfTheMainFrame) {
    EXPECT_EQ(app_->GetCurrentInputVoice(), 0);
    app_->SetCurrentInputVoice(3); // no main frame: nothing happens
    EXPECT_EQ(app_->GetCurrentInputVoice(), 0);

    CMainFrame_t frame;
    app_->SetMainFrame(&frame);
    // Through the application the voice lands in the frame: the symbol row is number 5, and both
    // objects report it.
    app_->SetCurrentInputVoice(CMainFrame_t::kSymbolRow);
    EXPECT_EQ(app_->GetCurrentInputVoice(), 5);
    EXPECT_EQ(frame.GetInputVoice(), 5);

    const std::string folder = (root_ / "My Scores" / "Chorales 2024").string();
    frame.SetWorkingDir(folder);
    EXPECT_EQ(frame.GetWorkingDir(), folder);
    // Reads the settings file directly, past the application, to show that the folder is on disk
    // and its blanks have survived.
    EXPECT_EQ(platform::GetProfileString(app_->GetIniPath(), "Files", "Working Dir", "-"), folder);
    // The frame is a local and dies before TearDown() destroys the application, so the application
    // must let go of it here.
    app_->SetMainFrame(nullptr);
}

TEST_F(AppTest, MelodyVoiceAndModes) {
    EXPECT_EQ(app_->GetMelodyVoice(), 0);
    app_->SetMelodyVoice(CVarnelApp::kNoMelodyVoice);
    EXPECT_EQ(app_->GetMelodyVoice(), 4);
    EXPECT_FALSE(app_->IsTestMode());
    app_->SetTestMode(true);
    EXPECT_TRUE(app_->IsTestMode());
    // Other code finds the application through this global access, among it
    // ScriptedPresenter::Show().
    EXPECT_EQ(GetVarnelApp(), app_.get());
}

// With no library loaded the lookup still fills the record: size, program and device name are set,
// and the old sound name and further text are cleared. The device name is cut to its field, 130
// characters to 116.
TEST_F(AppTest, LookupInstrumentWithoutLibrary) {
    TuneVoiceSettings record;
    record.Init();
    record.SetSoundName("old sound");
    record.SetFurtherText("old text");
    const std::string device(130, 'D');

    app_->LookupInstrument(device, 200, record);

    EXPECT_EQ(record.size, 384);
    EXPECT_EQ(record.program, 200);
    EXPECT_EQ(record.GetDeviceName(), device.substr(0, 116));
    EXPECT_EQ(record.GetSoundName(), "");
    EXPECT_EQ(record.GetFurtherText(), "");
    EXPECT_EQ(record.deviceNameEnd[2], 255);
}

TEST_F(AppTest, LookupInstrumentKeepsTheCallersProgram) {
    ASSERT_EQ(app_->GetBrvtune().Load(RecordingTuneLibraryPath(), 10), 0);
    const RecordingTuneControl library;
    // The completer plays the library's part, filling in the record during the lookup. It changes
    // the program to 5 on purpose, to see whether that reaches the caller.
    library.SetCompleter([](TuneVoiceSettings* record) {
        EXPECT_EQ(record->GetDeviceName(), "Synth");
        record->program = 5;
        record->SetSoundName("Grand Piano");
    });
    // Drops what loading the library may have recorded, leaving the lookup's own call to compare.
    ClearRecordedTuneCalls();
    TuneVoiceSettings record;
    app_->LookupInstrument("Synth", 200, record);
    // The library's 5 is gone and the caller's 200 is back, while the sound name it supplied
    // stays.
    EXPECT_EQ(record.program, 200);
    EXPECT_EQ(record.GetSoundName(), "Grand Piano");
    // The recorded call shows 200, the program handed to the library, not the one the completer
    // wrote.
    EXPECT_EQ(TakeRecordedTuneCalls(), std::vector<std::string>{"C109 0 0 program=200 device=Synth"});
}

// The counterpart to the lookup by program: here the 200 is just a starting value, and the 5 set
// by the library stays in the record. The sound name reaches the library already cut from 200 to
// 127 characters.
TEST_F(AppTest, LookupInstrumentByNamesKeepsTheProgramTheLibraryChose) {
    ASSERT_EQ(app_->GetBrvtune().Load(RecordingTuneLibraryPath(), 10), 0);
    const RecordingTuneControl library;
    library.SetCompleter([](TuneVoiceSettings* record) {
        EXPECT_EQ(record->program, 200);
        EXPECT_EQ(record->GetSoundName(), std::string(127, 'S'));
        record->program = 5;
    });
    ClearRecordedTuneCalls();
    TuneVoiceSettings record;
    app_->LookupInstrumentByNames("Synth", std::string(200, 'S'), "Strings", 200, record);
    EXPECT_EQ(record.program, 5) << "an imported sound's program is the library's";
    EXPECT_EQ(TakeRecordedTuneCalls(), std::vector<std::string>{"C109 0 0 program=200 device=Synth"});
}

// Without a library the given names stay in the record, whereas LookupInstrument() clears the
// sound name and further text. Each is cut to its own field: the device to 116 characters, the
// sound to 127.
TEST_F(AppTest, LookupInstrumentByNamesTakesAllThreeTextsCutToTheirFields) {
    const std::string device(130, 'D');
    const std::string sound(140, 'S');
    TuneVoiceSettings record;
    record.Init();
    app_->LookupInstrumentByNames(device, sound, "Strings", 42, record);
    EXPECT_EQ(record.size, 384);
    EXPECT_EQ(record.program, 42);
    EXPECT_EQ(record.GetDeviceName(), device.substr(0, 116));
    EXPECT_EQ(record.GetSoundName(), sound.substr(0, 127));
    EXPECT_EQ(record.GetFurtherText(), "Strings");
}

TEST_F(AppTest, ImportDirOfTheMainFrameIsSaved) {
    CMainFrame_t frame;
    const std::string folder = (root_ / "Imports").string();
    // The frame is not registered with the application here, yet the folder still ends up in the
    // application's settings file.
    frame.SetImportDir(folder);
    EXPECT_EQ(frame.GetImportDir(), folder);
    EXPECT_EQ(platform::GetProfileString(app_->GetIniPath(), "Files", "Import Dir", "-"), folder);
}

TEST_F(AppTest, RecentFilesNewestFirstWithoutDuplicates) {
    // After a, b, c the list reads c, b, a. Adding a again moves it to the front: a, c, b. Then d
    // gives d, a, c, b, and e pushes out b, as four entries are kept. The empty path adds nothing.
    for (const char* path : {"/a.vrn", "/b.vrn", "/c.vrn", "/a.vrn", "/d.vrn", "/e.vrn", ""}) {
        app_->AddToRecentFileList(path);
    }
    // The cast to a reference throws if the application's own list is of another type, which fails
    // the test.
    const auto& list = dynamic_cast<InMemoryRecentFileList&>(app_->GetRecentFileList());
    EXPECT_EQ(list.Paths(), (std::vector<std::string>{"/e.vrn", "/d.vrn", "/a.vrn", "/c.vrn"}));

    struct Recorder : RecentFileList {
        void Add(const std::string& path) override { added.push_back(path); }
        std::vector<std::string> added;
    } recorder;
    app_->SetRecentFileList(&recorder);
    app_->AddToRecentFileList("/f.vrn");
    EXPECT_EQ(recorder.added, std::vector<std::string>{"/f.vrn"});
    // Takes the recorder away from the application before it goes out of scope.
    app_->SetRecentFileList(nullptr);
}

TEST_F(AppTest, CopyTextToClipboard) {
    app_->CopyTextToClipboard("nowhere"); // no clipboard installed: nothing happens
    struct Clipboard : TextClipboard {
        void SetText(const std::string& text) override { last = text; }
        std::string last;
    } clipboard;
    app_->SetTextClipboard(&clipboard);
    app_->CopyTextToClipboard("C - F - G7 - C");
    EXPECT_EQ(clipboard.last, "C - F - G7 - C");
}

// Sections, names and defaults are spelled out again instead of being taken from the keys, so a
// change to a key that would orphan stored settings fails here. Each key is read from a user
// folder without a settings file.
TEST_F(AppTest, EverySettingReadsItsDefaultFromAFreshUserFolder) {
    // The keys and defaults of the settings file, as its readers must use them.
    struct IntCase {
        const IniIntKey& key;
        const char* section;
        const char* name;
        int defaultValue;
    };
    const IntCase ints[] = {
        {ini::kPause, "MusikIO", "Pause", 0},
        {ini::kNote, "MusikIO", "Note", 0},
        {ini::kAlter1, "MusikIO", "Alter1", 1},
        {ini::kAlter3, "MusikIO", "Alter3", 1},
        {ini::kAlter6, "MusikIO", "Alter6", 1},
        {ini::kAlter8, "MusikIO", "Alter8", 1},
        {ini::kAlter10, "MusikIO", "Alter10", 1},
        {ini::kJumpBack, "MusikIO", "JumpBack", 1},
        {ini::kPlayInput, "MusikIO", "PlayInput", 1},
        {ini::kMidiThrough, "MusikIO", "Midi_Through", 0},
        {ini::kSmooth, "MusikIO", "Smooth", 0},
        {ini::kReverberation, "MusikIO", "Reverberation", 500},
        {ini::kPrintingSize, "Geometry", "Printing_Size", 100},
        {ini::kShow, "Geometry", "Show", 1},
        {ini::kTop, "Geometry", "Top", 0},
        {ini::kUpX, "Geometry", "UpX", 15},
        {ini::kUpY, "Geometry", "UpY", 15},
        {ini::kDownX, "Geometry", "DownX", 15},
        {ini::kAskAssocFile, "Display", "AskAssocFile", 1},
        {ini::kExportChordDescription, "Export", "Chord_Description", 1},
    };
    // On a 1920 x 1080 screen.
    struct ScreenCase {
        // These defaults depend on the screen, so the read also takes its width and height. At
        // 1920 wide, left 460 and right 1460 give a window 1000 wide with 460 free on either side.
        const IniScreenKey& key;
        const char* section;
        const char* name;
        int defaultValue;
    };
    const ScreenCase screens[] = {
        {ini::kLeft, "Geometry", "Left", 460},
        {ini::kRight, "Geometry", "Right", 1460},
        {ini::kBottom, "Geometry", "Bottom", 1000},
        {ini::kDownY, "Geometry", "DownY", 720},
    };
    struct StringCase {
        const IniStringKey& key;
        const char* section;
        const char* name;
    };
    const StringCase strings[] = {
        {ini::kWorkingDir, "Files", "Working Dir"},
        {ini::kExportDir, "Files", "Export Dir"},
        {ini::kImportDir, "Files", "Import Dir"},
    };
    for (const IntCase& c : ints) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.key.section, c.section);
        EXPECT_EQ(c.key.key, c.name);
        EXPECT_EQ(app_->GetSetting(c.key), c.defaultValue);
    }
    for (const ScreenCase& c : screens) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.key.section, c.section);
        EXPECT_EQ(c.key.key, c.name);
        EXPECT_EQ(app_->GetSetting(c.key, 1920, 1080), c.defaultValue);
    }
    for (const StringCase& c : strings) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.key.section, c.section);
        EXPECT_EQ(c.key.key, c.name);
        EXPECT_EQ(app_->GetSetting(c.key), "");
    }
    // Display and Export both have a key named Chord_Description; the section alone keeps the two
    // settings apart.
    EXPECT_EQ(ini::kDisplayChordDescription.key, "Chord_Description");
    EXPECT_EQ(ini::kDisplayChordDescription.section, "Display");
    EXPECT_EQ(ini::kExposedParallels.key, "Exposed_Parallels");
    EXPECT_EQ(ini::kExposedParallels.section, "Display");
    EXPECT_FALSE(std::filesystem::exists(app_->GetIniPath())) << "reading creates no file";
}

// A stored value wins over the screen's default even when it is negative: Left gives -1, not 460.
// GetSetting() keeps the sign, while GetMyProfileInt() returns the same entry as 0xFFFFFFFF.
TEST_F(AppTest, StoredSettingsAreReadWhole) {
    const std::string longFolder = "/home/user/" + std::string(400, 'w');
    ASSERT_TRUE(app_->WriteMyProfileString("Files", "Working Dir", longFolder));
    ASSERT_TRUE(app_->WriteMyProfileInt("Geometry", "Left", -1));
    EXPECT_EQ(app_->GetSetting(ini::kWorkingDir), longFolder);
    EXPECT_EQ(app_->GetSetting(ini::kLeft, 1920, 1080), -1);
    EXPECT_EQ(app_->GetMyProfileInt("Geometry", "Left", 5), 0xFFFFFFFFu);
}

// The result tells a missing text from an empty one, which LoadStringText() cannot. On a miss the
// string is emptied, so the previous text does not linger.
TEST_F(AppTest, LoadResourceStringTellsWhetherTheTableHasTheText) {
    std::string text = "old";
    EXPECT_TRUE(LoadResourceString(text, 61251));
    EXPECT_EQ(text, "Cadences could not be read!");
    EXPECT_FALSE(LoadResourceString(text, 1));
    EXPECT_EQ(text, "");
}

} // namespace
