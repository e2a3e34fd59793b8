// Conversions between function theory, jazz chord names and figured bass.
#include "harmony/chordnames/ChordNameTables.h"
#include "harmony/chords/JazzRootName.h"
#include "harmony/conversions/ChordTonesToName.h"
#include "harmony/conversions/GeneralbassConversion.h"
#include "harmony/conversions/JazzConversion.h"
#include "harmony/symbols/CFunktionGeneralbass.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// In C major alone a mix-up of scale degrees and note letters could go unnoticed. The other keys
// separate the two: the fourth degree of G major, for example, is the letter C.
const Tonart kCMajor(0, false);
const Tonart kCMinor(-3, true);
const Tonart kGMajor(1, false);
const Tonart kBbMajor(-2, false);

// Absolute step and pitch of a bass note of letter 0-6 (C-B) in the octave used here.
constexpr int kOctaveSteps = 21;
// Three octaves in both units: 3 times 7 steps is 21 and 3 times 12 half steps is 36. The two must
// name the same octave; E is then step 23 and pitch 40.
constexpr int kOctavePitch = 36;

class ConversionsTest : public testing::Test {
protected:
    // GoogleTest calls this once per suite, before its first test, and the parameterized suites
    // below inherit it. The build therefore runs several times in one program and has to be
    // repeatable.
    static void SetUpTestSuite() { BuildChordNameTables(); }
};

// The bass is given as a tone of the chord, so 3 means its third, not a degree of the key. The
// alterations keep their default, which leaves an added seventh unaltered.
FunktionFields Funktion(uint8_t type, uint8_t parallel = 0, uint8_t bass = 0, uint8_t z2 = 0,
                        uint8_t shortened = 0) {
    FunktionFields f;
    f.function_type = type;
    f.parallel = parallel;
    f.bass = bass;
    f.z2 = z2;
    f.shortened = shortened;
    return f;
}

// The bass is a scale degree, unlike in Funktion: C over E in C major has bass 3, and so does any
// chord over E flat in C minor. A bass of 0 means that none is named.
JazzFields Jazz(int base, int shift, const std::string& info1 = "", int bass = 0, int bassShift = 0) {
    JazzFields j;
    j.jazz_base = static_cast<int8_t>(base);
    j.jazz_base_shift = static_cast<int8_t>(shift);
    j.jazz_info1 = info1;
    j.jazz_bass = static_cast<int8_t>(bass);
    j.jazz_bass_shift = static_cast<int8_t>(bassShift);
    return j;
}

// The chord flag is set even when the list of figures is empty. That is how a plain triad, which
// needs no figures, differs from a default symbol, which holds no figured bass.
CFunktionGeneralbass Figured(const Tonart& key, std::vector<std::string> figures, uint8_t anticipation = 0) {
    CFunktionGeneralbass symbol;
    symbol.key = key;
    symbol.bass_isakkord = 1;
    symbol.bass_isvorrausnahme = anticipation;
    symbol.figures = std::move(figures);
    return symbol;
}

// The root name of a jazz result as it is written in the key.
std::string RootName(const Tonart& key, const JazzFields& jazz) {
    return MakeJazzRootName(key, jazz.jazz_base, jazz.jazz_base_shift);
}

// ---- Function theory and jazz ----

struct FunktionJazzCase {
    const char* name;
    Tonart key;
    FunktionFields funktion;
    const char* root;
    const char* suffix;
    const char* bass;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in failure
// messages instead of the bytes of the struct.
void PrintTo(const FunktionJazzCase& c, std::ostream* out) {
    *out << c.name;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// base beside the one from ConversionsTest.
class FunktionJazzTest : public ConversionsTest, public testing::WithParamInterface<FunktionJazzCase> {};

TEST_P(FunktionJazzTest, NamesTheChordInTheKeyAndBack) {
    const FunktionJazzCase& c = GetParam();
    JazzFields jazz;
    FunktionToJazz(c.key.minor != 0, c.funktion, jazz);
    // 66 marks a chord without a name; there would be no root to compare, so the test stops here.
    ASSERT_NE(jazz.jazz_base, 66);
    EXPECT_EQ(RootName(c.key, jazz), c.root);
    // The two texts are compared joined, so how the suffix is divided between them is left open.
    EXPECT_EQ(jazz.jazz_info1 + jazz.jazz_info2, c.suffix);
    EXPECT_EQ(MakeJazzRootName(c.key, jazz.jazz_bass, jazz.jazz_bass_shift), c.bass);

    FunktionFields back;
    JazzToFunktion(c.key.minor != 0, jazz, back);
    // The way back must reproduce the symbol exactly. A new case fits only if its symbol is the
    // one chosen for that chord, as another symbol with the same tones may win instead.
    EXPECT_EQ(back, c.funktion) << MakeFunktionValue(back);
}

// In the last case bass 3 is the third of the E flat chord, which is G, the fifth degree of C
// minor. The case names become part of the test names, so they must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Symbols, FunktionJazzTest,
    testing::Values(FunktionJazzCase{"TonicInC", kCMajor, Funktion(1), "C", "", ""},
                    FunktionJazzCase{"DominantSeventhInC", kCMajor, Funktion(3, 0, 0, 7), "G", "7", ""},
                    FunktionJazzCase{"TonicSixInC", kCMajor, Funktion(1, 0, 3), "C", "", "E"},
                    FunktionJazzCase{"SubdominantInG", kGMajor, Funktion(2), "C", "", ""},
                    FunktionJazzCase{"MinorTonicInCMinor", kCMinor, Funktion(4), "C", "m", ""},
                    FunktionJazzCase{"RelativeOfMinorTonic", kCMinor, Funktion(4, 1), "Eb", "", ""},
                    FunktionJazzCase{"RelativeOfMinorSubdominant", kCMinor, Funktion(5, 1), "Ab", "", ""},
                    FunktionJazzCase{"MajorDominantInCMinor", kCMinor, Funktion(3, 0, 0, 7), "G", "7", ""},
                    FunktionJazzCase{"MinorDominantInCMinor", kCMinor, Funktion(6), "G", "m", ""},
                    FunktionJazzCase{"DoubleSubdominantInCMinor", kCMinor, Funktion(7), "Bb", "", ""},
                    FunktionJazzCase{"RelativeOfMinorTonicOverG", kCMinor, Funktion(4, 1, 3), "Eb", "", "G"}),
    [](const testing::TestParamInfo<FunktionJazzCase>& param) { return std::string(param.param.name); });

// G7 without its root is B-D-F in both modes, because type 3 is the major dominant in minor as
// well. In C minor the seventh degree is B flat, so the result needs a raised degree 7 to be
// written as B.
TEST_F(ConversionsTest, ShortenedDominantSeventhIsTheDiminishedTriadOnTheLeadingTone) {
    const FunktionFields shortenedD7 = Funktion(3, 0, 0, 7, 1);
    for (const Tonart& key : {kCMajor, kCMinor}) {
        SCOPED_TRACE(key.minor);
        JazzFields jazz;
        FunktionToJazz(key.minor != 0, shortenedD7, jazz);
        EXPECT_EQ(RootName(key, jazz), "B");
        EXPECT_EQ(jazz.jazz_info1, "dim");
    }
}

// The conversion receives the mode but no tonic. Degrees are relative to the key, so the flag
// alone decides which chord the same fields stand for.
TEST_F(ConversionsTest, JazzNameInCMinorIsComputedInCMinor) {
    // Degree 3 of C minor is E flat: its major triad is the relative of the minor tonic.
    FunktionFields funktion;
    JazzToFunktion(true, Jazz(3, 0), funktion);
    EXPECT_EQ(funktion, Funktion(4, 1));
    // The same fields in C major stand for E major: the dominant of the relative.
    JazzToFunktion(false, Jazz(3, 0), funktion);
    EXPECT_EQ(funktion.function_type, 3);
    EXPECT_EQ(funktion.inter, 3);
}

TEST_F(ConversionsTest, EmptyStaysEmptyAndUnnamedGives66) {
    // The target starts filled so that leftovers would show: an empty source must reset each
    // field, not only the base.
    JazzFields jazz = Jazz(4, 1, "x", 2, 1);
    FunktionToJazz(false, FunktionFields{}, jazz);
    EXPECT_EQ(jazz, JazzFields{});

    FunktionFields funktion = Funktion(3);
    JazzToFunktion(false, JazzFields{}, funktion);
    EXPECT_EQ(funktion, FunktionFields{});

    // A power chord has no function-theory symbol; the other fields stay.
    funktion = Funktion(2, 1);
    // The outcome differs from the empty source above: here the type becomes 66 and parallel keeps
    // the 1 set before, so callers must test the type before using the rest.
    JazzToFunktion(false, Jazz(1, 0, "5"), funktion);
    EXPECT_EQ(funktion.function_type, 66);
    EXPECT_EQ(funktion.parallel, 1);
}

TEST_F(ConversionsTest, ChordWithoutNameGives66AndKeepsTheOtherFields) {
    ChordSlots cluster; // C, D flat, D
    cluster.steps = {0, 1, 1, -1, -1};
    cluster.alterations = {0, -1, 0, 0, 0};
    cluster.labels = {1, 2, 2, -1, -1};
    // Both ways of looking up are tried, by labelled chord and by tones alone, and each must mark
    // the failure without touching the texts or the parallel.
    for (const bool withLabels : {true, false}) {
        JazzFields jazz = Jazz(2, 0, "m7");
        ChordTonesToJazz(false, cluster, withLabels, jazz);
        EXPECT_EQ(jazz.jazz_base, 66);
        EXPECT_EQ(jazz.jazz_info1, "m7");
        FunktionFields funktion = Funktion(1, 2);
        ChordTonesToFunktion(true, cluster, withLabels, funktion);
        EXPECT_EQ(funktion.function_type, 66);
        EXPECT_EQ(funktion.parallel, 2);
    }
}

TEST_F(ConversionsTest, DegreesAreReExpressedAgainstTheMinorScale) {
    struct Case {
        bool minor;
        int degree, shift, expectedShift;
    };
    // The third, sixth and seventh degrees lie a half step lower in minor, so their shift grows by
    // 1: degree 3 with -1 becomes 0, and degree 7 with 0 becomes 1. Degrees 2 and 5 are the same
    // in both scales. The markers 0 and 66 are no degrees and must pass unchanged.
    const Case cases[] = {{true, 3, -1, 0}, {true, 6, -1, 0},   {true, 7, 0, 1}, {true, 5, 0, 0},
                          {true, 2, 1, 1},  {false, 3, -1, -1}, {true, 0, 0, 0}, {true, 66, 0, 0}};
    for (const Case& c : cases) {
        auto degree = static_cast<int8_t>(c.degree);
        auto shift = static_cast<int8_t>(c.shift);
        // Both arguments are passed by reference and the shift is changed in place, hence the
        // local copies. The degree must come out as it went in.
        ExpressInModeScale(c.minor, degree, shift);
        EXPECT_EQ(degree, c.degree);
        EXPECT_EQ(shift, c.expectedShift) << c.minor << " " << c.degree;
    }
}

// ---- Figured bass ----

struct FiguredCase {
    const char* name;
    Tonart key;
    std::vector<std::string> figures;
    // Letter 0-6 for C-B. It carries the spelling, which the pitch alone cannot: E flat is letter
    // 2 with pitch class 3, and D sharp would be letter 1 with the same pitch class.
    int bassLetter;
    int bassPitchClass;
    FunktionFields funktion;
    const char* root;
    const char* suffix;
    const char* bass;
    /// The figures the function-theory symbol is written with again.
    std::vector<std::string> written;
};

// Gives failure messages the case name, as for the function theory cases.
void PrintTo(const FiguredCase& c, std::ostream* out) {
    *out << c.name;
}

class FiguredBassTest : public ConversionsTest, public testing::WithParamInterface<FiguredCase> {};

// The bass note and the figures together determine the chord. For the six-five over A in B flat
// major the bass is step 26 and pitch 45, the tones are A-C-E flat-F, and the result is F7, the
// dominant seventh with its third in the bass.
TEST_P(FiguredBassTest, NamesTheChordOverTheBassInTheKey) {
    const FiguredCase& c = GetParam();
    const CFunktionGeneralbass symbol = Figured(c.key, c.figures);
    const int step = kOctaveSteps + c.bassLetter;
    const int pitch = kOctavePitch + c.bassPitchClass;
    FunktionFields funktion;
    GeneralbassToFunktion(c.key, symbol, step, pitch, funktion);
    EXPECT_EQ(funktion, c.funktion) << MakeFunktionValue(funktion);

    JazzFields jazz;
    GeneralbassToJazz(c.key, symbol, step, pitch, jazz);
    ASSERT_NE(jazz.jazz_base, 66);
    EXPECT_EQ(RootName(c.key, jazz), c.root);
    EXPECT_EQ(jazz.jazz_info1 + jazz.jazz_info2, c.suffix);
    EXPECT_EQ(MakeJazzRootName(c.key, jazz.jazz_bass, jazz.jazz_bass_shift), c.bass);

    // Written back as figures over the same bass.
    CFunktionGeneralbass written;
    // The input is the symbol computed above, not the expected one, so a wrong first conversion
    // can also show up as wrong figures here.
    FunktionToGeneralbass(c.key, funktion, step, pitch, written);
    // The flag must be 1 even for the triads, whose list of figures is empty.
    EXPECT_EQ(written.bass_isakkord, 1);
    EXPECT_EQ(written.figures, c.written);
}

// The written figures may differ from those read. Over G in C minor a lone "#" raises the third
// from B flat to B; written back it becomes "3N", and it stands before the "7".
INSTANTIATE_TEST_SUITE_P(
    Symbols, FiguredBassTest,
    testing::Values(
        FiguredCase{"TriadOverGInGMajor", kGMajor, {}, 4, 7, Funktion(1), "G", "", "", {}},
        FiguredCase{"TriadOverEFlatInCMinor", kCMinor, {}, 2, 3, Funktion(4, 1), "Eb", "", "", {}},
        FiguredCase{"SixChordOverEInC", kCMajor, {"6"}, 2, 4, Funktion(1, 0, 3), "C", "", "E", {"6"}},
        FiguredCase{"SeventhOverGInCMinor",
                    kCMinor,
                    {"7", "#"},
                    4,
                    7,
                    Funktion(3, 0, 0, 7),
                    "G",
                    "7",
                    "",
                    {"3N", "7"}},
        FiguredCase{"SixFiveOverAInBFlat",
                    kBbMajor,
                    {"5", "6"},
                    5,
                    9,
                    Funktion(3, 0, 3, 7),
                    "F",
                    "7",
                    "A",
                    {"5", "6"}}),
    [](const testing::TestParamInfo<FiguredCase>& param) { return std::string(param.param.name); });

TEST_F(ConversionsTest, AnticipationAndEmptyFiguredBass) {
    const int step = kOctaveSteps;
    const int pitch = kOctavePitch;
    FunktionFields funktion;
    // The figures alone would form a six chord over C. The anticipation flag is what makes the
    // result 66, for function theory and jazz alike.
    GeneralbassToFunktion(kCMajor, Figured(kCMajor, {"6"}, 1), step, pitch, funktion);
    EXPECT_EQ(funktion.function_type, 66);
    JazzFields jazz;
    GeneralbassToJazz(kCMajor, Figured(kCMajor, {"6"}, 1), step, pitch, jazz);
    EXPECT_EQ(jazz.jazz_base, 66);

    // A default symbol has no figured bass at all, so the targets, filled beforehand, must be
    // cleared instead of marked with 66.
    CFunktionGeneralbass empty;
    funktion = Funktion(3);
    GeneralbassToFunktion(kCMajor, empty, step, pitch, funktion);
    EXPECT_EQ(funktion, FunktionFields{});
    jazz = Jazz(3, 0);
    GeneralbassToJazz(kCMajor, empty, step, pitch, jazz);
    EXPECT_EQ(jazz, JazzFields{});
}

TEST_F(ConversionsTest, TransposingToCRespellsAndDropsRepeatedTones) {
    ChordSlots chord; // F sharp, A, D, F sharp in D major: the tonic triad over its third
    chord.steps = {3, 5, 1, 3, -1};
    chord.alterations = {1, 0, 0, 1, 0};
    chord.labels = {1, 3, 6, 8, -1};
    // D is one letter above C, so steps 3,5,1,3 become 2,4,0,2. F sharp belongs to D major and
    // loses its alteration. The fourth tone then repeats E, so its slot is emptied along with
    // label 8, and the other labels stay as they were.
    TransposeChordToC(Tonart(2, false), chord);
    EXPECT_EQ(chord.steps, (std::array<int, 5>{2, 4, 0, -1, -1}));
    EXPECT_EQ(chord.alterations, (std::array<int, 5>{0, 0, 0, 0, 0}));
    EXPECT_EQ(chord.labels, (std::array<int8_t, 5>{1, 3, 6, -1, -1}));

    ChordSlots flats; // G flat in D flat major is its fourth: F; C in D flat major its raised seventh
    flats.steps = {4, 0, -1, -1, -1};
    flats.alterations = {-1, 0, 0, 0, 0};
    flats.labels = {1, 3, -1, -1, -1};
    // The letter of the tonic is 1, so G becomes 3, while C would become -1 and has to wrap round
    // to 6. Both tones belong to D flat major, so no alteration is left.
    TransposeChordToC(Tonart(-5, false), flats);
    EXPECT_EQ(flats.steps, (std::array<int, 5>{3, 6, -1, -1, -1}));
    EXPECT_EQ(flats.alterations, (std::array<int, 5>{0, 0, 0, 0, 0}));
}

TEST_F(ConversionsTest, ChordTonesAsFiguresNeedAFittingBassNote) {
    ChordSlots dominantSeventh; // G B D F
    dominantSeventh.steps = {4, 6, 1, 3, -1};
    dominantSeventh.alterations = {0, 0, 0, 0, 0};
    dominantSeventh.labels = {1, 3, 5, 7, -1};
    const int gStep = kOctaveSteps + 4;
    const int gPitch = kOctavePitch + 7;

    // The old figure shows that the list is replaced, not added to.
    CFunktionGeneralbass figured = Figured(kCMajor, {"stale"});
    ChordTonesToGeneralbass(kCMajor, dominantSeventh, gStep, gPitch, figured);
    EXPECT_EQ(figured.bass_isakkord, 1);
    // The third and fifth of a root-position seventh chord are understood, so only the seventh is
    // written.
    EXPECT_EQ(figured.figures, std::vector<std::string>{"7"});

    // No bass note: the empty figured bass. No tones: no chord. Another bass: "!".
    figured.bass_isakkord = 1;
    figured.figures = {"stale"};
    ChordTonesToGeneralbass(kCMajor, dominantSeventh, -1, -1, figured);
    EXPECT_EQ(figured.bass_isakkord, 0);
    EXPECT_TRUE(figured.figures.empty());

    figured.bass_isakkord = 1;
    figured.figures = {"stale"};
    ChordTonesToGeneralbass(kCMajor, ChordSlots{}, gStep, gPitch, figured);
    EXPECT_EQ(figured.bass_isakkord, 0);
    EXPECT_TRUE(figured.figures.empty());

    // The first note is A, which is no tone of G-B-D-F. The second keeps the letter G but is a
    // half step too high, so step and pitch must both fit.
    for (const auto& [step, pitch] : {std::pair{gStep + 1, gPitch + 2}, std::pair{gStep, gPitch + 1}}) {
        // Resetting the symbol keeps the "!" of one round from satisfying the checks of the next.
        figured.bass_isakkord = 0;
        figured.figures.clear();
        ChordTonesToGeneralbass(kCMajor, dominantSeventh, step, pitch, figured);
        EXPECT_EQ(figured.bass_isakkord, 1);
        EXPECT_EQ(figured.figures, std::vector<std::string>{"!"});
    }
}

TEST_F(ConversionsTest, JazzNameAsFigures) {
    // One symbol serves both calls, so the second also shows that the "6" of the first is removed.
    CFunktionGeneralbass figured;
    // C/E in C major over E: a six chord.
    JazzToGeneralbass(kCMajor, Jazz(1, 0, "", 3, 0), kOctaveSteps + 2, kOctavePitch + 4, figured);
    EXPECT_EQ(figured.bass_isakkord, 1);
    EXPECT_EQ(figured.figures, std::vector<std::string>{"6"});
    // E flat major in C minor over E flat: a plain triad.
    JazzToGeneralbass(kCMinor, Jazz(3, 0), kOctaveSteps + 2, kOctavePitch + 3, figured);
    EXPECT_EQ(figured.bass_isakkord, 1);
    EXPECT_TRUE(figured.figures.empty());
}

} // namespace
