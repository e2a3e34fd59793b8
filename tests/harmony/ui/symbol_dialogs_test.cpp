// The harmony-symbol dialogs driven as a user drives them: typing, focus moves, buttons.
#include "document/ui/CFunktDlg.h"
#include "document/ui/CGeneralbassDlg.h"
#include "document/ui/CJazzBezeichnungDlg.h"
#include "document/ui/CRomanDlg.h"
#include "document/ui/CStufenDlg.h"
#include "model/app/StringTable.h"
#include "tests/harmony/ui/SymbolDialogFixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QToolButton>

namespace {

using FunktTest = SymbolDialogTest;

// ---- Function theory ----

TEST_F(FunktTest, TypedFieldsAreReadShownAndStored) {
    // One row is one run of the dialog: start is loaded, entries are typed, and stored is compared
    // as a whole, so a rule that changes a field not named in the row fails it too.
    struct Case {
        const char* name;
        FunktionFields start;
        std::vector<Entry> entries;
        std::vector<std::pair<int, const char*>> shown; // what the edits show before OK
        FunktionFields stored;
    };
    // Rows that fill just the bass, an added tone or the inter edit need a function to begin with,
    // because a symbol without one is reset when the dialog opens.
    const FunktionFields s{.function_type = CFunktionStandard::kSubdominant};
    const FunktionFields t{.function_type = CFunktionStandard::kTonic};
    const FunktionFields d{.function_type = CFunktionStandard::kDominant};
    // A parallel letter is kept here when its case differs from the function letter: "Dp" gives
    // parallel 2 and "tP" 1, while "dp" loses its p and is shown as "d ". A D in the inter edit
    // over a dominant folds into "DD" and leaves inter empty, but "Sp" stays there as inter 4. A
    // lone 7 from the first edit is stored in z2; typing 5 and then 7 gives z1 = 7 and z2 = 5.
    const Case cases[] = {
        {"Dp",
         t,
         {{CFunktDlg::kIdFunction, "Dp"}},
         {{CFunktDlg::kIdFunction, "Dp"}},
         FunktionFields{.function_type = CFunktionStandard::kDominant, .parallel = 2}},
        {"tP",
         t,
         {{CFunktDlg::kIdFunction, "tP"}},
         {{CFunktDlg::kIdFunction, "tP"}},
         FunktionFields{.function_type = CFunktionStandard::kMinorTonic, .parallel = 1}},
        {"Tg",
         t,
         {{CFunktDlg::kIdFunction, "Tg"}},
         {{CFunktDlg::kIdFunction, "Tg"}},
         FunktionFields{.function_type = CFunktionStandard::kTonic, .parallel = 4}},
        {"dp",
         t,
         {{CFunktDlg::kIdFunction, "dp"}},
         {{CFunktDlg::kIdFunction, "d "}},
         FunktionFields{.function_type = CFunktionStandard::kMinorDominant}},
        {"blank D",
         t,
         {{CFunktDlg::kIdFunction, " D"}},
         {{CFunktDlg::kIdFunction, "D "}},
         FunktionFields{.function_type = CFunktionStandard::kDominant}},
        {"DD",
         t,
         {{CFunktDlg::kIdFunction, "DD"}},
         {{CFunktDlg::kIdFunction, "DD"}},
         FunktionFields{.function_type = CFunktionStandard::kDoubleDominant}},
        {"D of D",
         d,
         {{CFunktDlg::kIdInter, "D"}},
         {{CFunktDlg::kIdFunction, "DD"}, {CFunktDlg::kIdInter, ""}},
         FunktionFields{.function_type = CFunktionStandard::kDoubleDominant}},
        {"D of S",
         d,
         {{CFunktDlg::kIdInter, "Sp"}},
         {{CFunktDlg::kIdInter, "Sp"}},
         FunktionFields{.function_type = CFunktionStandard::kDominant, .inter = 4}},
        {"7 raised",
         t,
         {{CFunktDlg::kIdAddedTone1, "7<"}},
         {{CFunktDlg::kIdAddedTone1, "7<"}},
         FunktionFields{
             .function_type = CFunktionStandard::kTonic, .z2 = 7, .alt2 = CFunktionStandard::kRaised}},
        {"blank 7",
         t,
         {{CFunktDlg::kIdAddedTone1, " 7"}},
         {{CFunktDlg::kIdAddedTone1, "7"}},
         FunktionFields{.function_type = CFunktionStandard::kTonic, .z2 = 7}},
        {"n over S",
         s,
         {{CFunktDlg::kIdAddedTone1, "n"}},
         {{CFunktDlg::kIdAddedTone1, ""}, {CFunktDlg::kIdAddedTone2, "n"}},
         FunktionFields{.function_type = CFunktionStandard::kSubdominant, .z2 = 15}},
        {"n over T",
         t,
         {{CFunktDlg::kIdAddedTone1, "n"}},
         {{CFunktDlg::kIdAddedTone1, ""}, {CFunktDlg::kIdAddedTone2, ""}},
         FunktionFields{.function_type = CFunktionStandard::kTonic}},
        {"same tone twice",
         t,
         {{CFunktDlg::kIdAddedTone1, "7"}, {CFunktDlg::kIdAddedTone2, "7"}},
         {{CFunktDlg::kIdAddedTone1, "7"}, {CFunktDlg::kIdAddedTone2, ""}},
         FunktionFields{.function_type = CFunktionStandard::kTonic, .z2 = 7}},
        {"5 then 7",
         d,
         {{CFunktDlg::kIdAddedTone1, "5"}, {CFunktDlg::kIdAddedTone2, "7"}},
         {{CFunktDlg::kIdAddedTone1, "5"}, {CFunktDlg::kIdAddedTone2, "7"}},
         FunktionFields{.function_type = CFunktionStandard::kDominant, .z1 = 7, .z2 = 5}},
        {"bass",
         t,
         {{CFunktDlg::kIdBass, "3"}},
         {{CFunktDlg::kIdBass, "3"}},
         [] {
             // Function 1 is the tonic the row starts with; entering a bass must leave it as it
             // was.
             FunktionFields f;
             f.function_type = 1;
             f.bass = 3;
             return f;
         }()},
    };
    for (const Case& c : cases) {
        CFunktDlg dialog(doc.get());
        // The fields go in before show(), since opening is what copies them into the edits.
        dialog.fields = c.start;
        dialog.show();
        EnterAll(dialog, c.entries, c.shown, c.name);
        Press(dialog, kIdOkButton);
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << c.name;
        EXPECT_EQ(dialog.fields, c.stored) << c.name;
        // OK, Previous and Next all end with Accepted, so 0 is what marks a plain OK.
        EXPECT_EQ(dialog.direction, 0) << c.name;
    }
}

TEST_F(FunktTest, OpeningShowsTheFieldsAndResetsAnEmptySymbol) {
    CFunktDlg dialog(doc.get());
    // Function 6 with parallel 3 reads "dG", the mirror image of "Dp": lower-case function,
    // upper-case parallel.
    dialog.fields.function_type = 6;
    dialog.fields.parallel = 3;
    dialog.fields.bass = 5;
    // On opening, z1 fills the first added-tone edit and z2 the second. Alteration 0 adds ">" to
    // the 9, while the 7 keeps its default alteration and is shown bare.
    dialog.fields.z1 = 9;
    dialog.fields.alt1 = 0;
    dialog.fields.z2 = 7;
    dialog.fields.shortened = 1;
    dialog.show();
    EXPECT_EQ(Shown(dialog, CFunktDlg::kIdFunction), "dG");
    EXPECT_EQ(Shown(dialog, CFunktDlg::kIdBass), "5");
    EXPECT_EQ(Shown(dialog, CFunktDlg::kIdAddedTone1), "9>");
    EXPECT_EQ(Shown(dialog, CFunktDlg::kIdAddedTone2), "7");
    EXPECT_TRUE(Control<QCheckBox>(dialog, CFunktDlg::kIdShorten)->isChecked());
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(LoadStringText(32841)));
    EXPECT_EQ(dialog.objectName(), QString::number(CFunktDlg::kDialogId));
    // Filling the edits from the fields must not count as an edit by the user.
    EXPECT_EQ(dialog.changed, 0);

    // No function is set here, so the symbol counts as empty. The 7 and the shorten flag are
    // dropped on opening, and OK then stores nothing but default values.
    CFunktDlg empty(doc.get());
    empty.fields.z1 = 7;
    empty.fields.shortened = 1;
    empty.show();
    EXPECT_EQ(Shown(empty, CFunktDlg::kIdAddedTone1), "");
    EXPECT_FALSE(Control<QCheckBox>(empty, CFunktDlg::kIdShorten)->isChecked());
    Press(empty, kIdOkButton);
    EXPECT_EQ(empty.fields, FunktionFields{});
}

// The rule is applied when OK closes the dialog, not at the click. With function 1 the box stays
// checked and changed becomes 1, yet the stored flag is 0; with function 3 the same steps store 1.
TEST_F(FunktTest, ShortenOnATonicIsClearedWhenTheDialogCloses) {
    CFunktDlg dialog(doc.get());
    dialog.fields.function_type = 1;
    dialog.show();
    Click(dialog, CFunktDlg::kIdShorten);
    EXPECT_TRUE(Control<QCheckBox>(dialog, CFunktDlg::kIdShorten)->isChecked());
    EXPECT_EQ(dialog.changed, 1);
    Press(dialog, kIdOkButton);
    EXPECT_EQ(dialog.fields.shortened, 0);

    CFunktDlg dominant(doc.get());
    dominant.fields.function_type = 3;
    dominant.show();
    Click(dominant, CFunktDlg::kIdShorten);
    Press(dominant, kIdOkButton);
    EXPECT_EQ(dominant.fields.shortened, 1);
}

TEST_F(FunktTest, AFocusLossWithoutTextChangeIsReadToo) {
    CFunktDlg dialog(doc.get());
    dialog.fields.function_type = 1;
    dialog.show();
    auto* edit = Control<QLineEdit>(dialog, CFunktDlg::kIdFunction);
    edit->setText(QStringLiteral("tp")); // no typing: the edit's own change signals stay silent
    // Losing the focus is enough to have the text read. "tp" gives function 4 with parallel 0,
    // because a lower-case p is not taken after a lower-case t, and the edit is rewritten to show
    // what was understood.
    Leave(edit);
    EXPECT_EQ(dialog.fields.function_type, 4);
    EXPECT_EQ(dialog.fields.parallel, 0);
    EXPECT_EQ(edit->text(), "t ");
    EXPECT_EQ(dialog.changed, 0) << "the dialog's own display is no change";
}

TEST_F(FunktTest, EnterReadsTheFocusedEditBeforeClosing) {
    CFunktDlg dialog(doc.get());
    dialog.fields.function_type = 1;
    dialog.show();
    auto* edit = Control<QLineEdit>(dialog, CFunktDlg::kIdFunction);
    edit->setFocus();
    Type(edit, QStringLiteral("Sp"));
    // Return arrives while the focus is still in the edit, so no focus loss has read "Sp" yet. The
    // dialog has to read it before accepting; otherwise function_type would still be 1 instead of
    // 2.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.fields.function_type, 2);
    EXPECT_EQ(dialog.fields.parallel, 2);
    EXPECT_EQ(dialog.changed, 1);
}

TEST_F(FunktTest, StepButtonsCloseWithOkAndADirection) {
    // Each pair is a button and the direction it must leave behind. Since all three close with
    // Accepted, direction alone tells them apart afterwards.
    const std::pair<int, int> cases[] = {
        {CFunktDlg::kIdPrevious, -1}, {CFunktDlg::kIdNext, 1}, {kIdOkButton, 0}};
    for (const auto& [id, direction] : cases) {
        CFunktDlg dialog(doc.get());
        dialog.fields.function_type = 1;
        dialog.show();
        auto* edit = Control<QLineEdit>(dialog, CFunktDlg::kIdBass);
        edit->setFocus();
        // There is no Leave() after the typing, so each button has to bring the pending 3 into
        // fields.bass on its own way out.
        Type(edit, QStringLiteral("3"));
        Press(dialog, id);
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << id;
        EXPECT_EQ(dialog.direction, direction) << id;
        EXPECT_EQ(dialog.fields.bass, 3) << id;
    }
}

TEST_F(FunktTest, CancelLeavesTheFieldsAndNothingIsReadAfterIt) {
    CFunktDlg dialog(doc.get());
    dialog.fields.function_type = 1;
    dialog.show();
    auto* edit = Control<QLineEdit>(dialog, CFunktDlg::kIdFunction);
    edit->setFocus();
    Type(edit, QStringLiteral("Dp"));
    Press(dialog, kIdCancelButton);
    // The focus loss comes after the dialog was rejected and must be ignored. If "Dp" were still
    // read at this point, function_type would turn from 1 into the dominant although the user
    // cancelled.
    Leave(edit);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(dialog.fields.function_type, 1);
}

TEST_F(FunktTest, InsertModeDisablesBackStepAndModulation) {
    // Three symbols give index 1 a neighbour on both sides, so the state of the Previous button
    // depends on insertFlag and not on the end of the list.
    AddSymbols(3);
    for (const int insert : {0, 1}) {
        CFunktDlg dialog(doc.get());
        dialog.symbolIndex = 1;
        dialog.insertFlag = insert;
        dialog.show();
        EXPECT_EQ(Enabled(dialog, CFunktDlg::kIdPrevious), insert == 0);
        EXPECT_EQ(Enabled(dialog, CAllgFunktionDlg::kIdModulation), insert == 0);
        EXPECT_TRUE(Enabled(dialog, CFunktDlg::kIdNext));
        // The title follows the same flag: text 32842 when inserting, 32841 when editing.
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(LoadStringText(insert != 0 ? 32842 : 32841)));
    }
}

// One dialog object can be shown repeatedly. Each show() has to reload the edits from fields and
// clear what the last run left behind, or a stale direction of 1 would look like another press of
// Next.
TEST_F(FunktTest, EachShowingOpensAfresh) {
    CFunktDlg dialog(doc.get());
    dialog.fields.function_type = 1;
    dialog.show();
    Press(dialog, CFunktDlg::kIdNext);
    EXPECT_EQ(dialog.direction, 1);
    dialog.fields.function_type = 3;
    dialog.fields.parallel = 2;
    // Set by hand so that the return to 0 in the second show() can be seen.
    dialog.changed = 1;
    dialog.show();
    EXPECT_EQ(dialog.direction, 0);
    EXPECT_EQ(dialog.changed, 0);
    EXPECT_EQ(Shown(dialog, CFunktDlg::kIdFunction), "Dp");
    Enter(dialog, CFunktDlg::kIdFunction, QStringLiteral("T"));
    Press(dialog, kIdOkButton);
    EXPECT_EQ(dialog.fields.function_type, 1);
}

TEST_F(FunktTest, TheWindowOpensAtItsPositionAndRecordsMoves) {
    CFunktDlg dialog(doc.get());
    // x and y work in both directions: they place the window on opening and take its new position
    // when it is moved.
    dialog.x = 120;
    dialog.y = 80;
    dialog.show();
    EXPECT_EQ(dialog.pos(), QPoint(120, 80));
    // With the flag at 0 after opening, the move that follows is recorded.
    EXPECT_EQ(dialog.moveTrackingOff, 0);
    dialog.move(300, 200);
    // Lets pending move events be handled before x and y are compared.
    QApplication::processEvents();
    EXPECT_EQ(dialog.x, 300);
    EXPECT_EQ(dialog.y, 200);
    Press(dialog, kIdOkButton);
    EXPECT_EQ(dialog.x, 300);
}

// ---- The Modulation button ----

TEST_F(FunktTest, ModulationSetsOrRemovesTheKeyChangeAfterTheSymbol) {
    // choice is the answer the chooser gives in place of a real modulation dialog: empty for
    // Cancel, otherwise a choice number, where 0 is C major and 1 is G major. closes says whether
    // the symbol dialog ends as a result.
    struct Case {
        const char* name;
        std::optional<int> choice;
        bool closes;
        std::vector<int> keys; // accidentals of the symbols' keys afterwards
    };
    // The three symbols start in C, with 0 accidentals each. Choosing G after symbol 1 inserts an
    // entry at index 2, so four entries remain and the keys read 0, 0, 1, 1. The other two rows
    // keep three entries, because nothing is inserted.
    const Case cases[] = {
        {"another key sets a modulation", 1, true, {0, 0, 1, 1}},
        {"Cancel changes nothing", std::nullopt, false, {0, 0, 0}},
        {"the same key changes nothing", 0, true, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        // The rows share one document, so the modulation set by the first row has to go before
        // three new symbols are added.
        doc->DeleteAllFunktionen();
        AddSymbols(3);
        CFunktDlg dialog(doc.get());
        dialog.symbolIndex = 1;
        dialog.fields.function_type = 1;
        dialog.SetModulationChooser(Chooser(c.choice));
        dialog.show();
        Press(dialog, CAllgFunktionDlg::kIdModulation);
        EXPECT_EQ(dialog.isVisible(), !c.closes) << c.name;
        // Any answer but Cancel closes the dialog as the Next button does, with direction 1, even
        // when the chosen key is the one already in force.
        EXPECT_EQ(dialog.direction, c.closes ? 1 : 0) << c.name;
        std::vector<int> keys;
        for (int n = 0; n < doc->GetFunktionCount(); ++n) {
            keys.push_back(doc->GetFunktionKey(n).accidentals);
        }
        EXPECT_EQ(keys, c.keys) << c.name;
        // After the Cancel row the dialog is still open and is closed here.
        dialog.reject();
    }
}

TEST_F(FunktTest, ChoosingTheKeyInForceRemovesTheModulationAfterTheSymbol) {
    AddSymbols(3);
    doc->SetModulationAt(Tonart(1, false), Tonart(), 2); // G major from symbol 2 on
    ASSERT_TRUE(doc->IsModulationAfter(1));
    // Counted after the modulation went in, so its entry is included. Choosing C major must take
    // out that one entry and leave the three symbols.
    const int count = doc->GetFunktionCount();
    CFunktDlg dialog(doc.get());
    dialog.symbolIndex = 1;
    dialog.SetModulationChooser(Chooser(0)); // C major, the key at symbol 1
    dialog.show();
    Press(dialog, CAllgFunktionDlg::kIdModulation);
    EXPECT_FALSE(doc->IsModulationAfter(1));
    EXPECT_EQ(doc->GetFunktionCount(), count - 1);
    EXPECT_EQ(dialog.direction, 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    // After a modulation the button is disabled and does nothing.
    CFunktDlg after(doc.get());
    after.symbolIndex = 2;
    doc->SetModulationAt(Tonart(1, false), Tonart(), 2);
    after.SetModulationChooser(Chooser(3));
    after.show();
    EXPECT_FALSE(Enabled(after, CAllgFunktionDlg::kIdModulation));
    Press(after, CAllgFunktionDlg::kIdModulation);
    // The single call comes from the first dialog; pressing the disabled button must not add a
    // second one.
    EXPECT_EQ(chooserCalls_, 1);
}

// ---- Roman numerals ----

using RomanTest = SymbolDialogTest;

TEST_F(RomanTest, TypedFieldsFollowTheRules) {
    // An inversion of 1 and a third of 1 mean that nothing special was entered. The second number
    // of an AddedTone is its alteration: 0 lowered, 1 plain, 2 raised, so {7, 2} is "7<".
    struct Case {
        const char* name;
        bool minor;
        std::vector<Entry> entries;
        std::vector<std::pair<int, const char*>> shown;
        int degree;
        int inversion;
        AddedTone added1;
        AddedTone added2;
        int third;
    };
    const Case cases[] = {
        {"iv", false, {{CRomanDlg::kIdDegree, "iv"}}, {{CRomanDlg::kIdDegree, "IV"}}, 4, 1, {}, {}, 1},
        {"four I",
         false,
         {{CRomanDlg::kIdDegree, "IIII"}},
         {{CRomanDlg::kIdDegree, "III"}},
         3,
         1,
         {},
         {},
         1}, // the limit stops the fourth
        {"V7", false, {{CRomanDlg::kIdDegree, "V7"}}, {{CRomanDlg::kIdDegree, ""}}, 0, 1, {}, {}, 1},
        {"d without 7 or 9",
         false,
         {{CRomanDlg::kIdDegree, "V"}, {CRomanDlg::kIdInversion, "d"}},
         {{CRomanDlg::kIdInversion, ""}},
         5,
         1,
         {},
         {},
         1},
        {"d with 7",
         false,
         {{CRomanDlg::kIdDegree, "V"}, {CRomanDlg::kIdAddedTone1, "7"}, {CRomanDlg::kIdInversion, "d"}},
         {{CRomanDlg::kIdInversion, "d"}},
         5,
         4,
         {},
         {7, 1},
         1},
        {"5 then 7",
         false,
         {{CRomanDlg::kIdDegree, "I"}, {CRomanDlg::kIdAddedTone1, "5"}, {CRomanDlg::kIdAddedTone2, "7<"}},
         {{CRomanDlg::kIdAddedTone1, "5"}, {CRomanDlg::kIdAddedTone2, "7<"}},
         1,
         1,
         {7, 2},
         {5, 1},
         1},
        {"raised third on I",
         false,
         {{CRomanDlg::kIdDegree, "I"}, {CRomanDlg::kIdThirdAlteration, "#"}},
         {{CRomanDlg::kIdThirdAlteration, ""}},
         1,
         1,
         {},
         {},
         1},
        {"raised third on II",
         false,
         {{CRomanDlg::kIdDegree, "II"}, {CRomanDlg::kIdThirdAlteration, "#"}},
         {{CRomanDlg::kIdThirdAlteration, "#"}},
         2,
         1,
         {},
         {},
         2},
        {"lowered third on I in minor",
         true,
         {{CRomanDlg::kIdDegree, "I"}, {CRomanDlg::kIdThirdAlteration, "b"}},
         {{CRomanDlg::kIdThirdAlteration, ""}},
         1,
         1,
         {},
         {},
         1},
    };
    for (const Case& c : cases) {
        CRomanDlg dialog(doc.get());
        // The mode decides which signs on the third are accepted, so the key is set before
        // anything is typed.
        dialog.key = Tonart(0, c.minor);
        dialog.show();
        EnterAll(dialog, c.entries, c.shown, c.name);
        // Checked before OK, so the typing itself must have set the flag. An entry that is refused
        // counts as well: the "V7" row ends with an empty edit and still has changed at 1.
        EXPECT_EQ(dialog.changed, 1) << c.name;
        Press(dialog, kIdOkButton);
        EXPECT_EQ(dialog.fields.degree, c.degree) << c.name;
        EXPECT_EQ(dialog.fields.inversion, c.inversion) << c.name;
        EXPECT_EQ(dialog.fields.added1, c.added1) << c.name;
        EXPECT_EQ(dialog.fields.added2, c.added2) << c.name;
        EXPECT_EQ(dialog.fields.thirdAlteration, c.third) << c.name;
    }
}

TEST_F(RomanTest, OpensWithTheSymbolOrEmptyAndTitlesByInsertFlag) {
    CRomanDlg dialog(doc.get());
    dialog.fields.degree = 6;
    // The two "b" texts expected below differ in meaning. For the root alteration, 0 is shown as a
    // flat; for the inversion, 2 is shown as the letter b, just as 4 belongs to d.
    dialog.fields.rootAlteration = 0;
    dialog.fields.thirdAlteration = 2;
    dialog.fields.inversion = 2;
    // On opening, added1 goes to the first edit even when it stands alone, whereas a single tone
    // typed there is stored in added2.
    dialog.fields.added1 = {9, 0};
    dialog.insertFlag = 1;
    dialog.show();
    EXPECT_EQ(Shown(dialog, CRomanDlg::kIdDegree), "VI");
    EXPECT_EQ(Shown(dialog, CRomanDlg::kIdRootAlteration), "b");
    EXPECT_EQ(Shown(dialog, CRomanDlg::kIdThirdAlteration), "#");
    EXPECT_EQ(Shown(dialog, CRomanDlg::kIdInversion), "b");
    EXPECT_EQ(Shown(dialog, CRomanDlg::kIdAddedTone1), "9>");
    // Text 32863 is the title for inserting; insertFlag also switches off the step back.
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(LoadStringText(32863)));
    EXPECT_FALSE(Enabled(dialog, CAllgFunktionDlg::kIdPrevious));
    Click(dialog, CRomanDlg::kIdShorten);
    EXPECT_EQ(dialog.changed, 1);
    Press(dialog, kIdOkButton);
    EXPECT_EQ(dialog.fields.shortened, 1);
}

// ---- Chord degrees ----

using StufenTest = SymbolDialogTest;

TEST_F(StufenTest, TypedFieldsFollowTheRules) {
    // figures holds three slots that are filled from the end, so a single figure sits in the last
    // one and the first two stay at their default.
    struct Case {
        const char* name;
        bool minor;
        std::vector<Entry> entries;
        std::vector<std::pair<int, const char*>> shown;
        int degree;
        std::array<AddedTone, 3> figures;
        int third;
    };
    // Case matters for these degrees: capitals give 1 to 7 and small letters add 7, so "VI" is 6
    // and "vi" is 6 + 7 = 13. Gaps between figures close: 7 in the first edit and 9 in the third
    // are stored as {}, 9, 7. A repeated figure is cleared from the later edit. On V a # is
    // refused in major, whose dominant triad has a major third already, and taken in minor.
    const Case cases[] = {
        {"vi", false, {{CStufenDlg::kIdDegree, "vi"}}, {{CStufenDlg::kIdDegree, "vi"}}, 13, {}, 1},
        {"VI", false, {{CStufenDlg::kIdDegree, "VI"}}, {{CStufenDlg::kIdDegree, "VI"}}, 6, {}, 1},
        {"9 raised",
         false,
         {{CStufenDlg::kIdDegree, "V"}, {CStufenDlg::kIdFigures[1], "9#"}},
         {{CStufenDlg::kIdFigures[1], "9#"}},
         5,
         {{{}, {}, {9, 2}}},
         1},
        {"13",
         false,
         {{CStufenDlg::kIdDegree, "V"}, {CStufenDlg::kIdFigures[0], "13"}},
         {{CStufenDlg::kIdFigures[0], "13"}},
         5,
         {{{}, {}, {13, 1}}},
         1},
        {"7, empty, 9",
         false,
         {{CStufenDlg::kIdDegree, "V"}, {CStufenDlg::kIdFigures[0], "7"}, {CStufenDlg::kIdFigures[2], "9"}},
         {},
         5,
         {{{}, {9, 1}, {7, 1}}},
         1},
        {"duplicate",
         false,
         {{CStufenDlg::kIdDegree, "V"}, {CStufenDlg::kIdFigures[0], "7"}, {CStufenDlg::kIdFigures[1], "7"}},
         {{CStufenDlg::kIdFigures[1], ""}},
         5,
         {{{}, {}, {7, 1}}},
         1},
        {"b third",
         false,
         {{CStufenDlg::kIdDegree, "VI"}, {CStufenDlg::kIdThirdAlteration, "b"}},
         {{CStufenDlg::kIdThirdAlteration, ""}},
         6,
         {},
         1},
        {"# on V in major",
         false,
         {{CStufenDlg::kIdDegree, "V"}, {CStufenDlg::kIdThirdAlteration, "#"}},
         {{CStufenDlg::kIdThirdAlteration, ""}},
         5,
         {},
         1},
        {"# on V in minor",
         true,
         {{CStufenDlg::kIdDegree, "V"}, {CStufenDlg::kIdThirdAlteration, "#"}},
         {{CStufenDlg::kIdThirdAlteration, "#"}},
         5,
         {},
         2},
    };
    for (const Case& c : cases) {
        CStufenDlg dialog(doc.get());
        dialog.key = Tonart(0, c.minor);
        dialog.show();
        EnterAll(dialog, c.entries, c.shown, c.name);
        Press(dialog, kIdOkButton);
        EXPECT_EQ(dialog.fields.degree, c.degree) << c.name;
        EXPECT_EQ(dialog.fields.figures, c.figures) << c.name;
        EXPECT_EQ(dialog.fields.thirdAlteration, c.third) << c.name;
        // The flag is 1 for refused entries too, such as the b on the third of VI.
        EXPECT_EQ(dialog.changed, 1) << c.name;
    }
}

TEST_F(StufenTest, OpensWithTheSymbolInItsCase) {
    CStufenDlg dialog(doc.get());
    // Degree 9 is 7 + 2 and therefore opens as a small "ii".
    dialog.fields.degree = 9;
    // Alterations 0 and 2 are written "b" and "#" in this dialog, where the function and Roman
    // dialogs use ">" and "<".
    dialog.fields.figures = {AddedTone{}, AddedTone{9, 0}, AddedTone{7, 2}};
    dialog.show();
    EXPECT_EQ(Shown(dialog, CStufenDlg::kIdDegree), "ii");
    EXPECT_EQ(Shown(dialog, CStufenDlg::kIdFigures[1]), "9b");
    EXPECT_EQ(Shown(dialog, CStufenDlg::kIdFigures[2]), "7#");
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(LoadStringText(32876)));
    EXPECT_TRUE(Enabled(dialog, CAllgFunktionDlg::kIdPrevious));
}

// ---- Jazz ----

using JazzTest = SymbolDialogTest;

TEST_F(JazzTest, RootAndBassAreReadInTheDialogsKey) {
    // degree is the step in the scale of the dialog's key, and shift says how far the root lies
    // from that step, so the same letter can give another result in another key. Degree 0 means
    // that no root was taken.
    struct Case {
        const char* name;
        Tonart key;
        const char* root;
        int degree;
        int shift;
        const char* shown;
    };
    // In C the fourth step is F, so "F#" becomes degree 4 with shift 1. "H" is the German name for
    // B natural: it is stored as degree 7 and shown as "B". In G flat, whose own C is flat, "C#"
    // is not taken; the edit is emptied and degree stays 0.
    const Case cases[] = {
        {"F sharp in C", Tonart(), "F#", 4, 1, "F#"},
        {"H is B", Tonart(), "H", 7, 0, "B"},
        {"between degrees in G flat", Tonart(-6, false), "C#", 0, 0, ""},
        {"nothing", Tonart(), "", 0, 0, ""},
        {"not a letter", Tonart(), "x", 0, 0, ""},
    };
    for (const Case& c : cases) {
        CJazzBezeichnungDlg dialog(doc.get());
        dialog.key = c.key;
        dialog.show();
        Enter(dialog, CJazzBezeichnungDlg::kIdRoot, QString::fromLatin1(c.root));
        EXPECT_EQ(Shown(dialog, CJazzBezeichnungDlg::kIdRoot), QString::fromLatin1(c.shown)) << c.name;
        // The same text goes into the bass, so one expected degree serves both edits. The bass
        // comes second because it depends on the root: without a root the other entries are
        // emptied.
        Enter(dialog, CJazzBezeichnungDlg::kIdBass, QString::fromLatin1(c.root));
        Press(dialog, kIdOkButton);
        EXPECT_EQ(dialog.fields.jazz_base, c.degree) << c.name;
        EXPECT_EQ(dialog.fields.jazz_base_shift, c.shift) << c.name;
        EXPECT_EQ(dialog.fields.jazz_bass, c.degree) << c.name;
        EXPECT_EQ(dialog.changed, 0) << "the jazz dialog records no change";
    }
}

TEST_F(JazzTest, SuffixesAreKeptAsTyped) {
    CJazzBezeichnungDlg dialog(doc.get());
    // A root is needed here, since the suffixes would otherwise be emptied on opening. Degree 5 in
    // the default key, C major, is shown as "G".
    dialog.fields.jazz_base = 5;
    dialog.fields.jazz_info1 = "m7";
    dialog.fields.jazz_info2 = "(b5)";
    dialog.show();
    EXPECT_EQ(Shown(dialog, CJazzBezeichnungDlg::kIdRoot), "G");
    auto* suffix = Control<QComboBox>(dialog, CJazzBezeichnungDlg::kIdSuffix);
    auto* alteration = Control<QComboBox>(dialog, CJazzBezeichnungDlg::kIdAlteration);
    EXPECT_EQ(suffix->currentText(), "m7");
    EXPECT_EQ(alteration->currentText(), "(b5)");
    EXPECT_EQ(suffix->count(), 22);
    EXPECT_EQ(alteration->count(), 14);
    // With "m7" selected, the typed text replaces it instead of being added to it.
    suffix->lineEdit()->selectAll();
    // Nine characters are typed, counting the blank, and the final y is the one that does not fit.
    QTest::keyClicks(suffix->lineEdit(), QStringLiteral("7alt b9xy"));
    EXPECT_EQ(suffix->currentText(), "7alt b9x") << "the limit is 8";
    suffix->lineEdit()->setFocus();
    // Return is sent from inside the combo box, so the new suffix has to be stored without the
    // focus leaving it first.
    QTest::keyClick(suffix->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.fields.jazz_info1, "7alt b9x");
    EXPECT_EQ(dialog.fields.jazz_info2, "(b5)");
    EXPECT_EQ(dialog.fields.jazz_base, 5);
}

TEST_F(JazzTest, AnEmptyRootEmptiesTheRest) {
    CJazzBezeichnungDlg dialog(doc.get());
    // jazz_base keeps its default, which stands for no root. The bass and suffix set here must
    // therefore not appear, although they hold values.
    dialog.fields.jazz_bass = 3;
    dialog.fields.jazz_info1 = "m7";
    dialog.insertFlag = 1;
    dialog.show();
    EXPECT_EQ(Shown(dialog, CJazzBezeichnungDlg::kIdBass), "");
    EXPECT_EQ(Control<QComboBox>(dialog, CJazzBezeichnungDlg::kIdSuffix)->currentText(), "");
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(LoadStringText(33129)));
    EXPECT_FALSE(Enabled(dialog, CAllgFunktionDlg::kIdPrevious));
    EXPECT_FALSE(Enabled(dialog, CAllgFunktionDlg::kIdModulation));
}

// ---- Figured bass ----

using GeneralbassTest = SymbolDialogTest;

TEST_F(GeneralbassTest, RowsAreNormalisedWhenANumberEditIsLeftAndStoredOnClosing) {
    struct Case {
        const char* name;
        std::vector<Entry> entries;                     // number edits
        std::vector<std::pair<int, int>> buttons;       // (row, button) chosen before the entries
        std::vector<std::pair<const char*, int>> shown; // rows from the bottom before OK
        int chordFlag;
        std::vector<std::string> figures;
    };
    // When a number edit is left, the rows are put in order from the bottom up: 6 below 4 becomes
    // 4 below 6. A plain 3 disappears next to a lone sharp, which stays as an accidental without
    // number. 15 is cut to 13, and the b of "7b" moves to button 2. A dash in one row clears the
    // others, moves to the bottom and turns chordFlag off, so no figures are stored.
    const Case cases[] = {
        {"6, 4, empty",
         {{CGeneralbassDlg::kIdNumbers[0], "6"}, {CGeneralbassDlg::kIdNumbers[1], "4"}},
         {},
         {{"4", 0}, {"6", 0}, {"", 0}},
         1,
         {"4", "6"}},
        {"sharp alone",
         {{CGeneralbassDlg::kIdNumbers[1], "3"}},
         {{0, 4}},
         {{"", 4}, {"", 0}, {"", 0}},
         1,
         {"#"}},
        {"15", {{CGeneralbassDlg::kIdNumbers[0], "15"}}, {}, {{"13", 0}, {"", 0}, {"", 0}}, 1, {"13"}},
        {"dash in the top row",
         {{CGeneralbassDlg::kIdNumbers[0], "6"}, {CGeneralbassDlg::kIdNumbers[2], "-"}},
         {},
         {{"-", 0}, {"", 0}, {"", 0}},
         0,
         {}},
        {"7b", {{CGeneralbassDlg::kIdNumbers[0], "7b"}}, {}, {{"7", 2}, {"", 0}, {"", 0}}, 1, {"7b"}},
    };
    for (const Case& c : cases) {
        CGeneralbassDlg dialog(doc.get());
        // A chord without figures opens with empty rows. With chordFlag at 0 the bottom row would
        // start with "-" instead.
        dialog.chordFlag = 1;
        dialog.show();
        // The buttons come first because leaving a number edit is what reorders the rows; the
        // entries that follow then work on rows with their accidentals already set.
        for (const auto& [row, button] : c.buttons) {
            Choose(dialog, row, button);
        }
        for (const Entry& entry : c.entries) {
            Enter(dialog, entry.id, QString::fromLatin1(entry.text));
        }
        for (int row = 0; row < 3; ++row) {
            EXPECT_EQ(Shown(dialog, CGeneralbassDlg::kIdNumbers[row]),
                      QString::fromLatin1(c.shown[row].first))
                << c.name << " row " << row;
            EXPECT_EQ(Chosen(dialog, row), c.shown[row].second) << c.name << " row " << row;
        }
        Press(dialog, kIdOkButton);
        EXPECT_EQ(dialog.chordFlag, c.chordFlag) << c.name;
        EXPECT_EQ(dialog.figures, c.figures) << c.name;
        // Entries in this dialog do not set changed, unlike those in the Roman and chord-degree
        // dialogs.
        EXPECT_EQ(dialog.changed, 0) << c.name;
    }
}

TEST_F(GeneralbassTest, OpensWithTheFiguresAndAnUnknownSuffixIsLost) {
    CGeneralbassDlg dialog(doc.get());
    dialog.chordFlag = 1;
    // Each figure is split into a number and an accidental button: "4+" gives 4 and button 6, "9x"
    // gives button 5. The letters after the 7 match no accidental, so that row opens with button
    // 0.
    dialog.figures = {"4+", "7abc", "9x"};
    dialog.insertFlag = 1;
    dialog.show();
    EXPECT_EQ(Shown(dialog, CGeneralbassDlg::kIdNumbers[0]), "4");
    EXPECT_EQ(Chosen(dialog, 0), 6);
    EXPECT_EQ(Shown(dialog, CGeneralbassDlg::kIdNumbers[1]), "7");
    EXPECT_EQ(Chosen(dialog, 1), 0);
    EXPECT_EQ(Chosen(dialog, 2), 5);
    EXPECT_TRUE(Enabled(dialog, CAllgFunktionDlg::kIdPrevious)) << "back steps stay possible when inserting";
    EXPECT_EQ(dialog.findChild<QWidget*>(QString::number(CAllgFunktionDlg::kIdModulation)), nullptr)
        << "no Modulation button";
    EXPECT_EQ(dialog.windowTitle(), "Figured bass");
    Press(dialog, CAllgFunktionDlg::kIdPrevious);
    EXPECT_EQ(dialog.direction, -1);
    // Stepping back stores the rows as OK does. The figures are rebuilt from the edits and
    // buttons, so "7abc" comes back as "7" although the user typed nothing.
    EXPECT_EQ(dialog.figures, (std::vector<std::string>{"4+", "7", "9x"}));
}

TEST_F(GeneralbassTest, EachRowIsOneChoiceAndTheAccidentalsAreMusicSigns) {
    CGeneralbassDlg dialog(doc.get());
    dialog.chordFlag = 1;
    dialog.show();
    // The second choice in row 1 must release the first one, while row 0 keeps its own selection
    // at button 0.
    Choose(dialog, 1, 2);
    Choose(dialog, 1, 4);
    EXPECT_EQ(Chosen(dialog, 1), 4);
    EXPECT_EQ(Chosen(dialog, 0), 0);
    for (int row = 0; row < 3; ++row) {
        for (int button = 0; button < figurerows::kButtonCount; ++button) {
            auto* tool = Control<QToolButton>(dialog, CGeneralbassDlg::ButtonId(row, button));
            ASSERT_NE(tool, nullptr);
            // Buttons 1 to 5 carry an icon; the others have none and are told apart by their text.
            const bool sign = button >= 1 && button <= 5;
            EXPECT_EQ(tool->icon().isNull(), !sign) << row << " " << button;
            if (!sign) {
                EXPECT_EQ(tool->text(), button == 0 ? "None" : "+");
            }
        }
    }
}

TEST_F(GeneralbassTest, ABassWithoutChordAndAnAnticipationShowTheirMarks) {
    CGeneralbassDlg without(doc.get());
    // chordFlag has priority over the figures: at 0 the 6 is hidden behind the "-", and OK empties
    // the list to match.
    without.chordFlag = 0;
    without.figures = {"6"};
    without.show();
    EXPECT_EQ(Shown(without, CGeneralbassDlg::kIdNumbers[0]), "-");
    EXPECT_EQ(Shown(without, CGeneralbassDlg::kIdNumbers[1]), "");
    Press(without, kIdOkButton);
    EXPECT_EQ(without.chordFlag, 0);
    EXPECT_TRUE(without.figures.empty());

    CGeneralbassDlg anticipation(doc.get());
    anticipation.chordFlag = 1;
    // An anticipation is shown as "/" in the bottom row. Entering a figure over it ends the
    // anticipation, so the flag returns to 0 and the 6 is stored as for an ordinary chord.
    anticipation.anticipation = 1;
    anticipation.show();
    EXPECT_EQ(Shown(anticipation, CGeneralbassDlg::kIdNumbers[0]), "/");
    Enter(anticipation, CGeneralbassDlg::kIdNumbers[0], QStringLiteral("6"));
    Press(anticipation, kIdOkButton);
    EXPECT_EQ(anticipation.anticipation, 0);
    EXPECT_EQ(anticipation.figures, std::vector<std::string>{"6"});
}

// The bottom row of an empty symbol shows "-" (a bass note without chord). Opening gives it the focus
// with its text selected, so that a figure typed at once replaces the mark.
TEST_F(GeneralbassTest, AFigureTypedAtOnceReplacesTheMarkOfAnEmptySymbol) {
    CGeneralbassDlg dialog(doc.get());
    dialog.LoadEmpty();
    dialog.show();
    dialog.activateWindow();
    // Keyboard focus depends on the window being active. Without this wait focusWidget() could
    // still be null when the key is sent.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    ASSERT_EQ(Shown(dialog, CGeneralbassDlg::kIdNumbers[0]), "-");
    // The key goes to the widget that has the focus, not to an edit looked up by its id, so the
    // test also fails if opening puts the focus elsewhere.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("6"));
    EXPECT_EQ(Shown(dialog, CGeneralbassDlg::kIdNumbers[0]), "6");
    Press(dialog, kIdOkButton);
    EXPECT_EQ(dialog.chordFlag, 1);
    EXPECT_EQ(dialog.figures, std::vector<std::string>{"6"});
    EXPECT_TRUE(presenter_.shown.empty());
}

// A row the dialog cannot read as a figure, a mark or an accidental is neither emptied when it is left
// nor replaced by another chord: OK names it in a message and the dialog stays open with the entry
// selected; once it is mended, OK stores it.
TEST_F(GeneralbassTest, AnEntryTheDialogCannotTakeIsKeptAndRefusedWithAMessage) {
    struct Case {
        int chordFlag; ///< 0: an empty symbol, whose bottom row shows "-"; 1: a triad, no figures shown
        int row;
        const char* typed; ///< appended to what the row shows, as typing after a click at its end does
        const char* mended;
        std::vector<std::string> figures;
    };
    // In the rows that start with chordFlag 0 the mark is already there, so typing "6" makes "-6",
    // which is no figure. The others start from an empty row and are refused for their form: an
    // accidental must follow its number, so "#6" is refused and "6#" taken, and a lone "+" needs a
    // number such as 5.
    const Case cases[] = {
        {0, 0, "6", "6", {"6"}},    {0, 0, "7b", "7b", {"7b"}}, {1, 1, "7q", "7", {"7"}},
        {1, 1, "#6", "6#", {"6#"}}, {1, 2, "6 4", "6", {"6"}},  {1, 1, "+", "5+", {"5+"}},
        {1, 2, "00", "0", {"0"}},   {1, 2, "6-", "6", {"6"}},   {1, 0, "/4", "4", {"4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The presenter is shared by all rows; a message left from the row before would spoil the
        // count of one below.
        presenter_.shown.clear();
        CGeneralbassDlg dialog(doc.get());
        dialog.chordFlag = c.chordFlag;
        dialog.show();
        auto* edit = Control<QLineEdit>(dialog, CGeneralbassDlg::kIdNumbers[c.row]);
        edit->setFocus();
        // Puts the cursor behind the text without a selection. Were the "-" still selected, the
        // typed figure would replace it and the entry would be a valid one.
        edit->end(false);
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        // Holds the whole row, for example "-6", not just the part typed. The message must quote
        // this full text and the selection must cover it.
        const QString typed = edit->text();
        Leave(edit);
        EXPECT_EQ(edit->text(), typed) << "leaving keeps the entry and says nothing";
        EXPECT_TRUE(presenter_.shown.empty());
        Press(dialog, kIdOkButton);
        EXPECT_TRUE(dialog.isVisible()) << "OK is refused";
        ASSERT_EQ(presenter_.shown.size(), 1u);
        EXPECT_NE(presenter_.shown[0].find('"' + typed.toStdString() + '"'), std::string::npos)
            << presenter_.shown[0];
        EXPECT_EQ(edit->text(), typed);
        EXPECT_EQ(edit->selectedText(), typed) << "ready to be typed over";
        // A refused OK must not store part of the input: chordFlag keeps its starting value and
        // the figures stay empty until the row is mended.
        EXPECT_EQ(dialog.chordFlag, c.chordFlag) << "nothing was taken";
        EXPECT_TRUE(dialog.figures.empty());
        Enter(dialog, CGeneralbassDlg::kIdNumbers[c.row], QString::fromLatin1(c.mended));
        Press(dialog, kIdOkButton);
        EXPECT_FALSE(dialog.isVisible());
        // Once a figure is stored the symbol has a chord, also in the rows that started as an
        // empty symbol with chordFlag 0.
        EXPECT_EQ(dialog.chordFlag, 1);
        EXPECT_EQ(dialog.figures, c.figures);
    }
}

TEST_F(GeneralbassTest, PositionIsNotRecorded) {
    CGeneralbassDlg dialog(doc.get());
    // For this dialog x and y are input alone: they place the window, but the later move to 200,
    // 210 is not written back as it is in the function dialog.
    dialog.x = 40;
    dialog.y = 50;
    dialog.show();
    EXPECT_EQ(dialog.pos(), QPoint(40, 50));
    dialog.move(200, 210);
    QApplication::processEvents();
    Press(dialog, kIdOkButton);
    EXPECT_EQ(dialog.x, 40);
    EXPECT_EQ(dialog.y, 50);
}

TEST_F(SymbolDialogTest, HelpAsksForTheDialogsTopic) {
    CFunktDlg funkt(doc.get());
    CRomanDlg roman(doc.get());
    CStufenDlg stufen(doc.get());
    CJazzBezeichnungDlg jazz(doc.get());
    CGeneralbassDlg generalbass(doc.get());
    const std::pair<QDialog*, int> dialogs[] = {{&funkt, CFunktDlg::kDialogId},
                                                {&roman, CRomanDlg::kDialogId},
                                                {&stufen, CStufenDlg::kDialogId},
                                                {&jazz, CJazzBezeichnungDlg::kDialogId},
                                                {&generalbass, CGeneralbassDlg::kDialogId}};
    for (const auto& [dialog, id] : dialogs) {
        dialog->show();
        // The recorder is shared by the five dialogs, so it is emptied before each press to leave
        // exactly one call to look at.
        help_.calls.clear();
        Press(*dialog, kIdHelpButton);
        ASSERT_EQ(help_.calls.size(), 1u) << id;
        // The help topic is the dialog id added to 0x20000, and the same id is the object name, so
        // changing a dialog's id changes both.
        EXPECT_EQ(help_.calls[0].first, 0x20000u + static_cast<unsigned>(id));
        EXPECT_EQ(dialog->objectName(), QString::number(id));
    }
}

} // namespace
