// The score view's context menus and harmony-symbol commands, driven through the view's dialog and
// menu seam: menus and their items, bar-line deletion, the edit, insert and evaluation loops, the
// modulation warning and the undo steps.
#include "document/ui/CAllgFunktionDlg.h"
#include "document/ui/CFunktDlg.h"
#include "document/ui/CGeneralbassDlg.h"
#include "document/ui/CJazzBezeichnungDlg.h"
#include "document/ui/CRomanDlg.h"
#include "document/ui/CStufenDlg.h"
#include "engine/ui/CAuswert.h"
#include "harmony/ui/CModulation.h"
#include "model/app/StringTable.h"
#include "tests/support/FunctionSymbols.h"
#include "tests/view/SymbolCommandsFixture.h"

#include <QLabel>
#include <QRadioButton>

namespace {

// The sum is 280. Clicks at this height are meant for the symbol row, while the tests that aim at
// a staff use 112 or 120. A different default staff distance would move the row away from this
// value.
constexpr int kSymbolRowY = 110 + 170; // below the staves at the default staff distance

// Expected texts are fetched from the string table by number, so the tests compare the view with
// the table and survive a change of wording there.
std::string Text(int id) {
    return LoadStringText(id);
}

// ---- Menus ----

TEST_F(SymbolCommandsTest, TheSymbolMenuFollowsTheAnnotationOfTheClickedSymbol) {
    // kind reaches the document only together with a non-empty annotation, so the 0 of the empty
    // cases is never passed on.
    struct Case {
        const char* name;
        std::string annotation;
        int kind;
        std::vector<MenuItem> items;
    };
    const std::vector<MenuItem> common = {{CVarnelView::kIdChordDescription, Text(32806), true},
                                          {CVarnelView::kIdChordDescriptionInsert, Text(32807), true},
                                          {CVarnelView::kIdChordDescriptionDelete, Text(32808), true},
                                          {CVarnelView::kIdEvaluate, Text(32809), true}};
    // Works on a copy, so that common stays as it is for the next case.
    const auto with = [&common](std::vector<MenuItem> tail) {
        std::vector<MenuItem> items = common;
        items.insert(items.end(), tail.begin(), tail.end());
        return items;
    };
    // The cases run in this order on one view: an empty annotation greys the last item as it stands.
    const Case cases[] = {
        {"cadence", "Plagal cadence", 1, with({{CVarnelView::kIdCadenceInfo, Text(32885), true}})},
        {"voice leading", "Fifth parallel", 2,
         with({{CVarnelView::kIdVoiceLeadingInfo, Text(33235), true},
               {CVarnelView::kIdCorrectVoiceLeading, "Correct voice leading...", true}})},
        {"none after voice leading", "", 0, with({{CVarnelView::kIdVoiceLeadingInfo, Text(33235), false}})},
        {"cadence again", "Authentic cadence", 1, with({{CVarnelView::kIdCadenceInfo, Text(32885), true}})},
        {"none after cadence", "", 0, with({{CVarnelView::kIdCadenceInfo, Text(32885), false}})},
    };
    // The numbers are function codes, one for each symbol from the left: 1 is T, 2 is S and 3 is
    // D. The same notation is used for MakeScore and Functions() in the other tests.
    MakeScore(4, {1, 2, 3, 1});
    for (const Case& c : cases) {
        // Takes away what the case before has set. The empty cases rely on this, since they write
        // no annotation of their own.
        doc->ClearFunktionAnnotations();
        if (!c.annotation.empty()) {
            doc->SetFunktionAnnotation(1, 2, c.annotation, 0xFFFF40FFu, c.kind);
        }
        // Drops the menu of the case before, so that element 0 is the one opened by this click.
        seam.menus.clear();
        const auto [line, x] = SymbolPlace(2);
        // The click lies 3 to the right of the symbol's own x and must still find symbol 2. The
        // last argument is the place in the viewport; the menu is expected 2 pixels to the right
        // of it, at (42, 50), converted to global coordinates.
        view->OnRButtonUpAt(line, x + 3, kSymbolRowY, QPoint(40, 50));
        // Ends the test unless exactly one menu was opened, because the checks below read element
        // 0.
        ASSERT_EQ(seam.menus.size(), 1u) << c.name;
        EXPECT_EQ(seam.menus[0], c.items) << c.name;
        EXPECT_EQ(view->GetContextSymbol(), 2) << c.name;
        // The element holds the row in x and the index within that row in y. The symbols are row
        // 4, after the voices 0 to 3; a right click on the soprano's note 2 leaves (0, 2) in the
        // same field.
        EXPECT_EQ(view->GetContextElement(), QPoint(4, 2)) << c.name;
        EXPECT_EQ(seam.menuPositions[0], view->viewport()->mapToGlobal(QPoint(42, 50))) << c.name;
        // The flag has to be down again once the handler returns, even though no item was chosen.
        EXPECT_FALSE(view->GetInputState().contextMenuOpen);
    }
}

// Each obstacle is set up alone and taken back before the next click: a line beyond the score,
// bar-line mode, this document being played, and at the end a document without symbols. A click
// that failed to be refused would leave a menu in the seam, so one check after the first three is
// enough.
TEST_F(SymbolCommandsTest, NoSymbolMenuWithoutSymbolsBeyondTheScoreOrInBarLineMode) {
    MakeScore(4, {1, 2});
    const auto [line, x] = SymbolPlace(1);
    view->OnRButtonUpAt(line + 40, x, kSymbolRowY, QPoint());
    // Kind 0 is a real bar-line kind and turns the mode on; it takes kNoBarLine to turn it off
    // again.
    frame.SetBarLineKind(0);
    view->OnRButtonUpAt(line, x, kSymbolRowY, QPoint());
    frame.SetBarLineKind(CMainFrame_t::kNoBarLine);
    frame.SetPlayingDocument(doc.get());
    view->OnRButtonUpAt(line, x, kSymbolRowY, QPoint());
    frame.SetPlayingDocument(nullptr);
    EXPECT_TRUE(seam.menus.empty());
    // Comes last because the clicks above need the symbols to be there, or they would be refused
    // for the wrong reason.
    doc->DeleteAllFunktionen();
    view->OnRButtonUpAt(line, x, kSymbolRowY, QPoint());
    EXPECT_TRUE(seam.menus.empty());
}

TEST_F(SymbolCommandsTest, AChosenMenuItemRunsItsCommand) {
    MakeScore(3, {1, 2, 3});
    const int count = doc->GetFunktionCount();
    // The seam answers the menu with this id, so the view carries on as if the user had picked the
    // item.
    seam.menuChoice = CVarnelView::kIdChordDescriptionDelete;
    const auto [line, x] = SymbolPlace(1);
    view->OnRButtonUpAt(line, x, kSymbolRowY, QPoint());
    EXPECT_EQ(doc->GetFunktionCount(), count - 1);
    // Symbol 1 held a 2. With it gone the row {1, 2, 3} closes up, and the 3 takes its place.
    EXPECT_EQ(Functions()[1], 3);
    EXPECT_EQ(doc->GetLastActionCode(), CVarnelDoc::kUndoChordDescriptionDelete);
}

// ---- Bar-line mode ----

TEST_F(SymbolCommandsTest, InBarLineModeTheRightButtonDeletesTheNearestBarLine) {
    MakeScore(8, {1});
    AddBarLines(48, 96);
    view->UpdateAfterEdit();
    ASSERT_EQ(doc->GetTaktstrichCount(), 2);
    frame.SetBarLineKind(0);
    int line = 0;
    int x = 0;
    doc->GetTaktstrichLayout(1, line, x);
    view->OnRButtonUpAt(line, x + 2, 120, QPoint());
    EXPECT_EQ(doc->GetTaktstrichCount(), 1);
    // The bar line at 48 is left, which shows that the one at 96, nearest to the click, was
    // deleted and not simply the first.
    EXPECT_EQ(doc->GetTaktstrichTime(0), 48u);
    EXPECT_EQ(doc->GetLastActionCode(), CVarnelDoc::kUndoBarline);
    EXPECT_FALSE(view->GetCaretPlacementFlag());

    // On the symbol row nothing happens.
    doc->GetTaktstrichLayout(0, line, x);
    view->OnRButtonUpAt(line, x, kSymbolRowY, QPoint());
    EXPECT_EQ(doc->GetTaktstrichCount(), 1);
    EXPECT_TRUE(seam.menus.empty());
}

// Index -1 stands for the opening of the score. It can carry a label but is not counted, so the
// count is 0 although the label is set. A deleting click that finds no bar line must not fall back
// on this entry.
TEST_F(SymbolCommandsTest, WithoutBarLinesTheOpeningLabelStays) {
    MakeScore(4, {1});
    doc->SetTaktLabel(-1, "Exposition");
    frame.SetBarLineKind(2);
    view->OnRButtonUpAt(0, 200, 120, QPoint());
    EXPECT_EQ(doc->GetTaktstrich(-1).label, "Exposition");
    EXPECT_EQ(doc->GetTaktstrichCount(), 0);
}

// ---- Editing symbols ----

TEST_F(SymbolCommandsTest, EditingWritesTheSymbolAndStepsOnRequest) {
    MakeScore(4, {1, 2, 3, 1});
    const int snapshots = doc->GetUndoSnapshotCount();
    // Holds the marked symbol at the moment each dialog is open, which makes the path of the loop
    // visible from outside.
    std::vector<int> shown;
    // Builds the script for one dialog run: note the marked symbol, type a function, leave by the
    // given button. The pointer to the text can be captured by value because string literals live
    // as long as the program.
    const auto step = [this, &shown](const char* function, int button) {
        return [this, &shown, function, button](QDialog& dialog) {
            shown.push_back(view->GetMarkedSymbol());
            TypeInto(dialog, CFunktDlg::kIdFunction, QString::fromLatin1(function));
            PressButton(dialog, button);
        };
    };
    // Starting on symbol 1, s is written there as 5 and Next leads to symbol 2, where d is written
    // as 6. Next leads to symbol 3, where Tp keeps the code 1, and Previous goes back to symbol 2,
    // where DD replaces the 6 with 8. The marked symbols are therefore 1, 2, 3, 2 and the row ends
    // as {1, 5, 8, 1}.
    seam.scripts = {step("s", CAllgFunktionDlg::kIdNext), step("d", CAllgFunktionDlg::kIdNext),
                    step("Tp", CAllgFunktionDlg::kIdPrevious), step("DD", kIdOkButton)};
    view->SetContextSymbol(1);
    view->OnContextCommand(CVarnelView::kIdChordDescription);
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 2}));
    EXPECT_EQ(Functions(), (std::vector<int>{1, 5, 8, 1}));
    EXPECT_EQ(view->GetMarkedSymbol(), -1);
    EXPECT_FALSE(view->GetCaretPlacementFlag());
    // One undo step per written symbol.
    EXPECT_EQ(doc->GetUndoSnapshotCount(), snapshots + 4);
    // Read backwards from {1, 5, 8, 1}: the first undo takes back DD, so 8 becomes 6 again. The
    // second takes back Tp, which had left the code at 1, so the row looks the same although a
    // step was used up. The third restores the 3 and the fourth the 2.
    const std::vector<std::vector<int>> undone = {{1, 5, 6, 1}, {1, 5, 6, 1}, {1, 5, 3, 1}, {1, 2, 3, 1}};
    for (const std::vector<int>& functions : undone) {
        doc->Undo();
        EXPECT_EQ(Functions(), functions);
    }
}

TEST_F(SymbolCommandsTest, StepsEndAtTheEndsOfTheRow) {
    struct Case {
        const char* name;
        int start;
        int button;
    };
    // The row has the symbols 0 to 3, so both cases ask for a step to a symbol that does not
    // exist.
    const Case cases[] = {{"next on the last", 3, CAllgFunktionDlg::kIdNext},
                          {"previous on the first", 0, CAllgFunktionDlg::kIdPrevious}};
    for (const Case& c : cases) {
        // A fresh score and a run count of 0 keep the second case independent of the first.
        NewScore();
        seam.dialogRuns = 0;
        MakeScore(4, {1, 2, 3, 1});
        const int button = c.button;
        seam.scripts = {[button](QDialog& dialog) { PressButton(dialog, button); }};
        view->SetContextSymbol(c.start);
        view->OnFunktionsbez();
        // One run means that the loop closed after the step. Wrapping round to the other end, or
        // staying on the symbol, would have opened a second dialog.
        EXPECT_EQ(seam.dialogRuns, 1) << c.name;
    }
}

TEST_F(SymbolCommandsTest, CancelEndsWithoutWriting) {
    MakeScore(3, {1, 2, 3});
    const int snapshots = doc->GetUndoSnapshotCount();
    // Something is typed before Cancel, so that the test would notice if the input were stored
    // anyway or a snapshot taken in advance.
    seam.scripts = {[](QDialog& dialog) {
        TypeInto(dialog, CFunktDlg::kIdFunction, QStringLiteral("S"));
        PressButton(dialog, kIdCancelButton);
    }};
    view->SetContextSymbol(0);
    view->OnFunktionsbez();
    EXPECT_EQ(Functions(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(doc->GetUndoSnapshotCount(), snapshots);
}

TEST_F(SymbolCommandsTest, EachDisplayModeHasItsDialog) {
    struct Case {
        int mode;
        int dialog;
    };
    const Case cases[] = {{0, CFunktDlg::kDialogId},
                          {1, CRomanDlg::kDialogId},
                          {2, CStufenDlg::kDialogId},
                          {3, CJazzBezeichnungDlg::kDialogId},
                          {4, CGeneralbassDlg::kDialogId}};
    MakeScore(2, {3, 1});
    for (const Case& c : cases) {
        doc->SetFunktionDisplayMode(c.mode);
        std::string name;
        // A dialog's object name is its id in decimal digits. The script only reads it, as the
        // test is about which dialog the mode selects and not about the input.
        seam.scripts = {[&name](QDialog& dialog) { name = dialog.objectName().toStdString(); }};
        view->SetContextSymbol(0);
        view->OnFunktionsbez();
        EXPECT_EQ(name, std::to_string(c.dialog)) << c.mode;
    }
}

TEST_F(SymbolCommandsTest, TheDialogOpensWithTheSymbolInTheDisplayMode) {
    MakeScore(2, {3, 1});
    doc->SetFunktionDisplayMode(CVarnelDoc::kRomanNumerals);
    QString numeral;
    seam.scripts = {[&numeral](QDialog& dialog) {
        numeral = ControlOf<QLineEdit>(dialog, CRomanDlg::kIdDegree)->text();
        TypeInto(dialog, CRomanDlg::kIdDegree, QStringLiteral("iv"));
        PressButton(dialog, kIdOkButton);
    }};
    view->SetContextSymbol(0);
    view->OnFunktionsbez();
    EXPECT_EQ(numeral, "V");
    // The degree typed in small letters is stored as 2, the code of S, whereas a small s typed
    // into the function dialog is stored as 5.
    EXPECT_EQ(Functions()[0], 2) << "IV is the subdominant";
}

TEST_F(SymbolCommandsTest, DialogPositionsFollowTheSystemOfTheSymbol) {
    MakeScore(2, {3, 1});
    // The four numbers are two places, x before y: (11, 12) is the upper and (21, 22) the lower
    // one.
    frame.SetDialogPositions({11, 12, 21, 22});
    QPoint opened;
    seam.scripts = {[&opened](QDialog& dialog) {
        opened = dialog.pos();
        dialog.move(70, 80);
        // Lets the pending events of the move run before OK closes the dialog, because the new
        // position is what the view is expected to keep.
        QApplication::processEvents();
        PressButton(dialog, kIdOkButton);
    }};
    view->SetContextSymbol(0);
    view->OnFunktionsbez();
    EXPECT_EQ(opened, QPoint(21, 22)) << "a symbol of a page's first system: the lower place";
    const CMainFrame_t::DialogPositions places = frame.GetDialogPositions();
    // Only the lower pair, the one used for opening, takes on (70, 80); the upper pair keeps 11
    // and 12.
    EXPECT_EQ((std::array{places.upX, places.upY, places.downX, places.downY}), (std::array{11, 12, 70, 80}));
}

// ---- The modulation warning ----

TEST_F(SymbolCommandsTest, AChangedSymbolAtAModulationThatDiffersFromItsPartnerIsWarnedAbout) {
    struct Case {
        const char* name;
        int mode;
        const char* typed; // null: the function is left alone (no change)
        bool warned;
    };
    // Symbol 2 is T of G major, the notes G B D. D typed at symbol 1 in C major is G B D as well,
    // so both sides of the modulation agree and nothing is shown. S is F A C, which differs, and
    // text 61219 appears.
    const Case cases[] = {
        {"changed to another chord", 0, "S", true},
        {"changed to the partner's chord", 0, "D", false},
        {"opened and closed unchanged", 0, nullptr, false},
        {"jazz records no change", 3, nullptr, false},
    };
    for (const Case& c : cases) {
        NewScore();
        MakeScore(3, {1, 3, 1});
        doc->SetModulationAt(Tonart(1, false), Tonart(), 2); // G major from symbol 2 on
        StoreFunction(*doc, 2, Tonart(1, false),
                      {.function_type = CFunktionStandard::kTonic}); // T of G: G B D
        doc->SetFunktionDisplayMode(c.mode);
        // The presenter outlives the score of a case, so messages shown earlier have to be dropped
        // here.
        presenter_.shown.clear();
        const char* typed = c.typed;
        seam.scripts = {[typed](QDialog& dialog) {
            if (typed != nullptr) {
                TypeInto(dialog, CFunktDlg::kIdFunction, QString::fromLatin1(typed));
            }
            PressButton(dialog, kIdOkButton);
        }};
        view->SetContextSymbol(1);
        view->OnFunktionsbez();
        EXPECT_EQ(presenter_.shown,
                  c.warned ? std::vector<std::string>{Text(61219)} : std::vector<std::string>{})
            << c.name;
    }
}

TEST_F(SymbolCommandsTest, TheModulationButtonRunsTheKeyDialogThroughTheSeam) {
    MakeScore(3, {1, 2, 3});
    // Each symbol as its key and whether it holds a harmony.
    const auto row = [this] {
        // The second value is IsEmpty(), so true marks a symbol without a harmony and false one
        // that has it.
        std::vector<std::pair<int, bool>> symbols;
        for (int n = 0; n < doc->GetFunktionCount(); ++n) {
            symbols.emplace_back(doc->GetFunktionKey(n).accidentals, doc->GetFunktion(n).IsEmpty());
        }
        return symbols;
    };
    const auto before = row();
    std::vector<std::string> dialogs;
    // Three dialogs follow one another: the function dialog opens the key dialog, and after OK
    // there the function dialog comes back on the next symbol. The third script presses nothing
    // and only records where the loop has arrived.
    seam.scripts = {[&dialogs](QDialog& dialog) {
                        dialogs.push_back(dialog.objectName().toStdString());
                        PressButton(dialog, CAllgFunktionDlg::kIdModulation);
                    },
                    [&dialogs](QDialog& keys) {
                        dialogs.push_back(keys.objectName().toStdString());
                        ControlOf<QRadioButton>(keys, CModulation::ButtonId(1))->click(); // G major
                        PressButton(keys, kIdOkButton);
                    },
                    [&dialogs, this](QDialog& dialog) {
                        dialogs.push_back(dialog.objectName().toStdString() + "@" +
                                          std::to_string(view->GetMarkedSymbol()));
                    }};
    view->SetContextSymbol(0);
    view->OnFunktionsbez();
    const std::string functions = std::to_string(CFunktDlg::kDialogId);
    EXPECT_EQ(dialogs, (std::vector<std::string>{functions, "", functions + "@1"}));
    EXPECT_EQ(doc->GetFunktionKey(1).accidentals, 1);
    EXPECT_TRUE(doc->IsModulationAfter(0));
    // As the help says: the onset gets a second symbol in the new key, and the symbols after it lose the
    // harmonies written in the old key. The dialog then stores the symbol it was opened on as it moves on,
    // a step of its own; the step before it gives every harmony back.
    const std::vector<std::pair<int, bool>> modulated{{0, false}, {1, true}, {1, true}, {1, true}};
    // The row has grown from three symbols to four. Symbol 0 keeps its harmony in C major, and the
    // three after it have one accidental and are empty.
    EXPECT_EQ(row(), modulated);
    doc->Undo();
    EXPECT_EQ(row(), modulated);
    doc->Undo();
    EXPECT_EQ(row(), before);
}

// ---- Inserting ----

TEST_F(SymbolCommandsTest, InsertingAddsSymbolsInTheKeyBefore) {
    MakeScore(3, {1, 2, 3});
    const int count = doc->GetFunktionCount();
    bool insertTitle = false;
    seam.scripts = {[&insertTitle](QDialog& dialog) {
                        // The title is compared while the dialog is running, since it is not
                        // available to the test once the command has returned.
                        insertTitle = dialog.windowTitle().toStdString() == Text(32842);
                        TypeInto(dialog, CFunktDlg::kIdFunction, QStringLiteral("Sp"));
                        PressButton(dialog, CAllgFunktionDlg::kIdNext);
                    },
                    [](QDialog& dialog) {
                        TypeInto(dialog, CFunktDlg::kIdFunction, QStringLiteral("D"));
                        PressButton(dialog, kIdOkButton);
                    }};
    view->SetContextSymbol(1);
    view->OnFunkteinf();
    EXPECT_TRUE(insertTitle);
    EXPECT_EQ(doc->GetFunktionCount(), count + 2);
    // New symbols go in front of the current one. Sp at index 1 turns {1, 2, 3} into {1, 2, 2, 3};
    // Next moves to index 2, where D goes in front of the old 2 and gives {1, 2, 3, 2, 3}.
    EXPECT_EQ(Functions(), (std::vector<int>{1, 2, 3, 2, 3}));
    EXPECT_FALSE(view->GetCaretPlacementFlag());
}

TEST_F(SymbolCommandsTest, InsertingBeforeTheFirstWithABackStepCloses) {
    MakeScore(3, {});
    doc->SetFunktionDisplayMode(CVarnelDoc::kFiguredBass); // its back step stays enabled when inserting
    const int count = doc->GetFunktionCount();
    seam.scripts = {[](QDialog& dialog) {
        TypeInto(dialog, CGeneralbassDlg::kIdNumbers[0], QStringLiteral("6"));
        PressButton(dialog, CAllgFunktionDlg::kIdPrevious);
    }};
    view->SetContextSymbol(0);
    view->OnFunkteinf();
    EXPECT_EQ(seam.dialogRuns, 1);
    // The step back from index 0 ends the loop, but the symbol typed before it has already been
    // inserted and stays.
    EXPECT_EQ(doc->GetFunktionCount(), count + 1);
    EXPECT_TRUE(doc->IsFunktionGeneralbass(0));
}

// ---- Evaluating ----

TEST_F(SymbolCommandsTest, EvaluationStepsOverEmptySymbolsAndStaysAtTheEnds) {
    MakeScore(5, {1, 2, 3}); // symbols 3 and 4 stay empty
    std::vector<int> shown;
    const auto press = [this, &shown](int button) {
        return [this, &shown, button](QDialog& dialog) {
            shown.push_back(view->GetMarkedSymbol());
            PressButton(dialog, button);
        };
    };
    // From symbol 2 the next filled one is sought over 3 and 4; there is none, so the search stops
    // on the last symbol, 4. Next cannot go further and shows 4 again. The previous filled one
    // skips 3 and finds 2, and two plain steps back lead to 1 and 0.
    seam.scripts = {press(CAuswert::kIdNextFilled),     press(CAuswert::kIdNext),
                    press(CAuswert::kIdPreviousFilled), press(CAuswert::kIdPrevious),
                    press(CAuswert::kIdPrevious),       press(kIdOkButton)};
    view->SetContextSymbol(2);
    view->OnFunktauswerten();
    EXPECT_EQ(shown, (std::vector<int>{2, 4, 4, 2, 1, 0}));
    EXPECT_EQ(view->GetMarkedSymbol(), -1);
}

TEST_F(SymbolCommandsTest, EvaluationComparesTheSoundingChord) {
    MakeScore(2, {1, 3}); // C major sounding under T and under D
    std::vector<std::string> comments;
    seam.scripts = {
        [&comments](QDialog& dialog) {
            auto& evaluation = static_cast<CAuswert&>(dialog);
            // Soprano to bass, these are E, G, C and C. The steps count note letters, seven to the
            // octave from C: 30 is 4 * 7 + 2, an E; 25 is 3 * 7 + 4, a G; 21 and 14 are multiples
            // of 7, both C.
            EXPECT_EQ(evaluation.pitch, (std::array{64, 55, 48, 36}));
            EXPECT_EQ(evaluation.step, (std::array{30, 25, 21, 14}));
            // The three comment labels have consecutive ids beginning at kIdComment.
            for (int k = 0; k < 3; ++k) {
                comments.push_back(ControlOf<QLabel>(dialog, CAuswert::kIdComment + k)->text().toStdString());
            }
            PressButton(dialog, CAuswert::kIdNext);
        },
        [&comments](QDialog& dialog) {
            comments.push_back(ControlOf<QLabel>(dialog, CAuswert::kIdName)->text().toStdString());
            comments.push_back(ControlOf<QLabel>(dialog, CAuswert::kIdForeignVoices)->text().toStdString());
            PressButton(dialog, kIdOkButton);
        }};
    view->SetContextSymbol(0);
    view->OnFunktauswerten();
    // Under T the chord C E G fits, which gives three times Ok. Under D, which is G B D, only the
    // alto's G belongs to the harmony, so soprano, tenor and bass are listed as foreign.
    EXPECT_EQ(comments, (std::vector<std::string>{"Ok", "Ok", "Ok", "g", "S, T, B"}));
}

TEST_F(SymbolCommandsTest, SymbolCommandsWithoutAContextSymbolDoNothing) {
    MakeScore(3, {1, 2, 3});
    const int snapshots = doc->GetUndoSnapshotCount();
    view->SetContextSymbol(-1); // as after a note's menu
    for (const int id : {CVarnelView::kIdChordDescription, CVarnelView::kIdChordDescriptionInsert,
                         CVarnelView::kIdChordDescriptionDelete, CVarnelView::kIdEvaluate}) {
        // True means that the command was recognised, not that it did anything; the checks below
        // show that no dialog ran and nothing was written.
        EXPECT_TRUE(view->OnContextCommand(id));
    }
    // A number among the symbol commands' that none of them has.
    EXPECT_FALSE(view->OnContextCommand(CVarnelView::kIdCadenceInfo + 1));
    EXPECT_EQ(seam.dialogRuns, 0);
    EXPECT_EQ(Functions(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(doc->GetUndoSnapshotCount(), snapshots);
}

// ---- Information boxes and Enter ----

TEST_F(SymbolCommandsTest, InformationBoxesShowTheAnnotationAsItIs) {
    MakeScore(3, {1, 4, 1});
    // The tags and the line break are there to show that the text reaches the box unchanged and is
    // not taken as markup.
    doc->SetFunktionAnnotation(1, 1, "Cadence <b>plagal</b>\nIV-I", 0xFFFF40FFu, 1);
    view->SetContextSymbol(1);
    view->OnContextCommand(CVarnelView::kIdCadenceInfo);
    // Both information commands read the same annotation, whatever its kind, so the text is
    // expected twice.
    view->OnContextCommand(CVarnelView::kIdVoiceLeadingInfo);
    EXPECT_EQ(presenter_.shown,
              (std::vector<std::string>{"Cadence <b>plagal</b>\nIV-I", "Cadence <b>plagal</b>\nIV-I"}));
    view->SetContextSymbol(0);
    view->OnContextCommand(CVarnelView::kIdCadenceInfo);
    EXPECT_EQ(presenter_.shown.size(), 2u) << "an empty annotation shows nothing";
}

TEST_F(SymbolCommandsTest, EnterAtTheCaretOpensTheEditorAndShiftEnterTheEvaluation) {
    MakeScore(3, {1, 2, 3});
    frame.SetInputVoice(CMainFrame_t::kSymbolRow);
    view->SetCursorIndex(2);
    std::vector<std::string> opened;
    const auto record = [this, &opened](QDialog& dialog) {
        opened.push_back(dialog.objectName().toStdString() + "@" + std::to_string(view->GetMarkedSymbol()));
    };
    // The same script serves both key presses; the dialog's id in the recorded name tells which of
    // the two was opened.
    seam.scripts = {record, record};
    Type(Qt::Key_Return);
    Type(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(opened, (std::vector<std::string>{std::to_string(CFunktDlg::kDialogId) + "@2",
                                                std::to_string(CAuswert::kDialogId) + "@2"}));
    // Enter makes the symbol at the caret the context symbol, so the commands behind it work as
    // they do after a right click.
    EXPECT_EQ(view->GetContextSymbol(), 2);

    doc->DeleteAllFunktionen();
    Type(Qt::Key_Return);
    EXPECT_EQ(seam.dialogRuns, 2) << "no symbols: Enter opens nothing";
}

// ---- The right button on notes and the mouse ----

TEST_F(SymbolCommandsTest, TheNoteMenuOffersTheVoiceLeadingOfTheClickedNote) {
    struct Case {
        const char* name;
        std::string annotation;
        std::vector<MenuItem> items;
    };
    const Case cases[] = {
        {"annotated",
         "Fifth parallel",
         {{CVarnelView::kIdVoiceLeadingInfo, Text(33235), true},
          {CVarnelView::kIdCorrectVoiceLeading, "Correct voice leading...", true}}},
        {"without annotation", "", {{CVarnelView::kIdVoiceLeadingInfo, Text(33235), false}}},
    };
    MakeScore(4, {1, 2, 3, 1});
    for (const Case& c : cases) {
        doc->ClearNoteAnnotations();
        if (!c.annotation.empty()) {
            doc->SetNoteAnnotation(0, 2, c.annotation);
        }
        seam.menus.clear();
        const auto [line, x] = NoteAt(0, 2);
        // Each round clicks the same note, so the difference between the menus comes from the
        // annotation alone.
        RightClick(line, x, 112); // the soprano's line 17 on the upper staff
        ASSERT_EQ(seam.menus.size(), 1u) << c.name;
        EXPECT_EQ(seam.menus[0], c.items) << c.name;
        EXPECT_EQ(view->GetContextElement(), QPoint(0, 2)) << c.name;
        // A click on a note clears the context symbol. Otherwise a symbol command could still act
        // on a symbol clicked earlier.
        EXPECT_EQ(view->GetContextSymbol(), -1) << c.name;
    }
    // The note's annotation in the information box.
    seam.menuChoice = CVarnelView::kIdVoiceLeadingInfo;
    doc->SetNoteAnnotation(0, 2, "Fifth parallel\nS-B");
    const auto [line, x] = NoteAt(0, 2);
    RightClick(line, x, 112);
    EXPECT_EQ(presenter_.shown, std::vector<std::string>{"Fifth parallel\nS-B"});
}

TEST_F(SymbolCommandsTest, TheRightButtonReachesTheMenusThroughThePointer) {
    MakeScore(4, {1, 2, 3, 1});
    const auto [symbolLine, symbolX] = SymbolPlace(1);
    RightClick(symbolLine, symbolX + 2, kSymbolRowY);
    ASSERT_EQ(seam.menus.size(), 1u);
    EXPECT_EQ(view->GetContextSymbol(), 1);
    EXPECT_EQ(seam.menus[0].front().id, CVarnelView::kIdChordDescription);
    // Between the staves, far from any note, and beyond the page's entry zone nothing opens.
    RightClick(0, 200, 70);
    RightClick(0, 20, 112);
    // Still the one menu from the click on the symbol: neither of the two clicks above has added
    // another.
    EXPECT_EQ(seam.menus.size(), 1u);
    // A left click opens nothing.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      ClientOf(symbolLine, symbolX, kSymbolRowY));
    EXPECT_EQ(seam.menus.size(), 1u);
}

} // namespace
