// Chord-name tables: signatures, value texts, simplicity scores and the tables built from them.
#include "harmony/chordnames/ChordNameTables.h"
#include "harmony/chords/JazzChordTones.h"
#include "harmony/chords/StandardChordTones.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The first argument counts the accidentals of the key signature, flats as negative numbers, so C
// minor has -3; the second chooses the minor mode.
const Tonart kCMajor(0, false);
const Tonart kCMinor(-3, true);

// One build shared by the tests that only read.
const ChordNameTables& Tables() {
    // A function-local static is built once, at the first call, and kept until the program ends.
    // It is a separate object from the process-wide tables, so tests that read it do not depend on
    // whether those have been built.
    static const ChordNameTables tables = [] {
        ChordNameTables built;
        built.Build();
        return built;
    }();
    return tables;
}

// The two alterations default to 1, the value of an unaltered tone; 0 lowers the tone. Inter, bass
// and shortened keep their defaults, so a test that needs them sets them on the result.
FunktionFields Funktion(uint8_t type, uint8_t parallel = 0, uint8_t z1 = 0, uint8_t alt1 = 1, uint8_t z2 = 0,
                        uint8_t alt2 = 1) {
    FunktionFields f;
    f.function_type = type;
    f.parallel = parallel;
    f.z1 = z1;
    f.alt1 = alt1;
    f.z2 = z2;
    f.alt2 = alt2;
    return f;
}

// The labels come back as computed and may start at 3 for a shortened chord. Call
// NormalizeChordLabels before comparing with a signature from the tables.
ChordSlots StandardChord(const Tonart& key, const FunktionFields& f) {
    ChordSlots chord;
    ComputeStandardFunktionChord(key, f.function_type, f.parallel, f.inter, f.bass, f.z1, f.alt1, f.z2,
                                 f.alt2, f.shortened, chord);
    return chord;
}

TEST(ChordSignatureTest, LongAndShortFormsOfTheTonicTriad) {
    const ChordSlots chord = StandardChord(kCMajor, Funktion(1));
    // A signature joins steps, alterations and labels with semicolons. Step 0 is C, so C-E-G gives
    // 0,2,4. Unused slots hold -1 as step and label but 0 as alteration, and the short form drops
    // the label group.
    EXPECT_EQ(MakeChordSignature(chord, true), "0,2,4,-1,-1;0,0,0,0,0;1,3,5,-1,-1");
    EXPECT_EQ(MakeChordSignature(chord, false), "0,2,4,-1,-1;0,0,0,0,0");
    EXPECT_EQ(MakeChordSignature(ChordSlots{}, true), "-1,-1,-1,-1,-1;0,0,0,0,0;-1,-1,-1,-1,-1");
}

TEST(ChordSignatureTest, NormalizedLabelsStartAtOne) {
    FunktionFields shortenedD9 = Funktion(3, 0, 9, 1, 7, 1);
    shortenedD9.shortened = 1;
    ChordSlots chord = StandardChord(kCMajor, shortenedD9);
    // The raw labels are checked first, because the next check only means something if the chord
    // really starts without its root. Normalizing then lowers each used label by 2, from 3,5,7,9
    // to 1,3,5,7, and leaves the unused slot at -1.
    ASSERT_EQ(chord.labels, (std::array<int8_t, 5>{3, 5, 7, 9, -1}));
    NormalizeChordLabels(chord);
    EXPECT_EQ(chord.labels, (std::array<int8_t, 5>{1, 3, 5, 7, -1}));

    // A chord in an inversion already holds its root: nothing changes.
    FunktionFields firstInversion = Funktion(3);
    firstInversion.bass = 3;
    chord = StandardChord(kCMajor, firstInversion);
    const auto labels = chord.labels;
    NormalizeChordLabels(chord);
    EXPECT_EQ(chord.labels, labels);
}

struct ScoreCase {
    const char* name;
    FunktionFields fields;
    int score;
};

// A lower score means a simpler symbol. The tables keyed by tones use it to choose among several
// names for the same tones, so changing a score can change which name is stored.
TEST(ScoreFunktionTest, SimplicityOfSymbols) {
    FunktionFields shortenedD7 = Funktion(3, 0, 0, 1, 7, 1);
    shortenedD7.shortened = 1;
    FunktionFields secondaryInversion = Funktion(1);
    secondaryInversion.inter = 2;
    secondaryInversion.bass = 3;
    // A natural ninth or seventh on the dominant costs nothing, while lowering either one costs
    // 500, far more than the 1 for DD or the 3 for Tp. Such a symbol therefore loses to nearly any
    // plainer reading of the same tones.
    const ScoreCase cases[] = {
        {"D with seventh", Funktion(3, 0, 0, 1, 7, 1), 0},
        {"D with lowered seventh", Funktion(3, 0, 0, 1, 7, 0), 500},
        {"Tp", Funktion(1, 2), 3},
        {"DD", Funktion(8), 1},
        {"D with ninth and seventh", Funktion(3, 0, 9, 1, 7, 1), 0},
        {"D with lowered ninth", Funktion(3, 0, 9, 0, 7, 1), 500},
        {"six-four", Funktion(3, 0, 6, 1, 4, 1), 200},
        {"shortened D7", shortenedD7, 10},
        {"secondary in inversion", secondaryInversion, 6},
        {"not convertible counts as SS", Funktion(66), 1},
    };
    for (const ScoreCase& c : cases) {
        EXPECT_EQ(ScoreFunktion(c.fields), c.score) << c.name;
    }
}

struct ParseCase {
    const char* value;
    bool complete;
    FunktionFields expected;
};

TEST(FunktionValueTest, ParsesNineFieldsAndStopsAtAMissingOne) {
    // Parallel and shortened start with values other than their defaults, which makes visible what
    // the parser leaves alone. In "3,,2,3,9,0,7,1,0" reading stops at the empty second field:
    // parallel stays 4, shortened stays 1, and the type already read as 3 is replaced by 66.
    FunktionFields before;
    before.parallel = 4;
    before.shortened = 1;
    // A tenth field is ignored, and -1 wraps to 255 because the fields are unsigned bytes.
    const ParseCase cases[] = {
        {"3,0,2,3,9,0,7,1,1", true, {3, 0, 2, 3, 9, 0, 7, 1, 1}},
        {"3,0,2,3,9,0,7,1,1,5", true, {3, 0, 2, 3, 9, 0, 7, 1, 1}},
        {"-1,0,0,0,0,1,0,1,0", true, {255, 0, 0, 0, 0, 1, 0, 1, 0}},
        // Eight fields: the eight are read, then the symbol is marked not convertible.
        {"3,0,2,3,9,0,7,1", false, {66, 0, 2, 3, 9, 0, 7, 1, 1}},
        {"3,,2,3,9,0,7,1,0", false, {66, 4, 0, 0, 0, 1, 0, 1, 1}},
        {"", false, {66, 4, 0, 0, 0, 1, 0, 1, 1}},
    };
    for (const ParseCase& c : cases) {
        FunktionFields fields = before;
        EXPECT_EQ(ParseFunktionValue(c.value, fields), c.complete) << c.value;
        EXPECT_EQ(fields, c.expected) << c.value;
    }
    // Neighbouring fields hold different values, so writing or reading two of them in swapped
    // order would show. The literal texts above fix the order for reading, and this round trip
    // ties the writer to it.
    const FunktionFields any{8, 1, 5, 9, 15, 2, 4, 0, 1};
    FunktionFields back;
    EXPECT_TRUE(ParseFunktionValue(MakeFunktionValue(any), back));
    EXPECT_EQ(back, any);
}

TEST(JazzValueTest, RoundTripAndShortValues) {
    const JazzFields seventh{2, -1, "m7", "(b5)", 4, 1};
    EXPECT_EQ(MakeJazzValue(seventh), "2,-1,m7,(b5),4,1");
    JazzFields back;
    EXPECT_TRUE(ParseJazzValue(MakeJazzValue(seventh), back));
    EXPECT_EQ(back, seventh);

    // Empty texts leave two commas side by side and still count as present. This differs from
    // function values, where an empty field ends the parse.
    const JazzFields plain{1, 0, "", "", 0, 0};
    EXPECT_EQ(MakeJazzValue(plain), "1,0,,,0,0");
    EXPECT_TRUE(ParseJazzValue("1,0,,,0,0", back));
    EXPECT_EQ(back, plain);

    // The first text has only five fields, and the second ends with an empty bass shift, which is
    // a number and may not be empty. The empty fourth field is not the reason for failure, since
    // it is a text.
    for (const char* shortValue : {"5,0,7,,0", "5,0,7,,0,", "", "5"}) {
        JazzFields fields;
        EXPECT_FALSE(ParseJazzValue(shortValue, fields)) << shortValue;
        EXPECT_EQ(fields.jazz_base, 66) << shortValue;
    }
}

struct LookupCase {
    const char* name;
    ChordNameTable table;
    const char* signature;
    const char* value;
};

TEST(ChordNameTablesTest, NamesOfKnownChords) {
    // The two kinds of value count the bass differently. For F#-A-C-D the function value has bass
    // 3, the third of the chord, while the jazz value has 4,1, the fourth degree of C raised by a
    // half step.
    const LookupCase cases[] = {
        {"C-E-G is T", ChordNameTable::MajorFunktionByChord, "0,2,4,-1,-1;0,0,0,0,0;1,3,5,-1,-1",
         "1,0,0,0,0,1,0,1,0"},
        {"C-E-G is degree 1 without texts", ChordNameTable::JazzNameByChord,
         "0,2,4,-1,-1;0,0,0,0,0;1,3,5,-1,-1", "1,0,,,0,0"},
        {"B-D-F is a shortened D7, labels from 1", ChordNameTable::MajorFunktionByChord,
         "6,1,3,-1,-1;0,0,0,0,0;1,3,5,-1,-1", "3,0,0,0,0,1,7,1,1"},
        {"C-Eb-G in minor is t", ChordNameTable::MinorFunktionByChord, "0,2,4,-1,-1;0,-1,0,0,0;1,3,5,-1,-1",
         "4,0,0,0,0,1,0,1,0"},
        {"F#-A-C-D is DD7 over its third", ChordNameTable::MajorFunktionByChord,
         "3,5,0,1,-1;1,0,0,0,0;3,5,7,1,-1", "8,0,0,3,0,1,7,1,0"},
        {"F#-A-C-D is D7 over F#", ChordNameTable::JazzNameByChord, "3,5,0,1,-1;1,0,0,0,0;3,5,7,1,-1",
         "2,0,7,,4,1"},
        {"D-F-A-C is Dm7", ChordNameTable::JazzNameByChord, "1,3,5,0,-1;0,0,0,0,0;1,3,5,7,-1", "2,0,m7,,0,0"},
        {"C over E", ChordNameTable::JazzNameByTones, "2,4,0,-1,-1;0,0,0,0,0", "1,0,,,3,0"},
        // The first found keeps a chord with labels, even when a simpler symbol comes later ...
        {"C-E-G-Bb first found", ChordNameTable::MajorFunktionByChord, "0,2,4,6,-1;0,0,0,-1,0;1,3,5,7,-1",
         "1,0,0,0,0,1,7,0,0"},
        // ... but by tones the secondary dominant (score 5) replaces T with a lowered seventh (500).
        {"C-E-G-Bb simplest", ChordNameTable::MajorFunktionByTones, "0,2,4,6,-1;0,0,0,-1,0",
         "3,0,1,0,0,1,7,1,0"},
        // Dp and Tg are both E-G-B with score 3: on a tie the first stays.
        {"E-G-B tie", ChordNameTable::MajorFunktionByTones, "2,4,6,-1,-1;0,0,0,0,0", "3,2,0,0,0,1,0,1,0"},
    };
    for (const LookupCase& c : cases) {
        const std::string* value = Tables().Find(c.table, c.signature);
        // Find returns a null pointer for an unknown signature, so this must stop the test before
        // the value is dereferenced.
        ASSERT_NE(value, nullptr) << c.name;
        EXPECT_EQ(*value, c.value) << c.name;
    }
    // Tables keyed by chord expect the label group in the signature; the short form of a chord
    // they do contain finds nothing.
    EXPECT_EQ(Tables().Find(ChordNameTable::JazzNameByChord, "0,2,4,-1,-1;0,0,0,0,0"), nullptr);
}

TEST(ChordNameTablesTest, JazzBassThatCannotBePlacedGivesNoEntry) {
    // C9 over B: B natural is no tone of the chord and its seventh is B flat, so the bass is inexact.
    ChordSlots chord;
    EXPECT_FALSE(ComputeJazzFunktionChord(kCMajor, 1, 0, "9", "", 7, 0, chord));
    for (const ChordNameTable table : {ChordNameTable::JazzNameByChord, ChordNameTable::JazzNameByTones}) {
        // The search goes through the values instead of calling Find, because the name must not
        // appear under any signature, whichever tones a wrong entry might be filed under.
        const auto& map = Tables().GetTable(table);
        EXPECT_TRUE(
            std::none_of(map.begin(), map.end(), [](const auto& e) { return e.second == "1,0,9,,7,0"; }));
    }
}

// Every stored name gives back the chord it is filed under, so no entry is a stray or an inexact one.
TEST(ChordNameTablesTest, EveryJazzEntryProducesItsSignature) {
    for (const bool withLabels : {true, false}) {
        const auto table = withLabels ? ChordNameTable::JazzNameByChord : ChordNameTable::JazzNameByTones;
        // An empty table would let the loop below pass without checking anything.
        ASSERT_FALSE(Tables().GetTable(table).empty());
        for (const auto& [signature, value] : Tables().GetTable(table)) {
            JazzFields f;
            ASSERT_TRUE(ParseJazzValue(value, f)) << value;
            ChordSlots chord;
            // The jazz tables hold degrees relative to C major, so C major is the key that gives
            // back the stored tones. The result must also be true, as false marks a chord whose
            // bass could not be placed.
            EXPECT_TRUE(ComputeJazzFunktionChord(kCMajor, f.jazz_base, f.jazz_base_shift, f.jazz_info1,
                                                 f.jazz_info2, f.jazz_bass, f.jazz_bass_shift, chord))
                << value;
            EXPECT_EQ(MakeChordSignature(chord, withLabels), signature) << value;
        }
    }
}

TEST(ChordNameTablesTest, EveryFunktionEntryProducesItsSignature) {
    // Each table is checked in the key whose mode it was built for. With the wrong key the same
    // symbol would give other tones: the alteration of E flat, for example, comes from C minor.
    const struct {
        ChordNameTable table;
        const Tonart* key;
        bool withLabels;
    } tables[] = {
        {ChordNameTable::MajorFunktionByChord, &kCMajor, true},
        {ChordNameTable::MajorFunktionByTones, &kCMajor, false},
        {ChordNameTable::MinorFunktionByChord, &kCMinor, true},
        {ChordNameTable::MinorFunktionByTones, &kCMinor, false},
    };
    for (const auto& t : tables) {
        ASSERT_FALSE(Tables().GetTable(t.table).empty());
        for (const auto& [signature, value] : Tables().GetTable(t.table)) {
            FunktionFields f;
            ASSERT_TRUE(ParseFunktionValue(value, f)) << value;
            ChordSlots chord = StandardChord(*t.key, f);
            // Stored labels start at 1, so the computed ones must be brought to that form. A
            // shortened D7 is computed as 3,5,7 but filed as 1,3,5. For the tables by tones this
            // has no effect, since their signatures omit labels.
            NormalizeChordLabels(chord);
            EXPECT_EQ(MakeChordSignature(chord, t.withLabels), signature) << value;
        }
    }
}

TEST(ChordNameTablesTest, BuildingTwiceGivesEqualTables) {
    ChordNameTables again;
    again.Build();
    EXPECT_TRUE(again == Tables());
    // The second build runs on an object that is already filled, so entries left from the first
    // must not change which name wins or add new ones.
    again.Build();
    EXPECT_TRUE(again == Tables());
}

TEST(ChordNameTablesTest, ProcessWideTablesAreEmptyUntilBuilt) {
    // Other suites of this program build the process-wide tables, so their state before the first build
    // is looked at in a process of its own, started afresh for this case alone.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    // In this style the child process starts the test program again and runs only this test,
    // instead of continuing from a fork that would inherit tables already built.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // This check has to come before the builds below. The child runs the test body from its start,
    // so an earlier build would fill the tables there too. It reports through its exit code and
    // the text on stderr, and both must match.
    EXPECT_EXIT(
        {
            const bool empty = !GetChordNameTables().IsBuilt() &&
                               GetChordNameTables().GetTable(ChordNameTable::MajorFunktionByChord).empty();
            std::fprintf(stderr, empty ? "unbuilt\n" : "built before any build\n");
            std::exit(empty ? 0 : 1);
        },
        testing::ExitedWithCode(0), "unbuilt");
    GTEST_FLAG_SET(death_test_style, style);
    BuildChordNameTables();
    // A second build of the process-wide tables must leave them equal to the separately built set.
    BuildChordNameTables();
    EXPECT_TRUE(GetChordNameTables().IsBuilt());
    EXPECT_TRUE(GetChordNameTables() == Tables());
}

} // namespace
