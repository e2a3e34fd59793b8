// Tests of the harmonic analysis: chords of a four-voice score recognised and written as symbols.
#include "document/ScoreLayouter.h"
#include "engine/analysis/Harmonieanalyse.h"
#include "harmony/symbols/CFunktionStandard.h"
#include "model/score/CTaktstrich.h"
#include "model/values/Tonart.h"
#include "tests/document/DocumentFixture.h"
#include "tests/document/TestLayouter.h"
#include "tests/support/FunctionSymbols.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr int kQuarter = 12;
constexpr int kVoices = CVarnelDoc::kVoiceCount;

// Staff lines: upper staff (soprano, alto) C4 = 8, lower staff (tenor, bass) C3 = 13.
constexpr int kUpperC4 = 8;
constexpr int kLowerC3 = 13;

/// Staff line of a diatonic step above C4 (upper staff) or C3 (lower staff); negative goes down.
constexpr int Upper(int step) {
    return kUpperC4 + step;
}
constexpr int Lower(int step) {
    return kLowerC3 + step;
}

/// One chord as the staff lines of soprano, alto, tenor and bass.
using Chord = std::array<int, kVoices>;

// Chords of C major (steps above C4 for the upper staff, above C3 for the lower).
constexpr Chord kI = {Upper(9), Upper(7), Lower(11), Lower(0)};       // E5 C5 G4 C3
constexpr Chord kI6 = {Upper(7), Upper(4), Lower(11), Lower(2)};      // C5 G4 G4 E3
constexpr Chord kIV = {Upper(7), Upper(5), Lower(10), Lower(3)};      // C5 A4 F4 F3
constexpr Chord kIV64 = {Upper(7), Upper(5), Lower(10), Lower(0)};    // C5 A4 F4 C3
constexpr Chord kV7 = {Upper(8), Upper(6), Lower(10), Lower(-3)};     // D5 B4 F4 G2
constexpr Chord kV65 = {Upper(8), Upper(4), Lower(10), Lower(-1)};    // D5 G4 F4 B2
constexpr Chord kV43 = {Upper(6), Upper(4), Lower(10), Lower(1)};     // B4 G4 F4 D3
constexpr Chord kV2 = {Upper(8), Upper(6), Lower(11), Lower(3)};      // D5 B4 G4 F3
constexpr Chord kIfSharp = {Upper(7), Upper(3), Lower(11), Lower(0)}; // C5 F#4 G4 C3: F# is no chord tone

/// The function-theory fields a written symbol must show.
struct Symbol {
    int function_type;
    int bass; ///< interval of the bass above the root; 0 or 1 root position
    int z2;   ///< the seventh of a seventh chord; 0 none

    bool operator==(const Symbol&) const = default;
};

struct ProgressionCase {
    const char* name;
    std::vector<Chord> chords;
    std::vector<Symbol> symbols;
};

void PrintTo(const ProgressionCase& c, std::ostream* out) {
    *out << c.name;
}

class AnalysisTest : public DocumentTest {
protected:
    AnalysisTest() : layout_(&layouter_) {
        app_.SetMelodyVoice(0);
        doc->SetBusy(true);
    }

    /// The chords one after another, each `length` units, with 4/4 bar lines and one empty symbol per
    /// chord.
    void Score(const std::vector<Chord>& chords, int length = kQuarter, int sharpVoice = -1) {
        for (const Chord& chord : chords) {
            for (int v = 0; v < kVoices; ++v) {
                const bool sharp = v == sharpVoice && &chord == &chords.front();
                AddNote(v, 0, chord[static_cast<std::size_t>(v)], length, sharp ? 1 : 0);
            }
        }
        const int total = static_cast<int>(chords.size()) * length;
        for (int t = 48; t <= total; t += 48) {
            doc->InsertTaktstrich(static_cast<unsigned int>(t), CTaktstrich::kPlain, false);
        }
        doc->RefreshAccidentalsAndTies();
        Tonart c;
        c.SetIndex(7);
        for (std::size_t n = 0; n < chords.size(); ++n) {
            StoreFunction(*doc, static_cast<int>(n), c, {});
        }
    }

    Symbol Written(int n) const {
        Tonart key;
        CFunktionStandard fields;
        doc->GetFunktionAsStandard(n, key, fields);
        return {fields.function_type, fields.bass, fields.z2};
    }

    KompPar Komp(int anaDistance) const {
        KompPar komp = doc->GetKompPar();
        komp.ana_distance = anaDistance;
        return komp;
    }

    TestLayouter layouter_;
    ScopedScoreLayouter layout_;
};

class ProgressionTest : public AnalysisTest, public ::testing::WithParamInterface<ProgressionCase> {};

constexpr int kT = CFunktionStandard::kTonic;
constexpr int kS = CFunktionStandard::kSubdominant;
constexpr int kD = CFunktionStandard::kDominant;

TEST_P(ProgressionTest, WritesTheChordsAsSymbols) {
    const ProgressionCase& c = GetParam();
    Score(c.chords);
    int from = 0;
    const int to = static_cast<int>(c.chords.size()) * kQuarter;
    Harmonieanalyse analysis(doc.get(), Komp(4), from, to, Akkordschema::kClassical);
    EXPECT_EQ(from, 0);
    ASSERT_EQ(analysis.harmonien.GetCount(), static_cast<int>(c.chords.size()));
    analysis.WriteFunktionen();
    ASSERT_EQ(doc->GetFunktionCount(), static_cast<int>(c.symbols.size()));
    for (std::size_t n = 0; n < c.symbols.size(); ++n) {
        const Symbol got = Written(static_cast<int>(n));
        SCOPED_TRACE(n);
        EXPECT_EQ(got.function_type, c.symbols[n].function_type);
        EXPECT_EQ(got.bass, c.symbols[n].bass);
        EXPECT_EQ(got.z2, c.symbols[n].z2);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Progressions, ProgressionTest,
    ::testing::Values(
        ProgressionCase{"RootPosition", {kI, kIV, kV7, kI}, {{kT, 0, 0}, {kS, 0, 0}, {kD, 0, 7}, {kT, 0, 0}}},
        ProgressionCase{
            "Inversions", {kI6, kIV64, kV65, kI}, {{kT, 3, 0}, {kS, 5, 0}, {kD, 3, 7}, {kT, 0, 0}}},
        ProgressionCase{"SeventhInversions", {kV43, kV2, kI6}, {{kD, 5, 7}, {kD, 7, 7}, {kT, 3, 0}}}),
    [](const ::testing::TestParamInfo<ProgressionCase>& param) { return std::string(param.param.name); });

TEST_F(AnalysisTest, TheStrongerBeatWinsTheStep) {
    // A half-note step holds two chords: the one on the first beat is kept, the second stays empty.
    Score({kI, kIV, kV7, kI});
    int from = 0;
    Harmonieanalyse analysis(doc.get(), Komp(8), from, 48, Akkordschema::kClassical);
    EXPECT_EQ(analysis.schritt, 24);
    ASSERT_EQ(analysis.harmonien.GetCount(), 4);
    EXPECT_GE(analysis.harmonien.ElementAt(0).schemaeintrag, 0);
    EXPECT_EQ(analysis.harmonien.ElementAt(1).schemaeintrag, -1);
    EXPECT_GE(analysis.harmonien.ElementAt(2).schemaeintrag, 0);
    EXPECT_EQ(analysis.harmonien.ElementAt(3).schemaeintrag, -1);
    analysis.WriteFunktionen();
    EXPECT_EQ(Written(0).function_type, kT);
    EXPECT_EQ(Written(1).function_type, 0);
    EXPECT_EQ(Written(2).function_type, kD);
    EXPECT_EQ(Written(3).function_type, 0);
    EXPECT_EQ(analysis.besterZeitpunkt, -1);
    EXPECT_TRUE(analysis.taktgewichte.empty());
}

TEST_F(AnalysisTest, ANonChordToneLeavesItsOnsetToTheOther) {
    // The first beat sounds F sharp against C-G: the weaker second beat's chord takes the step.
    Score({kIfSharp, kIV}, kQuarter, 1);
    int from = 0;
    Harmonieanalyse analysis(doc.get(), Komp(8), from, 24, Akkordschema::kClassical);
    ASSERT_EQ(analysis.harmonien.GetCount(), 2);
    EXPECT_EQ(analysis.harmonien.ElementAt(0).schemaeintrag, -1);
    EXPECT_GE(analysis.harmonien.ElementAt(1).schemaeintrag, 0);
}

TEST_F(AnalysisTest, OfTwoChordsOnBeatsOfEqualWeightTheEarlierTakesTheStep) {
    // A step of a whole 4/4 bar: the first and third beats sound F sharp against C-G (the sharp holds to
    // the bar line), so the chords of the second and fourth beats, which weigh the same, are left.
    Score({kIfSharp, kIV, kIfSharp, kV7}, kQuarter, 1);
    int from = 0;
    Harmonieanalyse analysis(doc.get(), Komp(16), from, 48, Akkordschema::kClassical);
    ASSERT_EQ(analysis.schritt, 48);
    ASSERT_EQ(analysis.harmonien.GetCount(), 4);
    for (const int j : {0, 2, 3}) {
        EXPECT_EQ(analysis.harmonien.ElementAt(j).schemaeintrag, -1) << j;
    }
    EXPECT_GE(analysis.harmonien.ElementAt(1).schemaeintrag, 0);
    analysis.WriteFunktionen();
    EXPECT_EQ(Written(1).function_type, kS);
    EXPECT_EQ(Written(3).function_type, 0);
}

TEST_F(AnalysisTest, ANonChordToneAloneLeavesTheStepEmpty) {
    Score({kIfSharp, kIV}, kQuarter, 1);
    int from = 0;
    Harmonieanalyse analysis(doc.get(), Komp(4), from, 24, Akkordschema::kClassical);
    ASSERT_EQ(analysis.harmonien.GetCount(), 2);
    EXPECT_EQ(analysis.harmonien.ElementAt(0).schemaeintrag, -1);
    analysis.WriteFunktionen();
    EXPECT_EQ(Written(0).function_type, 0);
    EXPECT_EQ(Written(1).function_type, kS);
}

TEST_F(AnalysisTest, ADistanceOfZeroOrBelowGivesTheDefaultStep) {
    Score({kI, kIV, kV7, kI});
    for (const int distance : {0, -3}) {
        int from = 0;
        Harmonieanalyse analysis(doc.get(), Komp(distance), from, 48, Akkordschema::kClassical);
        EXPECT_EQ(analysis.schritt, 3 * Satzkontext::kDefaultDistance);
        ASSERT_EQ(analysis.harmonien.GetCount(), 4);
        for (int j = 0; j < 4; ++j) {
            EXPECT_GE(analysis.harmonien.ElementAt(j).schemaeintrag, 0) << j;
        }
    }
}

TEST_F(AnalysisTest, WithoutADocumentOnlyTheMembersAreBuilt) {
    int from = 5;
    Harmonieanalyse analysis(nullptr, Komp(0), from, 10, Akkordschema::kJazz);
    EXPECT_EQ(analysis.stil, "_Analyse_");
    EXPECT_EQ(analysis.schritt, 12);
    EXPECT_EQ(analysis.schema, Akkordschema::kJazz);
    EXPECT_TRUE(analysis.harmonien.IsEmpty());
    analysis.WriteFunktionen();
}

TEST_F(AnalysisTest, TheRangeIsNeverWidened) {
    // Only the middle two chords are analysed; the symbols around them stay as they were.
    Score({kI, kIV, kV7, kI});
    int from = 12;
    Harmonieanalyse analysis(doc.get(), Komp(4), from, 36, Akkordschema::kClassical);
    EXPECT_EQ(analysis.start, 12);
    EXPECT_EQ(analysis.ende, 36);
    ASSERT_EQ(analysis.harmonien.GetCount(), 2);
    analysis.WriteFunktionen();
    EXPECT_EQ(Written(0).function_type, 0);
    EXPECT_EQ(Written(1).function_type, kS);
    EXPECT_EQ(Written(2).function_type, kD);
    EXPECT_EQ(Written(3).function_type, 0);
}

TEST_F(AnalysisTest, ASecondSymbolAtOneOnsetIsDeleted) {
    // A key change after symbol 1 puts symbol 2 at the same onset; the analysis removes it.
    Score({kI, kIV, kV7, kI});
    Tonart g;
    g.SetIndex(8);
    StoreFunction(*doc, 4, g, {});
    doc->SetFunktionKey(2, g);
    doc->SetFunktionKey(3, g);
    ASSERT_EQ(doc->GetFunktionCount(), 5);
    int from = 0;
    Harmonieanalyse analysis(doc.get(), Komp(4), from, 48, Akkordschema::kClassical);
    analysis.WriteFunktionen();
    ASSERT_EQ(doc->GetFunktionCount(), 4);
    const std::array<int, 4> expected = {kT, kS, kD, kT};
    for (int n = 0; n < 4; ++n) {
        EXPECT_EQ(Written(n).function_type, expected[static_cast<std::size_t>(n)]) << n;
        EXPECT_EQ(doc->GetFunktionKey(n).GetIndex(), 7) << n;
    }
}

TEST_F(AnalysisTest, EveryCopyOfARepeatedPhraseIsAnalysedAsThePhraseAlone) {
    // Two bars with inversions and sevenths, analysed alone and then repeated 64 times: every copy of the
    // long score must get the harmonies and symbols of the phrase alone, at a step of a quarter (every
    // chord) and of a half note (the stronger beat chosen).
    const std::vector<Chord> phrase = {kI, kIV64, kV65, kI, kI6, kIV, kV43, kI};
    constexpr int kCopies = 64;
    const int phraseLength = static_cast<int>(phrase.size()) * kQuarter;
    struct Analysed {
        std::vector<Harmonie> harmonies;
        std::vector<Symbol> symbols;
    };
    auto analyse = [&](int copies, int distance) {
        doc = std::make_unique<CVarnelDoc>();
        doc->OnNewDocument();
        doc->SetBusy(true);
        std::vector<Chord> chords;
        for (int c = 0; c < copies; ++c) {
            chords.insert(chords.end(), phrase.begin(), phrase.end());
        }
        Score(chords);
        int from = 0;
        Harmonieanalyse analysis(doc.get(), Komp(distance), from, copies * phraseLength,
                                 Akkordschema::kClassical);
        analysis.WriteFunktionen();
        Analysed result;
        for (const Harmonie& h : analysis.harmonien) {
            result.harmonies.push_back(h);
        }
        for (int n = 0; n < doc->GetFunktionCount(); ++n) {
            result.symbols.push_back(Written(n));
        }
        return result;
    };
    for (const int distance : {4, 8}) {
        SCOPED_TRACE(distance);
        const Analysed one = analyse(1, distance);
        const Analysed many = analyse(kCopies, distance);
        ASSERT_EQ(one.symbols.size(), phrase.size());
        ASSERT_EQ(many.symbols.size(), kCopies * one.symbols.size());
        ASSERT_EQ(many.harmonies.size(), kCopies * one.harmonies.size());
        for (std::size_t i = 0; i < many.symbols.size(); ++i) {
            ASSERT_EQ(many.symbols[i], one.symbols[i % one.symbols.size()]) << "symbol " << i;
        }
        for (std::size_t i = 0; i < many.harmonies.size(); ++i) {
            const Harmonie& got = many.harmonies[i];
            const Harmonie& expected = one.harmonies[i % one.harmonies.size()];
            const int copy = static_cast<int>(i / one.harmonies.size());
            ASSERT_EQ(got.zeit, expected.zeit + copy * phraseLength) << "harmony " << i;
            ASSERT_EQ(got.schemaeintrag, expected.schemaeintrag) << "harmony " << i;
            ASSERT_EQ(got.umkehrung, expected.umkehrung) << "harmony " << i;
            ASSERT_EQ(got.zusatzton, expected.zusatzton) << "harmony " << i;
            ASSERT_EQ(got.function_type, expected.function_type) << "harmony " << i;
        }
    }
}

TEST(AnalysisRatingTest, IncompleteSoundsAreRatedByTheirRootAndThird) {
    Akkordschema schema;
    schema.SetSchema(Akkordschema::kClassical).Build(0);
    const Tonleiter c{};
    auto notes = [&c](std::array<int, kVoices> semitones) {
        std::array<Note, kVoices> result{};
        for (std::size_t v = 0; v < result.size(); ++v) {
            result[v].SetFromSemitone(semitones[v], c.minor, 0);
        }
        return result;
    };
    // Entry 0 is the tonic triad.
    const AkkordschemaEintrag& tonic = schema[0];
    const auto octave = Harmonieanalyse::RateEntry(notes({72, 60, 60, 48}), tonic, 0);
    EXPECT_LT(octave.score, -990.0);
    const auto doubledRoot = Harmonieanalyse::RateEntry(notes({76, 72, 60, 48}), tonic, 0);
    EXPECT_DOUBLE_EQ(doubledRoot.score, 0.75);
    EXPECT_EQ(doubledRoot.counters[1], 3);
    EXPECT_EQ(doubledRoot.counters[2], 1);
    const auto foreign = Harmonieanalyse::RateEntry(notes({78, 67, 64, 48}), tonic, 0);
    EXPECT_EQ(foreign.counters[0], 1);
    EXPECT_LT(foreign.score, -990.0);
}

} // namespace
