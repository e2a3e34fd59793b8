// Tests of the score helpers of canon, fugue and accompaniment: sections, repeats, shifted entries,
// subject placement, entry marks, section labels, bar lines, rests and fermatas.
#include "engine/context/Satzkontext.h"
#include "engine/formhelpers/FormMarks.h"
#include "engine/formhelpers/ScoreClearing.h"
#include "engine/formhelpers/ShiftedCopy.h"
#include "engine/formhelpers/ThemaInsertion.h"
#include "engine/formhelpers/VoiceSection.h"
#include "harmony/symbols/CFunktionStandard.h"
#include "model/lists/Notenliste.h"
#include "model/ranges/Ambitus.h"
#include "model/score/CTaktstrich.h"
#include "tests/document/DocumentFixture.h"
#include "tests/document/TestLayouter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kQuarter = 12;
constexpr int kNatural = CNotePause::kNaturalSign;

/// A note of the upper staff in C major: key-relative pitch and staff line.
struct Pitch {
    int pitch;
    int line;
};
constexpr Pitch kC4{48, 8};
constexpr Pitch kD4{50, 9};
constexpr Pitch kE4{52, 10};
constexpr Pitch kF4{53, 11};
constexpr Pitch kG4{55, 12};
constexpr Pitch kA4{57, 13};

class FormHelpersTest : public DocumentTest {
protected:
    FormHelpersTest() : context_(doc.get()) {
        app_.SetMelodyVoice(0);
        doc->SetBusy(true);
        context_.schritt = kQuarter;
        context_.taktart = Taktart{4, 4};
    }

    void Add(int v, Pitch p, int length = kQuarter) { AddNote(v, p.pitch, p.line, length); }

    /// Sounding pitches of voice v (-1 a rest) after the document derived them from the spelling.
    std::vector<int> Pitches(int v) {
        doc->ApplyAccidentals(0);
        std::vector<int> pitches;
        for (int i = 0; i < doc->GetNotePauseCount(v); ++i) {
            pitches.push_back(doc->GetNotePause(v, i).pitch);
        }
        return pitches;
    }
    std::vector<int> Lengths(int v) const {
        std::vector<int> lengths;
        for (int i = 0; i < doc->GetNotePauseCount(v); ++i) {
            lengths.push_back(doc->GetNotePause(v, i).length);
        }
        return lengths;
    }
    /// Indexes of the elements of voice v that carry a fermata.
    std::vector<int> Fermatas(int v) const {
        std::vector<int> indexes;
        for (int i = 0; i < doc->GetNotePauseCount(v); ++i) {
            if (doc->GetNotePause(v, i).fermata != 0) {
                indexes.push_back(i);
            }
        }
        return indexes;
    }
    std::vector<int> BarLineTimes() const {
        std::vector<int> times;
        for (int i = 0; i < doc->GetTaktstrichCount(); ++i) {
            times.push_back(static_cast<int>(doc->GetTaktstrichTime(i)));
        }
        return times;
    }
    void AddSymbol() {
        auto symbol = std::make_unique<CFunktionStandard>();
        symbol->function_type = 1;
        doc->AppendFunktion(std::move(symbol));
    }

    Satzkontext context_;
};

// ---- CutVoiceToSection ----

TEST_F(FormHelpersTest, CutKeepsTheStartElementWholeAndShortensTheEndElement) {
    for (const Pitch p : {kC4, kD4, kE4, kF4, kG4, kA4}) {
        Add(0, p);
        Add(1, p);
    }
    AddSymbol();
    AddSymbol();
    const VoiceSection section = CutVoiceToSection(context_, 0, 18, 54);
    EXPECT_EQ(Pitches(0), (std::vector<int>{kD4.pitch, kE4.pitch, kF4.pitch, kG4.pitch}));
    EXPECT_EQ(Lengths(0), (std::vector<int>{12, 12, 12, 6}));
    EXPECT_EQ(section.count, 4);
    EXPECT_EQ(section.voiceLength, 42);
    EXPECT_EQ(section.firstIndex, 0);
    EXPECT_EQ(section.firstOnset, 0);
    EXPECT_EQ(section.adjustedStart, 18);
    EXPECT_EQ(Fermatas(0), std::vector<int>{3});
    EXPECT_EQ(doc->GetNotePauseCount(1), 0);
    EXPECT_EQ(doc->GetFunktionCount(), 0);
}

TEST_F(FormHelpersTest, CutFindsTheFirstNoteAndKeepsTripletGroupsWhole) {
    struct Case {
        const char* what;
        bool leadingRest;
        int start;
        int end;
        std::vector<int> lengths;
        int firstIndex;
        int firstOnset;
    };
    // Voice: [rest 12], C4 12, a triplet group of three eighths (4 each), E4 12.
    const Case cases[] = {
        {"start inside the group: the group from its first element", false, 17, 40, {4, 4, 4, 12}, 0, 0},
        {"end inside the group: the group to its last element", false, 0, 18, {12, 4, 4, 4}, 0, 0},
        {"a leading rest: the first note is the copied material's start", true, 0, 24, {12, 12}, 1, 12},
        {"a leading rest before a group: the group's first element", true, 0, 36, {12, 12, 4, 4, 4}, 1, 12},
    };
    for (const Case& c : cases) {
        doc->ClearVoice(0);
        if (c.leadingRest) {
            AddRest(0, kQuarter);
        }
        Add(0, kC4);
        const int group = doc->GetNotePauseCount(0);
        for (const Pitch p : {kD4, kE4, kF4}) {
            Add(0, p, 6);
        }
        doc->SetTriplet(0, group, group + 2, true);
        ASSERT_TRUE(doc->IsTripletStart(0, group)) << c.what;
        Add(0, kE4);
        const VoiceSection section = CutVoiceToSection(context_, 0, c.start, c.end);
        EXPECT_EQ(Lengths(0), c.lengths) << c.what;
        EXPECT_EQ(section.firstIndex, c.firstIndex) << c.what;
        EXPECT_EQ(section.firstOnset, c.firstOnset) << c.what;
        EXPECT_EQ(section.count, static_cast<int>(c.lengths.size())) << c.what;
    }
}

// The cut of a voice without triplets, which trims it in one step: the beam and tie of the last kept
// note are dropped when what they led to is cut off, and kept otherwise; an undo snapshot that shares
// the voice keeps it whole.
TEST_F(FormHelpersTest, CutDropsBeamsAndTiesIntoTheCutOffPartAndSparesTheSnapshot) {
    struct Case {
        const char* what;
        int start;
        int end;
        std::vector<int> lengths;
        std::vector<int> ties;
        std::vector<int> beams;
    };
    // C4 tied to C4, two beamed eighths D4 E4, a placeholder, F4 tied to F4, G4.
    const Case cases[] = {
        {"the end on a tied note", 0, 12, {12}, {0}, {0}},
        {"the end on a beamed eighth", 0, 30, {12, 12, 6}, {1, 0, 0}, {0, 0, 0}},
        {"the end inside a beamed eighth", 24, 27, {3}, {0}, {0}},
        {"the start after a tie, the end on a tied note",
         12,
         48,
         {12, 6, 6, 0, 12},
         {0, 0, 0, 0, 0},
         {0, 1, 0, 0, 0}},
        {"to the voice's end",
         12,
         72,
         {12, 6, 6, 0, 12, 12, 12},
         {0, 0, 0, 0, 1, 0, 0},
         {0, 1, 0, 0, 0, 0, 0}},
        {"the whole voice",
         0,
         72,
         {12, 12, 6, 6, 0, 12, 12, 12},
         {1, 0, 0, 0, 0, 1, 0, 0},
         {0, 0, 1, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        doc->ClearVoice(0);
        Add(0, kC4);
        Add(0, kC4);
        Add(0, kD4, 6);
        Add(0, kE4, 6);
        doc->InsertPlaceholder(0, doc->GetNotePauseCount(0));
        Add(0, kF4);
        Add(0, kF4);
        Add(0, kG4);
        doc->SetTie(0, 0, true);
        doc->SetBeam(0, 2, true);
        doc->SetTie(0, 5, true);
        const std::vector<int> whole = Lengths(0);
        doc->SetBusy(false);
        doc->PushUndo(CVarnelDoc::kUndoCanon);
        doc->SetBusy(true);

        CutVoiceToSection(context_, 0, c.start, c.end);
        std::vector<int> ties;
        std::vector<int> beams;
        for (int i = 0; i < doc->GetNotePauseCount(0); ++i) {
            ties.push_back(doc->GetTie(0, i) ? 1 : 0);
            beams.push_back(doc->GetBeam(0, i) ? 1 : 0);
        }
        EXPECT_EQ(Lengths(0), c.lengths) << c.what;
        EXPECT_EQ(ties, c.ties) << c.what;
        EXPECT_EQ(beams, c.beams) << c.what;
        doc->Undo();
        EXPECT_EQ(Lengths(0), whole) << c.what << ": undone";
    }
}

TEST_F(FormHelpersTest, CutMovesAnEarlyStartOntoTheGridAndRefusesBadVoices) {
    Add(0, kC4);
    context_.start = 6; // the context's grid is 6 units off the score's start
    EXPECT_EQ(CutVoiceToSection(context_, 0, 0, 12).adjustedStart, 6);
    EXPECT_EQ(CutVoiceToSection(context_, 0, 12, 12).adjustedStart, 12);

    Add(1, kC4);
    const VoiceSection none = CutVoiceToSection(context_, 4, 0, 12);
    EXPECT_EQ(none.count, 0);
    EXPECT_EQ(doc->GetNotePauseCount(1), 1) << "nothing changes for a voice outside 0-3";
}

// ---- RepeatVoiceSection ----

TEST_F(FormHelpersTest, RepeatAppendsOneCopyForwardsAndTwoBackwards) {
    Add(0, kC4);
    Add(0, kC4);
    doc->SetTie(0, 0, true);
    Add(0, kD4);
    VoiceSection section;
    section.count = 3;
    section.voiceLength = 36;
    const SectionSpan span = RepeatVoiceSection(context_, 0, section, true);
    const int c = kC4.pitch;
    const int d = kD4.pitch;
    EXPECT_EQ(Pitches(0), (std::vector<int>{c, c, d, c, c, d, d, c, c, d, c, c}));
    EXPECT_EQ(Fermatas(0), std::vector<int>{11});
    // The forward copy is tied like the model; the backward copies are not tied.
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(doc->GetTie(0, i), i == 0 || i == 3) << "element " << i;
    }
    // The forward copy's first note keeps its spelling; the others state their accidental.
    EXPECT_EQ(doc->GetNotePause(0, 3).accidental, 0);
    EXPECT_EQ(doc->GetNotePause(0, 4).accidental, kNatural);
    EXPECT_EQ(doc->GetNotePause(0, 6).accidental, 0) << "the first backward copy keeps the spelling";
    EXPECT_EQ(doc->GetNotePause(0, 9).accidental, kNatural);
    EXPECT_EQ(span.start, 0);
    EXPECT_EQ(span.end, 144);
}

// A sign holds for both voices of a staff up to the next bar line. A cut that drops what came before
// in the bar (or the other voice), a copy placed after another sign, and bar lines restarted under the
// subject must leave every note sounding the pitch it had.
TEST_F(FormHelpersTest, CutAndRepeatKeepEveryPitch) {
    struct Written {
        Pitch p;
        int length;
        int accidental = 0;
    };
    struct Case {
        const char* what;
        std::vector<Written> soprano;
        std::vector<Written> alto;
        std::vector<unsigned int> barLines;
        int cutStart;
        int cutEnd; ///< 0: the voice is repeated instead
        bool repeat;
        std::vector<int> pitches; ///< of the soprano afterwards
    };
    constexpr int kSharp = 1;
    const Pitch fSharp{kF4.pitch + 1, kF4.line};
    const int f = kF4.pitch;
    const int g = kG4.pitch;
    const Case cases[] = {
        {"a cut after the subject's sharp",
         {{fSharp, 12, kSharp}, {kG4, 12}, {kF4, 12}, {kA4, 12}},
         {},
         {},
         24,
         48,
         false,
         {fSharp.pitch, kA4.pitch}},
        {"a cut that clears the alto's sharp",
         {{kG4, 24}, {kF4, 24}},
         {{fSharp, 12, kSharp}},
         {},
         24,
         48,
         false,
         {fSharp.pitch}},
        {"copies after the subject's sharp",
         {{kF4, 12}, {kG4, 12}, {fSharp, 12, kSharp}},
         {},
         {},
         0,
         0,
         true,
         {f, g, fSharp.pitch, f, g, fSharp.pitch, fSharp.pitch, g, f, fSharp.pitch, g, f}},
        {"bar lines restarted under the subject",
         {{fSharp, 12, kSharp}, {kF4, 12}},
         {},
         {12},
         0,
         0,
         false,
         {fSharp.pitch, f}},
    };
    for (const Case& c : cases) {
        doc->DeleteAllTaktstriche();
        for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
            doc->ClearVoice(v);
        }
        for (const Written& e : c.soprano) {
            AddNote(0, e.p.pitch, e.p.line, e.length, e.accidental);
        }
        for (const Written& e : c.alto) {
            AddNote(1, e.p.pitch, e.p.line, e.length, e.accidental);
        }
        for (const unsigned int t : c.barLines) {
            doc->InsertTaktstrich(t, CTaktstrich::kPlain, false);
        }
        doc->RefreshAccidentalsAndTies();
        if (c.cutEnd > 0) {
            CutVoiceToSection(context_, 0, c.cutStart, c.cutEnd);
        } else {
            VoiceSection section;
            section.count = static_cast<int>(c.soprano.size());
            section.voiceLength = doc->GetVoiceLength(0);
            RepeatVoiceSection(context_, 0, section, c.repeat);
        }
        EXPECT_EQ(Pitches(0), c.pitches) << c.what;
    }
}

/// The pitches of the notes of voice v, rests and placeholders left out, as the document reads them.
std::vector<int> NotePitches(CVarnelDoc& doc, int v) {
    doc.ApplyAccidentals(0);
    std::vector<int> pitches;
    for (int i = 0; i < doc.GetNotePauseCount(v); ++i) {
        if (doc.GetNotePause(v, i).pitch >= 0) {
            pitches.push_back(doc.GetNotePause(v, i).pitch);
        }
    }
    return pitches;
}

// Seeded random subjects (a key, a melody of notes with signs and rests in 4/4 or 3/4 with its bar lines,
// now and then an alto with signs of its own) cut to a random section and repeated or not: every note
// of the section, and every copy of it, sounds the pitch it sounded before the cut.
TEST_F(FormHelpersTest, RandomSubjectsKeepTheirPitchesThroughCutAndRepeat) {
    constexpr unsigned kSeeds = 400;
    constexpr int kSigns[] = {0, 0, 0, 1, -1, CNotePause::kNaturalSign};
    for (unsigned seed = 0; seed < kSeeds; ++seed) {
        std::mt19937 random(seed);
        const auto pick = [&random](int low, int high) {
            return std::uniform_int_distribution<int>(low, high)(random);
        };
        for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
            doc->ClearVoice(v);
        }
        doc->DeleteAllTaktstriche();
        doc->SetKey(Tonart(pick(-4, 4), pick(0, 1) == 1));
        const int bar = 12 * pick(3, 4);
        context_.taktart = Taktart{bar / 12, 4};
        for (int v = 0; v < (pick(0, 2) == 0 ? 2 : 1); ++v) {
            for (int t = 0; t < 4 * bar;) {
                const int length = std::min(6 * pick(1, 4), 4 * bar - t);
                if (pick(0, 7) == 0) {
                    AddRest(v, length);
                } else {
                    AddNote(v, 0, pick(8, 16), length, kSigns[pick(0, 5)]);
                }
                t += length;
            }
        }
        for (int t = bar; t <= 4 * bar; t += bar) {
            doc->InsertTaktstrich(static_cast<unsigned int>(t), CTaktstrich::kPlain, false);
        }
        doc->RefreshAccidentalsAndTies();
        const int start = 6 * pick(0, 2 * bar / 6);
        const int end = start + 6 * pick(1, 2 * bar / 6);
        // The section: every note that sounds in [start, end).
        std::vector<int> section;
        for (int i = 0, t = 0; i < doc->GetNotePauseCount(0); ++i) {
            const CNotePause& e = doc->GetNotePause(0, i);
            if (t + e.length > start && t < end && !e.IsRest()) {
                section.push_back(e.pitch);
            }
            t += e.length;
        }
        const VoiceSection cut = CutVoiceToSection(context_, 0, start, end);
        ASSERT_EQ(NotePitches(*doc, 0), section) << "seed " << seed << ": cut to " << start << "-" << end;
        const bool repeat = pick(0, 1) == 1;
        RepeatVoiceSection(context_, 0, cut, repeat);
        std::vector<int> expected = section;
        if (repeat) {
            expected.insert(expected.end(), section.begin(), section.end());
            expected.insert(expected.end(), section.rbegin(), section.rend());
            expected.insert(expected.end(), section.rbegin(), section.rend());
        }
        ASSERT_EQ(NotePitches(*doc, 0), expected)
            << "seed " << seed << (repeat ? ": repeated" : ": bar lines");
    }
}

TEST_F(FormHelpersTest, RepeatRestartsTheBarLinesAtTheAdjustedStart) {
    struct Case {
        const char* what;
        bool repeat;
        int adjustedStart;
        int firstOnset;
        std::vector<int> barLines;
        int end;
    };
    const Case cases[] = {
        {"on a bar line: one bar later", false, 0, 0, {48}, 24},
        {"a quarter into the bar: three quarters later", false, 12, 0, {36}, 24},
        {"repeated after a leading rest", true, 0, 12, {48}, 4 * 24 - 3 * 12},
    };
    for (const Case& c : cases) {
        doc->ClearVoice(0);
        doc->DeleteAllTaktstriche();
        doc->InsertTaktstrich(48, CTaktstrich::kPlain, false);
        doc->InsertTaktstrich(96, CTaktstrich::kDouble, false);
        AddRest(0, kQuarter);
        Add(0, kC4);
        VoiceSection section;
        section.count = 2;
        section.voiceLength = 24;
        section.firstIndex = c.firstOnset > 0 ? 1 : 0;
        section.firstOnset = c.firstOnset;
        section.adjustedStart = c.adjustedStart;
        const SectionSpan span = RepeatVoiceSection(context_, 0, section, c.repeat);
        EXPECT_EQ(BarLineTimes(), c.barLines) << c.what;
        EXPECT_EQ(span.start, c.firstOnset) << c.what;
        EXPECT_EQ(span.end, c.end) << c.what;
        EXPECT_EQ(doc->GetNotePauseCount(0), c.repeat ? 5 : 2) << c.what;
    }
}

// ---- CopyVoiceShifted ----

struct CopyCase {
    const char* name;
    std::vector<Pitch> subject;
    ShiftedCopyRequest request;
    std::vector<int> pitches; ///< pitches of the appended notes
    int length;               ///< length of each appended note
};

void PrintTo(const CopyCase& c, std::ostream* out) {
    *out << c.name;
}

class CopyVoiceShiftedTest : public FormHelpersTest, public ::testing::WithParamInterface<CopyCase> {};

ShiftedCopyRequest Request(int steps, bool tonal = false, int minor = 0, bool changeMode = false,
                           bool augment = false, bool invert = false) {
    ShiftedCopyRequest request;
    request.invert = invert;
    request.steps = steps;
    request.tonal = tonal;
    request.minor = minor;
    request.changeMode = changeMode;
    request.augment = augment;
    return request;
}

TEST_P(CopyVoiceShiftedTest, AppendsTheEntry) {
    const CopyCase& c = GetParam();
    for (const Pitch p : c.subject) {
        Add(0, p);
    }
    const int count = static_cast<int>(c.subject.size());
    ShiftedCopyRequest request = c.request;
    request.endTime = count * kQuarter;
    request.lastIndex = count;
    int start = -1;
    int end = count * kQuarter;
    CopyVoiceShifted(context_, request, start, end);

    // The entry sounds right before the document derives pitches from the spellings: a later entry
    // may be copied from it first.
    ASSERT_EQ(doc->GetNotePauseCount(0), 2 * count);
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(doc->GetNotePause(0, count + i).pitch, c.pitches[static_cast<std::size_t>(i)]) << i;
    }
    const std::vector<int> all = Pitches(0);
    ASSERT_EQ(static_cast<int>(all.size()), 2 * count);
    EXPECT_EQ(std::vector<int>(all.begin() + count, all.end()), c.pitches);
    const std::vector<int> lengths = Lengths(0);
    for (int i = count; i < 2 * count; ++i) {
        EXPECT_EQ(lengths[static_cast<std::size_t>(i)], c.length);
    }
    EXPECT_EQ(Fermatas(0), std::vector<int>{2 * count - 1});
    // The subject ends on the grid: no rest; an augmented entry begins at the old end.
    EXPECT_EQ(start, count * kQuarter);
    EXPECT_EQ(end, count * kQuarter + (request.augment ? 2 : 1) * count * kQuarter);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, CopyVoiceShiftedTest,
    ::testing::Values(
        CopyCase{"real answer at the fifth", {kC4, kG4, kE4, kC4}, Request(4), {55, 62, 59, 55}, 12},
        // The subject's dominant (D in the answer) is answered by the tonic: G C B G.
        CopyCase{"tonal answer", {kC4, kG4, kE4, kC4}, Request(4, true), {55, 60, 59, 55}, 12},
        // A subject ending on the dominant: every note after the first is answered a step lower.
        CopyCase{"tonal answer of a subject ending on the dominant",
                 {kC4, kE4, kG4},
                 Request(4, true),
                 {55, 57, 60},
                 12},
        CopyCase{"entry in minor", {kC4, kD4, kE4, kA4}, Request(0, false, 1, true), {48, 50, 51, 56}, 12},
        CopyCase{"augmented at the octave", {kC4, kD4}, Request(7, false, 0, false, true), {60, 62}, 24},
        // Mirrored around the first note, diatonically: C D E becomes C B A.
        CopyCase{"inverted", {kC4, kD4, kE4}, Request(0, false, 0, false, false, true), {48, 47, 45}, 12},
        // Inverted, then moved up a fifth: C B A becomes G F E.
        CopyCase{"inverted at the fifth",
                 {kC4, kD4, kE4},
                 Request(4, false, 0, false, false, true),
                 {55, 53, 52},
                 12}),
    [](const ::testing::TestParamInfo<CopyCase>& param) {
        std::string name = param.param.name;
        for (char& ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) {
                ch = '_';
            }
        }
        return name;
    });

TEST_F(FormHelpersTest, CopyBringsTheEntryOntoTheGridWithARest) {
    Add(0, kC4);
    Add(0, kD4, 6);
    ShiftedCopyRequest request = Request(0);
    request.endTime = 18;
    request.lastIndex = 2;
    int start = 0;
    int end = 18;
    CopyVoiceShifted(context_, request, start, end);
    EXPECT_EQ(Pitches(0), (std::vector<int>{kC4.pitch, kD4.pitch, -1, kC4.pitch, kD4.pitch}));
    EXPECT_EQ(Lengths(0), (std::vector<int>{12, 6, 6, 12, 6}));
    EXPECT_EQ(start, 24);
    EXPECT_EQ(end, 18 + 18 + 6);
}

TEST_F(FormHelpersTest, CopyChangesNothingWithoutAGridOrVoice) {
    Add(0, kC4);
    ShiftedCopyRequest request = Request(4);
    request.lastIndex = 1;
    int start = 7;
    int end = 12;
    request.voice = 4;
    CopyVoiceShifted(context_, request, start, end);
    request.voice = 0;
    context_.schritt = 0;
    CopyVoiceShifted(context_, request, start, end);
    EXPECT_EQ(doc->GetNotePauseCount(0), 1);
    EXPECT_EQ(start, 7);
    EXPECT_EQ(end, 12);
}

// ---- InsertThemaIntoVoice ----

Note MakeNote(int degree, int octave, int alteration = 0, int held = 0) {
    return Note{static_cast<int8_t>(degree), static_cast<int8_t>(octave), static_cast<int8_t>(alteration),
                held};
}

class ThemaInsertionTest : public ::testing::Test {
protected:
    ThemaInsertionTest() {
        for (std::size_t v = 0; v < 4; ++v) {
            args_.sources[v] = &sources_[v];
            args_.targets[v] = &targets_[v];
        }
        args_.range = &ranges_;
        args_.sourceVoice = 0;
        args_.targetVoice = 1;
    }

    void SetSubject(const std::vector<Note>& notes) {
        for (const Note& n : notes) {
            sources_[0].Add(n);
        }
        args_.first = 0;
        args_.last = static_cast<int>(notes.size());
    }
    std::vector<Note> Target(int v) const {
        std::vector<Note> notes;
        for (const Note& n : targets_[static_cast<std::size_t>(v)]) {
            notes.push_back(n);
        }
        return notes;
    }

    std::array<Notenliste, 4> sources_;
    std::array<Notenliste, 4> targets_;
    KontrapunktAmbitus ranges_; // alto 41-62: middle 51
    InsertThemaArgs args_;
};

TEST_F(ThemaInsertionTest, SubjectFarAboveTheRangeMovesDownTwoOctaves) {
    // A5 C6 C6: mean 71, 20 above the alto's middle; -2 octaves leave it 4 below.
    SetSubject({MakeNote(6, 5), MakeNote(1, 6), MakeNote(1, 6, 0, 1)});
    ASSERT_TRUE(InsertThemaIntoVoice(args_));
    EXPECT_EQ(Target(1), (std::vector<Note>{MakeNote(6, 3), MakeNote(1, 4), MakeNote(1, 4)}));
    EXPECT_EQ(targets_[1][2].held, 1) << "held values are kept";
}

TEST_F(ThemaInsertionTest, ShiftsAndModesTakeTheResultsKey) {
    struct Case {
        const char* what;
        Note source;
        int stepShift;
        int semitoneShift;
        int keyMinor;
        int sourceMinor;
        Note expected;
    };
    const Case cases[] = {
        {"a step up", MakeNote(1, 4), 1, 0, 0, 0, MakeNote(2, 4)},
        {"a semitone up", MakeNote(1, 4), 0, 1, 0, 0, MakeNote(1, 4, 1)},
        // Major E placed in C minor keeps its pitch: the raised third of the minor key.
        {"major third into minor", MakeNote(3, 4), 0, 0, 1, 0, MakeNote(3, 4, 1)},
        {"minor third into major", MakeNote(3, 4), 0, 0, 0, 1, MakeNote(3, 4, -1)},
        // Moved by a step onto the third, the note takes the source's mode: the major third in minor.
        {"a step onto the third in another mode", MakeNote(2, 4), 1, 0, 1, 0, MakeNote(3, 4, 1)},
        // Notes that are not moved keep their pitch also when they carry an alteration of their own:
        // the leading tone B of C minor stays B in major (an octave lower, nearer the alto's middle),
        // the lowered E of C major stays E flat in minor.
        {"leading tone of minor into major", MakeNote(7, 4, 1), 0, 0, 0, 1, MakeNote(7, 3)},
        {"lowered third of major into minor", MakeNote(3, 4, -1), 0, 0, 1, 0, MakeNote(3, 4)},
        {"raised sixth of minor into major", MakeNote(6, 4, 1), 0, 0, 0, 1, MakeNote(6, 4)},
    };
    for (const Case& c : cases) {
        sources_[0].RemoveAll();
        targets_[1].RemoveAll();
        SetSubject({c.source});
        args_.stepShift = c.stepShift;
        args_.semitoneShift = c.semitoneShift;
        args_.key.minor = c.keyMinor;
        args_.sourceMinor = c.sourceMinor;
        ASSERT_TRUE(InsertThemaIntoVoice(args_)) << c.what;
        EXPECT_EQ(Target(1), std::vector<Note>{c.expected}) << c.what;
    }
}

TEST_F(ThemaInsertionTest, RestsAreWrittenAndHeldAfterARest) {
    targets_[1].Add(MakeNote(1, 4));
    targets_[1].Add(MakeNote(2, 4));
    args_.sourceVoice = InsertThemaArgs::kRestSource;
    args_.sources = {};
    args_.first = 0;
    args_.last = 3;
    args_.position = 1; // overwrites the second unit, then appends
    ASSERT_TRUE(InsertThemaIntoVoice(args_));
    ASSERT_EQ(targets_[1].GetSize(), 4);
    EXPECT_EQ(targets_[1][0], MakeNote(1, 4));
    for (int q = 1; q < 4; ++q) {
        EXPECT_TRUE(targets_[1][q].IsRest());
        EXPECT_EQ(targets_[1][q].held, q == 1 ? 0 : 1) << "unit " << q;
    }
}

TEST_F(ThemaInsertionTest, SourceOfRestsOnlyIsWrittenWithoutOctavePlacement) {
    SetSubject({Note{}, Note{}});
    targets_[0].Add(MakeNote(5, 4));
    args_.keepOrder = true;
    ASSERT_TRUE(InsertThemaIntoVoice(args_));
    ASSERT_EQ(targets_[1].GetSize(), 2);
    EXPECT_TRUE(targets_[1][0].IsRest());
    EXPECT_TRUE(targets_[1][1].IsRest());
}

TEST_F(ThemaInsertionTest, KeepOrderPlacesTheNoteBetweenItsNeighbours) {
    // Alto C5 (60) above the soprano's G4 (55): lowered to C4, which also lies above the tenor's A3.
    targets_[0].Add(MakeNote(5, 4));
    targets_[2].Add(MakeNote(6, 3));
    SetSubject({MakeNote(1, 5)});
    args_.keepOrder = true;
    ASSERT_TRUE(InsertThemaIntoVoice(args_));
    EXPECT_EQ(targets_[1][0], MakeNote(1, 4));
}

TEST_F(ThemaInsertionTest, RefusesMissingListsAndVoices) {
    SetSubject({MakeNote(1, 4)});
    InsertThemaArgs noTarget = args_;
    noTarget.targets[1] = nullptr;
    InsertThemaArgs badVoice = args_;
    badVoice.targetVoice = 4;
    InsertThemaArgs noRange = args_;
    noRange.range = nullptr;
    InsertThemaArgs noSource = args_;
    noSource.sources[0] = nullptr;
    for (const InsertThemaArgs& args : {noTarget, badVoice, noRange, noSource}) {
        EXPECT_FALSE(InsertThemaIntoVoice(args));
    }
    EXPECT_EQ(targets_[1].GetSize(), 0);
}

TEST_F(ThemaInsertionTest, DamagedRangeDoesNotOverflow) {
    // Pitches a damaged file may leave in the alto's range: the note is still written.
    ranges_.min_pitch[1] = std::numeric_limits<int>::max() - 1;
    ranges_.max_pitch[1] = std::numeric_limits<int>::max();
    SetSubject({MakeNote(1, 4)});
    ASSERT_TRUE(InsertThemaIntoVoice(args_));
    ASSERT_EQ(targets_[1].GetSize(), 1);
    EXPECT_EQ(targets_[1][0].degree, 1);
}

TEST_F(ThemaInsertionTest, UnitRangeAtTheLimitOfIntWritesNothing) {
    SetSubject({MakeNote(1, 4)});
    args_.first = std::numeric_limits<int>::max();
    args_.last = std::numeric_limits<int>::max();
    EXPECT_TRUE(InsertThemaIntoVoice(args_));
    args_.sourceVoice = InsertThemaArgs::kRestSource;
    EXPECT_TRUE(InsertThemaIntoVoice(args_));
    EXPECT_EQ(targets_[1].GetSize(), 0);
}

// ---- Entry marks, section labels and bar lines ----

TEST_F(FormHelpersTest, EntriesAlternateGreenAndBlueAtTheirLayoutOnsets) {
    TestLayouter layouter;
    for (int k = 0; k < 4; ++k) {
        Add(0, kC4);
        Add(1, kC4);
    }
    layouter.LayoutScore(*doc);
    const std::vector<EntryMark> entries = {
        {0, 0, 24, "first"}, {1, 12, 36, "alto"}, {0, 24, 48, "second"}, {0, 48, 60, "beyond the voice"}};
    MarkThemeneinsaetze(context_, entries);
    const int colours0[] = {kEntryGreen, kEntryGreen, kEntryBlue, kEntryBlue};
    const char* texts0[] = {"first", "first", "second", "second"};
    const int colours1[] = {0, kEntryGreen, kEntryGreen, 0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(doc->GetNoteColour(0, i), colours0[i]) << i;
        EXPECT_EQ(doc->GetNoteAnnotation(0, i), texts0[i]) << i;
        EXPECT_EQ(doc->GetNoteColour(1, i), colours1[i]) << i;
        EXPECT_EQ(doc->GetNoteAnnotation(1, i), colours1[i] != 0 ? "alto" : "") << i;
    }
    EXPECT_EQ(kEntryGreen, 0x007800);
    EXPECT_EQ(kEntryBlue, 0x2078AA);
}

TEST_F(FormHelpersTest, SectionsLabelTheirBarLines) {
    for (const int t : {48, 96, 144, 192}) {
        doc->InsertTaktstrich(static_cast<unsigned int>(t), CTaktstrich::kPlain, false);
    }
    LabelFormabschnitte(context_, {{0, SectionMark::kExposition},
                                   {48, SectionMark::kDevelopment},
                                   {96, SectionMark::kDevelopment},
                                   {150, SectionMark::kCoda},
                                   {192, 9}});
    EXPECT_EQ(doc->GetTaktstrich(-1).label, "Exposition");
    EXPECT_EQ(doc->GetTaktstrich(0).label, "1. Musical development");
    EXPECT_EQ(doc->GetTaktstrich(1).label, "2. Musical development");
    EXPECT_EQ(doc->GetTaktstrich(2).label, "Coda") << "the last bar line at or before the section";
    EXPECT_EQ(doc->GetTaktstrich(3).label, "Coda") << "an unknown type repeats the label before it";
}

TEST_F(FormHelpersTest, RepeatAndFinalBarLines) {
    doc->InsertTaktstrich(48, CTaktstrich::kPlain, false);
    doc->InsertTaktstrich(96, CTaktstrich::kPlain, false);
    SetRepeatBarLines(context_, 96, 48);
    SetRepeatBarLines(context_, 48, 48);
    EXPECT_EQ(doc->GetTaktstrichType(0), CTaktstrich::kPlain) << "from >= to changes nothing";
    EXPECT_EQ(doc->GetTaktstrichType(1), CTaktstrich::kPlain);

    SetRepeatBarLines(context_, 48, 144);
    EXPECT_EQ(BarLineTimes(), (std::vector<int>{48, 96, 144}));
    EXPECT_EQ(doc->GetTaktstrichType(0), CTaktstrich::kRepeatBegin);
    EXPECT_EQ(doc->GetTaktstrichType(2), CTaktstrich::kRepeatEnd);

    SetRepeatBarLines(context_, 0, 96);
    EXPECT_EQ(doc->GetTaktstrich(-1).type, CTaktstrich::kRepeatBegin) << "the opening bar line";
    EXPECT_EQ(doc->GetTaktstrichType(1), CTaktstrich::kRepeatEnd);

    SetEndBarLine(context_, 96);
    SetEndBarLine(context_, 192);
    EXPECT_EQ(doc->GetTaktstrichType(1), CTaktstrich::kFinal);
    EXPECT_EQ(BarLineTimes(), (std::vector<int>{48, 96, 144, 192}));
    EXPECT_EQ(doc->GetTaktstrichType(3), CTaktstrich::kFinal);
}

// ---- Rests, fermatas and clearing ----

TEST_F(FormHelpersTest, FillVoiceWithRestsSplitsFromTheBarStart) {
    Add(1, kC4);
    FillVoiceWithRests(context_, 1, 0, 60);
    EXPECT_EQ(Lengths(1), (std::vector<int>{48, 12, 12}));
    EXPECT_EQ(Pitches(1), (std::vector<int>{-1, -1, kC4.pitch}));
    FillVoiceWithRests(context_, 1, 99, 12); // the index is clamped: appended
    FillVoiceWithRests(context_, 5, 0, 12);
    FillVoiceWithRests(context_, 1, 0, 1);
    EXPECT_EQ(Lengths(1), (std::vector<int>{48, 12, 12, 12}));
}

TEST_F(FormHelpersTest, PhraseEndsGetTheirFermatasBack) {
    // Phrases at 0, 24 and 48; the score ends at 72.
    for (const Pitch p : {kC4, kD4, kE4, kF4, kG4, kA4}) {
        Add(0, p);
    }
    context_.fermatenphrasen = 1;
    for (const unsigned int t : {0u, 24u, 48u, 72u}) {
        context_.phrasen.Add(t);
    }
    SetPhraseEndFermatas(context_, 0, 48);
    EXPECT_EQ(Fermatas(0), (std::vector<int>{1, 3})) << "only phrases ending inside the range";

    doc->ClearVoice(0);
    for (const Pitch p : {kC4, kD4, kD4, kF4}) {
        Add(0, p);
    }
    doc->SetTie(0, 1, true);
    SetPhraseEndFermatas(context_, 0, 72);
    EXPECT_EQ(Fermatas(0), std::vector<int>{3}) << "a phrase end tied on keeps no fermata";

    doc->ClearVoice(0);
    Add(0, kC4);
    Add(0, kD4);
    context_.fermatenphrasen = 0;
    SetPhraseEndFermatas(context_, 0, 72);
    EXPECT_TRUE(Fermatas(0).empty()) << "phrases cut by bar count get no fermatas";
}

TEST_F(FormHelpersTest, ClearDocumentEmptiesVoicesAndSymbols) {
    for (int v = 0; v < 4; ++v) {
        Add(v, kC4);
    }
    AddSymbol();
    ClearDocument(context_);
    for (int v = 0; v < 4; ++v) {
        EXPECT_EQ(doc->GetNotePauseCount(v), 0);
    }
    EXPECT_EQ(doc->GetFunktionCount(), 0);
}

} // namespace
