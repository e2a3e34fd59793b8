// Reading the document's symbols as another kind: conversions with the bass note under the symbol.
#include "harmony/chordnames/ChordNameTables.h"
#include "harmony/chords/ChordSlots.h"
#include "harmony/chords/JazzRootName.h"
#include "harmony/symbols/CFunktionGeneralbass.h"
#include "harmony/symbols/CFunktionJazz.h"
#include "harmony/symbols/CFunktionStandard.h"
#include "tests/document/DocumentFixture.h"
#include "tests/support/FunctionSymbols.h"

#include <array>
#include <string>
#include <vector>

namespace {

// Stores chord symbols of one kind and reads them back as another, then compares the fields that
// matter. Figured bass does not name its root, so those tests first put notes into voice 3 and
// give each symbol the layout position of one of them; the conversion finds its bass note through
// that shared position. The fixture's helpers wrap the calls with output parameters, and the chord
// name tables are built once, before the first test runs.
const Tonart kCMajor(0, false);
const Tonart kCMinor(-3, true);
const Tonart kGMajor(1, false);

class DocumentConversionsTest : public DocumentTest {
protected:
    static void SetUpTestSuite() { BuildChordNameTables(); }

    // A bass note (document in C major: pitch = pitch class) at layout position (0, x); absolute
    // step = line + 1.
    void AddBassNote(int pitch, int line, int x) {
        AddNote(3, pitch, line, 12);
        // The layout goes to the last element of voice 3, so this must directly follow the AddNote
        // that appended it.
        doc->SetNoteLayout(3, doc->GetNotePauseCount(3) - 1, 0, x);
    }
    // E flat (x 100), G (x 200), E (x 300) and a rest (x 900).
    void AddBassNotes() {
        AddBassNote(3, 15, 100);
        AddBassNote(7, 17, 200);
        AddBassNote(4, 15, 300);
        AddRest(3, 12);
        doc->SetNoteLayout(3, doc->GetNotePauseCount(3) - 1, 0, 900);
    }

    CFunktionStandard AsStandard(int n) const {
        Tonart key;
        CFunktionStandard fields;
        doc->GetFunktionAsStandard(n, key, fields);
        return fields;
    }
    CFunktionJazz AsJazz(int n) const {
        Tonart key;
        CFunktionJazz fields;
        doc->GetFunktionAsJazz(n, key, fields);
        return fields;
    }
    // The root of symbol n read as jazz, written in its key.
    std::string JazzRoot(int n) const {
        // The key comes from the conversion and is needed for the spelling, because jazz_base is a
        // degree of that key and not a pitch.
        Tonart key;
        CFunktionJazz fields;
        doc->GetFunktionAsJazz(n, key, fields);
        return MakeJazzRootName(key, fields.jazz_base, fields.jazz_base_shift);
    }
    std::vector<std::string> AsFigures(int n, int expectedChordFlag) const {
        Tonart key;
        CFunktionGeneralbass fields;
        doc->GetFunktionAsGeneralbass(n, key, fields);
        // The flags are checked here so that each caller compares just the figures; a failed check
        // names symbol n and the figures are still returned.
        EXPECT_EQ(fields.bass_isakkord, expectedChordFlag) << n;
        EXPECT_EQ(fields.bass_isvorrausnahme, 0) << n;
        return fields.figures;
    }
};

TEST_F(DocumentConversionsTest, RelativeOfMinorTonicIsEFlatInCMinor) {
    StoreFunction(*doc, 0, kCMinor, {.function_type = CFunktionStandard::kMinorTonic, .parallel = 1});
    doc->SetFunktionJazz(1, kCMinor, 3, 0, "", "", 0, 0);
    // Degree 3 of C minor is already E flat, so the shift stays 0. The second symbol goes the
    // opposite way, from degree 3 to the minor tonic with parallel 1.
    EXPECT_EQ(AsJazz(0).jazz_base, 3);
    EXPECT_EQ(AsJazz(0).jazz_base_shift, 0);
    EXPECT_EQ(JazzRoot(0), "Eb");
    EXPECT_EQ(AsStandard(1).function_type, CFunktionStandard::kMinorTonic);
    EXPECT_EQ(AsStandard(1).parallel, 1);
}

TEST_F(DocumentConversionsTest, FiguredBassIsNamedInItsKey) {
    AddBassNotes();
    doc->SetFunktionGeneralbass(0, kCMinor, 1, 0, {});
    doc->SetFunktionLayout(0, 0, 100, 0);
    doc->SetFunktionGeneralbass(1, kGMajor, 1, 0, {});
    doc->SetFunktionLayout(1, 0, 200, 0);
    // A 6 over E adds the C above it, so the chord is C major with its third in the bass: root C,
    // bass 3.
    doc->SetFunktionGeneralbass(2, kCMajor, 1, 0, {"6"});
    doc->SetFunktionLayout(2, 0, 300, 0);

    EXPECT_EQ(JazzRoot(0), "Eb");
    EXPECT_EQ(AsStandard(0).function_type, CFunktionStandard::kMinorTonic);
    EXPECT_EQ(AsStandard(0).parallel, 1);
    EXPECT_EQ(JazzRoot(1), "G");
    EXPECT_EQ(AsStandard(1).function_type, CFunktionStandard::kTonic);
    EXPECT_EQ(JazzRoot(2), "C");
    EXPECT_EQ(AsJazz(2).jazz_bass, 3);
    EXPECT_EQ(AsStandard(2).function_type, CFunktionStandard::kTonic);
    EXPECT_EQ(AsStandard(2).bass, 3);
}

TEST_F(DocumentConversionsTest, FiguredBassWithoutBassNote) {
    doc->SetFunktionGeneralbass(0, kCMajor, 1, 0, {"6"});
    // Differs from symbol 0 in the fourth argument alone. With 0 the function reading falls back
    // to the empty symbol, with 1 it reports kNotConvertible; the jazz reading is not convertible
    // in either case.
    doc->SetFunktionGeneralbass(1, kCMajor, 1, 1, {"6"});
    doc->SetFunktionGeneralbass(2, kCMajor, 0, 0, {});
    EXPECT_EQ(AsJazz(0).jazz_base, CFunktionJazz::kNotConvertible);
    EXPECT_EQ(AsStandard(0).function_type, CFunktionStandard::kEmpty);
    EXPECT_EQ(AsStandard(0).alt1, CFunktionStandard::kNatural);
    EXPECT_EQ(AsJazz(1).jazz_base, CFunktionJazz::kNotConvertible);
    EXPECT_EQ(AsStandard(1).function_type, CFunktionStandard::kNotConvertible);
    // An empty figured bass gives the defaults.
    EXPECT_EQ(AsJazz(2).jazz_base, CFunktionJazz::kEmpty);
    EXPECT_EQ(AsStandard(2).function_type, CFunktionStandard::kEmpty);
}

TEST_F(DocumentConversionsTest, NamedSymbolsAsFiguresOverTheBassNote) {
    AddBassNotes();
    StoreFunction(*doc, 0, kCMajor, {.function_type = CFunktionStandard::kDominant, .z2 = 7});
    doc->SetFunktionLayout(0, 0, 200, 0);
    doc->SetFunktionJazz(1, kCMajor, 1, 0, "", "", 3, 0); // C/E
    doc->SetFunktionLayout(1, 0, 300, 0);
    // The same G7 as symbol 0, now placed over E. Its tones G, B, D and F do not include E, so the
    // figures become a single "!", while the chord flag stays 1.
    StoreFunction(*doc, 2, kCMajor, {.function_type = CFunktionStandard::kDominant, .z2 = 7});
    doc->SetFunktionLayout(2, 0, 300, 0);
    StoreFunction(*doc, 3, kCMajor, {});
    doc->SetFunktionLayout(3, 0, 200, 0);
    StoreFunction(*doc, 4, kCMajor, {.function_type = CFunktionStandard::kDominant});
    doc->SetFunktionLayout(4, 0, 900, 0);

    EXPECT_EQ(AsFigures(0, 1), std::vector<std::string>{"7"});
    EXPECT_EQ(AsFigures(1, 1), std::vector<std::string>{"6"});
    EXPECT_EQ(AsFigures(2, 1), std::vector<std::string>{"!"}) << "G7 over E";
    EXPECT_TRUE(AsFigures(3, 0).empty()) << "an empty symbol has no tones";
    EXPECT_TRUE(AsFigures(4, 0).empty()) << "no bass note";

    CFunktionGeneralbass figures;
    ChordSlots chord;
    doc->GetFunktionChord(0, chord);
    // Takes the two steps separately, chord tones first and then figures over the bass of symbol
    // 0; the result must match the direct reading above.
    doc->ChordTonesToGeneralbass(0, kCMajor, chord, figures);
    EXPECT_EQ(figures.figures, std::vector<std::string>{"7"});
}

TEST_F(DocumentConversionsTest, DisplayedChordOfFiguredBassComesThroughTheConversion) {
    AddBassNotes();
    doc->SetFunktionGeneralbass(0, kGMajor, 1, 0, {});
    doc->SetFunktionLayout(0, 0, 200, 0);
    doc->SetFunktionGeneralbass(1, kCMajor, 1, 0, {});
    doc->SetFunktionLayout(1, 0, 900, 0);
    for (const int mode : {CVarnelDoc::kFunctionTheory, CVarnelDoc::kJazz}) {
        SCOPED_TRACE(mode);
        // The mode has to be set before the chord is read, since it selects the conversion the
        // chord passes through.
        doc->SetFunktionDisplayMode(mode);
        ChordSlots chord;
        doc->GetFunktionChordAsDisplayed(0, chord);
        // Steps are letters counted from C = 0, so G, B, D give 4, 6, 1, and unused slots hold -1.
        // The root is a pitch class instead: 7 for G.
        EXPECT_EQ(chord.steps, (std::array<int, 5>{4, 6, 1, -1, -1}));
        EXPECT_EQ(chord.root, 7);
        // Without a bass note: as jazz not convertible, so the chord by its own kind (no root); as
        // function theory the empty symbol.
        doc->GetFunktionChordAsDisplayed(1, chord);
        ChordSlots expected;
        expected.Clear(mode == CVarnelDoc::kJazz ? ChordSlots::kNoRoot : 0);
        EXPECT_EQ(chord, expected);
    }
}

} // namespace
