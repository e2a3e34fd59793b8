// The document options sheet: filling it from a score, its title, time-signature and space pages, and
// writing it back one undo step at a time.
#include "document/ui/CAbstaendePage.h"
#include "document/ui/CTaktPage.h"
#include "document/ui/CTitelPage.h"
#include "document/ui/DocumentOptions.h"
#include "tests/document/FermataEnds.h"
#include "tests/document/SymbolColumns.h"
#include "tests/document/TestLayouter.h"
#include "tests/document/UndoneState.h"
#include "tests/document/ui/DialogFixture.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QTabWidget>
#include <string>
#include <vector>

namespace {

// Drives the options sheet through its controls and compares the score before and after. Confirm
// shows the sheet without blocking, runs an edit on one page, presses OK and calls WriteTo itself,
// while WithModal lets EditDocumentOptions run the sheet and acts on it from a timer. Edits stay
// in the sheet until they are written, so refused or cancelled input must leave doc as it was. The
// five ids in this table exist on the key page too, which is why they are looked up on a page and
// not on the whole sheet.
constexpr int kTimeRadios[] = {103, 104, 105, 133, 134};

class OptionsSheetTest : public DialogTest {
protected:
    /// Four whole notes in the soprano, 4/4, bar lines where 4/4 puts them.
    void FourBars() {
        for (int i = 0; i < 4; ++i) {
            AddNote(0, 0, 14, 48);
        }
        // Times count 48 to the whole note, so a 4/4 bar is 48 long and the lines fall at 48, 96,
        // 144 and 192, the last one at the end of the notes.
        doc->MakeRegularBarLines(48, 0);
    }

    /// The radio button of the time page that is checked, 0 when none is.
    static int CheckedTimeRadio(const QWidget& page) {
        for (const int id : kTimeRadios) {
            if (Control<QRadioButton>(page, id)->isChecked()) {
                return id;
            }
        }
        // 0 is no id in the table, so it can stand for a signature without a button, such as 6/8.
        return 0;
    }

    /// The user chooses entry `index` of a combo box.
    static void Choose(QComboBox* box, int index) {
        ASSERT_NE(box, nullptr);
        // Setting the index does not emit activated, which Qt sends for a user's choice; emitting
        // it by hand makes the page react as it would to a real pick.
        box->setCurrentIndex(index);
        emit box->activated(index);
    }

    std::vector<unsigned int> BarLineTimes() const {
        std::vector<unsigned int> times;
        for (int i = 0; i < doc->GetTaktstrichCount(); ++i) {
            times.push_back(doc->GetTaktstrichTime(i));
        }
        return times;
    }

    /// Shows the sheet on a page, lets `edit` act on it and presses OK; true when the sheet closed.
    bool Confirm(DocumentOptions& options, int page, const std::function<void(QWidget&)>& edit) {
        options.Sheet().show();
        options.Sheet().SetActivePage(page);
        edit(*options.Sheet().GetPage(page));
        Click(options.Sheet(), kIdOkButton);
        // A refused OK leaves the sheet open with its result still Rejected, so WriteTo is skipped
        // and the score keeps its contents.
        if (options.Sheet().result() != QDialog::Accepted) {
            return false;
        }
        options.WriteTo(*doc);
        return true;
    }

    /// The text field of an edit with arrows.
    static QLineEdit* SpinText(const QWidget& page, int id) {
        // The inner edit is found as a child because the spin box's own accessor for it is
        // protected. A missing control gives null, on which Type fails the test.
        auto* spin = Control<QAbstractSpinBox>(page, id);
        return spin != nullptr ? spin->findChild<QLineEdit*>() : nullptr;
    }

    /// On the running sheet: the title "New", the next key up (G) in minor, 3/4 with the bar lines
    /// drawn again, a staff distance of 90; the title page shown at the end.
    static void EditEveryPage(QWidget& sheet) {
        auto& options = static_cast<CDocOptionSheet&>(sheet);
        Type(Control<QLineEdit>(sheet, CTitelPage::kIdTitle), "New");
        options.SetActivePage(DocumentOptions::kKeyPage);
        Click(*options.GetPage(DocumentOptions::kKeyPage), 8024);
        Click(*options.GetPage(DocumentOptions::kKeyPage), 135);
        options.SetActivePage(DocumentOptions::kTimePage);
        Click(*options.GetPage(DocumentOptions::kTimePage), 104);
        Click(*options.GetPage(DocumentOptions::kTimePage), 349);
        options.SetActivePage(DocumentOptions::kSpacePage);
        Type(SpinText(sheet, CAbstaendePage::kIdStaffDistance), "90");
        // Changing the page checks the one being left, so this also puts the 90 just typed to the
        // test; it lies within 80 to 130 and the change goes through.
        options.SetActivePage(DocumentOptions::kTitlePage);
    }

    std::pair<int, int> TimeSignature() const {
        int numerator = 0;
        int denominator = 0;
        doc->GetTaktart(numerator, denominator);
        return {numerator, denominator};
    }
};

TEST_F(OptionsSheetTest, FillsThePagesFromTheScore) {
    struct Case {
        int numerator;
        int denominator;
        int entry;
    };
    // Entries count from 1, and 0 stands for none. A denominator without an entry of its own
    // borrows a neighbour's: 3 and 5 use that of 4, 6 and 7 that of 8, 9 and 32 that of 16. The
    // negative numerators and a numerator of 0 have none.
    const Case cases[] = {{3, 1, 1}, {3, 2, 2},  {3, 3, 3},  {3, 4, 3}, {3, 5, 3},  {6, 6, 4},  {6, 7, 4},
                          {6, 8, 4}, {6, 16, 5}, {6, 32, 5}, {5, 9, 5}, {-1, 4, 0}, {-2, 2, 0}, {0, 4, 0}};
    doc->SetScoreTitle("Choral");
    doc->SetKey(Tonart(-3, true));
    doc->SetDistances(90, 200);
    for (const Case& c : cases) {
        doc->SetTimeSignature(c.numerator, c.denominator);
        // The sheet is not shown here: building it is enough to fill the page fields read below.
        DocumentOptions options(*doc, DocumentOptions::kTimePage, nullptr);
        EXPECT_EQ(options.TimePage().numerator, c.numerator);
        EXPECT_EQ(options.TimePage().denominatorEntry, c.entry) << c.numerator << "/" << c.denominator;
        EXPECT_EQ(options.TimePage().upbeat, -1);
        EXPECT_EQ(options.TitlePage().title, "Choral");
        EXPECT_EQ(options.KeyPage().key, -3);
        EXPECT_EQ(options.KeyPage().mode, 1);
        EXPECT_EQ(options.KeyPage().direction, 0);
        EXPECT_EQ(options.SpacePage().staffDistance, 90);
        EXPECT_EQ(options.SpacePage().systemDistance, 200);
    }
}

TEST_F(OptionsSheetTest, OpensOnTheRequestedPageAndShowsItsHelp) {
    struct Case {
        int page;
        int shown;
        int dialogId;
    };
    // Page numbers outside 0 to 3 open the first page: -1 and 7 both show index 0 with its help.
    const Case cases[] = {{0, 0, 127}, {1, 1, 122}, {2, 2, 123}, {3, 3, 223}, {-1, 0, 127}, {7, 0, 127}};
    for (const Case& c : cases) {
        // The recorder lives for the whole test, so the previous round's requests must go before
        // this round's are compared.
        help_.calls.clear();
        DocumentOptions options(*doc, c.page, nullptr);
        options.Sheet().show();
        EXPECT_EQ(options.Sheet().GetActiveIndex(), c.shown) << "page " << c.page;
        EXPECT_EQ(options.Sheet().windowTitle(), QStringLiteral("Document options"));
        Click(options.Sheet(), kIdHelpButton);
        QTest::keyClick(&options.Sheet(), Qt::Key_F1);
        // The button and F1 ask for the same topic, so this pair is expected twice.
        const std::pair<std::uint32_t, unsigned> expected{kHelpDialogBase + c.dialogId, kHelpContext};
        EXPECT_EQ(help_.calls, (std::vector<std::pair<std::uint32_t, unsigned>>{expected, expected}));
        options.Sheet().reject();
    }
}

TEST_F(OptionsSheetTest, CommonTimeOpensWithoutNumbersAndANumeratorGivesAWholeNoteBeat) {
    doc->SetTimeSignature(-1, 4);
    DocumentOptions options(*doc, DocumentOptions::kTimePage, nullptr);
    ASSERT_TRUE(Confirm(options, DocumentOptions::kTimePage, [&](QWidget& page) {
        EXPECT_EQ(Control<QComboBox>(page, CTaktPage::kIdNumerator)->currentIndex(), -1);
        EXPECT_EQ(Control<QComboBox>(page, CTaktPage::kIdDenominator)->currentIndex(), -1);
        EXPECT_EQ(CheckedTimeRadio(page), 133);
        // Index 2 of the numerators is 3. With no denominator chosen yet the page fills in 1, and
        // as no radio button stands for 3/1, 133 goes out.
        Choose(Control<QComboBox>(page, CTaktPage::kIdNumerator), 2);
        EXPECT_EQ(Control<QComboBox>(page, CTaktPage::kIdDenominator)->currentText(), QStringLiteral("1"));
        EXPECT_EQ(CheckedTimeRadio(page), 0);
    }));
    EXPECT_EQ(TimeSignature(), std::make_pair(3, 1));
}

TEST_F(OptionsSheetTest, ADenominatorWithoutNumeratorGivesOne) {
    doc->SetTimeSignature(-2, 2);
    DocumentOptions options(*doc, DocumentOptions::kTimePage, nullptr);
    ASSERT_TRUE(Confirm(options, DocumentOptions::kTimePage, [&](QWidget& page) {
        EXPECT_EQ(CheckedTimeRadio(page), 134);
        // Index 2 of the denominators is 4; the empty numerator becomes 1, so 1/4 is written.
        Choose(Control<QComboBox>(page, CTaktPage::kIdDenominator), 2);
        EXPECT_EQ(Control<QComboBox>(page, CTaktPage::kIdNumerator)->currentText(), QStringLiteral("1"));
    }));
    EXPECT_EQ(TimeSignature(), std::make_pair(1, 4));
}

TEST_F(OptionsSheetTest, RadioButtonsFollowTheNumbers) {
    struct Case {
        int numerator;
        int denominator;
        int checked;
    };
    // Both numbers must match a button: 4/2 shares only its 4 with 4/4, and 3/8 only its 3 with
    // 3/4, so nothing is checked.
    const Case cases[] = {{2, 4, 103}, {3, 4, 104}, {4, 4, 105}, {6, 8, 0}, {5, 4, 0}, {4, 2, 0}, {3, 8, 0}};
    for (const Case& c : cases) {
        doc->SetTimeSignature(c.numerator, c.denominator);
        DocumentOptions options(*doc, DocumentOptions::kTimePage, nullptr);
        options.Sheet().show();
        const QWidget& page = options.TimePage();
        EXPECT_EQ(CheckedTimeRadio(page), c.checked) << c.numerator << "/" << c.denominator;
        EXPECT_EQ(Control<QComboBox>(page, CTaktPage::kIdNumerator)->currentText(),
                  QString::number(c.numerator));
        EXPECT_EQ(Control<QComboBox>(page, CTaktPage::kIdDenominator)->currentText(),
                  QString::number(c.denominator));
        options.Sheet().reject();
    }
}

TEST_F(OptionsSheetTest, RadioButtonsWriteTheirTimeSignature) {
    // Common time and alla breve are stored with the denominators 4 and 2, so that they are stored
    // at all and give bars of a whole note.
    struct Case {
        int radio;
        int numerator;
        int denominator;
        bool combosEmpty;
    };
    const Case cases[] = {
        {103, 2, 4, false}, {104, 3, 4, false}, {105, 4, 4, false}, {133, -1, 4, true}, {134, -2, 2, true}};
    for (const Case& c : cases) {
        // 6/8 matches no button and fills both boxes, so each click has to change something, and
        // boxes found empty afterwards were emptied by it.
        doc->SetTimeSignature(6, 8);
        DocumentOptions options(*doc, DocumentOptions::kTimePage, nullptr);
        ASSERT_TRUE(Confirm(options, DocumentOptions::kTimePage, [&](QWidget& page) {
            Click(page, c.radio);
            EXPECT_EQ(Control<QComboBox>(page, CTaktPage::kIdNumerator)->currentIndex() < 0, c.combosEmpty);
            EXPECT_EQ(Control<QComboBox>(page, CTaktPage::kIdDenominator)->currentIndex() < 0, c.combosEmpty);
        }));
        EXPECT_EQ(TimeSignature(), std::make_pair(c.numerator, c.denominator)) << c.radio;
        // Counted in sixteenths: 3/4 gives 3 * 16 / 4 = 12, while the two signatures with negative
        // numerators give a whole note, 16.
        EXPECT_EQ(doc->GetBarLength16(), c.numerator > 0 ? c.numerator * 16 / c.denominator : 16);
    }
}

TEST_F(OptionsSheetTest, UnusualTimeSignaturesStayWhenOnlyTheTitleChanges) {
    const std::pair<int, int> cases[] = {{6, 32}, {3, 3}, {24, 16}, {7, 6}};
    for (const auto& [numerator, denominator] : cases) {
        doc->SetTimeSignature(numerator, denominator);
        DocumentOptions options(*doc, DocumentOptions::kTitlePage, nullptr);
        ASSERT_TRUE(Confirm(options, DocumentOptions::kTitlePage, [&](QWidget& page) {
            Type(Control<QLineEdit>(page, CTitelPage::kIdTitle), "New title");
        }));
        EXPECT_EQ(doc->GetScoreTitle(), "New title");
        EXPECT_EQ(TimeSignature(), std::make_pair(numerator, denominator));
    }
}

TEST_F(OptionsSheetTest, ResetBarLinesRedrawsThemFromTheUpbeat) {
    struct Case {
        bool reset;
        QString upbeat;
        std::vector<unsigned int> barLines;
    };
    // The upbeat counts sixteenths of 3 time units each: 8 puts the first line at 24, 4 at 12 and
    // 32 at 96, and further lines follow every 48 as far as the end at 192. An empty field and 0
    // both begin with a full bar, and blanks around the number are ignored. Without the reset the
    // lines at 30 and 120 stay.
    const Case cases[] = {
        {false, QStringLiteral("8"), {30, 120}},         {true, QString(), {48, 96, 144, 192}},
        {true, QStringLiteral("8"), {24, 72, 120, 168}}, {true, QStringLiteral("0"), {48, 96, 144, 192}},
        {true, QStringLiteral("32"), {96, 144, 192}},    {true, QStringLiteral(" 4 "), {12, 60, 108, 156}},
    };
    for (const Case& c : cases) {
        doc->OnNewDocument();
        for (int i = 0; i < 4; ++i) {
            AddNote(0, 0, 14, 48);
        }
        // Neither 30 nor 120 is a multiple of 48, so lines that were kept can be told from lines
        // drawn again.
        doc->InsertTaktstrich(30, CTaktstrich::kPlain, true);
        doc->InsertTaktstrich(120, CTaktstrich::kPlain, true);
        DocumentOptions options(*doc, DocumentOptions::kTimePage, nullptr);
        ASSERT_TRUE(Confirm(options, DocumentOptions::kTimePage, [&](QWidget& page) {
            auto* upbeat = Control<QLineEdit>(page, CTaktPage::kIdUpbeat);
            // The field is enabled only by the reset box, so the click has to come before the
            // typing. In the case without a reset the 8 is never typed.
            EXPECT_FALSE(upbeat->isEnabled());
            if (c.reset) {
                Click(page, CTaktPage::kIdResetBarLines);
                EXPECT_TRUE(upbeat->isEnabled());
                Type(upbeat, c.upbeat);
            }
        }));
        EXPECT_EQ(BarLineTimes(), c.barLines) << c.reset << " \"" << c.upbeat.toStdString() << '"';
    }
}

// A score whose phrases end on rests, in every voice, its bar lines drawn again from the time page:
// the rests cut at the new bar lines keep their fermatas on their last pieces, so every phrase ends where
// it did; Undo gives the score back and Redo the bar lines drawn again, fermatas and all.
TEST_F(OptionsSheetTest, ResetBarLinesKeepsThePhraseEndsOnRests) {
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        // A negative length is a rest. Notes start at 0, 12 and 24, a rest runs from 36 to 60, a
        // note from 60 to 96 and a rest from 96 to 108; the line at 48 therefore cuts the first
        // rest, while the one at 96 falls between two entries.
        for (const int length : {12, 12, 12, -24, 36, -12}) {
            if (length > 0) {
                AddNote(v, 0, 14, length);
            } else {
                AddRest(v, -length);
                // Set straight on the rest just added, the last entry of its voice, and ahead of
                // taking the state that Undo is measured against.
                doc->GetNotePause(v, doc->GetNotePauseCount(v) - 1).fermata = 1;
            }
        }
    }
    doc->InsertTaktstrich(30, CTaktstrich::kPlain, true);
    doc->InsertTaktstrich(120, CTaktstrich::kPlain, true);
    const std::string before = UndoneState(*doc);
    DocumentOptions options(*doc, DocumentOptions::kTimePage, nullptr);
    ASSERT_TRUE(Confirm(options, DocumentOptions::kTimePage,
                        [](QWidget& page) { Click(page, CTaktPage::kIdResetBarLines); }));
    ASSERT_EQ(BarLineTimes(), (std::vector<unsigned int>{48, 96}));
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        EXPECT_EQ(FermataEnds(*doc, v), (std::vector<int>{60, 108})) << "voice " << v;
        // Entry 3 is the piece from 36 to 48; the other piece, 48 to 60, carries the fermata and
        // gives the phrase end at 60.
        EXPECT_EQ(doc->GetNotePause(v, 3).length, 12) << "the rest across the bar line is cut there";
    }
    const std::string after = UndoneState(*doc);
    // One Undo is enough here, because the time signature did not change and only the bar lines
    // made a step.
    doc->Undo();
    EXPECT_EQ(StateDifference(UndoneState(*doc), before), "");
    doc->Redo();
    EXPECT_EQ(StateDifference(UndoneState(*doc), after), "");
}

// The harmonised chorale drawn again in 3/4 from the time page: the bar line at quarter 6 cuts the
// soprano's half rest where no voice has an onset; the new onset gets an empty symbol and every symbol stays
// under its chord. Back in 4/4 the rests are one again and no symbol is left over. Each OK is undone exactly
// (the time signature and the bar lines one step each).
TEST_F(OptionsSheetTest, ResetBarLinesKeepsEverySymbolUnderItsChord) {
    TestLayouter layouter;
    // Declared after the layouter, so it is destroyed before the object whose address it was
    // given.
    const ScopedScoreLayouter scope(&layouter);
    // Lays the score out before each reading, so the list reflects the bar lines and rests as they
    // are now and not as they were at an earlier layout.
    const auto chords = [&] {
        LayOutLikeTheWindow(*doc, layouter);
        return ChordList(*doc);
    };
    WriteChoraleWithAHalfRest(*doc);
    ASSERT_EQ(chords(), kChoraleChords);
    const std::string before = UndoneState(*doc);
    // Builds a new sheet on each call, since the pages take their values from the score at that
    // moment.
    const auto rebar = [&](int radio) {
        DocumentOptions options(*doc, DocumentOptions::kTimePage, nullptr);
        return Confirm(options, DocumentOptions::kTimePage, [&](QWidget& page) {
            Click(page, radio);
            Click(page, CTaktPage::kIdResetBarLines);
        });
    };

    ASSERT_TRUE(rebar(104));
    ASSERT_EQ(TimeSignature(), std::make_pair(3, 4));
    // A quarter is 12, so 3/4 bars end at multiples of 36 and quarter 6 is the line at 72. The
    // empty symbol there takes the list from 12 entries to 13.
    EXPECT_EQ(chords(), "0:C 1:F 2:G 3:C 4:F 5:G 6:(empty) 7:C 8:Am 9:C 10:G 12:G 15:C");
    const std::string threeFour = UndoneState(*doc);

    ASSERT_TRUE(rebar(105));
    ASSERT_EQ(TimeSignature(), std::make_pair(4, 4));
    EXPECT_EQ(chords(), kChoraleChords);
    EXPECT_EQ(doc->GetFunktionCount(), 12) << "no symbol left over past the last onset";

    doc->Undo();
    doc->Undo();
    // Called for its layout alone: both saved states were taken from a score that had just been
    // laid out, so this one must be too before they are compared.
    chords();
    EXPECT_EQ(StateDifference(UndoneState(*doc), threeFour), "") << "back in 3/4";
    doc->Undo();
    doc->Undo();
    chords();
    EXPECT_EQ(StateDifference(UndoneState(*doc), before), "") << "back in 4/4";
}

// An upbeat the page cannot take is refused as the other fields' values are: the message, the sheet
// stays open on the page with the entry selected, and the bar lines stay as they were.
TEST_F(OptionsSheetTest, AnUpbeatOutsideItsRangeIsRefusedWithAMessage) {
    // 33 and -1 lie just outside the range, 4x and 8.5 merely begin with a valid number, and the
    // last entry does not fit a 32-bit integer. An entry that can be read only in part counts as
    // wrong.
    const QString refused[] = {QStringLiteral("99"),  QStringLiteral("33"),         QStringLiteral("-1"),
                               QStringLiteral("-5"),  QStringLiteral("abc"),        QStringLiteral("4x"),
                               QStringLiteral("8.5"), QStringLiteral("99999999999")};
    for (const QString& upbeat : refused) {
        SCOPED_TRACE(upbeat.toStdString());
        doc->OnNewDocument();
        FourBars();
        const std::vector<unsigned int> barLines = BarLineTimes();
        // Messages would otherwise pile up over the rounds, and the counts of one and two below
        // would fail.
        presenter_.shown.clear();
        DocumentOptions options(*doc, DocumentOptions::kTimePage, nullptr);
        QWidget& page = *options.Sheet().GetPage(DocumentOptions::kTimePage);
        const bool closed = Confirm(options, DocumentOptions::kTimePage, [&](QWidget& shown) {
            Click(shown, CTaktPage::kIdResetBarLines);
            Type(Control<QLineEdit>(shown, CTaktPage::kIdUpbeat), upbeat);
        });
        EXPECT_FALSE(closed) << "the sheet stays open";
        EXPECT_TRUE(options.Sheet().isVisible());
        EXPECT_EQ(presenter_.shown, std::vector<std::string>{"Enter an integer between 0 and 32."});
        auto* edit = Control<QLineEdit>(page, CTaktPage::kIdUpbeat);
        EXPECT_EQ(edit->selectedText(), edit->text()) << "the entry is kept, ready to be typed over";
        // Leaving the page by its tab is refused the same way.
        options.Sheet().SetActivePage(DocumentOptions::kTitlePage);
        EXPECT_EQ(options.Sheet().GetActiveIndex(), DocumentOptions::kTimePage);
        EXPECT_EQ(presenter_.shown.size(), 2u);
        EXPECT_EQ(BarLineTimes(), barLines);
        options.Sheet().reject();
    }
}

TEST_F(OptionsSheetTest, SpacePageChecksItsRangesAndKeepsTheSheetOpen) {
    DocumentOptions options(*doc, DocumentOptions::kSpacePage, nullptr);
    options.Sheet().show();
    QWidget& page = options.SpacePage();
    QLineEdit* staff = SpinText(page, CAbstaendePage::kIdStaffDistance);
    QLineEdit* system = SpinText(page, CAbstaendePage::kIdSystemDistance);
    ASSERT_NE(staff, nullptr);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(staff->text(), QStringLiteral("110"));
    // 79 here and 211 further down each miss their range by one.
    Type(staff, "79");
    Click(options.Sheet(), kIdOkButton);
    EXPECT_TRUE(options.Sheet().isVisible());
    EXPECT_EQ(presenter_.shown, std::vector<std::string>{"Enter an integer between 80 and 130."});
    // Leaving the page by its tab is refused the same way.
    options.Sheet().SetActivePage(DocumentOptions::kTitlePage);
    EXPECT_EQ(options.Sheet().GetActiveIndex(), DocumentOptions::kSpacePage);
    EXPECT_EQ(presenter_.shown.size(), 2u);
    // This puts a valid staff distance back, so that the next OK can get as far as complaining
    // about the system distance.
    Click(page, CAbstaendePage::kIdStandard);
    EXPECT_EQ(staff->text(), QStringLiteral("110"));
    Type(system, "211");
    Click(options.Sheet(), kIdOkButton);
    EXPECT_EQ(presenter_.shown.back(), "Enter an integer between 100 and 210.");
    Type(system, "205");
    Type(staff, "85");
    Click(options.Sheet(), kIdOkButton);
    ASSERT_EQ(options.Sheet().result(), QDialog::Accepted);
    options.WriteTo(*doc);
    EXPECT_EQ(doc->GetStaffDistance(), 85);
    EXPECT_EQ(doc->GetSystemDistance(), 205);
}

TEST_F(OptionsSheetTest, DistancesAreNeitherUndoneNorMarkedModified) {
    doc->SetModifiedFlag(false);
    const int snapshots = doc->GetUndoSnapshotCount();
    doc->SetDistances(95, 150);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->GetUndoSnapshotCount(), snapshots);
    EXPECT_EQ(doc->GetStaffDistance(), 95);
    EXPECT_EQ(doc->GetSystemDistance(), 150);
}

TEST_F(OptionsSheetTest, CancelAfterEditsOnEveryPageChangesNothing) {
    FourBars();
    doc->SetScoreTitle("Old");
    // Cleared once the score is built, so a flag found set at the end can only come from the
    // dialog.
    doc->SetModifiedFlag(false);
    const int snapshots = doc->GetUndoSnapshotCount();
    const std::vector<unsigned int> barLines = BarLineTimes();
    // The call returns only when the sheet closes, so the edits have to run from the timer that
    // WithModal starts beforehand.
    const bool accepted =
        WithModal<bool>([&] { return EditDocumentOptions(*doc, DocumentOptions::kTitlePage, nullptr); },
                        [&](QWidget& sheet) {
                            EditEveryPage(sheet);
                            Click(sheet, kIdCancelButton);
                        });
    EXPECT_FALSE(accepted);
    EXPECT_EQ(doc->GetScoreTitle(), "Old");
    EXPECT_EQ(doc->GetKey(), Tonart());
    EXPECT_EQ(TimeSignature(), std::make_pair(4, 4));
    EXPECT_EQ(BarLineTimes(), barLines);
    // Distances touch neither the modified flag nor the undo snapshots, so only this check would
    // notice a staff distance written in spite of Cancel.
    EXPECT_EQ(doc->GetStaffDistance(), 110);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->GetUndoSnapshotCount(), snapshots);
}

TEST_F(OptionsSheetTest, OkWritesEachStepAsOneUndo) {
    FourBars();
    doc->SetScoreTitle("Old");
    const bool accepted =
        WithModal<bool>([&] { return EditDocumentOptions(*doc, DocumentOptions::kTitlePage, nullptr); },
                        [&](QWidget& sheet) {
                            EditEveryPage(sheet);
                            Click(sheet, kIdOkButton);
                        });
    ASSERT_TRUE(accepted);
    EXPECT_EQ(doc->GetScoreTitle(), "New");
    EXPECT_EQ(doc->GetKey(), Tonart(1, true));
    EXPECT_EQ(doc->GetStaffDistance(), 90);
    EXPECT_EQ(TimeSignature(), std::make_pair(3, 4));
    // 3/4 bars are 36 long; after 180 the next line would be at 216, past the end of the notes at
    // 192.
    EXPECT_EQ(BarLineTimes(), (std::vector<unsigned int>{36, 72, 108, 144, 180}));
    EXPECT_EQ(doc->GetLastActionCode(), CVarnelDoc::kUndoBarline);

    // Steps were written in the order title, key, time signature, bar lines, and Undo takes them
    // back from the end. The first one therefore leaves the old lines under the new 3/4, and it
    // takes four to bring the old title back.
    doc->Undo();
    EXPECT_EQ(BarLineTimes(), (std::vector<unsigned int>{48, 96, 144, 192}));
    EXPECT_EQ(TimeSignature(), std::make_pair(3, 4));
    doc->Undo();
    EXPECT_EQ(TimeSignature(), std::make_pair(4, 4));
    EXPECT_EQ(doc->GetKey(), Tonart(1, true));
    doc->Undo();
    EXPECT_EQ(doc->GetKey(), Tonart());
    EXPECT_EQ(doc->GetScoreTitle(), "New");
    doc->Undo();
    EXPECT_EQ(doc->GetScoreTitle(), "Old");
}

TEST_F(OptionsSheetTest, DirectionChoosesHowTheNotesMove) {
    struct Case {
        int radio;
        int transposition;
    };
    const Case cases[] = {{131, 1}, {132, -1}, {133, 0}};
    for (const Case& c : cases) {
        doc->OnNewDocument();
        AddNote(0, 0, 14, 48);
        // The twin gets the same note and changes key by a direct call with no dialog in between,
        // so it supplies the line and pitch that the sheet has to reproduce.
        CVarnelDoc twin;
        twin.OnNewDocument();
        twin.InsertNote(0, 0, 0, 0, 14, 48, false, 0);
        twin.ChangeKey(Tonart(2, false), c.transposition);
        DocumentOptions options(*doc, DocumentOptions::kKeyPage, nullptr);
        ASSERT_TRUE(Confirm(options, DocumentOptions::kKeyPage, [&](QWidget& page) {
            // Button 103 has index 2, two sharps, which is the key the twin was given.
            Click(page, 103);
            Click(page, c.radio);
        }));
        EXPECT_EQ(doc->GetKey(), Tonart(2, false));
        EXPECT_EQ(doc->GetNotePause(0, 0).line, twin.GetNotePause(0, 0).line) << c.radio;
        EXPECT_EQ(doc->GetNotePause(0, 0).pitch, twin.GetNotePause(0, 0).pitch) << c.radio;
    }
}

} // namespace
