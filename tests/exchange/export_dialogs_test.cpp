// Tests of the export's dialogs, driven by scripted keys and clicks: the MIDI options with their
// normalisation, the Help button, and the save dialog with the four file types.
#include "document/CVarnelDoc.h"
#include "exchange/ui/CMidiExport.h"
#include "exchange/ui/QtExportUi.h"
#include "model/app/CMainFrame_t.h"
#include "model/app/CVarnelApp.h"
#include "model/app/HelpHandler.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class RecordingHelp : public HelpHandler {
public:
    // Each call is kept as a pair of data and command, in the order of the parameters.
    void WinHelp(std::uint32_t data, unsigned command) override { requests.emplace_back(data, command); }
    std::vector<std::pair<std::uint32_t, unsigned>> requests;
};

class MidiExportDialogTest : public ::testing::Test {
protected:
    MidiExportDialogTest() { app_.SetHelpHandler(&help_); }
    // The handler is destroyed before the application, being declared after it, so the pointer is
    // taken back first.
    ~MidiExportDialogTest() override { app_.SetHelpHandler(nullptr); }

    void Show() {
        dialog_.show();
        dialog_.activateWindow();
        // The edits are normalised when they lose the focus, and focus changes reach a widget only
        // in an active window. A failed assertion here leaves Show but not the test that called
        // it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog_));
    }
    /// Types `text` into the edit as a person does, replacing what was there, then tabs on.
    static void TypeAndLeave(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->selectAll();
        // Typing would replace the selection by itself, but an empty text sends no keys, and the
        // old contents would then stay.
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
        // Tab moves the focus on, which triggers the normalisation.
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    QPushButton* Button(QDialogButtonBox::StandardButton which) const {
        return dialog_.findChild<QDialogButtonBox*>()->button(which);
    }

    CVarnelApp app_;
    RecordingHelp help_;
    CMidiExport dialog_;
};

TEST_F(MidiExportDialogTest, ThePresetIsShown) {
    dialog_.SetOptions({96, 0, 100});
    Show();
    EXPECT_EQ(dialog_.windowTitle(), "Midi export");
    EXPECT_EQ(dialog_.GetTimebaseEdit()->text(), "96");
    EXPECT_EQ(dialog_.GetBlankEdit()->text(), "0");
    EXPECT_EQ(dialog_.GetNoteLengthEdit()->text(), "100 %");
}

TEST_F(MidiExportDialogTest, EachEditIsNormalisedWhenItLosesTheFocus) {
    struct Case {
        // A pointer to the getter lets one table drive all three edits; it is called on the
        // fixture's dialog in the loop.
        QLineEdit* (CMidiExport::*edit)() const;
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {
        {&CMidiExport::GetTimebaseEdit, "98", "96"},      {&CMidiExport::GetTimebaseEdit, "10", "24"},
        {&CMidiExport::GetTimebaseEdit, "20000", "9600"}, {&CMidiExport::GetTimebaseEdit, "100", "100"},
        {&CMidiExport::GetBlankEdit, "-3", "0"},          {&CMidiExport::GetBlankEdit, "40", "32"},
        {&CMidiExport::GetNoteLengthEdit, "50", "50 %"},  {&CMidiExport::GetNoteLengthEdit, " 50 % ", "50 %"},
        {&CMidiExport::GetNoteLengthEdit, "0", "100 %"},  {&CMidiExport::GetNoteLengthEdit, "", "100 %"},
    };
    Show();
    // The rows share one dialog, yet do not depend on each other, because TypeAndLeave empties the
    // edit first.
    for (const Case& c : cases) {
        QLineEdit* edit = (dialog_.*c.edit)();
        TypeAndLeave(edit, c.typed);
        EXPECT_EQ(edit->text(), c.shown) << c.typed;
    }
}

TEST_F(MidiExportDialogTest, OkNormalisesAllThreeAndCancelKeepsThePreset) {
    dialog_.SetOptions({96, 0, 100});
    Show();
    // Setting the texts directly moves no focus. At most one edit can lose it through the click,
    // so OK has to normalise all three itself: 130 becomes 128, 33 becomes 32, and "75%" is read
    // without its space.
    dialog_.GetTimebaseEdit()->setText("130");
    dialog_.GetBlankEdit()->setText("33");
    dialog_.GetNoteLengthEdit()->setText("75%");
    QTest::mouseClick(Button(QDialogButtonBox::Ok), Qt::LeftButton);
    EXPECT_EQ(dialog_.result(), QDialog::Accepted);
    EXPECT_EQ(dialog_.GetOptions().timebase, 128);
    EXPECT_EQ(dialog_.GetOptions().blank, 32);
    EXPECT_EQ(dialog_.GetOptions().percent, 75);
    // The first dialog has already been accepted, so Cancel is tried on a fresh one. Its edit
    // shows 200 at the end, while the options keep the preset 96.
    CMidiExport other;
    other.SetOptions({96, 0, 100});
    other.show();
    other.GetTimebaseEdit()->setText("200");
    QTest::mouseClick(other.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    EXPECT_EQ(other.result(), QDialog::Rejected);
    EXPECT_EQ(other.GetOptions().timebase, 96);
}

TEST_F(MidiExportDialogTest, HelpOpensTheDialogsPage) {
    Show();
    QTest::mouseClick(dialog_.GetHelpButton(), Qt::LeftButton);
    ASSERT_EQ(help_.requests.size(), 1u);
    EXPECT_EQ(help_.requests[0].first, kHelpDialogBase + 702);
    EXPECT_EQ(help_.requests[0].second, kHelpContext);
    EXPECT_TRUE(dialog_.isVisible()) << "help leaves the dialog open";
}

TEST(ExportSaveDialogTest, TheRequestIsShownAndTheChoiceComesBack) {
    // The process number keeps the folders of test runs going on at the same time apart.
    const fs::path folder =
        fs::temp_directory_path() / ("varnel-export-dialog-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    ExportDialogRequest request;
    request.title = "Export";
    request.defaultName = "choral";
    request.initialFolder = folder.string();
    request.types = MakeExportFileTypes();
    QtExportUi ui;
    QStringList shownFilters;
    QString shownTitle;
    QString shownDirectory;
    // Starts as true, so the check below fails if the hook never ran.
    bool confirmsOverwrite = true;
    ui.SetBeforeRun([&](QDialog& dialog) {
        auto& files = static_cast<QFileDialog&>(dialog);
        shownFilters = files.nameFilters();
        shownTitle = files.windowTitle();
        shownDirectory = files.directory().absolutePath();
        confirmsOverwrite = !files.testOption(QFileDialog::DontConfirmOverwrite);
        // RunExportDialog blocks until the dialog closes. The timer fires once the dialog's event
        // loop is running, and only then are the filter and file chosen.
        QTimer::singleShot(0, &files, [&files] {
            // The filter list counts from 0 and the returned type from 1, so entry 3, midi, comes
            // back as type 4.
            files.selectNameFilter(files.nameFilters().at(3));
            files.selectFile("Choral.MID");
            // QFileDialog makes accept protected, while QDialog has it public; the call through
            // the base is virtual and still reaches the file dialog's version.
            static_cast<QDialog&>(files).accept(); // the file dialog's own checks run
        });
    });
    const std::optional<ExportDialogChoice> choice = ui.RunExportDialog(request);
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->path, (folder / "Choral.MID").string());
    EXPECT_EQ(choice->typeIndex, 4);
    EXPECT_EQ(shownTitle, "Export");
    EXPECT_EQ(shownDirectory.toStdString(), folder.string());
    EXPECT_FALSE(confirmsOverwrite) << "the command asks its own question";
    EXPECT_EQ(shownFilters,
              (QStringList{"brevant 2:2 (*.brvx since brevant 7)", "brevant 3:1 (*.brvx since brevant 7)",
                           "MusicXML (*.xml)", "midi (*.mid)"}));
    // This hook replaces the one above, so the second run only cancels.
    ui.SetBeforeRun([](QDialog& dialog) { QTimer::singleShot(0, &dialog, [&dialog] { dialog.reject(); }); });
    EXPECT_FALSE(ui.RunExportDialog(request).has_value()) << "Cancel";
    fs::remove_all(folder);
}

TEST(ExportSaveDialogTest, TheMidiOptionsComeBackNormalised) {
    CVarnelApp app;
    QtExportUi ui;
    ui.SetBeforeRun([](QDialog& dialog) {
        QTimer::singleShot(0, &dialog, [&dialog] {
            auto& options = static_cast<CMidiExport&>(dialog);
            EXPECT_EQ(options.GetTimebaseEdit()->text(), "96");
            // The blank edit is left untouched and has to come back as the preset's 0.
            options.GetTimebaseEdit()->setText("480");
            options.GetNoteLengthEdit()->setText("90 %");
            options.accept();
        });
    });
    const std::optional<MidiExportOptions> options = ui.RunMidiExportDialog(MidiExportOptions{});
    ASSERT_TRUE(options.has_value());
    EXPECT_EQ(options->timebase, 480);
    EXPECT_EQ(options->blank, 0);
    EXPECT_EQ(options->percent, 90);
}

// Qt's file dialogs open, unless told otherwise, in the folder where the last accepted one was: that of
// another window of the program (the style editor's examples) must not be where an export starts.
TEST(ExportSaveDialogTest, AnExportOpensWhereTheScoreIsNotWhereAnotherDialogWasLast) {
    const fs::path root = fs::temp_directory_path() / ("varnel-export-folder-" + std::to_string(::getpid()));
    fs::create_directories(root / "examples");
    fs::create_directories(root / "scores");
    // The file has to exist, because the dialog below accepts existing files only.
    std::ofstream(root / "examples" / "example.vrn") << "x";
    CVarnelApp app;
    app.SetUserFolder((root / "user").string());
    CMainFrame_t frame;
    app.SetMainFrame(&frame);

    // Another dialog of the program chooses a file among the examples.
    QFileDialog other(nullptr, "Specify varnel files", QString::fromStdString((root / "examples").string()));
    // Qt's own dialog is needed here: a native one need not follow selectFile and accept from
    // code.
    other.setOption(QFileDialog::DontUseNativeDialog);
    other.setFileMode(QFileDialog::ExistingFiles);
    QTimer::singleShot(0, &other, [&other] {
        other.selectFile("example.vrn");
        static_cast<QDialog&>(other).accept(); // the file dialog's own checks run
    });
    // Qt remembers the folder of an accepted dialog only. Had this one not been accepted, the
    // check on the export's folder would prove nothing.
    ASSERT_EQ(other.exec(), QDialog::Accepted);

    CVarnelDoc doc;
    doc.OnNewDocument();
    // Only the folder "scores" exists and not the score file, which is enough for the dialog to
    // start there.
    doc.SetPathName((root / "scores" / "Choral.vrn").string(), false);
    QtExportUi ui;
    QString opened;
    ui.SetBeforeRun([&opened](QDialog& dialog) {
        // The folder is read before the dialog runs, so it is the one the export set and not one
        // reached by browsing.
        opened = static_cast<QFileDialog&>(dialog).directory().absolutePath();
        QTimer::singleShot(0, &dialog, [&dialog] { dialog.reject(); });
    });
    OnExport(doc, ui);
    EXPECT_EQ(opened.toStdString(), (root / "scores").string());
    // The frame is declared after the application and destroyed before it, so it is unregistered
    // first.
    app.SetMainFrame(nullptr);
    fs::remove_all(root);
}

} // namespace
