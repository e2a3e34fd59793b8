// The real main window after a start-up in temporary folders, with file dialogs answered from a script.
#pragma once

#include "document/CVarnelDoc.h"
#include "model/app/CMainFrame_t.h"
#include "shell/startup/VarnelApplication.h"
#include "shell/ui/ApplicationCommands.h"
#include "shell/ui/CChildFrame.h"
#include "shell/ui/FileDialogs.h"
#include "shell/ui/MainFrameWindow.h"
#include "shell/ui/QtApplicationWindows.h"
#include "tests/shell/ShellFixture.h"
#include "tests/shell/ui/BoxScript.h"

#include <QApplication>
#include <QCoreApplication>
#include <QtTest/QTest>
#include <deque>
#include <memory>
#include <optional>

namespace mainframetest {

using namespace shelltest;
using namespace boxscript;

/// File dialogs that answer from queues and record what they were asked.
class ScriptedDialogs final : public FileDialogs {
public:
    struct OpenCall {
        std::string title;
        std::string filter;
        std::string folder;
        bool multiple;
    };

    std::vector<std::string> OpenFiles(QWidget* /*parent*/, const std::string& title,
                                       const std::string& filter, const std::string& folder,
                                       bool multiple) override {
        openCalls.push_back({title, filter, folder, multiple});
        if (opens.empty()) {
            return {};
        }
        std::vector<std::string> files = opens.front();
        opens.pop_front();
        return files;
    }
    std::optional<std::string> SaveFile(QWidget* /*parent*/, const std::string& /*title*/,
                                        const std::string& filter, const std::string& defaultSuffix,
                                        const std::string& initialPath) override {
        saveCalls.push_back(initialPath);
        saveFilter = filter;
        saveSuffix = defaultSuffix;
        if (saves.empty()) {
            return std::nullopt;
        }
        std::optional<std::string> path = saves.front();
        saves.pop_front();
        return path;
    }

    std::deque<std::vector<std::string>> opens;
    std::deque<std::optional<std::string>> saves;
    std::vector<OpenCall> openCalls;
    std::vector<std::string> saveCalls;
    std::string saveFilter;
    std::string saveSuffix;
};

class MainFrameTest : public ShellTest {
protected:
    void TearDown() override {
        if (application_) {
            application_->ExitInstance(0);
            application_.reset();
        }
        ShellTest::TearDown();
    }

    /// The start-up with the settings file's text (written before it, when given) and the arguments.
    void Start(const std::string& ini = {}, std::vector<std::string> arguments = {}) {
        ShipCadencesAndCatalogue();
        if (!ini.empty()) {
            WriteText(userFolder_ / "varnel.ini", ini);
        }
        Launch(std::move(arguments));
    }

    /// A normal exit: the main window closed (its close accepted), then the shutdown.
    void Exit() {
        ASSERT_TRUE(window_->close());
        application_->ExitInstance(0);
        application_.reset();
        window_ = nullptr;
    }

    /// The start-up in the folders as they are, with the arguments.
    void Launch(std::vector<std::string> arguments = {}) {
        windows_.SetFileDialogs(&dialogs_);
        // The start-up's file-association question is answered "No" without a dialog.
        windows_.SetLinksDialog([](bool, bool) { return LinksAnswer{}; });
        RunModes modes = Modes(false);
        // The arguments as the program reads them (absolute paths in the tests).
        std::vector<const char*> argv{"varnel"};
        for (const std::string& argument : arguments) {
            argv.push_back(argument.c_str());
        }
        const RunModes parsed = ParseCommandLine(static_cast<int>(argv.size()), argv.data());
        modes.arguments = parsed.arguments;
        modes.print = parsed.print;
        StartupOptions options = Options();
        // Every look at the clock is a second later: the picture adds no wait.
        options.clock = [this] { return now_ += std::chrono::milliseconds(1000); };
        application_ = std::make_unique<VarnelApplication>(modes, windows_, options);
        AnswerNextBox(kIdYes); // the log's "Continue Logging?"
        started_ = application_->InitInstance();
        window_ = windows_.MainWindow();
        QCoreApplication::processEvents();
    }

    CMainFrame_t& Frame() { return *application_->GetMainFrame(); }
    ApplicationCommands& Documents() { return window_->Documents(); }
    CVarnelDoc& ActiveDoc() { return window_->ActiveChild()->GetDocument(); }
    std::size_t WindowCount() { return window_->ChildFrames().size(); }

    /// The start-up, then a new score window with one unmodified note in the soprano, the main window
    /// active.
    void StartWithScore() {
        Start();
        Documents().OnFileNew();
        Settle();
        ActiveDoc().InsertNote(0, 0, 0, 0, 10, 12, false, 0);
        ActiveDoc().SetModifiedFlag(false);
        window_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    }

    /// A score file with one note in the soprano, written through a document of its own.
    fs::path WriteScore(const std::string& name, int line = 12) {
        const fs::path path = root_.Path() / "scores" / name;
        fs::create_directories(path.parent_path());
        CVarnelDoc doc;
        doc.OnNewDocument();
        doc.InsertNote(0, 0, 0, 0, line, 12, false, 0);
        EXPECT_TRUE(doc.OnSaveDocument(path.string()));
        return path;
    }

    /// Lets queued events run (layouts, maximising, deletions of closed windows).
    static void Settle() {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    QtApplicationWindows windows_;
    ScriptedDialogs dialogs_;
    std::unique_ptr<VarnelApplication> application_;
    MainFrameWindow* window_ = nullptr;
    bool started_ = false;
    std::chrono::milliseconds now_{0};
};

} // namespace mainframetest
