// Figured bass: figures written for chords, chords read from figures, and natural signs kept in
// meaning when the bass note changes letter.
#include "harmony/symbols/BassNoteSource.h"
#include "harmony/symbols/CFunktionGeneralbass.h"
#include "harmony/symbols/GeneralbassFigures.h"
#include "model/values/KeyTables.h"
#include "model/values/Tonart.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Figures = std::vector<std::string>;
using Ints = std::vector<int>;

// Absolute steps of one octave of letters; step 21 is C with natural pitch 48.
constexpr int kC = 21;
// A step divides into octave and letter by 7: 21 is octave 3, letter 0, with pitch 12 + 3 * 12 =
// 48. Neighbouring letters are one step apart but one or two semitones, so D is step 22 with pitch
// 50 and F is step 24 with pitch 53.
constexpr int kD = 22;
constexpr int kE = 23;
constexpr int kF = 24;
constexpr int kG = 25;
constexpr int kA = 26;
constexpr int kB = 27;

// The alteration is in semitones, so F sharp is PitchOf(kF, 1) = 53 + 1 = 54.
int PitchOf(int step, int alteration) {
    return static_cast<int>(NaturalPitchOfStep(step)) + alteration;
}

// A bass-note lookup that answers with one fixed note and records what it was asked.
class FakeBassNotes final : public BassNoteSource {
public:
    // The interface makes this method const, so the recorded questions are kept in mutable
    // members.
    void GetBassNoteAt(int line, int x, bool exact, int& step, int& pitch) const override {
        askedLine = line;
        askedX = x;
        askedExact = exact;
        step = bassStep;
        pitch = bassPitch;
    }

    // A step and pitch of -1 stand for no bass note at this place, which is the answer until a
    // test sets one.
    int bassStep = -1;
    int bassPitch = -1;
    mutable int askedLine = -1;
    mutable int askedX = -1;
    // Empty until the lookup has been asked, so a test can tell a question with exact set to false
    // from no question.
    mutable std::optional<bool> askedExact;
};

// The defaults describe a symbol that carries a chord. GetChord yields nothing once isChord is 0
// or anticipation is 1.
CFunktionGeneralbass MakeSymbol(const Figures& figures, uint8_t isChord = 1, uint8_t anticipation = 0) {
    CFunktionGeneralbass symbol;
    symbol.figures = figures;
    symbol.bass_isakkord = isChord;
    symbol.bass_isvorrausnahme = anticipation;
    return symbol;
}

TEST(SplitFigure, NumberIsTheLeadingDigitsAndSuffixTheRest) {
    struct Case {
        const char* figure;
        const char* number;
        const char* suffix;
    };
    const Case cases[] = {{"6#", "6", "#"}, {"b", "", "b"},   {"", "", ""},       {"12", "12", ""},
                          {"4+", "4", "+"}, {"#6", "", "#6"}, {"3bb", "3", "bb"}, {"10N", "10", "N"}};
    for (const Case& c : cases) {
        // Both strings start with old text, so an output that is left untouched when its part is
        // empty shows up as a failure.
        std::string number = "old";
        std::string suffix = "old";
        SplitFigure(c.figure, number, suffix);
        EXPECT_EQ(number, c.number) << c.figure;
        EXPECT_EQ(suffix, c.suffix) << c.figure;
    }
}

// The value must be held at the limit while digits are read: a long row of nines may not overflow,
// and a long row of zeros before a 3 still means 3. Text with a suffix, such as 6#, is refused, so
// a figure has to go through SplitFigure first.
TEST(ParseFigureNumber, AcceptsOneToHundredWithoutOverflow) {
    struct Case {
        const char* text;
        std::optional<int> value;
    };
    const Case cases[] = {{"", std::nullopt},
                          {"0", std::nullopt},
                          {"1", 1},
                          {"007", 7},
                          {"100", 100},
                          {"101", std::nullopt},
                          {"999999999999", std::nullopt},
                          {"000000000000000000000000000000003", 3},
                          {"99999999999999999999999999999999999999", std::nullopt},
                          {"6#", std::nullopt}};
    for (const Case& c : cases) {
        EXPECT_EQ(ParseFigureNumber(c.text), c.value) << c.text;
    }
}

TEST(NaturalPitchOfStep, MajorScaleLettersPlusOctaves) {
    EXPECT_EQ(NaturalPitchOfStep(0), 12);
    EXPECT_EQ(NaturalPitchOfStep(kE), 52);
    EXPECT_EQ(NaturalPitchOfStep(kB + 1), 60);
    // Steps below 0 need division that rounds down: -1 is letter 6 of octave -1, giving 12 - 12 +
    // 11 = 11. Division rounding toward zero would put it in the wrong octave.
    EXPECT_EQ(NaturalPitchOfStep(-1), 11); // B below step 0
    EXPECT_EQ(NaturalFigureDistance(kE, 3), 3);
    EXPECT_EQ(NaturalFigureDistance(kF, 3), 4);
}

// One chord over a bass and the figures written for it.
struct WriteCase {
    const char* name;
    // Positive counts are sharps and negative ones flats, so -1 is the key with B flat.
    int keyAccidentals;
    int bassStep;
    int bassAlteration;
    // Steps and semitones belong together by index and both count from the bass. A step of 2 is
    // the interval written as 3, because figures start counting at 1.
    Ints steps;
    Ints semitones;
    Figures figures;
};

// GoogleTest picks this up by argument-dependent lookup and shows the case name; without it a
// failure would print the struct as raw bytes.
void PrintTo(const WriteCase& c, std::ostream* out) {
    *out << c.name;
}

class SetFromChordTest : public testing::TestWithParam<WriteCase> {};

TEST_P(SetFromChordTest, WritesTheShortForm) {
    const WriteCase& c = GetParam();
    // The old figures must be replaced and not added to, which shows most clearly where the
    // expected list is empty.
    CFunktionGeneralbass symbol = MakeSymbol({"stale", "figures"});
    symbol.SetFromChord(c.bassStep, PitchOf(c.bassStep, c.bassAlteration), Tonart(c.keyAccidentals, false),
                        c.steps, c.semitones);
    EXPECT_EQ(symbol.figures, c.figures);
    EXPECT_EQ(symbol.bass_isakkord, 1);
}

// A suffix is the distance from the key's own tone. The semitones 0, 2, 6, 9 shorten to 2 over F,
// where the natural fourth is 6, but over C the fourth is 5, so 4# must stay and 2 with it.
// Differences of three semitones move to a neighbouring number: C with step 1 and 5 semitones is 3
// above D, so it is written as E raised by one, 3#. Step 120 would be figure 121, above the limit
// of 100, and is dropped.
INSTANTIATE_TEST_SUITE_P(
    Figures, SetFromChordTest,
    testing::Values(WriteCase{"RootTriadHasNoFigures", 0, kC, 0, {0, 2, 4}, {0, 4, 7}, {}},
                    WriteCase{"SixChord", 0, kE, 0, {0, 2, 5}, {0, 3, 8}, {"6"}},
                    WriteCase{"SixFourKeepsNoPlainThirdOrFifth", 0, kG, 0, {0, 3, 5}, {0, 5, 9}, {"4", "6"}},
                    WriteCase{"SeventhRootPosition", 0, kG, 0, {0, 2, 4, 6}, {0, 4, 7, 10}, {"7"}},
                    WriteCase{"SixFiveKeepsTheFifth", 1, kF, 1, {0, 2, 4, 5}, {0, 3, 6, 8}, {"5", "6"}},
                    WriteCase{"FourThreeKeepsTheThird", 0, kD, 0, {0, 2, 3, 5}, {0, 3, 5, 9}, {"3", "4"}},
                    WriteCase{"SeventhThirdInversionIsTwo", 0, kF, 0, {0, 1, 3, 5}, {0, 2, 6, 9}, {"2"}},
                    WriteCase{"AlteredFourthKeepsTwoFour", 0, kC, 0, {0, 1, 3, 5}, {0, 2, 6, 9}, {"2", "4#"}},
                    WriteCase{"TwoFourGainsLeadingOne", 0, kC, 0, {0, 1, 3}, {0, 2, 5}, {"1", "2", "4"}},
                    WriteCase{
                        "LoneTwoWithPlainFifthGainsFive", 0, kC, 0, {0, 1, 2, 4}, {0, 2, 4, 7}, {"2", "5"}},
                    WriteCase{"NaturalAgainstSignature", -1, kG, 0, {0, 2, 4}, {0, 4, 7}, {"3N"}},
                    WriteCase{"SharpAgainstSignature", 0, kA, 0, {0, 2, 4}, {0, 4, 7}, {"3#"}},
                    WriteCase{"TripleSharpBecomesNextNumber", 0, kC, 0, {0, 1}, {0, 5}, {"3#"}},
                    WriteCase{"TripleFlatBecomesNumberBelow", 0, kC, 0, {0, 2}, {0, 1}, {"1", "2b"}},
                    WriteCase{"IntervalAboveHundredIsLeftOut", 0, kC, 0, {0, 2, 4, 120}, {0, 4, 7, 200}, {}},
                    WriteCase{"AbsurdSemitonesEndTheWalk", 0, kC, 0, {0, 2, 4}, {0, 4, INT_MAX}, {}}),
    [](const testing::TestParamInfo<WriteCase>& param) { return std::string(param.param.name); });

TEST(SetFromChord, RootTriadIsAPlainChordAndEmptyChordClearsTheFlag) {
    CFunktionGeneralbass symbol;
    symbol.SetFromChord(kC, PitchOf(kC, 0), Tonart(), {0, 2, 4}, {0, 4, 7});
    EXPECT_TRUE(symbol.IsPlainChord());

    // A figure is put back first so that the clearing can be seen. With no tones given, the chord
    // flag goes to 0 as well, whereas the root triad above also has no figures but keeps its flag.
    symbol.figures = {"6"};
    symbol.SetFromChord(kC, PitchOf(kC, 0), Tonart(), {}, {});
    EXPECT_TRUE(symbol.figures.empty());
    EXPECT_EQ(symbol.bass_isakkord, 0);
    EXPECT_TRUE(symbol.IsEmpty());
}

// Figures over a bass and the chord read from them.
struct ReadCase {
    const char* name;
    Figures figures;
    int keyAccidentals;
    int bassStep;
    int bassAlteration;
    Ints steps;
    Ints semitones;
    // These defaults suit the cases that carry a chord; the last two rows of the table override
    // them to check that either flag alone suppresses it.
    uint8_t isChord = 1;
    uint8_t anticipation = 0;
};

void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << c.name;
}

class GetChordTest : public testing::TestWithParam<ReadCase> {};

TEST_P(GetChordTest, ExpandsTheShortForm) {
    const ReadCase& c = GetParam();
    const CFunktionGeneralbass symbol = MakeSymbol(c.figures, c.isChord, c.anticipation);
    // The lists start with a wrong value, so GetChord must clear them even in the cases that have
    // no chord to return.
    Ints steps = {99};
    Ints semitones = {99};
    symbol.GetChord(c.bassStep, PitchOf(c.bassStep, c.bassAlteration), Tonart(c.keyAccidentals, false), steps,
                    semitones);
    EXPECT_EQ(steps, c.steps);
    EXPECT_EQ(semitones, c.semitones);
}

// Missing tones are filled in from the short form: 2 gains 4 and 6, while a lone 6 gains a third
// and no fifth. A 1 in front of 2 and 4 keeps the sixth out, and the fifth is filled in. With 6
// and 6# the first wins, giving 9 semitones and not 10. The limit of five tones counts the bass,
// so the 9 is lost. No figures mean a triad, but a lone 0 means the bass alone.
INSTANTIATE_TEST_SUITE_P(
    Figures, GetChordTest,
    testing::Values(
        ReadCase{"NoFiguresIsTheTriad", {}, 0, kC, 0, {0, 2, 4}, {0, 4, 7}},
        ReadCase{"EmptyFigureIsTheTriad", {""}, 0, kC, 0, {0, 2, 4}, {0, 4, 7}},
        ReadCase{"BassKeepsItsOwnAlteration", {}, 0, kF, 1, {0, 2, 4}, {0, 3, 6}},
        ReadCase{"TwoIsSixFourTwo", {"2"}, 0, kC, 0, {0, 1, 3, 5}, {0, 2, 5, 9}},
        ReadCase{"OneTwoFourIsNotExpanded", {"1", "2", "4"}, 0, kC, 0, {0, 1, 3, 4}, {0, 2, 5, 7}},
        ReadCase{"TwoFourGainsSix", {"2", "4#"}, 0, kC, 0, {0, 1, 3, 5}, {0, 2, 6, 9}},
        ReadCase{"FourThreeGainsSix", {"3", "4"}, 0, kD, 0, {0, 2, 3, 5}, {0, 3, 5, 9}},
        ReadCase{"FlatFourGainsSix", {"b", "4"}, 0, kC, 0, {0, 2, 3, 5}, {0, 3, 5, 9}},
        ReadCase{"LoneFlatIsLoweredThird", {"b"}, 0, kC, 0, {0, 2, 4}, {0, 3, 7}},
        ReadCase{"LoneUnknownSuffixIsTheThird", {"#b"}, 0, kC, 0, {0, 2, 4}, {0, 4, 7}},
        ReadCase{"NaturalCancelsSignature", {"3N"}, -1, kG, 0, {0, 2, 4}, {0, 4, 7}},
        ReadCase{"SixInFlatKey", {"6"}, -1, kD, 0, {0, 2, 5}, {0, 3, 8}},
        ReadCase{"PlusRaisesTheFourth", {"4+"}, 0, kC, 0, {0, 3, 4}, {0, 6, 7}},
        ReadCase{"DoubleAccidentals", {"5x", "3bb"}, 0, kC, 0, {0, 2, 4}, {0, 2, 9}},
        ReadCase{"RepeatedIntervalIsSkipped", {"6", "6#"}, 0, kC, 0, {0, 2, 5}, {0, 4, 9}},
        ReadCase{"AtMostFiveTones", {"2", "4", "6", "7", "9"}, 0, kC, 0, {0, 1, 3, 5, 6}, {0, 2, 5, 9, 11}},
        ReadCase{"CompoundIntervalsCancelImpliedTones", {"10", "12"}, 0, kC, 0, {0, 9, 11}, {0, 16, 19}},
        ReadCase{
            "NumbersOutOfRangeAreIgnored", {"999999999999", "101", "0", "6"}, 0, kC, 0, {0, 2, 5}, {0, 4, 9}},
        ReadCase{"ZeroAloneIsTheBassAlone", {"0"}, 0, kC, 0, {0}, {0}},
        ReadCase{"AnticipationHasNoChord", {"6"}, 0, kC, 0, {}, {}, 1, 1},
        ReadCase{"NoChordFlagHasNoChord", {"6"}, 0, kC, 0, {}, {}, 0, 0}),
    [](const testing::TestParamInfo<ReadCase>& param) { return std::string(param.param.name); });

// The notes of a chord stacked in close position from the given inversion, with every tone on the
// key's letters except for an optional raised third (the leading tone of a dominant in minor).
struct StackedChord {
    int bassStep = 0;
    int bassPitch = 0;
    Ints steps;
    Ints semitones;
};

// Takes the tones from the one in the bass upwards and moves those below it up an octave. For the
// triad on C in inversion 1 the tones are 1, 2, 0 on steps 23, 25 and 28, so the result is steps
// 0, 2, 5 and semitones 0, 3, 8. The steps rise, which matches the order GetChord returns and
// allows a direct comparison.
StackedChord StackChord(int keyAccidentals, int rootStep, int toneCount, int inversion, int raisedThird) {
    int8_t keyAlterations[7];
    FillKeyAlterations(keyAlterations, keyAccidentals);
    const auto pitch = [&](int step, int tone) {
        const int extra = tone == 1 ? raisedThird : 0;
        // The remainder indexes the seven letters and would be negative for a negative step, so
        // root steps must not lie below 0; the tests start at 21.
        return PitchOf(step, keyAlterations[step % 7] + extra);
    };
    StackedChord chord;
    chord.bassStep = rootStep + 2 * inversion;
    chord.bassPitch = pitch(chord.bassStep, inversion);
    for (int i = 0; i < toneCount; ++i) {
        const int tone = (inversion + i) % toneCount;
        const int step = rootStep + 2 * tone + (tone < inversion ? 7 : 0);
        chord.steps.push_back(step - chord.bassStep);
        chord.semitones.push_back(pitch(step, tone) - chord.bassPitch);
    }
    return chord;
}

void ExpectRoundTrip(const Tonart& key, const StackedChord& chord, const std::string& what) {
    // The symbol begins with its default flags, so reading back works only if SetFromChord also
    // marks it as a chord.
    CFunktionGeneralbass symbol;
    symbol.SetFromChord(chord.bassStep, chord.bassPitch, key, chord.steps, chord.semitones);
    Ints steps;
    Ints semitones;
    symbol.GetChord(chord.bassStep, chord.bassPitch, key, steps, semitones);
    std::string written;
    for (const std::string& figure : symbol.figures) {
        written += figure + " ";
    }
    EXPECT_EQ(steps, chord.steps) << what << " figures: " << written;
    EXPECT_EQ(semitones, chord.semitones) << what << " figures: " << written;
}

// Every diatonic triad and seventh chord of every key, in every inversion, comes back unchanged.
TEST(FiguresRoundTrip, DiatonicTriadsAndSeventhsInAllInversionsAndKeys) {
    // Fifteen signatures, two modes, seven letters and 3 + 4 inversions make 1470 chords.
    // StackChord sees only the accidentals, so both modes get the same chords and must write and
    // read them equally well.
    for (int accidentals = -7; accidentals <= 7; ++accidentals) {
        for (const bool minor : {false, true}) {
            const Tonart key(accidentals, minor);
            for (int letter = 0; letter < 7; ++letter) {
                for (const int toneCount : {3, 4}) {
                    for (int inversion = 0; inversion < toneCount; ++inversion) {
                        const StackedChord chord =
                            StackChord(accidentals, kC + letter, toneCount, inversion, 0);
                        ExpectRoundTrip(key, chord,
                                        "key " + std::to_string(key.GetIndex()) + " letter " +
                                            std::to_string(letter) + " tones " + std::to_string(toneCount) +
                                            " inversion " + std::to_string(inversion));
                    }
                }
            }
        }
    }
}

// The dominant seventh of every minor key, with its raised leading tone, needs accidentals in the
// figures and still comes back unchanged in every inversion.
TEST(FiguresRoundTrip, DominantSeventhOfMinorKeysWithLeadingTone) {
    for (int accidentals = -7; accidentals <= 7; ++accidentals) {
        const Tonart key(accidentals, true);
        // The minor tonic lies a sixth above the major tonic, whose letter moves a fifth per sharp.
        const int tonicLetter = ((4 * accidentals + 5) % 7 + 7) % 7;
        // With no accidentals the tonic letter is 5, A, and the dominant letter is (5 + 4) % 7 =
        // 2, so the root is E on step 23. Raising its third by 1 gives E-G sharp-B-D with
        // semitones 0, 4, 7, 10.
        const int dominantStep = kC + (tonicLetter + 4) % 7;
        for (int inversion = 0; inversion < 4; ++inversion) {
            ExpectRoundTrip(key, StackChord(accidentals, dominantStep, 4, inversion, 1),
                            "key " + std::to_string(key.GetIndex()) + " inversion " +
                                std::to_string(inversion));
        }
    }
}

TEST(FiguresRobustness, BadFiguresAndBassValuesDoNotCrash) {
    const Figures bad[] = {{"999999999999"},
                           {""},
                           {"#b"},
                           {"0"},
                           {"0", "0"},
                           {"N"},
                           {"99999999999999999999999N"},
                           {"1", "1", "1", "1", "1", "1", "1"}};
    // The ends of the int range are used as both step and pitch, where plain int sums and
    // differences would overflow.
    const int extremes[] = {INT_MIN, -1, 0, INT_MAX};
    for (const Figures& figures : bad) {
        const CFunktionGeneralbass symbol = MakeSymbol(figures);
        for (const int value : extremes) {
            Ints steps;
            Ints semitones;
            symbol.GetChord(value, value, Tonart(), steps, semitones);
            // The bass itself is part of the chord, so even figures that cannot be read leave at
            // least one tone.
            EXPECT_FALSE(steps.empty());
            EXPECT_LE(steps.size(), 5U);
            EXPECT_EQ(steps.size(), semitones.size());
        }
    }
    // Whatever the chord, every written figure names an interval that can be read back.
    const auto expectReadable = [](const CFunktionGeneralbass& writer) {
        for (const std::string& figure : writer.figures) {
            std::string number;
            std::string suffix;
            SplitFigure(figure, number, suffix);
            EXPECT_TRUE(ParseFigureNumber(number).has_value()) << figure;
        }
    };
    CFunktionGeneralbass writer;
    for (const int value : extremes) {
        // The step list is unsorted and holds the same value twice, and the key count of 99 is far
        // beyond seven accidentals. The exact figures are left open; what counts is that those
        // written can be parsed again.
        writer.SetFromChord(value, value, Tonart(99, false), {value, 0, value}, {value, value, 0});
        expectReadable(writer);
        writer.SetFromChord(kC, PitchOf(kC, 0), Tonart(), {0, 2, INT_MAX}, {0, INT_MIN, 7});
        expectReadable(writer);
    }
}

// The bass notes under a symbol before and after a change of key.
class FigureAccidentalsTest : public testing::Test {
protected:
    void SetUp() override {
        symbol.systemLine = 3;
        symbol.x = 120;
        symbol.bass_isakkord = 1;
    }

    // Saving and restoring work as a pair around a change of bass: this call stores the natural
    // distances in symbol.intervals, and RestoreOver then rewrites the figures to keep those
    // distances over the new bass.
    void SaveOver(int step) {
        bass.bassStep = step;
        bass.bassPitch = PitchOf(step, 0);
        symbol.SaveFigureIntervals(bass);
    }

    void RestoreOver(int step) {
        bass.bassStep = step;
        bass.bassPitch = PitchOf(step, 0);
        symbol.RestoreFigureAccidentals(bass);
    }

    CFunktionGeneralbass symbol;
    FakeBassNotes bass;
};

TEST_F(FigureAccidentalsTest, NaturalThirdBecomesFlatWhenBassMovesFromEToF) {
    symbol.figures = {"6", "3N", "N", "10N"};
    SaveOver(kE);
    // Only figures with a natural sign are measured, so 6 gets -1. N alone means the third, and
    // 10N is the third plus an octave, 3 + 12 = 15.
    EXPECT_EQ(symbol.intervals, (Ints{-1, 3, 3, 15}));
    EXPECT_EQ(bass.askedLine, 3);
    EXPECT_EQ(bass.askedX, 120);
    EXPECT_EQ(bass.askedExact, false);
    RestoreOver(kF);
    // Over F the natural third is 4 semitones and the tenth 16. The saved 3 and 15 are each one
    // less, so N turns into b, and the lone sign stays without a number.
    EXPECT_EQ(symbol.figures, (Figures{"6", "3b", "b", "10b"}));
}

TEST_F(FigureAccidentalsTest, PlainChordAsksForAnExactBassNote) {
    SaveOver(kC);
    // With no figures to measure, the lookup is asked for an exact note; the test above, with
    // figures, expects false.
    EXPECT_EQ(bass.askedExact, true);
    EXPECT_TRUE(symbol.intervals.empty());
}

TEST_F(FigureAccidentalsTest, SharpAndUnchangedDistances) {
    symbol.figures = {"3N", "7N"};
    SaveOver(kF);    // F-A 4, F-E 11
    RestoreOver(kE); // E-G 3, E-D 10
    // The saved distances of 4 and 11 are one more than the 3 and 10 found over E, so both signs
    // become sharps.
    EXPECT_EQ(symbol.figures, (Figures{"3#", "7#"}));
    symbol.figures = {"5N"};
    SaveOver(kC);
    // C-G and D-A are both 7 semitones, so the natural sign keeps its meaning and is left as it
    // is.
    RestoreOver(kD);
    EXPECT_EQ(symbol.figures, (Figures{"5N"}));
}

TEST_F(FigureAccidentalsTest, WithoutBassNoteNothingChanges) {
    symbol.figures = {"3N"};
    // Leftovers from an earlier save must go even when no bass note is found; otherwise a later
    // restore could apply them to other figures.
    symbol.intervals = {7, 7};
    bass.bassStep = -1;
    bass.bassPitch = -1;
    symbol.SaveFigureIntervals(bass);
    EXPECT_TRUE(symbol.intervals.empty());
    symbol.intervals = {3};
    symbol.RestoreFigureAccidentals(bass);
    EXPECT_EQ(symbol.figures, (Figures{"3N"}));
}

TEST_F(FigureAccidentalsTest, BadFiguresAndSavedValuesAreLeftAlone) {
    symbol.figures = {"999999999999N", "101N", "", "3#", "3N", "3N"};
    SaveOver(kE);
    // A distance is saved only where the number can be read and the sign is N: the first two
    // numbers are out of range, the third figure is empty and 3# has another sign.
    EXPECT_EQ(symbol.intervals, (Ints{-1, -1, -1, -1, 3, 3}));
    // Over F the natural third is 4, so 20 is 16 semitones away and no sign can express it. The
    // list has five entries for six figures, so restoring must also stop at its end and leave the
    // last figure unchanged.
    symbol.intervals = {-1, -1, -1, -1, 20}; // a distance too far to write, and one figure unsaved
    RestoreOver(kF);
    EXPECT_EQ(symbol.figures, (Figures{"999999999999N", "101N", "", "3#", "3N", "3N"}));
}

} // namespace
