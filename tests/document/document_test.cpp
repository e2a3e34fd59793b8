// The score document: defaults, copies, limits, paths, undo and redo, bar lines.
#include "document/Scrambler.h"
#include "harmony/symbols/CFunktionGeneralbass.h"
#include "harmony/symbols/CFunktionStandard.h"
#include "model/lists/Objektliste.h"
#include "tests/document/DocumentFixture.h"
#include "tests/document/UndoneState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// Exercises the score document through its public calls, each test on a fresh one from the
// fixture. An edit puts the state before it into the history, and Undo and Redo move a position
// through those states, with 0 as the oldest. The busy flag keeps edits out of the history but not
// out of the score. Most checks therefore compare two things: the score itself, and the number of
// snapshots or the modified flag.
TEST_F(DocumentTest, NewDocumentDefaults) {
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        EXPECT_EQ(doc->GetNotePauseCount(v), 0);
        EXPECT_EQ(doc->GetVolume(v), 100);
        const TuneVoiceSettings& sound = doc->GetVoiceSettings(v);
        EXPECT_EQ(sound.size, 384);
        EXPECT_EQ(sound.program, 0) << "no playback library: program 0";
        EXPECT_EQ(sound.GetDeviceName(), "");
    }
    EXPECT_EQ(doc->GetFunktionCount(), 0);
    EXPECT_EQ(doc->GetTaktstrichCount(), 0);
    EXPECT_EQ(doc->GetKey(), Tonart());
    int numerator = 0;
    int denominator = 0;
    doc->GetTaktart(numerator, denominator);
    EXPECT_EQ(numerator, 4);
    EXPECT_EQ(denominator, 4);
    EXPECT_EQ(doc->GetTempo(), 500);
    EXPECT_EQ(doc->GetPageWidth(), 445);
    EXPECT_EQ(doc->GetPageHeight(), 620);
    EXPECT_EQ(doc->GetScoreTitle(), "No Title");
    EXPECT_EQ(doc->GetUndoSnapshotCount(), 1);
    EXPECT_EQ(doc->GetLastActionCode(), 0);
    // The new document's own snapshot already counts, so the position is 1 although there is no
    // edit to undo.
    EXPECT_EQ(doc->GetUndoPosition(), 1);
    EXPECT_FALSE(doc->CanUndo());
    EXPECT_EQ(doc->GetFunktionDisplayMode(), CVarnelDoc::kJazz);
    EXPECT_TRUE(doc->GetExportChordDescription());
    EXPECT_TRUE(doc->IsEmpty());
}

TEST_F(DocumentTest, ExportFlagComesFromTheIniFile) {
    // The flag is read while a document is constructed, so the setting has to be written first and
    // a second document made; the fixture's one already exists.
    app_.WriteMyProfileInt("Export", "Chord_Description", 0);
    const CVarnelDoc other;
    EXPECT_FALSE(other.GetExportChordDescription());
}

TEST_F(DocumentTest, PageSizeHasAMinimum) {
    doc->SetPageSize(100, 500);
    // The width is raised to its minimum and not refused, which would have left 445. The height of
    // 500 likewise ends at 620.
    EXPECT_EQ(doc->GetPageWidth(), 200);
    EXPECT_EQ(doc->GetPageHeight(), 620);
    doc->SetPageSize(800, 900);
    EXPECT_EQ(doc->GetPageWidth(), 800);
    EXPECT_EQ(doc->GetPageHeight(), 900);
}

TEST_F(DocumentTest, BarLengthOfTimeSignatures) {
    struct Case {
        int numerator;
        int denominator;
        int bar16;
    };
    // A bar has numerator * 16 / denominator sixteenths: 3/8 gives 6 and 6/8 gives 12. The
    // negative numerators -1 and -2 stand for a full bar of 16, and a numerator of 0 gives length
    // 0. In 48ths the bar is three times as long.
    for (const Case c : {Case{3, 8, 6}, Case{4, 4, 16}, Case{-1, 4, 16}, Case{-2, 2, 16}, Case{0, 4, 0},
                         Case{6, 8, 12}, Case{7, 16, 7}}) {
        doc->SetTimeSignature(c.numerator, c.denominator);
        EXPECT_EQ(doc->GetBarLength16(), c.bar16) << c.numerator << "/" << c.denominator;
        EXPECT_EQ(doc->GetBarLength48(), c.bar16 * 3) << c.numerator << "/" << c.denominator;
    }
}

TEST_F(DocumentTest, ZeroDenominatorIsRefusedWithoutSnapshot) {
    const int snapshots = doc->GetUndoSnapshotCount();
    // The numerator 3 is valid, so the denominator alone causes the refusal. The old 4 must
    // remain, with neither a snapshot nor the modified flag set.
    for (const int denominator : {0, -4}) {
        doc->SetTimeSignature(3, denominator);
        int numerator = 0;
        int stored = 0;
        doc->GetTaktart(numerator, stored);
        EXPECT_EQ(stored, 4);
        EXPECT_EQ(doc->GetUndoSnapshotCount(), snapshots);
        EXPECT_FALSE(doc->IsModified());
    }
}

TEST_F(DocumentTest, CopyDropsBarLabelsButKeepsTheOpeningLabel) {
    doc->InsertTaktstrich(48, CTaktstrich::kPlain, false);
    doc->InsertTaktstrich(96, CTaktstrich::kDouble, false);
    doc->InsertTaktstrich(144, CTaktstrich::kPlain, false);
    doc->SetTaktLabel(2, "Exposition");
    // Index -1 addresses the label at the opening of the score, which belongs to no bar line in
    // the list and is therefore treated differently by the copy.
    doc->SetTaktLabel(-1, "Opening");
    doc->SetFunktionDisplayMode(CVarnelDoc::kRomanNumerals);

    CVarnelDoc copy;
    // Set before the copy and different from the source's mode, so that finding it unchanged
    // afterwards means CopyFrom left it alone.
    copy.SetFunktionDisplayMode(CVarnelDoc::kFiguredBass);
    copy.CopyFrom(*doc);
    ASSERT_EQ(copy.GetTaktstrichCount(), 3);
    EXPECT_EQ(copy.GetTaktstrich(2).label, "");
    EXPECT_EQ(copy.GetTaktstrich(-1).label, "Opening");
    EXPECT_EQ(copy.GetTaktstrichType(1), CTaktstrich::kDouble);
    EXPECT_EQ(copy.GetFunktionDisplayMode(), CVarnelDoc::kFiguredBass) << "the display mode is not copied";
}

TEST_F(DocumentTest, CopyClonesSymbolsWithTheirAnnotations) {
    auto symbol = std::make_unique<CFunktionStandard>();
    symbol->function_type = 1;
    symbol->SetText("cadence");
    symbol->SetHighlight(0xFFFF00FF);
    // Ownership passes to the document; the local pointer is empty after this and must not be used
    // again.
    doc->AppendFunktion(std::move(symbol));
    EXPECT_FALSE(doc->IsEmpty()) << "a single symbol makes the score non-empty";

    CVarnelDoc copy;
    copy.CopyFrom(*doc);
    ASSERT_EQ(copy.GetFunktionCount(), 1);
    EXPECT_EQ(copy.GetFunktion(0).GetText(), "cadence");
    EXPECT_EQ(copy.GetFunktion(0).GetHighlight(), 0xFFFF00FFu);
    // The copy has to own separate symbol objects, or an edit in one document would show up in the
    // other.
    EXPECT_NE(&copy.GetFunktion(0), &doc->GetFunktion(0));
}

TEST_F(DocumentTest, AccessOutsideIsACatchableError) {
    EXPECT_THROW(doc->GetNotePause(0, 0), InvalidArgumentError);
    EXPECT_THROW(doc->GetNotePause(4, 0), InvalidArgumentError);
    EXPECT_THROW(doc->GetFunktion(0), InvalidArgumentError);
    EXPECT_THROW(doc->GetTaktstrich(0), InvalidArgumentError);
    // Unlike the accessors above, time and type answer for a missing bar line with 0 and 0xFFFF. A
    // time of 0 cannot be mistaken for a real bar line, since none can be inserted there.
    EXPECT_EQ(doc->GetTaktstrichTime(5), 0u);
    EXPECT_EQ(doc->GetTaktstrichType(5), 0xFFFF);
}

TEST_F(DocumentTest, SetPathNameMakesTheTitleAndAddsARecentFile) {
    InMemoryRecentFileList recent;
    // The application keeps a pointer to this local list, so it is taken out again at the end,
    // before the list goes out of scope.
    app_.SetRecentFileList(&recent);
    doc->SetPathName((root_ / "choral.vrn").string(), true);
    // The title is the file name without folder and extension, in capitals.
    EXPECT_EQ(doc->GetTitle(), "CHORAL");
    ASSERT_EQ(recent.Paths().size(), 1u);
    EXPECT_EQ(recent.Paths().front(), (root_ / "choral.vrn").string());
    // With false the path still gives a new title, but the recent list keeps its single entry.
    doc->SetPathName("C:\\Scores\\fuga.vrn", false);
    EXPECT_EQ(doc->GetTitle(), "FUGA");
    EXPECT_EQ(recent.Paths().size(), 1u);
    app_.SetRecentFileList(nullptr);
}

// ---- Undo and redo ----

TEST_F(DocumentTest, FortyOneEditsKeepFortySnapshots) {
    // With the document's own snapshot, 41 edits would make 42 entries. The limit of 40 drops the
    // two oldest, both holding "No Title".
    for (int edit = 1; edit <= 41; ++edit) {
        doc->SetScoreTitle("Edit " + std::to_string(edit));
    }
    EXPECT_EQ(doc->GetUndoSnapshotCount(), 40);
    // More steps than the history holds, so the loop ends at the bottom; the surplus calls do
    // nothing.
    for (int step = 0; step < 60; ++step) {
        doc->Undo();
    }
    // The snapshots before edits 2..41 hold "Edit 1".."Edit 40"; the first Undo saves "Edit 41" and
    // the 40 rule then drops "Edit 1" as well.
    EXPECT_EQ(doc->GetScoreTitle(), "Edit 2") << "the oldest states are gone";
    EXPECT_EQ(doc->GetUndoPosition(), 0);
}

TEST_F(DocumentTest, UndoUndoRedoRedoReturnsToTheLatestState) {
    doc->SetScoreTitle("A");
    doc->SetScoreTitle("B");
    const int snapshots = doc->GetUndoSnapshotCount();
    EXPECT_EQ(CVarnelDoc::GetUndoText(doc->GetLastActionCode()), "Undo: Title");
    doc->Undo();
    EXPECT_EQ(doc->GetScoreTitle(), "A");
    EXPECT_TRUE(doc->CanRedo());
    // Goes back past edit A to the state the document was created with.
    doc->Undo();
    EXPECT_EQ(doc->GetScoreTitle(), "No Title");
    doc->Redo();
    EXPECT_EQ(doc->GetScoreTitle(), "A");
    doc->Redo();
    EXPECT_EQ(doc->GetScoreTitle(), "B");
    EXPECT_FALSE(doc->CanRedo());
    doc->Redo();
    EXPECT_EQ(doc->GetScoreTitle(), "B");
    // The state that the first Undo saved for Redo no longer counts once everything has been
    // redone, so going back and forth does not make the history grow.
    EXPECT_EQ(doc->GetUndoSnapshotCount(), snapshots);
}

TEST_F(DocumentTest, UndoAtTheBottomDoesNothing) {
    doc->SetScoreTitle("A");
    doc->Undo(); // back to the state before A
    doc->Undo(); // the new document's own snapshot, the same state
    EXPECT_EQ(doc->GetUndoPosition(), 0);
    doc->Undo();
    EXPECT_EQ(doc->GetUndoPosition(), 0);
    EXPECT_EQ(doc->GetScoreTitle(), "No Title");
}

TEST_F(DocumentTest, UndoneStatesStayInTheHistory) {
    doc->SetScoreTitle("A");
    doc->SetScoreTitle("B");
    doc->Undo();
    EXPECT_EQ(doc->GetScoreTitle(), "A");
    // A new edit after an Undo does not cut off the undone state. The history then runs A, B, A,
    // so the first Undo below takes back C and the second one reaches B.
    doc->SetScoreTitle("C");
    doc->Undo();
    EXPECT_EQ(doc->GetScoreTitle(), "A");
    doc->Undo();
    EXPECT_EQ(doc->GetScoreTitle(), "B");
}

// A step of the history after a save gives the score a state its file does not hold: it counts as a
// change, as an edit does. A step that finds nothing to go back or forward to changes nothing.
TEST_F(DocumentTest, UndoAndRedoAfterASaveMarkTheScoreChanged) {
    enum Step { kUndoStep, kRedoStep };
    struct Case {
        const char* name;
        // These steps choose where in the history the score stands when it is saved; the steps in
        // afterSave are the ones being judged.
        std::vector<Step> beforeSave;
        std::vector<Step> afterSave;
        bool modified;
    };
    const Case cases[] = {
        {"undo", {}, {kUndoStep}, true},
        {"undo twice", {}, {kUndoStep, kUndoStep}, true},
        {"redo", {kUndoStep}, {kRedoStep}, true},
        {"undo then redo", {}, {kUndoStep, kRedoStep}, true},
        {"redo with nothing undone", {}, {kRedoStep}, false},
        {"undo at the bottom", {kUndoStep, kUndoStep, kUndoStep}, {kUndoStep}, false},
    };
    const std::filesystem::path file = root_ / "score.vrn";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own document, so neither history nor modified flag carries over.
        CVarnelDoc score;
        ASSERT_TRUE(score.OnNewDocument());
        // Two edits give the states "No Title", A and B. Three Undos before the save pass B, A and
        // the document's own snapshot, so a fourth one finds nothing to go back to.
        score.SetScoreTitle("A");
        score.SetScoreTitle("B");
        const auto run = [&score](Step step) { step == kUndoStep ? score.Undo() : score.Redo(); };
        std::for_each(c.beforeSave.begin(), c.beforeSave.end(), run);
        ASSERT_TRUE(score.OnSaveDocument(file.string()));
        // Saving must clear the flag first, otherwise the check after the loop would prove
        // nothing.
        ASSERT_FALSE(score.IsModified());
        std::for_each(c.afterSave.begin(), c.afterSave.end(), run);
        // After undo then redo the title is B again, as in the file, and the score still counts as
        // changed: the flag follows the steps and does not compare contents.
        EXPECT_EQ(score.IsModified(), c.modified) << "title " << score.GetScoreTitle();
    }
}

TEST_F(DocumentTest, UndoRestoresTheScoreButNotTheOptions) {
    doc->SetScoreTitle("before");
    doc->GetKompPar().distance = 8;
    doc->GetTonsatzAmbitus().SetDefaults();
    doc->SetTempo(300);
    // The one step that the Undo below takes back. Its snapshot is taken after the tempo became
    // 300 and the distance 8.
    doc->InsertTaktstrich(48, CTaktstrich::kPlain, false);
    doc->Undo();
    EXPECT_EQ(doc->GetTaktstrichCount(), 0);
    EXPECT_EQ(doc->GetTempo(), 300) << "the tempo at the snapshot was 300 already";
    EXPECT_EQ(doc->GetKompPar().distance, 8);
}

TEST_F(DocumentTest, NoSnapshotWhileBusy) {
    const int snapshots = doc->GetUndoSnapshotCount();
    // While busy, edits still change the score and set the modified flag, but take no snapshot,
    // and none is added later when the flag is cleared.
    doc->SetBusy(true);
    doc->SetScoreTitle("busy");
    doc->InsertTaktstrich(48, CTaktstrich::kPlain, false);
    doc->SetBusy(false);
    EXPECT_EQ(doc->GetUndoSnapshotCount(), snapshots);
    EXPECT_TRUE(doc->IsModified());
}

// A long score through edits of every kind that reaches voices or symbols in place, each its own undo
// step: undoing all of them passes every earlier state exactly, and redoing them comes back through
// the same states. A change that reached a state kept in the history would show up here.
TEST_F(DocumentTest, LongScoreUndoesAndRedoesEveryEditExactly) {
    // Each bar holds two notes of 24 per voice, 48 in all, so every voice ends with 600 elements,
    // numbered 0 to 599. There are 600 symbols as well, which keeps the indexes used in the edits
    // below in range.
    constexpr int kBars = 300;
    for (int bar = 0; bar < kBars; ++bar) {
        for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
            AddNote(v, 12 - 3 * v + bar % 5, 8 - 2 * v + bar % 3, 24);
            AddNote(v, 14 - 3 * v, 9 - 2 * v, 24);
        }
        doc->InsertTaktstrich((bar + 1) * 48, CTaktstrich::kPlain, false);
    }
    for (int n = 0; n < 2 * kBars; ++n) {
        doc->SetFunktionStandard(n, std::nullopt, 1 + n % 5, 0, 0, 0, 0, 0, 0, 0, 0);
    }
    const std::vector<std::function<void()>> edits = {
        [&] { doc->ChangeNote(1, 301, 10, 1, 7, 24, false); },
        [&] { doc->SetFunktionStandard(250, std::nullopt, 4, 0, 0, 0, 0, 0, 0, 0, 0); },
        [&] {
            // The key is written through a reference, so nothing else records the old state: the
            // snapshot has to be pushed first. Pushed afterwards, it would already hold the new
            // key.
            doc->PushUndo(CVarnelDoc::kUndoChordDescription);
            doc->GetFunktion(17).key = Tonart(1, false);
            doc->SetFunktionLayout(18, 3, 40, 1);
        },
        [&] {
            // The same order as for the symbol above, here for a note element reached through a
            // reference and for the layout of the last note in voice 3.
            doc->PushUndo(CVarnelDoc::kUndoNoteEntry);
            doc->GetNotePause(2, 40).length = 12;
            doc->SetNoteLayout(3, 599, 77, 12);
        },
        [&] { doc->ChangeKey(Tonart(2, false), 1); },
        [&] { doc->DeleteNote(0, 100, true); },
        [&] { doc->DeleteFunktion(3); },
        [&] {
            doc->PushUndo(CVarnelDoc::kUndoChordDescriptionDelete);
            doc->DeleteAllFunktionen();
        },
    };
    // The pitches follow from the writing after each step, as a restored state has them.
    doc->ApplyAccidentals(0);
    // Entry 0 is the score before the first edit and entry k the score after edit k, so undoing
    // edit k has to lead to entry k - 1.
    std::vector<std::string> states{UndoneState(*doc)};
    for (const auto& edit : edits) {
        edit();
        doc->ApplyAccidentals(0);
        states.push_back(UndoneState(*doc));
        // An edit without effect would make two neighbouring states equal, and the checks below
        // could no longer tell whether its Undo worked.
        ASSERT_NE(states.back(), states[states.size() - 2]) << "every edit changes the score";
    }
    // The condition tests k before lowering it, so the unsigned index stops at 0 without wrapping.
    // With 8 edits there are 9 states, and the body runs for k = 7 down to 0.
    for (std::size_t k = states.size() - 1; k-- > 0;) {
        doc->Undo();
        // The comparison yields an empty string for equal states, so a failure prints the
        // difference and not two whole scores.
        EXPECT_EQ(StateDifference(UndoneState(*doc), states[k]), "") << "after undoing edit " << k + 1;
    }
    for (std::size_t k = 1; k < states.size(); ++k) {
        doc->Redo();
        EXPECT_EQ(StateDifference(UndoneState(*doc), states[k]), "") << "after redoing edit " << k;
    }
}

TEST_F(DocumentTest, UndoTexts) {
    EXPECT_EQ(CVarnelDoc::GetUndoText(0), "Undo");
    EXPECT_EQ(CVarnelDoc::GetUndoText(24), "Undo: Barline");
    // This text has its own wording without the colon. Code 0 and the unknown code 99 both fall
    // back to the plain "Undo".
    EXPECT_EQ(CVarnelDoc::GetUndoText(44), "Undo harmonic analysis");
    EXPECT_EQ(CVarnelDoc::GetUndoText(99), "Undo");
}

// ---- Bar lines ----

TEST_F(DocumentTest, BarLinesStayInTimeOrder) {
    doc->SetBusy(true);
    // Inserted out of order on purpose, 96 before 48, so that the list has to sort them by time.
    doc->InsertTaktstrich(96, CTaktstrich::kPlain, false);
    doc->InsertTaktstrich(48, CTaktstrich::kPlain, false);
    doc->InsertTaktstrich(144, CTaktstrich::kFinal, false);
    doc->InsertTaktstrich(0, CTaktstrich::kPlain, false);      // refused: the first bar needs no bar line
    doc->InsertTaktstrich(96, CTaktstrich::kRepeatEnd, false); // retypes the existing one
    doc->SetBusy(false);
    ASSERT_EQ(doc->GetTaktstrichCount(), 3);
    EXPECT_EQ(doc->GetTaktstrichTime(0), 48u);
    EXPECT_EQ(doc->GetTaktstrichTime(1), 96u);
    EXPECT_EQ(doc->GetTaktstrichType(1), CTaktstrich::kRepeatEnd);

    struct Case {
        unsigned int t;
        int at;
        int barIndex;
        // Includes a bar line exactly at t: for t = 48 it is already index 0. Beyond the last bar
        // line it stays at 2, whereas the bar index becomes -1 because no bar is closed there any
        // more.
        int lastBefore;
    };
    for (const Case c : {Case{0, -1, 0, -1}, Case{47, -1, 0, -1}, Case{48, 0, 1, 0}, Case{50, -1, 1, 0},
                         Case{96, 1, 2, 1}, Case{144, 2, -1, 2}, Case{500, -1, -1, 2}}) {
        EXPECT_EQ(doc->FindTaktstrichAt(c.t), c.at) << c.t;
        EXPECT_EQ(doc->GetTaktIndexAt(c.t), c.barIndex) << c.t;
        EXPECT_EQ(doc->FindLastTaktstrichBefore(c.t), c.lastBefore) << c.t;
    }
    // Compares addresses: the search must return the element in the list, not a copy of it.
    EXPECT_EQ(doc->FindTaktstrichObjectAt(96), &doc->GetTaktstrich(1));
    EXPECT_EQ(doc->FindTaktstrichObjectAt(97), nullptr);
}

TEST_F(DocumentTest, BarLineLimitAndDeletion) {
    doc->SetBusy(true);
    // Five more than allowed; the surplus insertions are dropped without an error.
    for (unsigned int i = 1; i <= CVarnelDoc::kMaxTaktstriche + 5; ++i) {
        doc->InsertTaktstrich(i * 48, CTaktstrich::kPlain, false);
    }
    EXPECT_EQ(doc->GetTaktstrichCount(), CVarnelDoc::kMaxTaktstriche);
    doc->SetBusy(false);

    doc->SetTaktLabel(-1, "Exposition");
    // For index -1 only the opening label is cleared. No bar line goes, as the count after the
    // next deletion shows: it is just one below the limit.
    doc->DeleteTaktstrich(-1);
    EXPECT_EQ(doc->GetTaktstrich(-1).label, "");
    doc->DeleteTaktstrich(0);
    EXPECT_EQ(doc->GetTaktstrichCount(), CVarnelDoc::kMaxTaktstriche - 1);
    EXPECT_EQ(doc->GetLastActionCode(), CVarnelDoc::kUndoBarline);
    doc->DeleteTaktstrich(CVarnelDoc::kMaxTaktstriche); // outside: nothing
    EXPECT_EQ(doc->GetTaktstrichCount(), CVarnelDoc::kMaxTaktstriche - 1);
    doc->DeleteAllTaktstriche();
    EXPECT_EQ(doc->GetTaktstrichCount(), 0);
}

TEST_F(DocumentTest, HasGeneralbassFunktion) {
    EXPECT_FALSE(doc->HasGeneralbassFunktion());
    doc->AppendFunktion(std::make_unique<CFunktionStandard>());
    EXPECT_FALSE(doc->HasGeneralbassFunktion());
    // The figured bass comes second, so the search has to look beyond the first symbol.
    doc->AppendFunktion(std::make_unique<CFunktionGeneralbass>());
    EXPECT_TRUE(doc->HasGeneralbassFunktion());
}

} // namespace
