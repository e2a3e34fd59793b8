// Tests of the voice-assignment dialog of the notation import, driven by scripted clicks and keys.
#include "exchange/ui/CImportVoiceSelect.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <map>
#include <vector>

namespace {

// Each test gets a fixture and dialog of its own. The voices are announced first, then the dialog
// is shown and operated, and the mapping is read once it is closed. Its keys are 100 * staff + 10
// * note + voice, counted from 0, and its values run from 0 for the soprano to 3 for the bass.
class VoiceDialogTest : public ::testing::Test {
protected:
    /// Announces `count` voices: two per staff, the first staff with an instrument name.
    void Announce(int count) {
        for (int k = 0; k < count; ++k) {
            NotationSourceVoice voice;
            // For k = 3 this gives staff 1, layout "2" and voice 1, so its key in the mapping is
            // 101.
            voice.staff = k / 2;
            voice.layout = std::to_string(k / 2 + 1);
            voice.instrument = k < 2 ? "Flute" : "";
            voice.voice = k % 2;
            dialog.AddVoice(voice);
        }
    }
    void Show() {
        dialog.InitDialog();
        dialog.show();
        dialog.activateWindow();
        // Clicks and keys are sent only once the window is active. The assertion needs a function
        // returning void, which is why this helper and `Choose` give nothing back.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }
    QString Cell(int row) const { return dialog.GetList()->GetItemText(row, 1); }
    /// Chooses entry `index` in row `row` as a person does: double click, then the entry and Return.
    void Choose(int row, int index) {
        CListCtrlEx* list = dialog.GetList();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        // `visualRect` gives viewport coordinates, so the clicks go to the viewport and not to the
        // list itself.
        const QPoint centre = list->visualRect(list->model()->index(row, 1)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
        CListCtrlEx::CListComboBox* combo = list->GetComboBox(row, 1);
        ASSERT_TRUE(combo->view()->isVisible());
        // This only moves the highlight in the open popup; the Return key after it makes the
        // choice.
        combo->view()->setCurrentIndex(combo->model()->index(index, 0));
        QTest::keyClick(combo->view(), Qt::Key_Return);
        // Lets the event loop run, so that the choice has reached the cells before the test reads
        // them.
        QTest::qWait(20);
    }
    QPushButton* Button(QDialogButtonBox::StandardButton which) const {
        // Looks the button up by its role, so the tests don't depend on its caption.
        return dialog.findChild<QDialogButtonBox*>()->button(which);
    }

    CImportVoiceSelect dialog;
};

TEST_F(VoiceDialogTest, OneVoiceIsPresetToTheSoprano) {
    dialog.SetSourceName("Song.brvx");
    Announce(1);
    Show();
    EXPECT_EQ(dialog.windowTitle(), "Select voice: Song.brvx");
    const CListCtrlEx* list = dialog.GetList();
    EXPECT_EQ(list->headerItem()->text(0), "brevant Voice");
    EXPECT_EQ(list->headerItem()->text(1), "varnel Voice");
    EXPECT_EQ(list->columnWidth(0), list->viewport()->width() / 2);
    ASSERT_EQ(list->GetItemCount(), 1);
    // The label is the instrument and the voice counted from 1, so voice 0 reads "1".
    EXPECT_EQ(list->GetItemText(0, 0), "Flute, 1");
    EXPECT_EQ(Cell(0), "Soprano");
    QTest::mouseClick(Button(QDialogButtonBox::Ok), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetChosenMapping(), (std::map<int, int>{{0, 0}}));
}

TEST_F(VoiceDialogTest, SixVoicesLeaveTheLastTwoOut) {
    Announce(6);
    Show();
    const QString expected[] = {"Soprano", "Alto", "Tenor", "Bass", "---", "---"};
    for (int row = 0; row < 6; ++row) {
        EXPECT_EQ(Cell(row), expected[row]) << row;
    }
    EXPECT_EQ(dialog.GetList()->GetItemText(4, 0), "3, 1")
        << "the layout key labels a staff without instrument";
    EXPECT_EQ(dialog.windowTitle(), "Select voice");
    dialog.accept();
    // The rows left at "---" are missing from the mapping instead of having a value of their own.
    EXPECT_EQ(dialog.GetChosenMapping(), (std::map<int, int>{{0, 0}, {1, 1}, {100, 2}, {101, 3}}));
}

// The rows start as Soprano, Alto, Tenor, Bass and "---". A voice can be held by one row only, so
// choosing it clears the row that had it; "---" is exempt and may stand in many rows.
TEST_F(VoiceDialogTest, AVoiceChosenInOneRowLeavesTheOther) {
    Announce(5);
    Show();
    Choose(2, 2); // Alto in the third row
    EXPECT_EQ(Cell(1), "---") << "the second row held the alto";
    EXPECT_EQ(Cell(2), "Alto");
    Choose(4, 4); // Bass in the fifth row
    EXPECT_EQ(Cell(3), "---");
    Choose(0, 0); // "---" takes nothing from anyone
    EXPECT_EQ(Cell(0), "---");
    EXPECT_EQ(Cell(4), "Bass");
    QTest::mouseClick(Button(QDialogButtonBox::Ok), Qt::LeftButton);
    // Row 2 is staff 1 with key 100, row 4 is staff 2 with key 200. The tenor, pushed out of row 2
    // by the alto, passes to no other row.
    EXPECT_EQ(dialog.GetChosenMapping(), (std::map<int, int>{{100, 1}, {200, 3}}));
}

TEST_F(VoiceDialogTest, ChordNotesAndBassClefsArePresetAsTheReaderPlacesThem) {
    const auto voice = [](int staff, const char* instrument, int note, int notes, bool bassClef) {
        NotationSourceVoice v;
        v.staff = staff;
        v.layout = std::to_string(staff + 1);
        v.instrument = instrument;
        v.note = note;
        v.notes = notes;
        v.bassClef = bassClef;
        return v;
    };
    // Takes the voice by value, so the case can wrap a fresh one and get it back marked as silent.
    const auto resting = [](NotationSourceVoice v) {
        v.sounds = false;
        return v;
    };
    struct Case {
        const char* what;
        std::vector<NotationSourceVoice> voices;
        std::vector<QString> labels;
        std::vector<QString> cells;
        std::map<int, int> mapping;
    };
    // With two voices the bass clef decides: the second row becomes Bass, not Alto. In the last
    // case the resting voice is skipped, which leaves four sounding ones for four places, and the
    // first of the two bass-clef voices becomes the Tenor.
    const Case cases[] = {
        {"three on one",
         {voice(0, "Sopran / Alt / Tenor", 0, 3, false), voice(0, "Sopran / Alt / Tenor", 1, 3, false),
          voice(0, "Sopran / Alt / Tenor", 2, 3, false), voice(1, "Bass", 0, 1, true)},
         {"Sopran / Alt / Tenor, 1, note 1", "Sopran / Alt / Tenor, 1, note 2",
          "Sopran / Alt / Tenor, 1, note 3", "Bass, 1"},
         {"Soprano", "Alto", "Tenor", "Bass"},
         {{0, 0}, {10, 1}, {20, 2}, {100, 3}}},
        {"a treble and a bass staff",
         {voice(0, "Melody", 0, 1, false), voice(1, "", 0, 1, true)},
         {"Melody, 1", "2, 1"},
         {"Soprano", "Bass"},
         {{0, 0}, {100, 3}}},
        {"five voices, one of them only resting",
         {voice(0, "", 0, 1, false), resting(voice(1, "", 0, 1, false)), voice(2, "", 0, 1, false),
          voice(3, "", 0, 1, true), voice(4, "", 0, 1, true)},
         {"1, 1", "2, 1", "3, 1", "4, 1", "5, 1"},
         {"Soprano", "---", "Alto", "Tenor", "Bass"},
         {{0, 0}, {200, 1}, {300, 2}, {400, 3}}},
    };
    for (const Case& c : cases) {
        // A dialog for each case, as the voices of an earlier one would otherwise still be listed.
        // It is never shown: the presets are there after `InitDialog`.
        CImportVoiceSelect select;
        for (const NotationSourceVoice& v : c.voices) {
            select.AddVoice(v);
        }
        select.InitDialog();
        for (std::size_t row = 0; row < c.voices.size(); ++row) {
            const int r = static_cast<int>(row);
            EXPECT_EQ(select.GetList()->GetItemText(r, 0), c.labels[row]) << c.what;
            EXPECT_EQ(select.GetList()->GetItemText(r, 1), c.cells[row]) << c.what;
        }
        select.accept();
        EXPECT_EQ(select.GetChosenMapping(), c.mapping) << c.what;
    }
}

TEST_F(VoiceDialogTest, CancelReadsNothingButDoesNotStopTheImport) {
    Announce(2);
    // Filled beforehand, so that the empty map afterwards shows that cancelling clears it and does
    // not just leave it alone.
    std::map<int, int> mapping = {{7, 7}};
    // Queued before the call because `GetMapping` returns only when the dialog is closed; the
    // click is delivered from the event loop running inside it.
    QTimer::singleShot(0, [this] { QTest::mouseClick(Button(QDialogButtonBox::Cancel), Qt::LeftButton); });
    EXPECT_TRUE(dialog.GetMapping(mapping));
    EXPECT_TRUE(mapping.empty());

    // The same dialog is asked again after the cancel and must offer both voices with their
    // presets once more.
    QTimer::singleShot(0, [this] { QTest::mouseClick(Button(QDialogButtonBox::Ok), Qt::LeftButton); });
    EXPECT_TRUE(dialog.GetMapping(mapping));
    EXPECT_EQ(mapping, (std::map<int, int>{{0, 0}, {1, 1}}));
}

} // namespace
