// Tests of rhythmic playing-in: the rules without a document, and recordings written into a score.
#include "document/Recording.h"
#include "model/app/CMainFrame_t.h"
#include "tests/document/DocumentFixture.h"
#include "tests/support/RecordingTune.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

// ---- Rules without a document ----

TEST(RecordingRulesTest, QuantizeSnapsToNoteValuesShorterOnATie) {
    // Lengths halfway between two values go to the shorter: 15 lies between 12 and 18 and gives
    // 12, while 16 gives 18. Anything under 3 is raised to 3. Beyond 78 the length is nearly kept,
    // with 79 going to 80 and 500 staying.
    const struct {
        int length;
        int expected;
    } cases[] = {
        {0, 3},   {4, 3},   {5, 6},   {15, 12}, {16, 18}, {30, 24}, {42, 36},
        {60, 48}, {61, 72}, {78, 72}, {79, 80}, {81, 82}, {96, 96}, {500, 500},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QuantizeRecordedLength(c.length), c.expected) << c.length;
    }
}

TEST(RecordingRulesTest, FloorPlainLengthTakesThePlainValueBelow) {
    // The plain values double from 3 to 192. A length takes the largest one that does not exceed
    // it, so 191 falls to 96; shorter input is raised to 3 and longer input is capped at 192.
    const struct {
        int length;
        int expected;
    } cases[] = {{0, 3},   {2, 3},   {3, 3},    {5, 3},     {9, 6},    {18, 12},
                 {36, 24}, {72, 48}, {191, 96}, {192, 192}, {999, 192}};
    for (const auto& c : cases) {
        EXPECT_EQ(FloorPlainLength(c.length), c.expected) << c.length;
    }
}

TEST(RecordingRulesTest, ThresholdsByTheirChoiceIndex) {
    // Index 0 switches the rule off, and indexes 1 to 5 run from the whole note down to the
    // sixteenth. A dotted threshold is one and a half times the rest threshold beside it, rounded
    // down at the end: 4.5 becomes 4. Indexes outside the range behave like 0.
    const int rests[] = {recording::kNoThreshold, 48, 24, 12, 6, 3, recording::kNoThreshold};
    const int dotted[] = {recording::kNoThreshold, 72, 36, 18, 9, 4, recording::kNoThreshold};
    for (int index = 0; index <= 6; ++index) {
        EXPECT_EQ(recording::ShortestRestLength(index), rests[index]) << index;
        EXPECT_EQ(recording::ShortestDottedLength(index), dotted[index]) << index;
    }
    EXPECT_EQ(recording::ShortestRestLength(-1), recording::kNoThreshold);
}

TEST(RecordingRulesTest, GridFromTheTappedBeatTheFirstIntervalOrHalfASecond) {
    const std::vector<RecordedEvent> none;
    const std::vector<RecordedEvent> first = {{60, 400, 500}, {62, 100, 900}};
    // The grid is the length of a sixteenth in milliseconds: the beat divided by the sixteenths it
    // holds, rounded to the nearest. A beatMs of -1 means that no beat was tapped, and then the
    // first interval, here 500, is taken as one beat. The second interval of 900 must have no
    // influence.
    const struct {
        int beatUnit;
        int beatMs;
        const std::vector<RecordedEvent>* events;
        int expected;
    } cases[] = {
        {2, -1, &first, 125}, // crotchet: the first interval is one beat of 4 sixteenths
        {2, -1, &none, 125},  // nothing played: 500 ms a beat
        {2, 600, &first, 150}, {0, 1000, &first, 63}, // semibreve: 16 sixteenths, (1000 + 8) / 16
        {1, -1, &first, 63},                          // minim: (500 + 4) / 8
        {3, 2, &none, 2},                             // at least 2
        {9, -1, &first, 125},                         // an unknown unit counts as a crotchet
    };
    for (const auto& c : cases) {
        EXPECT_EQ(recording::RecordingGrid(c.beatUnit, c.beatMs, *c.events), c.expected)
            << c.beatUnit << " " << c.beatMs;
    }
}

std::array<std::int8_t, 12> Preferences(int c, int d, int f, int g, int a) {
    // The five entries set are the black keys, counted in semitones; the parameters carry the
    // letter of the white key below. 1 asks for a sharp, -1 for a flat and 0 leaves the choice to
    // the key signature. White keys stay 0.
    std::array<std::int8_t, 12> p{};
    p[1] = static_cast<std::int8_t>(c);
    p[3] = static_cast<std::int8_t>(d);
    p[6] = static_cast<std::int8_t>(f);
    p[8] = static_cast<std::int8_t>(g);
    p[10] = static_cast<std::int8_t>(a);
    return p;
}

TEST(RecordingRulesTest, SpellingFollowsKeyPreferenceAndSignature) {
    const auto sharps = Preferences(1, 1, 1, 1, 1);
    const auto flatC = Preferences(-1, 1, 1, 1, 1);
    const auto none = Preferences(0, 0, 0, 0, 0);
    // Letters count from C as 0 to B as 6. The written value is the departure from the key
    // signature, not from the natural note: B natural in F major is 1, as the signature has
    // already lowered the B. In the D major case, pitch class 3 lies one semitone above the tonic
    // 2, so entry 1 of the preferences decides and gives E flat.
    const struct {
        const char* what;
        int accidentals;
        int tonic;
        int pc;
        const std::array<std::int8_t, 12>* preference;
        int letter;
        int written;
    } cases[] = {
        {"C major, E", 0, 0, 4, &sharps, 2, 0},
        {"C major, C sharp", 0, 0, 1, &sharps, 0, 1},
        {"C major, D flat by preference", 0, 0, 1, &flatC, 1, -1},
        {"F major, B natural (raised B flat)", -1, 5, 11, &sharps, 6, 1},
        {"F major, B flat in the key", -1, 5, 10, &sharps, 6, 0},
        {"G major, F natural (lowered F sharp)", 1, 7, 5, &none, 3, -1},
        {"D major, preference read relative to the tonic", 2, 2, 3, &flatC, 2, -1},
        {"C major, no preference: sharps", 0, 0, 8, &none, 4, 1},
        {"E flat major, no preference: flats", -3, 3, 6, &none, 4, -1},
    };
    for (const auto& c : cases) {
        int8_t key[7];
        std::fill(key, key + 7, int8_t{0});
        // The letters in the order in which signatures add them: F, C, G, D, A, E, B for sharps
        // and the reverse for flats. As the count is negative for flats, at most one of the two
        // loops below runs.
        const int sharpOrder[7] = {3, 0, 4, 1, 5, 2, 6};
        const int flatOrder[7] = {6, 2, 5, 1, 4, 0, 3};
        for (int k = 0; k < c.accidentals; ++k) {
            key[sharpOrder[k]] = 1;
        }
        for (int k = 0; k < -c.accidentals; ++k) {
            key[flatOrder[k]] = -1;
        }
        const RecordedSpelling s = SpellRecordedPitchClass(c.pc, key, c.tonic, c.accidentals, *c.preference);
        EXPECT_EQ(s.letter, c.letter) << c.what;
        EXPECT_EQ(s.written, c.written) << c.what;
    }
}

TEST(RecordingRulesTest, EchoPitchAndStaffLine) {
    const auto sharps = Preferences(1, 1, 1, 1, 1);
    const auto flats = Preferences(-1, -1, -1, -1, -1);
    // Echo pitches count staff steps from middle C, key 60, so an octave is 7 steps: B just below
    // is -1 and the B under that is -8. The alteration is 1 for flat, 2 for natural and 3 for
    // sharp.
    EXPECT_EQ(SpellEchoPitch(60, sharps).pitch, 0);
    EXPECT_EQ(SpellEchoPitch(60, sharps).alteration, 2);
    EXPECT_EQ(SpellEchoPitch(61, sharps).pitch, 0);
    EXPECT_EQ(SpellEchoPitch(61, sharps).alteration, 3);
    EXPECT_EQ(SpellEchoPitch(61, flats).pitch, 1);
    EXPECT_EQ(SpellEchoPitch(61, flats).alteration, 1);
    EXPECT_EQ(SpellEchoPitch(59, sharps).pitch, -1);
    EXPECT_EQ(SpellEchoPitch(47, sharps).pitch, -8);
    EXPECT_EQ(SpellEchoPitch(82, flats).pitch, 13); // B flat 5

    const struct {
        int key;
        int alteration;
        int letter;
        int voice;
        int line;
    } lines[] = {
        {60, 0, 0, 0, 8},  {60, 0, 0, 3, 20},  {59, 0, 6, 1, 7}, {60, 1, 6, 0, 7}, // B sharp below middle C
        {59, -1, 0, 0, 8},                                                         // C flat
        {96, 0, 0, 0, 22}, {108, 0, 0, 0, 22},                                     // moved down by octaves
        {24, 0, 0, 2, 6},  {12, 0, 0, 2, 6},                                       // moved up
    };
    for (const auto& l : lines) {
        EXPECT_EQ(RecordedStaffLine(l.key, l.alteration, l.letter, l.voice), l.line)
            << l.key << " " << l.voice;
    }
}

std::vector<RecordedEvent> Steady(int count, std::uint32_t interval) {
    return std::vector<RecordedEvent>(static_cast<std::size_t>(count),
                                      RecordedEvent{60, interval - 20, interval});
}

TEST(RecordingRulesTest, TempoTrackingCorrectionsAndTies) {
    // The first five events only supply evidence, and the sixth is the first to be rescaled. The
    // expected values are the interval times the old grid over the new one: 412 x 100 / 103 = 400,
    // 412 x 99 / 101 = 404 when rounded, and 12 x 5 / 6 = 10.
    const struct {
        const char* what;
        int grid;
        std::uint32_t interval;
        std::uint32_t sixth;
    } cases[] = {
        // k 0 costs 4 x 2^2 per event, +1 and -1 cost nothing: the earlier, +1, wins.
        {"tie between +1 and -1", 5, 12, 10},
        {"steps of 3 while the grid is at least 100", 100, 412, 400},
        {"steps of 2 below 100", 99, 412, 404},
        {"a steady tempo keeps its grid", 125, 500, 500},
    };
    for (const auto& c : cases) {
        std::vector<RecordedEvent> events = Steady(6, c.interval);
        AdaptRecordedTempo(events, c.grid);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(events[static_cast<std::size_t>(i)].interval, c.interval) << c.what;
        }
        EXPECT_EQ(events[5].interval, c.sixth) << c.what;
    }
}

TEST(RecordingRulesTest, TempoTrackingFollowsASteadyAccelerando) {
    std::vector<RecordedEvent> events;
    for (std::uint32_t i = 0; i < 40; ++i) {
        // The tempo rises by 4 ms a note, from 500 ms down to 500 - 4 x 39 = 344. Each note is
        // held 50 ms short of its interval.
        const std::uint32_t interval = 500 - 4 * i;
        events.push_back({60, interval - 50, interval});
    }
    AdaptRecordedTempo(events, 125);
    // The played intervals fall from 500 to 344 ms; followed, they stay within a quarter note's snap.
    for (const RecordedEvent& e : events) {
        // Left alone, the last interval would be 344 / 125 = 2.75 sixteenths and no longer a
        // quarter. The held times have to be scaled along with the intervals, or notes would seem
        // to be released at the wrong point of the beat.
        EXPECT_NEAR(e.interval, 500, 25);
        EXPECT_NEAR(e.held, 450, 40);
    }
}

// ---- Recordings written into a score ----

class CountingWindow : public EinspielenWindow {
public:
    // Counts the calls so that a test can tell that the window is refreshed on a change of state
    // and not on every key.
    void UpdateStatus() override { ++updates; }
    // The window is a member of the fixture, so there is nothing to free here.
    void Destroy() override {}
    int updates = 0;
};

/// A score, a main frame with default preferences and a window state as the opened window has it.
class RecordingTest : public DocumentTest {
protected:
    RecordingTest() {
        // The state waits for the first key, which moves it on to playing in. With accept at 0 a
        // finished recording would be thrown away.
        frame.GetEinspielen().state = EinspielenState::kSetTempo;
        frame.GetEinspielen().accept = 1;
        frame.GetEinspielen().window = &window;
    }

    /// Plays the keys: each (key, onset ms, held ms), then finishes at `index` of voice `voice`.
    void Play(const std::vector<std::array<int, 3>>& notes, int voice = 0, int index = -1,
              bool release = true) {
        // Nothing reaches the score until FinishRecording, so a default index is worked out at the
        // end and means appending to the voice. A release is sent before the next key goes down;
        // tests of overlapping keys call the recorder directly.
        doc->StartRecording(voice, &frame);
        for (std::size_t n = 0; n < notes.size(); ++n) {
            const auto& [key, onset, held] = notes[n];
            doc->RecordNoteOn(key, 1000 + onset);
            // With release set to false, the last key is the one that stays down when the
            // recording is finished.
            if (release || n + 1 < notes.size()) {
                doc->RecordNoteOff(key, 1000 + onset + held);
            }
        }
        doc->FinishRecording(index < 0 ? doc->GetNotePauseCount(voice) : index);
    }

    /// Evenly played notes: `count` keys `interval` ms apart, each held `held` ms.
    static std::vector<std::array<int, 3>> Even(int count, int interval, int held, int key = 60) {
        std::vector<std::array<int, 3>> notes;
        for (int n = 0; n < count; ++n) {
            notes.push_back({key, n * interval, held});
        }
        return notes;
    }

    /// Voice v as "n<length>" for notes and "r<length>" for rests.
    std::string Voice(int v = 0) const {
        // An empty voice gives an empty string, which the tests use to show that a voice was left
        // alone.
        std::string text;
        for (int i = 0; i < doc->GetNotePauseCount(v); ++i) {
            const CNotePause& e = doc->GetNotePause(v, i);
            text +=
                (text.empty() ? "" : " ") + std::string(e.IsRest() ? "r" : "n") + std::to_string(e.length);
        }
        return text;
    }

    std::vector<unsigned> BarLines() const {
        std::vector<unsigned> times;
        for (int i = 0; i < doc->GetTaktstrichCount(); ++i) {
            times.push_back(doc->GetTaktstrichTime(i));
        }
        return times;
    }

    CMainFrame_t frame;
    CountingWindow window;
};

TEST_F(RecordingTest, FourEvenQuartersBecomeFourQuarterNotes) {
    Play(Even(4, 500, 450));
    // The first interval of 500 ms counts as a crotchet of four sixteenths, so the grid is 125 ms.
    // A sixteenth is 3 units, which makes each interval 12. The last note goes by its held time:
    // 450 ms are 10.8 units and snap to 12.
    EXPECT_EQ(recording::RecordingGrid(2, -1, doc->GetRecordedEvents()), 125);
    EXPECT_EQ(Voice(), "n12 n12 n12 n12");
    EXPECT_TRUE(doc->IsModified());
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(doc->GetNotePause(0, i).line, 8);
        EXPECT_EQ(doc->GetNotePause(0, i).accidental, 0);
    }
}

TEST_F(RecordingTest, ShortestRestAndShortestDottedNote) {
    // A note held for 200 of 500 ms lasts 4.8 units and snaps to an eighth, leaving a gap of 6.
    // Index 4 allows rests from 6 units up, so the gap is written; index 3 asks for 12, so it goes
    // to the note. An interval of 750 ms is 18 units, a dotted quarter, and index 3 is just low
    // enough to keep it.
    const struct {
        const char* what;
        int pause;
        int note;
        std::vector<std::array<int, 3>> notes;
        const char* voice;
    } cases[] = {
        // Staccato quarters: without rests every note lasts to the next onset.
        // The last note lasts as long as it was held.
        {"Pause none", 0, 0, Even(3, 500, 200), "n12 n12 n6"},
        {"Pause quaver keeps an eighth rest", 4, 0, Even(3, 500, 200), "n6 r6 n6 r6 n6"},
        {"Pause crotchet folds the eighth rest in", 3, 0, Even(3, 500, 200), "n12 n12 n6"},
        // A dotted quarter between two quarters: with "Note" none it is floored to a quarter.
        {"Note none", 0, 0, {{60, 0, 450}, {62, 500, 700}, {64, 1250, 450}}, "n12 n12 n12"},
        {"Note crotchet keeps the dotted quarter",
         0,
         3,
         {{60, 0, 450}, {62, 500, 700}, {64, 1250, 450}},
         "n12 n18 n12"},
    };
    for (const auto& c : cases) {
        // The frame keeps its settings when the document is replaced, so each case sets both
        // thresholds.
        doc->OnNewDocument();
        frame.GetMusikIO().shortestRest = c.pause;
        frame.GetMusikIO().shortestDotted = c.note;
        Play(c.notes);
        EXPECT_EQ(Voice(), c.voice) << c.what;
    }
}

TEST_F(RecordingTest, TheLastNoteStillHeldLastsOneBeat) {
    const struct {
        int beatUnit;
        const char* voice;
    } cases[] = {{2, "n12 n12"}, {1, "n12 n24"}, {3, "n12 n6"}};
    for (const auto& c : cases) {
        doc->OnNewDocument();
        frame.GetEinspielen().beatUnit = c.beatUnit;
        // Keeps a quarter at 500 ms in every case: a minim beat of 1000, a quaver beat of 250, or
        // the first interval itself. The first note is therefore 12 each time, and just the
        // unreleased one follows the beat unit.
        frame.GetEinspielen().beatMs = c.beatUnit == 2 ? -1 : (c.beatUnit == 1 ? 1000 : 250);
        Play({{60, 0, 450}, {62, 500, 0}}, 0, -1, false);
        EXPECT_EQ(Voice(), c.voice) << c.beatUnit;
    }
}

TEST_F(RecordingTest, PlayedKeysAreSpelledInTheKey) {
    const struct {
        const char* what;
        int accidentals;
        int alter1;
        int key;
        int line;
        int accidental;
    } cases[] = {
        {"F major, pitch class 11: B with a natural sign", -1, 1, 71, 14, CNotePause::kNaturalSign},
        {"C major, 61: C sharp", 0, 1, 61, 8, 1},
        {"C major, 61 with the flat preference: D flat", 0, -1, 61, 9, -1},
        {"F major, B flat needs no sign", -1, 1, 70, 14, 0},
    };
    for (const auto& c : cases) {
        doc->OnNewDocument();
        doc->SetKey(Tonart(c.accidentals, 0));
        // Entry 1 is the note a semitone above the tonic. It is set in every case because the
        // preference outlives the document.
        frame.GetMusikIO().spelling[1] = static_cast<std::int8_t>(c.alter1);
        Play({{c.key, 0, 450}});
        ASSERT_EQ(doc->GetNotePauseCount(0), 1) << c.what;
        EXPECT_EQ(doc->GetNotePause(0, 0).line, c.line) << c.what;
        EXPECT_EQ(doc->GetNotePause(0, 0).accidental, c.accidental) << c.what;
    }
}

TEST_F(RecordingTest, TheSecondSharpOfABarIsNotWrittenAgain) {
    Play({{66, 0, 450}, {66, 500, 450}, {66, 1000, 450}, {66, 1500, 450}, {66, 2000, 450}});
    // Four quarters fill the 4/4 bar, the fifth stands after the bar line.
    EXPECT_EQ(BarLines(), std::vector<unsigned>({48}));
    // A sign holds until the bar line, so the first note of each bar carries it and the repeats do
    // not.
    const int expected[] = {1, 0, 0, 0, 1};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(doc->GetNotePause(0, i).accidental, expected[i]) << i;
    }
}

TEST_F(RecordingTest, APieceInTheNextBarKeepsItsPitch) {
    // 3/4: F sharp (sign), F sharp (no sign), a half-note F sharp over the bar line: its piece in the
    // next bar must write the sharp again.
    doc->SetTimeSignature(3, 4);
    // The last key is held for 950 ms, or 22.8 units, which snaps to a half note. It starts at 24
    // and is cut at the bar line at 36 into two quarters.
    Play({{66, 0, 450}, {66, 500, 450}, {66, 1000, 950}});
    ASSERT_EQ(Voice(), "n12 n12 n12 n12");
    EXPECT_EQ(BarLines(), std::vector<unsigned>({36}));
    const int expected[] = {1, 0, 0, 1};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(doc->GetNotePause(0, i).accidental, expected[i]) << i;
        // The pitch depends on the line and the signs in force, so a piece without its own sharp
        // after the bar line would turn into F natural.
        EXPECT_EQ(doc->GetNotePause(0, i).pitch, doc->GetNotePause(0, 0).pitch) << i;
    }
}

TEST_F(RecordingTest, AnAccidentalOfTheOtherVoiceOfTheStaffCounts) {
    // The alto holds F sharp through the bar; a recorded F of the soprano in that bar needs a natural.
    AddNote(1, 6, 11, 48, 1);
    Play({{64, 0, 450}, {65, 500, 450}});
    ASSERT_EQ(Voice(), "n12 n12");
    EXPECT_EQ(doc->GetNotePause(0, 1).line, 11);
    EXPECT_EQ(doc->GetNotePause(0, 1).accidental, CNotePause::kNaturalSign);
}

TEST_F(RecordingTest, LowerVoicesAndOctaves) {
    Play({{60, 0, 450}, {43, 500, 450}}, 3);
    ASSERT_EQ(doc->GetNotePauseCount(3), 2);
    EXPECT_EQ(doc->GetNotePause(3, 0).line, 20);
    EXPECT_EQ(doc->GetNotePause(3, 1).line, 10);
    EXPECT_EQ(doc->GetNotePauseCount(0), 0);
}

TEST_F(RecordingTest, TempoTrackingSmoothsAnAccelerando) {
    std::vector<std::array<int, 3>> notes;
    int onset = 0;
    for (int i = 0; i < 40; ++i) {
        const int interval = 500 - 4 * i;
        // Two keys alternate, and each onset is the sum of the intervals before it, so the beat
        // shortens steadily from 500 to 344 ms.
        notes.push_back({60 + (i % 2) * 2, onset, interval - 50});
        onset += interval;
    }
    for (const bool smooth : {true, false}) {
        doc->OnNewDocument();
        doc->SetTimeSignature(-1, 4); // common time: 48-unit bars
        frame.GetMusikIO().smooth = smooth;
        Play(notes);
        // The last note lasts as long as it was held, which the accelerando has shortened.
        int quarters = 0;
        // Leaves out the last note, which goes by its held time. Since quarters fill 48-unit bars
        // exactly, no bar line cuts a note, and the 39 others can be counted one by one.
        for (int i = 0; i + 1 < doc->GetNotePauseCount(0); ++i) {
            quarters += doc->GetNotePause(0, i).length == 12 ? 1 : 0;
        }
        if (smooth) {
            EXPECT_EQ(quarters, 39) << Voice();
        } else {
            // With the grid fixed at 125 ms, an interval of 344 ms is only 8.3 units, so the later
            // notes drift away from 12.
            EXPECT_LT(quarters, 30) << Voice();
        }
    }
}

TEST_F(RecordingTest, ARecordingFromInsideABarKeepsTheBarsWhole) {
    // 3/4 with two bars of quarters; the recording goes in after the first quarter (time 12).
    doc->SetTimeSignature(3, 4);
    for (int i = 0; i < 6; ++i) {
        AddNote(0, 0, 8, 12);
    }
    doc->InsertTaktstrich(36, CTaktstrich::kPlain, true);
    doc->InsertTaktstrich(72, CTaktstrich::kPlain, true);
    // A quarter, a half across the bar line, three quarters across the next.
    Play({{62, 0, 450}, {64, 500, 950}, {65, 1500, 450}, {67, 2000, 450}, {69, 2500, 450}}, 0, 1);
    EXPECT_EQ(BarLines(), std::vector<unsigned>({36, 72, 108, 144}));
    // Six old quarters, four recorded ones and the two pieces of the half note make twelve.
    EXPECT_EQ(Voice(), "n12 n12 n12 n12 n12 n12 n12 n12 n12 n12 n12 n12");
    unsigned t = 0;
    std::vector<unsigned> barOf;
    for (int i = 0; i < doc->GetNotePauseCount(0); ++i) {
        // The two pieces of the half note are expected without a tie as well.
        EXPECT_EQ(doc->GetNotePause(0, i).tie, 0) << i;
        t += static_cast<unsigned>(doc->GetNotePause(0, i).length);
    }
    EXPECT_EQ(t, 144u);
    // The half note was cut at the bar line into two quarters of the same line.
    EXPECT_EQ(doc->GetNotePause(0, 2).line, 10);
    EXPECT_EQ(doc->GetNotePause(0, 3).line, 10);
}

TEST_F(RecordingTest, TheFinalBarLineFollowsARecordingAndEveryFinishedVoiceIsFilledToIt) {
    struct Case {
        const char* name;
        int index; ///< where the quarters go into the soprano
        int quarters;
        std::vector<unsigned> barLines;
        std::string soprano;
        std::string filled; ///< the alto and the bass
    };
    // Each recorded quarter pushes the end back by 12 units: four move it from 48 to 96, two to
    // 72. This holds for a recording inside the bar too, where the old end still becomes a plain
    // bar line at 48. The voices that reached the old end get one rest for the difference.
    const Case cases[] = {
        {"a bar after the end", 4, 4, {48, 96}, "n12 n12 n12 n12 n12 n12 n12 n12", "n12 n12 n12 n12 r48"},
        {"half a bar after the end", 4, 2, {48, 72}, "n12 n12 n12 n12 n12 n12", "n12 n12 n12 n12 r24"},
        {"half a bar inside", 2, 2, {48, 72}, "n12 n12 n12 n12 n12 n12", "n12 n12 n12 n12 r24"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A finished bar of quarters, all but the tenor, which is still empty.
        doc->OnNewDocument();
        // The tenor is left out to show that the fill goes by how far a voice had reached, not by
        // its number.
        for (const int v : {0, 1, 3}) {
            for (int q = 0; q < 4; ++q) {
                AddNote(v, 0, 12, 12);
            }
        }
        doc->InsertTaktstrich(48, CTaktstrich::kFinal, true);
        Play(Even(c.quarters, 500, 450), 0, c.index);
        EXPECT_EQ(BarLines(), c.barLines);
        EXPECT_EQ(doc->GetTaktstrichType(0), CTaktstrich::kPlain) << "the old end is an inner bar line now";
        EXPECT_EQ(doc->GetTaktstrichType(1), CTaktstrich::kFinal);
        EXPECT_EQ(Voice(0), c.soprano);
        EXPECT_EQ(Voice(1), c.filled);
        EXPECT_EQ(Voice(3), c.filled);
        EXPECT_EQ(Voice(2), "") << "a voice that did not reach the end stays as it was";
    }
}

TEST_F(RecordingTest, CancelWritesNothingAndOneUndoRemovesARecording) {
    AddNote(0, 0, 8, 12);
    const int snapshots = doc->GetUndoPosition();
    frame.GetEinspielen().accept = 0;
    Play(Even(8, 500, 450));
    EXPECT_EQ(Voice(), "n12");
    // A rejected recording must not leave an undo step behind, or the next undo would appear to do
    // nothing.
    EXPECT_EQ(doc->GetUndoPosition(), snapshots);

    frame.GetEinspielen().accept = 1;
    Play(Even(8, 500, 450));
    EXPECT_EQ(Voice(), "n12 n12 n12 n12 n12 n12 n12 n12 n12");
    // Nine quarters are 108 units, so two bars are closed and the ninth note stands in an open
    // one.
    EXPECT_EQ(BarLines(), std::vector<unsigned>({48, 96}));
    EXPECT_FALSE(doc->IsBusy());
    // The new bar lines belong to the same step as the notes and have to go with them.
    doc->Undo();
    EXPECT_EQ(Voice(), "n12");
    EXPECT_TRUE(BarLines().empty());
}

TEST_F(RecordingTest, ACallerKeepsItsBusyMark) {
    // The recorder marks the document busy while it writes. It must put back the state it found
    // and not simply clear the mark, or the caller's own edit would lose its protection halfway.
    doc->SetBusy(true);
    Play(Even(2, 500, 450));
    EXPECT_TRUE(doc->IsBusy());
    EXPECT_EQ(Voice(), "n12 n12");
}

TEST_F(RecordingTest, EventsTheirLimitsAndTheWindowState) {
    doc->StartRecording(0, &frame);
    doc->RecordNoteOn(0, 1000); // key 0: ignored
    doc->RecordNoteOn(128, 1000);
    // Keys outside 1 to 127 do not start the recording, so the window state stays as it was.
    EXPECT_EQ(frame.GetEinspielen().state, EinspielenState::kSetTempo);
    doc->RecordNoteOn(60, 1000);
    EXPECT_EQ(frame.GetEinspielen().state, EinspielenState::kPlayingIn);
    EXPECT_EQ(window.updates, 1);
    // The held time of the cut-off note ends 1 ms before the new onset: 1399 - 1000 = 399, against
    // an interval of 400.
    doc->RecordNoteOn(62, 1400);  // legato: 60 ends at 1399
    doc->RecordNoteOff(60, 1450); // not the last key: ignored
    doc->RecordNoteOff(62, 1600);
    // The gap from 1400 to 30000 is 28600 ms and is cut to 12000. The same limit applies to a held
    // time, here 20000 ms.
    doc->RecordNoteOn(64, 30000); // long gaps are stored as 12000
    doc->RecordNoteOff(64, 50000);
    doc->RecordNoteOn(65, 50100);
    EXPECT_EQ(window.updates, 1);
    const auto& events = doc->GetRecordedEvents();
    // Four keys were played but three events are stored: an event is complete once the next onset
    // gives its interval, so the last key is still pending.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].key, 60u);
    EXPECT_EQ(events[0].held, 399u);
    EXPECT_EQ(events[0].interval, 400u);
    EXPECT_EQ(events[1].held, 200u);
    EXPECT_EQ(events[1].interval, 12000u);
    EXPECT_EQ(events[2].held, 12000u);
    EXPECT_EQ(events[2].interval, 12000u);

    doc->StartRecording(0, &frame);
    // Goes past the limit by more than the one pending key, so the keys beyond it must be dropped
    // and not just delayed.
    for (int n = 0; n < recording::kMaxEvents + 5; ++n) {
        doc->RecordNoteOn(60, 1000 + n * 10);
    }
    EXPECT_EQ(doc->GetRecordedEvents().size(), static_cast<std::size_t>(recording::kMaxEvents));
}

TEST_F(RecordingTest, WithoutARecordingKeysAndFinishingDoNothing) {
    // StartRecording has not been called, so there is no recording for these calls to add to or to
    // write.
    doc->RecordNoteOn(60, 1000);
    doc->RecordNoteOff(60, 1400);
    doc->FinishRecording(0);
    EXPECT_EQ(doc->GetNotePauseCount(0), 0);
    Play(Even(2, 500, 450));
    // The first finish ends the recording, so the same events cannot be written into the score
    // twice.
    doc->FinishRecording(0); // a second finish writes nothing more
    EXPECT_EQ(Voice(), "n12 n12");
}

/// The recorder with echo through the recording playback library.
class RecordingEchoTest : public RecordingTest {
protected:
    RecordingEchoTest() {
        // Loads a library that logs its calls in place of playing them. The log is emptied at the
        // end so that calls made while loading do not show up in a test.
        EXPECT_EQ(app_.GetBrvtune().Load(RecordingTuneLibraryPath(), 10), 0);
        frame.GetMusikIO().midiThrough = true;
        ClearRecordedTuneCalls();
    }

    /// Note ids started (C20) and not stopped (C22) since the last call.
    std::vector<std::string> Sounding() {
        // Replays the log. A start line ends with the id it returned, so "C20 ... -> 2" is filed
        // under 2, and "C22 2" removes it again. What is left has been started without being
        // stopped.
        std::map<std::string, std::string> open;
        for (const std::string& line : TakeRecordedTuneCalls()) {
            if (line.rfind("C20 ", 0) == 0) {
                open[line.substr(line.rfind(' ') + 1)] = line;
            } else if (line.rfind("C22 ", 0) == 0) {
                open.erase(line.substr(4));
            }
        }
        std::vector<std::string> left;
        for (const auto& [id, line] : open) {
            left.push_back(line);
        }
        return left;
    }
};

TEST_F(RecordingEchoTest, LegatoLeavesNothingSounding) {
    doc->StartRecording(0, &frame);
    doc->RecordNoteOn(60, 1000);
    doc->RecordNoteOn(62, 1400);
    doc->RecordNoteOff(60, 1450);
    doc->RecordNoteOff(62, 1800);
    const std::vector<std::string> calls = TakeRecordedTuneCalls();
    // The second note starts before the first one stops, and each id is stopped exactly once,
    // although key 60 is both cut off by the next key and released later. Pitches 0 and 1 are C
    // and D, and a=2 is the natural.
    const std::vector<std::string> expected = {
        "C18 65535 ref=11",
        "C20 h=65535 p=0 a=2 x=0 id=65535 -> 1",
        "C18 65535 ref=11",
        "C20 h=65535 p=1 a=2 x=0 id=65535 -> 2",
        "C22 1",
        "C22 2",
    };
    EXPECT_EQ(calls, expected);
}

TEST_F(RecordingEchoTest, EchoesEndWithTheRecording) {
    frame.GetMusikIO().spelling[1] = -1;
    doc->StartRecording(0, &frame);
    doc->RecordNoteOn(61, 1000);
    // The same key again without a release would leave two echoes running, of which a later
    // release could stop just one.
    doc->RecordNoteOn(61, 1200); // its release was lost: the first echo stops
    const std::vector<std::string> sounding = Sounding();
    ASSERT_EQ(sounding.size(), 1u);
    EXPECT_NE(sounding[0].find("p=1 a=1"), std::string::npos); // D flat
    // The second key is still down here, so finishing has to stop its echo, as no release may ever
    // arrive.
    doc->FinishRecording(0);
    EXPECT_TRUE(Sounding().empty());
    // The first interval of 200 ms counts as one beat, and the unreleased last note lasts one beat
    // too, so both become quarters.
    EXPECT_EQ(Voice(), "n12 n12");
}

TEST_F(RecordingEchoTest, NoEchoWhenItIsSwitchedOff) {
    // The library stays loaded, so an empty log shows that the setting alone keeps the echo
    // silent.
    frame.GetMusikIO().midiThrough = false;
    Play(Even(3, 500, 450));
    EXPECT_TRUE(TakeRecordedTuneCalls().empty());
}

} // namespace
