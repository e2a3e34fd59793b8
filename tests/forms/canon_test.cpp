// Tests of the canon composer on a hand-built harmonised section: entry order and lag, the number of
// passes until the canon comes round, the closing pass, the length limit, segments after the section,
// transpositions, and damaged options.
#include "forms/canon/Kanonkomposition.h"
#include "forms/fugue/Fugensatz.h"
#include "model/options/CanonPar.h"
#include "model/options/KompPar.h"
#include "tests/forms/FormsFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstddef>
#include <vector>

namespace {

using namespace formstest;

constexpr int kL = 48; // segment length: one bar of 4/4

class CanonTest : public ::testing::Test {
protected:
    /// The section [lead, lead + 48): four quarters in each voice, after `lead` units of rest.
    void Fill(int leadQuarters = 0) {
        std::array<std::vector<int>, 4> voices{
            std::vector<int>{48, 50, 52, 53}, std::vector<int>{55, 53, 55, 57},
            std::vector<int>{52, 47, 48, 45}, std::vector<int>{36, 43, 36, 41}};
        for (std::vector<int>& voice : voices) {
            voice.insert(voice.begin(), static_cast<std::size_t>(leadQuarters), kRest);
        }
        FillContext(context_, voices);
    }

    int Compose(int start, int end) {
        total_ = -1;
        cycle_ = -1;
        Kanonkomposition composer(context_, komp_, ranges_, canon_, start, end, 0, total_, cycle_);
        return composer.GetPassCount();
    }

    /// Pitch classes of the four quarters of pass p in voice v (-1 rests), after `lead` units.
    std::vector<int> Pass(int v, int p, int lead = 0) const {
        std::vector<int> classes;
        for (int q = 0; q < 4; ++q) {
            const Note& note = context_.stimmen[static_cast<std::size_t>(v)][lead + p * kL + q * kQuarter];
            classes.push_back(note.IsRest() ? -1 : note.GetSemitone(context_.tonleiter) % 12);
        }
        return classes;
    }

    Satzkontext context_;
    KompPar komp_;
    KontrapunktAmbitus ranges_;
    CanonPar canon_;
    int total_ = -1;
    int cycle_ = -1;
};

const std::vector<int> kMelody{0, 2, 4, 5};
const std::vector<int> kBass{0, 7, 0, 5};
const std::vector<int> kRests{-1, -1, -1, -1};

TEST_F(CanonTest, TwoVoicesSingFourPassesAndCloseInTheSectionsLayout) {
    Fill(1);
    canon_.nr_of_voices = 2;
    canon_.voice_cue = {0, 1, 2, 3};
    EXPECT_EQ(Compose(12, 60), 4);
    EXPECT_EQ(total_, 12 + 5 * kL);
    EXPECT_EQ(cycle_, 2 * kL);
    for (const Notenliste& voice : context_.stimmen) {
        ASSERT_EQ(voice.GetSize(), total_);
        EXPECT_TRUE(voice[0].IsRest());
        EXPECT_EQ(voice[0].held, 1) << "every unit of the lead-in is tied";
    }
    // Voice 0 alternates melody and bass line; voice 1 follows one segment later.
    EXPECT_EQ(Pass(0, 0, 12), kMelody);
    EXPECT_EQ(Pass(0, 1, 12), kBass);
    EXPECT_EQ(Pass(1, 0, 12), kRests);
    for (int p = 1; p < 4; ++p) {
        EXPECT_EQ(Pass(1, p, 12), Pass(0, p - 1, 12)) << p;
    }
    // The closing pass: soprano and the bass line as the section has them; the other voices rest.
    EXPECT_EQ(Pass(0, 4, 12), kMelody);
    EXPECT_EQ(Pass(1, 4, 12), kBass);
    EXPECT_EQ(Pass(2, 4, 12), kRests);
    EXPECT_EQ(Pass(3, 1, 12), kRests);
    for (int v = 0; v < 4; ++v) {
        EXPECT_TRUE(InRange(context_.stimmen[static_cast<std::size_t>(v)], ranges_, context_.tonleiter, v))
            << v;
    }
}

TEST_F(CanonTest, TheCanonEndsWhenTheTranspositionComesRound) {
    struct Case {
        int voices;
        int cue;
        int passes;
    };
    const Case cases[] = {{2, 0, 4}, {3, 0, 6}, {4, 7, 16}, {4, 6, 8}, {2, 5, 14}, {3, -5, 15}, {1, 0, 2}};
    for (const Case& c : cases) {
        Fill();
        canon_.nr_of_voices = c.voices;
        canon_.cue_intervall = c.cue;
        EXPECT_EQ(Compose(0, kL), c.passes) << c.voices << " voices, " << c.cue;
        EXPECT_EQ(total_, (c.passes + 1) * kL) << c.voices << " voices, " << c.cue;
    }
}

TEST_F(CanonTest, EachPassIsTransposedFurther) {
    Fill();
    canon_.nr_of_voices = 2;
    canon_.cue_intervall = 7;
    Compose(0, kL);
    for (int p = 0; p < 4; p += 2) {
        std::vector<int> expected;
        for (const int pc : kMelody) {
            expected.push_back((pc + 7 * p) % 12);
        }
        EXPECT_EQ(Pass(0, p), expected) << p;
    }
}

TEST_F(CanonTest, TheLengthLimitCountsThePassAboutToBeWritten) {
    struct Case {
        int maxTime;
        int total;
    };
    // Two voices, cue 0: four passes and the closing pass of one bar each.
    const Case cases[] = {{0, 0}, {1, kL}, {3, 3 * kL}, {4, 4 * kL}, {5, 5 * kL}, {9999, 5 * kL}, {-4, 0}};
    for (const Case& c : cases) {
        Fill();
        canon_.nr_of_voices = 2;
        canon_.max_time = c.maxTime;
        Compose(0, kL);
        EXPECT_EQ(total_, c.total) << c.maxTime;
    }
}

TEST_F(CanonTest, SegmentsAfterTheSectionAreSungAndHeldPastTheMaterial) {
    Fill();
    canon_.nr_of_voices = 2;
    canon_.theme = {0, 1, 0, 0};
    // The material ends with the section: segment 1 lies past it, its voices hold their last unit.
    Compose(0, kL);
    EXPECT_EQ(total_, 5 * kL);
    for (const Notenliste& voice : context_.stimmen) {
        EXPECT_EQ(voice.GetSize(), total_) << "the voices stay aligned";
    }
    EXPECT_EQ(context_.stimmen[0][kL].held, 1);
}

TEST_F(CanonTest, NothingHappensForAnEmptySection) {
    Fill();
    for (const auto& [start, end] : {std::pair{24, 24}, std::pair{30, 20}, std::pair{-12, 24}}) {
        EXPECT_EQ(Compose(start, end), 0);
        EXPECT_EQ(total_, -1);
        EXPECT_EQ(cycle_, -1);
        EXPECT_EQ(context_.stimmen[0].GetSize(), kL);
    }
}

TEST_F(CanonTest, DamagedOptionsAreBroughtIntoRange) {
    struct Case {
        int voices;
        std::array<int, 4> cue;
        std::array<int, 4> theme;
        int interval;
        int passes;
    };
    const Case cases[] = {
        {0, {9, 9, 9, 9}, {0, 0, 0, 0}, 0, 2},                   // one voice, entering in the bass
        {7, {-1, 5, 2, 1}, {-3, 99, 2, 0}, 0, 8},                // four voices
        {4, {0, 1, 2, 3}, {0, 0, 0, 0}, INT_MAX, 16},            // INT_MAX is 7 modulo 12
        {2, {0, 1, 2, 3}, {INT_MIN, INT_MAX, 0, 0}, INT_MIN, 8}, // INT_MIN is -8 modulo 12
    };
    for (const Case& c : cases) {
        Fill();
        canon_.nr_of_voices = c.voices;
        canon_.voice_cue = c.cue;
        canon_.theme = c.theme;
        canon_.cue_intervall = c.interval;
        EXPECT_EQ(Compose(0, kL), c.passes) << c.voices;
        EXPECT_GT(total_, 0);
        for (int v = 0; v < 4; ++v) {
            EXPECT_TRUE(
                InRange(context_.stimmen[static_cast<std::size_t>(v)], ranges_, context_.tonleiter, v))
                << v;
        }
    }
}

} // namespace
