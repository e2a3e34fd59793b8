// The remembering windowless pass: after every kind of edit the document holds exactly what a
// whole-score pass leaves, and the pass redoes only the systems the edit can have moved.
#include "document/ScoreLayouter.h"
#include "harmony/symbols/CFunktionStandard.h"
#include "tests/view/CheckedLayouter.h"
#include "tests/view/LayoutFixture.h"
#include "tools/chorales/ChoraleDocument.h"
#include "tools/chorales/ChoraleJson.h"
#include "view/layout/LaidOutState.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

/// A chorale of the example material in four voices, `copies` times one after the other.
bool FillWithChorale(CVarnelDoc& doc, int file, int copies, std::string& error) {
    const std::vector<std::filesystem::path> files =
        ListChoraleFiles(std::filesystem::path(VARNEL_CORPUS_DIR) / "chorales");
    ChoraleRecord one;
    // The size is tested before the index is used, so too short a list returns false without
    // reaching LoadChorale.
    if (files.size() <= static_cast<std::size_t>(file) ||
        !LoadChorale(files[static_cast<std::size_t>(file)], one, error)) {
        return false;
    }
    return FillDocument(RepeatedChorale(one, copies), doc, ChoraleVoices::kAllFour, error);
}

// Puts a plain function into symbol n, with no value for the optional argument and 0 for the
// remaining ones.
void StandardSymbol(CVarnelDoc& doc, int n, int function) {
    doc.SetFunktionStandard(n, std::nullopt, function, 0, 0, 0, 0, 0, 0, 0, 0);
}

// A score to start from; `make` fills the document and returns false, with the reason in the
// string if there is one, when it cannot.
struct ScoreCase {
    const char* name;
    std::function<bool(CVarnelDoc&, std::string&)> make;
};

// One edit on a document that already holds the earlier ones, so positions are worked out when it
// is applied and not when the table is built.
struct EditCase {
    const char* name;
    std::function<void(CVarnelDoc&)> apply;
};

// Rounded down: 7 elements give index 3, an empty voice gives 0.
int Middle(const CVarnelDoc& doc, int v) {
    return doc.GetNotePauseCount(v) / 2;
}

// An empty voice gives 0 instead of -1.
int Last(const CVarnelDoc& doc, int v) {
    return std::max(doc.GetNotePauseCount(v) - 1, 0);
}

// Changes only the length. The element is copied first, so the values handed back to ChangeNote
// are those from before the edit.
void Relength(CVarnelDoc& doc, int v, int i, int length) {
    const CNotePause e = std::as_const(doc).GetNotePause(v, i);
    doc.ChangeNote(v, i, e.pitch, e.accidental, e.line, length, e.fermata != 0);
}

/// An annotation on every fifth element of every voice, as the examination leaves them; with `colour`
/// the elements are coloured too.
void MarkNotes(CVarnelDoc& doc, bool colour) {
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        for (int i = 0; i < doc.GetNotePauseCount(v); i += 5) {
            if (colour) {
                doc.SetNoteColour(v, i, 2);
            }
            doc.SetNoteAnnotation(v, i, "parallel fifths");
        }
    }
}

/// Edits at the start, in the middle and at the end of the rows, and the wide ones (key, undo, redo,
/// load, display), applied one after the other to the same score.
std::vector<EditCase> Edits() {
    // The order is part of the test: undo and redo act on the edits before them, the jazz symbol
    // needs the jazz display set first, and the insertion after the reload meets a layouter whose
    // memory predates the loaded records.
    return {
        {"nothing", [](CVarnelDoc&) {}},
        {"insert a note early", [](CVarnelDoc& d) { d.InsertNote(1, 1, 0, 0, 14, 12, false, 0); }},
        {"insert a note in the middle",
         [](CVarnelDoc& d) { d.InsertNote(2, Middle(d, 2), 0, 0, 14, 6, false, 0); }},
        {"insert a note at the end",
         [](CVarnelDoc& d) { d.InsertNote(0, d.GetNotePauseCount(0), 0, 0, 14, 12, false, 0); }},
        {"delete a note early", [](CVarnelDoc& d) { d.DeleteNote(3, 0, true); }},
        {"delete a note in the middle", [](CVarnelDoc& d) { d.DeleteNote(0, Middle(d, 0), true); }},
        {"delete the last note", [](CVarnelDoc& d) { d.DeleteNote(1, Last(d, 1), true); }},
        {"lengthen a note in the middle", [](CVarnelDoc& d) { Relength(d, 1, Middle(d, 1), 24); }},
        {"shorten the last note", [](CVarnelDoc& d) { Relength(d, 2, Last(d, 2), 3); }},
        {"change a pitch in the middle", [](CVarnelDoc& d) { d.SetNotePitch(0, Middle(d, 0), 5); }},
        {"fill a symbol in the middle",
         [](CVarnelDoc& d) { StandardSymbol(d, d.GetFunktionCount() / 2, 1); }},
        {"fill the first symbol", [](CVarnelDoc& d) { StandardSymbol(d, 0, 4); }},
        {"modulate in the middle",
         [](CVarnelDoc& d) {
             const int n = d.GetFunktionCount() / 2;
             d.SetModulationAt(Tonart(3, false), d.GetFunktionKey(n), n);
         }},
        {"delete a symbol in the middle", [](CVarnelDoc& d) { d.DeleteFunktion(d.GetFunktionCount() / 3); }},
        {"insert a bar line in the middle",
         [](CVarnelDoc& d) {
             // Half the score's length plus an eighth (6): a score of 480 gets the bar line at
             // 246, between the regular ones.
             d.InsertTaktstrich(static_cast<unsigned>(d.GetScoreLength() / 2 + 6), 0, true);
         }},
        {"delete a bar line", [](CVarnelDoc& d) { d.DeleteTaktstrich(d.GetTaktstrichCount() / 4); }},
        {"label a bar line", [](CVarnelDoc& d) { d.SetTaktLabel(d.GetTaktstrichCount() / 2, "Fine"); }},
        {"an element of length 0 in the middle", [](CVarnelDoc& d) { d.InsertRest(3, Middle(d, 3), 0); }},
        {"annotate every symbol",
         [](CVarnelDoc& d) {
             d.SetFunktionAnnotation(0, d.GetFunktionCount() - 1, "cadence", 0xff00aa00, 1);
         }},
        {"colour and annotate every fifth note", [](CVarnelDoc& d) { MarkNotes(d, true); }},
        {"fill a symbol, which clears the symbols' annotations",
         [](CVarnelDoc& d) { StandardSymbol(d, d.GetFunktionCount() / 4, 2); }},
        {"change a pitch and clear the notes' marks",
         [](CVarnelDoc& d) {
             // The pitch and the cleared marks reach the next pass together, so it has to tell the
             // change that moves signs from the one that does not.
             d.SetNotePitch(1, Middle(d, 1), 4);
             d.UpdateAfterEdit();
         }},
        {"undo", [](CVarnelDoc& d) { d.Undo(); }},
        {"redo", [](CVarnelDoc& d) { d.Redo(); }},
        {"change the key", [](CVarnelDoc& d) { d.ChangeKey(Tonart(-2, false), 1); }},
        {"jazz display", [](CVarnelDoc& d) { d.SetFunktionDisplayMode(CVarnelDoc::kJazz); }},
        {"jazz symbol in the middle",
         [](CVarnelDoc& d) {
             d.SetFunktionJazz(d.GetFunktionCount() / 2, std::nullopt, 1, 0, "maj7", "9", 0, 0);
         }},
        {"reload the saved score",
         [](CVarnelDoc& d) {
             // The same document object is loaded from its own bytes: its content is equal, but
             // the records are new, so what the layouter remembers of them must still hold or be
             // dropped.
             const std::string bytes = d.SaveToBytes();
             d.LoadFromBytes(bytes, "reloaded.vrn");
         }},
        {"insert a note in the middle after reloading",
         [](CVarnelDoc& d) { d.InsertNote(0, Middle(d, 0), 0, 0, 12, 12, false, 0); }},
        {"figured-bass display", [](CVarnelDoc& d) { d.SetFunktionDisplayMode(CVarnelDoc::kFiguredBass); }},
        {"insert a note in figured-bass display",
         [](CVarnelDoc& d) { d.InsertNote(3, Middle(d, 3), 0, 0, 14, 12, false, 0); }},
    };
}

// Both the tests and the suite's parameter range are taken from this table, so a new entry gets
// its own test.
std::vector<ScoreCase> Scores() {
    return {
        {"chorale 1", [](CVarnelDoc& d, std::string& e) { return FillWithChorale(d, 0, 1, e); }},
        {"chorale 2", [](CVarnelDoc& d, std::string& e) { return FillWithChorale(d, 1, 1, e); }},
        {"chorale 3 eight times", [](CVarnelDoc& d, std::string& e) { return FillWithChorale(d, 2, 8, e); }},
        {"chorale 1 with symbols and modulations",
         [](CVarnelDoc& d, std::string& e) {
             if (!FillWithChorale(d, 0, 4, e)) {
                 return false;
             }
             // A first pass runs before the symbols are counted and filled, so the loop and the
             // modulation work on a score that is already laid out.
             LayoutScore(d);
             for (int n = 0; n < d.GetFunktionCount(); n += 3) {
                 // Every third symbol, with functions going round 1, 4, 2, 5, 3 for n = 0, 3, 6,
                 // 9, 12.
                 StandardSymbol(d, n, 1 + n % 5);
             }
             d.SetModulationAt(Tonart(1, false), d.GetFunktionKey(20), 20);
             return true;
         }},
        {"notes tied over the system breaks",
         [](CVarnelDoc& d, std::string&) {
             // A quarter first, then whole notes: every one crosses a bar line, some of them a system's end.
             d.SetBusy(true);
             // This quarter shifts voice 0 by 12 against the bars: its first whole note runs from
             // 12 to 60, over the bar line at 48.
             d.InsertNote(0, 0, 0, 0, 14, 12, false, 0);
             for (int k = 0; k < 60; ++k) {
                 d.InsertNote(0, d.GetNotePauseCount(0), 0, 0, 14 - k % 5, 48, false, 0);
                 d.InsertNote(3, d.GetNotePauseCount(3), 0, 0, 10, 12, false, 0);
                 // Voice 3 fills each bar with 12 + 36 = 48, so its notes stay inside the bars
                 // while voice 0 is cut at them.
                 d.InsertNote(3, d.GetNotePauseCount(3), 0, 0, 11, 36, false, 0);
                 for (int q = 0; q < 4; ++q) {
                     d.InsertNote(1, d.GetNotePauseCount(1), 0, 0, 12 - q, 12, false, 0);
                     d.InsertNote(2, d.GetNotePauseCount(2), 0, 0, 8 + q % 2, 12, false, 0);
                 }
             }
             // One bar line after each of the 60 bars, up to 2880; voice 0 ends a quarter later,
             // at 2892.
             for (int t = 48; t <= 60 * 48; t += 48) {
                 d.InsertTaktstrich(static_cast<unsigned>(t), 0, false);
             }
             d.SetBusy(false);
             return true;
         }},
    };
}

// Runs each score of the table through the whole list of edits; the parameter is the score's
// index.
class IncrementalLayoutTest : public LayoutTest, public ::testing::WithParamInterface<int> {
protected:
    CheckedLayouter layouter_;
    // Declared after the layouter it points to: members are destroyed in reverse order, so the
    // scope ends while the layouter still exists.
    ScopedScoreLayouter scope_{&layouter_};
};

// One layouter keeps its memory through all edits of a score, so an error in what it remembered
// after one edit can show after a later one.
TEST_P(IncrementalLayoutTest, EveryEditLeavesWhatAWholePassLeaves) {
    // A copy, because the table returned by Scores() is gone at the end of this statement.
    const ScoreCase score = Scores()[static_cast<std::size_t>(GetParam())];
    std::string error;
    ASSERT_TRUE(score.make(*doc, error)) << score.name << ": " << error;
    layouter_.LayoutScore(*doc);
    ASSERT_TRUE(layouter_.mismatch.empty()) << score.name << ": " << layouter_.mismatch;
    for (const EditCase& edit : Edits()) {
        edit.apply(*doc);
        layouter_.LayoutScore(*doc);
        // Stops at the first difference: later edits build on this state, and their messages would
        // only repeat it.
        ASSERT_TRUE(layouter_.mismatch.empty())
            << score.name << ", " << edit.name << ": " << layouter_.mismatch;
    }
}

// Range leaves out its upper end, so the indices run from 0 to the last score.
INSTANTIATE_TEST_SUITE_P(Scores, IncrementalLayoutTest,
                         ::testing::Range(0, static_cast<int>(Scores().size())));

/// How many systems the remembering pass lays out: counted by the systems whose records it writes.
class IncrementalCostTest : public LayoutTest {
protected:
    WindowlessScoreLayouter layouter_;
};

TEST_F(IncrementalCostTest, AnEditRedoesOnlyTheSystemsItMoves) {
    std::string error;
    ASSERT_TRUE(FillWithChorale(*doc, 2, 16, error)) << error;
    layouter_.LayoutScore(*doc);
    // The score must be long enough for the small bounds below to mean something: 3 systems out of
    // more than 41 is a real saving.
    ASSERT_GT(doc->GetMaxLine(), 40);
    // GetMaxLine is the index of the last system, hence the 1 added for the count.
    EXPECT_EQ(layouter_.SystemsLaidOutLastPass(), doc->GetMaxLine() + 1) << "the first pass lays out all";

    layouter_.LayoutScore(*doc);
    EXPECT_EQ(layouter_.SystemsLaidOutLastPass(), 0) << "nothing changed";

    doc->SetNotePitch(0, Middle(*doc, 0), 3);
    layouter_.LayoutScore(*doc);
    EXPECT_LE(layouter_.SystemsLaidOutLastPass(), 3) << "a pitch moves its own system at most";

    doc->SetNotePitch(0, Middle(*doc, 0) / 2, 5);
    // The edits lie at about a quarter and three quarters of the voice: with 400 elements, at 100
    // and 300. The systems between them are redone too, about half the score, which gives the
    // bound of half plus a small margin.
    doc->SetNotePitch(0, Middle(*doc, 0) * 3 / 2, 5);
    layouter_.LayoutScore(*doc);
    EXPECT_LT(layouter_.SystemsLaidOutLastPass(), doc->GetMaxLine() / 2 + 4)
        << "two edits: from the first up to where the second no longer reaches";

    // A command may lay out a scratch score in between (canon, fugue): the memory of this one stays.
    CVarnelDoc scratch;
    scratch.OnNewDocument();
    AppendNotes(scratch, 0, 16, kQuarter);
    // The same layouter now works on another document. If it kept a single memory, this pass would
    // overwrite it and the next one over the first score would redo everything.
    layouter_.LayoutScore(scratch);
    doc->SetNotePitch(0, Middle(*doc, 0), 7);
    layouter_.LayoutScore(*doc);
    EXPECT_LE(layouter_.SystemsLaidOutLastPass(), 3) << "after a pass over another score";
}

// The parts run forward through the score: to just behind the middle, then to three quarters, then
// to the end. Each call is measured by the systems it adds.
TEST_F(IncrementalCostTest, APassInPartsStopsAfterItsTargetAndTheNextWholePassDoesTheRest) {
    std::string error;
    ASSERT_TRUE(FillWithChorale(*doc, 2, 16, error)) << error;
    layouter_.LayoutScore(*doc);
    const int systems = doc->GetMaxLine() + 1;
    ASSERT_GT(systems, 40);
    // A precondition: without it the partial calls below would say nothing about stopping early.
    ASSERT_TRUE(layouter_.LaysOutInParts(*doc));

    const int middle = Middle(*doc, 0);
    doc->InsertPlaceholder(0, middle);
    layouter_.LayoutScoreThrough(*doc, 0, middle + 4);
    EXPECT_LE(layouter_.SystemsLaidOutLastPass(), 3) << "from the system before the change to the target's";
    // Kept to show later that finishing the rest does not move what the first part had already
    // placed.
    const Place target = NoteAt(0, middle + 4);
    // The target lies before the one already reached, so the call must find its work done.
    layouter_.LayoutScoreThrough(*doc, 0, middle + 2);
    EXPECT_EQ(layouter_.SystemsLaidOutLastPass(), 0) << "nothing changed, and the target is laid out";
    // From the middle to three quarters is a quarter of the systems: with 64 of them, fewer than
    // 64 / 4 + 3 = 19 may be laid out. The last quarter has the same bound.
    layouter_.LayoutScoreThrough(*doc, 0, Middle(*doc, 0) * 3 / 2);
    EXPECT_LT(layouter_.SystemsLaidOutLastPass(), systems / 4 + 3) << "on from where the last part ended";

    layouter_.LayoutScore(*doc);
    EXPECT_LT(layouter_.SystemsLaidOutLastPass(), systems / 4 + 3) << "the rest";
    EXPECT_EQ(NoteAt(0, middle + 4), target);
    // The remembering pass checks itself against a whole pass in the test programs; once more here.
    const std::vector<std::string> remembered = LaidOutState(*doc);
    LayoutScore(*doc);
    const std::vector<std::string> whole = LaidOutState(*doc);
    // Compared as a truth value so that a failure prints the first difference and not both
    // complete lists.
    EXPECT_TRUE(remembered == whole) << FirstDifference(remembered, whole);
    // The whole pass in between was made without this layouter; as it left equal records, the
    // memory still fits and nothing is redone.
    layouter_.LayoutScore(*doc);
    EXPECT_EQ(layouter_.SystemsLaidOutLastPass(), 0) << "the memory is whole again";
}

TEST_F(IncrementalCostTest, AnnotationsOnTheWholeScoreAreNoChangeToTheLayout) {
    std::string error;
    ASSERT_TRUE(FillWithChorale(*doc, 2, 16, error)) << error;
    layouter_.LayoutScore(*doc);
    ASSERT_GT(doc->GetMaxLine(), 40);

    // What an examination leaves all over the score: remarks on the symbols and on the notes.
    doc->SetFunktionAnnotation(0, doc->GetFunktionCount() - 1, "hidden fifths", 0xffff0000, 2);
    // Without colours: only the annotations are under test here.
    MarkNotes(*doc, false);
    layouter_.LayoutScore(*doc);
    EXPECT_EQ(layouter_.SystemsLaidOutLastPass(), 0) << "annotations move nothing";

    // An edit in the middle clears every annotation; the pass still redoes only the edit's systems.
    doc->SetNotePitch(0, Middle(*doc, 0), 3);
    doc->UpdateAfterEdit();
    // Makes sure the annotations of notes and symbols really are gone; otherwise the small count
    // below would prove nothing about clearing them.
    ASSERT_TRUE(doc->GetNoteAnnotation(0, 0).empty());
    std::string remark;
    doc->GetFunktionAnnotation(0, remark, nullptr, nullptr);
    ASSERT_TRUE(remark.empty());
    layouter_.LayoutScore(*doc);
    // The cleared remarks reach back to the first element, far before the edit; a pass that took
    // them for changes would start at system 0 and exceed the bound.
    EXPECT_LE(layouter_.SystemsLaidOutLastPass(), 3) << "clearing the annotations before the edit";
}

} // namespace
