// Tests of the "Music Additional Options" dialog and its piano sketch, driven by scripted input.
#include "exchange/ui/CMusikIO.h"
#include "model/app/MusikIOSettings.h"
#include "tests/exchange/EinspielenFixture.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

TEST(KeySketchTest, KeysFromTheFirstAndLastBox) {
    const auto keys = KeySketchOutlines({10, 20, 23, 33}, {114, 20, 127, 33});
    // a = 21, gap 5, w = 16, T = 134, h = 13, K = 23, y = 22, x0 = 2.
    const int xs[7] = {2, 21, 40, 59, 78, 97, 116};
    // The keys start 19 apart and are 16 wide, so 3 stay free between neighbours: 2, 21, 40 and so
    // on to 116 for the seventh.
    for (int k = 0; k < 7; ++k) {
        EXPECT_EQ(keys[static_cast<std::size_t>(k)].x, xs[k]) << k;
        EXPECT_EQ(keys[static_cast<std::size_t>(k)].y, 22);
        EXPECT_EQ(keys[static_cast<std::size_t>(k)].width, 16);
        EXPECT_EQ(keys[static_cast<std::size_t>(k)].height, 23);
    }
    // A narrow spacing keeps a gap of at least 3.
    const auto narrow = KeySketchOutlines({0, 0, 13, 16}, {40, 0, 53, 16});
    EXPECT_EQ(narrow[0].width, 5);
    EXPECT_EQ(narrow[0].y, 2);
    EXPECT_EQ(narrow[0].height, 28);
}

class MusikIODialogTest : public DocumentTest {
protected:
    MusikIODialogTest() {
        app_.SetHelpHandler(&help);
        // The range cases and the greying case both start from these values: with playInput at 1
        // the time field is enabled, and 500 lies inside the accepted range.
        dialog.reverberation = 500;
        dialog.playInput = 1;
    }
    // The assertion leaves only Show itself. A window that is not exposed records a failure, but
    // the calling test runs on.
    void Show() {
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }
    template <class T>
    T* Child(const char* name) const {
        // findChild gives null when no child has this type and object name, and the callers use
        // the result at once, so the widgets must carry the names that CMusikIO publishes.
        return dialog.findChild<T*>(name);
    }
    void Ok() {
        QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
    }

    CMusikIO dialog;
    RecordingHelp help;
};

TEST_F(MusikIODialogTest, TheLingeringTimeMustLieBetween50And1500) {
    const struct {
        const char* text;
        bool accepted;
        const char* message;
    } cases[] = {{"20", false, "Please enter an integer between 50 and 1500."},
                 {"2000", false, "Please enter an integer between 50 and 1500."},
                 {"abc", false, "Please enter an integer."},
                 {"50", true, nullptr},
                 {"1500", true, nullptr}};
    for (const auto& c : cases) {
        presenter_.shown.clear();
        Show();
        QLineEdit* edit = Child<QLineEdit>(CMusikIO::kLingeringName);
        // Typed keys then replace the time that is shown; without the selection "20" would be
        // added to the digits already in the field.
        edit->selectAll();
        QTest::keyClicks(edit, c.text);
        Ok();
        EXPECT_EQ(dialog.result() == QDialog::Accepted && !dialog.isVisible(), c.accepted) << c.text;
        if (c.message != nullptr) {
            ASSERT_EQ(presenter_.shown.size(), 1u) << c.text;
            EXPECT_EQ(presenter_.shown[0], c.message);
            EXPECT_TRUE(dialog.isVisible());
            dialog.reject();
        } else {
            EXPECT_TRUE(presenter_.shown.empty());
            EXPECT_EQ(dialog.reverberation, std::stoi(c.text));
        }
        // The same dialog serves every case and QDialog keeps its last result, so an Accepted from
        // one case would still be there when the next one is judged.
        dialog.setResult(0);
    }
}

TEST_F(MusikIODialogTest, PlaybackNoteEntryGreysOutTheLingeringTime) {
    Show();
    QCheckBox* play = Child<QCheckBox>(CMusikIO::kPlayInputName);
    QLineEdit* edit = Child<QLineEdit>(CMusikIO::kLingeringName);
    EXPECT_TRUE(edit->isEnabled());
    // A check box reacts only over its indicator and label. In a widget stretched wider than its
    // text the centre may miss both, so the click goes near the left edge at half height.
    QTest::mouseClick(play, Qt::LeftButton, {}, QPoint(5, play->height() / 2));
    EXPECT_FALSE(edit->isEnabled());
    // Greyed out, a wrong time cannot be corrected and does not refuse OK: the old time stays.
    edit->setText(QStringLiteral("20"));
    Ok();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.playInput, 0);
    EXPECT_EQ(dialog.reverberation, 500);
    EXPECT_TRUE(presenter_.shown.empty());

    // This time no click takes place: the field must be greyed from the stored value alone when
    // the dialog opens.
    dialog.playInput = 0;
    Show();
    EXPECT_FALSE(Child<QLineEdit>(CMusikIO::kLingeringName)->isEnabled());
}

TEST_F(MusikIODialogTest, ValuesGoInAndComeBackAfterOk) {
    MusikIOSettings settings;
    settings.spelling[3] = -1;
    settings.spelling[8] = 7; // not 1: a flat
    settings.shortestRest = 2;
    settings.shortestDotted = 3;
    settings.midiThrough = true;
    settings.reverberation = 700;
    dialog.FromSettings(settings);
    Show();
    EXPECT_EQ(Child<QComboBox>(CMusikIO::kShortestRestName)->currentIndex(), 2);
    EXPECT_EQ(Child<QComboBox>(CMusikIO::kShortestDottedName)->currentText(), "crotchet");
    // A box is ticked only for the value 1. Box 1 shows spelling[3], which is -1, and box 3 shows
    // spelling[8], which is 7, so both are clear; the untouched defaults tick the other three.
    const bool ticked[5] = {true, false, true, false, true};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(Child<QCheckBox>(CMusikIO::kSharpNames[k])->isChecked(), ticked[k]) << k;
    }
    EXPECT_TRUE(Child<QCheckBox>(CMusikIO::kThroughName)->isChecked());
    EXPECT_EQ(Child<QLineEdit>(CMusikIO::kLingeringName)->text(), "700");

    Child<QCheckBox>(CMusikIO::kSharpNames[0])->setChecked(false);
    Child<QCheckBox>(CMusikIO::kSmoothName)->setChecked(true);
    Child<QComboBox>(CMusikIO::kShortestDottedName)->setCurrentIndex(0);
    Ok();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    MusikIOSettings back;
    dialog.ToSettings(back);
    EXPECT_EQ(back.spelling[1], -1);
    EXPECT_EQ(back.spelling[3], -1);
    EXPECT_EQ(back.spelling[6], 1);
    // The 7 that went in is not handed back: a clear box writes -1, whatever value had cleared it.
    EXPECT_EQ(back.spelling[8], -1);
    EXPECT_TRUE(back.smooth);
    EXPECT_TRUE(back.midiThrough);
    EXPECT_EQ(back.shortestDotted, 0);
    EXPECT_EQ(back.shortestRest, 2);
    EXPECT_EQ(back.reverberation, 700);
}

TEST_F(MusikIODialogTest, HelpOpensTheInputTopic) {
    Show();
    QTest::keyClick(&dialog, Qt::Key_F1);
    QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Help), Qt::LeftButton);
    ASSERT_EQ(help.calls.size(), 2u);
    EXPECT_EQ(help.calls[0].first, kHelpDialogBase + 135);
    EXPECT_EQ(help.calls[1].first, kHelpDialogBase + 135);
}

} // namespace
