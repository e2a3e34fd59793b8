// The accompaniment renderer on hand-built contexts: the bar plan (repeat and final parts, upbeats,
// ranges inside the piece), each kind of event, the voices that accompany, and what stays silent.
#include "forms/accompaniment/Begleitsatz.h"
#include "model/ranges/Ambitus.h"
#include "tests/forms/AccompanimentFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using accomptest::Chord;
using accomptest::FillContext;
using accomptest::MelodyNote;
using accomptest::Notes;
using accomptest::Pattern;
using accomptest::Pitches;
using accomptest::Sounding;
using Placement = Begleitsatz::Placement;

constexpr int kBar = 48;
constexpr int kAlto = 1;
constexpr int kTenor = 2;
constexpr int kBass = 3;
constexpr int kNoMelody = -1;

// Semitones (middle C = 48).
constexpr int kC4 = 48;
constexpr int kE4 = 52;
constexpr int kF4 = 53;
constexpr int kFSharp4 = 54;
constexpr int kG4 = 55;
constexpr int kA4 = 57;
constexpr int kBFlat4 = 58;
constexpr int kC5 = 60;
constexpr int kE5 = 64;

std::vector<Chord> TonicEveryBar(int bars) {
    std::vector<Chord> chords;
    for (int b = 0; b < bars; ++b) {
        chords.push_back({b * kBar, accomptest::kTonic});
    }
    return chords;
}

/// A pattern with one line for the first accompanying voice in the repeat part and, unless empty,
/// one in the final part.
Begleitpattern OneLine(const std::string& repeatEvents, const std::string& finalEvents = "") {
    std::string xml = "<accompaniment-pattern id=\"t\" beats=\"4\"><repeat-pattern><event-list>" +
                      repeatEvents + "</event-list></repeat-pattern>";
    if (!finalEvents.empty()) {
        xml += "<final-pattern><event-list>" + finalEvents + "</event-list></final-pattern>";
    }
    return Pattern(xml + "</accompaniment-pattern>");
}

/// The placements of a one-bar repeat part laid `count` times from 0.
std::vector<Placement> OneBarRepeats(int count) {
    std::vector<Placement> placements;
    for (int k = 0; k < count; ++k) {
        placements.push_back({false, k * kBar, 1});
    }
    return placements;
}

std::string Degree(int degree, int duration) {
    return "<chord-degree duration=\"" + std::to_string(duration) + "\" degree=\"" + std::to_string(degree) +
           "\"/>";
}

std::string Interval(const char* kind, int interval, int duration) {
    return std::string("<") + kind + " duration=\"" + std::to_string(duration) + "\" interval=\"" +
           std::to_string(interval) + "\"/>";
}

class RenderTest : public ::testing::Test {
protected:
    void Render(const Begleitpattern& pattern, int start, int end, int melody = 0) {
        Begleitsatz satz(context, komp, ranges, start, end, pattern, melody);
        placements = satz.GetPlacements();
    }

    Satzkontext context;
    KompPar komp;
    VariationsAmbitus ranges;
    std::vector<Placement> placements;
};

TEST_F(RenderTest, RepeatPartFillsTheBarsAndTheFinalPartCloseThePiece) {
    const Begleitpattern pattern = OneLine(Degree(1, 48), Degree(2, 96));
    struct Case {
        const char* what;
        int pieceLength;
        std::vector<Placement> placements;
        std::vector<int> alto;
    };
    const int C = kC5;
    std::vector<Placement> sixThenFinal = OneBarRepeats(6);
    sixThenFinal.push_back({true, 288, 2});
    const Case cases[] = {
        {"range reaching the end: six repeats, then the final part",
         8 * kBar,
         sixThenFinal,
         {C, C, C, C, C, C, kE4}},
        {"range ending before the end: eight repeats, no final part",
         10 * kBar,
         OneBarRepeats(8),
         {C, C, C, C, C, C, C, C}},
    };
    for (const Case& c : cases) {
        FillContext(context, 8 * kBar, TonicEveryBar(8), {}, 0, Taktart{4, 4}, 0, c.pieceLength);
        Render(pattern, 0, 8 * kBar);
        EXPECT_EQ(placements, c.placements) << c.what;
        EXPECT_EQ(Pitches(context, kAlto), c.alto) << c.what;
    }
}

TEST_F(RenderTest, LongerPartsAreCutWhereTheRangeOrTheFinalPartBegins) {
    // A three-bar repeat part over seven bars: twice in full, then its first bar only.
    FillContext(context, 8 * kBar, TonicEveryBar(8), {}, 0, Taktart{4, 4}, 0, 9 * kBar);
    Render(OneLine(Degree(1, 48) + Degree(2, 48) + Degree(3, 48)), 0, 7 * kBar);
    EXPECT_EQ(placements, (std::vector<Placement>{{false, 0, 3}, {false, 144, 3}, {false, 288, 1}}));
    EXPECT_EQ(Pitches(context, kAlto), (std::vector<int>{kC5, kE4, kG4, kC5, kE4, kG4, kC5, -1}));

    // A two-bar final part over a one-bar range at the end: laid from the first bar and cut.
    FillContext(context, kBar, TonicEveryBar(1));
    Render(OneLine(Degree(1, 48), Degree(3, 48) + Degree(2, 48)), 0, kBar);
    EXPECT_EQ(placements, (std::vector<Placement>{{true, 0, 1}}));
    EXPECT_EQ(Pitches(context, kAlto), (std::vector<int>{kG4}));
}

TEST_F(RenderTest, PatternBarsStartAtTheFirstBarLineOfTheRange) {
    // The piece has an upbeat of a quarter: its bar lines lie at 12, 60, 108, 156.
    struct Case {
        int start;
        int firstBar; ///< -1: no bar is laid
        int bars;
    };
    const Case cases[] = {
        {0, 12, 4},   // the upbeat stays silent
        {12, 12, 4},  // a range starting on the first bar line
        {60, 60, 3},  // a range starting on a later bar line starts there, not an upbeat later
        {30, 60, 3},  // a range starting inside a bar: silent up to the next bar line
        {61, 108, 2}, //
        {200, -1, 0}, // no bar line left before the end
    };
    const int end = 12 + 4 * kBar;
    for (const Case& c : cases) {
        FillContext(context, end, {{0, accomptest::kTonic}}, {}, 0, Taktart{4, 4}, 12);
        Render(OneLine(Degree(1, 48)), c.start, end);
        if (c.firstBar < 0) {
            EXPECT_TRUE(placements.empty()) << c.start;
            continue;
        }
        ASSERT_FALSE(placements.empty()) << c.start;
        EXPECT_EQ(placements.front().time, c.firstBar) << c.start;
        EXPECT_EQ(Pitches(context, kAlto, c.firstBar, c.firstBar + 1), std::vector<int>{kC5}) << c.start;
        int bars = 0;
        for (const Placement& p : placements) {
            bars += p.bars;
        }
        EXPECT_EQ(bars, c.bars) << c.start;
        if (c.firstBar > c.start) {
            EXPECT_EQ(Notes(context, kAlto, c.start, end).front(),
                      (Sounding{c.start, c.firstBar - c.start, -1}))
                << c.start;
        }
    }
}

TEST_F(RenderTest, ChordDegreesTakeTheirToneNearTheMiddleOfTheRange) {
    // Alto range 45-69, middle 57: every tone within six semitones of it.
    struct Case {
        int degree;
        int pitch;
    };
    const Case cases[] = {{1, kC5}, {2, kE4}, {3, kG4}, {5, kG4}, {0, kC5}, {-3, kC5}};
    for (const Case& c : cases) {
        FillContext(context, kBar, TonicEveryBar(1));
        Begleitpattern pattern = OneLine(Degree(1, 48));
        // Values a file cannot give reach the renderer from code.
        pattern.repeatPattern.lists[0].DeleteAll();
        pattern.repeatPattern.lists[0].Add({48, Patternereignis::kChordDegree, 0, c.degree});
        Render(pattern, 0, kBar);
        EXPECT_EQ(Pitches(context, kAlto), std::vector<int>{c.pitch}) << "degree " << c.degree;
    }
    // The bass (21-50, middle 35.5) takes the root an octave and a half lower.
    FillContext(context, kBar, TonicEveryBar(1));
    Render(Pattern("<p><repeat-pattern><event-list><rest duration=\"48\"/></event-list><event-list>"
                   "<rest duration=\"48\"/></event-list><event-list>" +
                   Degree(1, 48) + "</event-list></repeat-pattern></p>"),
           0, kBar);
    EXPECT_EQ(Pitches(context, kBass), std::vector<int>{36});
}

TEST_F(RenderTest, MelodicIntervalsStepFromThePreviousNoteAndMeetTheNewHarmony) {
    struct Case {
        const char* what;
        int row;         ///< harmony from unit 24 on
        int interval;    ///< from E4, the chord's third
        int melodyPitch; ///< the melody at unit 24 (-1 none)
        int pitch;
    };
    const Case cases[] = {
        {"same chord: a passing note stays", accomptest::kTonic, 1, -1, kF4},
        {"same chord: the target", accomptest::kTonic, 2, -1, kG4},
        {"new chord without the target: one step up", accomptest::kSubdominant, 2, -1, kA4},
        {"neither target nor the step above: one step below the target", accomptest::kFlatSeventh, 2, -1,
         kF4},
        {"the step above takes the chord tone's alteration", accomptest::kFlatSeventh, 3, -1, kBFlat4},
        {"a chord tone of that step gives its alteration", accomptest::kDoubleDominant, 1, -1, kFSharp4},
        {"the melody's note of that step wins", accomptest::kDoubleDominant, 1, kF4, kF4},
    };
    for (const Case& c : cases) {
        std::vector<MelodyNote> melody;
        if (c.melodyPitch >= 0) {
            melody.push_back({24, 24, c.melodyPitch});
        }
        FillContext(context, kBar, {{0, accomptest::kTonic}, {24, c.row}}, melody);
        Render(OneLine(Degree(2, 24) + Interval("melodic-interval", c.interval, 24)), 0, kBar);
        EXPECT_EQ(Pitches(context, kAlto), (std::vector<int>{kE4, c.pitch})) << c.what;
    }
}

TEST_F(RenderTest, HarmonicIntervalsCountChordTonesAndStayInTheRange) {
    struct Case {
        int interval; ///< from G4, the fifth of the tonic
        int pitch;
    };
    const Case cases[] = {
        {-2, kC4}, // passes the third and gives the root below
        {-1, kE4},  {1, kC5},  {2, kE5},
        {0, kG4},   {-3, kG4}, // G3 lies below the alto's range and is raised an octave
        {28, kC5},             // far above the range, lowered until it fits
        {-28, kE4},            // far below it, raised
    };
    for (const Case& c : cases) {
        FillContext(context, kBar, TonicEveryBar(1));
        Render(OneLine(Degree(3, 12) + Interval("harmonic-interval", c.interval, 36)), 0, kBar);
        EXPECT_EQ(Pitches(context, kAlto), (std::vector<int>{kG4, c.pitch})) << c.interval;
    }
}

TEST_F(RenderTest, IntervalsBuildOnTheNoteBeforeTheRangeAndNeedOne) {
    // The alto sings C5 in the first bar; the range is the second bar.
    FillContext(context, 2 * kBar, TonicEveryBar(2));
    Note c5;
    for (int u = 0; u < kBar; ++u) {
        c5.SetFromSemitone(kC5, 0, u > 0 ? 1 : 0);
        context.stimmen[kAlto].SetAt(u, c5);
    }
    Render(OneLine(Interval("harmonic-interval", 1, 48)), kBar, 2 * kBar);
    EXPECT_EQ(Pitches(context, kAlto), (std::vector<int>{kC5, kE5}));

    // Without any note before it the event leaves the silence.
    FillContext(context, kBar, TonicEveryBar(1));
    Render(OneLine(Interval("melodic-interval", 1, 24) + Degree(1, 24)), 0, kBar);
    EXPECT_EQ(Notes(context, kAlto), (std::vector<Sounding>{{0, 24, -1}, {24, 24, kC5}}));
}

TEST_F(RenderTest, EqualEventsInARowAreSeparateNotes) {
    FillContext(context, kBar, TonicEveryBar(1));
    Render(OneLine(Degree(1, 24) + Degree(1, 24)), 0, kBar);
    EXPECT_EQ(Notes(context, kAlto), (std::vector<Sounding>{{0, 24, kC5}, {24, 24, kC5}}));
}

TEST_F(RenderTest, LinesGoToTheVoicesOtherThanTheMelodyAndLeftOutVoicesEndSilent) {
    const Begleitpattern four =
        Pattern("<p><repeat-pattern><event-list>" + Degree(1, 48) + "</event-list><event-list>" +
                Degree(2, 48) + "</event-list><event-list>" + Degree(3, 48) + "</event-list><event-list>" +
                Degree(1, 48) + "</event-list></repeat-pattern></p>");
    struct Case {
        const char* what;
        int melody;
        int voices;
        int narrow;
        std::vector<std::vector<int>> pitches; ///< voices 0-3
    };
    const std::vector<int> melody{kE5};
    const Case cases[] = {
        // Soprano, alto, tenor and bass ranges have their middles at 64.5, 57, 45 and 35.5.
        {"no melody: line i in voice i", kNoMelody, 4, 0, {{kC5}, {kE4}, {43}, {36}}},
        {"no melody, given as 4", 4, 4, 0, {{kC5}, {kE4}, {43}, {36}}},
        {"melody in the soprano", 0, 4, 0, {melody, {kC5}, {40}, {31}}},
        {"melody in the tenor", 2, 4, 0, {{kC5}, {kE4}, melody, {31}}},
        {"three voices, not narrow: the alto stays silent", 0, 3, 0, {melody, {-1}, {40}, {31}}},
        {"three voices, narrow: the tenor stays silent", 0, 3, 1, {melody, {kC5}, {-1}, {31}}},
    };
    for (const Case& c : cases) {
        const bool hasMelody = c.melody >= 0 && c.melody < 4;
        FillContext(context, kBar, TonicEveryBar(1),
                    hasMelody ? std::vector<MelodyNote>{{0, 48, kE5}} : std::vector<MelodyNote>{},
                    hasMelody ? c.melody : 0);
        komp.nr_of_voices = c.voices;
        komp.narrow = c.narrow;
        Render(four, 0, kBar, c.melody);
        for (int v = 0; v < 4; ++v) {
            EXPECT_EQ(Pitches(context, v), c.pitches[static_cast<std::size_t>(v)])
                << c.what << ", voice " << v;
        }
    }
}

TEST_F(RenderTest, ChordTonesAreVoicedTogetherWithTheSoundingVoices) {
    // Alto and tenor hold chord tones, the bass too; over the tonic with E5 in the melody.
    const std::string whole = "<chord-tone duration=\"48\"/>";
    const Begleitpattern chords =
        Pattern("<p><repeat-pattern><event-list>" + whole + "</event-list><event-list>" + whole +
                "</event-list><event-list>" + whole + "</event-list></repeat-pattern></p>");
    FillContext(context, 2 * kBar, {{0, accomptest::kTonic}, {kBar, accomptest::kDominant}},
                {{0, 48, kE5}, {48, 48, 62}});
    TonsatzAmbitus setting;
    Begleitsatz satz(context, komp, setting, 0, 2 * kBar, chords, 0);
    for (int bar = 0; bar < 2; ++bar) {
        for (int v = kAlto; v <= kBass; ++v) {
            const std::vector<Sounding> notes = Notes(context, v, bar * kBar, (bar + 1) * kBar);
            ASSERT_EQ(notes.size(), 1u) << "voice " << v << ", bar " << bar;
            const int pitch = notes.front().pitch;
            EXPECT_TRUE(accomptest::IsChordTone(context, bar * kBar, pitch))
                << "voice " << v << ", bar " << bar;
            EXPECT_GE(pitch, setting.min_pitch[static_cast<std::size_t>(v)]);
            EXPECT_LE(pitch, setting.max_pitch[static_cast<std::size_t>(v)]);
        }
    }
    // The bass takes the bass tone: the roots C and G.
    EXPECT_EQ(Pitches(context, kBass)[0] % 12, 0);
    EXPECT_EQ(Pitches(context, kBass)[1] % 12, 7);

    // A chord-tone line beside a fixed chord degree: the degree's note stays, the search voices around it.
    FillContext(context, kBar, TonicEveryBar(1), {{0, 48, kE5}});
    Begleitsatz beside(context, komp, setting, 0, kBar,
                       Pattern("<p><repeat-pattern><event-list>" + Degree(3, 48) +
                               "</event-list><event-list>" + whole + "</event-list><event-list>" + whole +
                               "</event-list></repeat-pattern></p>"),
                       0);
    EXPECT_EQ(Pitches(context, kAlto), std::vector<int>{kG4});
    EXPECT_TRUE(accomptest::IsChordTone(context, 0, Pitches(context, kTenor)[0]));
    EXPECT_EQ(Pitches(context, kBass)[0] % 12, 0);

    // A chord tone where the part before left a note sounding (laid whole past its last bar) voices
    // the new harmony instead of repeating that note.
    FillContext(context, 2 * 36, {{0, accomptest::kTonic}, {36, accomptest::kFlatSeventh}}, {{0, 72, kE5}}, 0,
                Taktart{3, 4});
    Begleitsatz overhang(context, komp, setting, 0, 72,
                         OneLine("<chord-tone duration=\"24\"/><chord-tone duration=\"24\"/>",
                                 "<chord-tone duration=\"36\"/>"),
                         0);
    ASSERT_EQ(overhang.GetPlacements(), (std::vector<Placement>{{false, 0, 1}, {true, 36, 1}}));
    const std::vector<Sounding> alto = Notes(context, kAlto);
    ASSERT_EQ(alto.size(), 3u);
    EXPECT_EQ(alto[2].time, 36);
    EXPECT_TRUE(accomptest::IsChordTone(context, 36, alto[2].pitch)) << alto[2].pitch;

    // No voicing fits the ranges: the silence stays.
    FillContext(context, kBar, TonicEveryBar(1), {{0, 48, kE5}});
    setting.min_pitch[kAlto] = 61;
    setting.max_pitch[kAlto] = 62;
    Begleitsatz none(context, komp, setting, 0, kBar, chords, 0);
    EXPECT_EQ(Pitches(context, kAlto), std::vector<int>{-1});
}

TEST_F(RenderTest, NothingIsLaidWithoutRangeOrHarmonies) {
    const Begleitpattern pattern = OneLine(Degree(1, 48));
    // An empty or reversed range changes nothing, not even the silence.
    FillContext(context, kBar, TonicEveryBar(1), {{0, 48, kE5}});
    for (int v = kAlto; v <= kBass; ++v) {
        Note c;
        for (int u = 0; u < kBar; ++u) {
            c.SetFromSemitone(kC4, 0, u > 0 ? 1 : 0);
            context.stimmen[static_cast<std::size_t>(v)].SetAt(u, c);
        }
    }
    for (const auto& [start, end] : {std::pair{24, 24}, std::pair{30, 10}}) {
        Render(pattern, start, end);
        EXPECT_TRUE(placements.empty());
        EXPECT_EQ(Pitches(context, kAlto), std::vector<int>{kC4});
    }
    // Without harmonies the range is silenced and nothing sounds in it; the melody keeps its notes.
    FillContext(context, kBar, {}, {{0, 48, kE5}});
    Render(pattern, 0, kBar);
    EXPECT_EQ(Pitches(context, kAlto), std::vector<int>{-1});
    EXPECT_EQ(Pitches(context, 0), std::vector<int>{kE5});
}

} // namespace
