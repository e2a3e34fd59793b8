// Tests of the MIDI track-selection dialog, driven by scripted clicks and choices.
#include "exchange/midi/MidiSelChoices.h"
#include "exchange/ui/CMidiSel.h"
#include "tests/exchange/EinspielenFixture.h"
#include "tests/exchange/MidiSelFixture.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

namespace {

class MidiSelDialogTest : public MidiSelTest {
protected:
    // The scan must come first, because the dialog is built from its results. Waiting until the
    // window is exposed lets later clicks and visibility checks work on a dialog that is really
    // shown. The function returns void because ASSERT_TRUE needs that; a failure leaves only this
    // function and not the calling test.
    void Open(const std::string& bytes) {
        Scan(bytes);
        dialog = std::make_unique<CMidiSel>(scan);
        dialog->InitDialog();
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }
    // Finds a control by its type and object name and gives null if there is none, so renaming a
    // control in the dialog breaks the tests that look it up.
    template <class T>
    T* Child(const QString& name) const {
        return dialog->findChild<T*>(name);
    }
    QScrollBar* Rows() const { return Child<QScrollBar>("scroll152"); }
    QScrollBar* Columns() const { return Child<QScrollBar>("scroll156"); }
    /// Chooses entry `index` of a combo box as a user does: the list opened, the entry, Return.
    void Choose(const char* name, int index) {
        QComboBox* combo = Child<QComboBox>(name);
        // Going through the open list makes the combo box report a user's choice; setting its
        // index from code would not emit the activated signal.
        combo->showPopup();
        combo->view()->setCurrentIndex(combo->model()->index(index, 0));
        QTest::keyClick(combo->view(), Qt::Key_Return);
    }
    void Click(QAbstractButton* button) {
        // The click goes near the left edge, where a check box has its indicator: in a wide check
        // box the middle can lie outside the part that reacts to the mouse.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
    }

    // As a member of the derived class it is destroyed before the inherited scan to which it
    // refers.
    std::unique_ptr<CMidiSel> dialog;
};

// The scroll bar counts from 1 and rows from 0, so a value of 3 puts record 2 in the top row, and
// records 2 to 6 fill the five rows.
TEST_F(MidiSelDialogTest, SevenRecordsScrollInFiveRows) {
    Open(RecordsFile(7));
    EXPECT_EQ(Rows()->minimum(), 1);
    EXPECT_EQ(Rows()->maximum(), 3);
    EXPECT_EQ(Rows()->value(), 1);
    Rows()->setValue(3);
    EXPECT_EQ(dialog->FirstVisibleRow(), 2);
    // The scan gives voice v record v: the tenor's record 2 and the bass's record 3 are rows 0 and 1.
    for (int row = 0; row < CMidiSel::kRows; ++row) {
        for (int voice = 0; voice < 4; ++voice) {
            EXPECT_EQ(dialog->VoiceButton(row, voice)->isChecked(), row + 2 == voice) << row << " " << voice;
        }
    }
    QCheckBox* topAlto = Child<QCheckBox>(CMidiSel::VoiceButtonName(0, 1));
    ASSERT_EQ(topAlto, dialog->VoiceButton(0, 1));
    // The top row shows record 2, so this moves the alto from record 1 to 2. Clicking the checked
    // box again leaves the alto without a record; it does not return to record 1.
    Click(topAlto);
    EXPECT_EQ(scan.GetVoiceTrack(1), 2);
    EXPECT_EQ(scan.GetVoiceTrack(2), 2); // a record may serve several voices
    EXPECT_TRUE(topAlto->isChecked());
    Click(topAlto);
    EXPECT_EQ(scan.GetVoiceTrack(1), MidiScan::kNoTrack);
    EXPECT_FALSE(topAlto->isChecked());
    // Paging moves by two, within the range.
    Rows()->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(Rows()->value(), 1);
    Rows()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(dialog->FirstVisibleRow(), 1);
}

// Three records with four voices give 12 visible boxes, and the two unused rows stay hidden.
// Moving the horizontal bar off 0 hides boxes and headings alike, and returning to 0 must bring
// back just the rows that have records.
TEST_F(MidiSelDialogTest, TheColumnsHideOffTheFirstPositionAndShowOnlyRowsWithRecords) {
    Open(RecordsFile(3));
    const auto shownButtons = [this] {
        int shown = 0;
        for (int row = 0; row < CMidiSel::kRows; ++row) {
            for (int voice = 0; voice < 4; ++voice) {
                shown += dialog->VoiceButton(row, voice)->isVisible() ? 1 : 0;
            }
        }
        return shown;
    };
    EXPECT_EQ(shownButtons(), 12);
    EXPECT_FALSE(dialog->VoiceButton(3, 0)->isVisible());
    EXPECT_TRUE(Child<QLabel>(CMidiSel::kHeadingNames[2])->isVisible());
    Columns()->setValue(1);
    EXPECT_EQ(shownButtons(), 0);
    for (const char* heading : CMidiSel::kHeadingNames) {
        EXPECT_FALSE(Child<QLabel>(heading)->isVisible()) << heading;
    }
    Columns()->setValue(0);
    EXPECT_EQ(shownButtons(), 12);
    EXPECT_TRUE(Child<QLabel>(CMidiSel::kHeadingNames[0])->isVisible());
    EXPECT_EQ(Columns()->maximum(), 25);
}

// The four choices are all different, so a list read for the wrong voice would show. The stretch
// reaches the scan as soon as it is chosen, and OK reads it from its list once more.
TEST_F(MidiSelDialogTest, OkReadsTheStrategiesInTheirOrderAndTheStretch) {
    Open(RecordsFile(4));
    Choose(CMidiSel::kStrategyNames[0], 1);  // soprano: 2nd highest
    Choose(CMidiSel::kStrategyNames[1], 4);  // alto: lowest
    Choose(CMidiSel::kStrategyNames[2], 9);  // tenor: A sharp 5
    Choose(CMidiSel::kStrategyNames[3], 19); // bass: the pitch entry C of octave 4
    EXPECT_EQ(Child<QComboBox>(CMidiSel::kStrategyNames[3])->currentText(), "C  4");
    Choose(CMidiSel::kStretchName, 3);
    EXPECT_EQ(scan.GetStretch(), 6);
    scan.SetStretch(2); // OK takes the stretch from the list again
    QTest::mouseClick(Child<QPushButton>("ok"), Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(scan.GetStrategy(0), 1);
    EXPECT_EQ(scan.GetStrategy(1), 4);
    EXPECT_EQ(scan.GetStrategy(2), 9);
    EXPECT_EQ(scan.GetStrategy(3), 19);
    // The scan stores the list entry and not a pitch; only together with the voice does it name a
    // key. For the bass, entry 19 is 103 - 36 - 19 = 48.
    EXPECT_EQ(midisel::StrategyKey(3, scan.GetStrategy(3)), 48);
    EXPECT_EQ(scan.GetStretch(), 6);
}

// A metre the lists cannot show is replaced in the scan too, merely by opening the dialog, so that
// what is imported is what the user sees. 5/32 becomes 5/4, because 32 falls back to 4 while the
// numerator can be shown; 20/4 becomes 4/4.
TEST_F(MidiSelDialogTest, TheMetreShownIsTheMetreImported) {
    const struct {
        int numerator;
        int power;
        const char* shownNumerator;
        const char* shownDenominator;
        int numeratorUsed;
        int denominatorUsed;
    } cases[] = {
        {3, 3, "3", "8", 3, 8}, {20, 2, "4", "4", 4, 4}, {5, 5, "5", "4", 5, 4}, {17, 5, "4", "4", 4, 4}};
    for (const auto& c : cases) {
        Open(RecordsFile(1, c.numerator, c.power));
        EXPECT_EQ(Child<QComboBox>(CMidiSel::kNumeratorName)->currentText(), c.shownNumerator) << c.numerator;
        EXPECT_EQ(Child<QComboBox>(CMidiSel::kDenominatorName)->currentText(), c.shownDenominator)
            << c.numerator;
        EXPECT_EQ(scan.GetNumerator(), c.numeratorUsed) << c.numerator;
        EXPECT_EQ(scan.GetDenominator(), c.denominatorUsed) << c.numerator;
        // The old dialog has to go before the next Open, which scans again before it replaces the
        // dialog.
        dialog.reset();
    }
}

TEST_F(MidiSelDialogTest, AnUpbeatOfTheFileIsShownAndKept) {
    // A 1/4 bar before bars of 3/4, as notation programs write an upbeat.
    MidiFileBuilder file(1, 96);
    // At 96 ticks per quarter the 1/4 bar ends at tick 96, exactly where 3/4 begins, which is what
    // makes it an upbeat. The list entry equals the length in thirty-seconds, so a quarter is
    // entry 8.
    file.AddChunk().TimeSignature(0, 1, 2).TimeSignature(96, 3, 2).End();
    file.AddChunk().NoteOn(0, 0, 60).NoteOff(96, 0, 60).NoteOn(0, 0, 62).NoteOff(288, 0, 62).End();
    Open(file.Bytes());
    EXPECT_EQ(Child<QComboBox>(CMidiSel::kNumeratorName)->currentText(), "3");
    EXPECT_EQ(Child<QComboBox>(CMidiSel::kAnacrusisName)->currentIndex(), 8) << "a quarter, in 32nds";
    EXPECT_EQ(scan.GetAnacrusis(), 8);
}

// The choices build on one another, so their order matters: each expected split rests on the
// metre, anacrusis and stretch chosen before it.
TEST_F(MidiSelDialogTest, MetreAnacrusisAndStretchRebuildEveryPreview) {
    // One note of five eighths (20 32nd notes): how it is cut for the preview depends on the bar.
    MidiFileBuilder file(1, 96);
    file.AddChunk().TimeSignature(0, 4, 2).End();
    file.AddChunk().NoteOn(0, 0, 72).NoteOff(240, 0, 72).End();
    Open(file.Bytes());
    // Reads the scan afresh at each call, since every choice builds the preview entries anew.
    const auto lengths = [this] {
        std::vector<int> values;
        for (int i = 0; i < scan.GetTrack(0).GetQuantCount(); ++i) {
            values.push_back(scan.GetTrack(0).GetQuantLength(i));
        }
        return values;
    };
    // 240 ticks are 20 thirty-seconds, which no single note value covers; in a 4/4 bar of 32 they
    // become 16 and 4.
    EXPECT_EQ(lengths(), (std::vector<int>{16, 4}));
    Choose(CMidiSel::kDenominatorName, 3); // 4/8: the bar ends after 16
    EXPECT_EQ(scan.GetDenominator(), 8);
    EXPECT_EQ(lengths(), (std::vector<int>{16, 4}));
    Choose(CMidiSel::kNumeratorName, 2); // 3/8: the first piece fills the bar
    EXPECT_EQ(scan.GetNumerator(), 3);
    EXPECT_EQ(lengths(), (std::vector<int>{12, 8}));
    Choose(CMidiSel::kAnacrusisName, 4); // an eighth's anacrusis
    EXPECT_EQ(scan.GetAnacrusis(), 4);
    // The anacrusis puts the first bar line at 4, so the note is cut there. The remaining 16 is
    // kept as one value although it is longer than the 3/8 bar of 12.
    EXPECT_EQ(lengths(), (std::vector<int>{4, 16}));
    Choose(CMidiSel::kStretchName, 2); // stretch 2: twice as long
    EXPECT_EQ(scan.GetStretch(), 4);
    EXPECT_EQ(lengths().front(), 4);
    int sum = 0;
    for (const int value : lengths()) {
        sum += value;
    }
    // Entry 2 is the factor 4, twice the original length, so the pieces must add up to 2 x 20. The
    // first piece is still 4, because the anacrusis is not stretched.
    EXPECT_EQ(sum, 40);
    Choose(CMidiSel::kKeyName, 22); // A minor
    EXPECT_EQ(scan.GetKey(), 0);
    EXPECT_TRUE(scan.IsMinor());
}

TEST_F(MidiSelDialogTest, TheFileIsDescribedAndHelpOpensItsTopic) {
    // Declared before the application object, which is given its address, so that it is destroyed
    // after it.
    RecordingHelp help;
    CVarnelApp app;
    app.SetHelpHandler(&help);
    Open(RecordsFile(2));
    EXPECT_EQ(Child<QLineEdit>(CMidiSel::kPathName)->text(), "tune.mid");
    EXPECT_EQ(Child<QLabel>(CMidiSel::kFormatName)->text(), "1");
    EXPECT_EQ(Child<QComboBox>(CMidiSel::kKeyName)->currentText(), "G maj");
    EXPECT_EQ(Child<QComboBox>(CMidiSel::kAnacrusisName)->currentText(), "None");
    EXPECT_EQ(Child<QComboBox>(CMidiSel::kStretchName)->currentText(), "1");
    EXPECT_EQ(dialog->size(), QSize(CMidiSel::kWidth, CMidiSel::kHeight));
    QTest::keyClick(dialog.get(), Qt::Key_F1);
    QTest::mouseClick(Child<QPushButton>("help"), Qt::LeftButton);
    // F1 and the Help button must each ask for help once.
    ASSERT_EQ(help.calls.size(), 2u);
    EXPECT_EQ(help.calls[0].first, kHelpDialogBase + 148);
}

// Confirming gives true and cancelling false. Both rounds use the same scan, so a dialog can be
// run again on a scan already shown.
TEST_F(MidiSelDialogTest, TheRunnerSaysWhetherTheChoiceWasConfirmed) {
    Scan(RecordsFile(2));
    for (const bool ok : {true, false}) {
        // The timer has to be started first, because RunMidiSelDialog does not return until the
        // dialog is closed; the click then happens inside the dialog's own event loop. The flag is
        // captured by value, so the callback does not depend on the loop variable.
        QTimer::singleShot(50, [ok] {
            auto* shown = dynamic_cast<CMidiSel*>(QApplication::activeModalWidget());
            ASSERT_NE(shown, nullptr);
            QTest::mouseClick(shown->findChild<QPushButton*>(ok ? "ok" : "cancel"), Qt::LeftButton);
        });
        EXPECT_EQ(RunMidiSelDialog(scan, nullptr), ok);
    }
}

} // namespace
