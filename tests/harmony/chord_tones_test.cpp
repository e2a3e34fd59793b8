// Chord tones of the three symbol kinds, jazz root names and text widths.
#include "harmony/chords/ChordSlots.h"
#include "harmony/chords/GeneralbassChordTones.h"
#include "harmony/chords/JazzChordTones.h"
#include "harmony/chords/JazzRootName.h"
#include "harmony/chords/KeyLetters.h"
#include "harmony/chords/StandardChordTones.h"
#include "harmony/chords/TextMeasurer.h"
#include "harmony/symbols/CFunktionGeneralbass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

// The first value counts the accidentals of the key, sharps positive and flats negative; the
// second is true for minor. C minor has three flats, hence -3.
const Tonart kCMajor(0, false);
const Tonart kCMinor(-3, true);
const Tonart kGMajor(1, false);

// The used slots as "letter+accidental:label", e.g. "G:1 B:3 Db:7".
std::string Describe(const ChordSlots& chord) {
    std::string text;
    for (int i = 0; i < chord.GetUsedCount(); ++i) {
        const auto slot = static_cast<std::size_t>(i);
        text += text.empty() ? "" : " ";
        text += "CDEFGAB"[chord.steps[slot]];
        const int alteration = chord.alterations[slot];
        // The sign picks the character and the size says how often it is repeated; 0 gives an
        // empty string, so a natural note has just its letter.
        text += alteration > 0 ? std::string(static_cast<std::size_t>(alteration), '#')
                               : std::string(static_cast<std::size_t>(-alteration), 'b');
        text += ":" + std::to_string(chord.labels[slot]);
    }
    return text;
}

// Every slot after the used ones is free, and the used ones hold values of their ranges.
void ExpectWellFormed(const ChordSlots& chord) {
    const int used = chord.GetUsedCount();
    for (int i = 0; i < ChordSlots::kSlotCount; ++i) {
        const auto slot = static_cast<std::size_t>(i);
        if (i < used) {
            EXPECT_GE(chord.steps[slot], 0);
            EXPECT_LE(chord.steps[slot], 6);
            EXPECT_GE(chord.alterations[slot], -5);
            EXPECT_LE(chord.alterations[slot], 6);
            EXPECT_GE(chord.labels[slot], 1);
        } else {
            // Free slots are checked for their exact values, so that leftovers of a longer chord
            // cannot stay behind the used ones.
            EXPECT_EQ(chord.steps[slot], ChordSlots::kFreeStep);
            EXPECT_EQ(chord.alterations[slot], 0);
            EXPECT_EQ(chord.labels[slot], ChordSlots::kFreeLabel);
        }
    }
    EXPECT_LT(chord.root, 12);
}

// ---- Function theory ----

struct StandardCase {
    const char* name;
    Tonart key;
    // The alterations are coded 0 for lowered, 1 for unchanged and 2 for raised: degree 9 over G
    // gives A with 1 and Ab with 0. Values above 2 leave the degree out, so {7, 3} drops the
    // seventh and {5, 255} the fifth.
    int fields[9]; // function_type, parallel, inter, bass, z1, alt1, z2, alt2, shortened
    // In Describe's form, starting with the bass. With the third of G in the bass the chord is
    // turned to "B:3 D:5 G:1", while the labels still count from the root.
    const char* tones;
    // Pitch class of the root, from 0 for C to 11 for B. It does not follow the bass and stays 7
    // for a shortened D7 in C, although G itself is not among the tones.
    int root;
};

// Found by GoogleTest through argument lookup; failures then show the name of the case instead of
// the bytes of the struct.
void PrintTo(const StandardCase& c, std::ostream* out) {
    *out << c.name;
}

class StandardChordTest : public testing::TestWithParam<StandardCase> {};

TEST_P(StandardChordTest, GivesTheChordOfTheSymbol) {
    const StandardCase& c = GetParam();
    const int* f = c.fields;
    ChordSlots chord;
    ComputeStandardFunktionChord(c.key, f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], chord);
    EXPECT_EQ(Describe(chord), c.tones);
    EXPECT_EQ(chord.root, c.root);
    ExpectWellFormed(chord);
}

// For "secondary_in_minor", D is applied to the third degree of C minor: that degree is Eb, its
// dominant is Bb, and the added 7 gives Ab, so "Bb:1 D:3 F:5 Ab:7" with root 10. An unknown
// function or parallel gives an empty chord with root 0, whereas an unknown secondary degree or
// bass degree is ignored and the plain chord remains.
INSTANTIATE_TEST_SUITE_P(
    Cases, StandardChordTest,
    testing::Values(
        StandardCase{"D_in_C", kCMajor, {3, 0, 0, 0, 0, 1, 0, 1, 0}, "G:1 B:3 D:5", 7},
        StandardCase{"D7", kCMajor, {3, 0, 0, 0, 0, 1, 7, 1, 0}, "G:1 B:3 D:5 F:7", 7},
        StandardCase{"shortened_D7", kCMajor, {3, 0, 0, 0, 0, 1, 7, 1, 1}, "B:3 D:5 F:7", 7},
        StandardCase{"shortened_ignored_on_S", kCMajor, {2, 0, 0, 0, 0, 1, 0, 1, 1}, "F:1 A:3 C:5", 5},
        StandardCase{"D9", kCMajor, {3, 0, 0, 0, 9, 1, 7, 1, 0}, "G:1 B:3 D:5 F:7 A:9", 7},
        StandardCase{"D_lowered_9_alone", kCMajor, {3, 0, 0, 0, 9, 0, 0, 1, 0}, "G:1 B:3 D:5 F:7 Ab:9", 7},
        StandardCase{"D_with_third_in_bass", kCMajor, {3, 0, 0, 3, 0, 1, 0, 1, 0}, "B:3 D:5 G:1", 7},
        StandardCase{"D7_with_seventh_in_bass", kCMajor, {3, 0, 0, 7, 0, 1, 7, 1, 0}, "F:7 G:1 B:3 D:5", 7},
        StandardCase{
            "D_with_suspended_fourth_in_bass", kCMajor, {3, 0, 0, 3, 4, 1, 0, 1, 0}, "C:4 D:5 G:1", 7},
        StandardCase{"t_in_C_minor", kCMinor, {4, 0, 0, 0, 0, 1, 0, 1, 0}, "C:1 Eb:3 G:5", 0},
        StandardCase{"Neapolitan_in_C_minor", kCMinor, {5, 0, 0, 0, 15, 1, 15, 1, 0}, "F:1 Ab:3 Db:6", 5},
        StandardCase{"Neapolitan_forces_s", kCMinor, {1, 0, 0, 0, 0, 1, 15, 1, 0}, "F:1 Ab:3 Db:6", 5},
        StandardCase{"DD_as_secondary_dominant", kCMajor, {3, 0, 2, 0, 0, 1, 0, 1, 0}, "D:1 F#:3 A:5", 2},
        StandardCase{"DD", kCMajor, {8, 0, 0, 0, 0, 1, 0, 1, 0}, "D:1 F#:3 A:5", 2},
        StandardCase{"SS", kCMajor, {7, 0, 0, 0, 0, 1, 0, 1, 0}, "Bb:1 D:3 F:5", 10},
        StandardCase{"Tp", kCMajor, {1, 1, 0, 0, 0, 1, 0, 1, 0}, "A:1 C:3 E:5", 9},
        StandardCase{"Dg_is_minor", kCMajor, {3, 4, 0, 0, 0, 1, 0, 1, 0}, "B:1 D:3 F#:5", 11},
        StandardCase{"sG_is_major", kCMinor, {5, 3, 0, 0, 0, 1, 0, 1, 0}, "Db:1 F:3 Ab:5", 1},
        StandardCase{"secondary_in_minor", kCMinor, {3, 0, 3, 0, 0, 1, 7, 1, 0}, "Bb:1 D:3 F:5 Ab:7", 10},
        StandardCase{"D_in_G", kGMajor, {3, 0, 0, 0, 0, 1, 0, 1, 0}, "D:1 F#:3 A:5", 2},
        StandardCase{"suspension_4_over_3", kCMajor, {3, 0, 0, 0, 4, 1, 3, 1, 0}, "G:1 C:4 D:5", 7},
        StandardCase{"six_four", kCMajor, {3, 0, 0, 0, 6, 1, 4, 1, 0}, "G:1 C:4 E:6", 7},
        StandardCase{"added_sixth", kCMajor, {2, 0, 0, 0, 6, 1, 5, 1, 0}, "F:1 A:3 C:5 D:6", 5},
        StandardCase{"lowered_fifth", kCMajor, {3, 0, 0, 0, 5, 0, 7, 1, 0}, "G:1 B:3 Db:5 F:7", 7},
        StandardCase{"raised_root", kCMajor, {1, 0, 0, 0, 1, 2, 0, 1, 0}, "C#:1 E:3 G:5", 0},
        // Values outside the tables.
        StandardCase{"empty", kCMajor, {0, 0, 0, 0, 0, 1, 0, 1, 0}, "", 0},
        StandardCase{"not_convertible", kCMajor, {66, 0, 0, 0, 15, 1, 0, 1, 0}, "", 0},
        StandardCase{"type_past_table", kCMajor, {9, 0, 0, 0, 0, 1, 0, 1, 0}, "", 0},
        StandardCase{"parallel_past_table", kCMajor, {3, 5, 0, 0, 0, 1, 0, 1, 0}, "", 0},
        StandardCase{"parallel_ignored_by_DD", kCMajor, {8, 200, 0, 0, 0, 1, 0, 1, 0}, "D:1 F#:3 A:5", 2},
        StandardCase{
            "inter_past_table_counts_as_none", kCMajor, {3, 0, 6, 0, 0, 1, 0, 1, 0}, "G:1 B:3 D:5", 7},
        StandardCase{
            "bad_alteration_leaves_seventh_out", kCMajor, {3, 0, 0, 0, 0, 1, 7, 3, 0}, "G:1 B:3 D:5", 7},
        StandardCase{"bad_alteration_leaves_fifth_out", kCMajor, {3, 0, 0, 0, 5, 255, 0, 1, 0}, "G:1 B:3", 7},
        StandardCase{"bass_degree_not_in_chord", kCMajor, {3, 0, 0, 200, 0, 1, 0, 1, 0}, "G:1 B:3 D:5", 7}),
    [](const testing::TestParamInfo<StandardCase>& param) { return std::string(param.param.name); });

// ---- Jazz chord names ----

struct JazzCase {
    const char* name;
    Tonart key;
    // Degree of the root in the key, 1 to 7; other values give no chord. The shift is in
    // semitones, so degree 7 with shift -1 in C major is Bb. In C minor degree 3 is already Eb
    // without a shift.
    int base;
    int baseShift;
    // The same number can mean different tones in the two texts: "6" here adds A as a sixth to C
    // major, while "(6)" in the second text is read as a 13 and brings the seventh Bb along.
    const char* info1;
    const char* info2;
    // Degree of the bass in the key, not in the chord: degree 7 in G major is F#, the third of the
    // D chord. Values outside 1 to 7 mean no separate bass.
    int bass;
    int bassShift;
    const char* tones;
    int root;
    // False when the bass could not be given as written. Eb under C major finds the chord's E and
    // puts that in the bass; C under G9 finds no room beside the five tones. In both cases the
    // chord is still delivered.
    bool exact;
};

void PrintTo(const JazzCase& c, std::ostream* out) {
    *out << c.name;
}

class JazzChordTest : public testing::TestWithParam<JazzCase> {};

TEST_P(JazzChordTest, GivesTheChordOfTheName) {
    const JazzCase& c = GetParam();
    ChordSlots chord;
    const bool exact =
        ComputeJazzFunktionChord(c.key, c.base, c.baseShift, c.info1, c.info2, c.bass, c.bassShift, chord);
    EXPECT_EQ(Describe(chord), c.tones);
    EXPECT_EQ(chord.root, c.root);
    EXPECT_EQ(exact, c.exact);
    ExpectWellFormed(chord);
}

// A bass outside the chord is put in front and the root moves to the end: C major over D gives
// "D:2 E:3 G:5 C:1". The suffix decides about the third as well: "sus4" replaces it by F, "5" and
// "11" leave it out. Numbers outside 1 to 13 are skipped, even one too long for an int, and the
// triad remains.
INSTANTIATE_TEST_SUITE_P(
    Cases, JazzChordTest,
    testing::Values(
        JazzCase{"major_triad", kCMajor, 1, 0, "", "", 0, 0, "C:1 E:3 G:5", 0, true},
        JazzCase{"m7_on_II", kCMajor, 2, 0, "m7", "", 0, 0, "D:1 F:3 A:5 C:7", 2, true},
        JazzCase{"7_b9_on_V", kCMajor, 5, 0, "7", "(b9)", 0, 0, "G:1 B:3 D:5 F:7 Ab:9", 7, true},
        JazzCase{"sus4", kCMajor, 1, 0, "", "(sus4)", 0, 0, "C:1 F:4 G:5", 0, true},
        JazzCase{"sus2", kCMajor, 1, 0, "sus2", "", 0, 0, "C:1 D:2 G:5", 0, true},
        JazzCase{"power_chord", kCMajor, 1, 0, "5", "", 0, 0, "C:1 G:5", 0, true},
        JazzCase{"maj7", kCMajor, 1, 0, "maj7", "", 0, 0, "C:1 E:3 G:5 B:7", 0, true},
        JazzCase{"minor_major_seventh", kCMajor, 1, 0, "mmaj7", "", 0, 0, "C:1 Eb:3 G:5 B:7", 0, true},
        JazzCase{"dim7", kCMajor, 1, 0, "dim7", "", 0, 0, "C:1 Eb:3 Gb:5 Bbb:7", 0, true},
        JazzCase{"aug", kCMajor, 1, 0, "aug", "", 0, 0, "C:1 E:3 G#:5", 0, true},
        JazzCase{"half_diminished", kCMajor, 7, 0, "m7", "(b5)", 0, 0, "B:1 D:3 F:5 A:7", 11, true},
        JazzCase{"sixth", kCMajor, 1, 0, "6", "", 0, 0, "C:1 E:3 G:5 A:6", 0, true},
        JazzCase{"sixth_in_additions_is_13", kCMajor, 1, 0, "", "(6)", 0, 0, "C:1 E:3 G:5 Bb:7 A:13", 0,
                 true},
        JazzCase{"dominant_11", kCMajor, 1, 0, "11", "", 0, 0, "C:1 G:5 Bb:7 D:9 F:11", 0, true},
        JazzCase{"maj9", kCMajor, 1, 0, "maj9", "", 0, 0, "C:1 E:3 G:5 B:7 D:9", 0, true},
        JazzCase{"add9", kCMajor, 1, 0, "", "(add9)", 0, 0, "C:1 E:3 G:5 D:9", 0, true},
        JazzCase{"slash_addition", kCMajor, 5, 0, "7", "/ #11", 0, 0, "G:1 B:3 D:5 F:7 C#:11", 7, true},
        JazzCase{"two_additions", kCMajor, 5, 0, "7", "(b9 #5)", 0, 0, "G:1 B:3 D#:5 F:7 Ab:9", 7, true},
        JazzCase{"flat_root", kCMajor, 7, -1, "", "", 0, 0, "Bb:1 D:3 F:5", 10, true},
        JazzCase{"minor_key_degrees", kCMinor, 3, 0, "maj7", "", 0, 0, "Eb:1 G:3 Bb:5 D:7", 3, true},
        JazzCase{"third_in_bass", kCMajor, 1, 0, "", "", 3, 0, "E:3 G:5 C:1", 0, true},
        JazzCase{"bass_spelled_apart", kCMajor, 1, 0, "", "", 3, -1, "E:3 G:5 C:1", 0, false},
        JazzCase{"bass_outside_the_chord_added", kCMajor, 1, 0, "", "", 2, 0, "D:2 E:3 G:5 C:1", 0, true},
        JazzCase{"no_room_for_the_bass", kCMajor, 5, 0, "9", "", 1, 0, "G:1 B:3 D:5 F:7 A:9", 7, false},
        JazzCase{"bass_in_key_with_sharps", kGMajor, 5, 0, "", "", 7, 0, "F#:3 A:5 D:1", 2, true},
        JazzCase{"added_bass_in_minor_key", kCMinor, 3, 0, "", "", 4, 0, "F:2 G:3 Bb:5 Eb:1", 3, true},
        JazzCase{"added_bass_under_shifted_root", kCMajor, 7, -1, "", "", 1, 0, "C:2 D:3 F:5 Bb:1", 10, true},
        // Values outside the tables.
        JazzCase{"empty", kCMajor, 0, 0, "m7", "", 3, 0, "", 0, true},
        JazzCase{"not_convertible", kCMajor, 66, 0, "m7", "", 3, 0, "", 0, true},
        JazzCase{"root_past_scale", kCMajor, 8, 0, "", "", 0, 0, "", 0, true},
        JazzCase{"negative_root", kCMajor, -1, 0, "", "", 0, 0, "", 0, true},
        JazzCase{"bass_past_scale_is_no_bass", kCMajor, 1, 0, "", "", 9, 0, "C:1 E:3 G:5", 0, true},
        JazzCase{"negative_bass_is_no_bass", kCMajor, 1, 0, "", "", -3, 0, "C:1 E:3 G:5", 0, true},
        JazzCase{"numbers_outside_1_to_13_skipped", kCMajor, 1, 0, "14 0 99999999999999", "(alt)", 0, 0,
                 "C:1 E:3 G:5", 0, true}),
    [](const testing::TestParamInfo<JazzCase>& param) { return std::string(param.param.name); });

// Suffix texts made of the tokenizer's own pieces and stray characters: the scan always ends and the
// chord keeps its form.
TEST(JazzChordTest, AnySuffixGivesAWellFormedChord) {
    // The last two pieces are the two bytes of one UTF-8 character. Drawn apart they give broken
    // sequences, which the scan must get past as well.
    const std::vector<std::string> pieces = {
        "sus", "add", "maj", "m", "aug", "dim", "##", "bb", "#",  "b", "(", ")", "/",    " ",   "\t",
        "2",   "4",   "5",   "6", "7",   "9",   "11", "13", "15", "0", "x", ",", "\xC3", "\xA9"};
    // A fixed seed, so a failure comes back on the next run.
    std::mt19937 generator(12345);
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    std::uniform_int_distribution<int> length(0, 12);
    // Reaches past the valid 1 to 7 on both sides, for the root and for the bass.
    std::uniform_int_distribution<int> degree(-2, 9);
    for (int round = 0; round < 3000; ++round) {
        std::string texts[2];
        for (std::string& text : texts) {
            for (int n = length(generator); n > 0; --n) {
                text += pieces[pick(generator)];
            }
        }
        ChordSlots chord;
        // The signature runs from -7 to 7 and the mode alternates. As 15 and 2 share no factor, 30
        // rounds in a row meet all 30 combinations. The root shift runs from -1 to 1 and the bass
        // shift from -2 to 2.
        ComputeJazzFunktionChord(Tonart(round % 15 - 7, round % 2 == 1), degree(generator), round % 3 - 1,
                                 texts[0], texts[1], degree(generator), round % 5 - 2, chord);
        // Names the two texts when a check below fails; the generator alone would not reveal them.
        SCOPED_TRACE(texts[0] + " | " + texts[1]);
        ExpectWellFormed(chord);
    }
}

// ---- Figured bass ----

// Absolute diatonic step and pitch of a note of the small octave (C3 has step 14 and pitch 36).
struct BassNote {
    int step;
    int pitch;
};
constexpr BassNote kC3{14, 36};
// Counted up from C3: E is two letters and four semitones higher, G four letters and seven
// semitones.
constexpr BassNote kE3{16, 40};
constexpr BassNote kG3{18, 43};

TEST(GeneralbassChordTest, SpellsTheFiguresAboveTheBass) {
    struct Case {
        const char* name;
        std::vector<std::string> figures;
        BassNote bass;
        const char* tones;
    };
    // The labels count from the bass, not from a root found by stacking thirds: E with a 6 gives
    // "E:1 G:3 C:6". No figure means a triad, a lone accidental alters the third, and "0" leaves
    // the bass by itself.
    const Case cases[] = {
        {"plain_triad", {}, kC3, "C:1 E:3 G:5"},    {"sixth_chord", {"6"}, kE3, "E:1 G:3 C:6"},
        {"seventh", {"7"}, kG3, "G:1 B:3 D:5 F:7"}, {"raised_third", {"#"}, kE3, "E:1 G#:3 B:5"},
        {"bass_alone", {"0"}, kG3, "G:1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChordSlots chord;
        ComputeGeneralbassFunktionChord(kCMajor, c.figures, true, c.bass.step, c.bass.pitch, chord);
        EXPECT_EQ(Describe(chord), c.tones);
        // The root is the pitch class of the bass even for a sixth chord: E3 has pitch 40, and 40
        // % 12 is 4.
        EXPECT_EQ(chord.root, c.bass.pitch % 12);
        ExpectWellFormed(chord);
    }
}

TEST(GeneralbassChordTest, NoChordWithoutChordFlagOrForAnAnticipation) {
    ChordSlots chord;
    ComputeGeneralbassFunktionChord(kCMajor, {"6"}, false, kE3.step, kE3.pitch, chord);
    EXPECT_EQ(chord.GetUsedCount(), 0);

    CFunktionGeneralbass anticipation;
    // The chord flag is set on purpose, so that the empty result can come from the anticipation
    // alone.
    anticipation.bass_isakkord = 1;
    anticipation.bass_isvorrausnahme = 1;
    anticipation.figures = {"6"};
    ComputeGeneralbassChordTones(anticipation, kE3.step, kE3.pitch, chord);
    EXPECT_EQ(chord.GetUsedCount(), 0);
    // Without tones the root is still set from the bass: 40 % 12 is 4.
    EXPECT_EQ(chord.root, 4);
}

TEST(GeneralbassChordTest, UsesTheSymbolsKey) {
    // In A major the implied third over A is C sharp.
    CFunktionGeneralbass symbol;
    symbol.key = Tonart(3, false);
    symbol.bass_isakkord = 1;
    ChordSlots chord;
    // The A above C3: five letters up is step 19, nine semitones up is pitch 45.
    ComputeGeneralbassChordTones(symbol, 19, 45, chord);
    EXPECT_EQ(Describe(chord), "A:1 C#:3 E:5");
}

// ---- Letters and jazz root names ----

TEST(KeyLettersTest, LetterTableAndTonicSteps) {
    // The index is the pitch class, the value the letter from 0 for C to 6 for B. Pitch class 1 is
    // C with sharps and D with flats, and 10 is A with sharps and B with flats.
    const int sharps[12] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};
    const int flats[12] = {0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6};
    for (int pc = 0; pc < 12; ++pc) {
        EXPECT_EQ(StepOfPitchClass(pc, false), sharps[pc]);
        EXPECT_EQ(StepOfPitchClass(pc, true), flats[pc]);
    }
    // Negative pitch classes wrap round, so -1 counts as 11, which is B.
    EXPECT_EQ(StepOfPitchClass(-1, true), 6);
    EXPECT_EQ(GetKeyTonicStep(Tonart(6, false)), 3);  // F sharp major
    EXPECT_EQ(GetKeyTonicStep(Tonart(-6, false)), 4); // G flat major
    EXPECT_EQ(GetKeyTonicStep(Tonart(-6, true)), 2);  // e flat minor
}

TEST(JazzRootNameTest, NamesParsesAndRespells) {
    EXPECT_EQ(MakeJazzRootName(kCMajor, 0, 0), "");
    EXPECT_EQ(MakeJazzRootName(kCMajor, 66, 0), "");
    EXPECT_EQ(MakeJazzRootName(kCMajor, 7, 1), "B#");
    EXPECT_EQ(MakeJazzRootName(kCMajor, 4, 3), "G#");   // F raised three times is spelled G sharp
    // E is pitch class 4, and four lower is 0. D lies at 2 and reaches it with two flats.
    EXPECT_EQ(MakeJazzRootName(kCMajor, 3, -4), "Dbb"); // one letter down is enough
    EXPECT_EQ(MakeJazzRootName(kCMinor, 3, 0), "Eb");
    EXPECT_EQ(MakeJazzRootName(Tonart(-1, false), 4, 0), "Bb");
    // The tonic of this key is A sharp already, so raising it gives the double sharp.
    EXPECT_EQ(MakeJazzRootName(Tonart(7, true), 1, 1), "A##");

    struct ParseCase {
        const char* text;
        int degree;
        int shift;
    };
    // "H" and "B" both name degree 7. Text after the accidentals is ignored, as in "F#m7", and a
    // sharp and a flat cancel out in "C#b". Names that cannot be expressed, among them lower-case
    // letters and "Dbb", give 0 for both values.
    const ParseCase parses[] = {{"H", 7, 0}, {"B", 7, 0}, {"Bb", 7, -1},  {"Dbb", 0, 0}, {"", 0, 0},
                                {"c", 0, 0}, {"X", 0, 0}, {"F#m7", 4, 1}, {"C#b", 1, 0}};
    for (const ParseCase& p : parses) {
        // Starts at a value that no case expects, so a parse that leaves its outputs unset is
        // noticed.
        int degree = -9;
        int shift = -9;
        ParseJazzRootName(kCMajor, p.text, degree, shift);
        EXPECT_EQ(degree, p.degree) << p.text;
        EXPECT_EQ(shift, p.shift) << p.text;
    }

    int degree = 6;
    int shift = 2;
    NormalizeJazzDegree(kCMajor, degree, shift); // A double sharp is B
    EXPECT_EQ(degree, 7);
    EXPECT_EQ(shift, 0);
    degree = 1;
    shift = -2;
    NormalizeJazzDegree(kCMajor, degree, shift); // C double flat is B flat
    EXPECT_EQ(degree, 7);
    EXPECT_EQ(shift, -1);
    // 66 is no scale degree and must pass through with its shift unchanged.
    degree = 66;
    shift = 5;
    NormalizeJazzDegree(kCMajor, degree, shift);
    EXPECT_EQ(degree, 66);
    EXPECT_EQ(shift, 5);
}

TEST(JazzRootNameTest, ScaleTonesNeedNoRespelling) {
    for (int index = 0; index < 30; ++index) {
        Tonart key;
        key.SetIndex(index);
        for (int degree = 1; degree <= 7; ++degree) {
            int normalDegree = degree;
            // A scale tone without a shift is already in its simplest form, so respelling must
            // leave both values alone in all 30 keys.
            int normalShift = 0;
            NormalizeJazzDegree(key, normalDegree, normalShift);
            EXPECT_EQ(normalDegree, degree) << "key " << index;
            EXPECT_EQ(normalShift, 0) << "key " << index;
        }
    }
    // G double sharp in a sharp minor is written as A sharp, the tonic lowered.
    int degree = 7;
    int shift = 1;
    NormalizeJazzDegree(Tonart(7, true), degree, shift);
    EXPECT_EQ(degree, 1);
    EXPECT_EQ(shift, -1);
}

TEST(JazzRootNameTest, ParsingTheNameGivesDegreeAndShiftBackInEveryKey) {
    for (int index = 0; index < 30; ++index) {
        Tonart key;
        key.SetIndex(index);
        for (int degree = 1; degree <= 7; ++degree) {
            // The round trip covers shifts of up to one semitone. A name two semitones off its
            // degree, such as "Dbb" in C major, parses to degree 0 and has no way back.
            for (int shift = -1; shift <= 1; ++shift) {
                const std::string name = MakeJazzRootName(key, degree, shift);
                // A name that is not understood gives degree 0, which differs from the degrees 1
                // to 7 tried here.
                int parsedDegree = 0;
                int parsedShift = 0;
                ParseJazzRootName(key, name, parsedDegree, parsedShift);
                EXPECT_EQ(parsedDegree, degree) << "key " << index << " name " << name;
                EXPECT_EQ(parsedShift, shift) << "key " << index << " name " << name;
            }
        }
    }
}

// ---- Text widths ----

class FixedMeasurer : public TextMeasurer {
public:
    explicit FixedMeasurer(double width) : width_(width) {}
    double MeasureWidth(const TextFont&, const std::string&) const override { return width_; }

private:
    double width_;
};

TEST(TextMeasurerTest, RoundsTheMeasuredWidthAndEstimatesWithoutMeasurer) {
    const TextFont font;
    // Without a measurer the width is estimated as half the font size per character: size 14 and
    // four characters give 28. The sharp sign takes three bytes in UTF-8 but counts as one
    // character, so "C" with it is as wide as "Bb".
    EXPECT_EQ(MeasureTextWidth(nullptr, font, "Bb"), 20);
    EXPECT_EQ(MeasureTextWidth(nullptr, TextFont{"Liberation Serif", 14, false, false}, "maj7"), 28);
    EXPECT_EQ(MeasureTextWidth(nullptr, font, "C\xE2\x99\xAF"), 20); // two characters in UTF-8
    const FixedMeasurer below(12.49);
    const FixedMeasurer half(12.5);
    // Converting a NaN to an integer is undefined in C++, so it has to be caught before the
    // rounding; the width is then 0.
    const FixedMeasurer broken(std::nan(""));
    EXPECT_EQ(MeasureTextWidth(&below, font, "x"), 12);
    EXPECT_EQ(MeasureTextWidth(&half, font, "x"), 13);
    EXPECT_EQ(MeasureTextWidth(&broken, font, "x"), 0);
}

} // namespace
