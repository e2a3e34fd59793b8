// A command that throws in the running program: the program goes on, the user reads the error, the score
// is as it was before the command.
#include "model/app/CommandIds.h"
#include "model/lists/Objektliste.h"
#include "shell/ui/CommandRouter.h"
#include "shell/ui/GuardedApplication.h"
#include "tests/shell/ui/MainFrameFixture.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QMessageBox>
#include <QObject>
#include <QtTest/QTest>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace mainframetest;

/// An edit that takes its undo snapshot and changes the score, then fails on an access outside the
/// voice, as a command with a fault would.
void FailingEdit(CVarnelDoc& doc) {
    doc.InsertNote(0, 0, 0, 0, 12, 12, false, 0);
    (void)doc.GetNotePause(3, 999);
}

/// A menu command whose handler fails.
class FailingTarget final : public CommandTarget {
public:
    explicit FailingTarget(CVarnelDoc& doc) : doc_(doc) {}
    bool OnCommand(int /*id*/) override {
        FailingEdit(doc_);
        return true;
    }
    bool OnUpdateCommand(int /*id*/, CommandState& /*state*/) override { return false; }

private:
    CVarnelDoc& doc_;
};

/// A window object whose event handler fails (a key, the mouse, a dialog button all arrive so).
class FailingReceiver final : public QObject {
public:
    explicit FailingReceiver(CVarnelDoc& doc) : doc_(doc) {}
    bool event(QEvent* /*event*/) override {
        FailingEdit(doc_);
        return true;
    }

private:
    CVarnelDoc& doc_;
};

class FailedCommandTest : public MainFrameTest {
protected:
    CommandDocument Active() {
        return [this]() -> CVarnelDoc* { return &ActiveDoc(); };
    }
};

TEST_F(FailedCommandTest, TheProgramGoesOnWithTheMessageAndTheScoreAsItWas) {
    struct Case {
        const char* name;
        std::function<bool()> run;
    };
    const Case cases[] = {
        {"a menu command",
         [this] {
             FailingTarget target(ActiveDoc());
             CommandRouter router(
                 *window_, [&] { return std::vector<CommandTarget*>{&target}; }, Active());
             return router.Dispatch(cmd::kDocumentTitle);
         }},
        {"an event handler",
         [this] {
             FailingReceiver receiver(ActiveDoc());
             QEvent event(QEvent::User);
             return RunWindowCommand(Active(),
                                     [&] { return QCoreApplication::sendEvent(&receiver, &event); });
         }},
    };
    StartWithScore();
    const std::string expected = FailedCommandText("element index 999 outside a list of 0");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int snapshots = ActiveDoc().GetUndoSnapshotCount();
        const int lastAction = ActiveDoc().GetLastActionCode();
        std::string shown;
        WhenBoxOpens([&shown](QMessageBox& box) {
            shown = box.text().toStdString();
            box.button(QMessageBox::Ok)->click();
        });
        EXPECT_FALSE(c.run());

        // The score: the one note, unmodified, the history as before.
        ASSERT_EQ(ActiveDoc().GetNotePauseCount(0), 1);
        EXPECT_EQ(ActiveDoc().GetNotePause(0, 0).line, 10);
        EXPECT_FALSE(ActiveDoc().IsModified());
        EXPECT_EQ(ActiveDoc().GetUndoSnapshotCount(), snapshots);
        EXPECT_EQ(ActiveDoc().GetLastActionCode(), lastAction);
        // The message comes once the event is done.
        QElapsedTimer deadline;
        deadline.start();
        while (shown.empty() && deadline.elapsed() < 5000) {
            QTest::qWait(10);
        }
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(VisibleBox(), nullptr);
        EXPECT_TRUE(LogHas("Command failed: element index 999 outside a list of 0"));
    }
    // The program goes on: the next command of the real window runs on the same score.
    EXPECT_TRUE(window_->isVisible());
    ASSERT_TRUE(window_->Router().Dispatch(cmd::kDisplayRomanNumerals));
    EXPECT_EQ(ActiveDoc().GetFunktionDisplayMode(), CVarnelDoc::kRomanNumerals);
}

} // namespace
