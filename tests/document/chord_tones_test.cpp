// The chord tones of the document's symbols and the respelling of jazz symbols.
#include "harmony/chords/ChordSlots.h"
#include "harmony/symbols/CFunktionJazz.h"
#include "tests/document/DocumentFixture.h"
#include "tests/support/FunctionSymbols.h"

#include <optional>
#include <string>
#include <vector>

namespace {

// The used slots as "step/alteration/label" triples, e.g. "4/0/1 6/0/3".
std::string Describe(const ChordSlots& chord) {
    // Reads only the used slots, so leftovers in the unused ones can't affect a comparison; a
    // chord without tones gives an empty text.
    std::string text;
    for (int i = 0; i < chord.GetUsedCount(); ++i) {
        const auto slot = static_cast<std::size_t>(i);
        text += text.empty() ? "" : " ";
        text += std::to_string(chord.steps[slot]) + "/" + std::to_string(chord.alterations[slot]) + "/" +
                std::to_string(chord.labels[slot]);
    }
    return text;
}

// Asks the document for chords through structs prepared with a false root, so a getter that
// returns without writing its result is caught.
class DocumentChordTonesTest : public DocumentTest {
protected:
    // A bass note E (lower staff, absolute step 16) at layout position (0, 100).
    void AddBassNoteE() {
        // Goes into voice 3, which must still be empty: the next line places the element at index
        // 0.
        AddNote(3, 4, 15, 12);
        doc->SetNoteLayout(3, 0, 0, 100);
    }
    ChordSlots Chord(int n) const {
        ChordSlots chord;
        chord.root = 99; // must be overwritten
        doc->GetFunktionChord(n, chord);
        return chord;
    }
    // The same check as Chord, for the getter that follows the display mode.
    ChordSlots DisplayedChord(int n) const {
        ChordSlots chord;
        chord.root = 99;
        doc->GetFunktionChordAsDisplayed(n, chord);
        return chord;
    }
};

TEST_F(DocumentChordTonesTest, EachKindByItsOwnRules) {
    StoreFunction(*doc, 0, std::nullopt,
                  {.function_type = CFunktionStandard::kDominant, .z2 = 7}); // D7 in C major
    // The base counts degrees of the symbol's own key from 1, so degree 5 of G major is D, and the
    // seventh chord on it holds F sharp, written 3/1/3.
    doc->SetFunktionJazz(1, Tonart(1, false), 5, 0, "7", "", 0, 0);          // D7 in G major
    EXPECT_EQ(Describe(Chord(0)), "4/0/1 6/0/3 1/0/5 3/0/7");
    // The root is counted in semitones above C, the steps in letter names: G is root 7 but step 4.
    EXPECT_EQ(Chord(0).root, 7);
    EXPECT_EQ(Describe(Chord(1)), "1/0/1 3/1/3 5/0/5 0/0/7");
    EXPECT_EQ(Chord(1).root, 2);
}

TEST_F(DocumentChordTonesTest, OutsideTheRowGivesNoTones) {
    StoreFunction(*doc, 0, std::nullopt, {.function_type = CFunktionStandard::kDominant});
    // One symbol is stored, so 1 is the first index past the end. Equality with a default
    // ChordSlots also shows that the false root 99 was replaced.
    for (const int n : {-1, 1, 16301}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(Chord(n), ChordSlots{});
        EXPECT_EQ(DisplayedChord(n), ChordSlots{});
    }
}

TEST_F(DocumentChordTonesTest, FiguredBassReadsTheBassNoteUnderIt) {
    AddBassNoteE();
    doc->SetFunktionGeneralbass(0, std::nullopt, 1, 0, {"6"});
    doc->SetFunktionLayout(0, 0, 100, 0);
    // The 6 is counted from the bass: E, G and C, labelled 1, 3 and 6. The root reported is the
    // bass note E (4), not C.
    EXPECT_EQ(Describe(Chord(0)), "2/0/1 4/0/3 0/0/6");
    EXPECT_EQ(Chord(0).root, 4);

    // A figured symbol finds the note sounding at its place; a plain chord needs one starting there.
    doc->SetFunktionLayout(0, 0, 110, 0);
    // The symbol now stands to the right of the note's start at 100, yet the result is unchanged
    // because the note is still sounding.
    EXPECT_EQ(Describe(Chord(0)), "2/0/1 4/0/3 0/0/6");
    doc->SetFunktionGeneralbass(0, std::nullopt, 1, 0, {});
    doc->SetFunktionLayout(0, 0, 110, 0);
    // Without figures the same place yields nothing; moved back to 100, the symbol gives the plain
    // triad E, G, B.
    EXPECT_EQ(Describe(Chord(0)), "");
    EXPECT_EQ(Chord(0).root, ChordSlots::kNoRoot);
    doc->SetFunktionLayout(0, 0, 100, 0);
    EXPECT_EQ(Describe(Chord(0)), "2/0/1 4/0/3 6/0/5");

    // An anticipation has no chord of its own but still names its bass.
    doc->SetFunktionGeneralbass(0, std::nullopt, 1, 1, {"6"});
    doc->SetFunktionLayout(0, 0, 100, 0);
    EXPECT_EQ(Describe(Chord(0)), "");
    // A root can be set while no slot is used, so an empty chord doesn't imply kNoRoot.
    EXPECT_EQ(Chord(0).root, 4);
}

TEST_F(DocumentChordTonesTest, FiguredBassWithoutBassNoteHasNoRoot) {
    doc->SetFunktionGeneralbass(0, std::nullopt, 1, 0, {"6"});
    EXPECT_EQ(Describe(Chord(0)), "");
    EXPECT_EQ(Chord(0).root, ChordSlots::kNoRoot);
}

TEST_F(DocumentChordTonesTest, DisplayedChordDiffersOnlyForFiguredBass) {
    AddBassNoteE();
    StoreFunction(*doc, 0, std::nullopt, {.function_type = CFunktionStandard::kDominant, .bass = 3});
    doc->SetFunktionJazz(1, std::nullopt, 2, 0, "m7", "", 0, 0);
    doc->SetFunktionGeneralbass(2, std::nullopt, 1, 0, {"6"});
    doc->SetFunktionLayout(2, 0, 100, 0);
    // The dominant and the jazz symbol must read the same in every mode. For the figured symbol,
    // equality is demanded only in figured bass mode; elsewhere the test asks just that a root was
    // written.
    for (const int mode : {0, 1, 2, 3, 4}) {
        SCOPED_TRACE(mode);
        doc->SetFunktionDisplayMode(mode);
        EXPECT_EQ(DisplayedChord(0), Chord(0));
        EXPECT_EQ(DisplayedChord(1), Chord(1));
        const ChordSlots figured = DisplayedChord(2);
        EXPECT_NE(figured.root, 99);
        if (mode == CVarnelDoc::kFiguredBass) {
            EXPECT_EQ(figured, Chord(2));
        }
    }
}

// Double accidentals are respelt and single ones stay. A double sharp is 9 + 2 = 11 semitones,
// which is B (7, 0); C double flat is 10, which is B flat (7, -1). G sharp in C minor remains
// degree 5 raised by 1.
TEST_F(DocumentChordTonesTest, RespellingKeepsPitchesWithoutSnapshot) {
    doc->SetFunktionJazz(0, std::nullopt, 6, 2, "m", "", 1, -2);   // A double sharp over C double flat
    doc->SetFunktionJazz(1, Tonart(-3, true), 3, 0, "", "", 5, 1); // E flat over G sharp in C minor
    // A base outside the degrees 1 to 7 must come through unchanged.
    doc->SetFunktionJazz(2, std::nullopt, 66, 0, "", "", 0, 0);
    // A symbol of another kind in the row, which the jazz respelling has to pass over.
    StoreFunction(*doc, 3, std::nullopt, {.function_type = CFunktionStandard::kDominant});
    doc->SetModifiedFlag(false);
    const int snapshots = doc->GetUndoSnapshotCount();

    doc->RespellJazzFunktionen();

    struct Expected {
        int base, baseShift, bass, bassShift;
    };
    const Expected expected[] = {{7, 0, 7, -1}, {3, 0, 5, 1}, {66, 0, 0, 0}};
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        // The cast to a reference throws if the symbol is no longer a jazz one, so the test fails
        // instead of reading foreign fields.
        const auto& jazz = dynamic_cast<const CFunktionJazz&>(doc->GetFunktion(n));
        EXPECT_EQ(jazz.jazz_base, expected[n].base);
        EXPECT_EQ(jazz.jazz_base_shift, expected[n].baseShift);
        EXPECT_EQ(jazz.jazz_bass, expected[n].bass);
        EXPECT_EQ(jazz.jazz_bass_shift, expected[n].bassShift);
    }
    // Together with the snapshot count, this pins the respelling as a change of notation that is
    // neither undoable nor marks the document as edited.
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->GetUndoSnapshotCount(), snapshots);
}

} // namespace
