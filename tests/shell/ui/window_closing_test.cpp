// Closing score windows while every event asks for the active score, as the program's application object
// does: in every way, with any score in front and any of them changed, nothing crashes, the scores
// answered Yes are saved and the windows that an answer keeps stay open.
#include "model/app/CommandIds.h"
#include "shell/ui/CommandRouter.h"
#include "shell/ui/SigtermNotifier.h"
#include "shell/ui/VarnelMain.h"
#include "tests/shell/ui/MainFrameFixture.h"

#include <signal.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMessageBox>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <algorithm>
#include <bit>
#include <cctype>
#include <random>

namespace {

using namespace mainframetest;

/// Asks for the active score before every event of the application, as the program's application object
/// does (a command that fails puts that score back), and touches the score it is given.
class ActiveScoreAsker final : public QObject {
public:
    explicit ActiveScoreAsker(const QtApplicationWindows& windows) : windows_(windows) {
        qApp->installEventFilter(this);
    }
    ~ActiveScoreAsker() override { qApp->removeEventFilter(this); }
    ActiveScoreAsker(const ActiveScoreAsker&) = delete;
    ActiveScoreAsker& operator=(const ActiveScoreAsker&) = delete;

    bool eventFilter(QObject* /*watched*/, QEvent* /*event*/) override {
        if (const CVarnelDoc* doc = ActiveDocument(windows_)) {
            (void)doc->MarkUndo();
        }
        return false;
    }

private:
    const QtApplicationWindows& windows_;
};

/// Answers the message boxes that open while it lives, in their order, from a list (Cancel past its end),
/// as soon as each shows; keeps their texts.
class BoxAnswers final : public QObject {
public:
    explicit BoxAnswers(std::vector<int> answers) : answers_(std::move(answers)) {
        qApp->installEventFilter(this);
    }
    ~BoxAnswers() override { qApp->removeEventFilter(this); }
    BoxAnswers(const BoxAnswers&) = delete;
    BoxAnswers& operator=(const BoxAnswers&) = delete;

    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (box == nullptr || event->type() != QEvent::Show) {
            return false;
        }
        texts.push_back(box->text().toStdString());
        const int answer = texts.size() <= answers_.size() ? answers_[texts.size() - 1] : kIdCancel;
        // The click waits for the box's own event loop.
        QTimer::singleShot(0, box, [box, answer] { ButtonFor(*box, answer)->click(); });
        return false;
    }

    std::vector<std::string> texts;

private:
    std::vector<int> answers_;
};

/// The ways score windows are closed: the first three end the program when nothing refuses.
enum class Way { kExitCommand, kMainCloseBox, kSigterm, kCloseAll, kFileClose, kTabCloseBox };

const char* WayName(Way way) {
    switch (way) {
    case Way::kExitCommand:
        return "File > Exit";
    case Way::kMainCloseBox:
        return "the main window's close box";
    case Way::kSigterm:
        return "SIGTERM";
    case Way::kCloseAll:
        return "Close All";
    case Way::kFileClose:
        return "File > Close";
    case Way::kTabCloseBox:
        return "a tab's close box";
    }
    return "?";
}

bool EndsTheProgram(Way way) {
    return way == Way::kExitCommand || way == Way::kMainCloseBox || way == Way::kSigterm;
}

/// Scores A, B and C (up to three) opened in that order, one of them in front, some changed, closed one way;
/// the save questions answered in their order.
struct Case {
    Way way;
    int count;
    int front;
    unsigned changed; ///< bit i: score i is changed
    int target;       ///< the tab whose close box is clicked
    std::vector<int> answers;

    bool Changed(int score) const { return (changed >> score & 1U) != 0; }
};

struct Outcome {
    std::vector<int> asked; ///< the scores asked about, in order
    std::vector<int> saved;
    std::vector<int> kept; ///< the scores still open
    bool ended = false;
};

/// What a user expects: the program's end asks about each changed score in order and ends unless one
/// is cancelled; Close All closes them in order until one is cancelled; closing one score asks about it
/// when it is changed. Yes saves the score.
Outcome Expected(const Case& c) {
    Outcome out;
    const auto cancelled = [&](int score) {
        if (!c.Changed(score)) {
            return false;
        }
        out.asked.push_back(score);
        const int answer = c.answers.at(out.asked.size() - 1);
        if (answer == kIdYes) {
            out.saved.push_back(score);
        }
        return answer == kIdCancel;
    };
    std::vector<int> all;
    for (int score = 0; score < c.count; ++score) {
        all.push_back(score);
    }
    if (EndsTheProgram(c.way)) {
        out.ended = std::none_of(all.begin(), all.end(), cancelled);
        out.kept = out.ended ? std::vector<int>{} : all;
    } else if (c.way == Way::kCloseAll) {
        const auto stop = std::find_if(all.begin(), all.end(), cancelled);
        out.kept.assign(stop, all.end());
    } else {
        const int closed = c.way == Way::kFileClose ? c.front : c.target;
        out.kept = all;
        if (!cancelled(closed)) {
            out.kept.erase(out.kept.begin() + closed);
        }
    }
    return out;
}

/// Every case of up to three scores: each way, score in front, set of changed scores, tab closed and
/// sequence of answers (Yes, No or Cancel to each question that comes).
std::vector<Case> AllCases() {
    std::vector<Case> cases;
    constexpr int kAnswers[] = {kIdYes, kIdNo, kIdCancel};
    for (const Way way : {Way::kExitCommand, Way::kMainCloseBox, Way::kSigterm, Way::kCloseAll,
                          Way::kFileClose, Way::kTabCloseBox}) {
        for (int count = 1; count <= 3; ++count) {
            for (int front = 0; front < count; ++front) {
                for (unsigned changed = 0; changed < 1U << count; ++changed) {
                    for (int target = 0; target < (way == Way::kTabCloseBox ? count : 1); ++target) {
                        const int questions = std::popcount(changed);
                        int sequences = 1;
                        for (int q = 0; q < questions; ++q) {
                            sequences *= 3;
                        }
                        for (int sequence = 0; sequence < sequences; ++sequence) {
                            Case c{way, count, front, changed, target, {}};
                            for (int q = 0, rest = sequence; q < questions; ++q, rest /= 3) {
                                c.answers.push_back(kAnswers[rest % 3]);
                            }
                            // Answers to questions that never come are all Yes: one case per outcome.
                            const std::size_t asked = Expected(c).asked.size();
                            if (std::all_of(c.answers.begin() + static_cast<std::ptrdiff_t>(asked),
                                            c.answers.end(), [](int answer) { return answer == kIdYes; })) {
                                cases.push_back(std::move(c));
                            }
                        }
                    }
                }
            }
        }
    }
    return cases;
}

/// The score's name in a case's description.
std::string ScoreName(int score) {
    return std::string(1, static_cast<char>('A' + score));
}

std::string Describe(const Case& c) {
    std::string text = std::string(WayName(c.way)) + ", " + std::to_string(c.count) + " scores, " +
                       ScoreName(c.front) + " in front, changed:";
    for (int score = 0; score < c.count; ++score) {
        text += c.Changed(score) ? " " + ScoreName(score) : "";
    }
    if (c.way == Way::kTabCloseBox) {
        text += ", closing " + ScoreName(c.target);
    }
    text += ", answers:";
    for (const int answer : c.answers) {
        text += answer == kIdYes ? " Yes" : answer == kIdNo ? " No" : " Cancel";
    }
    return text;
}

std::string OpenTitles(const MainFrameWindow& window) {
    std::string text;
    for (const CChildFrame* child : window.ChildFrames()) {
        text += " " + child->GetDocument().GetTitle();
    }
    return text;
}

class WindowClosingTest : public MainFrameTest {
protected:
    /// New scores opened in order, the changed ones with a note; their titles kept.
    std::vector<CChildFrame*> OpenScores(const Case& c) {
        Documents().CloseAllWithoutAsking();
        Settle();
        titles_.clear();
        fs::remove_all(root_.Path() / "scores");
        fs::create_directories(root_.Path() / "scores");
        for (int score = 0; score < c.count; ++score) {
            Documents().OnFileNew();
            titles_.push_back(ActiveDoc().GetTitle());
            if (c.Changed(score)) {
                ActiveDoc().InsertNote(0, 0, 0, 0, 10, 12, false, 0);
            }
        }
        const std::vector<CChildFrame*> children = window_->ChildFrames();
        EXPECT_EQ(children.size(), static_cast<std::size_t>(c.count));
        window_->MdiArea().setActiveSubWindow(children.at(static_cast<std::size_t>(c.front)));
        window_->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window_));
        return children;
    }

    /// The file a score is saved to: a Yes to its question asks for a name, which the script gives.
    fs::path ScoreFile(int score) const {
        return root_.Path() / "scores" / (titles_.at(static_cast<std::size_t>(score)) + ".vrn");
    }

    /// The titles of the scores kept open: a saved one is titled by its file's name, in capitals.
    std::string KeptTitles(const Outcome& expected) const {
        std::string text;
        for (const int score : expected.kept) {
            std::string title = titles_.at(static_cast<std::size_t>(score));
            if (std::find(expected.saved.begin(), expected.saved.end(), score) != expected.saved.end()) {
                std::transform(title.begin(), title.end(), title.begin(),
                               [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
            }
            text += " " + title;
        }
        return text;
    }

    /// Closes the case's scores its way, answering the questions; the questions' texts.
    std::vector<std::string> Close(const Case& c) {
        dialogs_.saves.clear();
        for (const int score : Expected(c).saved) {
            dialogs_.saves.push_back(ScoreFile(score).string());
        }
        BoxAnswers answers(c.answers);
        switch (c.way) {
        case Way::kExitCommand:
            window_->Router().Dispatch(cmd::kAppExit);
            break;
        case Way::kMainCloseBox:
            window_->close();
            break;
        case Way::kSigterm:
            RunUntilSigtermIsDone(answers, Expected(c).asked.size());
            break;
        case Way::kCloseAll:
            window_->Router().Dispatch(cmd::kCloseAll);
            break;
        case Way::kFileClose:
            window_->Router().Dispatch(cmd::kFileClose);
            break;
        case Way::kTabCloseBox:
            CloseBoxOfTab(c.target)->click();
            break;
        }
        Settle();
        return answers.texts;
    }

    /// SIGTERM in the program's event loop. A refused close ends the loop once the questions expected
    /// are answered, or after some seconds when they do not come.
    void RunUntilSigtermIsDone(const BoxAnswers& answers, std::size_t questions) {
        SigtermNotifier sigterm;
        QObject scope;
        QTimer::singleShot(0, &scope, [] { ::kill(::getpid(), SIGTERM); });
        QElapsedTimer clock;
        clock.start();
        WhenReady(
            scope,
            [&] {
                return (answers.texts.size() >= questions || clock.elapsed() > 20000) &&
                       VisibleBox() == nullptr && window_->isVisible();
            },
            [] { QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(1); }); });
        const bool quitOnLastWindowClosed = QGuiApplication::quitOnLastWindowClosed();
        RunEventLoop(windows_, sigterm);
        QGuiApplication::setQuitOnLastWindowClosed(quitOnLastWindowClosed);
    }

    QAbstractButton* CloseBoxOfTab(int tab) {
        auto* bar = window_->MdiArea().findChild<QTabBar*>();
        EXPECT_NE(bar, nullptr);
        const auto side = static_cast<QTabBar::ButtonPosition>(
            bar->style()->styleHint(QStyle::SH_TabBar_CloseButtonPosition, nullptr, bar));
        return qobject_cast<QAbstractButton*>(bar->tabButton(tab, side));
    }

    void Restart() {
        application_->ExitInstance(0);
        application_.reset();
        Launch();
        ASSERT_TRUE(started_);
    }

    std::vector<std::string> titles_; ///< of the scores opened, in order

    /// Runs the cases, checks each against the expected outcome.
    void Run(const std::vector<Case>& cases, const std::string& label) {
        ActiveScoreAsker asker(windows_);
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const Case& c = cases[i];
            SCOPED_TRACE(label + ", case " + std::to_string(i) + ": " + Describe(c));
            const std::vector<CChildFrame*> children = OpenScores(c);
            const Outcome expected = Expected(c);
            const std::vector<std::string> asked = Close(c);

            std::vector<std::string> expectedAsked;
            for (const int score : expected.asked) {
                expectedAsked.push_back("Save changes to " + titles_.at(static_cast<std::size_t>(score)) +
                                        "?");
            }
            EXPECT_EQ(asked, expectedAsked);
            std::vector<int> saved;
            for (int score = 0; score < c.count; ++score) {
                if (fs::exists(ScoreFile(score))) {
                    saved.push_back(score);
                }
            }
            EXPECT_EQ(saved, expected.saved);
            EXPECT_EQ(!window_->isVisible(), expected.ended);
            if (expected.ended) {
                EXPECT_EQ(window_->ActiveChild(), nullptr);
                Restart();
                continue;
            }
            EXPECT_EQ(OpenTitles(*window_), KeptTitles(expected));
            // The active score is an open one; the one in front stays active while it stays open.
            const std::vector<CChildFrame*> open = window_->ChildFrames();
            CChildFrame* active = window_->ActiveChild();
            if (open.empty()) {
                EXPECT_EQ(active, nullptr);
            } else {
                EXPECT_NE(std::find(open.begin(), open.end(), active), open.end());
            }
            if (std::find(expected.kept.begin(), expected.kept.end(), c.front) != expected.kept.end()) {
                EXPECT_EQ(active, children[static_cast<std::size_t>(c.front)]);
            }
        }
    }
};

TEST_F(WindowClosingTest, ExitWithTheFirstOfTwoScoresInFrontAndTheSecondChangedAnsweredNo) {
    Start();
    ActiveScoreAsker asker(windows_);
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    Documents().OnFileNew();
    ActiveDoc().InsertNote(0, 0, 0, 0, 10, 12, false, 0);
    std::vector<CChildFrame*> children = window_->ChildFrames();
    ASSERT_EQ(children.size(), 2u);
    window_->MdiArea().setActiveSubWindow(children[0]);
    ASSERT_EQ(window_->ActiveChild(), children[0]);

    BoxAnswers answers({kIdNo});
    EXPECT_TRUE(window_->Router().Dispatch(cmd::kAppExit));
    EXPECT_FALSE(window_->isVisible());
    EXPECT_EQ(answers.texts, std::vector<std::string>{"Save changes to varnel2?"});
    Settle();
    EXPECT_EQ(WindowCount(), 0u);
    EXPECT_EQ(window_->ActiveChild(), nullptr);
}

// A seeded sample of every case, bounded to a few seconds: 48 of the 418 that keep the program running
// and 16 of the 510 that may end it (each end costs a new start).
TEST_F(WindowClosingTest, EveryWayOfClosingScoresAsksSavesAndKeepsWhatTheAnswersSay) {
    constexpr unsigned kSeed = 20250811;
    constexpr std::size_t kInProgramCases = 48;
    constexpr std::size_t kEndingCases = 16;
    std::vector<Case> cases = AllCases();
    std::mt19937 random(kSeed);
    std::shuffle(cases.begin(), cases.end(), random);
    std::vector<Case> inProgram;
    std::vector<Case> ending;
    for (Case& c : cases) {
        (EndsTheProgram(c.way) ? ending : inProgram).push_back(std::move(c));
    }
    ASSERT_EQ(inProgram.size(), 418u);
    ASSERT_EQ(ending.size(), 510u);
    inProgram.resize(kInProgramCases);
    ending.resize(kEndingCases);
    Start();
    Run(inProgram, "seed " + std::to_string(kSeed));
    Run(ending, "seed " + std::to_string(kSeed));
}

} // namespace
