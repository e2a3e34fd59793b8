// Note and rest editing of the score document: limits, beams, ties, triplets, searches, highlights, undo
// codes.
#include "document/DocumentView.h"
#include "model/lists/Objektliste.h"
#include "tests/document/DocumentFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Drives note and rest editing voice by voice and checks both the elements and what an edit does
// around them. Lengths are counted so that a quarter is 12; placeholders have length 0 and are
// passed over by beams, triplets and the searches for sounding notes. An edit checks its arguments
// first, then takes a snapshot unless the document is busy, and afterwards repairs beams, ties and
// triplet groups that no longer fit. Refreshing after an edit also clears colours and annotations,
// which the recording view and presenter help to observe.
constexpr int kEighth = 6;
constexpr int kQuarter = 12;
constexpr int kHalf = 24;

/// Records what the document asks of its views.
class RecordingView : public DocumentView {
public:
    int GetCursorIndex() const override { return 0; }
    void SetCursorIndex(int /*index*/) override {}
    void CloseFugenSchemaGrafik() override { ++schemaClosed; }
    // Both lists are filled together, so equal indexes belong to the same call.
    void DelTool(TooltipKind kind, int toolId) override {
        removedTools.push_back(toolId);
        removedKinds.push_back(kind);
    }
    void OnDocumentUpdate() override {}
    void Invalidate() override {}

    int schemaClosed = 0;
    std::vector<int> removedTools;
    std::vector<TooltipKind> removedKinds;
};

/// Records the style and help id of every message box as well as its text.
class StylePresenter : public MessagePresenter {
public:
    // Returns at once with OK, as if the box had been confirmed, so no test waits for input. The
    // three lists grow together, one entry each per box.
    int Show(const std::string& text, unsigned style, int helpId) override {
        texts.push_back(text);
        styles.push_back(style);
        helpIds.push_back(helpId);
        return kIdOk;
    }
    std::vector<std::string> texts;
    std::vector<unsigned> styles;
    std::vector<int> helpIds;
};

// The helpers turn one property of a whole voice into a plain list, so that a test can compare all
// its elements at once and a failure prints them.
class EditingTest : public DocumentTest {
protected:
    /// Lengths of voice v in order.
    std::vector<int> Lengths(int v) const {
        std::vector<int> lengths;
        for (int i = 0; i < doc->GetNotePauseCount(v); ++i) {
            lengths.push_back(doc->GetNotePause(v, i).length);
        }
        return lengths;
    }
    std::vector<int> TripletStates(int v) const {
        std::vector<int> states;
        for (int i = 0; i < doc->GetNotePauseCount(v); ++i) {
            // 0 means outside a group; 1, 2 and 3 mark the first, an inner and the last member.
            states.push_back(doc->GetNotePause(v, i).triplet);
        }
        return states;
    }
    /// Splits a length the way callers do, stopping when no part can be written.
    static std::vector<int> Split(int length) {
        std::vector<int> parts;
        while (length > 0) {
            const int part = CVarnelDoc::MakePartLength(length);
            // A part of 0 would leave the length unchanged, and the loop would never end.
            if (part == 0) {
                break;
            }
            parts.push_back(part);
            length -= part;
        }
        return parts;
    }
};

TEST_F(EditingTest, MakePartLengthTable) {
    StylePresenter presenter;
    // Replaces the presenter for this test to see style and help id too. It is a local object, so
    // the pointer is reset before the test ends.
    app_.SetMessagePresenter(&presenter);
    struct Case {
        int length;
        int part;
    };
    // A length that is itself a writable value comes back whole, as 72, 36 and 18 do. Otherwise
    // the part is a smaller value that fits: 73 and 60 give 48, 30 gives 24 and 5 gives 3. Below 2
    // there is no value left, and the result is 0.
    for (const Case c :
         {Case{100, 48}, Case{73, 48}, Case{72, 72}, Case{64, 64}, Case{60, 48}, Case{48, 48}, Case{36, 36},
          Case{30, 24}, Case{18, 18}, Case{8, 8}, Case{5, 3}, Case{2, 2}, Case{1, 0}}) {
        EXPECT_EQ(CVarnelDoc::MakePartLength(c.length), c.part) << c.length;
    }
    ASSERT_EQ(presenter.texts.size(), 1u) << "only the length below 2 reports";
    EXPECT_EQ(presenter.texts[0], "Internal Error: CVarnelDoc::MakePartLength Length=1");
    EXPECT_EQ(presenter.styles[0], 48u);
    EXPECT_EQ(presenter.helpIds[0], 0);

    // Length 0 is reported just like 1, so callers should stop before asking for it.
    EXPECT_EQ(CVarnelDoc::MakePartLength(0), 0);
    ASSERT_EQ(presenter.texts.size(), 2u);
    EXPECT_EQ(presenter.texts[1], "Internal Error: CVarnelDoc::MakePartLength Length=0");
    app_.SetMessagePresenter(nullptr);
}

TEST_F(EditingTest, SplittingIntoWritableValues) {
    EXPECT_EQ(Split(42), (std::vector<int>{24, 18}));
    // 45 has no single value: 24 leaves 21, then 12 leaves 9, which is a dotted eighth and can be
    // written whole.
    EXPECT_EQ(Split(45), (std::vector<int>{24, 12, 9}));
    EXPECT_EQ(Split(120), (std::vector<int>{48, 72}));
    EXPECT_TRUE(presenter_.shown.empty());
    // A remainder of 1 cannot be written: the split ends after one report instead of looping.
    EXPECT_EQ(Split(43), (std::vector<int>{24, 12, 6}));
    EXPECT_EQ(presenter_.shown.size(), 1u);
}

TEST_F(EditingTest, RefusedInsertionsChangeNothing) {
    // The voice holds one note, so index 1 is a valid place to append. Each case below therefore
    // fails on the single argument it names.
    AddNote(0, 12, 7, kQuarter);
    const int snapshots = doc->GetUndoSnapshotCount();
    struct Case {
        const char* what;
        int v;
        int i;
        int pitch;
        int accidental;
        int length;
    };
    for (const Case c : {Case{"rest pitch", 0, 1, -1, 0, kQuarter}, Case{"length 0", 0, 1, 12, 0, 0},
                         Case{"length 73", 0, 1, 12, 0, 73}, Case{"accidental -3", 0, 1, 12, -3, kQuarter},
                         Case{"accidental 4", 0, 1, 12, 4, kQuarter}, Case{"voice 4", 4, 0, 12, 0, kQuarter},
                         Case{"voice -1", -1, 0, 12, 0, kQuarter}, Case{"index -1", 0, -1, 12, 0, kQuarter},
                         Case{"index past the end", 0, 2, 12, 0, kQuarter}}) {
        // A refusal must come before the snapshot, otherwise Undo would offer a step that changes
        // nothing.
        doc->InsertNote(c.v, c.i, c.pitch, c.accidental, 7, c.length, false, 0);
        EXPECT_EQ(doc->GetNotePauseCount(0), 1) << c.what;
        EXPECT_EQ(doc->GetUndoSnapshotCount(), snapshots) << c.what;
    }
    doc->InsertRest(0, 1, 0);
    doc->InsertRest(4, 0, kQuarter);
    doc->InsertPlaceholder(0, 5);
    // Index 1 is past the end for a change, although an insertion would accept it as the place to
    // append.
    doc->ChangeNote(0, 1, 12, 0, 7, kQuarter, false);
    // Pitch -1 marks a rest, so ChangeNote does not accept it; turning a note into a rest goes
    // through ChangeToRest.
    doc->ChangeNote(0, 0, -1, 0, 7, kQuarter, false);
    doc->ChangeToRest(0, 0, 73, false);
    // Deleting at the index just past the end is ignored without an error, as is a voice that does
    // not exist.
    doc->DeleteNote(0, 1, true);
    doc->DeleteNote(7, 0, true);
    EXPECT_EQ(doc->GetNotePauseCount(0), 1);
    EXPECT_EQ(doc->GetNotePitch(0, 0), 12);
    EXPECT_EQ(doc->GetUndoSnapshotCount(), snapshots);
}

TEST_F(EditingTest, EachEditTakesOneSnapshotWithItsCodeAndNoneWhileBusy) {
    AddNote(1, 12, 7, kQuarter);
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing and get the
        // document as an argument.
        void (*edit)(CVarnelDoc&);
        int code;
    };
    // The order matters, as every edit runs twice on the same voice. The insertions raise it from
    // 1 element to 7, which leaves enough for the deletions: two single ones and two pairs bring
    // it back to 1.
    const Case cases[] = {
        {"InsertNote", [](CVarnelDoc& d) { d.InsertNoteNoVolta(1, 0, 14, 0, 8, kQuarter, false); }, 20},
        {"ChangeNote", [](CVarnelDoc& d) { d.ChangeNote(1, 0, 16, 0, 9, kHalf, true); }, 20},
        {"ChangeToRest", [](CVarnelDoc& d) { d.ChangeToRest(1, 0, kQuarter, false); }, 20},
        {"InsertRest", [](CVarnelDoc& d) { d.InsertRest(1, 0, kQuarter); }, 20},
        {"InsertPlaceholder", [](CVarnelDoc& d) { d.InsertPlaceholder(1, 0); }, 20},
        {"DeleteNote", [](CVarnelDoc& d) { d.DeleteNote(1, 0, true); }, 21},
        {"DeleteNotes", [](CVarnelDoc& d) { d.DeleteNotes(1, 0, 2); }, 21},
    };
    for (const Case& c : cases) {
        doc->SetModifiedFlag(false);
        const int snapshots = doc->GetUndoSnapshotCount();
        doc->SetBusy(true);
        // The first run, while busy, must change the score without a snapshot; the second run
        // below is the one that gets recorded.
        c.edit(*doc);
        EXPECT_EQ(doc->GetUndoSnapshotCount(), snapshots) << c.what << " while busy";
        EXPECT_TRUE(doc->IsModified()) << c.what;
        doc->SetBusy(false);
        // Puts a different action code on top first, so the code found afterwards must come from
        // the edit. This push is also one of the two snapshots expected.
        doc->PushUndo(CVarnelDoc::kUndoTitle);
        c.edit(*doc);
        EXPECT_EQ(doc->GetUndoSnapshotCount(), snapshots + 2) << c.what;
        EXPECT_EQ(doc->GetLastActionCode(), c.code) << c.what;
    }
}

TEST_F(EditingTest, ChangesKeepTheOtherFields) {
    AddNote(0, 12, 7, kQuarter);
    // ChangeNote has no argument for the volta, so a value of 2 afterwards shows that the element
    // was changed in place and not replaced by a new one.
    doc->SetNoteVolta(0, 0, 2);
    doc->ChangeNote(0, 0, 14, 1, 8, kHalf, true);
    int pitch = 0;
    int accidental = 0;
    int line = 0;
    int length = 0;
    bool fermata = false;
    int volta = 0;
    doc->GetNoteWithVolta(0, 0, pitch, accidental, line, length, fermata, volta);
    EXPECT_EQ(pitch, 14);
    EXPECT_EQ(accidental, 1);
    EXPECT_EQ(line, 8);
    EXPECT_EQ(length, kHalf);
    EXPECT_TRUE(fermata);
    EXPECT_EQ(volta, 2);

    doc->ChangeToRest(0, 0, kQuarter, false);
    doc->GetNote(0, 0, pitch, accidental, line, length, fermata);
    EXPECT_EQ(pitch, -1);
    EXPECT_EQ(accidental, 0);
    EXPECT_EQ(line, 0);
    EXPECT_EQ(length, kQuarter);
    EXPECT_FALSE(fermata);
}

TEST_F(EditingTest, ReadingOutsideTheVoice) {
    int pitch = 5;
    int accidental = 5;
    int line = 5;
    int length = 5;
    bool fermata = true;
    int volta = 5;
    doc->GetNoteWithVolta(0, 0, pitch, accidental, line, length, fermata, volta);
    EXPECT_EQ(pitch, -1);
    EXPECT_EQ(accidental, 0);
    EXPECT_EQ(line, 0);
    EXPECT_EQ(length, -1);
    EXPECT_TRUE(fermata) << "not written outside the voice";
    EXPECT_EQ(volta, 5) << "not written outside the voice";
    EXPECT_EQ(doc->GetNotePitch(0, 0), -1);
    EXPECT_EQ(doc->GetNotePitch(9, 0), -1);
}

TEST_F(EditingTest, SettersWithoutConditionsRaiseOutsideTheVoice) {
    AddNote(0, 12, 7, kQuarter);
    const int snapshots = doc->GetUndoSnapshotCount();
    // Index 1 is just past the single note. This setter raises there, whereas SetNoteVolta further
    // down ignores an index outside the voice.
    EXPECT_THROW(doc->SetNoteAlteration(0, 1, 1), InvalidArgumentError);
    EXPECT_THROW(doc->SetNotePitch(0, -1, 20), InvalidArgumentError);
    // A negative index raises, although an index past the end is ignored by the same method.
    EXPECT_THROW(doc->DeleteNote(0, -1, true), InvalidArgumentError);
    EXPECT_EQ(doc->GetUndoSnapshotCount(), snapshots) << "raised before the snapshot";
    EXPECT_EQ(doc->GetNotePauseCount(0), 1);
    EXPECT_NO_THROW(doc->SetNoteVolta(0, 3, 1));
    EXPECT_NO_THROW(doc->SetNotePitch(0, 3, 0)) << "pitch 0 is not stored, so nothing is reached";

    // Pitch 0 means that nothing is to be stored, so the old 12 stays, even for an element that
    // exists.
    doc->SetNotePitch(0, 0, 0);
    EXPECT_EQ(doc->GetNotePitch(0, 0), 12);
    doc->SetNotePitch(0, 0, 13);
    // Only the alteration is stored; the pitch is not recalculated from it and stays 13.
    doc->SetNoteAlteration(0, 0, -1);
    EXPECT_EQ(doc->GetNotePitch(0, 0), 13);
    EXPECT_EQ(doc->GetNotePause(0, 0).alteration, -1);
}

TEST_F(EditingTest, ElementLimit) {
    // Filling the voice while busy avoids a snapshot for each of the thousands of notes.
    doc->SetBusy(true);
    for (int i = 0; i < CVarnelDoc::kMaxVoiceElements; ++i) {
        AddNote(2, 12, 7, kEighth);
    }
    doc->SetBusy(false);
    ASSERT_EQ(doc->GetNotePauseCount(2), 16300);
    const int snapshots = doc->GetUndoSnapshotCount();
    // A voice that holds exactly kMaxVoiceElements still takes one more element, so the largest
    // count is 16301. From there on notes, rests and placeholders are refused, without a snapshot.
    AddNote(2, 12, 7, kEighth);
    EXPECT_EQ(doc->GetNotePauseCount(2), 16301);
    EXPECT_EQ(doc->GetUndoSnapshotCount(), snapshots + 1);

    AddNote(2, 12, 7, kEighth);
    AddRest(2, kEighth);
    doc->InsertPlaceholder(2, 0);
    EXPECT_EQ(doc->GetNotePauseCount(2), 16301);
    EXPECT_EQ(doc->GetUndoSnapshotCount(), snapshots + 1);
}

TEST_F(EditingTest, BeamOfThePreviousNoteFollowsTheInsertedValue) {
    struct Case {
        int insertedLength;
        bool beamKept;
    };
    // A quarter between the two eighths breaks the beam, as it cannot carry one itself. An eighth,
    // or a dotted eighth of length 9, continues it.
    for (const Case c : {Case{kQuarter, false}, Case{kEighth, true}, Case{9, true}}) {
        doc->ClearVoice(0);
        AddNote(0, 12, 7, kEighth);
        AddNote(0, 14, 8, kEighth);
        doc->SetBeam(0, 0, true);
        ASSERT_TRUE(doc->GetBeam(0, 0));
        // Index 1 lies between the two beamed notes, so the inserted note becomes the new partner
        // of note 0.
        doc->InsertNoteNoVolta(0, 1, 16, 0, 9, c.insertedLength, false);
        EXPECT_EQ(doc->GetBeam(0, 0), c.beamKept) << c.insertedLength;
    }
}

TEST_F(EditingTest, BeamNeedsTwoBeamableNotes) {
    AddNote(0, 12, 7, kEighth);
    // The request is dropped without an error; the beam flag means a link to the next note, and
    // there is none yet.
    doc->SetBeam(0, 0, true);
    EXPECT_FALSE(doc->GetBeam(0, 0)) << "no next note";
    AddNote(0, 12, 7, kQuarter);
    doc->ToggleBeam(0, 0);
    EXPECT_FALSE(doc->GetBeam(0, 0)) << "next note is a quarter";
    doc->ChangeNote(0, 1, 12, 0, 7, kEighth, false);
    // Puts an element of length 0 between the two eighths. The search for the partner steps over
    // it, and the second eighth moves to index 2.
    doc->InsertPlaceholder(0, 1);
    doc->ToggleBeam(0, 0);
    EXPECT_TRUE(doc->GetBeam(0, 0)) << "placeholders are skipped";
    doc->SetBeam(0, 2, true);
    EXPECT_FALSE(doc->GetBeam(0, 2)) << "last note";
}

TEST_F(EditingTest, DeleteNoteValidatesTheTieBefore) {
    struct Case {
        const char* what;
        int pitch;
        int line;
        bool tieKept;
    };
    for (const Case c : {Case{"other pitch", 14, 8, false}, Case{"other line", 12, 6, false},
                         Case{"same note", 12, 7, true}}) {
        doc->ClearVoice(3);
        AddNote(3, 12, 7, kQuarter);
        AddNote(3, 12, 7, kQuarter);
        AddNote(3, c.pitch, c.line, kQuarter);
        doc->SetTie(3, 0, true);
        ASSERT_TRUE(doc->GetTie(3, 0));
        doc->DeleteNote(3, 1, true);
        EXPECT_EQ(doc->GetTie(3, 0), c.tieKept) << c.what;
    }
}

TEST_F(EditingTest, TiesOnlyBetweenEqualNotes) {
    AddNote(0, 12, 7, kQuarter);
    AddRest(0, kQuarter);
    AddNote(0, 12, 7, kQuarter);
    doc->ToggleTie(0, 0);
    EXPECT_FALSE(doc->GetTie(0, 0)) << "a rest follows";
    doc->ToggleTie(0, 1);
    EXPECT_FALSE(doc->GetTie(0, 1)) << "a rest takes no tie";
    // With the rest gone the two equal notes are neighbours, and the same toggle that was refused
    // before now sets the tie.
    doc->DeleteNote(0, 1, true);
    doc->ToggleTie(0, 0);
    EXPECT_TRUE(doc->GetTie(0, 0));
    doc->ToggleTie(0, 0);
    EXPECT_FALSE(doc->GetTie(0, 0));
}

TEST_F(EditingTest, TripletOfThreeEighths) {
    for (int k = 0; k < 3; ++k) {
        AddNote(0, 12 + k, 7 + k, kEighth);
    }
    ASSERT_TRUE(doc->CanMakeTriplet(0, 0, 2));
    // Three eighths add up to 18, a dotted quarter. Each member then holds two thirds of its
    // written length, 6 * 2 / 3 = 4, so the group lasts 12.
    doc->SetTriplet(0, 0, 2, true);
    EXPECT_EQ(Lengths(0), (std::vector<int>{4, 4, 4}));
    EXPECT_EQ(TripletStates(0), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(doc->IsTripletStart(0, 0));
    EXPECT_TRUE(doc->IsInTriplet(0, 2));
    // Index 3 is past the end of the voice; the query answers false and does not raise.
    EXPECT_FALSE(doc->IsInTriplet(0, 3));
    int last = 0;
    int sum = 0;
    // Gives the index of the last member and the sum of the lengths as held, 3 * 4 = 12, not the
    // written 18.
    doc->GetTripletGroup(0, 0, last, sum);
    EXPECT_EQ(last, 2);
    EXPECT_EQ(sum, 12);

    // A complete group survives an edit beside it.
    AddNote(0, 12, 7, kQuarter);
    EXPECT_EQ(TripletStates(0), (std::vector<int>{1, 2, 3, 0}));

    doc->SetTriplet(0, 0, 2, false);
    // Dissolving multiplies each member by 3 / 2, which brings 4 back to 6. The quarter beside the
    // group is not touched.
    EXPECT_EQ(Lengths(0), (std::vector<int>{6, 6, 6, 12}));
    EXPECT_EQ(TripletStates(0), (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(EditingTest, AGroupOfThreeOfAnyNoteValueSurvivesAnEditBesideIt) {
    // Groups as a notation file may bring them: each member holds two thirds of its written value.
    struct Case {
        const char* what;
        std::vector<int> lengths; ///< of the members, as held
        // Decided by the sum of the held lengths: 12, 18 and 36 are note values and the group
        // stays, while 8 and 10 dissolve it.
        bool stays;
    };
    const Case cases[] = {
        {"three eighths", {4, 4, 4}, true},
        {"three dotted eighths", {6, 6, 6}, true},
        {"three dotted eighths as a half and a sixteenth", {16, 2}, true},
        {"three dotted quarters", {12, 12, 12}, true},
        {"two eighths, no value", {4, 4}, false},
        {"an eighth and a dotted eighth, no value", {4, 6}, false},
    };
    for (const Case& c : cases) {
        doc->OnNewDocument();
        for (const int length : c.lengths) {
            AddNote(0, 12, 7, length);
        }
        for (std::size_t k = 0; k < c.lengths.size(); ++k) {
            // The marks are written straight into the elements, since SetTriplet would shorten the
            // lengths and refuse the groups that are not valid.
            doc->GetNotePause(0, static_cast<int>(k)).triplet = k == 0 ? CNotePause::kTripletFirst
                                                                : k + 1 == c.lengths.size()
                                                                    ? CNotePause::kTripletLast
                                                                    : CNotePause::kTripletInner;
        }
        // Appending a note is the edit that makes the document check the groups in this voice.
        AddNote(0, 12, 7, kQuarter);
        std::vector<int> expected = c.lengths;
        if (!c.stays) {
            for (int& length : expected) {
                // A dissolved member gets its written length back, so 4 becomes 6 and 6 becomes 9.
                length = length * 3 / 2;
            }
        }
        expected.push_back(kQuarter);
        EXPECT_EQ(Lengths(0), expected) << c.what;
        EXPECT_EQ(doc->IsTripletStart(0, 0), c.stays) << c.what;
    }
}

TEST_F(EditingTest, TripletNeedsADottedTotal) {
    AddNote(0, 12, 7, kEighth);
    AddNote(0, 14, 8, kEighth);
    // Two eighths add up to 12, a plain quarter; a group needs a dotted total, such as the 18 of
    // three eighths.
    EXPECT_FALSE(doc->CanMakeTriplet(0, 0, 1));
    // SetTriplet applies the same condition itself, so calling it without asking first leaves
    // lengths and marks as they were.
    doc->SetTriplet(0, 0, 1, true);
    EXPECT_EQ(Lengths(0), (std::vector<int>{6, 6}));
    EXPECT_EQ(TripletStates(0), (std::vector<int>{0, 0}));
}

TEST_F(EditingTest, TripletSkipsPlaceholdersAtItsEdges) {
    doc->InsertPlaceholder(0, 0);
    for (int k = 0; k < 3; ++k) {
        AddNote(0, 12, 7, kEighth);
    }
    doc->InsertPlaceholder(0, 4);
    // The range covers the placeholders at both ends, but the marks for first and last go to the
    // notes at indexes 1 and 3, and the placeholders keep length 0.
    doc->SetTriplet(0, 0, 4, true);
    EXPECT_EQ(Lengths(0), (std::vector<int>{0, 4, 4, 4, 0}));
    EXPECT_EQ(TripletStates(0), (std::vector<int>{0, 1, 2, 3, 0}));
}

TEST_F(EditingTest, DeletingTheInnerTripletElementDissolvesTheGroup) {
    for (int k = 0; k < 3; ++k) {
        AddNote(0, 12, 7, kEighth);
    }
    doc->SetTriplet(0, 0, 2, true);
    // The two members left hold 4 + 4 = 8, which is no complete group, so both return to 6 and
    // lose their marks.
    doc->DeleteNote(0, 1, true);
    EXPECT_EQ(Lengths(0), (std::vector<int>{6, 6}));
    EXPECT_EQ(TripletStates(0), (std::vector<int>{0, 0}));
}

TEST_F(EditingTest, DeletingARunLeavesWhatDeletingItsElementsOneByOneLeaves) {
    // Voice: two tied quarters, a triplet of eighths, two beamed eighths, a quarter.
    const auto build = [this](int v) {
        AddNote(v, 12, 7, kQuarter);
        AddNote(v, 12, 7, kQuarter);
        for (int k = 0; k < 3; ++k) {
            AddNote(v, 14 + k, 8 + k, kEighth);
        }
        // Covers indexes 2 to 4. The notes appended after it do not disturb the group, because it
        // is complete.
        doc->SetTriplet(v, 2, 4, true);
        AddNote(v, 16, 9, kEighth);
        AddNote(v, 17, 10, kEighth);
        AddNote(v, 19, 11, kQuarter);
        doc->SetTie(v, 0, true);
        // The beam on index 5 needs its partner at index 6, so it can be set only after both
        // eighths are in the voice.
        doc->SetBeam(v, 5, true);
    };
    const auto fields = [this](int v) {
        std::vector<std::vector<int>> rows;
        for (int i = 0; i < doc->GetNotePauseCount(v); ++i) {
            const CNotePause& e = doc->GetNotePause(v, i);
            // Holds the fields that a deletion may repair in neighbouring elements, so a missed
            // tie, beam or triplet shows up as a difference.
            rows.push_back({e.pitch, e.length, e.triplet, doc->GetTie(v, i), doc->GetBeam(v, i)});
        }
        return rows;
    };
    struct Case {
        const char* what;
        int first;
        int count;
    };
    for (const Case c : {Case{"the front", 0, 2}, Case{"the note a tie leads to", 1, 1},
                         Case{"inside the triplet group", 3, 1}, Case{"the group and a beamed note", 2, 4},
                         Case{"past the end", 5, 10}, Case{"nothing", 3, 0}}) {
        doc->ClearVoice(0);
        doc->ClearVoice(1);
        build(0);
        build(1);
        // Both voices must start out equal, or the comparison after the deletions would say
        // nothing.
        ASSERT_EQ(fields(0), fields(1));
        doc->DeleteNotes(0, c.first, c.count);
        // The index stays the same because later elements move up after each deletion. The second
        // condition ends the loop with the voice: from index 5 only three elements can go, though
        // ten are asked for.
        for (int k = 0; k < c.count && c.first < doc->GetNotePauseCount(1); ++k) {
            doc->DeleteNote(1, c.first, false);
        }
        EXPECT_EQ(fields(0), fields(1)) << c.what;
    }
}

TEST_F(EditingTest, Searches) {
    // quarter at 0, placeholder at 12, quarter at 12, half at 24; the voice ends at 48.
    AddNote(1, 12, 7, kQuarter);
    doc->InsertPlaceholder(1, 1);
    AddNote(1, 12, 7, kQuarter);
    AddNote(1, 12, 7, kHalf);
    struct Case {
        int t;
        // The first element that begins at t or later, placeholders included; past the last start
        // it is the element count, 4.
        int starting;
        // The element whose span contains t. At 12 the placeholder also begins, but having no
        // length it is skipped in favour of index 2. Past the end of the voice the last element is
        // returned.
        int sounding;
    };
    for (const Case c : {Case{0, 0, 0}, Case{5, 1, 0}, Case{12, 1, 2}, Case{13, 3, 2}, Case{24, 3, 3},
                         Case{47, 4, 3}, Case{48, 4, 3}, Case{500, 4, 3}}) {
        EXPECT_EQ(doc->FindNoteStartingAt(1, c.t), c.starting) << c.t;
        EXPECT_EQ(doc->FindNoteSoundingAt(1, c.t), c.sounding) << c.t;
    }
    // An empty voice has nothing sounding, hence -1, while the search for a start returns its
    // element count, 0.
    EXPECT_EQ(doc->FindNoteSoundingAt(0, 0), -1);
    EXPECT_EQ(doc->FindNoteStartingAt(0, 0), 0);

    // This search includes the given index and returns the element count when nothing follows.
    // PrevSoundingIndex begins before the given index, accepts one far past the end and returns -1
    // when there is nothing.
    EXPECT_EQ(doc->NextSoundingIndex(1, 1), 2);
    EXPECT_EQ(doc->NextSoundingIndex(1, 4), 4);
    EXPECT_EQ(doc->PrevSoundingIndex(1, 2), 0);
    EXPECT_EQ(doc->PrevSoundingIndex(1, 100), 3);
    EXPECT_EQ(doc->PrevSoundingIndex(1, 0), -1);
}

TEST_F(EditingTest, AnnotationTextsAreStoredOnce) {
    AddNote(0, 12, 7, kQuarter);
    AddNote(0, 14, 8, kQuarter);
    AddNote(0, 16, 9, kQuarter);
    doc->SetNoteAnnotation(0, 0, "parallel fifths");
    doc->SetNoteAnnotation(0, 2, "parallel fifths");
    doc->SetNoteAnnotation(0, 1, "leap");
    // There is no note at index 3. The call is ignored and its text is not stored either, so the
    // count below stays at 2.
    doc->SetNoteAnnotation(0, 3, "outside");
    EXPECT_EQ(doc->GetAnnotationTextCount(), 2);
    // Notes with the same text share one entry and hold its index, so equal indexes mean a shared
    // text.
    EXPECT_EQ(doc->GetNotePause(0, 0).annotation, doc->GetNotePause(0, 2).annotation);
    EXPECT_EQ(doc->GetNoteAnnotation(0, 2), "parallel fifths");
    EXPECT_EQ(doc->GetNoteAnnotation(0, 1), "leap");
    EXPECT_EQ(doc->GetNoteAnnotation(0, 3), "");
    EXPECT_EQ(doc->GetNoteAnnotation(5, 0), "");
    EXPECT_EQ(doc->GetAnnotationText(2), "");
    EXPECT_FALSE(doc->IsNoteAnnotationDrawn());
}

TEST_F(EditingTest, AnEditClearsColoursAnnotationsAndSchemaGraphics) {
    RecordingView view;
    doc->AddView(&view);
    AddNote(0, 12, 7, kQuarter);
    AddNote(2, 12, 7, kQuarter);
    AddNote(2, 14, 8, kQuarter);
    // Drops whatever was recorded while the notes were being added, so that the list shows the
    // next edit alone.
    view.removedTools.clear();
    doc->SetNoteColour(0, 0, 0xFF0000);
    doc->SetNoteAnnotation(2, 1, "voice crossing");
    doc->SetNoteAnnotationDrawn(true);
    // The edits above may have closed the graphics already, so the check compares with this count.
    const int closed = view.schemaClosed;

    // The edit is in voice 1, yet the highlights in voices 0 and 2 go as well: the refresh covers
    // the whole score.
    AddNote(1, 12, 7, kQuarter);
    EXPECT_EQ(doc->GetNoteColour(0, 0), 0);
    EXPECT_EQ(doc->GetNoteAnnotation(2, 1), "");
    EXPECT_EQ(doc->GetNotePause(2, 1).annotation, -1);
    EXPECT_EQ(doc->GetAnnotationTextCount(), 0);
    EXPECT_FALSE(doc->IsNoteAnnotationDrawn());
    // The tool id is voice + 4 * index + 1, here 2 + 4 + 1 = 7. The coloured note in voice 0 has
    // no annotation, and no tooltip is removed for it.
    EXPECT_EQ(view.removedTools, (std::vector<int>{2 + 4 * 1 + 1}));
    EXPECT_EQ(view.removedKinds.back(), TooltipKind::kNote) << "a note's tip leaves the note list";
    EXPECT_EQ(view.schemaClosed, closed + 1);

    // Without highlights the refresh leaves the elements alone and removes no tooltip.
    doc->UpdateAfterEdit();
    EXPECT_EQ(view.removedTools.size(), 1u);
    // The document holds a pointer to the local view, so it has to be unregistered before the view
    // goes out of scope.
    doc->RemoveView(&view);
}

TEST_F(EditingTest, DeleteWithoutRefreshKeepsHighlights) {
    AddNote(0, 12, 7, kQuarter);
    AddNote(0, 14, 8, kQuarter);
    doc->SetNoteColour(0, 0, 0x00FF00);
    // With false the refresh is left out, so the colours stay until something else clears them.
    doc->DeleteNote(0, 1, false);
    EXPECT_EQ(doc->GetNoteColour(0, 0), 0x00FF00);
    doc->InsertPlaceholder(0, 0);
    // The placeholder at the front moves the note from index 0 to 1, and its colour moves with it
    // because it belongs to the element and not to the position.
    EXPECT_EQ(doc->GetNoteColour(0, 1), 0x00FF00) << "a placeholder is inserted without refresh";
    doc->ClearNoteColours();
    EXPECT_EQ(doc->GetNoteColour(0, 1), 0);
}

} // namespace
