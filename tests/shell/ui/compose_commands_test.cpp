// The compose commands in the program's window: "Score" by its key on an example melody, "Harmonize"
// over a marked bar, and the figured-bass realisation and the passing notes from the Compose menu, each
// one undo step (or, where it changes nothing, a box and none), through the real main window and score
// view.
#include "compose/ComposeDriver.h"
#include "compose/ui/styles/COptionen.h"
#include "harmony/symbols/CFunktionStandard.h"
#include "model/app/CommandIds.h"
#include "model/ui/ComposeDialogSupport.h"
#include "model/ui/DialogSupport.h"
#include "model/values/Tonart.h"
#include "shell/ui/CommandRouter.h"
#include "tests/compose/SymbolReading.h"
#include "tests/shell/ui/BoxScript.h"
#include "tests/shell/ui/MainFrameFixture.h"
#include "tests/support/FunctionSymbols.h"
#include "tests/view/CaretByLayout.h"
#include "tests/view/DialogScriptSeam.h"
#include "view/ui/CVarnelView.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QMenu>
#include <QMessageBox>
#include <QTest>

namespace {

using namespace mainframetest;

const char* const kExample = "Chorale 001 - Aus meines Herzens Grunde.vrn";

/// The index of the first element of voice v that starts at or after time t.
int ElementAt(const CVarnelDoc& doc, int v, int t) {
    int onset = 0;
    for (int i = 0; i < doc.GetNotePauseCount(v); ++i) {
        if (onset >= t) {
            return i;
        }
        onset += doc.GetNotePause(v, i).length;
    }
    return doc.GetNotePauseCount(v);
}

class ComposeWindowTest : public MainFrameTest {
protected:
    /// The example melody in its own score window.
    CVarnelDoc& OpenExample() {
        // The shipped "Pop style" statistics beside the catalogue, copied to the user folder at start-up.
        fs::create_directories(data_ / "networks");
        for (const char* file : {"Popstil_d.mm", "Popstil_m.mm"}) {
            fs::copy_file(SourceData() / "networks" / file, data_ / "networks" / file);
        }
        Start();
        Documents().OpenDocumentFile((fs::path(VARNEL_SOURCE_DATA_DIR) / "Example" / kExample).string());
        Settle();
        return ActiveDoc();
    }
};

TEST_F(ComposeWindowTest, ScoreByItsKeySetsTheExampleMelodyAndOneUndoRestoresIt) {
    CVarnelDoc& doc = OpenExample();
    ASSERT_GT(doc.GetNotePauseCount(0), 0);
    ASSERT_EQ(doc.GetNotePauseCount(1), 0);
    // The melody is loud enough already, so the command changes nothing before its snapshot.
    doc.SetVolume(0, 127);
    const std::string before = doc.SaveToBytes();

    QTest::keyClick(window_, Qt::Key_F5);
    Settle();

    EXPECT_EQ(doc.GetLastActionCode(), CVarnelDoc::kUndoCompose);
    for (int v = 1; v < CVarnelDoc::kVoiceCount; ++v) {
        EXPECT_EQ(doc.GetVoiceLength(v), doc.GetVoiceLength(0)) << "voice " << v;
    }
    int harmonies = 0;
    for (int n = 0; n < doc.GetFunktionCount(); ++n) {
        Tonart key;
        CFunktionStandard fields;
        doc.GetFunktionAsStandard(n, key, fields);
        harmonies += fields.function_type != 0 ? 1 : 0;
    }
    EXPECT_GT(harmonies, 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    QTest::keyClick(window_, Qt::Key_Z, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(doc.SaveToBytes(), before) << "one Undo restores the melody";
}

// The caret at the melody's 19th note, where it is drawn after "Score" moved that note to another
// system, and after Undo moved it back.
TEST_F(ComposeWindowTest, TheCaretIsDrawnAtItsNoteAfterScoreByItsKeyAndAfterUndo) {
    OpenExample();
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    Settle();
    CVarnelView& view = *window_->ActiveView();
    ASSERT_TRUE(view.hasFocus());
    QTest::keyClick(&view, Qt::Key_Home);
    for (int k = 0; k < 18; ++k) {
        QTest::keyClick(&view, Qt::Key_Right);
    }
    ASSERT_EQ(view.GetCursorIndex(), 18);
    const QPoint melodyOnly = view.GetCaret().Position();
    ASSERT_EQ(melodyOnly, CaretByLayout(view));

    QTest::keyClick(window_, Qt::Key_F5);
    Settle();
    ASSERT_EQ(ActiveDoc().GetLastActionCode(), CVarnelDoc::kUndoCompose);
    ASSERT_NE(CaretByLayout(view), melodyOnly) << "the four voices moved the note";
    EXPECT_TRUE(view.GetCaret().IsShown());
    EXPECT_EQ(view.GetCaret().Position(), CaretByLayout(view));

    QTest::keyClick(window_, Qt::Key_Z, Qt::ControlModifier);
    Settle();
    EXPECT_TRUE(view.GetCaret().IsShown());
    EXPECT_EQ(view.GetCaret().Position(), melodyOnly);
}

TEST_F(ComposeWindowTest, HarmonizeOverAMarkedBarReplacesOnlyThatBarsSymbols) {
    CVarnelDoc& doc = OpenExample();
    QTest::keyClick(window_, Qt::Key_F5);
    Settle();
    // Every symbol gets one harmony that no harmonisation writes.
    for (int n = 0; n < doc.GetFunktionCount(); ++n) {
        StoreFunction(doc, n, std::nullopt, {.function_type = CFunktionStandard::kSubdominant});
    }
    CVarnelView& view = *window_->ActiveView();
    view.RepaintScore();

    // The soprano marked over its second bar (from its first note up to the next bar's first note).
    ASSERT_GE(doc.GetTaktstrichCount(), 3);
    const int barStart = static_cast<int>(doc.GetTaktstrichTime(1));
    const int barEnd = static_cast<int>(doc.GetTaktstrichTime(2));
    const std::string marker = SymbolFields(doc, 0);
    // The symbols of the notes outside the bar (surplus symbols after the last note are trimmed).
    const auto outside = [&] {
        std::vector<std::pair<int, std::string>> symbols;
        for (int n = 0; n < doc.GetFunktionCount(); ++n) {
            const int onset = SymbolOnsetOf(doc, n);
            if ((onset < barStart || onset >= barEnd) && onset < doc.GetScoreLength()) {
                symbols.emplace_back(onset, SymbolFields(doc, n));
            }
        }
        return symbols;
    };
    const std::vector<std::pair<int, std::string>> before = outside();
    ScoreMarking marking;
    marking.mask = 0x01;
    doc.GetNoteLayout(0, ElementAt(doc, 0, barStart), marking.startSystem, marking.startX);
    doc.GetNoteLayout(0, ElementAt(doc, 0, barEnd), marking.endSystem, marking.endX);
    view.SetMarking(marking);
    bool proposedMarking = false;
    DialogScriptSeam seam;
    view.SetModalSeam(&seam);
    seam.run = [&](QDialog& dialog) {
        dialog.show();
        proposedMarking = dialog.findChild<QAbstractButton*>(QString::number(kIdRangeMarked))->isChecked();
        dialog.findChild<QAbstractButton*>(QString::number(kIdOkButton))->click();
        return dialog.result();
    };

    EXPECT_TRUE(window_->Router().Dispatch(cmd::kHarmonize));
    Settle();
    view.SetModalSeam(nullptr);

    EXPECT_TRUE(proposedMarking);
    EXPECT_EQ(doc.GetLastActionCode(), CVarnelDoc::kUndoHarmonization);
    EXPECT_EQ(outside(), before) << "the symbols outside the bar stay";
    int changed = 0;
    for (int n = 0; n < doc.GetFunktionCount(); ++n) {
        const int onset = SymbolOnsetOf(doc, n);
        if (onset >= barStart && onset < barEnd && SymbolFields(doc, n) != marker) {
            ++changed;
        }
    }
    EXPECT_GT(changed, 0) << "the marked bar got new harmonies";
}

TEST_F(ComposeWindowTest, OptionsChosenInTheDialogReachTheStyleBox) {
    CVarnelDoc& doc = OpenExample();
    CVarnelView& view = *window_->ActiveView();
    ASSERT_NE(window_->StyleBox(), nullptr);
    const int snapshots = doc.GetUndoSnapshotCount();
    DialogScriptSeam seam;
    view.SetModalSeam(&seam);
    seam.run = [](QDialog& dialog) {
        dialog.show();
        auto* styles = dialog.findChild<QComboBox*>(QString::number(COptionen::kIdStyle));
        const int jazz = styles->findText(QStringLiteral("Jazz style"));
        styles->setCurrentIndex(jazz);
        emit styles->activated(jazz);
        dialog.findChild<QAbstractButton*>(QString::number(kIdOkButton))->click();
        return dialog.result();
    };
    EXPECT_TRUE(window_->Router().Dispatch(cmd::kComposeOptions));
    Settle();
    view.SetModalSeam(nullptr);
    EXPECT_EQ(doc.GetKompPar().style, "Jazz style");
    EXPECT_EQ(window_->StyleBox()->currentText(), QStringLiteral("Jazz style"));
    EXPECT_EQ(doc.GetUndoSnapshotCount(), snapshots) << "no undo step";
}

/// The Compose menu's entry that runs command `id`; null when the menu has none.
QAction* ComposeMenuEntry(const MainFrameWindow& window, int id) {
    for (QMenu* menu : window.MenuBarMenus()) {
        if (menu->title() != QStringLiteral("&Compose")) {
            continue;
        }
        emit menu->aboutToShow(); // its entries are made as it opens
        for (QAction* action : menu->actions()) {
            if (CommandRouter::CommandOf(action) == id) {
                return action;
            }
        }
    }
    return nullptr;
}

TEST_F(ComposeWindowTest, FiguredBassAndPassingNotesRunFromTheComposeMenuWithTheirDialogs) {
    CVarnelDoc& doc = OpenExample();
    QTest::keyClick(window_, Qt::Key_F5);
    Settle();
    ASSERT_EQ(doc.GetLastActionCode(), CVarnelDoc::kUndoCompose);
    CVarnelView& view = *window_->ActiveView();
    const struct {
        int id;
        const char* caption;
        const char* dialogTitle;
        int undoCode;
        // The box the command answers with instead of an undo step ("" for none).
        std::string message;
    } entries[] = {
        {cmd::kFiguredBass, "Realize &figured bass...", "Realize figured bass",
         CVarnelDoc::kUndoRealizeChords, ""},
        // "Pop style" runs on chord statistics and has no figuration network.
        {cmd::kPassingNotes, "Add &passing notes...", "Add passing notes", CVarnelDoc::kUndoRealizeChords,
         NoFigurationNetworkText("Pop style")},
    };
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry.caption);
        QAction* action = ComposeMenuEntry(*window_, entry.id);
        ASSERT_NE(action, nullptr) << "an entry of the Compose menu";
        EXPECT_EQ(action->text().toStdString(), entry.caption);
        window_->UpdateCommandStates();
        EXPECT_TRUE(action->isEnabled());
        // Every dialog the command shows is confirmed (after the figured bass the bass is the melody
        // voice, and the phrasing of a melody without fermatas is asked too).
        std::vector<std::string> titles;
        DialogScriptSeam seam;
        view.SetModalSeam(&seam);
        seam.run = [&titles](QDialog& dialog) {
            dialog.show();
            titles.push_back(dialog.windowTitle().toStdString());
            dialog.findChild<QAbstractButton*>(QString::number(kIdOkButton))->click();
            return dialog.result();
        };
        std::string shown;
        if (!entry.message.empty()) {
            boxscript::WhenBoxOpens([&shown](QMessageBox& box) {
                shown = box.text().toStdString();
                box.button(QMessageBox::Ok)->click();
            });
        }
        const int undoSteps = doc.GetUndoSnapshotCount();
        action->trigger();
        Settle();
        view.SetModalSeam(nullptr);
        ASSERT_FALSE(titles.empty());
        EXPECT_EQ(titles.front(), entry.dialogTitle);
        EXPECT_EQ(shown, entry.message);
        EXPECT_EQ(doc.GetLastActionCode(), entry.undoCode);
        EXPECT_EQ(doc.GetUndoSnapshotCount(), undoSteps + (entry.message.empty() ? 1 : 0))
            << "one step of Undo, none for a command that changed nothing";
        for (int v = 1; v < CVarnelDoc::kVoiceCount; ++v) {
            EXPECT_EQ(doc.GetVoiceLength(v), doc.GetVoiceLength(0)) << "voice " << v;
        }
    }
}

} // namespace
