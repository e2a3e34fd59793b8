// The document commands of the main window: new, open, dropped files, imports, save, save all, close all
// and the command line.
#include "compose/ui/styles/CAnalyseStatus.h"
#include "compose/ui/styles/CStilbearbeitung.h"
#include "compose/ui/styles/StyleWindowServices.h"
#include "exchange/export/ExportCommand.h"
#include "harmony/chordnames/ChordNameTables.h"
#include "harmony/symbols/CFunktionStandard.h"
#include "model/app/CommandIds.h"
#include "platform/IniFile.h"
#include "shell/ui/CommandRouter.h"
#include "styles/StyleNameHold.h"
#include "tests/shell/ui/MainFrameFixture.h"
#include "view/ui/CVarnelView.h"

#include <sys/resource.h>

#include <QDropEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPushButton>
#include <QUrl>
#include <csignal>

namespace {

using namespace mainframetest;

/// A MIDI file of one track with one quarter note on middle C.
std::string MidiFile() {
    const unsigned char bytes[] = {'M', 'T', 'h',  'd',  0,   0,   0, 6,    0,    0,  0, 1,
                                   0,   96,  'M',  'T',  'r', 'k', 0, 0,    0,    12, 0, 0x90,
                                   60,  64,  0x60, 0x80, 60,  0,   0, 0xFF, 0x2F, 0};
    return std::string(reinterpret_cast<const char*>(bytes), sizeof(bytes));
}

std::vector<std::string> FileNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> Titles(const MainFrameWindow& window) {
    std::vector<std::string> titles;
    for (const CChildFrame* child : window.ChildFrames()) {
        titles.push_back(child->GetDocument().GetTitle());
    }
    return titles;
}

/// Drops the files on the main window as a file manager would.
bool Drop(MainFrameWindow& window, const std::vector<fs::path>& files) {
    QMimeData data;
    QList<QUrl> urls;
    for (const fs::path& file : files) {
        urls << QUrl::fromLocalFile(QString::fromStdString(file.string()));
    }
    data.setUrls(urls);
    if (files.empty()) {
        data.setText(QStringLiteral("just text"));
    }
    // The drag enters first: it makes the window the target of the drop.
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &enter);
    if (!enter.isAccepted()) {
        return false;
    }
    QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &drop);
    return drop.isAccepted();
}

TEST_F(MainFrameTest, TheStartOpensANewScoreMaximisedAndNewAndOpenKeepTheLook) {
    Start();
    ASSERT_TRUE(started_);
    ASSERT_EQ(WindowCount(), 1u);
    EXPECT_TRUE(window_->ActiveChild()->isMaximized()) << "the first score window";
    EXPECT_EQ(ActiveDoc().GetTitle(), "varnel1");

    Documents().OpenDocumentFile(WriteScore("one.vrn").string());
    Settle();
    EXPECT_TRUE(window_->ActiveChild()->isMaximized()) << "as the active one was";
    EXPECT_EQ(ActiveDoc().GetTitle(), "ONE");

    // Opening a file that is open already brings its window to the front.
    window_->MdiArea().setActiveSubWindow(window_->ChildFrames()[0]);
    EXPECT_EQ(Documents().OpenDocumentFile((root_.Path() / "scores" / "." / "one.vrn").string()),
              &window_->ChildFrames()[1]->GetDocument());
    EXPECT_EQ(WindowCount(), 2u);
    EXPECT_EQ(ActiveDoc().GetTitle(), "ONE");
}

TEST_F(MainFrameTest, WithTheActiveWindowRestoredANewOneOpensInItsNormalSize) {
    Start();
    window_->ActiveChild()->showNormal();
    Settle();
    Documents().OpenDocumentFile(WriteScore("one.vrn").string());
    Settle();
    EXPECT_FALSE(window_->ActiveChild()->isMaximized());
    Documents().OnFileNew();
    Settle();
    EXPECT_FALSE(window_->ActiveChild()->isMaximized());
    // Once the active one is maximised again, so is the next.
    window_->ActiveChild()->showMaximized();
    Documents().OnFileNew();
    Settle();
    EXPECT_TRUE(window_->ActiveChild()->isMaximized());
}

TEST_F(MainFrameTest, NewAndOpenAreRefusedWhileAScorePlays) {
    Start();
    const fs::path score = WriteScore("one.vrn");
    Frame().SetPlayingDocument(&ActiveDoc());
    Documents().OnFileNew();
    EXPECT_EQ(Documents().OpenDocumentFile(score.string()), nullptr);
    window_->Router().Dispatch(cmd::kFileNew);
    EXPECT_EQ(WindowCount(), 1u);
    Frame().SetPlayingDocument(nullptr);
    EXPECT_NE(Documents().OpenDocumentFile(score.string()), nullptr);
}

TEST_F(MainFrameTest, ADamagedFileOpensNoWindowAndLeavesTheRecentFiles) {
    Start();
    const fs::path good = WriteScore("good.vrn");
    const fs::path damaged = root_.Path() / "scores" / "damaged.vrn";
    WriteText(damaged, "varnel 12.008 not a score");
    ASSERT_NE(Documents().OpenDocumentFile(good.string()), nullptr);
    application_->App().AddToRecentFileList(damaged.string());
    EXPECT_EQ(application_->App().GetRecentFileList().GetPaths().front(), damaged.string());

    AnswerNextBox(kIdOk);
    window_->Router().Dispatch(cmd::kRecentFile1);
    EXPECT_EQ(WindowCount(), 2u);
    EXPECT_TRUE(LogHas(damaged.string()));
    EXPECT_EQ(application_->App().GetRecentFileList().GetPaths(), std::vector<std::string>{good.string()});
}

TEST_F(MainFrameTest, ThreeDroppedFilesOpenThreeTabsNoneWhilePlaying) {
    Start();
    const std::vector<fs::path> files = {WriteScore("a.vrn"), WriteScore("b.vrn"), WriteScore("c.vrn")};
    Frame().SetPlayingDocument(&ActiveDoc());
    EXPECT_TRUE(Drop(*window_, files)) << "the drop succeeds, though nothing opens";
    EXPECT_EQ(WindowCount(), 1u);
    Frame().SetPlayingDocument(nullptr);
    EXPECT_TRUE(Drop(*window_, files));
    EXPECT_EQ(Titles(*window_), (std::vector<std::string>{"varnel1", "A", "B", "C"}));
    EXPECT_FALSE(Drop(*window_, {})) << "without files the drop is refused";
}

TEST_F(MainFrameTest, SaveAllSavesEachScoreSkipsTheEmptyUntitledAndLeavesNoStrayFile) {
    Start();
    const fs::path folder = root_.Path() / "scores";
    const fs::path titled = WriteScore("titled.vrn");
    ASSERT_NE(Documents().OpenDocumentFile(titled.string()), nullptr);
    ActiveDoc().InsertNote(0, 1, 0, 0, 14, 12, false, 0);
    Documents().OnFileNew(); // untitled with a note
    ActiveDoc().InsertNote(0, 0, 0, 0, 10, 24, false, 0);
    Documents().OnFileNew(); // untitled and empty
    Documents().OnFileNew(); // untitled with a note, whose name is not given
    ActiveDoc().InsertNote(0, 0, 0, 0, 11, 24, false, 0);
    ASSERT_EQ(WindowCount(), 5u);

    dialogs_.saves = {(folder / "named.vrn").string(), std::nullopt};
    window_->Router().Dispatch(cmd::kSaveAll);

    EXPECT_EQ(dialogs_.saveCalls.size(), 2u) << "asked for the two untitled scores with notes only";
    EXPECT_EQ(FileNames(folder), (std::vector<std::string>{"named.vrn", "titled.vrn"}));
    EXPECT_EQ(dialogs_.saveSuffix, "vrn");
    EXPECT_EQ(dialogs_.saveFilter, "varnel files (*.vrn)");
    const std::vector<CChildFrame*> children = window_->ChildFrames();
    EXPECT_FALSE(children[1]->GetDocument().IsModified());
    EXPECT_EQ(children[2]->GetDocument().GetTitle(), "NAMED");
    EXPECT_TRUE(children[4]->GetDocument().IsModified()) << "Cancel left it unsaved";
    EXPECT_TRUE(children[4]->GetDocument().GetPathName().empty());
    CVarnelDoc reread;
    ASSERT_TRUE(reread.OnOpenDocument(titled.string()));
    EXPECT_EQ(reread.GetNotePauseCount(0), 2) << "the titled score was saved to its file";
    const std::vector<std::string> userFiles = FileNames(userFolder_);
    EXPECT_TRUE(std::none_of(userFiles.begin(), userFiles.end(), [](const std::string& name) {
        return name.ends_with(".vrn");
    })) << "no placeholder file in the working folder either";
}

TEST_F(MainFrameTest, CloseAllAsksForEachChangedScoreAndCancelStops) {
    Start();
    const fs::path titled = WriteScore("titled.vrn");
    ASSERT_NE(Documents().OpenDocumentFile(titled.string()), nullptr);
    ActiveDoc().InsertNote(0, 1, 0, 0, 14, 12, false, 0);
    Documents().OnFileNew();
    ActiveDoc().InsertNote(0, 0, 0, 0, 10, 24, false, 0);
    Documents().OnFileNew();
    ActiveDoc().InsertNote(0, 0, 0, 0, 10, 24, false, 0);
    ASSERT_EQ(WindowCount(), 4u);

    // varnel1 is unchanged and closes unasked; Yes saves TITLED; Cancel at varnel2 stops there.
    AnswerNextBox(kIdYes);
    QTimer::singleShot(300, [] { AnswerNextBox(kIdCancel); });
    EXPECT_FALSE(Documents().OnCloseAll());
    Settle();
    EXPECT_EQ(Titles(*window_), (std::vector<std::string>{"varnel2", "varnel3"}));
    CVarnelDoc reread;
    ASSERT_TRUE(reread.OnOpenDocument(titled.string()));
    EXPECT_EQ(reread.GetNotePauseCount(0), 2);

    AnswerNextBox(kIdNo);
    QTimer::singleShot(300, [] { AnswerNextBox(kIdNo); });
    window_->Router().Dispatch(cmd::kCloseAll);
    Settle();
    EXPECT_EQ(WindowCount(), 0u);
    EXPECT_EQ(FileNames(root_.Path() / "scores"), std::vector<std::string>{"titled.vrn"});
}

TEST_F(MainFrameTest, AFailedSaveOverAnExistingFileLeavesItIntact) {
    Start();
    const fs::path folder = root_.Path() / "scores";
    const fs::path existing = folder / "existing.vrn";
    WriteText(existing, "the older score");
    for (int i = 0; i < 400; ++i) {
        ActiveDoc().InsertNote(0, i, 0, 0, 10 + i % 5, 12, false, 0);
    }
    // The save cannot write more than a few bytes: it fails while writing its temporary file.
    struct rlimit old {};
    ::getrlimit(RLIMIT_FSIZE, &old);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 512;
    ::setrlimit(RLIMIT_FSIZE, &small);
    dialogs_.saves = {existing.string()};
    AnswerNextBox(kIdOk); // "The file could not be saved"
    const bool saved = Documents().SaveDocumentAs(ActiveDoc());
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadText(existing), "the older score");
    EXPECT_EQ(FileNames(folder), std::vector<std::string>{"existing.vrn"}) << "no temporary file stays";
    EXPECT_TRUE(ActiveDoc().GetPathName().empty());
    EXPECT_TRUE(ActiveDoc().IsModified());
}

TEST_F(MainFrameTest, SaveAndSaveAsGoToTheActiveScoreAndEnterTheRecentFiles) {
    Start();
    ActiveDoc().InsertNote(0, 0, 0, 0, 10, 24, false, 0);
    const fs::path target = root_.Path() / "scores" / "mine.vrn";
    fs::create_directories(target.parent_path());
    dialogs_.saves = {target.string()};
    window_->Router().Dispatch(cmd::kFileSave);
    EXPECT_TRUE(fs::exists(target));
    EXPECT_EQ(ActiveDoc().GetTitle(), "MINE");
    EXPECT_EQ(application_->App().GetRecentFileList().GetPaths().front(), target.string());
    ASSERT_EQ(dialogs_.saveCalls.size(), 1u);
    EXPECT_TRUE(dialogs_.saveCalls[0].ends_with("varnel1.vrn")) << dialogs_.saveCalls[0];

    // A second save writes the file without asking.
    ActiveDoc().InsertNote(0, 1, 0, 0, 12, 24, false, 0);
    window_->Router().Dispatch(cmd::kFileSave);
    EXPECT_EQ(dialogs_.saveCalls.size(), 1u);
    EXPECT_FALSE(ActiveDoc().IsModified());
    // Save As asks again, starting from the file's own path; Cancel changes nothing.
    window_->Router().Dispatch(cmd::kFileSaveAs);
    ASSERT_EQ(dialogs_.saveCalls.size(), 2u);
    EXPECT_EQ(dialogs_.saveCalls[1], target.string());
    EXPECT_EQ(ActiveDoc().GetPathName(), target.string());
}

// Undo and Redo after a save make the score differ from its file: Close and Exit ask whether to save it,
// whichever way it was saved.
TEST_F(MainFrameTest, AnUndoOrRedoAfterASaveIsAskedForOnCloseAndExit) {
    struct Case {
        const char* name;
        int save;       ///< the save command
        bool undoFirst; ///< the edit is undone before the save, and the step after it is Redo
        int closing;    ///< the command that closes the score or the program
    };
    const Case cases[] = {
        {"save, undo, close", cmd::kFileSave, false, cmd::kFileClose},
        {"save as, undo, close", cmd::kFileSaveAs, false, cmd::kFileClose},
        {"undo, save, redo, close", cmd::kFileSave, true, cmd::kFileClose},
        {"save, undo, exit", cmd::kFileSave, false, cmd::kAppExit},
        {"save as, undo, exit", cmd::kFileSaveAs, false, cmd::kAppExit},
        {"undo, save as, redo, exit", cmd::kFileSaveAs, true, cmd::kAppExit},
    };
    Start();
    // Every question is counted and answered Cancel, so that the score stays open to be looked at.
    BoxCounter boxes(kIdCancel);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = WriteScore("score" + std::to_string(n++) + ".vrn");
        CVarnelDoc* doc = Documents().OpenDocumentFile(file.string());
        ASSERT_NE(doc, nullptr);
        Settle();
        doc->InsertNote(0, 1, 0, 0, 14, 12, false, 0);
        if (c.undoFirst) {
            window_->Router().Dispatch(cmd::kUndo);
        }
        dialogs_.saves = {(file.parent_path() / ("saved-as-" + file.filename().string())).string()};
        window_->Router().Dispatch(c.save);
        ASSERT_FALSE(doc->IsModified()) << "saved";
        dialogs_.saves.clear();
        window_->Router().Dispatch(c.undoFirst ? cmd::kRedo : cmd::kUndo);
        EXPECT_EQ(doc->GetNotePauseCount(0), c.undoFirst ? 2 : 1) << "the step went through the menu command";
        EXPECT_TRUE(doc->IsModified()) << "the score differs from its file";

        const std::size_t windows = WindowCount();
        boxes.count = 0;
        window_->Router().Dispatch(c.closing);
        Settle();
        EXPECT_EQ(boxes.count, 1) << "the save question";
        EXPECT_EQ(WindowCount(), windows) << "Cancel keeps the score open";

        for (CChildFrame* child : window_->ChildFrames()) {
            if (&child->GetDocument() == doc) {
                doc->SetModifiedFlag(false);
                child->close();
            }
        }
        Settle();
    }
}

TEST_F(MainFrameTest, ImportsOpenAWindowPerFileAndOnlyTheFastImportKeepsItsFolder) {
    Start("[Files]\nImport Dir=C\n");
    // The track dialog is confirmed as it comes up.
    std::vector<int> trackDialogs;
    Documents().SetMidiTrackDialog([&trackDialogs](MidiScan&) {
        trackDialogs.push_back(1);
        return true;
    });
    const fs::path folder = root_.Path() / "midi";
    for (const char* name : {"one.mid", "two.mid", "three.mid"}) {
        WriteText(folder / name, MidiFile());
    }
    dialogs_.opens.push_back(
        {(folder / "one.mid").string(), (folder / "two.mid").string(), (folder / "three.mid").string()});
    window_->Router().Dispatch(cmd::kFileImport);
    ASSERT_EQ(dialogs_.openCalls.size(), 1u);
    EXPECT_EQ(dialogs_.openCalls[0].title, "Import a song");
    EXPECT_EQ(dialogs_.openCalls[0].filter, "brevant (*.brvx);;MIDI (*.mid)");
    EXPECT_EQ(dialogs_.openCalls[0].folder, "") << "a folder of one character is not used";
    EXPECT_TRUE(dialogs_.openCalls[0].multiple);
    EXPECT_EQ(Titles(*window_), (std::vector<std::string>{"varnel1", "ONE", "TWO", "THREE"}));
    EXPECT_GT(window_->ChildFrames()[1]->GetDocument().GetNotePauseCount(0) +
                  window_->ChildFrames()[1]->GetDocument().GetNotePauseCount(1) +
                  window_->ChildFrames()[1]->GetDocument().GetNotePauseCount(2) +
                  window_->ChildFrames()[1]->GetDocument().GetNotePauseCount(3),
              0);
    EXPECT_FALSE(fs::exists(folder / "one.vrn")) << "the import saves nothing";
    EXPECT_EQ(trackDialogs.size(), 3u) << "the normal import asks for the tracks of each file";

    // The fast import: its folder becomes the import folder and each score is saved beside its file.
    const fs::path fast = root_.Path() / "fast";
    WriteText(fast / "song.mid", MidiFile());
    dialogs_.opens.push_back({(fast / "song.mid").string()});
    window_->Router().Dispatch(cmd::kMidiFastImport);
    EXPECT_EQ(dialogs_.openCalls[1].title, "Import phrase");
    EXPECT_EQ(dialogs_.openCalls[1].filter, "MIDI (*.mid) ");
    EXPECT_TRUE(fs::exists(fast / "song.vrn"));
    EXPECT_EQ(Frame().GetImportDir(), fast.string());
    EXPECT_EQ(platform::GetProfileString(userFolder_ / "varnel.ini", "Files", "Import Dir", ""),
              fast.string());
    EXPECT_EQ(WindowCount(), 5u);
    EXPECT_EQ(trackDialogs.size(), 3u) << "the fast import asks nothing";

    // The next dialog starts in the import folder.
    window_->Router().Dispatch(cmd::kMidiFastImport);
    EXPECT_EQ(dialogs_.openCalls[2].folder, fast.string());
}

TEST_F(MainFrameTest, AStyleAnalysisLeavesTheWindowsTheActiveScoreAndTheRecentFilesAsTheyWere) {
    Start();
    // Two four-part settings the analysis reads; the user has one of them open with a change, and another
    // score in front of it, both windows as tabs.
    const fs::path settings = SourceData() / "Example" / "Four-part settings";
    const fs::path first = settings / "Chorale 001 - Aus meines Herzens Grunde.vrn";
    const fs::path second = settings / "Chorale 021 - Herzlich tut mich verlangen.vrn";
    CVarnelDoc* users = Documents().OpenDocumentFile(first.string());
    ASSERT_NE(users, nullptr);
    users->InsertNote(0, 1, 0, 0, 14, 12, false, 0);
    const int userNotes = users->GetNotePauseCount(0);
    const fs::path other = WriteScore("other.vrn");
    Documents().OpenDocumentFile(other.string());
    Settle();
    CChildFrame* const active = window_->ActiveChild();
    const std::vector<CChildFrame*> windows = window_->ChildFrames();
    const std::vector<std::string> recent = application_->App().GetRecentFileList().GetPaths();
    ASSERT_TRUE(active->isMaximized());

    StilEintrag working;
    working.name = "From settings";
    working.akkordschema = 0; // baroque, as for Bach's settings
    working.trainingScores.Add(first.string());
    working.trainingScores.Add(second.string());
    // The record is rejected once the analysis has run, so that no pattern file stays.
    std::string protocol;
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, &protocol] {
        auto* record = qobject_cast<CAnalyseStatus*>(QApplication::activeModalWidget());
        if (record != nullptr && record->GetAnalysisResult() != 1) {
            timer->stop();
            timer->deleteLater();
            protocol = record->Protocol()->toPlainText().toStdString();
            record->RejectButton()->click();
        }
    });
    timer->start();
    StyleNameHold hold;
    windows_.StyleWindow()->Services().analysis.Run(working, hold);
    Settle();

    EXPECT_NE(protocol.find("Training files major: 1"), std::string::npos) << protocol;
    EXPECT_NE(protocol.find("Training files minor: 1"), std::string::npos) << protocol;
    EXPECT_EQ(window_->ChildFrames(), windows) << "no window opened or closed";
    EXPECT_EQ(window_->ActiveChild(), active) << "the active score stays in front";
    EXPECT_TRUE(active->isMaximized()) << "the scores stay tabs";
    EXPECT_EQ(application_->App().GetRecentFileList().GetPaths(), recent);
    EXPECT_EQ(users->GetNotePauseCount(0), userNotes) << "the user's changes stay";
    EXPECT_TRUE(users->IsModified());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(MainFrameTest, ExamplesOpenedAndClosedUntouchedAskNothing) {
    Start();
    // Every box that opens is counted and answered No.
    BoxCounter boxes(kIdNo);
    int examples = 0;
    for (const auto& entry : fs::recursive_directory_iterator(SourceData() / "Example")) {
        if (entry.path().extension() != ".vrn") {
            continue;
        }
        SCOPED_TRACE(entry.path().string());
        ++examples;
        CVarnelDoc* doc = Documents().OpenDocumentFile(entry.path().string());
        ASSERT_NE(doc, nullptr);
        // Shown and painted as a user sees it: the layout passes of the window have run.
        window_->ActiveChild()->GetView().repaint();
        Settle();
        EXPECT_FALSE(doc->IsModified());
        window_->ActiveChild()->close();
        Settle();
    }
    EXPECT_GE(examples, 10);
    EXPECT_EQ(boxes.count, 0) << "no question whether to save";
    EXPECT_EQ(WindowCount(), 1u) << "each example closed again";
}

/// Counts the main windows that are shown while it lives.
class MainWindowShowCounter final : public QObject {
public:
    MainWindowShowCounter() { qApp->installEventFilter(this); }
    ~MainWindowShowCounter() override { qApp->removeEventFilter(this); }
    MainWindowShowCounter(const MainWindowShowCounter&) = delete;
    MainWindowShowCounter& operator=(const MainWindowShowCounter&) = delete;
    int shown = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && qobject_cast<MainFrameWindow*>(watched) != nullptr) {
            ++shown;
        }
        return false;
    }
};

TEST_F(MainFrameTest, ThePrintSwitchPrintsTheScoreWithoutShowingTheWindowAndEnds) {
    if (!QPrinterInfo::defaultPrinter().isNull()) {
        GTEST_SKIP() << "this machine has a printer: /p would print on paper";
    }
    const fs::path score = WriteScore("printed.vrn");
    const fs::path pdf = root_.Path() / "printed.pdf";
    // Without a default printer the print dialog asks where to; it is answered with a PDF file.
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, pdf] {
        if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            for (QLineEdit* edit : dialog->findChildren<QLineEdit*>()) {
                if (edit->objectName() == QStringLiteral("filename")) {
                    edit->setText(QString::fromStdString(pdf.string()));
                }
            }
            dialog->accept();
        }
    });
    timer->start();
    MainWindowShowCounter counter;
    Start({}, {"/p", score.string()});
    EXPECT_FALSE(started_) << "the program ends after printing";
    EXPECT_EQ(counter.shown, 0) << "the main window was never shown";
    EXPECT_EQ(application_->GetStartExitCode(), 0);
    EXPECT_GT(fs::file_size(pdf), 0u) << "the score was printed";
}

TEST_F(MainFrameTest, APrinterThatIsNotInstalledIsSaidAndNothingPrinted) {
    const fs::path score = WriteScore("notprinted.vrn");
    std::string said;
    // The log's question comes first and has its own answer.
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, &said] {
        QMessageBox* box = VisibleBox();
        if (box != nullptr && box->text().contains("not installed")) {
            timer->stop();
            timer->deleteLater();
            said = box->text().toStdString();
            ButtonFor(*box, kIdOk)->click();
        }
    });
    timer->start();
    MainWindowShowCounter counter;
    Start({}, {"-pt", score.string(), "No Such Printer", "driver", "port"});
    EXPECT_FALSE(started_);
    EXPECT_EQ(counter.shown, 0);
    EXPECT_EQ(said, "The printer \"No Such Printer\" is not installed. Nothing was printed.");
    EXPECT_EQ(application_->GetStartExitCode(), VarnelApplication::kStartNotPrinted);
}

TEST_F(MainFrameTest, TheCommandLineOpensTheNamedScore) {
    const fs::path score = WriteScore("named.vrn");
    Start({}, {"-someswitch", score.string()});
    ASSERT_TRUE(started_);
    EXPECT_EQ(Titles(*window_), std::vector<std::string>{"NAMED"});
}

/// Counts the paints of a score window made while the chord-name tables are not built yet: such a paint
/// lays the score out with symbols that cannot be converted ("!"), and the window keeps that picture.
class PaintsWithoutTables final : public QObject {
public:
    PaintsWithoutTables() { qApp->installEventFilter(this); }
    ~PaintsWithoutTables() override { qApp->removeEventFilter(this); }
    PaintsWithoutTables(const PaintsWithoutTables&) = delete;
    PaintsWithoutTables& operator=(const PaintsWithoutTables&) = delete;
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !GetChordNameTables().IsBuilt() &&
            dynamic_cast<CVarnelView*>(watched->parent()) != nullptr) {
            ++count;
        }
        return false;
    }
};

// A score named on the command line shows what File > Open shows: it is laid out only once the
// start-up's chord-name tables are there, which convert its symbols into the display form. The tables
// are built once per process, so the start is looked at in a process of its own, started afresh for
// this case alone.
TEST_F(MainFrameTest, AScoreOpenedFromTheCommandLineShowsWhatFileOpenShows) {
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // A four-part setting in G major with the jazz symbol "G" under its first chord, shown as
            // roman numerals ("G: I").
            const fs::path score = root_.Path() / "scores" / "roman.vrn";
            fs::create_directories(score.parent_path());
            {
                CVarnelDoc doc;
                doc.OnOpenDocument((SourceData() / "Example" / "Four-part settings" /
                                    "Chorale 001 - Aus meines Herzens Grunde.vrn")
                                       .string());
                doc.SetFunktionJazz(0, std::nullopt, 1, 0, "", "", 0, 0); // the root on degree 1: G
                doc.SetFunktionDisplayMode(CVarnelDoc::kRomanNumerals);
                doc.OnSaveDocument(score.string());
            }
            const fs::path copy = score.parent_path() / "copy.vrn";
            fs::copy_file(score, copy);
            PaintsWithoutTables early;
            Start({}, {score.string()});
            const auto shown = [this] {
                CVarnelView& view = window_->ActiveChild()->GetView();
                view.clearFocus(); // no caret in the picture
                Settle();
                return view.viewport()->grab().toImage();
            };
            const QImage fromCommandLine = shown();
            Documents().OpenDocumentFile(copy.string());
            Settle();
            const QImage fromFileOpen = shown();
            Tonart key;
            CFunktionStandard symbol;
            ActiveDoc().GetFunktionAsStandard(0, key, symbol);
            const bool converted = symbol.function_type == CFunktionStandard::kTonic;
            const bool alike = !fromCommandLine.isNull() && fromCommandLine == fromFileOpen;
            application_->ExitInstance(0);
            application_.reset();
            std::fprintf(stderr, "painted early %d times, %s, %s\n", early.count,
                         converted ? "converted" : "not converted",
                         alike ? "shown alike" : "shown differently");
            std::fflush(stderr);
            std::_Exit(early.count == 0 && converted && alike ? 0 : 1);
        },
        testing::ExitedWithCode(0), "painted early 0 times, converted, shown alike");
    GTEST_FLAG_SET(death_test_style, style);
}

TEST_F(MainFrameTest, AScoreOnTheCommandLineThatCannotBeReadEndsTheStart) {
    // The log's question comes first and has its own answer.
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer] {
        QMessageBox* box = VisibleBox();
        if (box != nullptr && box->text().contains("could not be read")) {
            timer->stop();
            timer->deleteLater();
            ButtonFor(*box, kIdOk)->click();
        }
    });
    timer->start();
    Start({}, {(root_.Path() / "missing.vrn").string()});
    EXPECT_FALSE(started_);
}

} // namespace

/// One way out of the program for a score: the command and the dialogs it opens, answered as a user
/// would, and the file it leaves (none for the preview).
struct ExportPath {
    const char* name;
    int command;
    /// The export dialog's file type (1 to 4); 0 when the command has no export dialog.
    int exportType;
    const char* file;
};

// Every way a score leaves the program (the export's four file types, the hand-over to the notation
// program, printing and its preview) writes it as it stands: the score, its undo history, its modified
// flag and the Undo command's text stay as they were, and closing it asks nothing.
TEST_F(MainFrameTest, NoExportChangesTheScoreOrItsUndoHistory) {
    const ExportPath paths[] = {
        {"brevant 2:2", cmd::kExport, kExportTwoStaves, "out/two.brvx"},
        {"brevant 3:1", cmd::kExport, kExportThreeOnOne, "out/three.brvx"},
        {"MusicXML", cmd::kExport, kExportMusicXml, "out/score.xml"},
        {"MIDI", cmd::kExport, kExportMidi, "out/score.mid"},
        {"Display in brevant", cmd::kToBrevant, 0,
         "user/_brevant/CHORALE 001 - AUS MEINES HERZENS GRUNDE.brvx"},
        {"Print", cmd::kPrint, 0, "out/printed.pdf"},
        {"Print preview", cmd::kPrintPreview, 0, nullptr},
    };
    // The notation program is a program that does nothing.
    fs::create_directories(root_.Path() / "config" / "varnel");
    WriteText(root_.Path() / "config" / "varnel" / "registry.ini",
              "[Software\\brevant-software\\brevant\\8.0]\nExePath=/bin/true\n");
    fs::create_directories(root_.Path() / "out");
    Start();
    CVarnelDoc* doc = Documents().OpenDocumentFile(
        (SourceData() / "Example" / "Chorale 001 - Aus meines Herzens Grunde.vrn").string());
    ASSERT_NE(doc, nullptr);
    Settle();
    // A second undo step after one edit: the history has a present to keep and a step to leave alone.
    doc->InsertNote(0, doc->GetNotePauseCount(0), 0, 0, 14, 12, false, 0);
    window_->Router().Dispatch(cmd::kUndo);
    Settle();
    ASSERT_TRUE(doc->CanRedo());
    doc->SetModifiedFlag(false);
    const fs::path user = userFolder_;
    for (const ExportPath& path : paths) {
        SCOPED_TRACE(path.name);
        const fs::path file = path.file == nullptr ? fs::path()
                              : std::string(path.file).rfind("user/", 0) == 0
                                  ? user / std::string(path.file).substr(5)
                                  : root_.Path() / path.file;
        const std::string score = doc->SaveToBytes();
        const int snapshots = doc->GetUndoSnapshotCount();
        const int lastAction = doc->GetLastActionCode();
        const CommandState undo = window_->Router().StateOf(cmd::kUndo);
        const CommandState redo = window_->Router().StateOf(cmd::kRedo);
        const QString title = window_->windowTitle();
        const QString childTitle = window_->ActiveChild()->windowTitle();

        if (path.exportType != 0) {
            WhenDialogOpens([&](QDialog& dialog) {
                auto* files = qobject_cast<QFileDialog*>(&dialog);
                ASSERT_NE(files, nullptr);
                files->selectNameFilter(
                    QString::fromStdString(MakeExportFileTypes()[path.exportType - 1].label));
                files->selectFile(QString::fromStdString(file.string()));
                if (path.exportType == kExportMidi) {
                    WhenDialogOpens([](QDialog& options) { options.accept(); });
                }
                dialog.accept();
            });
        } else if (path.command == cmd::kPrint) {
            WhenDialogOpens([&](QDialog& dialog) {
                for (QLineEdit* edit : dialog.findChildren<QLineEdit*>()) {
                    if (edit->objectName() == QStringLiteral("filename")) {
                        edit->setText(QString::fromStdString(file.string()));
                    }
                }
                dialog.accept();
            });
        } else if (path.command == cmd::kPrintPreview) {
            WhenDialogOpens([](QDialog& dialog) { dialog.accept(); });
        }
        BoxCounter boxes(kIdNo);
        ASSERT_TRUE(window_->Router().Dispatch(path.command));
        Settle();

        if (!file.empty()) {
            EXPECT_TRUE(fs::exists(file)) << file;
        }
        EXPECT_EQ(boxes.count, 0) << (boxes.texts.empty() ? "" : boxes.texts.front());
        EXPECT_TRUE(doc->SaveToBytes() == score) << "the score is as it was";
        EXPECT_EQ(doc->GetUndoSnapshotCount(), snapshots);
        EXPECT_EQ(doc->GetLastActionCode(), lastAction);
        EXPECT_TRUE(doc->CanRedo()) << "the step undone can still be redone";
        EXPECT_FALSE(doc->IsModified());
        EXPECT_FALSE(doc->IsBusy());
        EXPECT_EQ(window_->Router().StateOf(cmd::kUndo).text, undo.text);
        EXPECT_EQ(window_->Router().StateOf(cmd::kUndo).enabled, undo.enabled);
        EXPECT_EQ(window_->Router().StateOf(cmd::kRedo).enabled, redo.enabled);
        EXPECT_EQ(window_->windowTitle(), title);
        EXPECT_EQ(window_->ActiveChild()->windowTitle(), childTitle);
    }
    BoxCounter boxes(kIdCancel);
    window_->ActiveChild()->close();
    Settle();
    EXPECT_EQ(boxes.count, 0) << "closing the score asks nothing";
}
