// Widget tests of the score view's commands on the whole document: the document options and their
// pages, instruments and volumes, tempo, the parallels display and the display modes of the symbols.
// The real dialogs run through a scripted modal seam; the instruments dialog is scripted.
#include "document/ui/CDocOptionSheet.h"
#include "document/ui/CParallelen.h"
#include "document/ui/CTempWahl.h"
#include "document/ui/CTitelPage.h"
#include "model/app/CommandIds.h"
#include "platform/IniFile.h"
#include "tests/support/RecordingTune.h"
#include "tests/view/ScriptedViewDialogs.h"
#include "tests/view/ViewInputFixture.h"
#include "view/ui/ModalSeam.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QMouseEvent>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// Counts the calls that begin with the entry. rfind with position 0 can match only at the start,
// so "C17" finds a call whatever arguments follow it, but not one that has C17 further inside.
int CountCalls(const std::vector<std::string>& calls, const std::string& entry) {
    return static_cast<int>(std::count_if(
        calls.begin(), calls.end(), [&](const std::string& call) { return call.rfind(entry, 0) == 0; }));
}

/// Shows each dialog the view runs, lets the test's script act on it as a user would, and cancels it
/// when the script leaves it open.
class DialogScript final : public ModalSeam {
public:
    // Shows the dialog without an event loop of its own, so the script runs to its end before the
    // view gets the result. The result starts as Rejected, and a dialog still visible after the
    // script is rejected. One closed by OK is already hidden, so its Accepted is left alone.
    int RunDialog(QDialog& dialog) override {
        dialog.setResult(QDialog::Rejected);
        dialog.show();
        QApplication::processEvents();
        ++runs;
        // Calling an empty std::function would throw, so a test without a script simply gets a
        // cancelled dialog.
        if (script) {
            script(dialog);
        }
        if (dialog.isVisible()) {
            dialog.reject();
        }
        return dialog.result();
    }
    std::function<void(QDialog&)> script;
    int runs = 0;
};

/// Presses OK.
void PressOk(QDialog& dialog) {
    // The buttons are found by their id as object name, and OK is "1". The dialog must have such a
    // button, since the pointer is used without a check.
    dialog.findChild<QAbstractButton*>(QStringLiteral("1"))->click();
}

// Connects the view to a counting host, scripted dialogs and the modal seam, all owned by the
// fixture. Each test starts with one note in each of two voices, an unmodified document and no
// recorded tune calls; the constructor clears the last two at its end because its own set-up would
// otherwise count.
class DocumentCommandTest : public ViewInputTest {
protected:
    DocumentCommandTest() : host_(*doc) {
        EXPECT_EQ(app_.GetBrvtune().Load(RecordingTuneLibraryPath(), 10), 0);
        frame.SetHost(&host_);
        view->SetDialogs(&dialogs_);
        view->SetModalSeam(&seam_);
        AddNote(0, 0, 10, kQuarter);
        AddNote(1, 0, 10, kQuarter);
        view->RepaintScore();
        doc->SetModifiedFlag(false);
        ClearRecordedTuneCalls();
    }
    // The view and the frame come from the base class and would outlive the members declared here,
    // to which they hold pointers. The view is therefore destroyed first and the frame's host
    // taken away while host_ still exists.
    ~DocumentCommandTest() override {
        view.reset();
        frame.SetHost(nullptr);
    }
    // Also expects the command to be known and enabled. A command that sets no check state counts
    // as unchecked.
    bool Checked(int id) {
        CommandState state;
        EXPECT_TRUE(view->OnUpdateCommand(id, state)) << id;
        EXPECT_TRUE(state.enabled) << id;
        return state.checked.value_or(false);
    }
    // Reads the settings file itself, not the frame's copy. -1 tells that the key was never
    // written.
    int Setting(const char* key) const {
        return static_cast<int>(platform::GetProfileInt(app_.GetIniPath(), "Display", key, -1));
    }

    CountingHost host_;
    ScriptedViewDialogs dialogs_;
    DialogScript seam_;
};

TEST_F(DocumentCommandTest, EachDocumentCommandOpensItsPageAndCancelChangesNothing) {
    struct Case {
        int id;
        int page;
    };
    for (const Case c : {Case{cmd::kDocumentTitle, 0}, Case{cmd::kDocumentKey, 1},
                         Case{cmd::kDocumentTimeSignature, 2}, Case{cmd::kDocumentOptions, 0}}) {
        // Begins at -1 for each command, so that a missing dialog or one of another type fails
        // instead of passing with the page seen before.
        int shown = -1;
        seam_.script = [&shown](QDialog& dialog) {
            if (const auto* sheet = dynamic_cast<CDocOptionSheet*>(&dialog)) {
                shown = sheet->GetActiveIndex();
            }
        };
        // The saved bytes cover whatever the file format holds, so a change made by opening or
        // cancelling the pages would show here.
        const std::string before = doc->SaveToBytes();
        EXPECT_TRUE(view->OnCommand(c.id));
        EXPECT_EQ(shown, c.page) << c.id;
        EXPECT_EQ(doc->SaveToBytes(), before) << "Cancel changes nothing";
        EXPECT_FALSE(doc->IsModified());
        CommandState state;
        ASSERT_TRUE(view->OnUpdateCommand(c.id, state));
        EXPECT_TRUE(state.enabled);
    }
    EXPECT_EQ(CountCalls(TakeRecordedTuneCalls(), "C17"), 0) << "Cancel sends no instrument";
}

TEST_F(DocumentCommandTest, ADoubleClickOnTheTitleOpensTheTitlePage) {
    int shown = -1;
    seam_.script = [&shown](QDialog& dialog) {
        if (const auto* sheet = dynamic_cast<CDocOptionSheet*>(&dialog)) {
            shown = sheet->GetActiveIndex();
        }
    };
    view->resize(800, 600);
    view->show();
    QApplication::processEvents();
    view->ScrollToPosition(QPoint(0, 0));
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(view->ToWindow(250), 20));
    EXPECT_EQ(seam_.runs, 1);
    EXPECT_EQ(shown, 0);
}

TEST_F(DocumentCommandTest, OkWritesAndRefreshesAndSendsTheInstrumentAgain) {
    seam_.script = [](QDialog& dialog) {
        dialog.findChild<QLineEdit*>(QString::number(CTitelPage::kIdTitle))
            ->setText(QStringLiteral("Changed"));
        PressOk(dialog);
    };
    frame.SetInputVoice(1);
    view->OnCommand(cmd::kDocumentTitle);
    EXPECT_EQ(doc->GetScoreTitle(), "Changed");
    EXPECT_EQ(frame.GetInputVoice(), 1);
    EXPECT_EQ(CountCalls(TakeRecordedTuneCalls(), "C17"), 1) << "the current voice's instrument again";
}

TEST_F(DocumentCommandTest, InstrumentsOkWithAChangeMarksModifiedAndCancelStillSendsTheInstrument) {
    frame.SetInputVoice(0);
    doc->SetVolume(2, 77);
    // A size of 0 serves as a marker: OK writes the record back with its proper size, while Cancel
    // leaves the 0.
    doc->GetVoiceSettings(1).size = 0;
    // Cancel has to come first, because the round with OK replaces the 0 that the round with
    // Cancel expects to find.
    for (const bool ok : {false, true}) {
        dialogs_.ok = ok;
        doc->SetModifiedFlag(false);
        view->OnCommand(cmd::kInstruments);
        EXPECT_EQ(dialogs_.shownVolumes[2], 77) << "the dialog gets the document's volumes";
        EXPECT_FALSE(doc->IsModified()) << "nothing the score's file holds was changed";
        EXPECT_EQ(doc->GetVoiceSettings(1).size, ok ? TuneVoiceSettings::kSize : 0);
        EXPECT_EQ(CountCalls(TakeRecordedTuneCalls(), "C17"), 1) << "sent again after " << ok;
    }
    // dialogs_.ok is still true from the last round of the loop, so these edits are accepted.
    dialogs_.editInstruments = [](std::array<TuneVoiceSettings, 4>& records, std::array<int, 4>& volumes) {
        records[3].program = 40;
        volumes[3] = 12;
    };
    view->OnCommand(cmd::kInstruments);
    EXPECT_EQ(doc->GetVoiceSettings(3).program, 40);
    EXPECT_EQ(doc->GetVolume(3), 12);
    EXPECT_TRUE(doc->IsModified()) << "a sound and a volume changed";
}

TEST_F(DocumentCommandTest, TempoOkStoresWithoutASnapshot) {
    doc->SetTempo(600);
    int shown = 0;
    // Types 750 but leaves the dialog open, so the seam cancels it and the tempo must remain 600.
    seam_.script = [&shown](QDialog& dialog) {
        shown = dynamic_cast<CTempWahl&>(dialog).tempo;
        dialog.findChild<QLineEdit*>(QString::number(CTempWahl::kIdMilliseconds))
            ->setText(QStringLiteral("750"));
    };
    view->OnCommand(cmd::kTempo);
    EXPECT_EQ(shown, 600);
    EXPECT_EQ(doc->GetTempo(), 600) << "Cancel";
    EXPECT_FALSE(doc->IsModified());
    seam_.script = [](QDialog& dialog) {
        dialog.findChild<QLineEdit*>(QString::number(CTempWahl::kIdMilliseconds))
            ->setText(QStringLiteral("750"));
        PressOk(dialog);
    };
    const int snapshots = doc->GetUndoSnapshotCount();
    view->OnCommand(cmd::kTempo);
    EXPECT_EQ(doc->GetTempo(), 750);
    EXPECT_TRUE(doc->IsModified());
    // A new tempo marks the document as modified without adding an undo step.
    EXPECT_EQ(doc->GetUndoSnapshotCount(), snapshots);
}

TEST_F(DocumentCommandTest, TheParallelsOptionIsTheFramesAndWrittenButNeverRead) {
    int shown = -1;
    seam_.script = [&shown](QDialog& dialog) {
        shown = dynamic_cast<CParallelen&>(dialog).choice;
        dialog.findChild<QAbstractButton*>(QString::number(CParallelen::kIdHiddenSopranoBass))
            ->click(); // hidden in soprano and bass
        PressOk(dialog);
    };
    view->OnCommand(cmd::kParallelsDisplay);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(frame.GetParallelsLevel(), 2);
    EXPECT_EQ(Setting("Exposed_Parallels"), 2);
    EXPECT_EQ(view->MakeLayoutSettings().parallelsLevel, 2) << "the drawing reads it";
    // A second frame starts at level 0 although the settings file now holds 2, which shows that
    // the stored value is not read back.
    CMainFrame_t next;
    EXPECT_EQ(next.GetParallelsLevel(), 0) << "a new start begins without parallels";
    seam_.script = [](QDialog& dialog) {
        dialog.findChild<QAbstractButton*>(QString::number(CParallelen::kIdHiddenAllVoices))->click();
    };
    view->OnCommand(cmd::kParallelsDisplay);
    EXPECT_EQ(frame.GetParallelsLevel(), 2) << "Cancel";
}

TEST_F(DocumentCommandTest, ADisplayModeChecksOnlyItsItemAndIsWritten) {
    // The position in this array is the display mode itself, so the order of the entries matters.
    const int ids[] = {cmd::kDisplayFunctionTheory, cmd::kDisplayRomanNumerals, cmd::kDisplayChordTheory,
                       cmd::kDisplayJazz, cmd::kDisplayFiguredBass};
    for (int mode = 4; mode >= 0; --mode) {
        view->OnCommand(ids[mode]);
        EXPECT_EQ(doc->GetFunktionDisplayMode(), mode);
        EXPECT_EQ(Setting("Chord_Description"), mode);
        // Checks all five items after each command, so that an item left checked from the mode
        // before is noticed.
        for (int other = 0; other < 5; ++other) {
            EXPECT_EQ(Checked(ids[other]), other == mode) << mode << " " << other;
        }
    }
}

} // namespace
