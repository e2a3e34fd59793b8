// The canon and fugue commands in the program's window, as a user runs them on an example melody: the
// command's dialog with the user's choices, one undo step, and every voice filling every bar of the
// result with notes or rests up to the one final bar line.
#include "compose/ui/CKanon.h"
#include "model/app/CommandIds.h"
#include "model/ui/ComposeDialogSupport.h"
#include "model/ui/DialogSupport.h"
#include "shell/ui/CommandRouter.h"
#include "tests/compose/FormHoles.h"
#include "tests/shell/ui/MainFrameFixture.h"
#include "tests/view/DialogScriptSeam.h"
#include "view/ui/CVarnelView.h"

#include <gmock/gmock.h>

#include <QAbstractButton>
#include <QDialog>
#include <QListWidget>
#include <functional>
#include <string>

namespace {

using namespace mainframetest;

const char* const kExample = "Chorale 020 - Ein feste Burg ist unser Gott.vrn";

QAbstractButton* ButtonOf(QDialog& dialog, int id) {
    return dialog.findChild<QAbstractButton*>(QString::number(id));
}

/// One form command with what the user chooses in its dialog before OK.
struct FormCommandCase {
    const char* name;
    int command;
    const char* dialogTitle;
    int undoCode;
    std::function<void(QDialog&)> choose;
};

void PrintTo(const FormCommandCase& c, std::ostream* out) {
    *out << c.name;
}

/// The whole melody as the fugue's subject, with the template the score proposes.
void ChooseWholeMelody(QDialog& dialog) {
    ButtonOf(dialog, kIdRangeAll)->click();
}

/// A canon for soprano and alto: the tenor and the bass leave the entries.
void ChooseTwoEntries(QDialog& dialog) {
    auto* entries = dialog.findChild<QListWidget*>(QString::number(CKanon::kIdEntries));
    for (int k = 0; k < 2; ++k) {
        entries->setCurrentRow(entries->count() - 1);
        ButtonOf(dialog, CKanon::kIdOut)->click();
    }
}

class FormCommandWindowTest : public MainFrameTest, public ::testing::WithParamInterface<FormCommandCase> {
protected:
    /// The example melody in its own score window, with the shipped style networks and templates.
    CVarnelDoc& OpenExample() {
        fs::create_directories(data_ / "networks");
        for (const auto& entry : fs::directory_iterator(SourceData() / "networks")) {
            // The catalogue itself comes with the start-up.
            if (entry.path().filename() != "Stilliste.txt") {
                fs::copy_file(entry.path(), data_ / "networks" / entry.path().filename());
            }
        }
        fs::copy_file(SourceData() / "fugenschemata.xml", data_ / "fugenschemata.xml");
        Start();
        Documents().OpenDocumentFile((fs::path(VARNEL_SOURCE_DATA_DIR) / "Example" / kExample).string());
        Settle();
        return ActiveDoc();
    }
};

TEST_P(FormCommandWindowTest, EveryVoiceFillsEveryBarUpToTheFinalBarLine) {
    const FormCommandCase& c = GetParam();
    CVarnelDoc& doc = OpenExample();
    CVarnelView& view = *window_->ActiveView();
    const int undoSteps = doc.GetUndoSnapshotCount();
    std::vector<std::string> titles;
    DialogScriptSeam seam;
    view.SetModalSeam(&seam);
    seam.run = [&](QDialog& dialog) {
        dialog.show();
        titles.push_back(dialog.windowTitle().toStdString());
        c.choose(dialog);
        ButtonOf(dialog, kIdOkButton)->click();
        return dialog.result();
    };
    EXPECT_TRUE(window_->Router().Dispatch(c.command));
    Settle();
    view.SetModalSeam(nullptr);

    EXPECT_EQ(titles, std::vector<std::string>{c.dialogTitle});
    EXPECT_EQ(doc.GetLastActionCode(), c.undoCode);
    EXPECT_EQ(doc.GetUndoSnapshotCount(), undoSteps + 1) << "one step of Undo";
    const int barLines = doc.GetTaktstrichCount();
    ASSERT_GT(barLines, 1);
    EXPECT_EQ(doc.GetTaktstrichType(barLines - 1), CTaktstrich::kFinal);
    for (int v = 1; v < CVarnelDoc::kVoiceCount; ++v) {
        EXPECT_GT(doc.GetNotePauseCount(v), 0) << "voice " << v;
    }
    EXPECT_THAT(FindFormHoles(doc), ::testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Commands, FormCommandWindowTest,
                         ::testing::Values(FormCommandCase{"FugueOnTheWholeMelody", cmd::kFugue, "Fugue",
                                                           CVarnelDoc::kUndoFugue, ChooseWholeMelody},
                                           FormCommandCase{"CanonForTwoVoices", cmd::kCanon, "Canon",
                                                           CVarnelDoc::kUndoCanon, ChooseTwoEntries}),
                         [](const ::testing::TestParamInfo<FormCommandCase>& param) {
                             return std::string(param.param.name);
                         });

} // namespace
