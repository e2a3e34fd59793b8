// The duration dialog under scripted input: the total split by the time signature, the sum as the
// fields are typed, digits only, the arrows, out-of-model metres, OK, Cancel and help.
#include "document/ui/SpinEdit.h"
#include "forms/ui/CDauer.h"
#include "tests/document/ui/DialogFixture.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <climits>

namespace {

// Holds one dialog for the cases that follow a single course of input. The table cases build a
// dialog per row instead, so that no text or total carries over from the row before.
class DurationDialogTest : public DialogTest {
protected:
    /// Opens the dialog for `total` sixteenths of numerator/denominator.
    void Open(int numerator, int denominator, int total) {
        // Metre and total are plain members, to be set between construction and show(); the fields
        // are expected to be filled once the dialog is visible.
        dialog.numerator = numerator;
        dialog.denominator = denominator;
        dialog.total = total;
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }
    QLineEdit* Edit(int id) { return Control<QLineEdit>(dialog, id); }
    QString Text(int id) { return Edit(id)->text(); }

    CDauer dialog;
};

TEST_F(DurationDialogTest, TotalSplitIntoBarsBeatsAndSixteenths) {
    struct Case {
        int numerator, denominator, total;
        const char *bars, *beats, *sixteenths, *label;
    };
    // A beat is 16 / denominator sixteenths and a bar numerator * 16 / denominator, in whole
    // numbers. 37 in 4/4 is two bars of 16, leaving 5, which is one beat of 4 and one sixteenth.
    // The bar is multiplied before it is divided: in 3/3 it is 48 / 3 = 16, not 3 * 5 = 15, so 22
    // leaves 6, one beat of 5 and one sixteenth. In 1/32 the bar itself comes to 0 and counts as
    // one too, so 5 gives five bars.
    const Case cases[] = {
        {6, 8, 40, "3", "2", "0", "Number of beats (Eighth note)"},
        {4, 4, 37, "2", "1", "1", "Number of beats (Quarter note)"},
        {3, 4, 0, "0", "0", "0", "Number of beats (Quarter note)"},
        {2, 2, 30, "1", "1", "6", "Number of beats (Half note)"},
        {3, 1, 50, "1", "0", "2", "Number of beats (Whole note)"},
        {5, 16, 12, "2", "2", "0", "Number of beats (Sixteenth note)"},
        // Common time and alla breve are 4/4 and 2/2; a beat below a sixteenth counts as one.
        {-1, 4, 20, "1", "1", "0", "Number of beats (Quarter note)"},
        {-2, 2, 20, "1", "0", "4", "Number of beats (Half note)"},
        {0, 0, 20, "1", "1", "0", "Number of beats (Quarter note)"},
        {0, 4, 20, "1", "1", "0", "Number of beats (Quarter note)"},
        // Denominators without a note value of their own show their number.
        {3, 32, 5, "5", "0", "0", "Number of beats (32)"},
        {1, 32, 5, "5", "0", "0", "Number of beats (32)"},
        {3, 3, 22, "1", "1", "1", "Number of beats (3)"},
    };
    for (const Case& c : cases) {
        CDauer fresh;
        fresh.numerator = c.numerator;
        fresh.denominator = c.denominator;
        fresh.total = c.total;
        fresh.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&fresh));
        // The beat label is read as a line edit like the fields, so this one helper serves for
        // both.
        const auto text = [&fresh](int id) { return Control<QLineEdit>(fresh, id)->text().toStdString(); };
        EXPECT_EQ(text(CDauer::kBarsEdit), c.bars) << c.numerator << "/" << c.denominator << " " << c.total;
        EXPECT_EQ(text(CDauer::kBeatsEdit), c.beats) << c.numerator << "/" << c.denominator << " " << c.total;
        EXPECT_EQ(text(CDauer::kSixteenthsEdit), c.sixteenths) << c.numerator << "/" << c.denominator;
        EXPECT_EQ(text(CDauer::kBeatLabel), c.label);
        EXPECT_EQ(text(CDauer::kTotalEdit), std::to_string(c.total));
        // Filling the fields must not count as typing; a sum taken while only some of them are set
        // would change the total.
        EXPECT_EQ(fresh.total, c.total);
        EXPECT_FALSE(Control<QLineEdit>(fresh, CDauer::kTotalEdit)->isEnabled());
    }
}

TEST_F(DurationDialogTest, TypingRecomputesTheTotal) {
    struct Case {
        int numerator, denominator;
        const char *bars, *beats, *sixteenths;
        int total;
    };
    // An empty field counts as zero, and a field may exceed its unit: "1", "" and "20" in 4/4 give
    // 16 + 0 + 20 = 36. In 6/8 a bar is 12 and a beat 2, so 1, 1, 1 gives 15.
    const Case cases[] = {
        {4, 4, "0", "0", "5", 5},  {6, 8, "0", "0", "5", 5},  {3, 4, "0", "0", "5", 5},
        {4, 4, "1", "", "20", 36}, {6, 8, "1", "1", "1", 15}, {3, 4, "", "", "", 0},
    };
    for (const Case& c : cases) {
        CDauer fresh;
        fresh.numerator = c.numerator;
        fresh.denominator = c.denominator;
        // A start value that no row expects, so a total that was never recomputed shows up.
        fresh.total = 100;
        fresh.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&fresh));
        Type(Control<QLineEdit>(fresh, CDauer::kBarsEdit), QString::fromLatin1(c.bars));
        Type(Control<QLineEdit>(fresh, CDauer::kBeatsEdit), QString::fromLatin1(c.beats));
        Type(Control<QLineEdit>(fresh, CDauer::kSixteenthsEdit), QString::fromLatin1(c.sixteenths));
        EXPECT_EQ(fresh.total, c.total) << c.bars << " " << c.beats << " " << c.sixteenths;
        EXPECT_EQ(Control<QLineEdit>(fresh, CDauer::kTotalEdit)->text(), QString::number(c.total));
    }
}

TEST_F(DurationDialogTest, OnlyDigitsAndNoOverflow) {
    Open(4, 4, 16);
    // The letters and the minus sign are dropped and "2" remains: two beats of 4 on top of the one
    // bar already there.
    Type(Edit(CDauer::kBeatsEdit), QStringLiteral("a-2x"));
    EXPECT_EQ(Text(CDauer::kBeatsEdit), QStringLiteral("2"));
    EXPECT_EQ(dialog.total, 16 + 8);
    // Too large for an int even before it is multiplied by the 16 sixteenths of a bar; the total
    // stops at INT_MAX instead of wrapping round.
    Type(Edit(CDauer::kBarsEdit), QStringLiteral("99999999999"));
    EXPECT_EQ(dialog.total, INT_MAX);
}

TEST_F(DurationDialogTest, ArrowsWriteTheirPositionIntoTheEdit) {
    // 12 sixteenths are exactly one bar of 3/4, so one step up gives two bars and 24.
    Open(3, 4, 12);
    auto* bars = Control<SpinEdit>(dialog, CDauer::kBarsSpin);
    bars->setFocus();
    QTest::keyClick(bars, Qt::Key_Up);
    EXPECT_EQ(Text(CDauer::kBarsEdit), QStringLiteral("2"));
    EXPECT_EQ(dialog.total, 24);
    auto* sixteenths = Control<SpinEdit>(dialog, CDauer::kSixteenthsSpin);
    sixteenths->setFocus();
    // The field already stands at 0, and the arrow does not go below it.
    QTest::keyClick(sixteenths, Qt::Key_Down);
    EXPECT_EQ(Text(CDauer::kSixteenthsEdit), QStringLiteral("0"));
}

TEST_F(DurationDialogTest, OkCancelAndHelp) {
    Open(4, 4, 8);
    // The 8 sixteenths were split into two beats, which stay: 2 * 16 + 8 = 40.
    Type(Edit(CDauer::kBarsEdit), QStringLiteral("2"));
    QTest::mouseClick(Control<QPushButton>(dialog, kIdOkButton), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.total, 40);
    CDauer other;
    other.total = 8;
    other.show();
    // Help comes before Cancel because it must leave the dialog open, while Cancel closes it.
    QTest::mouseClick(Control<QPushButton>(other, kIdHelpButton), Qt::LeftButton);
    QTest::mouseClick(Control<QPushButton>(other, kIdCancelButton), Qt::LeftButton);
    EXPECT_EQ(other.result(), QDialog::Rejected);
    // The recorder belongs to the fixture and also covers the first dialog, so a single call means
    // that OK and Cancel did not ask for help.
    ASSERT_EQ(help_.calls.size(), 1u);
    EXPECT_EQ(help_.calls[0].first, 0x20000u + 8062u);
}

} // namespace
