// A temporary home, configuration, runtime and program folder for the application's start-up, with a
// program data folder made per test, and windows that record what the start-up asks of them.
#pragma once

#include "model/app/MessageBox.h"
#include "model/log/Log.h"
#include "shell/help/HelpBrowser.h"
#include "shell/startup/ApplicationWindows.h"
#include "shell/startup/VarnelApplication.h"
#include "tests/platform/TestEnvironment.h"
#include "tests/support/RecordingTune.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace shelltest {

namespace fs = std::filesystem;

inline void WriteText(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

inline std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

/// The shipped data of the source tree.
inline fs::path SourceData() {
    return fs::path(VARNEL_SOURCE_DATA_DIR);
}

/// Records every window call and help page in one list; answers boxes from a script (the log's own
/// "Continue Logging?" question is answered Yes and not recorded).
class RecordingWindows final : public ApplicationWindows, public HelpBrowser, public MessagePresenter {
public:
    struct Box {
        std::string text;
        unsigned style;
    };

    MessagePresenter* GetMessagePresenter() override { return this; }
    HelpBrowser* GetHelpBrowser() override { return this; }

    int Show(const std::string& text, unsigned style, int /*helpId*/) override {
        if (text.find("Logging") != std::string::npos) {
            return kIdYes;
        }
        boxes.push_back({text, style});
        calls.push_back("box");
        return kIdOk;
    }
    void ShowPage(const fs::path& page, const std::string& anchor) override {
        pages.push_back(page.string() + (anchor.empty() ? "" : "#" + anchor));
    }
    void CloseAll() override { calls.push_back("CloseHelpWindows"); }

    bool CreateMainWindow(VarnelApplication& application) override {
        calls.push_back("CreateMainWindow");
        frameAtMainWindow = application.GetMainFrame();
        return mainWindowOk;
    }
    void CreateStyleWindows() override { calls.push_back("CreateStyleWindows"); }
    void ShowPicture() override { calls.push_back("ShowPicture"); }
    bool IsPictureShown() const override { return false; }
    void WaitWithPicture(std::chrono::milliseconds /*wait*/) override { calls.push_back("WaitWithPicture"); }
    void ClosePicture() override { calls.push_back("ClosePicture"); }
    void AskFileAssociation() override { calls.push_back("AskFileAssociation"); }
    void CheckForUpdate() override { calls.push_back("CheckForUpdate"); }

    std::vector<std::string> calls;
    std::vector<Box> boxes;
    std::vector<std::string> pages;
    bool mainWindowOk = true;
    CMainFrame_t* frameAtMainWindow = nullptr;
};

/// Points HOME, XDG_CONFIG_HOME and XDG_RUNTIME_DIR into a temporary folder, makes a program folder (with
/// the recording playback library as its "libbrvtune.so") and a program data folder there, logs into the
/// temporary documents folder and puts the current directory back at the end.
class ShellTest : public ::testing::Test {
protected:
    testenv::ScopedTempFolder root_;
    fs::path home_ = root_.Path() / "home";
    fs::path documents_ = home_ / "Documents";
    fs::path userFolder_ = documents_ / "varnel lumo 12";
    fs::path program_ = root_.Path() / "program";
    fs::path data_ = root_.Path() / "data";
    testenv::ScopedEnv homeEnv_{"HOME", home_.string()};
    testenv::ScopedEnv configEnv_{"XDG_CONFIG_HOME", (root_.Path() / "config").string()};
    testenv::ScopedEnv runtimeEnv_{"XDG_RUNTIME_DIR", (root_.Path() / "runtime").string()};
    fs::path startDirectory_ = fs::current_path();
    std::ostringstream errors_;

    void SetUp() override {
        fs::create_directories(documents_);
        fs::create_directories(program_);
        // A playback library beside the program, as an installation has one: it records what it is asked.
        fs::create_symlink(RecordingTuneLibraryPath(), program_ / "libbrvtune.so");
        fs::create_directories(root_.Path() / "runtime");
        fs::create_directories(data_);
        LogConfiguration log;
        log.documentsFolder = documents_;
        log.runtimeFolder = root_.Path() / "runtime";
        log.programName = "varnel_shell_test";
        ConfigureLog(log);
        ForceLogging(true);
    }
    void TearDown() override {
        ForceLogging(false);
        std::error_code ec;
        fs::current_path(startDirectory_, ec);
    }

    /// The shipped cadences and catalogue in the program data folder.
    void ShipCadencesAndCatalogue() {
        fs::create_directories(data_ / "cadences");
        fs::copy_file(SourceData() / "cadences" / "Kadenz.txt", data_ / "cadences" / "Kadenz.txt");
        fs::create_directories(data_ / "networks");
        fs::copy_file(SourceData() / "networks" / "Stilliste.txt", data_ / "networks" / "Stilliste.txt");
    }

    StartupOptions Options() {
        StartupOptions options;
        options.programFolder = program_;
        options.programDataFolder = data_;
        options.errorStream = &errors_;
        return options;
    }

    RunModes Modes(bool batch) const {
        RunModes modes;
        modes.batch = batch;
        modes.startDirectory = root_.Path();
        return modes;
    }

    /// The log as text; it holds UTF-16LE and these tests write ASCII only.
    static std::string ReadLog() {
        const std::string bytes = ReadText(GetLogFilePath());
        std::string text;
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
            if (bytes[i + 1] == 0) {
                text += bytes[i];
            }
        }
        return text;
    }
    static bool LogHas(const std::string& text) { return ReadLog().find(text) != std::string::npos; }
};

} // namespace shelltest
