// Tests of the part-writing rules: single-chord rules, transition rules, messages, succession tests.
#include "engine/harmonie/Akkordtoene.h"
#include "engine/harmonie/Harmonie.h"
#include "engine/harmonie/Parameter.h"
#include "engine/rules/Akkord.h"
#include "engine/rules/Akkordliste.h"
#include "engine/rules/SuccessionChecks.h"
#include "harmony/schemas/Akkordschema.h"
#include "model/app/CVarnelApp.h"
#include "model/values/Tonleiter.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Scale passed to the rules in this file. It is C major, so degrees 1 to 7 read as C D E F G A B,
// and an alteration of 0 is a white key.
const Tonleiter kCMajor{0, 0, 0};

// Builds a note from scale degree, octave and alteration: N(1, 5) is C5, N(7, 3) is B3 and N(4, 4,
// 1) is F sharp 4. The octave number changes at degree 1, so N(7, 3) and N(1, 4) lie one semitone
// apart. The fourth member of Note stays 0.
Note N(int degree, int octave, int alteration = 0) {
    return Note{static_cast<int8_t>(degree), static_cast<int8_t>(octave), static_cast<int8_t>(alteration), 0};
}
// A default-constructed note counts as a rest. The rating tests rely on this to leave voices
// empty, and the records test checks it on a fresh chord.
const Note kRest{};

// Takes the voices from soprano down to bass, which fixes the voice numbers used throughout: 0
// soprano, 1 alto, 2 tenor, 3 bass. The fifth slot of toene is a rest because these tests use four
// voices.
Akkord Chord(Note s, Note a, Note t, Note b) {
    Akkord chord;
    chord.toene = {s, a, t, b, kRest};
    return chord;
}

// Chord tones as the chord-tone set writes them: octave 5, degrees of C major.
Akkordtoene Tones(std::vector<int> degrees, int basston = 0) {
    // basston is a position in the degree list, not a degree: Tones(kC, 1) puts the third E in the
    // bass and Tones(kC, 2) the fifth G. The list has to fit into toene; the longest one used here
    // is kG9 with five degrees.
    Akkordtoene tones;
    for (std::size_t k = 0; k < degrees.size(); ++k) {
        tones.toene[k] = N(degrees[k], 5);
    }
    tones.anzahl = static_cast<uint8_t>(degrees.size());
    tones.basston = static_cast<uint8_t>(basston);
    return tones;
}
// These lists run root, third, fifth, seventh, ninth, and the order carries meaning. A rule can
// tell a missing fifth (position 2) from a missing third (position 1) only by position, and the
// two cost different amounts.
const std::vector<int> kC = {1, 3, 5};
const std::vector<int> kG7 = {5, 7, 2, 4};
const std::vector<int> kG9 = {5, 7, 2, 4, 6};

// Returns the recorded rule numbers in the order in which they were recorded, so a comparison with
// an expected list also checks the sequence of the records. Duplicates are kept.
std::vector<int> RecordedRules(const Akkord& chord) {
    std::vector<int> rules;
    for (const Stimmfuehrungsfehler& fehler : chord.bewertung.fehler) {
        rules.push_back(fehler.regel);
    }
    return rules;
}

// Renders each record as its message. The flag picks between "[first chord]" and "[second chord]"
// in the transition messages; the single-chord messages expected below carry no such tag, although
// the default is true.
std::vector<std::string> Texts(const Akkord& chord, bool firstChordTag = true) {
    std::vector<std::string> texts;
    for (const Stimmfuehrungsfehler& fehler : chord.bewertung.fehler) {
        std::string text;
        fehler.GetText(text, firstChordTag);
        texts.push_back(text);
    }
    return texts;
}

// --- single-chord rules -----------------------------------------------------------------------------

// Rule costs in the order VerticalCost adds them (figured bass off).
enum Rule {
    // These are positions in Costs, not recorded rule numbers. The two agree for the first four
    // entries but then part: a foreign tone is recorded as rule 5, while its cost stands at
    // position 4.
    kCrossing,
    kSpacing,
    kSeconds,
    kCompleteness,
    kCorrectness,
    kDoubling,
    kUnison,
    kOuter,
    kRuleCount
};
using Costs = std::array<float, kRuleCount>;

// One row feeds two tests: the rules called one at a time, and their total from VerticalCost. A
// changed cost or flag therefore has to hold for both.
struct VerticalCase {
    const char* name;
    Akkord chord;
    Akkordtoene tones;
    int schema;
    int narrow;
    Costs costs;
    // Expected filter_vollstaendigkeit. It is 1 in the rows that record rule 3, and stays 0 for
    // the lighter gaps recorded as rule 4 and for a triad that lacks only its fifth.
    int completenessFlag;
    std::vector<int> rules; // recorded rule numbers, in order
};

// Distances are in semitones. G4 over E3 is 15 and too wide for alto and tenor, while C5 over C4,
// an octave, passes. G5 over C4 is 19 and costs 1000 between soprano and tenor only with narrow
// on. For the outer voices, D5 over G3 (19) costs 2 and C5 over E3 (20) nothing. The correctness
// column is 0 even where rule 5 is recorded: a foreign tone gives a message but no cost.
std::vector<VerticalCase> VerticalCases() {
    // clang-format off
    return {
        //  name, chord (soprano to bass), chord tones, schema, narrow,
        //  costs {crossing, spacing, seconds, completeness, correctness, doubling, unison, outer}, flag, rules
        {"complete triad, wide", Chord(N(1, 5), N(5, 4), N(3, 4), N(1, 3)), Tones(kC), 0, 0,
         {0, 0, 0, 0, 0, 0, 0, 0}, 0, {}},
        // A missing fifth is a preference, not a violation, and costs less than any violation.
        {"triad without fifth", Chord(N(1, 5), N(3, 4), N(1, 4), N(1, 3)), Tones(kC), 0, 0,
         {0, 0, 0, Akkord::kOmittedFifthCost, 0, 0, 0, 0}, 0, {}},
        {"triad without third", Chord(N(1, 5), N(5, 4), N(1, 4), N(1, 3)), Tones(kC), 0, 0,
         {0, 0, 0, 1000, 0, 0, 0, 0}, 1, {3}},
        {"alto above soprano", Chord(N(3, 4), N(5, 4), N(1, 4), N(1, 3)), Tones(kC), 0, 0,
         {1000, 0, 0, 0, 0, 0, 0, 2}, 0, {0}},
        {"alto and tenor 15 apart", Chord(N(1, 5), N(5, 4), N(3, 3), N(1, 2)), Tones(kC), 0, 0,
         {0, 1000, 0, 0, 0, 0, 0, 0}, 0, {1}},
        {"soprano and tenor 19 apart, narrow off", Chord(N(5, 5), N(1, 5), N(1, 4), N(3, 3)), Tones(kC), 0, 0,
         {0, 0, 0, 0, 0, 0, 0, 0}, 0, {}},
        {"soprano and tenor 19 apart, narrow on", Chord(N(5, 5), N(1, 5), N(1, 4), N(3, 3)), Tones(kC), 0, 1,
         {0, 1000, 0, 0, 0, 0, 0, 0}, 0, {1}},
        {"minor second tenor-bass", Chord(N(5, 4), N(3, 4), N(1, 4), N(7, 3)), Tones(kC), 0, 0,
         {0, 0, 1000, 0, 0, 0, 0, 7}, 0, {2, 5}},
        {"two major seconds", Chord(N(5, 4), N(3, 4), N(2, 4), N(1, 4)), Tones(kC), 0, 0,
         {0, 0, 1000, 0, 0, 0, 0, 7}, 0, {2, 5}},
        {"seventh chord without seventh", Chord(N(2, 5), N(7, 4), N(5, 4), N(5, 3)), Tones(kG7), 0, 0,
         {0, 0, 0, 110, 0, 0, 0, 2}, 0, {4}},
        {"seventh chord without seventh, jazz", Chord(N(2, 5), N(7, 4), N(5, 4), N(5, 3)), Tones(kG7), 3, 0,
         {0, 0, 0, 2000, 0, 0, 0, 2}, 1, {3}},
        {"doubled seventh, fifth left out", Chord(N(4, 5), N(7, 4), N(4, 4), N(5, 3)), Tones(kG7), 0, 0,
         {0, 0, 0, 10, 0, 100, 0, 0}, 0, {8}},
        {"doubled third", Chord(N(3, 5), N(5, 4), N(3, 4), N(1, 3)), Tones(kC), 0, 0,
         {0, 0, 0, 0, 0, 10, 0, 0}, 0, {10}},
        {"doubled third over a third in the bass", Chord(N(1, 5), N(5, 4), N(3, 4), N(3, 3)), Tones(kC, 1), 0, 0,
         {0, 0, 0, 0, 0, 20, 0, 0}, 0, {10}},
        {"six-four chord with single bass", Chord(N(3, 5), N(1, 5), N(1, 4), N(5, 3)), Tones(kC, 2), 0, 0,
         {0, 0, 0, 0, 0, 100, 0, 0}, 0, {9}},
        {"soprano and alto in unison", Chord(N(1, 5), N(1, 5), N(5, 4), N(3, 3)), Tones(kC), 0, 0,
         {0, 0, 0, 0, 0, 0, 3, 0}, 0, {}},
        // Four different tones of a ninth chord, but not its third, are still incomplete.
        {"ninth chord without third", Chord(N(6, 4), N(4, 4), N(2, 4), N(5, 2)), Tones(kG9), 0, 0,
         {0, 0, 0, 1000, 0, 0, 0, 0}, 1, {3}},
        {"ninth chord without ninth", Chord(N(4, 4), N(2, 4), N(7, 3), N(5, 2)), Tones(kG9), 0, 0,
         {0, 0, 0, 100, 0, 0, 0, 0}, 0, {4}},
        {"ninth chord without ninth, jazz", Chord(N(4, 4), N(2, 4), N(7, 3), N(5, 2)), Tones(kG9), 3, 0,
         {0, 0, 0, 1000, 0, 0, 0, 0}, 1, {3}},
        // Rests never cross, spread or rub, but two neighbouring rests are a unison.
        {"melody alone", Chord(N(1, 5), kRest, kRest, kRest), Tones(kC), 0, 1,
         {0, 0, 0, 2000, 0, 0, 3, 0}, 1, {3}},
    };
    // clang-format on
}

// Calls each rule separately on a copy of the chord, so that a wrong number points to a single
// rule. The whole array is compared at once; a failure prints it in the order of the Rule enum.
TEST(SingleChordRules, EachRuleCostsWhatItShould) {
    for (const VerticalCase& c : VerticalCases()) {
        SCOPED_TRACE(c.name);
        Akkord chord = c.chord;
        // Without this switch the rules rate but keep no records, and the comparison of rule
        // numbers below would see an empty list.
        chord.bewertung.fehler_erfassen = 1;
        // The calls inside the braces run from left to right, as the language guarantees for a
        // braced list. The expected rule lists depend on it: the row with B3 under C4 wants {2,
        // 5}, seconds before correctness. An ordinary function call with the same arguments would
        // not fix that order.
        const Costs costs = {chord.RateCrossing(kCMajor),
                             chord.RateSpacing(kCMajor, c.narrow),
                             chord.RateSeconds(kCMajor),
                             chord.RateCompleteness(kCMajor, c.tones, c.schema),
                             chord.RateCorrectness(kCMajor, c.tones),
                             chord.RateDoubling(c.tones),
                             chord.RateUnison(kCMajor),
                             chord.RateOuterSpacing(kCMajor)};
        EXPECT_EQ(costs, c.costs);
        EXPECT_EQ(chord.bewertung.filter_vollstaendigkeit, c.completenessFlag);
        EXPECT_EQ(RecordedRules(chord), c.rules);
    }
}

// Checks the path used while searching, with recording left off: the total and the completeness
// flag must come out as before, but no record may be stored.
TEST(SingleChordRules, VerticalCostIsTheSumAndRecordsNothingInTheSearch) {
    for (const VerticalCase& c : VerticalCases()) {
        SCOPED_TRACE(c.name);
        Akkord chord = c.chord;
        float expected = 0.0f;
        // Sums the row's own costs. For the seventh chord without its seventh this gives 110 for
        // completeness plus 2 for the outer voices, so VerticalCost has to return 112.
        for (float cost : c.costs) {
            expected += cost;
        }
        // The last two arguments are the number of voices and the figured-bass switch. With 0 the
        // two figured-bass rules stay out of the total, which is why Costs has no place for them.
        EXPECT_EQ(chord.VerticalCost(kCMajor, c.tones, c.schema, c.narrow, 4, 0), expected);
        EXPECT_TRUE(chord.bewertung.fehler.IsEmpty());
        EXPECT_EQ(chord.bewertung.filter_vollstaendigkeit, c.completenessFlag);
    }
}

// The same Akkord may be rated again and again, so each evaluation has to overwrite what the last
// one left in the rating fields rather than add to it.
TEST(SingleChordRules, RatingFieldsReflectTheLastEvaluation) {
    Akkord chord = Chord(N(3, 4), N(5, 4), N(3, 4), N(3, 3));
    chord.VerticalCost(kCMajor, Tones(kC, 1), 0, 0, 4, 0);
    EXPECT_EQ(chord.bewertung.filter_stimmueberschneidung, 1);
    EXPECT_EQ(chord.bewertung.filter_vollstaendigkeit, 1);
    // The counts are by position in the chord-tone list. E4 G4 E4 E3 against C E G gives no root,
    // three thirds and one fifth, and the two unused positions stay 0.
    EXPECT_EQ(chord.bewertung.bew_tonverdoppelung, (std::array<uint8_t, 5>{0, 3, 1, 0, 0}));
    EXPECT_EQ(chord.bewertung.bew_enge_lage, 2);

    chord = Chord(N(1, 5), N(5, 4), N(3, 4), N(1, 3));
    // Assigning a new chord has already replaced the rating, so stale values are planted by hand
    // here. The chord itself has no crossing and no unison, hence a rule that writes its field
    // only on a violation would leave these values standing and fail below.
    chord.bewertung.filter_stimmueberschneidung = 1;
    chord.bewertung.bew_enge_lage = 2;
    chord.bewertung.bew_unisono = 1;
    chord.VerticalCost(kCMajor, Tones(kC), 0, 0, 4, 0);
    EXPECT_EQ(chord.bewertung.filter_stimmueberschneidung, 0);
    EXPECT_EQ(chord.bewertung.bew_enge_lage, 0);
    EXPECT_EQ(chord.bewertung.bew_unisono, 0);
    // C5 G4 E4 C3 holds the root twice and the third and fifth once each. The counts from the
    // first chord, three thirds among them, must be gone.
    EXPECT_EQ(chord.bewertung.bew_tonverdoppelung, (std::array<uint8_t, 5>{2, 1, 1, 0, 0}));
}

// Runs the full VerticalCost with recording on and compares the complete list of messages, so an
// additional record from some other rule would fail the test too.
TEST(SingleChordRules, ViolationsNameTheirVoices) {
    struct Case {
        Akkord chord;
        // Expected messages in recording order. C4 over B3 gives two: the minor second names tenor
        // and bass, and the foreign B then names the bass alone.
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {Chord(N(5, 4), N(3, 4), N(1, 4), N(7, 3)),
         {"Error (rule: Dissonance): Dissonance in neighboring parts (Tenor, Bass)",
          "Error (rule: Correctness): Tone not belonging to the harmony (Bass)"}},
        {Chord(N(3, 4), N(5, 4), N(1, 4), N(1, 3)),
         {"Warning (rule: Part crossing): Part crossing (Alto, Soprano)"}},
        // A reference to the whole chord is never printed.
        {Chord(N(1, 5), N(5, 4), N(1, 4), N(1, 3)),
         {"Error (rule: completeness regarding chord tones): Missing chord tones"}},
    };
    for (const Case& c : cases) {
        Akkord chord = c.chord;
        chord.bewertung.fehler_erfassen = 1;
        chord.VerticalCost(kCMajor, Tones(kC), 0, 0, 4, 0);
        EXPECT_EQ(Texts(chord), c.texts);
    }
}

TEST(SingleChordRules, FiguredBass) {
    // G major triad with a position figure putting the fifth (D) in the soprano.
    Akkordtoene tones = Tones({5, 7, 2});
    // Indexed by chord tone, holding the voice that must sing it, with -1 for no demand. Position
    // 2 is the fifth D and voice 0 the soprano, so a chord with G5 on top breaks the figure.
    tones.lage_stimme = {-1, -1, 0, -1, -1};
    struct Case {
        const char* name;
        Akkord chord;
        // Recording also changes a cost here. With four voices and only the root present, the
        // chord costs 1000000 while searching but 2000 while examining, 1000 for each of the two
        // missing tones.
        int record;
        // The prohibitive cost needs enough voices to be fair: with a single voice the lone root
        // costs 2000 even while searching.
        int voiceCount;
        float completeness;
        float positions;
    };
    const Case cases[] = {
        {"complete, figure kept", Chord(N(2, 5), N(7, 4), N(5, 4), N(5, 3)), 0, 4, 0, 0},
        {"fifth missing, figure not kept", Chord(N(5, 5), N(7, 4), N(5, 4), N(5, 3)), 1, 4, 1000, 1000},
        // In the search too few tones rule the chord out.
        {"only the root, searching", Chord(N(5, 5), kRest, kRest, N(5, 3)), 0, 4, 1000000, 1000},
        {"only the root, examining", Chord(N(5, 5), kRest, kRest, N(5, 3)), 1, 4, 2000, 1000},
        {"only the root, one voice", Chord(N(5, 5), kRest, kRest, N(5, 3)), 0, 1, 2000, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Akkord chord = c.chord;
        chord.bewertung.fehler_erfassen = c.record;
        EXPECT_EQ(chord.RateFiguredBassCompleteness(kCMajor, tones, c.voiceCount), c.completeness);
        EXPECT_EQ(chord.RateFiguredBassPositions(tones), c.positions);
        // Both figured-bass rules are broken in these cases, and they were called as separate
        // statements, completeness first, so rule 6 has to stand before rule 7.
        if (c.record == 1 && c.completeness > 0) {
            EXPECT_EQ(RecordedRules(chord), (std::vector<int>{6, 7}));
        }
        // Measures the effect of the switch as a difference. The same chord is rated without and
        // then with figured bass, and the second total must exceed the first by exactly the two
        // costs. This also needs the second call to start its sum afresh.
        Akkord plain = c.chord;
        plain.bewertung.fehler_erfassen = c.record;
        const float without = plain.VerticalCost(kCMajor, tones, 0, 0, c.voiceCount, 0);
        EXPECT_EQ(plain.VerticalCost(kCMajor, tones, 0, 0, c.voiceCount, 1),
                  without + c.completeness + c.positions);
    }
}

// --- transition rules -------------------------------------------------------------------------------

const Akkord kCRoot = Chord(N(1, 5), N(5, 4), N(3, 4), N(1, 3));
// Every voice of kCRoot a fifth higher (28 semitones in all).
const Akkord kGUp = Chord(N(5, 5), N(2, 5), N(7, 4), N(5, 3));

// The same movement of 28 semitones is tried at several phrase positions. Only position -1 lets it
// pass; the others, on both sides of it, charge 1000.
TEST(TransitionRules, LeapLimitDependsOnThePhrasePosition) {
    const struct {
        int phrasePosition;
        float cost;
    } cases[] = {{0, 1000}, {-1, 0}, {-2, 1000}, {1, 1000}, {4, 1000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phrasePosition);
        Akkord chord = kGUp;
        EXPECT_EQ(chord.RateLeaps(kCRoot, kCMajor, c.phrasePosition), c.cost);
        EXPECT_EQ(chord.bewertung.filter_spruenge, c.cost > 0 ? 1 : 0);
    }
    // Voices that rest in either chord do not count.
    Akkord partial = Chord(N(5, 5), kRest, N(7, 4), N(5, 3));
    // With the alto resting, three voices moving 7 semitones each leave 21, which is within the
    // limit at phrase position 0, where the full 28 was too much.
    EXPECT_EQ(partial.RateLeaps(kCRoot, kCMajor, 0), 0.0f);
}

// The expected rule depends on how the two intervals compare. G4 over C3 and A4 over D3 are both
// 19 semitones, so rule 12. G4 over C4 (7) to A5 over D4 (19) is again a fifth, but of another
// size, so rule 16. Octaves have the same pair of numbers, 14 for equal size (24 to 24) and 18 for
// changed size (24 to 12).
struct ParallelCase {
    const char* name;
    Note previousSoprano, previousBass, soprano, bass;
    int schema;
    bool fourths;
    // Here 0 can stand for "no rule" because RateParallels is not expected to report rule 0, which
    // in the single-chord table is the part crossing.
    int rule; // 0: none
};

TEST(TransitionRules, ParallelsOfSopranoAndBass) {
    const ParallelCase cases[] = {
        {"twelfth to twelfth", N(5, 4), N(1, 3), N(6, 4), N(2, 3), 0, false, 12},
        {"twelfth to twelfth, jazz", N(5, 4), N(1, 3), N(6, 4), N(2, 3), 3, false, 0},
        {"fourth to fourth", N(4, 4), N(1, 4), N(5, 4), N(2, 4), 0, false, 0},
        {"fourth to fourth, fourths on", N(4, 4), N(1, 4), N(5, 4), N(2, 4), 0, true, 13},
        {"double octave to double octave", N(1, 5), N(1, 3), N(2, 5), N(2, 3), 0, false, 14},
        {"tritone to fifth", N(7, 4), N(4, 3), N(1, 5), N(4, 2), 0, false, 15},
        {"fifth to twelfth in similar motion", N(5, 4), N(1, 4), N(6, 5), N(2, 4), 0, false, 16},
        {"fourth to eleventh", N(4, 4), N(1, 4), N(5, 5), N(2, 4), 0, true, 17},
        {"double octave to octave", N(1, 5), N(1, 3), N(2, 5), N(2, 4), 0, false, 18},
        {"bass held", N(5, 4), N(1, 3), N(6, 4), N(1, 3), 0, false, 0},
    };
    for (const ParallelCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Alto and tenor hold their notes, so only soprano and bass can form a parallel.
        const Akkord previous = Chord(c.previousSoprano, N(3, 3), N(1, 3), c.previousBass);
        Akkord chord = Chord(c.soprano, N(3, 3), N(1, 3), c.bass);
        chord.bewertung.fehler_erfassen = 1;
        // One offending pair costs a flat 1000, whichever rule it falls under. The jazz schema (3)
        // charges nothing, and fourths count only when their switch is on.
        EXPECT_EQ(chord.RateParallels(previous, kCMajor, c.schema, c.fourths), c.rule != 0 ? 1000.0f : 0.0f);
        EXPECT_EQ(chord.bewertung.filter_parallelen, c.rule != 0 ? 1 : 0);
        EXPECT_EQ(RecordedRules(chord), c.rule != 0 ? std::vector<int>{c.rule} : std::vector<int>{});
    }
}

TEST(TransitionRules, ParallelFifthMessage) {
    const Akkord previous = Chord(N(5, 4), N(3, 3), N(1, 3), N(1, 3));
    Akkord chord = Chord(N(6, 4), N(3, 3), N(1, 3), N(2, 3));
    chord.bewertung.fehler_erfassen = 1;
    // The assertion stops the test if no parallel was found, so that the text comparisons below do
    // not run on an empty list.
    ASSERT_EQ(chord.RateParallels(previous, kCMajor, 0, false), 1000.0f);
    EXPECT_EQ(
        Texts(chord, true),
        (std::vector<std::string>{"Error (rule: Parallels): Fifth parallel (Soprano, Bass -> Soprano, Bass) "
                                  "[first chord]"}));
    // The tag is chosen when the text is made, not when the violation is recorded: one and the
    // same record gives both wordings, depending on the chord the reader is looking at.
    EXPECT_EQ(
        Texts(chord, false),
        (std::vector<std::string>{"Error (rule: Parallels): Fifth parallel (Soprano, Bass -> Soprano, Bass) "
                                  "[second chord]"}));
}

TEST(TransitionRules, EveryParallelPairCounts) {
    // All four voices move up a whole step in octaves and fifths: of the six pairs only soprano and
    // alto (a fourth) form no parallel.
    const Akkord previous = Chord(N(1, 5), N(5, 4), N(1, 4), N(1, 3));
    Akkord chord = Chord(N(2, 5), N(6, 4), N(2, 4), N(2, 3));
    // C5 G4 C4 C3 moves to D5 A4 D4 D3. Octaves are soprano-tenor, soprano-bass and tenor-bass;
    // fifths are alto-tenor and alto-bass. That makes five pairs at 1000 each, so the cost adds up
    // per pair and does not stop at the first.
    EXPECT_EQ(chord.RateParallels(previous, kCMajor, 0, false), 5000.0f);
}

TEST(TransitionRules, MelodyParallelsAsTheMelodySounds) {
    // C major to G major: alto E4 - D4, tenor G3 - G3, bass C3 - G2; the soprano's chord tones E5 - D5 make
    // no parallel with any voice. Between them the melody sounds `from` just before the onset and `to` at
    // it.
    const Akkord previous = Chord(N(3, 5), N(3, 4), N(5, 3), N(1, 3));
    const Akkord current = Chord(N(2, 5), N(2, 4), N(5, 3), N(5, 2));
    // from and to are the sounding melody, which may differ from the soprano's chord tones. A
    // passing G5 over C3 is 31 semitones, and D5 over G2 is 31 again: a parallel of fifths that
    // the chord tones E5 and D5 do not show.
    struct Case {
        const char* name;
        Note from;
        Note to;
        float cost;
        std::vector<int> rules;
    };
    const Case cases[] = {
        {"the chord tones themselves", N(3, 5), N(2, 5), 0.0f, {}},
        {"a passing G5 a fifth over the bass, then D5", N(5, 5), N(2, 5), 1000.0f, {12}},
        {"B4 just before, A4 at the onset: fifths with the alto", N(7, 4), N(6, 4), 1000.0f, {12}},
        {"C5 before, G5 at the onset: octaves with the bass in contrary motion",
         N(1, 5),
         N(5, 5),
         1000.0f,
         {18}},
        {"F5 just before D5", N(4, 5), N(2, 5), 0.0f, {}},
        {"E5, then F5 outside the chord at the onset", N(3, 5), N(4, 5), 0.0f, {}},
        {"a rest before the onset", kRest, N(2, 5), 0.0f, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Akkord chord = current;
        chord.bewertung.fehler_erfassen = 1;
        // Only what the sounding melody adds is charged here. The first case costs nothing,
        // although E5 over E4 and D5 over D4 are both octaves, because that movement consists of
        // the soprano's own chord tones, and those are judged by RateParallels.
        EXPECT_EQ(chord.RateMelodyParallels(previous, c.from, c.to, kCMajor, 0, 0, false), c.cost);
        EXPECT_EQ(chord.bewertung.filter_parallelen, c.cost > 0.0f ? 1 : 0);
        EXPECT_EQ(RecordedRules(chord), c.rules);
    }
    // Nothing in the jazz schema or without a melody voice.
    Akkord chord = current;
    // The two integers after the scale are the melody voice and then the schema, which are easy to
    // swap. This call uses voice 0 with schema 3; the next uses schema 0 with voice 4, one past
    // the bass, which stands for no melody voice.
    EXPECT_EQ(chord.RateMelodyParallels(previous, N(5, 5), N(2, 5), kCMajor, 0, 3, false), 0.0f);
    EXPECT_EQ(chord.RateMelodyParallels(previous, N(5, 5), N(2, 5), kCMajor, 4, 0, false), 0.0f);
    // The search's transition cost counts them.
    Akkordschema table;
    table.SetSchema(0).Build(0);
    Harmonie previousHarmonie;
    previousHarmonie.schemaeintrag = 0;
    Akkord plain = current;
    Akkord sounding = current;
    // Both totals rate the same pair of chords, and the second leaves out the melody move.
    // Everything else cancels in the difference, leaving the 1000 for the passing G5. MelodyMove
    // takes semitones, not notes.
    EXPECT_EQ(sounding.TransitionCost(previous, kCMajor, 0, previousHarmonie, table, false, 0,
                                      MelodyMove{N(5, 5).GetSemitoneInC(), N(2, 5).GetSemitoneInC()}) -
                  plain.TransitionCost(previous, kCMajor, 0, previousHarmonie, table, false, 0),
              1000.0f);
}

struct ResolutionCase {
    const char* name;
    Note previousSoprano;
    Note soprano, alto;
    int schemaEntry;
    int schema;
    float cost;
    // Expected bew_aufloesung: 1 for a step down, 2 for the step taken by another voice, 3 for a
    // held tone. A value of 0 is ambiguous, as it appears both for an unresolved leap costing 1000
    // and where the rule does not apply, so the cost has to be read with it.
    int kind;
    std::vector<int> rules;
};

// The schema entry of the previous harmony tells the rule which tones need resolving. Against
// entry 1, G B D F, the seventh F must move by step or stay, and the foreign A is held to the same
// demand. Entry -1 gives the rule nothing to compare with, and it stays silent.
TEST(TransitionRules, ResolutionOfTheSeventh) {
    const ResolutionCase cases[] = {
        {"seventh down a step", N(4, 4), N(3, 4), N(1, 4), 1, 0, 0, 1, {}},
        {"seventh held", N(4, 4), N(4, 4), N(1, 4), 1, 0, 0, 3, {}},
        {"seventh leaps, alto takes the step", N(4, 4), N(1, 5), N(3, 4), 1, 0, 100, 2, {20}},
        {"seventh leaps", N(4, 4), N(1, 5), N(1, 4), 1, 0, 1000, 0, {19}},
        {"foreign tone leaps", N(6, 4), N(1, 5), N(1, 4), 1, 0, 1000, 0, {19}},
        {"jazz", N(4, 4), N(1, 5), N(1, 4), 1, 3, 0, 0, {}},
        {"no schema entry", N(4, 4), N(1, 5), N(1, 4), -1, 0, 0, 0, {}},
    };
    for (const ResolutionCase& c : cases) {
        SCOPED_TRACE(c.name);
        Akkordschema table;
        table.SetSchema(c.schema).Build(0);
        Harmonie previousHarmonie;
        previousHarmonie.schemaeintrag = static_cast<int8_t>(c.schemaEntry);
        // The lower voices hold root, third and fifth of G7: they need no resolution.
        const Akkord previous = Chord(c.previousSoprano, N(2, 4), N(7, 3), N(5, 2));
        Akkord chord = Chord(c.soprano, c.alto, N(3, 3), N(1, 3));
        chord.bewertung.fehler_erfassen = 1;
        EXPECT_EQ(chord.RateResolution(previous, kCMajor, previousHarmonie, table), c.cost);
        EXPECT_EQ(chord.bewertung.bew_aufloesung, c.kind);
        // The filter flag follows the cost and not its size: it is set for the mild 100, where the
        // alto takes over the step from F4 to E4, as well as for the full 1000.
        EXPECT_EQ(chord.bewertung.filter_dissonanzenaufloesung, c.cost > 0 ? 1 : 0);
        EXPECT_EQ(RecordedRules(chord), c.rules);
    }
}

TEST(TransitionRules, CrossRelationCountsOnce) {
    const Akkord previous = Chord(N(4, 4), N(2, 4), N(7, 3), N(5, 2));
    // F in the soprano, then F sharp in alto and tenor while the soprano moves on.
    Akkord chord = Chord(N(5, 4), N(4, 4, 1), N(4, 3, 1), N(2, 3));
    chord.bewertung.fehler_erfassen = 1;
    // F sharp appears in two voices against the soprano's earlier F, but the cost is 1000 and not
    // 2000. The single message names the alto, the first of the two counting from the top.
    EXPECT_EQ(chord.RateCrossRelation(previous, 0), 1000.0f);
    EXPECT_EQ(chord.bewertung.filter_querstand, 1);
    EXPECT_EQ(Texts(chord), (std::vector<std::string>{
                                "Error (rule: Cross-relation): Chromatic cross-relation (Soprano -> Alto) "
                                "[first chord]"}));
    // The same chord is rated again under schema 3. Besides costing nothing, this call has to
    // clear the flag that the previous one set.
    EXPECT_EQ(chord.RateCrossRelation(previous, 3), 0.0f);
    EXPECT_EQ(chord.bewertung.filter_querstand, 0);

    // The chromatic step inside one voice is no cross-relation.
    Akkord sameVoice = Chord(N(4, 4, 1), N(2, 4), N(7, 3), N(5, 2));
    // The soprano itself goes from F4 to F sharp 4, so the altered tone stays in the voice that
    // had the plain one.
    EXPECT_EQ(sameVoice.RateCrossRelation(previous, 0), 0.0f);
}

struct MotionCase {
    const char* name;
    Akkord chord;
    int phrasePosition;
    int melodyVoice;
    float motion, direction, activity;
    // Semitones moved by each voice, soprano first. The melody voice is entered as 0, since its
    // movement is given: with melody voice 0 the soprano's step from C5 to D5 does not count, with
    // 4 it appears as 2. The bass leap from C3 to G1 is 17 semitones but is expected as 13.
    std::array<uint8_t, 4> steps;
    // Neutrality looks at direction and includes the melody: four rising voices give 4, while one
    // rising and one falling give 0. The melody voice setting makes no difference to it, unlike
    // the steps.
    int neutrality, activityMeasure;
};

TEST(TransitionRules, MotionPreferences) {
    // clang-format off
    const MotionCase cases[] = {
        //  name, chord after kCRoot, phrase position, melody voice, costs {motion, direction, activity},
        //  steps per voice, neutrality, activity measure
        {"all rise by step", Chord(N(2, 5), N(6, 4), N(4, 4), N(2, 3)), 0, 0, 6, 10, 0, {0, 2, 1, 2}, 4, 4},
        {"all rise by step, no melody", Chord(N(2, 5), N(6, 4), N(4, 4), N(2, 3)), 0, 4, 8, 10, 0,
         {2, 2, 1, 2}, 4, 4},
        {"all held", kCRoot, 0, 0, 6, 0, 4, {0, 0, 0, 0}, 0, 0},
        {"all held at the phrase end", kCRoot, 1, 0, 0, 0, 0, {0, 0, 0, 0}, 0, 4},
        // A tritone in the alto (halved), a leap of more than an octave in the bass (doubled).
        {"tritone and wide leap", Chord(N(1, 5), N(1, 5, 1), N(3, 4), N(5, 1)), 0, 0, 12.5f + 1 + 100, 0, 1,
         {0, 6, 0, 13}, 0, 2},
    };
    // clang-format on
    for (const MotionCase& c : cases) {
        SCOPED_TRACE(c.name);
        Akkord chord = c.chord;
        // The three rules fill different fields of one rating, so all of them run on the same
        // chord before the fields are compared. Each comparison of costs is exact, which works
        // because halves such as 12.5 are held exactly in a float.
        EXPECT_EQ(chord.RateMotion(kCRoot, kCMajor, c.phrasePosition, c.melodyVoice), c.motion);
        EXPECT_EQ(chord.RateDirection(kCRoot, kCMajor, c.phrasePosition), c.direction);
        EXPECT_EQ(chord.RateActivity(kCRoot, kCMajor, c.phrasePosition), c.activity);
        EXPECT_EQ(chord.bewertung.bew_stimmf_einzeln, c.steps);
        EXPECT_EQ(chord.bewertung.bew_neutralitaet, c.neutrality);
        EXPECT_EQ(chord.bewertung.bew_bewegtheit, c.activityMeasure);
    }
}

TEST(TransitionRules, HiddenFifthsAndOctaves) {
    const Akkord previous = Chord(N(5, 4), N(3, 4), N(1, 4), N(1, 3));
    // Soprano and bass rise into an octave, alto and bass into a fifth.
    Akkord chord = Chord(N(1, 5), N(5, 4), N(1, 4), N(1, 4));
    // Soprano and bass go from G4 over C3 (19) to C5 over C4 (12), alto and bass from E4 over C3
    // (16) to G4 over C4 (7). Both pairs rise, so the count is 2 and the cost 10, or 5 for each
    // pair.
    EXPECT_EQ(chord.RateHiddenParallels(previous, kCMajor), 10.0f);
    EXPECT_EQ(chord.bewertung.bew_verdeckte_parallelen, 2);
    // Contrary motion into the same octave is not hidden.
    Akkord contrary = Chord(N(1, 5), N(3, 4), N(1, 4), N(1, 2));
    // The soprano rises to C5 while the bass falls to C2. The interval is still made of octaves,
    // but the opposite directions keep both the cost and the count at 0.
    EXPECT_EQ(contrary.RateHiddenParallels(previous, kCMajor), 0.0f);
    EXPECT_EQ(contrary.bewertung.bew_verdeckte_parallelen, 0);
}

// Adds up eight rules by hand and compares them with TransitionCost. No melody move is passed, so
// RateMelodyParallels has no share in the sum.
TEST(TransitionRules, TransitionCostIsTheSumOfTheRules) {
    Akkordschema table;
    table.SetSchema(0).Build(0);
    Harmonie previousHarmonie;
    previousHarmonie.schemaeintrag = 1;
    const Akkord previous = Chord(N(4, 4), N(2, 4), N(7, 3), N(5, 2));
    const Akkord candidates[] = {kCRoot, kGUp, Chord(N(5, 4), N(4, 4, 1), N(4, 3, 1), N(2, 3)),
                                 Chord(N(1, 5), N(5, 4), N(1, 4), N(1, 4))};
    for (int phrasePosition : {-1, 0, 2}) {
        for (const Akkord& candidate : candidates) {
            Akkord one = candidate;
            // The language leaves open in which order the operands of + are evaluated, so these
            // calls may run in any sequence. The test therefore also needs the rules to be
            // independent of one another's results.
            const float sum = one.RateLeaps(previous, kCMajor, phrasePosition) +
                              one.RateParallels(previous, kCMajor, 0, false) +
                              one.RateResolution(previous, kCMajor, previousHarmonie, table) +
                              one.RateCrossRelation(previous, 0) +
                              one.RateMotion(previous, kCMajor, phrasePosition, 0) +
                              one.RateDirection(previous, kCMajor, phrasePosition) +
                              one.RateActivity(previous, kCMajor, phrasePosition) +
                              one.RateHiddenParallels(previous, kCMajor);
            Akkord all = candidate;
            EXPECT_EQ(
                all.TransitionCost(previous, kCMajor, phrasePosition, previousHarmonie, table, false, 0),
                sum);
            std::ostringstream a;
            std::ostringstream b;
            one.bewertung.Dump(a);
            all.bewertung.Dump(b);
            // Comparing the dumps covers the fields that Dump writes in one step and shows the
            // differing line on failure. Equal costs alone could hide two wrong fields that
            // balance each other.
            EXPECT_EQ(a.str(), b.str());
        }
    }
}

// Chords drawn from a pool of notes per voice (chord tones of G7 and C, a raised fourth, a rest in the
// inner voices), by a fixed linear congruential sequence, so that every rule fires somewhere.
std::vector<Akkord> DrawnChords(int count, unsigned seed) {
    // One pool per voice, soprano first, with eight notes in each. Rests occur only in alto and
    // tenor, so the outer voices always sound. Removing notes can leave a rule without a single
    // hit, which the coverage check of the test below would report.
    const std::array<std::vector<Note>, 4> pool = {{
        {N(1, 5), N(2, 5), N(3, 5), N(4, 5), N(5, 5), N(7, 4), N(5, 4), N(4, 5, 1)},
        {N(1, 4), N(2, 4), N(3, 4), N(4, 4), N(5, 4), N(7, 4), N(4, 4, 1), kRest},
        {N(1, 4), N(2, 4), N(5, 3), N(7, 3), N(3, 4), N(4, 3, 1), N(4, 4), kRest},
        {N(1, 3), N(5, 2), N(2, 3), N(4, 3), N(3, 3), N(1, 2), N(5, 3), N(4, 2, 1)},
    }};
    std::vector<Akkord> chords;
    unsigned state = seed;
    for (int i = 0; i < count; ++i) {
        Akkord chord;
        // Only the four voices are drawn; the fifth slot keeps its default, a rest.
        for (std::size_t v = 0; v < 4; ++v) {
            // Unsigned arithmetic wraps by definition, so a seed gives the same chords on every
            // run with 32-bit unsigned. The index comes from the upper half because the low bits
            // of such a sequence repeat quickly. Seed 7 gives the state 3429651764; shifted by 16
            // that is 52332, and modulo 8 it is 4, so the first soprano note is G5.
            state = state * 1103515245u + 12345u;
            chord.toene[v] = pool[v][(state >> 16) % pool[v].size()];
        }
        chords.push_back(chord);
    }
    return chords;
}

TEST(TransitionRules, TheSearchsRatingEqualsTheRulesOneByOne) {
    // Without records TransitionCost rates in bulk; the rules one by one are the reference, on every pair
    // of drawn chords in each setting.
    struct Setting {
        int phrasePosition;
        int schema;
        int schemaEntry;
        bool fourths;
        int melodyVoice;
        // Two settings combine a sounding melody with a case that must ignore it: melody voice 4,
        // which is none, and the jazz schema 3. They check that the bulk rating applies the same
        // exclusions.
        Note from; // the melody's note before the onset and at it (rests: none)
        Note to;
    };
    const Setting settings[] = {
        {0, 0, 1, false, 0, kRest, kRest},      {-1, 0, 1, true, 0, N(5, 5), N(2, 5)},
        {-2, 0, 0, false, 3, N(1, 3), N(5, 2)}, {1, 0, 1, true, 4, N(5, 5), N(2, 5)},
        {3, 0, -1, false, 1, N(7, 4), N(6, 4)}, {0, 3, 1, true, 0, N(5, 5), N(2, 5)},
    };
    Harmonie previousHarmonie;
    // Different seeds give two different sequences. Every previous chord is paired with every
    // current one, 40 times 40 or 1600 pairs in each of the six settings.
    const std::vector<Akkord> previous = DrawnChords(40, 7u);
    const std::vector<Akkord> current = DrawnChords(40, 11u);
    int differing = 0;
    // Leaps, parallels, resolution in another voice, a wrong resolution, cross-relations, hidden parallels.
    std::array<int, 6> fired{};
    for (const Setting& s : settings) {
        Akkordschema table;
        table.SetSchema(s.schema).Build(0);
        previousHarmonie.schemaeintrag = static_cast<int8_t>(s.schemaEntry);
        // The bulk rating takes the move as semitones while the single rule takes the notes
        // themselves; both have to come from the same from and to, or the two sides would judge
        // different melodies.
        const MelodyMove move{s.from.GetSemitone(kCMajor), s.to.GetSemitone(kCMajor)};
        for (const Akkord& p : previous) {
            for (const Akkord& c : current) {
                Akkord one = c;
                const int pp = s.phrasePosition;
                // Separate statements fix the order of the calls. RateParallels and
                // RateMelodyParallels both report in filter_parallelen, so the second must not
                // wipe out a flag set by the first if the fields are to match the bulk rating.
                float sum = one.RateLeaps(p, kCMajor, pp);
                sum += one.RateParallels(p, kCMajor, s.schema, s.fourths);
                sum += one.RateMelodyParallels(p, s.from, s.to, kCMajor, s.melodyVoice, s.schema, s.fourths);
                sum += one.RateResolution(p, kCMajor, previousHarmonie, table);
                sum += one.RateCrossRelation(p, s.schema);
                sum += one.RateMotion(p, kCMajor, pp, s.melodyVoice);
                sum += one.RateDirection(p, kCMajor, pp);
                sum += one.RateActivity(p, kCMajor, pp);
                sum += one.RateHiddenParallels(p, kCMajor);
                // A second copy of the same chord, so that nothing the single rules wrote can
                // reach the bulk rating.
                Akkord all = c;
                const float cost = all.TransitionCost(p, kCMajor, pp, previousHarmonie, table, s.fourths,
                                                      s.melodyVoice, move);
                const Akkordbewertung& a = one.bewertung;
                const Akkordbewertung& b = all.bewertung;
                // Cost and fields must all agree exactly. The records are not part of the
                // comparison, since recording is off on both sides.
                const bool same =
                    cost == sum && a.filter_spruenge == b.filter_spruenge &&
                    a.filter_parallelen == b.filter_parallelen &&
                    a.filter_dissonanzenaufloesung == b.filter_dissonanzenaufloesung &&
                    a.bew_aufloesung == b.bew_aufloesung && a.filter_querstand == b.filter_querstand &&
                    a.bew_stimmf_einzeln == b.bew_stimmf_einzeln &&
                    a.bew_neutralitaet == b.bew_neutralitaet && a.bew_bewegtheit == b.bew_bewegtheit &&
                    a.bew_verdeckte_parallelen == b.bew_verdeckte_parallelen;
                // Counts how often each rule fired, taken from the one-by-one reference. The last
                // entry adds up hidden parallels and can grow by more than 1 for a pair of chords.
                fired[0] += a.filter_spruenge;
                fired[1] += a.filter_parallelen;
                fired[2] += a.bew_aufloesung == 2 ? 1 : 0;
                fired[3] += a.filter_dissonanzenaufloesung;
                fired[4] += a.filter_querstand;
                fired[5] += a.bew_verdeckte_parallelen;
                // The short circuit raises the counter only for a mismatch. Just the first five
                // are printed, so a broken rule does not flood the output with thousands of lines,
                // but all of them are counted for the check after the loops.
                if (!same && ++differing <= 5) {
                    ADD_FAILURE() << "phrase position " << pp << ", schema " << s.schema << ", melody voice "
                                  << s.melodyVoice << ": cost " << cost << " against " << sum;
                }
            }
        }
    }
    EXPECT_EQ(differing, 0);
    for (std::size_t rule = 0; rule < fired.size(); ++rule) {
        // Guards against an empty success: if the drawn chords never triggered a rule, both
        // ratings would agree on it trivially. Changes to the pools, seeds or settings have to
        // keep each of the six counts above zero.
        EXPECT_GT(fired[rule], 0) << "rule " << rule << " never fired: the drawn chords miss it";
    }
}

// --- records ----------------------------------------------------------------------------------------

TEST(RatingRecords, CopiesAreDeepAndListsBehave) {
    Akkord chord = Chord(N(5, 4), N(3, 4), N(1, 4), N(7, 3));
    chord.bewertung.fehler_erfassen = 1;
    chord.kosten = 12.5f;
    chord.vorgaenger = 3;
    chord.VerticalCost(kCMajor, Tones(kC), 0, 0, 4, 0);
    // The minor second and the foreign B give the two records that the rest of the test takes
    // apart, so going on without them would make no sense.
    ASSERT_EQ(chord.bewertung.fehler.GetSize(), 2);

    Akkordliste list;
    EXPECT_EQ(list.AddCopy(chord), 0);
    // Damages the original after it was copied: the first record loses its voice references, and
    // the second record is removed. If the list shared storage with it, the stored copy checked
    // below would change as well.
    chord.bewertung.fehler.GetAt(0).bezuege.RemoveAll();
    EXPECT_TRUE(chord.bewertung.fehler.RemoveAt(1));
    // Only index 0 is left, so index 1 is now out of range. RemoveAt reports this, and a negative
    // index, by returning false.
    EXPECT_FALSE(chord.bewertung.fehler.RemoveAt(1));
    EXPECT_FALSE(chord.bewertung.fehler.RemoveAt(-1));

    const Akkord& stored = list.GetAt(0);
    EXPECT_EQ(stored.kosten, 12.5f);
    EXPECT_EQ(stored.vorgaenger, 3);
    ASSERT_EQ(stored.bewertung.fehler.GetSize(), 2);
    // The two references are the tenor and bass of the dissonance. They survive only if the copy
    // reaches into the list inside each record, not just the list of records.
    EXPECT_EQ(stored.bewertung.fehler.GetAt(0).bezuege.GetSize(), 2);
    EXPECT_EQ(stored.bewertung.fehler.GetGrowBy(), 8);
    EXPECT_EQ(stored.bewertung.fehler.GetAt(0).bezuege.GetGrowBy(), 8);

    const Akkord fresh;
    // -1 means no predecessor. It cannot be 0, because 0 is a valid index in a chord list, as
    // AddCopy returned above.
    EXPECT_EQ(fresh.vorgaenger, -1);
    EXPECT_EQ(fresh.kosten, 0.0f);
    EXPECT_TRUE(fresh.toene[0].IsRest() && fresh.toene[4].IsRest());
}

TEST(RatingRecords, Dumps) {
    Akkord chord = Chord(N(1, 5), N(5, 4), N(3, 4, -1), N(1, 3));
    chord.kosten = 1002.5f;
    std::ostringstream out;
    chord.Dump(out, 4);
    // The second argument of Dump limits the output to four voices, so the resting fifth slot does
    // not appear. Each group shows degree, octave and alteration, and the cost is printed with six
    // decimals.
    EXPECT_EQ(out.str(), "(1 5 0)  (5 4 0)  (3 4 -1)  (1 3 0)   Kosten: 1002.500000\n");

    chord.RateDoubling(Tones(kC));
    std::ostringstream rating;
    chord.bewertung.Dump(rating);
    const std::string text = rating.str();
    // rfind with position 0 can match only at the very start, so this checks the beginning of the
    // text without searching the rest.
    EXPECT_EQ(text.rfind("filter_stimmueberschneidung = 0\nfilter_stimmabstand = 0\n", 0), 0u);
    // The chord holds E flat, yet position 1 is expected to count one third: the doubling count
    // goes by degree here and does not mind the alteration.
    EXPECT_NE(text.find("bew_tonverdoppelung[0] = 2\nbew_tonverdoppelung[1] = 1\n"), std::string::npos);
    EXPECT_TRUE(text.ends_with("filter_querstand = 0\nbew_stimmf_einzeln[0] = 0\nbew_stimmf_einzeln[1] = 0\n"
                               "bew_stimmf_einzeln[2] = 0\nbew_stimmf_einzeln[3] = 0\nbew_neutralitaet = 0\n"
                               "bew_bewegtheit = 0\n"));
}

// --- succession tests -------------------------------------------------------------------------------

class SuccessionChecks : public ::testing::Test {
protected:
    // Runs before each test, so the melody voice set in one test does not carry over to the next.
    // Both objects must exist before Harmony() is called, which reads the melody voice from the
    // app and the chord tones from the built table.
    void SetUp() override {
        app_ = std::make_unique<CVarnelApp>();
        table_.SetSchema(0).Build(0);
    }

    // The record of a harmony given as schema entry, inversion and added tone, with the melody note.
    Parameter Harmony(int entry, Note melody, int inversion = 0, int added = Harmonie::kNoAddedTone) const {
        // Entry, inversion and added tone are set first because SetFromAkkordschema works on the
        // harmony they describe.
        Parameter parameter;
        parameter.Harmonie.schemaeintrag = static_cast<int8_t>(entry);
        parameter.Harmonie.umkehrung = static_cast<uint8_t>(inversion);
        parameter.Harmonie.zusatzton = static_cast<uint8_t>(added);
        parameter.Harmonie.SetFromAkkordschema(table_, kCMajor);
        parameter.Harmonie.tonartindex = kCMajor.GetIndex();
        // The melody goes into the slot of the app's current melody voice. A test that changes the
        // voice therefore has to do so before it builds its records.
        const int voice = app_->GetMelodyVoice();
        parameter.Choralton[static_cast<std::size_t>(voice)] = melody;
        return parameter;
    }

    std::unique_ptr<CVarnelApp> app_;
    Akkordschema table_;
};

// Baroque major entries: 0 tonic C E G, 1 dominant seventh G B D F, 2 subdominant F A C, 6 D F# A C.
constexpr int kTonic = 0;
constexpr int kDominant = 1;
constexpr int kSubdominant = 2;
constexpr int kDoubleDominant = 6;
// Function-theory codes and the key index of A minor.
constexpr int kMinorSubdominantFunction = 5;
constexpr int kDominantFunction = 3;
constexpr int kAMinorIndex = 22;

TEST_F(SuccessionChecks, Parallels) {
    // A minor's subdominant D F A and dominant E G# B, as a cadence in the relative minor writes them.
    const auto inAMinor = [this](int function, Note melody) {
        // Built from a function symbol instead of a schema entry, because the harmony has its own
        // key, A minor, while the scale passed in remains C major.
        Harmonie symbol;
        symbol.function_type = static_cast<uint8_t>(function);
        symbol.tonartindex = kAMinorIndex;
        symbol.alt1 = 1;
        symbol.alt2 = 1;
        Parameter parameter;
        EXPECT_TRUE(parameter.Harmonie.SetFromFunktion(table_, kCMajor, symbol));
        // Writes slot 0 directly, where Harmony() asks the app. The two agree as long as the
        // soprano carries the melody, as in this test.
        parameter.Choralton[0] = melody;
        return parameter;
    };
    // The melody as it sounds between two harmonies: its note just before the second and at its onset.
    const auto sounding = [](Parameter parameter, Note before, Note at) {
        // The parameter comes in by value, so only this copy gets the sounding notes, and records
        // built without this helper keep the defaults.
        parameter.melodyBefore = before;
        parameter.melodyAt = at;
        return parameter;
    };
    struct Case {
        const char* name;
        Parameter first;
        Parameter second;
        // The inversion to try for the second harmony, or -1 to keep its own. It moves the bass
        // and with it the verdict: A5 is a fifth over D, the bass of G7 in second inversion, but a
        // ninth over the root G.
        int inversion;
        int objection;
    };
    const Case cases[] = {
        {"G5 over C, D6 over G: fifths", Harmony(kTonic, N(5, 5)), Harmony(kDominant, N(2, 6)), -1, 1},
        {"E5 over C, D5 over G", Harmony(kTonic, N(3, 5)), Harmony(kDominant, N(2, 5)), -1, 0},
        {"G4 over C, D5 over G: fifths though the chord tones lie above the melody", Harmony(kTonic, N(5, 4)),
         Harmony(kDominant, N(2, 5)), -1, 1},
        {"tried in second inversion the bass is D: A5 a fifth over it", Harmony(kTonic, N(5, 5)),
         Harmony(kDominant, N(6, 5)), 2, 1},
        {"A5 over the root G", Harmony(kTonic, N(5, 5)), Harmony(kDominant, N(6, 5)), -1, 0},
        {"E5 over C, a passing G5 into D6 over G: fifths", Harmony(kTonic, N(3, 5)),
         sounding(Harmony(kDominant, N(2, 6)), N(5, 5), N(2, 6)), -1, 1},
        {"E5 over C, a rest, D6 over G", Harmony(kTonic, N(3, 5)),
         sounding(Harmony(kDominant, N(2, 6)), Note{}, N(2, 6)), -1, 0},
        {"G5 over C, D6 at the onset of G before its B5: fifths", Harmony(kTonic, N(5, 5)),
         sounding(Harmony(kDominant, N(7, 5)), N(5, 5), N(2, 6)), -1, 1},
        {"A5 over D, B5 over E in A minor: fifths in the key of the harmonies",
         inAMinor(kMinorSubdominantFunction, N(6, 5)), inAMinor(kDominantFunction, N(7, 5)), -1, 1},
    };
    for (const Case& c : cases) {
        // The harmony under test comes first and the one before it second, the reverse of their
        // order in time and in the Case struct.
        EXPECT_EQ(CheckSuccessionParallels(c.second, c.first, c.inversion, kCMajor, table_), c.objection)
            << c.name;
    }
    // An empty previous harmony never objects.
    Parameter empty;
    empty.Choralton[0] = N(5, 5);
    // The empty record has a melody note but no harmony, and so no bass to measure against. G5 to
    // D6 would be fifths over C and G, as the first case shows.
    EXPECT_EQ(CheckSuccessionParallels(Harmony(kDominant, N(2, 6)), empty, -1, kCMajor, table_), 0);
}

TEST_F(SuccessionChecks, ParallelsWithTheMelodyInTheBass) {
    // Has to precede the Harmony() calls, which store the melody in the slot of this voice. The
    // check takes no voice argument; it learns of the change through the app.
    app_->SetMelodyVoice(3);
    const Parameter first = Harmony(kTonic, N(1, 3));
    EXPECT_EQ(CheckSuccessionParallels(Harmony(kDominant, N(5, 2)), first, -1, kCMajor, table_), 0);
    // The melody is now the bass itself. B2 is refused for the dominant in root position, whose
    // bass is G, and accepted in the next line when first inversion is tried, whose bass is B.
    EXPECT_EQ(CheckSuccessionParallels(Harmony(kDominant, N(7, 2)), first, -1, kCMajor, table_), 1);
    EXPECT_EQ(CheckSuccessionParallels(Harmony(kDominant, N(7, 2)), first, 1, kCMajor, table_), 0);
}

// Unlike the check for parallels, this one looks forward: the second argument is the harmony that
// follows. The third is a schema entry to try in place of the harmony's own, not an inversion, and
// -1 again means no change.
TEST_F(SuccessionChecks, Resolution) {
    const Parameter toE = Harmony(kTonic, N(3, 5));
    const Parameter toA = Harmony(kSubdominant, N(6, 5));
    // The seventh F5 of the dominant seventh falls to E5, or leaps to A5.
    EXPECT_EQ(CheckSuccessionResolution(Harmony(kDominant, N(4, 5)), toE, -1, kCMajor, table_), 0);
    // F5 rises four semitones to A5. The same F5 is accepted when it goes to E5, so the objection
    // comes from the melody's movement and not from the seventh as such.
    EXPECT_EQ(CheckSuccessionResolution(Harmony(kDominant, N(4, 5)), toA, -1, kCMajor, table_), 1);
    // F5 over the tonic is a foreign tone; tried as the subdominant it is the root and may leap.
    EXPECT_EQ(CheckSuccessionResolution(Harmony(kTonic, N(4, 5)), toA, -1, kCMajor, table_), 1);
    // Trying another entry changes the role of the melody note without touching the record: F is
    // foreign to C E G but the root of F A C, and so is free to leap.
    EXPECT_EQ(CheckSuccessionResolution(Harmony(kTonic, N(4, 5)), toA, kSubdominant, kCMajor, table_), 0);
    // A chord tone of the tonic may leap.
    EXPECT_EQ(CheckSuccessionResolution(Harmony(kTonic, N(5, 5)), toA, -1, kCMajor, table_), 0);
}

// This check takes the harmony under test, then the one before and the one after, since a
// cross-relation can arise on either side.
TEST_F(SuccessionChecks, CrossRelation) {
    const Parameter fromF = Harmony(kSubdominant, N(4, 5));
    const Parameter fromE = Harmony(kTonic, N(3, 5));
    const Parameter toG = Harmony(kDominant, N(5, 5));
    const Parameter toF = Harmony(kSubdominant, N(4, 5));
    // The double dominant puts F sharp beside the melody A5.
    const Parameter doubleDominant = Harmony(kDoubleDominant, N(6, 5));
    // The previous melody note F5 stands against the F sharp in D F# A C. The next two calls
    // separate the sides: with E5 before and G5 after there is no conflict, and with F5 after it
    // the objection returns.
    EXPECT_EQ(CheckSuccessionCrossRelation(doubleDominant, fromF, toG, -1, kCMajor, table_), 1);
    EXPECT_EQ(CheckSuccessionCrossRelation(doubleDominant, fromE, toG, -1, kCMajor, table_), 0);
    EXPECT_EQ(CheckSuccessionCrossRelation(doubleDominant, fromE, toF, -1, kCMajor, table_), 1);
    // The same melody under the subdominant, or tried as it, has no F sharp.
    const Parameter subdominant = Harmony(kSubdominant, N(6, 5));
    EXPECT_EQ(CheckSuccessionCrossRelation(subdominant, fromF, toG, -1, kCMajor, table_), 0);
    // A5 belongs to both F A C and D F# A C, so the melody is no obstacle to either. The entry
    // tried, rather than the one stored in the record, decides whether an F sharp is present; the
    // last call shows the opposite exchange.
    EXPECT_EQ(CheckSuccessionCrossRelation(subdominant, fromF, toG, kDoubleDominant, kCMajor, table_), 1);
    EXPECT_EQ(CheckSuccessionCrossRelation(doubleDominant, fromF, toG, kSubdominant, kCMajor, table_), 0);
}

} // namespace
