// Chord-schema tables: inventories per schema and mode, chord spelling, symbol names and row lookup.
#include "harmony/schemas/Akkordschema.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Passed as the mode to Build and GetFunktionFields. Build takes any nonzero mode as minor, so 1
// is just the value used here.
constexpr int kMajor = 0;
constexpr int kMinor = 1;

// What Build gives for one schema and mode: rows in force and rows written (the rest are zero).
struct InventoryCase {
    int schema;
    int minor;
    // Rows in force, as GetCount reports them.
    int count;
    // Leading rows that hold a chord. This can exceed count: Baroque has 12 rows in force but 24
    // written, and the extra ones are still checked for spelling.
    int written;
};

// Ordered so that every build follows one that wrote more rows or another mode: all 60 rows must be
// rewritten each time.
constexpr InventoryCase kInventories[] = {
    {Akkordschema::kClassical, kMajor, 49, 49}, {Akkordschema::kClassical, kMinor, 48, 48},
    {Akkordschema::kJazz, kMajor, 48, 48},      {Akkordschema::kBaroque, kMajor, 12, 24},
    {Akkordschema::kJazz, kMinor, 48, 48},      {Akkordschema::kRomantic, kMajor, 18, 24},
    {Akkordschema::kBaroque, kMinor, 12, 24},
};

// The schema has to be set before Build, because Build picks its table from the stored schema and
// the mode it is given.
Akkordschema Built(int schema, int minor) {
    Akkordschema table;
    table.SetSchema(schema).Build(minor);
    return table;
}

// Compares with a value-initialized entry, so a leftover in any field that the entry's equality
// looks at counts as not zero.
bool IsZero(const AkkordschemaEintrag& entry) {
    return entry == AkkordschemaEintrag{};
}

// Checks the rows as well as the count, since a count of 0 alone would hide chords left over from
// an earlier build.
void ExpectEmpty(const Akkordschema& table) {
    EXPECT_EQ(table.GetCount(), 0);
    for (int n = 0; n < Akkordschema::kRowCount; ++n) {
        EXPECT_TRUE(IsZero(table[n])) << "row " << n;
    }
}

TEST(AkkordschemaInventory, CountsAndZeroRowsPerSchemaAndMode) {
    // One table serves all cases on purpose, as a fresh one per case could not show stale rows.
    // After Classical major with 49 rows, for example, the Classical minor build must clear row
    // 48.
    Akkordschema table;
    for (const InventoryCase& c : kInventories) {
        SCOPED_TRACE(testing::Message() << "schema " << c.schema << " minor " << c.minor);
        table.SetSchema(c.schema).Build(c.minor);
        EXPECT_EQ(table.GetSchema(), c.schema);
        EXPECT_EQ(table.GetCount(), c.count);
        for (int n = 0; n < Akkordschema::kRowCount; ++n) {
            const AkkordschemaEintrag& entry = table[n];
            // For Baroque major, rows 0 to 23 must hold 3 to 5 tones and rows 24 to 59 must be
            // zero, although GetCount says 12.
            if (n < c.written) {
                EXPECT_GE(entry.tone_count, 3) << "row " << n;
                EXPECT_LE(entry.tone_count, 5) << "row " << n;
            } else {
                EXPECT_TRUE(IsZero(entry)) << "row " << n;
            }
        }
    }
}

TEST(AkkordschemaInventory, EmptyBeforeTheFirstBuild) {
    ExpectEmpty(Akkordschema{});
}

TEST(AkkordschemaInventory, RomanticMinorAndUnknownSchemasAreEmpty) {
    ExpectEmpty(Built(Akkordschema::kRomantic, kMinor));
    // A build without a table must not leave the chords of the previous build in force.
    for (int schema : {Akkordschema::kRomantic, 4, -1, INT_MAX}) {
        SCOPED_TRACE(schema);
        Akkordschema table;
        // Fills 49 rows first, so that the next build has something to clear.
        table.SetSchema(Akkordschema::kClassical).Build(kMajor);
        table.SetSchema(schema).Build(kMinor);
        ExpectEmpty(table);
    }
}

TEST(AkkordschemaInventory, AnyNonzeroModeIsMinor) {
    Akkordschema minor = Built(Akkordschema::kClassical, kMinor);
    // The whole table is compared below, zero rows included, so -7 must select exactly the same
    // chords as 1.
    Akkordschema other = Built(Akkordschema::kClassical, -7);
    EXPECT_EQ(other.GetCount(), 48);
    for (int n = 0; n < Akkordschema::kRowCount; ++n) {
        EXPECT_EQ(other[n], minor[n]) << "row " << n;
    }
}

TEST(AkkordschemaEntry, GetEntryClampsBothEnds) {
    const Akkordschema table = Built(Akkordschema::kClassical, kMajor);
    for (int n : {-3, -1, INT_MIN}) {
        // Addresses are compared because values would not be enough: rows 49 to 59 are all zero
        // here, so an equal value would not prove which row was returned.
        EXPECT_EQ(&table.GetEntry(n), &table.GetEntry(0)) << n;
    }
    // 60 is the first index past the end, as the table has rows 0 to 59.
    for (int n : {60, 61, INT_MAX}) {
        EXPECT_EQ(&table.GetEntry(n), &table.GetEntry(59)) << n;
    }
    EXPECT_EQ(&table[48], &table.GetEntry(48));
    // Row 48 is the 49th and last row in force, which only Classical major has.
    EXPECT_EQ(table[48].GetName(), "DS");
}

// --- Spelling: every written row is the chord its type says, built in thirds from slot 0. ---

constexpr std::array<int, 7> kMajorScale = {0, 2, 4, 5, 7, 9, 11};
// Semitones of the natural minor scale above the tonic. The seventh degree is 10, so a leading
// tone is stored as degree 7 with alteration +1, giving 11.
constexpr std::array<int, 7> kMinorScale = {0, 2, 3, 5, 7, 8, 10};

// The degree must be 1 to 7, since it is used as an index after subtracting 1. The second
// remainder is needed because C++ keeps the sign: degree 1 with shift -1 gives -1, which becomes
// 11.
int PitchClass(int degree, int shift, int minor) {
    const auto& scale = minor ? kMinorScale : kMajorScale;
    return ((scale[static_cast<std::size_t>(degree - 1)] + shift) % 12 + 12) % 12;
}

// The slot must be below tone_count. Unused slots hold degree 0, which PitchClass cannot index.
int TonePitchClass(const AkkordschemaEintrag& entry, int slot, int minor) {
    const auto k = static_cast<std::size_t>(slot);
    return PitchClass(entry.degree[k], entry.alteration[k], minor);
}

// Semitones and letter steps from each slot to the next, by chord type and tone count.
struct ChordShape {
    uint8_t chordType;
    int toneCount;
    // One element fewer than toneCount, as each describes the gap between two neighbouring slots.
    std::vector<int> semitones;
    // Steps pin the spelling, which semitones alone cannot. Three semitones over two letters is a
    // minor third, over one letter it would be an augmented second. A last step of 1 means an
    // added sixth instead of a seventh.
    std::vector<int> steps;
};

const std::vector<ChordShape>& ChordShapes() {
    // Built once and kept until the program ends, so the pointers FindShape returns stay valid.
    static const std::vector<ChordShape> shapes = {
        {AkkordschemaEintrag::kMajor, 3, {4, 3}, {2, 2}},
        {AkkordschemaEintrag::kMajor, 4, {4, 3, 3}, {2, 2, 2}},
        {AkkordschemaEintrag::kMinor, 3, {3, 4}, {2, 2}},
        {AkkordschemaEintrag::kMinor, 4, {3, 4, 2}, {2, 2, 1}},
        {AkkordschemaEintrag::kMajorSixth, 4, {4, 3, 2}, {2, 2, 1}},
        {AkkordschemaEintrag::kRootless, 3, {3, 3}, {2, 2}},
        {AkkordschemaEintrag::kRootless, 4, {3, 3, 3}, {2, 2, 2}},
        {AkkordschemaEintrag::kMajorNinth, 5, {4, 3, 4, 3}, {2, 2, 2, 2}},
        {AkkordschemaEintrag::kDominantNinth, 5, {4, 3, 3, 4}, {2, 2, 2, 2}},
        {AkkordschemaEintrag::kMinorNinth, 5, {3, 4, 3, 4}, {2, 2, 2, 2}},
        {AkkordschemaEintrag::kHalfDiminished, 4, {3, 3, 4}, {2, 2, 2}},
    };
    return shapes;
}

// Both keys are needed, because major, minor and rootless chords occur with three and with four
// tones. Returns null when no shape fits.
const ChordShape* FindShape(const AkkordschemaEintrag& entry) {
    for (const ChordShape& shape : ChordShapes()) {
        if (shape.chordType == entry.chord_type && shape.toneCount == entry.tone_count) {
            return &shape;
        }
    }
    return nullptr;
}

TEST(AkkordschemaSpelling, EveryRowIsTheChordOfItsType) {
    for (const InventoryCase& c : kInventories) {
        const Akkordschema table = Built(c.schema, c.minor);
        // Runs to written, not to count, so the rows beyond those in force must be well spelled
        // too.
        for (int n = 0; n < c.written; ++n) {
            SCOPED_TRACE(testing::Message() << "schema " << c.schema << " minor " << c.minor << " row " << n);
            const AkkordschemaEintrag& entry = table[n];
            // The Classical major tonic doubles its root instead of adding a seventh.
            const bool doubledRoot = c.schema == Akkordschema::kClassical && c.minor == kMajor && n == 0;
            // The gaps add up to 4 + 3 + 5 = 12 semitones and 2 + 2 + 3 = 7 letters, which is the
            // root an octave higher.
            const ChordShape doubled{AkkordschemaEintrag::kMajor, 4, {4, 3, 5}, {2, 2, 3}};
            // The doubled root is chosen before the lookup, since the shape listed for a major
            // chord of four tones is the one with a seventh.
            const ChordShape* shape = doubledRoot ? &doubled : FindShape(entry);
            // Must stop the test here, as shape is dereferenced below. The braces turn the byte
            // fields into int, so that the message shows numbers and not characters.
            ASSERT_NE(shape, nullptr)
                << "type " << int{entry.chord_type} << " tones " << int{entry.tone_count};
            for (int k = 0; k + 1 < entry.tone_count; ++k) {
                const auto i = static_cast<std::size_t>(k);
                // Adding 12 handles a chord that passes the octave: from degree 7 to degree 2 in
                // major the difference is 2 - 11 = -9, which becomes 3 semitones.
                const int semitones =
                    (TonePitchClass(entry, k + 1, c.minor) - TonePitchClass(entry, k, c.minor) + 12) % 12;
                // The same wrap for letters: from degree 7 to degree 2 gives 2 - 7 + 7 = 2 steps.
                const int steps = (entry.degree[i + 1] - entry.degree[i] + 7) % 7;
                EXPECT_EQ(semitones, shape->semitones[i]) << "slot " << k;
                EXPECT_EQ(steps, shape->steps[i]) << "slot " << k;
            }
            // Slots past the last tone must be zero, because rows are compared and printed with
            // all their slots.
            for (int k = entry.tone_count; k < AkkordschemaEintrag::kMaxTones; ++k) {
                EXPECT_EQ(entry.degree[static_cast<std::size_t>(k)], 0);
                EXPECT_EQ(entry.alteration[static_cast<std::size_t>(k)], 0);
            }
        }
    }
}

TEST(AkkordschemaSpelling, ChromaticGroupsRiseBySemitoneFromTheTonic) {
    for (const InventoryCase& c : kInventories) {
        if (c.schema != Akkordschema::kClassical && c.schema != Akkordschema::kJazz) {
            continue;
        }
        const Akkordschema table = Built(c.schema, c.minor);
        // The bound is 48 and not the count, which leaves out row 48 of Classical major; it stands
        // after the four groups of twelve.
        for (int n = 0; n < 48; ++n) {
            // Row 41 of Classical major starts on degree 4, which is 5 semitones, and 41 % 12 is
            // 5. In minor, row 23 starts on degree 1 lowered, which wraps to 11.
            EXPECT_EQ(TonePitchClass(table[n], 0, c.minor), n % 12)
                << "schema " << c.schema << " minor " << c.minor << " row " << n;
        }
    }
}

// --- Symbol names of the entries. ---

// The outputs of GetFunktionFields, preset to what a caller may hold.
struct Fields {
    // Differs from the -1 that GetFunktionFields writes, so the tests can see that the key index
    // was really set.
    int tonartindex = 7;
    uint8_t function_type = 0;
    uint8_t parallel = 0;
    uint8_t inter = 0;
    int8_t jazz_base = 0;
    int8_t jazz_base_shift = 0;
    std::string jazz_info1;
    std::string jazz_info2;
    // Neither of the two results the tests expect, 0 and 1.
    int result = -1;
};

// Works on a copy of the preset, so one preset can serve several calls. Mode and zusatzton stand
// in the opposite order in GetFunktionFields, and a mix-up would compile.
Fields Name(const Akkordschema& table, int n, int minor, uint8_t zusatzton = 3, Fields preset = {}) {
    Fields f = preset;
    f.result = table.GetFunktionFields(n, zusatzton, minor, f.tonartindex, f.function_type, f.parallel,
                                       f.inter, f.jazz_base, f.jazz_base_shift, f.jazz_info1, f.jazz_info2);
    return f;
}

TEST(AkkordschemaNames, JazzRootIsTheFirstToneOfEveryRow) {
    for (int minor : {kMajor, kMinor}) {
        const Akkordschema table = Built(Akkordschema::kJazz, minor);
        for (int n = 0; n < table.GetCount(); ++n) {
            const Fields f = Name(table, n, minor);
            // The range must hold before PitchClass uses the degree as an index.
            ASSERT_GE(f.jazz_base, 1);
            ASSERT_LE(f.jazz_base, 7);
            // Pitch is compared, not spelling. Major row 18 is named by degree 4 raised, 5 + 1 =
            // 6, while its first tone is stored as degree 5 lowered, 7 - 1 = 6.
            EXPECT_EQ(PitchClass(f.jazz_base, f.jazz_base_shift, minor), TonePitchClass(table[n], 0, minor))
                << "minor " << minor << " row " << n << " " << table[n].GetName();
        }
    }
}

struct FunktionCase {
    int schema;
    int minor;
    int n;
    // Kind of added tone. As the cases below use it, 0 is a ninth, 1 a fourth, 2 a sixth, 3 a
    // seventh and 4 a plain chord.
    uint8_t zusatzton;
    // 0 when the row has no symbol. The function type is then 1, so the caller still gets a tonic.
    int result;
    uint8_t function_type;
    uint8_t parallel;
    uint8_t inter;
};

// Rows listed more than once show where the added tone matters. In Classical minor, row 12 is a
// dominant (3, inter 1) with a fourth but the tonic (1) when plain, while the rootless row 40
// stays a dominant even when plain.
constexpr FunktionCase kFunktionCases[] = {
    {Akkordschema::kBaroque, kMajor, 0, 4, 1, 1, 0, 0},    // T
    {Akkordschema::kBaroque, kMajor, 14, 3, 1, 3, 4, 0},   // Dg
    {Akkordschema::kBaroque, kMajor, 16, 3, 1, 3, 0, 4},   // VSp, beyond the rows in force
    {Akkordschema::kBaroque, kMajor, 21, 3, 0, 1, 0, 0},   // "dp" has no symbol
    {Akkordschema::kBaroque, kMinor, 3, 3, 1, 4, 1, 0},    // tP
    {Akkordschema::kBaroque, kMinor, 6, 0, 1, 3, 0, 1},    // dominant of s with added ninth
    {Akkordschema::kBaroque, kMinor, 6, 3, 1, 3, 0, 1},    // ... with seventh
    {Akkordschema::kBaroque, kMinor, 6, 4, 1, 1, 0, 0},    // ... plain: the major tonic
    {Akkordschema::kBaroque, kMinor, 11, 3, 1, 8, 0, 0},   // Vd
    {Akkordschema::kBaroque, kMinor, 23, 3, 0, 1, 0, 0},   // unnamed
    {Akkordschema::kRomantic, kMajor, 2, 2, 1, 2, 0, 0},   // S with sixth
    {Akkordschema::kRomantic, kMajor, 12, 3, 1, 3, 0, 5},  // DG
    {Akkordschema::kRomantic, kMinor, 6, 4, 1, 1, 0, 0},   // named like Baroque minor
    {Akkordschema::kRomantic, kMinor, 16, 3, 1, 1, 2, 0},  // Tp
    {Akkordschema::kClassical, kMajor, 0, 3, 1, 1, 0, 0},  // T
    {Akkordschema::kClassical, kMajor, 15, 3, 0, 1, 0, 0}, // "dg" has no symbol
    {Akkordschema::kClassical, kMajor, 41, 3, 1, 5, 3, 0}, // sG
    {Akkordschema::kClassical, kMajor, 48, 3, 1, 3, 0, 1}, // DS
    {Akkordschema::kClassical, kMinor, 12, 1, 1, 3, 0, 1}, // dominant of s with fourth
    {Akkordschema::kClassical, kMinor, 12, 4, 1, 1, 0, 0}, // plain: the major tonic
    {Akkordschema::kClassical, kMinor, 21, 3, 0, 1, 0, 0}, // "SG" has no symbol
    {Akkordschema::kClassical, kMinor, 40, 4, 1, 3, 0, 1}, // rootless: no exception for plain
    {Akkordschema::kClassical, kMinor, 47, 3, 1, 3, 0, 0}, // D
};

TEST(AkkordschemaNames, FunktionFieldsOfSelectedRows) {
    for (const FunktionCase& c : kFunktionCases) {
        SCOPED_TRACE(testing::Message() << "schema " << c.schema << " minor " << c.minor << " row " << c.n
                                        << " class " << int{c.zusatzton});
        Akkordschema table;
        table.SetSchema(c.schema);
        // Names come from the stored schema and the given mode, not from the rows built.
        Fields preset;
        // A preset of 9 proves that parallel and inter are written even when their value is 0.
        preset.parallel = 9;
        preset.inter = 9;
        const Fields f = Name(table, c.n, c.minor, c.zusatzton, preset);
        EXPECT_EQ(f.result, c.result);
        EXPECT_EQ(f.tonartindex, -1);
        EXPECT_EQ(f.function_type, c.function_type);
        EXPECT_EQ(f.parallel, c.parallel);
        EXPECT_EQ(f.inter, c.inter);
        EXPECT_EQ(f.jazz_base, 0);
        EXPECT_EQ(f.jazz_info1, "");
    }
}

struct JazzCase {
    int minor;
    int n;
    int8_t base;
    int8_t shift;
    const char* info1;
    const char* info2;
    // The name stored in the row itself, which may spell the root differently from base and shift.
    // Minor row 35 is "VII#m9" but has base 1 and shift -1; both are pitch 11.
    const char* name;
};

constexpr JazzCase kJazzCases[] = {
    {kMajor, 0, 1, 0, "", "", "I9"},         {kMajor, 18, 4, 1, "maj", "", "Vbmaj9"},
    {kMajor, 25, 2, -1, "m", "", "I#m9"},    {kMajor, 47, 7, 0, "m7", "b5", "VIIm7b5"},
    {kMinor, 21, 6, 1, "maj", "", "Vbmaj9"}, {kMinor, 18, 5, -1, "maj", "", "Vbmaj9"},
    {kMinor, 35, 1, -1, "m", "", "VII#m9"},  {kMinor, 47, 1, -1, "m7", "b5", "VII#m7b5"},
};

TEST(AkkordschemaNames, JazzFieldsOfSelectedRows) {
    for (const JazzCase& c : kJazzCases) {
        SCOPED_TRACE(testing::Message() << "minor " << c.minor << " row " << c.n);
        // Unlike the function-theory cases this needs a build, because the stored row name is
        // checked as well.
        const Akkordschema table = Built(Akkordschema::kJazz, c.minor);
        Fields preset;
        preset.function_type = 5;
        preset.parallel = 2;
        // Old text in both suffixes shows that an empty suffix is written too, not skipped.
        preset.jazz_info1 = "old";
        preset.jazz_info2 = "old";
        const Fields f = Name(table, c.n, c.minor, 3, preset);
        EXPECT_EQ(f.result, 1);
        EXPECT_EQ(f.tonartindex, -1);
        EXPECT_EQ(f.jazz_base, c.base);
        EXPECT_EQ(f.jazz_base_shift, c.shift);
        EXPECT_EQ(f.jazz_info1, c.info1);
        EXPECT_EQ(f.jazz_info2, c.info2);
        EXPECT_EQ(table[c.n].GetName(), c.name);
        // The function-theory fields stay as the caller set them.
        EXPECT_EQ(f.function_type, 5);
        EXPECT_EQ(f.parallel, 2);
    }
}

TEST(AkkordschemaNames, RowsOutsideTheNamingWriteOnlyTheKeyIndex) {
    struct OutsideCase {
        int schema;
        int minor;
        int n;
    };
    // Mostly the first index after the named rows of a schema, plus a negative row and two unknown
    // schemas. Romantic minor has names although it builds no rows, so it is tried at row 59.
    constexpr OutsideCase kOutside[] = {
        {Akkordschema::kBaroque, kMajor, 24},
        {Akkordschema::kRomantic, kMinor, 59},
        {Akkordschema::kClassical, kMajor, 49},
        {Akkordschema::kClassical, kMinor, 48},
        {Akkordschema::kJazz, kMajor, 48},
        {Akkordschema::kBaroque, kMajor, -1},
        {4, kMajor, 0},
        {-1, kMinor, 0},
    };
    for (const OutsideCase& c : kOutside) {
        SCOPED_TRACE(testing::Message() << "schema " << c.schema << " row " << c.n);
        Akkordschema table;
        table.SetSchema(c.schema);
        Fields preset;
        preset.parallel = 2;
        preset.inter = 3;
        preset.jazz_base_shift = 1;
        preset.jazz_info1 = "m";

        // With nothing set by the caller the result rule names the chord a tonic.
        Fields f = Name(table, c.n, c.minor, 3, preset);
        EXPECT_EQ(f.result, 0);
        EXPECT_EQ(f.tonartindex, -1);
        EXPECT_EQ(f.function_type, 1);
        EXPECT_EQ(f.parallel, 2);
        EXPECT_EQ(f.inter, 3);
        EXPECT_EQ(f.jazz_base_shift, 1);
        EXPECT_EQ(f.jazz_info1, "m");

        // A caller's own non-zero fields stand.
        preset.jazz_base = 2;
        // With jazz_base at 2 the chord already counts as named: the result is 1 and the function
        // type stays 0.
        f = Name(table, c.n, c.minor, 3, preset);
        EXPECT_EQ(f.result, 1);
        EXPECT_EQ(f.function_type, 0);
        EXPECT_EQ(f.jazz_base, 2);
    }
}

// --- Pinned contents: any edit of a table changes these. ---

// Appends one row as text: tone count, each slot's degree and alteration, type, name.
void AppendRow(std::string& text, const AkkordschemaEintrag& entry) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%d|", entry.tone_count);
    text += buffer;
    // Prints all five slots, used or not, so a stray value behind the last tone changes the text.
    for (std::size_t k = 0; k < AkkordschemaEintrag::kMaxTones; ++k) {
        // The forced sign separates the two numbers: degree 7 lowered reads "7-1", and an
        // unaltered degree 5 reads "5+0".
        std::snprintf(buffer, sizeof buffer, "%d%+d ", entry.degree[k], entry.alteration[k]);
        text += buffer;
    }
    std::snprintf(buffer, sizeof buffer, "|%d|", entry.chord_type);
    text += buffer;
    // All ten name bytes, so that anything after the terminating NUL shows too.
    for (char ch : entry.name) {
        // A short name is padded to ten characters, so "VTp" appears as "VTp" and seven
        // underscores.
        text += ch == '\0' ? '_' : ch;
    }
}

// The whole inventory with the symbol names of all rows, as text.
std::string Describe(int schema, int minor) {
    const Akkordschema table = Built(schema, minor);
    std::string text = "count " + std::to_string(table.GetCount()) + "\n";
    // Covers the zero rows too. Romantic minor has nothing else, yet its names still enter the
    // text and so its checksum.
    for (int n = 0; n < Akkordschema::kRowCount; ++n) {
        AppendRow(text, table[n]);
        // Seventh and plain are both taken because a plain chord can turn a dominant into the
        // tonic, as in row 12 of Classical minor.
        for (uint8_t zusatzton : {uint8_t{3}, uint8_t{4}}) {
            const Fields f = Name(table, n, minor, zusatzton);
            char buffer[96];
            std::snprintf(buffer, sizeof buffer, "|%d %d %d %d %d %d ", f.result, f.function_type, f.parallel,
                          f.inter, f.jazz_base, f.jazz_base_shift);
            text += buffer + f.jazz_info1 + "," + f.jazz_info2;
        }
        text += "\n";
    }
    return text;
}

// The 64-bit FNV-1a hash: for each byte first the exclusive or, then the multiplication. It relies
// on unsigned arithmetic wrapping at 64 bits.
uint64_t Fnv1a(const std::string& text) {
    uint64_t hash = 14695981039346656037ULL;
    for (char ch : text) {
        // Plain char may be signed. Without the cast a byte above 127 would be sign-extended and
        // the hash would differ between platforms.
        hash ^= static_cast<unsigned char>(ch);
        hash *= 1099511628211ULL;
    }
    return hash;
}

TEST(AkkordschemaPinned, ChecksumOfEveryTable) {
    struct Pinned {
        int schema;
        int minor;
        uint64_t checksum;
    };
    // The checksums cover the text format as well as the tables, so a change to AppendRow or
    // Describe alters them even when no chord has changed.
    constexpr Pinned kPinned[] = {
        {Akkordschema::kBaroque, kMajor, 6013249449255770246ULL},
        {Akkordschema::kBaroque, kMinor, 12493391612453953427ULL},
        {Akkordschema::kRomantic, kMajor, 4010382029045319690ULL},
        {Akkordschema::kRomantic, kMinor, 13159911449684265825ULL},
        {Akkordschema::kClassical, kMajor, 9603757727403550722ULL},
        {Akkordschema::kClassical, kMinor, 8439298837402921831ULL},
        {Akkordschema::kJazz, kMajor, 1523851660143332801ULL},
        {Akkordschema::kJazz, kMinor, 410016501145602004ULL},
    };
    for (const Pinned& p : kPinned) {
        const std::string text = Describe(p.schema, p.minor);
        // Prints the whole text on failure, since a checksum alone does not tell which row
        // differs.
        EXPECT_EQ(Fnv1a(text), p.checksum) << "schema " << p.schema << " minor " << p.minor << "\n" << text;
    }
}

TEST(AkkordschemaPinned, SelectedRowsInFull) {
    struct PinnedRow {
        int schema;
        int minor;
        int n;
        const char* row;
    };
    // Readable samples next to the checksums. The "d" row, for example, has pitches 7, 10, 2 and
    // 4, so gaps of 3, 4 and 2 semitones: a minor chord with added sixth.
    constexpr PinnedRow kRows[] = {
        {Akkordschema::kBaroque, kMajor, 10, "4|5+1 7+0 2+0 4+0 0+0 |3|VTp_______"},
        {Akkordschema::kBaroque, kMinor, 6, "4|1+0 3+1 5+0 7+0 0+0 |0|T_________"},
        {Akkordschema::kRomantic, kMajor, 9, "4|5+0 7-1 2+0 3+0 0+0 |1|d_________"},
        {Akkordschema::kClassical, kMajor, 41, "4|4+0 6-1 1-1 3-2 0+0 |3|sG________"},
        {Akkordschema::kClassical, kMinor, 23, "4|1-1 3+0 5-1 7-1 0+0 |0|__________"},
        {Akkordschema::kJazz, kMajor, 18, "5|5-1 7-1 2-1 4+0 6-1 |4|Vbmaj9____"},
        {Akkordschema::kJazz, kMinor, 47, "4|7+1 2+0 4+0 6+1 0+0 |7|VII#m7b5__"},
    };
    for (const PinnedRow& p : kRows) {
        std::string text;
        // The temporary table lives until the end of this statement, so the row reference stays
        // valid while AppendRow reads it.
        AppendRow(text, Built(p.schema, p.minor)[p.n]);
        EXPECT_EQ(text, p.row) << "schema " << p.schema << " minor " << p.minor << " row " << p.n;
    }
}

} // namespace
