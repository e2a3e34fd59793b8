// Tests of the cadence check's melody: phrase starts, harmony time points and the melody patterns it
// samples the way the harmoniser does.
#include "tools/cadencecheck/ChoraleMelody.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// C major, an upbeat of a quarter; a phrase ending on a half-note G with a fermata, a rest, then a
// phrase ending on a half-note C with a fermata.
ChoraleMelody TwoPhrases(int tonic = 0) {
    return ChoraleMelody({{0, 12, 60, false},
                          {12, 12, 62, false},
                          {24, 6, 64, false},
                          {30, 6, 65, false},
                          {36, 24, 67, true},
                          {60, 12, -1, false},
                          {72, 12, 69, false},
                          {84, 24, 72, true}},
                         tonic, false, 12);
}

TEST(CadenceCheckMelody, TimePointsFollowTheFirstBarLineAndPhrasesKeepTheRestAfterAFermata) {
    const ChoraleMelody melody = TwoPhrases();
    const std::vector<int> expected{0, 12, 24, 36, 48, 60, 72, 84, 96};
    EXPECT_EQ(melody.TimePoints(4), expected);
    EXPECT_EQ(melody.FermataElements(), (std::vector<int>{4, 7}));
    EXPECT_EQ(melody.PhraseStartOf(36), 0);
    // The rest at 60 still belongs to the first phrase.
    EXPECT_EQ(melody.PhraseStartOf(84), 72);
}

TEST(CadenceCheckMelody, PatternsSampleEveryEighthAndFindTheFermataOfTheirPhrase) {
    const struct {
        int t;
        int tonic;
        std::vector<int> tones;
        int fermata;
        bool lastPhrase;
    } cases[] = {
        {12, 0, {2, 2, 4, 5, 7, 7, 7, 7, -1, -1, 9, 9, 0, 0, 0, 0}, 4, false},
        {72, 0, {9, 9, 0, 0, 0, 0}, 2, true},
        // A minor: pitch classes count from A.
        {72, 9, {0, 0, 3, 3, 3, 3}, 2, true},
    };
    for (const auto& c : cases) {
        bool lastPhrase = !c.lastPhrase;
        const Tonmuster pattern = TwoPhrases(c.tonic).BuildPattern(c.t, 6, lastPhrase);
        EXPECT_EQ(pattern.tones, c.tones) << c.t;
        EXPECT_EQ(pattern.marks, std::vector<unsigned>(c.tones.size(), 0u)) << c.t;
        EXPECT_EQ(pattern.fermata, c.fermata) << c.t;
        EXPECT_EQ(lastPhrase, c.lastPhrase) << c.t;
    }
}

TEST(CadenceCheckMelody, ReadsTheSopranoOfACorpusChoraleAndRefusesAMissingFile) {
    std::string error;
    EXPECT_FALSE(ChoraleMelody::Read(std::filesystem::path(VARNEL_TEST_DATA_DIR) / "no_such.json", error));
    EXPECT_FALSE(error.empty());
    const std::filesystem::path file = std::filesystem::path(VARNEL_CORPUS_DIR) / "chorales" / "chor001.json";
    if (!std::filesystem::exists(file)) {
        GTEST_SKIP() << "no corpus";
    }
    const auto melody = ChoraleMelody::Read(file, error);
    ASSERT_TRUE(melody) << error;
    EXPECT_FALSE(melody->IsMinor());
    EXPECT_FALSE(melody->FermataElements().empty());
    // G major: the first note, G, is the tonic.
    bool lastPhrase = false;
    EXPECT_EQ(melody->BuildPattern(0, 6, lastPhrase).tones.front(), 0);
}

} // namespace
