// Tests of the chord statistics model: loading, list order, back-off and the final harmony.
#include "engine/harmonie/NoteRelations.h"
#include "engine/harmonie/Parameter.h"
#include "engine/motifs/Motiv.h"
#include "engine/statistics/ChordprobModel.h"
#include "model/values/Tonleiter.h"
#include "platform/Random.h"
#include "tests/support/CollidingNames.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

const std::string kFixture = std::string(VARNEL_TEST_DATA_DIR) + "/statistics_data/major.txt";

// Gives one fixed number for every draw.
class FixedRandom : public platform::RandomGenerator {
public:
    explicit FixedRandom(int value) : platform::RandomGenerator(1), value_(value) {}
    int Next() override { return value_; }

private:
    int value_;
};

Tonleiter CMajor() {
    return Tonleiter{0, 0, 0};
}

// Melody notes in C major, octave 4.
constexpr Note kC{1, 4, 0, 0};
constexpr Note kD{2, 4, 0, 0};
constexpr Note kFSharp{4, 4, 1, 0};
constexpr Note kCSharp{1, 4, 1, 0};

std::vector<std::string> Names(const Chordprobliste& list) {
    std::vector<std::string> names;
    for (const Chordprob& entry : list) {
        names.push_back(entry.name);
    }
    return names;
}

class StatisticsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(model_.LoadChordStatistics(kFixture).Ok()); }

    // A section whose harmonies before the last are the named chords (an empty name: a harmony that
    // is no chord of the file) and whose last point carries the melody note in voice 0.
    Parameterliste Section(const std::vector<std::string>& before, const Note& melody) {
        Parameterliste P;
        int time = 0;
        for (const std::string& name : before) {
            Parameter point;
            if (name.empty()) {
                point.Harmonie.function_type = 1;
            } else {
                point.Harmonie = *model_.FindChord(name);
            }
            point.Harmonie.zeit = time;
            point.Harmonie.tonartindex = CMajor().GetIndex();
            time += 48;
            P.Add(point);
        }
        Parameter last;
        last.Choralton[0] = melody;
        P.Add(last);
        return P;
    }

    // The name of the harmony PredictChord wrote into the last point.
    std::string Predict(Parameterliste& P, int strategy = 0, int draw = 0) {
        FixedRandom random(draw);
        const Motiv motif(4);
        const int a = P.GetSize() - 1;
        EXPECT_TRUE(model_.PredictChord(P, CMajor(), a, 480, strategy, motif, 0, random));
        const Harmonie& result = P.ElementAt(a).Harmonie;
        EXPECT_EQ(result.zeit, 480);
        EXPECT_EQ(result.tonartindex, CMajor().GetIndex());
        const std::string* name = model_.FindName(result);
        return name != nullptr ? *name : std::string("?");
    }

    ChordprobModel model_;
};

TEST_F(StatisticsTest, ChordsAreJazzHarmoniesThatCarryTheirTones) {
    ASSERT_TRUE(model_.HasChords());
    const Harmonie& five = *model_.FindChord("V");
    EXPECT_EQ(five.ist_jazz, 1);
    EXPECT_EQ(five.jazz_base, 5);
    EXPECT_EQ(five.schemaeintrag, 0);
    // A chord whose schema entry was set after the prediction is still known by its name.
    Harmonie placed = five;
    placed.schemaeintrag = 4;
    ASSERT_NE(model_.FindName(placed), nullptr);
    EXPECT_EQ(*model_.FindName(placed), "V");
    // The back-off cases below rest on these chord tones in C major.
    Harmonie two = *model_.FindChord("II");
    two.tonartindex = CMajor().GetIndex();
    EXPECT_NE(FindInHarmonie(kFSharp, two, CMajor()), -1);
    for (const char* name : {"I", "IV", "V", "II"}) {
        Harmonie chord = *model_.FindChord(name);
        chord.tonartindex = CMajor().GetIndex();
        EXPECT_EQ(FindInHarmonie(kCSharp, chord, CMajor()), -1) << name;
    }
}

TEST_F(StatisticsTest, ListsAreDescendingAndTiesKeepFileOrder) {
    EXPECT_EQ(model_.GetOrdnung(), 2);
    // II has a chord line but no unconditional probability: it is appended with 0.
    EXPECT_EQ(Names(*model_.FindList("")), (std::vector<std::string>{"I", "V", "IV", "II"}));
    EXPECT_EQ(model_.FindList("")->ElementAt(3).prob, 0.0f);
    // The later, more probable II goes before the two equal ones, which keep their order.
    EXPECT_EQ(Names(*model_.FindList("I")), (std::vector<std::string>{"II", "V", "IV"}));
    EXPECT_EQ(model_.FindList("IV"), nullptr);
}

TEST_F(StatisticsTest, OrderIsTheLongestContext) {
    const struct {
        const char* text;
        int ordnung;
    } cases[] = {
        {"# chords\nI\t1 0   0 0\n# statistics\n\tI\t1\n", 0},
        {"# statistics\n\tI\t1\nI\tI\t1\n", 1},
        {"# statistics\nI,I\tI\t1\n\tI\t1\nI\tI\t1\n", 2},
    };
    for (const auto& c : cases) {
        ChordprobModel model;
        ASSERT_TRUE(model.LoadText(c.text, "case").Ok()) << c.text;
        EXPECT_EQ(model.GetOrdnung(), c.ordnung) << c.text;
    }
}

TEST_F(StatisticsTest, BestChoiceBacksOffToShorterContexts) {
    const struct {
        std::vector<std::string> before;
        Note melody;
        const char* expected;
        const char* why;
    } cases[] = {
        {{"I", "V"}, kC, "I", "longest context"},
        {{"I", ""}, kC, "IV", "an unknown harmony repeats the name found before it"},
        {{"I", "V"}, kD, "V", "I lacks D in both contexts: the unconditional list decides"},
        {{"I", "V"}, kFSharp, "II", "a chord appended with 0 still scores the floor"},
        {{"I", "V"}, kCSharp, "I", "nothing fits: the most probable chord overall"},
        {{}, kC, "I", "the first point has only the empty context"},
        {{"I"}, kD, "II", "one harmony before: the one-name context"},
    };
    for (const auto& c : cases) {
        Parameterliste P = Section(c.before, c.melody);
        EXPECT_EQ(Predict(P), c.expected) << c.why;
    }
}

TEST_F(StatisticsTest, FinalHarmonyOfTheLastPhraseIsTheMostProbable) {
    Parameterliste P = Section({"I", "V"}, kD);
    Parameter& last = P.ElementAt(P.GetSize() - 1);
    last.Choralposition = 1;
    last.Phrasenposition = 1;
    EXPECT_EQ(Predict(P), "I");
    // The end of an earlier phrase is no exception.
    last.Choralposition = 0;
    EXPECT_EQ(Predict(P), "V");
}

TEST_F(StatisticsTest, WeightedChoiceDrawsByProbability) {
    // After I with melody D: II 0.7 and V 0.5 stay (IV lacks D), about 0.58 and 0.42.
    const struct {
        int draw;
        const char* expected;
    } cases[] = {{0, "II"}, {16384, "II"}, {20000, "V"}, {32000, "V"}};
    for (const auto& c : cases) {
        Parameterliste P = Section({"I"}, kD);
        EXPECT_EQ(Predict(P, 1, c.draw), c.expected) << c.draw;
    }
}

TEST_F(StatisticsTest, AModelWithoutListsChangesNothing) {
    Parameterliste P = Section({"I"}, kC);
    FixedRandom random(0);
    const Motiv motif(4);
    ChordprobModel empty;
    EXPECT_FALSE(empty.PredictChord(P, CMajor(), 1, 0, 0, motif, 0, random));
    EXPECT_EQ(P.ElementAt(1).Harmonie, Harmonie{});
}

TEST_F(StatisticsTest, ResetEmptiesTheModelButKeepsTheOrder) {
    model_.SetStilIndex(3);
    EXPECT_EQ(model_.LoadChordStatistics(kFixture).code, ChordStatisticsLoadResult::Code::kAlreadyLoaded);
    model_.Reset();
    EXPECT_FALSE(model_.HasChords());
    EXPECT_EQ(model_.GetStilIndex(), -1);
    EXPECT_EQ(model_.FindList(""), nullptr);
    EXPECT_EQ(model_.GetOrdnung(), 2);
    EXPECT_TRUE(model_.LoadChordStatistics(kFixture).Ok());
}

TEST(StatisticsLoad, MalformedFilesAreRefused) {
    using Code = ChordStatisticsLoadResult::Code;
    const struct {
        const char* text;
        Code code;
    } cases[] = {
        {"", Code::kNoUnconditionalList},
        {"# chords\nI\t1 0   0 0\n# statistics\nI\tI\t1\n", Code::kNoUnconditionalList},
        {"# chords\nI 1 0   0 0\n# statistics\n\tI\t1\n", Code::kMalformedLine},
        {"# statistics\n\tI\t1\nI I 1\n", Code::kMalformedLine},
        {"# statistics\n\tI\t1\nI\t\t1\n", Code::kMalformedLine},
    };
    for (const auto& c : cases) {
        ChordprobModel model;
        const ChordStatisticsLoadResult result = model.LoadText(c.text, "bad.txt");
        EXPECT_EQ(result.code, c.code) << c.text;
        EXPECT_NE(result.message.find("bad.txt"), std::string::npos);
        EXPECT_FALSE(model.HasChords());
        EXPECT_EQ(model.FindList(""), nullptr);
    }
    ChordprobModel model;
    EXPECT_EQ(model.LoadChordStatistics(std::string(VARNEL_TEST_DATA_DIR) + "/statistics_data/none.txt").code,
              Code::kCannotRead);
}

TEST(StatisticsLoad, LinesAreReadLeniently) {
    ChordprobModel model;
    // CR LF, blanks around headers, a long line read in buffer pieces, unreadable numbers as 0, and a
    // chord header after the statistics header reading lines as both kinds.
    const std::string longLine = "\tL\t0.5" + std::string(600, ' ') + "\n";
    const std::string text =
        "  # chords  \r\nI\t1 0   0 0\r\n# statistics\r\n\tI\tx\r\n" + longLine + "# chords\n\tV\t2e400\n";
    ASSERT_TRUE(model.LoadText(text, "lenient.txt").Ok());
    EXPECT_EQ(Names(*model.FindList("")), (std::vector<std::string>{"L", "I", "V"}));
    EXPECT_EQ(model.FindList("")->ElementAt(1).prob, 0.0f);
    EXPECT_EQ(model.FindList("")->ElementAt(2).prob, 0.0f);
}

TEST(StatisticsHash, CadenceFieldsTakeNoPart) {
    Harmonie a;
    a.ist_jazz = 1;
    a.jazz_info1 = "m7";
    Harmonie b = a;
    b.kadenz_nr = 4;
    b.kadenz_wert1 = 2;
    EXPECT_EQ(HashHarmonie(a), HashHarmonie(b));
    b.jazz_info1 = "m9";
    EXPECT_NE(HashHarmonie(a), HashHarmonie(b));
    b = a;
    b.bezifferung.push_back("6");
    EXPECT_NE(HashHarmonie(a), HashHarmonie(b));
}

TEST(StatisticsModels, OneModelPerMode) {
    EXPECT_EQ(&GetChordprobModel(0), &GetChordprobModel(0));
    EXPECT_NE(&GetChordprobModel(0), &GetChordprobModel(1));
}

/// A chord text that a string hash of the form h = 33 h + c gives the same value for every `number` below
/// 2^blocks: `blocks` pairs of letters, "Aa" or "B@" by the number's bits (33 'A' + 'a' = 33 'B' + '@').
std::string TextOfOneHash(std::size_t number, int blocks) {
    std::string text;
    for (int block = 0; block < blocks; ++block) {
        text += (number >> block & 1u) != 0 ? "B@" : "Aa";
    }
    return text;
}

/// Where a file puts the names of a generated statistics file.
enum class NamesAs { kContexts, kChordNames, kChordTexts };

/// A statistics file of `count` names: the contexts of statistics lines, the names of chord lines, or the
/// texts of chord lines (each a chord of its own); every chord and list it names once.
std::string StatisticsOfNames(NamesAs as, const std::vector<std::string>& names) {
    std::string chords = "# chords\nI\t1 0   0 0\n";
    std::string statistics = "# statistics\n\tI\t1\n";
    for (std::size_t i = 0; i < names.size(); ++i) {
        switch (as) {
        case NamesAs::kContexts:
            statistics += names[i] + "\tI\t0.5\n";
            break;
        case NamesAs::kChordNames:
            chords += names[i] + "\t1 0   0 0\n";
            break;
        case NamesAs::kChordTexts:
            chords += "k" + std::to_string(i) + "\t1 0 " + names[i] + "  0 0\n";
            break;
        }
    }
    return chords + statistics;
}

/// Keys passed finding each key of the model's indexes once, on average per key, and the most keys in any
/// one place: keys spread evenly pass about two each and a few at most.
constexpr std::uint64_t kMostPassedPerKey = 4;
constexpr std::uint64_t kMostInOnePlace = 32;

// Reading a statistics file and finding what it names cost about the same per name whatever the names are.
// Over generated files that name contexts, chords or chord texts with names that the standard string hash
// (contexts and chord names) or a hash of the form h = 33 h + c (chord texts) puts in one place of an index
// of their number, with plain names and with both in turn, at n and 8n names:
// - the model holds every context, chord and chord's name the file gives;
// - finding each key of its indexes once passes at most kMostPassedPerKey keys per key on average, and no
//   place holds more than kMostInOnePlace.
TEST(StatisticsLoad, NoNamesMakeReadingOrFindingThemCostly) {
    const struct {
        const char* what;
        NamesAs as;
    } places[] = {{"contexts", NamesAs::kContexts},
                  {"chord names", NamesAs::kChordNames},
                  {"chord texts", NamesAs::kChordTexts}};
    for (const std::size_t count : {std::size_t{250}, std::size_t{2000}}) {
        // The index of contexts or chord names holds one more: the empty context, the chord "I".
        const std::vector<std::string> inOnePlace = NamesInOnePlace(count, PlacesAfter(count + 1));
        for (const NameFamily& family : kNameFamilies) {
            for (const auto& place : places) {
                SCOPED_TRACE(std::string(family.what) + " as " + place.what + ", " + std::to_string(count));
                std::vector<std::string> names;
                for (std::size_t i = 0; i < count; ++i) {
                    const bool colliding = family.colliding(i);
                    if (place.as == NamesAs::kChordTexts) {
                        names.push_back(colliding ? TextOfOneHash(i, 11) : "t" + std::to_string(i));
                    } else {
                        names.push_back(colliding ? inOnePlace[i] : "a" + std::to_string(i));
                    }
                }
                ChordprobModel model;
                ASSERT_TRUE(model.LoadText(StatisticsOfNames(place.as, names), "names.txt").Ok());
                for (std::size_t i = 0; i < count; ++i) {
                    if (place.as == NamesAs::kContexts) {
                        ASSERT_NE(model.FindList(names[i]), nullptr) << names[i];
                        continue;
                    }
                    const std::string name =
                        place.as == NamesAs::kChordNames ? names[i] : "k" + std::to_string(i);
                    const Harmonie* chord = model.FindChord(name);
                    ASSERT_NE(chord, nullptr) << name;
                    if (place.as == NamesAs::kChordTexts) {
                        ASSERT_EQ(chord->jazz_info1, names[i]);
                        ASSERT_NE(model.FindName(*chord), nullptr) << name;
                        ASSERT_EQ(*model.FindName(*chord), name);
                    }
                }
                const platform::IndexSpread spread = model.NameIndexSpread();
                EXPECT_LE(spread.passedFindingEach, kMostPassedPerKey * spread.keys)
                    << spread.keys << " keys";
                EXPECT_LE(spread.mostInOnePlace, kMostInOnePlace) << "the fullest place";
            }
        }
    }
}

// The fuzz corpus keeps such files as seeds: 2,000 contexts the standard hash puts in one place of an index
// of their number, and 2,000 chords of texts that a hash of the form h = 33 h + c gives one value. Reading
// them leaves indexes within the same bounds.
TEST(StatisticsLoad, CorpusSeedsOfCollidingNamesLeaveIndexesOfSmallCost) {
    const std::string corpus = std::string(VARNEL_SOURCE_ROOT) + "/fuzz/statistics_load_fuzz_corpus/";
    for (const char* seed : {"colliding_contexts.txt", "chord_texts_of_one_hash.txt"}) {
        ChordprobModel model;
        ASSERT_TRUE(model.LoadChordStatistics(corpus + seed).Ok()) << seed;
        const platform::IndexSpread spread = model.NameIndexSpread();
        ASSERT_GE(spread.keys, 2000u) << seed;
        EXPECT_LE(spread.passedFindingEach, kMostPassedPerKey * spread.keys) << seed;
        EXPECT_LE(spread.mostInOnePlace, kMostInOnePlace) << seed;
    }
}

} // namespace
