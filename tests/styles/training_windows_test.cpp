// The analysis record and the training record with scripted clicks and keys on the offscreen
// platform: button states through a training, OK and Reject, Stop!, help, a run on the worker thread
// that calls into the window, leaving the program while it trains, and an analysis without usable
// training scores.
#include "compose/training/PatternFiles.h"
#include "compose/ui/styles/CAnalyseStatus.h"
#include "compose/ui/styles/CTrainingStatus.h"
#include "model/app/HelpHandler.h"
#include "platform/AsciiText.h"
#include "shell/startup/HeadlessScoreHost.h"
#include "tests/compose/ChoraleScores.h"
#include "tests/platform/LiveChild.h"
#include "tests/styles/StyleWindowFixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <thread>

namespace trainingtest {
namespace {

// Drives the training record and the analysis record with simulated clicks and keys, then checks
// the effect in three places: the widgets, the files under NetworksPath and the messages collected
// by boxes_. The training tests let Style write pattern files and hand the window to
// StilTraining::Start, whose worker reports back through it. The analysis tests show the dialog
// and wait for its result to change from 1. Both kinds of work finish later, so a test waits for
// them with WaitUntil before it checks anything. The patterns here have 3 and 4 values, the sizes
// Style passes to PatternFileText.
const std::vector<Pattern> kPatterns = {{{1, 0, 1}, {1, 0, 0, 1}}, {{0, 1, 1}, {0, 1, 1, 0}}};

class TrainingWindowTest : public TrainingSandbox {
protected:
    // The base prepares the sandbox first; only then is the recorder entered, so that a press of
    // Help ends as an entry in help_.calls.
    void SetUp() override {
        TrainingSandbox::SetUp();
        app_.SetHelpHandler(&help_);
    }
    void TearDown() override {
        // app_ holds a pointer to a member of this fixture, so it is taken back before the sandbox
        // is torn down and the member goes.
        app_.SetHelpHandler(nullptr);
        TrainingSandbox::TearDown();
    }
    /// A major style "S" with pattern files of `patterns` patterns for its first net and two for the rest.
    StilEintrag Style(int epochs, std::size_t patterns = 2) {
        StilEintrag entry;
        entry.name = "S";
        entry.anzEpochen = epochs;
        for (int net = 0; net < 4; ++net) {
            const std::string name = patternfiles::PatternFileName(net, false, "S", false);
            std::vector<Pattern> set = kPatterns;
            // Net 1 gets `patterns` copies of the first pattern, nets 0, 2 and 3 the two different
            // ones. Style(1000, 2000) thus makes one file of 2000 patterns, which prolongs the run
            // at that net alone.
            if (net == 1) {
                set.assign(patterns, kPatterns[0]);
            }
            Write(NetworksPath(name), PatternFileText(set, 3, 4));
            // The entry must name the file just written, as the slot is how the training finds the
            // patterns of this net.
            entry.files[static_cast<std::size_t>(StilEintrag::PatternSlot(0, 0, net))] = name;
        }
        // The style is both entered in the catalogue and returned: the tests start the training
        // with the returned entry and read its outcome from catalogue_[0].
        catalogue_.AddStil(entry);
        return entry;
    }
    // Asks for the widget's own hidden flag. isVisible() would also be false for a shown button
    // whose window is hidden, which would mix up the two states.
    static bool Shows(const QWidget* widget) { return !widget->isHidden(); }

    RecordingHelp help_;
};

// Takes one window through two rounds, the first ended by OK and the second by Reject, to show
// that a record can be used again after either answer.
TEST_F(TrainingWindowTest, ButtonsThroughResetResultsOkAndReject) {
    CTrainingStatus window(catalogue_);
    EXPECT_FALSE(window.isVisible()) << "made hidden";
    EXPECT_EQ(window.windowTitle(), "Training record");
    window.ResetAndShow("Training protocol S");
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), "Training protocol S");
    EXPECT_TRUE(Shows(window.StopButton()));
    EXPECT_FALSE(Shows(window.OkButton()));
    EXPECT_FALSE(Shows(window.RejectButton()));
    EXPECT_EQ(window.RemainingLine()->text(), "Approximate remaining time");

    window.AppendProtocol("one\r\n", false);
    // With true the text also becomes the progress line, there without its line breaks. In the
    // protocol each CR LF counts as one break: "one", the break that ends it and the one that
    // opens the second text give one blank line between them.
    window.AppendProtocol("\r\nTraining network x ...\r\n", true);
    EXPECT_EQ(window.Protocol()->toPlainText(), "one\n\nTraining network x ...\n");
    EXPECT_EQ(window.ProgressLine()->text(), "Training network x ...");
    window.SetProgress(40);
    EXPECT_EQ(window.ProgressBar()->value(), 40);

    // The style names the net, as the training's start named it: OK puts in place only nets it names.
    StilEintrag style;
    style.name = "S";
    style.files[static_cast<std::size_t>(StilEintrag::NetzSlot(0, 0))] = "hfd_S.net";
    catalogue_.AddStil(style);
    // The twin with .tmp stands for a freshly trained net. Its content tells later whether the
    // file in place came from this round.
    Write(NetworksPath("hfd_S.net.tmp"), "new");
    window.SetNetName(0, "hfd_S.net");
    window.ShowResults("S");
    EXPECT_FALSE(Shows(window.StopButton()));
    EXPECT_TRUE(Shows(window.OkButton()));
    EXPECT_TRUE(Shows(window.RejectButton()));

    // Reject answered with Cancel changes nothing.
    boxes_.Answer("reject the results", kIdCancel);
    QTest::mouseClick(window.RejectButton(), Qt::LeftButton);
    EXPECT_EQ(boxes_.Count(
                  "Do you want to reject the results of the net training and return to the previous style?"),
              1);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(Exists(NetworksPath("hfd_S.net.tmp")));

    // Set beforehand so that the 0 expected after OK shows that the click cleared the mark.
    app_.SetTrainingMark(1);
    QTest::mouseClick(window.OkButton(), Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(Read(NetworksPath("hfd_S.net")), "new");
    EXPECT_TRUE(catalogue_[0].networksChanged);
    EXPECT_EQ(app_.GetTrainingMark(), 0);

    // The second round starts on the same window: the protocol and progress of the first must be
    // gone, while the net put in place by its OK stays.
    window.ResetAndShow("Training protocol S");
    EXPECT_EQ(window.Protocol()->toPlainText(), "");
    EXPECT_EQ(window.ProgressBar()->value(), 0);
    Write(NetworksPath("hfd_S.net.tmp"), "newer");
    window.SetNetName(0, "hfd_S.net");
    window.ShowResults("S");
    // boxes_ was told to answer this question with Cancel, so a second presenter supplies the OK
    // that lets Reject go through.
    ScriptedBoxes yes;
    yes.Answer("reject the results", kIdOk);
    app_.SetMessagePresenter(&yes);
    QTest::mouseClick(window.RejectButton(), Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(Exists(NetworksPath("hfd_S.net.tmp")));
    // Rejecting drops "newer" together with its twin; the net accepted in the first round is
    // untouched.
    EXPECT_EQ(Read(NetworksPath("hfd_S.net")), "new");
    // `yes` ends with this test body, so app_ must not keep pointing to it.
    app_.SetMessagePresenter(&boxes_);
}

TEST_F(TrainingWindowTest, TheResultsComeToTheFrontAtTheEndOfTheRun) {
    CTrainingStatus window(catalogue_);
    window.ResetAndShow("Training protocol S");
    window.ShowResults("S");
    // The closing message activated the main window over the record.
    QWidget main;
    main.show();
    main.activateWindow();
    // A precondition: if the other window were not active first, the record might still be in
    // front from its start and the check below would prove nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    window.PostTrainingEnded(TrainingOutcome{0, "S", {}, {}});
    // The wait also runs the event loop, so the posted end of the training can be handled while it
    // lasts.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window)) << "the record waits for OK in front";
    window.hide();
}

TEST_F(TrainingWindowTest, StopEscapeAndCloseBoxOnlyAskToStop) {
    CTrainingStatus window(catalogue_);
    window.ResetAndShow("Training protocol S");
    // The reference stays good for the whole test: the restart below clears the flag in this same
    // object and does not replace it.
    TrainingControl& control = window.Record().Control();
    QTest::mouseClick(window.StopButton(), Qt::LeftButton);
    EXPECT_EQ(control.stopRequest.load(), 1);
    // Put back to 0 after each way of stopping, so that the next check cannot pass on the request
    // left by the one before.
    control.stopRequest.store(0);
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(control.stopRequest.load(), 1);
    control.stopRequest.store(0);
    // Closing is turned into a request as well: the window stays, because the run it reports on
    // has not ended yet.
    window.close();
    EXPECT_EQ(control.stopRequest.load(), 1);
    EXPECT_TRUE(window.isVisible());
    window.ResetAndShow("again");
    EXPECT_EQ(control.stopRequest.load(), 0) << "the next start clears it";

    QTest::mouseClick(window.HelpButton(), Qt::LeftButton);
    QTest::keyClick(&window, Qt::Key_F1);
    // The button and F1 must ask for the same help page, hence two equal entries.
    EXPECT_EQ(help_.calls,
              (std::vector<std::pair<std::uint32_t, unsigned>>{{0x20000 + 219, 1}, {0x20000 + 219, 1}}));
}

TEST_F(TrainingWindowTest, WorkerFillsTheWindowFromItsThread) {
    CTrainingStatus window(catalogue_);
    HeadlessScoreHost host;
    QtAnalysisRunner analysis(host, Networks(), nullptr, nullptr);
    // Stands for a training under way, so that the 0 checked after the run shows that its end
    // cleared the mark.
    app_.SetTrainingMark(1);
    // A result of 0 means that the run was started. The window is passed twice over, as the place
    // to report to and through its worker as the thread to run on.
    ASSERT_EQ(StilTraining::Start(Style(5), {catalogue_, window, window.Worker(), analysis, std::nullopt}),
              0);
    // The worker still calls into this thread after the buttons change: the wait serves those calls.
    ASSERT_TRUE(WaitUntil([&] { return Shows(window.OkButton()) && !window.Worker().IsRunning(); }));
    // Handles what is still queued for this thread, so that the texts read below are the last
    // ones.
    QCoreApplication::processEvents();
    EXPECT_FALSE(Shows(window.StopButton()));
    EXPECT_EQ(window.ProgressBar()->value(), 100);
    EXPECT_EQ(window.ProgressLine()->text(), "Network training successfully completed.");
    EXPECT_NE(window.Protocol()->toPlainText().indexOf("[4. of 4 nets]"), -1);
    EXPECT_TRUE(window.RemainingLine()->text().startsWith("Approximate remaining time: "));
    EXPECT_EQ(boxes_.Count("Network training completed successfully"), 1);
    EXPECT_EQ(app_.GetTrainingMark(), 0) << "the end of the run, without a style management window";
    // The quality is written to the catalogue's own entry, not to the copy that Style returned.
    EXPECT_GE(catalogue_[0].trainingQuality[0], 0.0f);
    QTest::mouseClick(window.OkButton(), Qt::LeftButton);
    EXPECT_TRUE(Exists(NetworksPath("hfd_S.net")));
    EXPECT_FALSE(Exists(NetworksPath("hfd_S.net.tmp")));
}

TEST_F(TrainingWindowTest, LeavingTheProgramWhileTrainingLeavesNoTemporaries) {
    CTrainingStatus window(catalogue_);
    HeadlessScoreHost host;
    QtAnalysisRunner analysis(host, Networks(), nullptr, nullptr);
    // 1000 epochs and 2000 patterns for net 1 keep the run busy long enough for Shutdown to
    // interrupt it.
    ASSERT_EQ(StilTraining::Start(Style(1000, 2000), {catalogue_, window, window.Worker(), analysis, 1u}), 0);
    // Waits until the second twin is named in the progress line. The twin of the first net exists
    // by then, so the shutdown has a file from earlier in the run to remove too.
    ASSERT_TRUE(WaitUntil([&] { return window.ProgressLine()->text().contains("hud_S.net.tmp"); }));
    EXPECT_TRUE(Exists(NetworksPath("hfd_S.net.tmp")));
    window.Shutdown();
    // Checked without a wait: Shutdown must return only when the worker has ended, or it could
    // still write files after the clean-up.
    EXPECT_FALSE(window.Worker().IsRunning());
    EXPECT_FALSE(window.isVisible());
    // Looks through the whole folder, so that a twin of any net is found, whichever one was being
    // trained.
    for (const std::string& name : NetworkFiles()) {
        EXPECT_FALSE(name.ends_with(".tmp")) << name;
    }
    EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(TrainingWindowTest, AnalysisWithoutUsableTrainingScoreDisablesOk) {
    StilEintrag style;
    style.name = "S";
    // The file is never written, so the style lists a score but has none that can be read.
    style.trainingScores.Add((temp_.Path() / "missing.vrn").string());
    HeadlessScoreHost host;
    CAnalyseStatus dialog(style, host, Networks(), nullptr);
    dialog.show();
    // The result is 1 until the analysis ends; any other value, success or error, ends the wait.
    ASSERT_TRUE(WaitUntil([&] { return dialog.GetAnalysisResult() != 1; }));
    EXPECT_EQ(dialog.GetAnalysisResult(), StilTraining::kNoTrainingScore);
    EXPECT_EQ(dialog.windowTitle(), "Analysis protocol S");
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    EXPECT_TRUE(dialog.Protocol()->toPlainText().endsWith(
        "Error: File cannot be read.\n\nSerious error:\nAt least one valid training file must be shown!"));
    QTest::mouseClick(dialog.HelpButton(), Qt::LeftButton);
    EXPECT_EQ(help_.calls, (std::vector<std::pair<std::uint32_t, unsigned>>{{0x20000 + 218, 1}}));
    // Here Escape rejects the dialog at once, unlike in the training record, where it only asks to
    // stop.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

// Another running copy of the program analyses a style of the name: the record analyses nothing, says why,
// offers no OK, and its Reject leaves that copy's twin where it is.
TEST_F(TrainingWindowTest, AnalysisWhileAnotherCopyAnalysesTheNameWritesNothing) {
    const testenv::LiveChild other;
    // The claim names the other process in the file name and by its stamp, then the twin it holds.
    // The child has to live until the end of the test, since the claim is that of a running
    // process.
    Write(NetworksPath(".training-claims." + other.Pid()), "process " + other.Stamp() + "\nhfd_S.pat.tmp\n");
    Write(NetworksPath("hfd_S.pat.tmp"), "the other copy's");
    StilEintrag style;
    style.name = "S";
    style.files[static_cast<std::size_t>(StilEintrag::PatternSlot(0, 0, 0))] = "hfd_S.pat";
    // A readable score, so that the refusal comes from the claim and not from a lack of scores.
    style.trainingScores.Add(WriteChoraleScore(temp_.Path(), "chor001"));
    HeadlessScoreHost host;
    CAnalyseStatus dialog(style, host, Networks(), nullptr);
    dialog.show();
    ASSERT_TRUE(WaitUntil([&] { return dialog.GetAnalysisResult() != 1; }));
    EXPECT_EQ(dialog.GetAnalysisResult(), StilTraining::kNotClaimed);
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    const std::string told = platform::AsSentence(AnalysedElsewhereText("S", false));
    // Exactly one message is shown, and the protocol must end with the same sentence.
    EXPECT_EQ(boxes_.Shown(), std::vector<std::string>{told});
    EXPECT_TRUE(dialog.Protocol()->toPlainText().endsWith(QString::fromStdString(told + "\n")))
        << dialog.Protocol()->toPlainText().toStdString();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(Read(NetworksPath("hfd_S.pat.tmp")), "the other copy's");
}

// A style being made under a name that another running copy gave a style while the record waited for its
// OK: OK puts nothing in place, removes the twins, says that the name was taken meanwhile and ends the
// record as Reject does, so that the style dialog stays open.
TEST_F(TrainingWindowTest, OkOfARecordWhoseNameWasTakenMeanwhilePutsNothingInPlace) {
    // Puts the catalogue on disk, where the second list below can load it.
    ASSERT_TRUE(catalogue_.Save());
    StilEintrag style;
    style.name = "S";
    style.akkordschema = 0;
    style.trainingScores.Add(WriteChoraleScore(temp_.Path(), "chor001"));
    HeadlessScoreHost host;
    StyleNameHold hold;
    hold.SetNameMustBeFree(true);
    CAnalyseStatus dialog(style, host, Networks(), nullptr, nullptr, &hold);
    dialog.show();
    ASSERT_TRUE(WaitUntil([&] { return dialog.GetAnalysisResult() != 1; }));
    // Only a complete analysis brings the record to the point where OK can be clicked, so the test
    // stops here otherwise.
    ASSERT_EQ(dialog.GetAnalysisResult(), StilTraining::kAllScores);
    // Without a twin at this point, finding none at the end would say nothing about OK removing
    // it.
    ASSERT_TRUE(Exists(NetworksPath("hfd_S.pat.tmp")));
    // A second list on the same file plays the other running copy. It adds "S" after the analysis
    // but before the click, so the name is free at first and taken when OK looks again.
    Stilliste other;
    ASSERT_TRUE(other.LoadFromFile(NetworksPath(Stilliste::kCatalogueFileName).string()));
    ASSERT_TRUE(other.Change(AddingStyle(style)).Made());
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(boxes_.Shown(), std::vector<std::string>{platform::AsSentence(TakenStyleNameText("S"))});
    // The prefix covers both the file in place and its .tmp twin, so neither may be left.
    for (const std::string& file : NetworkFiles()) {
        EXPECT_FALSE(file.starts_with("hfd_S.pat")) << file;
    }
}

} // namespace
} // namespace trainingtest
