// Leaving the program while a style of the user's trains: File > Exit and SIGTERM ask "Style training
// still running. Do you want to leave varnel anyway?" in front of the window the user works in, whatever
// the training does meanwhile; Yes ends the training and the program at once, No keeps both going.
#include "compose/training/PatternFiles.h"
#include "compose/ui/styles/CStilbearbeitung.h"
#include "compose/ui/styles/CTrainingStatus.h"
#include "model/app/CommandIds.h"
#include "shell/ui/CommandRouter.h"
#include "shell/ui/SigtermNotifier.h"
#include "shell/ui/VarnelMain.h"
#include "styles/Stilliste.h"
#include "tests/compose/TrainingFixture.h"
#include "tests/shell/ui/MainFrameFixture.h"

#include <signal.h>
#include <unistd.h>

#include <QAction>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <functional>

namespace {

using namespace mainframetest;
using boxscript::VisibleBoxWith;
using boxscript::WhenReady;

constexpr const char* kLeaveQuestion = "Style training still running";
constexpr const char* kStyle = "Mine";
/// Long enough for any scripted step to come about (milliseconds).
constexpr int kDeadline = 120000;

enum class Phase {
    kRunning,        ///< the training goes on for longer than the test
    kEndsWhileAsked, ///< the training ends while the question waits
    kResultsPending, ///< the training has ended, its results wait for OK in the record
    kAwaited,        ///< the training goes on while the record waits modal (as for the style assistant)
};
enum class Trigger { kFileExit, kSigterm };

struct LeaveCase {
    Phase phase;
    Trigger trigger;
    int answer;
};

std::string CaseName(const ::testing::TestParamInfo<LeaveCase>& info) {
    const LeaveCase& c = info.param;
    const char* phase = c.phase == Phase::kRunning          ? "Running"
                        : c.phase == Phase::kEndsWhileAsked ? "EndsWhileAsked"
                        : c.phase == Phase::kResultsPending ? "ResultsPending"
                                                            : "Awaited";
    return std::string(phase) + (c.trigger == Trigger::kFileExit ? "FileExit" : "Sigterm") +
           (c.answer == kIdYes ? "Yes" : "No");
}

/// Every phase, both ways of asking the program to end and both answers; while the record waits modal
/// only SIGTERM reaches the program (its windows wait for the record).
std::vector<LeaveCase> AllCases() {
    std::vector<LeaveCase> cases;
    for (const Phase phase :
         {Phase::kRunning, Phase::kEndsWhileAsked, Phase::kResultsPending, Phase::kAwaited}) {
        for (const Trigger trigger : {Trigger::kFileExit, Trigger::kSigterm}) {
            for (const int answer : {kIdYes, kIdNo}) {
                if (phase != Phase::kAwaited || trigger == Trigger::kSigterm) {
                    cases.push_back({phase, trigger, answer});
                }
            }
        }
    }
    return cases;
}

/// How many message boxes show.
int VisibleBoxCount() {
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        count += qobject_cast<QMessageBox*>(widget) != nullptr && widget->isVisible() ? 1 : 0;
    }
    return count;
}

/// A click on the button as the window system delivers it: a window that another one blocks gets none.
void ClickThroughWindowSystem(QMessageBox& box, QAbstractButton& button) {
    QTest::mouseClick(box.windowHandle(), Qt::LeftButton, {}, button.mapTo(&box, button.rect().center()));
}

class LeaveWhileTrainingTest : public MainFrameTest, public ::testing::WithParamInterface<LeaveCase> {
protected:
    /// Whether the log holds the leave question followed by the answer `answer`.
    static bool QuestionAnsweredInLog(int answer) {
        const std::string log = ReadLog();
        const std::size_t asked = log.find(kLeaveQuestion);
        return asked != std::string::npos &&
               log.find("| BoxRes: " + std::to_string(answer) + "\r\n", asked) != std::string::npos;
    }
    /// A major style of the user's with pattern files for its four nets, `epochs` learning iterations and
    /// `patterns` patterns for its first net.
    void AddTrainableStyle(int epochs, std::size_t patterns) {
        using trainingtest::Pattern;
        const std::vector<Pattern> two = {{{1, 0, 1}, {1, 0, 0, 1}}, {{0, 1, 1}, {0, 1, 1, 0}}};
        Stilliste& catalogue = application_->GetStilliste();
        StilEintrag entry;
        entry.name = kStyle;
        entry.anzEpochen = epochs;
        // The example score the patterns were analysed from: Train is offered for a style that has one.
        entry.trainingScores.Add((root_.Path() / "example.vrn").string());
        for (int net = 0; net < 4; ++net) {
            const std::string name = patternfiles::PatternFileName(net, false, kStyle, false);
            std::vector<Pattern> set = two;
            if (net == 0) {
                set.assign(patterns, two[0]);
            }
            WriteText(fs::path(catalogue.GetNetworksFolder()) / name,
                      trainingtest::PatternFileText(set, 3, 4));
            entry.files[static_cast<std::size_t>(StilEintrag::PatternSlot(0, 0, net))] = name;
        }
        catalogue.AddStil(entry);
    }
    /// The files of the user's networks folder whose names end in `suffix`.
    std::vector<std::string> NetworkFilesEndingIn(const std::string& suffix) {
        std::vector<std::string> names;
        for (const auto& file : fs::directory_iterator(userFolder_ / "networks")) {
            const std::string name = file.path().filename().string();
            if (name.ends_with(suffix)) {
                names.push_back(name);
            }
        }
        return names;
    }
    /// The style window shown with the style selected, and Train clicked there.
    void ClickTrain() {
        CStilbearbeitung* styles = windows_.StyleWindow();
        windows_.ShowStyleEditor();
        styles->SelectStyleLine(kStyle);
        QTest::mouseClick(styles->findChild<QPushButton*>(QString::number(CStilbearbeitung::kIdTrain)),
                          Qt::LeftButton);
    }
    /// Asks the program to end as the case says, from the window the user works in.
    void AskToEnd(Trigger trigger) {
        // The user works in a window first: the main window, whose menu they open, or the record, which
        // they watch.
        QWidget* clicked =
            trigger == Trigger::kFileExit ? static_cast<QWidget*>(window_) : windows_.TrainingWindow();
        clicked->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(clicked));
        QTest::mouseClick(trigger == Trigger::kFileExit ? window_->centralWidget()
                                                        : windows_.TrainingWindow()->Protocol()->viewport(),
                          Qt::LeftButton);
        if (trigger == Trigger::kFileExit) {
            window_->Router().Action(cmd::kAppExit)->trigger();
        } else {
            ::kill(::getpid(), SIGTERM);
        }
    }
};

TEST_P(LeaveWhileTrainingTest, TheQuestionStandsInFrontAndItsAnswerCountsAtOnce) {
    const LeaveCase c = GetParam();
    SigtermNotifier sigterm;
    ASSERT_TRUE(sigterm.IsInstalled());
    Start();
    ASSERT_TRUE(started_);
    CTrainingStatus* record = windows_.TrainingWindow();
    ASSERT_NE(record, nullptr);
    const bool longRun = c.phase == Phase::kRunning || c.phase == Phase::kAwaited;
    AddTrainableStyle(longRun ? 100000 : c.phase == Phase::kEndsWhileAsked ? 20 : 2, longRun ? 2000 : 2);
    if (c.phase == Phase::kResultsPending) {
        AnswerNextBox(kIdOk); // "Network training completed successfully"
        ClickTrain();
        ASSERT_TRUE(QTest::qWaitFor(
            [record] { return record->OkButton()->isVisible() && !record->Worker().IsRunning(); },
            kDeadline));
    }

    // The user's steps, each when the program is ready for it, inside the program's own event loop.
    QObject scope;
    bool asked = false;
    bool activeModal = false;
    QWindow* standsOver = nullptr;
    QWindow* usersWindow = nullptr;
    bool keptGoing = false;
    bool onlyQuestionShown = true;
    WhenReady(
        scope, [] { return VisibleBoxWith(QString::fromLatin1(kLeaveQuestion)) != nullptr; },
        [&] {
            QMessageBox* box = VisibleBoxWith(QString::fromLatin1(kLeaveQuestion));
            asked = true;
            activeModal = QApplication::activeModalWidget() == box;
            standsOver = box->windowHandle()->transientParent();
            const auto answer = [&c, box] {
                ClickThroughWindowSystem(*box, *boxscript::ButtonFor(*box, c.answer));
            };
            if (c.phase == Phase::kEndsWhileAsked) {
                // The user takes a moment: the training ends meanwhile, and its closing message is asked
                // for. It waits: when the user answers, the question is the one box that shows.
                WhenReady(
                    scope,
                    [record] {
                        return record->OkButton()->isVisible() &&
                               LogHas("Network training completed successfully");
                    },
                    [&, answer] {
                        WhenReady(
                            scope, [] { return true; },
                            [&, answer] {
                                onlyQuestionShown = VisibleBoxCount() == 1;
                                answer();
                            });
                    });
            } else {
                answer();
            }
        });
    const auto begun = [record] {
        return record->Protocol()->toPlainText().contains(QStringLiteral("[1. of 4 nets]"));
    };
    QTimer::singleShot(0, &scope, [&] {
        if (c.phase == Phase::kRunning) {
            ClickTrain();
            ASSERT_TRUE(QTest::qWaitFor(begun, kDeadline)) << "the training has well begun";
        } else if (c.phase == Phase::kEndsWhileAsked) {
            ClickTrain();
        } else if (c.phase == Phase::kAwaited) {
            ClickTrain();
            WhenReady(
                scope, [&] { return begun() && QApplication::activeModalWidget() == record; },
                [&] {
                    usersWindow = record->windowHandle();
                    AskToEnd(c.trigger);
                });
            record->AwaitSettled();
            return;
        }
        usersWindow =
            (c.trigger == Trigger::kFileExit ? static_cast<QWidget*>(window_) : record)->windowHandle();
        AskToEnd(c.trigger);
    });
    if (c.answer == kIdNo) {
        // No: once the close has gone on with the answer, the program and the training are still there;
        // a run that ended while the question waited tells so after it, and its results wait for OK.
        WhenReady(
            scope, [] { return QuestionAnsweredInLog(kIdNo); },
            [&] {
                if (c.phase == Phase::kEndsWhileAsked) {
                    AnswerNextBox(kIdOk);
                }
                WhenReady(
                    scope,
                    [&] {
                        return longRun || (record->OkButton()->isVisible() && !record->Worker().IsRunning());
                    },
                    [&] {
                        keptGoing = window_->isVisible() && record->isVisible() &&
                                    QApplication::activeModalWidget() == nullptr &&
                                    application_->App().GetTrainingMark() == 1 &&
                                    (!longRun || record->Worker().IsRunning());
                        QCoreApplication::exit(0);
                    });
            });
    }
    // Should an answer not count, the boxes and the record are answered from here and the run is ended,
    // so that the test ends.
    bool rescued = false;
    QTimer::singleShot(kDeadline, &scope, [&] {
        rescued = true;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(widget); box != nullptr && box->isVisible()) {
                box->button(box->buttons().size() == 1 ? QMessageBox::Ok : QMessageBox::No)->click();
            }
        }
        if (QApplication::activeModalWidget() == record) {
            record->done(QDialog::Rejected);
        }
        QTimer::singleShot(kDeadline / 10, &scope, [] { QCoreApplication::exit(1); });
    });

    const int result = RunEventLoop(windows_, sigterm);
    EXPECT_FALSE(rescued) << "the answer counted at once, with nothing else to answer first";
    EXPECT_EQ(result, 0);
    ASSERT_TRUE(asked);
    EXPECT_TRUE(activeModal) << "the question is the window that waits";
    EXPECT_EQ(standsOver, usersWindow) << "in front of the window the user works in";
    EXPECT_TRUE(onlyQuestionShown) << "the training's closing message waits until the question is answered";
    if (c.answer == kIdNo) {
        EXPECT_TRUE(keptGoing) << "No keeps the program and the training going";
    }
    EXPECT_FALSE(LogHas("Abort network training?")) << "the training was not asked to stop";
    application_->ExitInstance(result);
    application_.reset();
    EXPECT_TRUE(NetworkFilesEndingIn(".tmp").empty()) << "the run leaves no temporary nets";
    EXPECT_TRUE(NetworkFilesEndingIn(".net").empty()) << "nets that were not accepted are not put in place";
}

INSTANTIATE_TEST_SUITE_P(EveryPhaseTriggerAndAnswer, LeaveWhileTrainingTest, ::testing::ValuesIn(AllCases()),
                         CaseName);

} // namespace
