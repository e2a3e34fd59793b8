// The support library's dialogs in the running program: the About box with the program's files and the
// update dialog, both from the real library beside the program.
#include "model/app/CommandIds.h"
#include "shell/startup/SupportLibraryCalls.h"
#include "shell/ui/CommandRouter.h"
#include "tests/shell/ui/MainFrameFixture.h"

#include <QDialog>
#include <QLabel>
#include <QTimer>
#include <functional>

namespace {

using namespace mainframetest;

// Each test starts the program, then hands RunDialog a command and a lambda of checks. RunDialog
// sends the command through the main window's router, lets the lambda look at the modal dialog
// that opens, and closes it. The lambdas read the dialog's labels by object name through Texts.
class SupportDialogsTest : public MainFrameTest {
protected:
    void SetUp() override {
        MainFrameTest::SetUp();
        // The link has to be in the program folder before a test calls Start, because the library
        // is loaded at start-up.
        fs::create_symlink(VARNEL_DORSK_LIBRARY, program_ / "libdorsk.so");
    }
    /// Runs the command; `inspect` sees the dialog it opened, which is then closed.
    void RunDialog(int command, const std::function<void(QDialog&)>& inspect) {
        bool seen = false;
        // Queued before the dispatch, which does not return while the modal dialog is open: the
        // dialog's own event loop fires the timer.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            seen = true;
            inspect(*dialog);
            // A failed ASSERT in `inspect` leaves only that lambda, so the dialog is still
            // accepted and the dispatch can return.
            dialog->accept();
        });
        window_->Router().Dispatch(command);
        EXPECT_TRUE(seen);
    }
    static QStringList Texts(QDialog& dialog, const char* name) {
        QStringList texts;
        // Searches nested children too; several labels may share one name, and no match gives an
        // empty list.
        for (QLabel* label : dialog.findChildren<QLabel*>(QString::fromLatin1(name))) {
            texts << label->text();
        }
        return texts;
    }
};

TEST_F(SupportDialogsTest, TheAboutBoxListsTheProgramsFiles) {
    Start();
    ASSERT_TRUE(application_->GetSupportLibrary().IsOpen()) << "loaded at start-up";
    RunDialog(cmd::kAppAbout, [this](QDialog& dialog) {
        EXPECT_EQ(dialog.parentWidget(), static_cast<QWidget*>(window_));
        EXPECT_EQ(dialog.objectName(), "InfoBox");
        EXPECT_EQ(dialog.windowTitle(), "varnel lumo 12.0 - 08");
        EXPECT_EQ(Texts(dialog, "copyright"), QStringList{QString::fromLatin1(support::kCopyrightLine)});
        // A label with empty text would still give a list of one string, so this holds only if no
        // such label exists.
        EXPECT_TRUE(Texts(dialog, "copyright2").isEmpty()) << "the empty second line is left out";
        EXPECT_EQ(Texts(dialog, "fileVersionsHeading"), QStringList{QStringLiteral("Programmdateien:")});
        // Names and versions are matched by position: the second name, libbrvtune.so, belongs to
        // the second version, 1.2.3.4.
        EXPECT_EQ(Texts(dialog, "fileName"),
                  (QStringList{QStringLiteral("varnel"), QStringLiteral("libbrvtune.so"),
                               QStringLiteral("libdorsk.so")}));
        EXPECT_EQ(Texts(dialog, "fileVersion"),
                  (QStringList{QStringLiteral("Version 12.0.8.0"), QStringLiteral("Version 1.2.3.4"),
                               QStringLiteral("Version 12.0.8.0")}));
        ASSERT_EQ(Texts(dialog, "authors").size(), 1);
        EXPECT_TRUE(Texts(dialog, "authors")[0].contains(QStringLiteral("Craig Stuart Sapp")));
    });
}

TEST_F(SupportDialogsTest, TheUpdateDialogSaysThisBuildLooksForNoUpdates) {
    Start();
    RunDialog(cmd::kOnlineUpdate, [this](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), "FreeOnlineUpdate");
        EXPECT_EQ(dialog.windowTitle(), "Free Online Update");
        EXPECT_EQ(dialog.parentWidget(), static_cast<QWidget*>(window_));
        EXPECT_EQ(Texts(dialog, "heading"), QStringList{QStringLiteral("varnel 12.0.8.0")});
        // Stops the lambda before [0] would index an empty list.
        ASSERT_EQ(Texts(dialog, "explanation").size(), 1);
        EXPECT_TRUE(
            Texts(dialog, "explanation")[0].contains(QStringLiteral("does not look for updates online")));
        EXPECT_TRUE(Texts(dialog, "explanation")[0].contains(QStringLiteral("vandre")));
    });
}

} // namespace
