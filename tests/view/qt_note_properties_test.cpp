// Widget tests of the note-property commands of the score view: beams, ties, triplets, accidentals, dot,
// fermata and voltas at the caret or on the marking, their update rules and the modified flag.
#include "model/app/CommandIds.h"
#include "tests/view/ViewInputFixture.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// Checks the note-property commands by sending their ids to the view and then reading back the
// elements in the document, the next-note marks in the main frame, the modified flag and the Undo
// snapshot count. A test fills the rows, places the caret and, where it needs one, sets a marking,
// in that order, because caret and marking are found from the layout of the finished rows. Command
// ids go through the same entry points as the program's menus, one for the enabled state and one
// for running. Two conditions change a command's target: a marking turns it from the caret to the
// marked elements, and a note value chosen in the frame turns several commands to the mark of the
// next note.
class NotePropertyTest : public ViewInputTest {
protected:
    /// Lays the score out (the marking and the caret read the records) and puts the caret at element
    /// `index` of the voice.
    void Caret(int voice, int index) {
        // The voice comes first because the view limits a cursor index to the row of the current
        // input voice. An index equal to the number of elements is valid and means behind the last
        // one.
        frame.SetInputVoice(voice);
        view->RepaintScore();
        view->SetCursorIndex(index);
    }
    /// Marks the rows of `mask` from element `first` of voice `v0` to element `last` of voice `v1`.
    void Mark(int mask, int v0, int first, int v1, int last) {
        // The marking is given as places in the score, so notes added since the last layout need
        // their records before NoteAt reads them.
        view->RepaintScore();
        const Place start = NoteAt(v0, first);
        const Place end = NoteAt(v1, last);
        // Bit 1 of the mask is voice 0 and bit 2 voice 1, so 3 marks both, and 16 is the symbol
        // row. The range starts 4 left of the first element's x and ends 1 right of the last
        // one's, so that both end elements lie inside it.
        view->SetMarking(ScoreMarking{mask, start.first, start.second - 4, end.first, end.second + 1});
    }
    bool Run(int id) { return view->OnCommand(id); }
    // The id must be one the view knows, otherwise the expectation fails with that id, and the
    // state returned is the one the update call left.
    CommandState State(int id) {
        CommandState state;
        EXPECT_TRUE(view->OnUpdateCommand(id, state)) << id;
        return state;
    }
    // Entry i tells whether element i is joined by a beam to element i + 1, so a beamed pair reads
    // as true, false.
    std::vector<bool> Beams(int v) const {
        std::vector<bool> beams;
        for (int i = 0; i < Count(v); ++i) {
            beams.push_back(doc->GetBeam(v, i));
        }
        return beams;
    }
    /// Appends notes of the voice on rising lines from `line`.
    void Notes(int v, int count, int length, int line = 10) {
        // Neighbouring notes get different pitches here, so tests that need a tie add their notes
        // one by one on a single line.
        for (int k = 0; k < count; ++k) {
            AddNote(v, 0, line + k, length);
        }
    }
};

// ---- beams ----

TEST_F(NotePropertyTest, ConnectAtTheCaretBeamsTheElementBeforeIt) {
    Notes(0, 2, kEighth);
    Caret(0, 1);
    EXPECT_TRUE(State(cmd::kConnectBeams).enabled);
    EXPECT_FALSE(State(cmd::kSplitBeams).enabled);
    // With the caret on element 1 the command works on the flag of element 0, since a beam is
    // stored at its left end. The same flag decides which of the two buttons is enabled.
    Run(cmd::kConnectBeams);
    EXPECT_EQ(Beams(0), (std::vector<bool>{true, false}));
    EXPECT_TRUE(State(cmd::kSplitBeams).enabled) << "the flag is set now";
    EXPECT_FALSE(State(cmd::kConnectBeams).enabled);
    Run(cmd::kSplitBeams);
    EXPECT_EQ(Beams(0), (std::vector<bool>{false, false}));
}

TEST_F(NotePropertyTest, AMarkingBeamsEveryMarkedElementButTheLast) {
    Notes(0, 5, kEighth);
    Caret(0, 0);
    // Marks elements 0 to 3. The flags of 0, 1 and 2 are set, while that of 3 would join it to the
    // unmarked element 4 and stays clear.
    Mark(1, 0, 0, 0, 3);
    Run(cmd::kConnectBeams);
    EXPECT_EQ(Beams(0), (std::vector<bool>{true, true, true, false, false}));
    // Marks elements 1 to 4, so the split clears 1, 2 and 3 and the flag of element 0 survives
    // from the first command.
    Mark(1, 0, 1, 0, 4);
    Run(cmd::kSplitBeams);
    EXPECT_EQ(Beams(0), (std::vector<bool>{true, false, false, false, false}))
        << "the last marked element keeps its flag: element 4 had none, element 0 lies outside";
}

TEST_F(NotePropertyTest, TheBeamButtonsFollowTheCountOfShortMarkedElements) {
    struct Case {
        std::string name;
        std::function<void()> fill;
        bool marking;
        bool split;
        bool connect;
    };
    // Split needs at least one short element in the marking and connect at least two, which the
    // cases with one and three eighths show. A triplet stores two thirds of the written length, 12
    // as 8 and 6 as 4, and the expected states follow the written length: triplet quarters behave
    // like plain quarters.
    const std::vector<Case> cases = {
        {"a quarter before the caret", [&] { Notes(0, 2, kQuarter); }, false, false, false},
        {"one marked eighth among quarters",
         [&] {
             AddNote(0, 0, 10, kQuarter);
             AddNote(0, 0, 11, kEighth);
             AddNote(0, 0, 12, kQuarter);
         },
         true, true, false},
        {"three marked eighths", [&] { Notes(0, 3, kEighth); }, true, true, true},
        {"three triplet quarters (stored 8, written 12)",
         [&] {
             Notes(0, 3, kQuarter);
             doc->SetTriplet(0, 0, 2, true);
         },
         true, false, false},
        {"three triplet eighths (stored 4)",
         [&] {
             Notes(0, 3, kEighth);
             doc->SetTriplet(0, 0, 2, true);
         },
         true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewScore();
        c.fill();
        Caret(0, 2);
        // The case without a marking must be judged by the element before the caret, which here is
        // element 1.
        view->ClearMarking();
        if (c.marking) {
            Mark(1, 0, 0, 0, 2);
        }
        EXPECT_EQ(State(cmd::kSplitBeams).enabled, c.split);
        EXPECT_EQ(State(cmd::kConnectBeams).enabled, c.connect);
    }
}

TEST_F(NotePropertyTest, BeamsAndTiesAreDisabledOutsideTheVoicesAndWhilePlaying) {
    AddNote(0, 0, 10, kEighth);
    AddNote(0, 0, 10, kEighth);
    Caret(0, 1);
    for (const int id : {cmd::kConnectBeams, cmd::kSetTie}) {
        EXPECT_TRUE(State(id).enabled) << id;
    }
    // The view's own document is not the one playing. Playback of any other document is enough to
    // disable the commands.
    CVarnelDoc other;
    frame.SetPlayingDocument(&other);
    for (const int id : {cmd::kConnectBeams, cmd::kSetTie}) {
        EXPECT_FALSE(State(id).enabled) << "another document plays: " << id;
    }
    // Playback ends before the symbol row is tried, so the disabled state below can come from the
    // row alone. It also keeps the frame from holding a pointer to the local document.
    frame.ClearPlayingDocument(&other);
    frame.SetInputVoice(CMainFrame_t::kSymbolRow);
    for (const int id : {cmd::kConnectBeams, cmd::kSetTie}) {
        EXPECT_FALSE(State(id).enabled) << "the symbol row: " << id;
    }
}

// ---- ties ----

TEST_F(NotePropertyTest, ATieJoinsOnlyEqualPitches) {
    struct Case {
        int secondLine;
        bool tied;
    };
    for (const Case c : {Case{10, true}, Case{12, false}}) {
        NewScore();
        AddNote(0, 0, 10, kQuarter);
        AddNote(0, 0, c.secondLine, kQuarter);
        Caret(0, 1);
        EXPECT_EQ(State(cmd::kSetTie).enabled, c.tied) << c.secondLine;
        doc->SetModifiedFlag(false);
        Run(cmd::kSetTie);
        EXPECT_EQ(doc->GetTie(0, 0), c.tied) << c.secondLine;
        EXPECT_EQ(doc->IsModified(), c.tied) << "modified only when a tie was made";
    }
    // The last case made no tie, so there is none to remove at the caret.
    EXPECT_FALSE(State(cmd::kRemoveTie).enabled);
}

// ---- triplets ----

TEST_F(NotePropertyTest, TripletsAreMadeFromOneRowAndDissolvedAtTheCaret) {
    Notes(0, 3, kEighth);
    Notes(1, 3, kEighth);
    Caret(0, 0);
    // Mask 3 takes three elements from each of two voices, and a triplet has to come from a single
    // row.
    Mark(3, 0, 0, 1, 2);
    EXPECT_FALSE(view->CanCreateTriplet()) << "two voices";
    EXPECT_FALSE(State(cmd::kCreateTriplet).enabled);
    const std::string before = doc->SaveToBytes();
    view->ClearMarking();
    Type(Qt::Key_R);
    EXPECT_EQ(doc->SaveToBytes(), before) << "R without a triplet at the caret does nothing";

    Mark(1, 0, 0, 0, 2);
    EXPECT_TRUE(State(cmd::kCreateTriplet).enabled);
    // The key R serves both ways: with a suitable marking it makes a triplet, and without a
    // marking it dissolves the one at the caret.
    Type(Qt::Key_R);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(doc->IsInTriplet(0, i)) << i;
        EXPECT_EQ(doc->GetNotePause(0, i).length, 4) << "stored at two thirds";
    }
    view->ClearMarking();
    // The caret stands on the middle note, yet all three elements must leave the group and go back
    // from stored length 4 to 6.
    Caret(0, 1);
    EXPECT_TRUE(State(cmd::kDeleteTriplet).enabled);
    Type(Qt::Key_R);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(doc->IsInTriplet(0, i)) << "the group is incomplete and dissolves: " << i;
        EXPECT_EQ(doc->GetNotePause(0, i).length, kEighth) << i;
    }
    EXPECT_FALSE(State(cmd::kDeleteTriplet).enabled);
}

TEST_F(NotePropertyTest, DeleteWithAMarkingDissolvesEveryMarkedTriplet) {
    Notes(0, 6, kEighth);
    // Two separate groups, elements 0 to 2 and 3 to 5, lie under one marking, and a single command
    // has to dissolve both.
    doc->SetTriplet(0, 0, 2, true);
    doc->SetTriplet(0, 3, 5, true);
    Caret(0, 0);
    Mark(1, 0, 0, 0, 5);
    EXPECT_FALSE(view->CanCreateTriplet()) << "already triplets";
    EXPECT_TRUE(view->CanDeleteTriplet());
    Run(cmd::kDeleteTriplet);
    for (int i = 0; i < 6; ++i) {
        EXPECT_FALSE(doc->IsInTriplet(0, i)) << i;
    }
    Mark(16, 0, 0, 0, 5);
    EXPECT_FALSE(view->CanDeleteTriplet()) << "a marking of the symbol row alone";
}

// ---- accidentals ----

TEST_F(NotePropertyTest, AccidentalsToggleTheNoteAtTheCaretOrTheNextNotesMark) {
    AddNote(0, 0, 10, kQuarter, 1);
    AddRest(0, kQuarter);
    Caret(0, 0);
    // The note starts with accidental 1. The same sign again takes it away, giving 0, and a
    // different sign replaces the present one, so the natural below overwrites the flat without
    // passing through 0.
    Run(cmd::kSharp);
    EXPECT_EQ(doc->GetNotePause(0, 0).accidental, 0) << "a sharp on a sharp goes";
    Run(cmd::kFlat);
    EXPECT_EQ(doc->GetNotePause(0, 0).accidental, -1);
    Run(cmd::kNatural);
    EXPECT_EQ(doc->GetNotePause(0, 0).accidental, CMainFrame_t::kNaturalSign);

    Caret(0, 1);
    const std::string before = doc->SaveToBytes();
    // The snapshot count is compared as well as the bytes, because a command that changes nothing
    // must not leave an empty step of Undo behind.
    const int snapshots = doc->GetUndoSnapshotCount();
    Run(cmd::kSharp);
    EXPECT_EQ(doc->SaveToBytes(), before) << "a rest takes no accidental";
    EXPECT_EQ(doc->GetUndoSnapshotCount(), snapshots);

    // Choosing a note value moves the target from the element at the caret to the frame's mark,
    // which goes 0, 2, 0 here while the document keeps its bytes.
    frame.SetNoteValue(CMainFrame_t::kQuarterNote);
    Run(cmd::kDoubleSharp);
    EXPECT_EQ(frame.GetAccidental(), 2) << "with a note value the next note's mark toggles";
    Run(cmd::kDoubleSharp);
    EXPECT_EQ(frame.GetAccidental(), 0);
    EXPECT_EQ(doc->SaveToBytes(), before);
}

TEST_F(NotePropertyTest, AnAccidentalThatChangesThePitchUndoesTheTie) {
    AddNote(0, 0, 10, kQuarter);
    AddNote(0, 0, 10, kQuarter);
    doc->SetTie(0, 0, true);
    ASSERT_TRUE(doc->GetTie(0, 0));
    Caret(0, 1);
    // The caret is on element 1 but the tie is stored on element 0, so the command has to look at
    // the element before the one it changes.
    Run(cmd::kSharp);
    EXPECT_FALSE(doc->GetTie(0, 0)) << "the tie before the changed note joined equal pitches no more";
}

// ---- dot ----

TEST_F(NotePropertyTest, TheDotChangesTheStoredLength) {
    struct Case {
        int length;
        bool triplet;
        int expected;
    };
    // A dot multiplies the written length by three halves and a second one takes it back: 12 to 18
    // and 18 to 12. Lengths 3 and 60 stay as they are. For the triplet the written length counts,
    // 6 to 9, and not the stored 4.
    const std::vector<Case> cases = {
        {12, false, 18}, {18, false, 12}, {3, false, 3}, {60, false, 60},
        {48, false, 72}, {72, false, 48}, {6, true, 9}, // a triplet eighth, stored 4: a dotted eighth
    };
    for (const Case& c : cases) {
        NewScore();
        AddNote(0, 0, 10, c.length);
        AddNote(0, 0, 11, c.length);
        AddNote(0, 0, 12, c.length);
        if (c.triplet) {
            doc->SetTriplet(0, 0, 2, true);
        }
        Caret(0, 1);
        // Adding the notes and making the triplet are edits too, so the flag is cleared just
        // before the command under test.
        doc->SetModifiedFlag(false);
        Run(cmd::kDot);
        EXPECT_EQ(doc->GetNotePause(0, 1).GetWrittenLength(), c.expected) << c.length;
        EXPECT_EQ(doc->IsModified(), c.expected != c.length) << c.length;
    }
}

TEST_F(NotePropertyTest, TheDotFindsItsElementNearTheCaret) {
    AddNote(0, 0, 10, kQuarter);
    // The row becomes note, place-holder, note. Cursor 1 therefore skips forward to element 2, and
    // cursor 3, the end of the row, goes back to it.
    doc->InsertPlaceholder(0, 1);
    AddNote(0, 0, 11, kQuarter);
    struct Case {
        int cursor;
        int dotted;
    };
    // Before the end: the first sounding element at or after the caret; at the end the last one.
    for (const Case c : {Case{0, 0}, Case{1, 2}, Case{3, 2}}) {
        Caret(0, c.cursor);
        Run(cmd::kDot);
        EXPECT_EQ(doc->GetNotePause(0, c.dotted).length, 18) << c.cursor;
        // The second dot brings the quarter from 18 back to 12, so the next case starts from
        // undotted notes.
        Run(cmd::kDot);
    }
}

TEST_F(NotePropertyTest, WithAValueTheDotIsTheNextNotesMark) {
    AddNote(0, 0, 10, kQuarter);
    Caret(0, 0);
    frame.SetNoteValue(CMainFrame_t::kQuarterNote);
    Run(cmd::kDot);
    EXPECT_TRUE(frame.IsDotted());
    EXPECT_EQ(doc->GetNotePause(0, 0).length, kQuarter);
    frame.SetNoteValue(CMainFrame_t::kSixteenthRest);
    // The mark is still set from the quarter, so it is cleared first. What follows then shows that
    // the command does not set it for a sixteenth value.
    frame.SetDotted(false);
    Run(cmd::kDot);
    EXPECT_FALSE(frame.IsDotted()) << "never on a sixteenth";
}

// ---- fermata and volta ----

TEST_F(NotePropertyTest, FermataAndVoltaOnAMarkingGoToTheHighestVoice) {
    Notes(0, 3, kQuarter);
    Notes(1, 3, kQuarter, 14);
    Caret(1, 0);
    // The input voice is 1, but both voices are marked and the commands choose voice 0. The
    // fermata goes to the end of the marking and the volta to its start.
    Mark(3, 0, 0, 1, 2);
    Run(cmd::kFermata);
    EXPECT_TRUE(doc->GetNotePause(0, 2).fermata) << "the last marked soprano element";
    EXPECT_FALSE(doc->GetNotePause(1, 2).fermata);
    Run(cmd::kSecundaVolta);
    EXPECT_EQ(doc->GetNotePause(0, 0).volta, 2) << "the first marked soprano element";
    Run(cmd::kSecundaVolta);
    EXPECT_EQ(doc->GetNotePause(0, 0).volta, 0) << "again: gone";

    // Both marks are set beforehand so that their clearing can be seen.
    frame.SetFermata(true);
    frame.SetVolta(1);
    Mark(16, 0, 0, 0, 2);
    Run(cmd::kFermata);
    Run(cmd::kPrimaVolta);
    EXPECT_FALSE(frame.GetFermata()) << "no element: the mark is cleared";
    EXPECT_EQ(frame.GetVolta(), 0);
}

TEST_F(NotePropertyTest, WithAValueFermataAndVoltaAreTheNextNotesMarks) {
    AddNote(0, 0, 10, kQuarter);
    Caret(0, 0);
    frame.SetNoteValue(CMainFrame_t::kQuarterNote);
    Run(cmd::kFermata);
    Run(cmd::kPrimaVolta);
    EXPECT_TRUE(frame.GetFermata());
    EXPECT_EQ(frame.GetVolta(), 1);
    EXPECT_FALSE(doc->GetNotePause(0, 0).fermata);
    // With a rest value the two commands part: the fermata goes to the document's note at the
    // caret, while the volta still belongs to the next-note mark and toggles from 1 to 0.
    frame.SetNoteValue(CMainFrame_t::kSixteenthRest);
    Run(cmd::kFermata);
    EXPECT_TRUE(doc->GetNotePause(0, 0).fermata) << "a rest value: the fermata button acts on the caret";
    Run(cmd::kPrimaVolta);
    EXPECT_EQ(frame.GetVolta(), 0) << "a rest value still toggles the volta mark";
    frame.SetInputVoice(CMainFrame_t::kSymbolRow);
    frame.SetNoteValue(CMainFrame_t::kQuarterNote);
    frame.SetVolta(2);
    Run(cmd::kSecundaVolta);
    EXPECT_EQ(frame.GetVolta(), 0) << "outside the voices the mark is cleared";
}

// The command sets and removes the fermatas of notes only: a rest, with the fermata an opened score
// gave it or without one, stays as it is, and no step of Undo is made for it.
TEST_F(NotePropertyTest, FermataTogglesANoteAndLeavesEveryRestAsItIs) {
    AddNote(0, 0, 10, kQuarter);
    doc->InsertRest(0, 1, kQuarter);
    doc->InsertRest(0, 2, kQuarter);
    AddNote(0, 0, 11, kQuarter);
    // The field is written directly, because the command does not put a fermata on a rest.
    doc->GetNotePause(0, 1).fermata = 1;
    const struct {
        const char* name;
        int element;
        bool marked;
    } rests[] = {{"the rest with a fermata at the caret", 1, false},
                 {"the rest without one at the caret", 2, false},
                 {"a marking that ends on the rest with a fermata", 1, true},
                 {"a marking that ends on the rest without one", 2, true}};
    for (const auto& rest : rests) {
        SCOPED_TRACE(rest.name);
        view->ClearMarking();
        Caret(0, rest.element);
        if (rest.marked) {
            // The marking starts on note 0 and ends on the rest. The command must not fall back to
            // the earlier note, which the unchanged snapshot count and modified flag confirm.
            Mark(1, 0, 0, 0, rest.element);
        }
        doc->SetModifiedFlag(false);
        const int snapshots = doc->GetUndoSnapshotCount();
        Run(cmd::kFermata);
        EXPECT_TRUE(doc->GetNotePause(0, rest.element).IsRest());
        EXPECT_EQ(doc->GetNotePause(0, 1).fermata, 1) << "the opened score's rest fermata is kept";
        EXPECT_EQ(doc->GetNotePause(0, 2).fermata, 0);
        EXPECT_EQ(doc->GetUndoSnapshotCount(), snapshots);
        EXPECT_FALSE(doc->IsModified());
    }
    view->ClearMarking();
    Caret(0, 3);
    // Counted afresh after the rests, so that setting and removing the fermata on the note must
    // add exactly two.
    const int snapshots = doc->GetUndoSnapshotCount();
    Run(cmd::kFermata);
    EXPECT_EQ(doc->GetNotePause(0, 3).fermata, 1) << "set";
    Run(cmd::kFermata);
    EXPECT_EQ(doc->GetNotePause(0, 3).fermata, 0) << "removed";
    EXPECT_EQ(doc->GetUndoSnapshotCount(), snapshots + 2) << "each change a step of Undo";
}

// ---- the modified flag ----

TEST_F(NotePropertyTest, EveryInPlaceCommandMarksTheDocumentModified) {
    struct Case {
        std::string name;
        std::function<void()> prepare;
        int id;
    };
    // The lambdas run later, once per new score and after its notes exist, and reach the document
    // through the fixture, so they work on the current one. Commands that remove something get it
    // set directly in the document first.
    const std::vector<Case> cases = {
        {"connect", [&] { Caret(0, 1); }, cmd::kConnectBeams},
        {"split",
         [&] {
             Caret(0, 1);
             doc->SetBeam(0, 0, true);
         },
         cmd::kSplitBeams},
        {"set tie", [&] { Caret(0, 1); }, cmd::kSetTie},
        {"remove tie",
         [&] {
             Caret(0, 1);
             doc->SetTie(0, 0, true);
         },
         cmd::kRemoveTie},
        {"create triplet",
         [&] {
             Caret(0, 0);
             Mark(1, 0, 0, 0, 2);
         },
         cmd::kCreateTriplet},
        {"delete triplet",
         [&] {
             doc->SetTriplet(0, 0, 2, true);
             Caret(0, 1);
         },
         cmd::kDeleteTriplet},
        {"dot", [&] { Caret(0, 1); }, cmd::kDot},
        {"volta", [&] { Caret(0, 1); }, cmd::kPrimaVolta},
        {"fermata", [&] { Caret(0, 1); }, cmd::kFermata},
        {"sharp", [&] { Caret(0, 1); }, cmd::kSharp},
    };
    for (const Case& c : cases) {
        NewScore();
        for (int k = 0; k < 3; ++k) {
            // Three eighths on one line suit all the commands in the table: short enough for
            // beams, equal in pitch for ties, and three of a length for a triplet.
            AddNote(0, 0, 10, kEighth);
        }
        view->ClearMarking();
        c.prepare();
        // Cleared after the preparation, since some preparations edit the document themselves. The
        // flag seen below then comes from the command.
        doc->SetModifiedFlag(false);
        EXPECT_TRUE(Run(c.id)) << c.name;
        EXPECT_TRUE(doc->IsModified()) << c.name;
    }
}

} // namespace
