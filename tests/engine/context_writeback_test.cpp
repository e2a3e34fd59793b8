// Tests of the write-back of a working context: the note writer, voices and harmonies into the score.
#include "document/ScoreLayouter.h"
#include "engine/context/Satzkontext.h"
#include "engine/context/VoiceWriter.h"
#include "harmony/symbols/CFunktionStandard.h"
#include "model/score/CTaktstrich.h"
#include "tests/document/DocumentFixture.h"
#include "tests/document/TestLayouter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

const std::vector<int> kNotenwerte = {2, 3, 4, 6, 8, 9, 12, 16, 18, 24, 32, 36, 48, 72};

// Staff lines: upper staff C5 = 15, lower staff C3 = 13.
constexpr int kUpperC5 = 15;
constexpr int kLowerC3 = 13;
constexpr int kSharp = 1;
constexpr int kFlat = -1;
constexpr int kNatural = CNotePause::kNaturalSign;

/// The written form of one element, as the write-back must reproduce it.
struct Written {
    int pitch;
    int accidental;
    int line;
    int length;
    bool operator==(const Written&) const = default;
};

struct MeantSoundCase;

class WriteBackTest : public DocumentTest {
protected:
    /// Fills the score of the case, changes its grids and writes the range back with `keep` kept; then
    /// every voice must sound its grid inside the range and as before outside it.
    void WriteBackAndCheck(const std::string& name, const MeantSoundCase& c, signed char keep);

    WriteBackTest() {
        app_.SetMelodyVoice(0);
        doc->SetBusy(true);
    }

    std::vector<Written> Voice(int v) const {
        std::vector<Written> elements;
        for (int i = 0; i < doc->GetNotePauseCount(v); ++i) {
            const CNotePause& e = doc->GetNotePause(v, i);
            elements.push_back({e.pitch, e.accidental, e.line, e.length});
        }
        return elements;
    }
    std::vector<int> Lengths(int v) const {
        std::vector<int> lengths;
        for (const Written& e : Voice(v)) {
            lengths.push_back(e.length);
        }
        return lengths;
    }

    std::unique_ptr<Satzkontext> Extract(int from, int to) {
        auto context =
            std::make_unique<Satzkontext>(doc.get(), doc->GetKompPar(), doc->GetVarPar(), from, to, 0, 0);
        EXPECT_EQ(context->GetExtractResult(), Satzkontext::ExtractResult::kOk);
        return context;
    }

    void PlainFixture();

    /// The sounding pitch of voice v in every time unit (-1 where it rests).
    std::vector<int> Sounding(int v) const {
        std::vector<int> units;
        for (const Written& e : Voice(v)) {
            units.insert(units.end(), static_cast<std::size_t>(e.length), e.length > 0 ? e.pitch : -1);
        }
        return units;
    }

    /// Per time unit of voice v: the pitch sounding (-1 a rest) and whether a triplet member holds it.
    std::vector<std::pair<int, bool>> TripletUnits(int v) const {
        std::vector<std::pair<int, bool>> units;
        for (int i = 0; i < doc->GetNotePauseCount(v); ++i) {
            const CNotePause& e = doc->GetNotePause(v, i);
            units.insert(units.end(), static_cast<std::size_t>(std::max(e.length, 0)),
                         {e.IsRest() ? -1 : e.pitch, e.IsTriplet()});
        }
        return units;
    }

    /// Every voice sounds its `expected` pitches unit by unit.
    void ExpectSounding(const std::string& name,
                        const std::vector<int> (&expected)[CVarnelDoc::kVoiceCount]) const {
        for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
            const std::vector<int> after = Sounding(v);
            const auto differs =
                std::mismatch(after.begin(), after.end(), expected[v].begin(), expected[v].end());
            EXPECT_EQ(after, expected[v])
                << name << ": voice " << v << " differs first at unit " << (differs.first - after.begin());
        }
    }

    /// Two 4/4 bars of rests in every voice, with their bar lines.
    void RestBars() {
        for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
            AddRest(v, 48);
            AddRest(v, 48);
        }
        doc->InsertTaktstrich(48, 0, false);
        doc->InsertTaktstrich(96, 0, false);
    }
};

// ---- The note writer ----

struct SplitCase {
    const char* name;
    bool rest;
    int length;
    int barPosition;
    std::vector<int> pieces;
};

void PrintTo(const SplitCase& c, std::ostream* out) {
    *out << c.name;
}

class NoteSplitTest : public WriteBackTest, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(NoteSplitTest, SplitsAtStrongPositions) {
    const SplitCase& c = GetParam();
    VoiceWriter writer(*doc, kNotenwerte, Taktart{4, 4});
    VoiceWriter::TripletState triplet;
    int pos = 0;
    if (c.rest) {
        writer.InsertSplitRest(1, pos, c.length, c.barPosition, triplet);
    } else {
        writer.InsertSplitNote(1, pos, 0, 0, kUpperC5, c.length, false, c.barPosition, triplet);
    }
    EXPECT_EQ(pos, static_cast<int>(c.pieces.size()));
    EXPECT_EQ(Lengths(1), c.pieces);
    for (int i = 0; i < doc->GetNotePauseCount(1); ++i) {
        // Note pieces are tied to the next piece; rests never are.
        const bool tied = !c.rest && i + 1 < doc->GetNotePauseCount(1);
        EXPECT_EQ(doc->GetTie(1, i), tied) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, NoteSplitTest,
                         ::testing::Values(SplitCase{"NoteOf15OnBarLine", false, 15, 0, {12, 3}},
                                           SplitCase{"QuarterOnSecondEighthFitsExactly", false, 12, 6, {12}},
                                           SplitCase{
                                               "HalfRestOnBeatFourSplitAtBarLine", true, 24, 36, {12, 12}},
                                           SplitCase{"HalfNoteOnBeatFourCrossesBarLine", false, 24, 36, {24}},
                                           SplitCase{"DottedHalfRestOnBeatTwo", true, 36, 12, {36}}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// A fermata is drawn over the end of the sound it holds: a note the writer splits into tied pieces
// carries it on its last piece only, however the note is written (the melody's phrase would otherwise
// end at its first piece).
TEST_F(WriteBackTest, ASplitNoteCarriesItsFermataOnItsLastPieceOnly) {
    using Write = void (*)(VoiceWriter&, CVarnelDoc&);
    const struct {
        const char* name;
        Write write;
    } cases[] = {
        {"inserted",
         [](VoiceWriter& writer, CVarnelDoc&) {
             VoiceWriter::TripletState triplet;
             int pos = 0;
             writer.InsertSplitNote(0, pos, 0, 0, kUpperC5, 15, true, 0, triplet);
         }},
        {"rewritten",
         [](VoiceWriter& writer, CVarnelDoc& doc) {
             doc.InsertNote(0, 0, 0, 0, kUpperC5, 15, true, 0);
             int pos = 0;
             writer.RewriteSplitNote(0, pos, 0, 0, kUpperC5, 15, true, 0);
         }},
        {"regrouped",
         [](VoiceWriter& writer, CVarnelDoc&) {
             const CNotePause source(0, 0, kUpperC5, 30, true, 0);
             VoiceWriter::TripletState triplet;
             int pos = 0;
             writer.WriteRegrouped(0, pos, {source}, {30}, triplet);
             writer.DissolveTriplet(0, triplet);
         }},
    };
    for (const auto& c : cases) {
        doc->ClearVoice(0);
        VoiceWriter writer(*doc, kNotenwerte, Taktart{4, 4});
        c.write(writer, *doc);
        const int count = doc->GetNotePauseCount(0);
        ASSERT_GE(count, 2) << c.name;
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(doc->GetNotePause(0, i).fermata != 0, i + 1 == count) << c.name << ": piece " << i;
            EXPECT_EQ(doc->GetTie(0, i), i + 1 < count) << c.name << ": piece " << i;
        }
    }
}

TEST_F(WriteBackTest, ThreeTripletEighthsBecomeOneGroup) {
    VoiceWriter writer(*doc, kNotenwerte, Taktart{4, 4});
    VoiceWriter::TripletState triplet;
    int pos = 0;
    for (int k = 0; k < 3; ++k) {
        writer.InsertSplitNote(0, pos, 0, 0, kUpperC5 + k, 4, false, 4 * k, triplet);
    }
    EXPECT_EQ(Lengths(0), (std::vector<int>{4, 4, 4}));
    EXPECT_TRUE(doc->IsTripletStart(0, 0));
    EXPECT_TRUE(doc->IsInTriplet(0, 1));
    EXPECT_TRUE(doc->GetNotePause(0, 2).IsTripletEnd());
    EXPECT_EQ(triplet.sum, 0);
}

TEST_F(WriteBackTest, BeatWeightsRankTheBarPositions) {
    std::vector<int> common(48, 0);
    VoiceWriter::ComputeTaktgewichte(0, 48, 4, common);
    EXPECT_GT(common[0], common[24]);
    EXPECT_GT(common[24], common[12]);
    EXPECT_GT(common[12], common[6]);
    EXPECT_GT(common[6], common[3]);
    // 6/8: halves first, then each half in three.
    std::vector<int> compound(36, 0);
    VoiceWriter::ComputeTaktgewichte(0, 36, 6, compound);
    EXPECT_GT(compound[18], compound[6]);
    EXPECT_EQ(compound[6], compound[12]);
    EXPECT_EQ(compound[6], compound[24]);
}

TEST_F(WriteBackTest, SplitLengthsFindsFewestPieces) {
    EXPECT_EQ(VoiceWriter::SplitLengths({12}, kNotenwerte), (std::vector<int>{12}));
    // Writable pieces making a plain total need no decomposition.
    EXPECT_EQ(VoiceWriter::SplitLengths({4, 4, 4}, kNotenwerte), std::nullopt);
    const auto thirty = VoiceWriter::SplitLengths({30}, kNotenwerte);
    ASSERT_TRUE(thirty.has_value());
    EXPECT_EQ(thirty->size(), 2U);
    EXPECT_EQ((*thirty)[0] + (*thirty)[1], 30);
    EXPECT_EQ(VoiceWriter::SplitLengths({}, kNotenwerte), std::nullopt);
    // A long odd run still finishes and keeps its total.
    const auto odd = VoiceWriter::SplitLengths({5, 7, 11, 13, 17}, kNotenwerte);
    ASSERT_TRUE(odd.has_value());
    int sum = 0;
    for (int piece : *odd) {
        sum += piece;
    }
    EXPECT_EQ(sum, 53);
}

TEST_F(WriteBackTest, RegroupTupletsKeepsRestsAsRests) {
    // The remains of a cut group: a note and a rest written at three halves of their duration.
    AddNote(0, 0, kUpperC5, 6);
    AddRest(0, 6);
    VoiceWriter writer(*doc, kNotenwerte, Taktart{4, 4});
    VoiceWriter::TripletState triplet;
    const int change = writer.RegroupTuplets(0, 0, 1, triplet);
    EXPECT_EQ(change, doc->GetNotePauseCount(0) - 2);
    // Eight units as a triplet quarter and eighth (a closed group), then an eighth opening a group.
    ASSERT_EQ(Lengths(0), (std::vector<int>{4, 2, 3}));
    EXPECT_FALSE(doc->GetNotePause(0, 0).IsRest());
    EXPECT_TRUE(doc->GetNotePause(0, 1).IsRest());
    EXPECT_TRUE(doc->GetNotePause(0, 2).IsRest());
    EXPECT_TRUE(doc->IsTripletStart(0, 0));
    EXPECT_EQ(triplet.sum, 3);
    EXPECT_EQ(triplet.groupStart, 2);
}

// ---- Voices ----

/// Two bars of untied notes and rests of plain lengths on the grid, accidentals only where needed.
void WriteBackTest::PlainFixture() {
    const struct {
        int v;
        int line;
        int length;
        int accidental;
        bool rest;
    } elements[] = {
        {0, 15, 12, 0, false},       {0, 16, 6, 0, false},       {0, 18, 6, kSharp, false},
        {0, 17, 24, 0, false},       {0, 18, 24, kSharp, false}, {0, 18, 12, kNatural, false},
        {0, 19, 3, 0, false},        {0, 20, 3, 0, false},       {0, 19, 6, 0, false},
        {1, 13, 48, 0, false},       {1, 12, 24, 0, false},      {1, 0, 24, 0, true},
        {2, 20, 12, 0, false},       {2, 19, 12, 0, false},      {2, 0, 24, 0, true},
        {2, 19, 12, kFlat, false},   {2, 18, 12, 0, false},      {2, 17, 24, 0, false},
        {3, kLowerC3, 48, 0, false}, {3, 10, 24, 0, false},      {3, kLowerC3, 24, 0, false},
    };
    for (const auto& e : elements) {
        if (e.rest) {
            AddRest(e.v, e.length);
        } else {
            AddNote(e.v, 0, e.line, e.length, e.accidental);
        }
    }
    doc->InsertTaktstrich(48, 0, false);
    doc->InsertTaktstrich(96, 0, false);
    doc->RefreshAccidentalsAndTies();
}

TEST_F(WriteBackTest, ExtractThenWriteBackKeepsPitchesLengthsAndSpellings) {
    PlainFixture();
    std::vector<Written> before[CVarnelDoc::kVoiceCount];
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        before[v] = Voice(v);
    }

    // The whole piece, and ranges whose ends fall on onsets of every voice, with and without a kept
    // melody.
    const struct {
        int from;
        int to;
        signed char keep;
    } runs[] = {{0, 96, -1}, {0, 96, 0}, {48, 96, -1}, {0, 48, -1}, {0, 48, 0}};
    for (const auto& run : runs) {
        auto context = Extract(run.from, run.to);
        context->WriteVoicesToDocument(run.from, run.to, run.keep, context->tonleiter);
        for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
            EXPECT_EQ(Voice(v), before[v]) << "voice " << v << " range " << run.from << "-" << run.to;
        }
    }
}

TEST_F(WriteBackTest, RangeCutInsideNotesKeepsWhatSounds) {
    for (const auto& range : {std::pair{6, 60}, std::pair{24, 72}, std::pair{4, 36}, std::pair{8, 90},
                              std::pair{0, 8}, std::pair{0, 6}}) {
        for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
            doc->ClearVoice(v);
        }
        PlainFixture();
        // A triplet group in the tenor's first beat, cut by the range's ends.
        doc->ClearVoice(2);
        for (int line : {20, 19, 18}) {
            AddNote(2, 0, line, 6);
        }
        doc->SetTriplet(2, 0, 2, true);
        AddNote(2, 0, 17, 36);
        AddNote(2, 0, 17, 48);
        doc->RefreshAccidentalsAndTies();
        std::vector<int> before[CVarnelDoc::kVoiceCount];
        for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
            before[v] = Sounding(v);
        }
        auto context = Extract(range.first, range.second);
        context->WriteVoicesToDocument(range.first, range.second, -1, context->tonleiter);
        for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
            EXPECT_EQ(Sounding(v), before[v])
                << "voice " << v << " range " << range.first << "-" << range.second;
        }
    }
}

// The same cuts, the grids written back as they hold the score: a note that sounds on over the range's
// end stays one note, struck nowhere anew after the range's start.
TEST_F(WriteBackTest, RangeEndInsideANoteLeavesItOneNote) {
    // Per unit of voice v: whether a note is struck there (a note tied from an equal one is not).
    const auto struck = [this](int v) {
        std::vector<bool> units;
        bool tiedOn = false;
        int previous = -1;
        for (int i = 0; i < doc->GetNotePauseCount(v); ++i) {
            const CNotePause& e = doc->GetNotePause(v, i);
            const bool note = !e.IsRest() && e.length > 0;
            for (int u = 0; u < e.length; ++u) {
                units.push_back(u == 0 && note && !(tiedOn && e.pitch == previous));
            }
            tiedOn = note && doc->GetTie(v, i);
            previous = note ? e.pitch : -1;
        }
        return units;
    };
    for (const auto& range : {std::pair{6, 60}, std::pair{24, 72}, std::pair{4, 36}, std::pair{8, 90},
                              std::pair{0, 8}, std::pair{0, 6}}) {
        for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
            doc->ClearVoice(v);
        }
        PlainFixture();
        std::vector<bool> before[CVarnelDoc::kVoiceCount];
        for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
            before[v] = struck(v);
        }
        auto context = Extract(range.first, range.second);
        context->WriteVoicesToDocument(range.first, range.second, -1, context->tonleiter);
        for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
            const std::vector<bool> after = struck(v);
            std::size_t u = static_cast<std::size_t>(range.first) + 1;
            while (u < after.size() && u < before[v].size() && after[u] == before[v][u]) {
                ++u;
            }
            EXPECT_EQ(u, std::max(after.size(), before[v].size()))
                << "voice " << v << " range " << range.first << "-" << range.second << ": a note is struck "
                << (u < after.size() && after[u] ? "anew" : "no more") << " at unit " << u;
        }
    }
}

// ---- Signs shared by the two voices of a staff ----

/// One element of a voice in the fixtures of the shared signs: a staff line (0 a rest), a length and
/// a written accidental.
struct Sign {
    int line;
    int length;
    int accidental = 0;
};

/// The voices become the elements given, soprano to bass; a sign past a double one (as only a damaged
/// file holds it) is written too.
void SetVoices(CVarnelDoc& doc, const std::vector<std::vector<Sign>>& voices) {
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        doc.ClearVoice(v);
        for (const Sign& e : voices[static_cast<std::size_t>(v)]) {
            const int at = doc.GetNotePauseCount(v);
            if (e.line == 0) {
                doc.InsertRest(v, at, e.length);
            } else {
                doc.InsertNote(v, at, 0, 0, e.line, e.length, false, 0);
                doc.GetNotePause(v, at).accidental = e.accidental;
            }
        }
    }
}

/// Voice `voice` of the grids over [from, to) becomes voice `source` moved by octaves and by steps of
/// the scale (a note moved by steps loses its alteration).
struct GridChange {
    int voice;
    int source;
    int octaves;
    int steps;
    int from;
    int to;
};

void ChangeGrid(Satzkontext& context, const GridChange& change) {
    const Notenliste source = context.stimmen[static_cast<std::size_t>(change.source)];
    Notenliste& target = context.stimmen[static_cast<std::size_t>(change.voice)];
    ASSERT_EQ(context.start, 0) << "the grids begin with the score";
    for (int u = change.from; u < change.to; ++u) {
        Note note = source[u];
        if (!note.IsRest()) {
            note.octave = static_cast<int8_t>(note.octave + change.octaves);
            note.TransposeStepsNatural(change.steps);
        }
        target.SetAt(u, note);
    }
}

/// Two 4/4 bars in C major. Voice `target` is set to voice `source` moved by `octaves` over the range
/// (a doubling), and the changed voices are written back. A written sign holds for both voices of its
/// staff up to the bar line.
struct SharedSignCase {
    const char* name;
    std::vector<std::vector<Sign>> voices; ///< soprano to bass, 96 units each
    int from;
    int to;
    signed char keep; ///< the melody voice the write-back keeps, -1 none
    int source;
    int target;
    int octaves;
};

// Lines: upper staff E4 = 10, F4 = 11, G4 = 12, A4 = 13, B4 = 14, C5 = 15, F5 = 18;
// lower staff B2 = 12, C3 = 13, D3 = 14, E3 = 15, F3 = 16, G3 = 17, A3 = 18, B3 = 19.
const SharedSignCase kSharedSignCases[] = {
    {"NewNoteAfterTheOtherVoicesSharp",
     {{{13, 12}, {12, 12}, {11, 12}, {10, 12}, {0, 48}},
      {{8, 48}, {8, 48}},
      {{0, 48}, {0, 48}},
      {{16, 12, kSharp}, {17, 12}, {13, 24}, {13, 48}}},
     0,
     96,
     0,
     0,
     2,
     -1},
    {"OldNoteAfterTheNewNotesSharp",
     {{{11, 12, kSharp}, {12, 12}, {13, 24}, {0, 48}},
      {{8, 48}, {8, 48}},
      {{0, 48}, {0, 48}},
      {{13, 24}, {16, 12}, {15, 12}, {13, 48}}},
     0,
     96,
     0,
     0,
     2,
     -1},
    {"OldNoteAfterTheNewNotesFlat",
     {{{15, 12}, {14, 12, kFlat}, {15, 24}, {0, 48}},
      {{8, 48}, {8, 48}},
      {{0, 48}, {0, 48}},
      {{13, 36}, {12, 12}, {13, 48}}},
     0,
     96,
     0,
     0,
     2,
     -1},
    {"OldNoteLosesTheRemovedSharp",
     {{{10, 12}, {11, 12}, {12, 12}, {13, 12}, {0, 48}},
      {{8, 48}, {8, 48}},
      {{14, 12}, {13, 12, kSharp}, {14, 24}, {14, 48}},
      {{10, 24}, {13, 12}, {14, 12}, {13, 48}}},
     0,
     96,
     0,
     0,
     2,
     -1},
    {"NewNoteAfterTheOtherVoicesFlat",
     {{{15, 12}, {16, 12}, {14, 12}, {15, 12}, {0, 48}},
      {{8, 48}, {8, 48}},
      {{0, 48}, {0, 48}},
      {{12, 12, kFlat}, {13, 12}, {15, 24}, {13, 48}}},
     0,
     96,
     0,
     0,
     2,
     -1},
    {"SignBeforeTheRangeInTheBar",
     {{{12, 24}, {11, 12}, {10, 12}, {0, 48}},
      {{8, 48}, {8, 48}},
      {{13, 48}, {13, 48}},
      {{16, 12, kSharp}, {17, 12}, {13, 24}, {13, 48}}},
     24,
     48,
     0,
     0,
     2,
     -1},
    {"NoteAfterTheRangeInTheBar",
     {{{11, 12, kSharp}, {12, 12}, {13, 24}, {0, 48}},
      {{8, 48}, {8, 48}},
      {{15, 48}, {15, 48}},
      {{13, 24}, {16, 12}, {15, 12}, {13, 48}}},
     0,
     24,
     0,
     0,
     2,
     -1},
    {"KeptMelodyAfterANewSharp",
     {{{19, 12}, {18, 12}, {17, 24}, {15, 48}},
      {{15, 48}, {15, 48}},
      {{16, 12, kSharp}, {17, 12}, {17, 24}, {17, 48}},
      {{13, 48}, {13, 48}}},
     0,
     96,
     0,
     2,
     1,
     1},
    {"RewrittenMelodyAfterANewSharp",
     {{{19, 12}, {18, 12}, {17, 24}, {15, 48}},
      {{15, 48}, {15, 48}},
      {{16, 12, kSharp}, {17, 12}, {17, 24}, {17, 48}},
      {{13, 48}, {13, 48}}},
     0,
     96,
     -1,
     2,
     1,
     1},
    // Neighbours that sounded right before: the same sign in both voices, and a new bar.
    {"SameSignInBothVoices",
     {{{12, 24}, {11, 12, kSharp}, {12, 12}, {0, 48}},
      {{8, 48}, {8, 48}},
      {{0, 48}, {0, 48}},
      {{16, 12, kSharp}, {17, 36}, {13, 48}}},
     0,
     96,
     0,
     0,
     2,
     -1},
    {"NextBarStartsFromTheKey",
     {{{12, 48}, {11, 48}}, {{8, 48}, {8, 48}}, {{0, 48}, {0, 48}}, {{16, 12, kSharp}, {17, 36}, {16, 48}}},
     0,
     96,
     0,
     0,
     2,
     -1},
};

TEST_F(WriteBackTest, ChangedVoicesKeepTheStaffsSignsOfTheOtherVoice) {
    doc->InsertTaktstrich(48, 0, false);
    doc->InsertTaktstrich(96, 0, false);
    for (const SharedSignCase& c : kSharedSignCases) {
        SetVoices(*doc, c.voices);
        doc->RefreshAccidentalsAndTies();
        std::vector<int> before[CVarnelDoc::kVoiceCount];
        for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
            before[v] = Sounding(v);
            ASSERT_EQ(before[v].size(), 96U) << c.name << ": voice " << v;
        }

        auto context = Extract(0, 96);
        ChangeGrid(*context, {c.target, c.source, c.octaves, 0, c.from, c.to});
        context->WriteChangedVoices(c.from, c.to, c.keep);

        // The doubled notes sound an octave from their source; every other note as it did.
        std::vector<int> expected[CVarnelDoc::kVoiceCount];
        for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
            expected[v] = before[v];
        }
        for (int u = c.from; u < c.to; ++u) {
            const int pitch = before[c.source][static_cast<std::size_t>(u)];
            expected[c.target][static_cast<std::size_t>(u)] = pitch < 0 ? -1 : pitch + 12 * c.octaves;
        }
        ExpectSounding(c.name, expected);
    }
}

/// A written sign that must stand on an element after the write-back.
struct KeptSign {
    int voice;
    int index;
    int accidental;
};

/// A score in one metre, its grids changed over a part of the range, written back over the range.
/// Signs are read as the document reads them: an accidental past a double sign (from a damaged file)
/// counts as the double sign, and a note that spans two bar lines lets the second reset the signs only
/// after the next onset.
struct MeantSoundCase {
    const char* name;
    int numerator;
    int denominator;
    std::vector<unsigned int> barLines;
    std::vector<std::vector<Sign>> voices; ///< soprano to bass; accidentals may lie outside -2..3
    int from;
    int to;
    GridChange change;
    std::vector<KeptSign> kept;
};

const MeantSoundCase kMeantSoundCases[] = {
    // The half-bar note G spans the bar lines at 24 and 48: the second resets the sharp of the F at 60
    // before the F at 66 is read, so that F needs a sign of its own.
    {"SecondBarLineOfASpanningNote",
     2,
     4,
     {24, 48, 72},
     {{{8, 12}, {12, 48}, {11, 6, kSharp}, {11, 6, kSharp}}, {}, {}, {}},
     0,
     72,
     {0, 0, 0, 1, 0, 12},
     {}},
    // A damaged sign (4) reads as a double sharp; it and the F after it that it holds for sound as
    // before and keep their writing when the tenor is set.
    {"DamagedSignOutsideTheChangedVoices",
     4,
     4,
     {48, 96},
     {{{11, 12, 4}, {11, 12}, {0, 24}, {0, 48}},
      {{8, 48}, {8, 48}},
      {{0, 48}, {0, 48}},
      {{13, 24}, {16, 12}, {15, 12}, {13, 48}}},
     0,
     96,
     {2, 3, 1, 0, 0, 96},
     {{0, 0, 4}, {0, 1, 0}}},
};

void WriteBackTest::WriteBackAndCheck(const std::string& name, const MeantSoundCase& c, signed char keep) {
    doc->DeleteAllTaktstriche();
    doc->SetTimeSignature(c.numerator, c.denominator);
    for (const unsigned int t : c.barLines) {
        doc->InsertTaktstrich(t, CTaktstrich::kPlain, false);
    }
    SetVoices(*doc, c.voices);
    doc->RefreshAccidentalsAndTies();
    std::vector<int> expected[CVarnelDoc::kVoiceCount];
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        expected[v] = Sounding(v);
    }

    auto context = Extract(0, c.to);
    ChangeGrid(*context, c.change);
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        for (int u = c.from; u < c.to && u < static_cast<int>(expected[v].size()); ++u) {
            const Note& note = context->stimmen[static_cast<std::size_t>(v)][u];
            expected[v][static_cast<std::size_t>(u)] =
                note.IsRest() ? -1 : note.GetSemitone(context->tonleiter) - context->tonleiter.tonic;
        }
    }
    context->WriteChangedVoices(c.from, c.to, keep);
    ExpectSounding(name, expected);
}

TEST_F(WriteBackTest, EveryNoteSoundsItsGridInsideTheRangeAndAsBeforeOutside) {
    for (const MeantSoundCase& c : kMeantSoundCases) {
        WriteBackAndCheck(c.name, c, -1);
        for (const KeptSign& sign : c.kept) {
            ASSERT_LT(sign.index, doc->GetNotePauseCount(sign.voice)) << c.name;
            EXPECT_EQ(doc->GetNotePause(sign.voice, sign.index).accidental, sign.accidental)
                << c.name << ": voice " << sign.voice << " element " << sign.index;
        }
    }
}

/// A seeded random case: two bars of 4/4 or 3/4 in a random key, bar lines where the metre puts them
/// or (now and then) one missing or one more, four voices of notes with signs and rests, and one voice
/// over a random range set to another moved by octaves and steps.
MeantSoundCase RandomMeantSoundCase(std::mt19937& random, Tonart& key) {
    const auto pick = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    MeantSoundCase c{};
    c.numerator = pick(3, 4);
    c.denominator = 4;
    const int bar = 12 * c.numerator;
    const int total = 2 * bar;
    key = Tonart(pick(-4, 4), pick(0, 1) == 1);
    c.barLines = {static_cast<unsigned int>(bar), static_cast<unsigned int>(total)};
    if (const int roll = pick(0, 3); roll == 0) {
        c.barLines.erase(c.barLines.begin());
    } else if (roll == 1) {
        // Inside the second bar, so that the first bar line (which aligns the grids) stays.
        c.barLines.push_back(static_cast<unsigned int>(6 * pick(bar / 6 + 1, total / 6 - 1)));
    }
    constexpr int kSigns[] = {kSharp, kFlat, kNatural, 2, -2};
    c.voices.resize(CVarnelDoc::kVoiceCount);
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        for (int t = 0; t < total;) {
            const int length = std::min(6 * pick(1, 4), total - t);
            Sign e{0, length, 0};
            if (pick(0, 6) != 0) {
                e.line = v <= 1 ? pick(6, 16) : pick(9, 19);
                e.accidental = pick(0, 9) < 6 ? 0 : kSigns[pick(0, 4)];
            }
            c.voices[static_cast<std::size_t>(v)].push_back(e);
            t += length;
        }
    }
    c.from = 12 * pick(0, total / 12 - 1);
    c.to = c.from + 12 * pick(1, (total - c.from) / 12);
    c.change = {pick(0, 3), pick(0, 3), pick(-1, 1), pick(-2, 2), c.from, c.to};
    return c;
}

/// The write-back over random scores: every note sounds its grid inside the range and as it did
/// outside it, whatever signs the other voice of its staff, the moved bar lines or the notes written
/// before it put in force.
TEST_F(WriteBackTest, RandomScoresSoundTheirGridsInsideTheRangeAndAsBeforeOutside) {
    constexpr unsigned kSeeds = 300;
    for (unsigned seed = 0; seed < kSeeds; ++seed) {
        std::mt19937 random(seed);
        Tonart key;
        const MeantSoundCase c = RandomMeantSoundCase(random, key);
        doc->SetKey(key);
        const signed char keep = c.change.voice != 0 && seed % 2 == 0 ? 0 : -1;
        WriteBackAndCheck("seed " + std::to_string(seed), c, keep);
        if (HasFailure()) {
            break;
        }
    }
}

TEST_F(WriteBackTest, GridNotesAreSplitTiedAndGrouped) {
    RestBars();
    auto context = Extract(0, 96);
    Note c5;
    c5.degree = 1;
    c5.octave = 5;
    Notenliste& alto = context->stimmen[1];
    for (int g = 0; g < 15; ++g) {
        c5.held = g == 0 ? 0 : 1;
        alto.SetAt(g, c5);
    }
    Note rest;
    alto.SetAt(15, rest);
    Notenliste& tenor = context->stimmen[2];
    for (int k = 0; k < 3; ++k) {
        Note c4 = c5;
        c4.octave = 4;
        c4.degree = static_cast<int8_t>(1 + k);
        for (int g = 4 * k; g < 4 * k + 4; ++g) {
            c4.held = g == 4 * k ? 0 : 1;
            tenor.SetAt(g, c4);
        }
    }
    tenor.SetAt(12, rest);
    context->WriteVoicesToDocument(0, 96, -1, context->tonleiter);

    ASSERT_GE(doc->GetNotePauseCount(1), 2);
    EXPECT_EQ(doc->GetNotePause(1, 0).length, 12);
    EXPECT_EQ(doc->GetNotePause(1, 1).length, 3);
    EXPECT_TRUE(doc->GetTie(1, 0));
    EXPECT_EQ(doc->GetNotePause(1, 0).pitch, doc->GetNotePause(1, 1).pitch);
    EXPECT_TRUE(doc->IsTripletStart(2, 0));
    EXPECT_TRUE(doc->GetNotePause(2, 2).IsTripletEnd());
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        EXPECT_EQ(doc->GetVoiceLength(v), 96) << v;
    }
}

/// A kept melody of triplet groups comes back as it was, in every metre the score holds: three
/// members of a whole bar each (longer than a whole tied in pieces, as a notation file is read), three
/// triplet dotted eighths from a sixteenth on, and a triplet quarter and eighth; the other voices rest.
TEST_F(WriteBackTest, KeptTripletGroupsKeepTheirMembersInEveryMetre) {
    struct Element {
        int length;
        int triplet;
        bool tie;
    };
    for (const int denominator : {2, 4, 8, 16}) {
        for (int numerator = 1; numerator <= 20; ++numerator) {
            for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
                doc->ClearVoice(v);
            }
            while (doc->GetTaktstrichCount() > 0) {
                doc->DeleteTaktstrich(0);
            }
            SCOPED_TRACE(std::to_string(numerator) + "/" + std::to_string(denominator));
            doc->SetTimeSignature(numerator, denominator);
            const int bar = doc->GetBarLength48();
            std::vector<Element> melody;
            const auto group = [&melody](const std::vector<int>& members) {
                for (std::size_t k = 0; k < members.size(); ++k) {
                    const int mark = k == 0                    ? CNotePause::kTripletFirst
                                     : k + 1 == members.size() ? CNotePause::kTripletLast
                                                               : CNotePause::kTripletInner;
                    melody.push_back({members[k], mark, false});
                }
            };
            // A member longer than a whole goes in as tied pieces of the group, at most a whole each.
            std::vector<int> wholeBars;
            for (int k = 0; k < 3; ++k) {
                for (int rest = 2 * bar / 3; rest > 0;) {
                    const int piece = rest > 48 ? 48 : rest;
                    wholeBars.push_back(piece);
                    rest -= piece;
                }
            }
            group(wholeBars);
            melody.push_back({3, 0, false});
            group({6, 6, 6});
            group({8, 4});
            int total = 0;
            for (const Element& e : melody) {
                total += e.length;
            }
            const int bars = (total + bar - 1) / bar;
            for (int rest = bars * bar - total; rest > 0; rest -= std::min(rest, 48)) {
                melody.push_back({std::min(rest, 48), 0, false});
            }
            int line = kUpperC5;
            for (const Element& e : melody) {
                AddNote(0, 0, line, e.length);
                line = line == kUpperC5 + 4 ? kUpperC5 : line + 1;
            }
            for (std::size_t i = 0; i < melody.size(); ++i) {
                doc->GetNotePause(0, static_cast<int>(i)).triplet = melody[i].triplet;
            }
            for (int v = 1; v < CVarnelDoc::kVoiceCount; ++v) {
                for (int rest = bars * bar; rest > 0; rest -= std::min(rest, 48)) {
                    AddRest(v, std::min(rest, 48));
                }
            }
            for (int k = 1; k <= bars; ++k) {
                doc->InsertTaktstrich(static_cast<unsigned>(k * bar), 0, false);
            }
            doc->RefreshAccidentalsAndTies();
            const std::vector<std::pair<int, bool>> before = TripletUnits(0);
            auto context = Extract(0, bars * bar);
            context->WriteVoicesToDocument(0, bars * bar, 0, context->tonleiter);
            EXPECT_EQ(TripletUnits(0), before);
        }
    }
}

TEST_F(WriteBackTest, PlainBarLinesFollowTheMetre) {
    RestBars();
    doc->DeleteTaktstrich(doc->FindTaktstrichAt(96));
    doc->InsertTaktstrich(60, 0, false); // a plain bar line inside a bar goes
    doc->InsertTaktstrich(84, 2, false); // another kind stays
    auto context = Extract(0, 96);
    context->WriteVoicesToDocument(0, 96, -1, context->tonleiter);
    EXPECT_LT(doc->FindTaktstrichAt(60), 0);
    EXPECT_GE(doc->FindTaktstrichAt(84), 0);
    EXPECT_GE(doc->FindTaktstrichAt(48), 0);
    EXPECT_GE(doc->FindTaktstrichAt(96), 0);
}

/// A bar line of another kind inside the second of two 4/4 bars of rests, and the rests the write-back
/// leaves there.
struct InnerBarLineCase {
    const char* name;
    int time;
    int type;
    std::vector<int> rests;
};

void PrintTo(const InnerBarLineCase& c, std::ostream* out) {
    *out << c.name;
}

class InnerBarLineTest : public WriteBackTest, public ::testing::WithParamInterface<InnerBarLineCase> {};

// The layout draws a rest once, at its start: a rest written over a bar line would leave the part of
// the bar after it empty.
TEST_P(InnerBarLineTest, RestsEndAtTheBarLine) {
    const InnerBarLineCase& c = GetParam();
    RestBars();
    doc->InsertTaktstrich(static_cast<unsigned int>(c.time), c.type, false);
    auto context = Extract(0, 96);
    context->WriteVoicesToDocument(0, 96, -1, context->tonleiter);
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        EXPECT_EQ(Lengths(v), c.rests) << "voice " << v;
    }
    EXPECT_GE(doc->FindTaktstrichAt(static_cast<unsigned int>(c.time)), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InnerBarLineTest,
    ::testing::Values(InnerBarLineCase{"RepeatBegin", 84, CTaktstrich::kRepeatBegin, {48, 36, 12}},
                      InnerBarLineCase{"RepeatEnd", 60, CTaktstrich::kRepeatEnd, {48, 12, 36}},
                      InnerBarLineCase{"Double", 72, CTaktstrich::kDouble, {48, 24, 24}},
                      // No rest is one unit long: the bar line is left inside the rest.
                      InnerBarLineCase{"OneUnitIn", 49, CTaktstrich::kRepeatBegin, {48, 48}}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

/// A melody whose bars are irregular (an upbeat of a quarter, two bars of three quarters), so that
/// fitting the 4/4 bar lines puts one inside the note written at unit 48.
struct HeldOverCase {
    const char* name;
    int heldLength;     ///< the note at 48 (C sharp); a length whose pieces start a new bar at 60
    int nextAccidental; ///< written accidental of the C at 48 + heldLength (0: the sharp in force)
    signed char keep;
};

void PrintTo(const HeldOverCase& c, std::ostream* out) {
    *out << c.name;
}

class HeldOverBarLineTest : public WriteBackTest, public ::testing::WithParamInterface<HeldOverCase> {};

TEST_P(HeldOverBarLineTest, PitchesSurviveNewBarLines) {
    const HeldOverCase& c = GetParam();
    const int next = 84 - 48 - c.heldLength;
    const struct {
        int line;
        int length;
        int accidental;
    } melody[] = {{kUpperC5 + 1, 12, 0},
                  {kUpperC5 + 2, 24, 0},
                  {kUpperC5 + 1, 12, 0},
                  {kUpperC5, c.heldLength, kSharp},
                  {kUpperC5, next, c.nextAccidental},
                  {kUpperC5 + 1, 48, 0}};
    for (const auto& e : melody) {
        AddNote(0, 0, e.line, e.length, e.accidental);
    }
    for (int v = 1; v < CVarnelDoc::kVoiceCount; ++v) {
        for (int length : {12, 36, 36, 48}) {
            AddRest(v, length);
        }
    }
    doc->InsertTaktstrich(12, CTaktstrich::kPlain, false);
    doc->InsertTaktstrich(48, CTaktstrich::kPlain, false);
    doc->InsertTaktstrich(84, CTaktstrich::kPlain, false);
    doc->InsertTaktstrich(132, CTaktstrich::kFinal, false);
    doc->RefreshAccidentalsAndTies();
    const std::vector<int> before = Sounding(0);
    ASSERT_EQ(before[48], before[48 + c.heldLength] + (c.nextAccidental == 0 ? 0 : 1));

    auto context = Extract(0, 132);
    context->WriteVoicesToDocument(0, 132, c.keep, context->tonleiter);

    std::vector<unsigned int> bars;
    for (int i = 0; i < doc->GetTaktstrichCount(); ++i) {
        bars.push_back(doc->GetTaktstrich(i).time);
    }
    EXPECT_EQ(bars, (std::vector<unsigned int>{12, 60, 108, 132}));
    EXPECT_EQ(Sounding(0), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HeldOverBarLineTest,
    ::testing::Values(
        // A half note across the new bar line: the sharp of its bar is not in force after it.
        HeldOverCase{"UntiedNoteKeptMelody", 24, 0, 0}, HeldOverCase{"UntiedNoteRewritten", 24, 0, -1},
        // A note split at the new bar line repeats its sharp there, which stays in force in that bar.
        HeldOverCase{"SplitNoteKeptMelody", 30, kNatural, 0},
        HeldOverCase{"SplitNoteRewritten", 30, kNatural, -1}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// ---- Harmonies ----

class HarmonyWriteBackTest : public WriteBackTest {
protected:
    HarmonyWriteBackTest() : layout_(&layouter_) {
        // Three chords of quarters, then a quarter where every voice rests.
        const int lines[CVarnelDoc::kVoiceCount] = {kUpperC5, 12, 17, kLowerC3};
        for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
            for (int k = 0; k < 3; ++k) {
                AddNote(v, 0, lines[v], 12);
            }
            AddRest(v, 12);
        }
        doc->RefreshAccidentalsAndTies();
    }

    /// Every voice a quarter, a half note and a quarter rest, no symbols; the context of the bar.
    std::unique_ptr<Satzkontext> QuarterHalfRest() {
        while (doc->GetFunktionCount() > 0) {
            doc->DeleteFunktion(0);
        }
        for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
            doc->ClearVoice(v);
            AddNote(v, 0, kUpperC5, 12);
            AddNote(v, 0, kUpperC5 + 1, 24);
            AddRest(v, 12);
        }
        doc->RefreshAccidentalsAndTies();
        return Extract(0, 48);
    }

    static Harmonie Standard(int zeit, int function) {
        Harmonie h;
        h.zeit = zeit;
        h.tonartindex = 7;
        h.function_type = static_cast<uint8_t>(function);
        return h;
    }

    TestLayouter layouter_;
    ScopedScoreLayouter layout_;
};

TEST_F(HarmonyWriteBackTest, EachHarmonyIsWrittenInItsOwnKind) {
    auto context = Extract(0, 48);
    Harmonie jazz = Standard(12, 0);
    jazz.ist_jazz = 1;
    jazz.jazz_base = 5;
    jazz.kadenz_nr = 3;
    Harmonie figured = Standard(24, 0);
    figured.bass_isakkord = 1;
    figured.bezifferung = {"6"};
    figured.kadenz_nr = 3;
    context->harmonien.RemoveAll();
    context->harmonien.Add(Standard(0, CFunktionStandard::kTonic));
    context->harmonien.Add(jazz);
    context->harmonien.Add(figured);
    context->harmonien.Add(Standard(36, CFunktionStandard::kDominant));

    context->RemoveFunktionen(0, 48);
    EXPECT_EQ(doc->GetFunktionCount(), 0);
    context->WriteFunktionen(0, 48);

    ASSERT_EQ(doc->GetFunktionCount(), 4);
    Tonart key;
    CFunktionStandard fields;
    doc->GetFunktionAsStandard(0, key, fields);
    EXPECT_EQ(fields.function_type, CFunktionStandard::kTonic);
    EXPECT_TRUE(doc->IsFunktionJazz(1));
    EXPECT_TRUE(doc->IsFunktionGeneralbass(2));
    // Where every voice rests the symbol is written empty.
    EXPECT_TRUE(doc->GetFunktion(3).IsEmpty());
    ASSERT_EQ(context->kadinfos.GetCount(), 1);
    EXPECT_EQ(context->kadinfos[0].kadenz_nr, 3);
    EXPECT_EQ(context->kadinfos[0].first, 1);
    EXPECT_EQ(context->kadinfos[0].last, 3);

    // Removing the range again takes every symbol of it.
    context->RemoveFunktionen(0, 48);
    EXPECT_EQ(doc->GetFunktionCount(), 0);
}

TEST_F(HarmonyWriteBackTest, ModulationGetsASymbolPair) {
    auto context = Extract(0, 48);
    Harmonie dominantKey = Standard(12, CFunktionStandard::kTonic);
    dominantKey.tonartindex = 8; // G major
    context->harmonien.RemoveAll();
    context->harmonien.Add(Standard(0, CFunktionStandard::kTonic));
    context->harmonien.Add(dominantKey);
    context->RemoveFunktionen(0, 48);
    context->WriteFunktionen(0, 48);

    ASSERT_GE(doc->GetFunktionCount(), 3);
    EXPECT_EQ(doc->GetFunktionKey(1).GetIndex(), 7);
    EXPECT_EQ(doc->GetFunktionKey(2).GetIndex(), 8);
    EXPECT_TRUE(doc->IsModulationAfter(1));
    // The keys at the range's ends differ; every symbol of the range goes all the same.
    EXPECT_TRUE(context->RemoveFunktionen(0, 48));
    EXPECT_EQ(doc->GetFunktionCount(), 0);
}

// A modulation at an onset, then another key change where every voice holds its note: the onset
// keeps two symbols, or the document would take every later symbol for the next onset.
TEST_F(HarmonyWriteBackTest, KeyChangeWithoutOnsetAfterAModulationKeepsTheSymbolPair) {
    const struct {
        const char* name;
        int heldKey; ///< key of the harmony at 24, inside the half notes at 12
        std::vector<int> keys;
        int heldSymbol; ///< the symbol that holds the harmony at 24
    } cases[] = {
        {"FurtherKey", 9, {7, 7, 9, 9}, 2},
        {"BackToTheFormerKey", 7, {7, 7, 7}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto context = QuarterHalfRest();
        Harmonie modulation = Standard(12, CFunktionStandard::kSubdominant);
        modulation.tonartindex = 8;
        modulation.kadenz_nr = 5;
        Harmonie held = Standard(24, CFunktionStandard::kDominant);
        held.tonartindex = c.heldKey;
        held.kadenz_nr = 6;
        context->harmonien.RemoveAll();
        context->harmonien.Add(Standard(0, CFunktionStandard::kTonic));
        context->harmonien.Add(modulation);
        context->harmonien.Add(held);
        context->RemoveFunktionen(0, 48);
        context->WriteFunktionen(0, 48);

        std::vector<int> keys;
        for (int n = 0; n < doc->GetFunktionCount(); ++n) {
            keys.push_back(doc->GetFunktionKey(n).GetIndex());
        }
        EXPECT_EQ(keys, c.keys);
        if (doc->GetFunktionCount() > c.heldSymbol) {
            Tonart key;
            CFunktionStandard fields;
            doc->GetFunktionAsStandard(c.heldSymbol, key, fields);
            EXPECT_EQ(fields.function_type, CFunktionStandard::kDominant);
            EXPECT_TRUE(doc->GetFunktion(doc->GetFunktionCount() - 1).IsEmpty());
        }
        // The cadence of the harmony at 12 lost its symbol; the one at 24 runs to the range's end.
        EXPECT_EQ(context->kadinfos.GetCount(), 1);
        if (context->kadinfos.GetCount() == 1) {
            EXPECT_EQ(context->kadinfos[0].kadenz_nr, 6);
            EXPECT_EQ(context->kadinfos[0].first, c.heldSymbol);
            EXPECT_EQ(context->kadinfos[0].last, doc->GetFunktionCount() - 1);
        }
        // Filling and trimming the row by onsets leaves it as written.
        doc->AddFunktionenForOnsets();
        doc->TrimFunktionen(false);
        EXPECT_EQ(doc->GetFunktionCount(), static_cast<int>(c.keys.size()));
    }
}

// A quarter, then a half note held by every voice, then a rest, with harmonies written over it: a harmony
// that begins inside the held note and sounds otherwise takes the half note's column over in any key,
// as in the same key (two harmonies on one onset read as both sounding there); a pivot chord keeps its
// pair; and what the row holds is written back with no harmony lost or symbol emptied.
TEST_F(HarmonyWriteBackTest, AColumnReadsBackTheHarmoniesItWasWritten) {
    struct Case {
        const char* name;
        std::vector<Harmonie> harmonies;
        std::vector<int> readBack; ///< function types read back from the row, in time order
        std::vector<int> times;    ///< their onsets
    };
    const auto inKey = [](Harmonie h, int key) {
        h.tonartindex = static_cast<int8_t>(key);
        return h;
    };
    const Case cases[] = {
        // A new key inside the held half note (the tonic of key 9 is not the chord of the dominant of
        // key 7): its harmony is the one the half note's column carries, as when the key stays.
        {"key change inside a held note",
         {Standard(0, CFunktionStandard::kTonic), Standard(12, CFunktionStandard::kDominant),
          inKey(Standard(24, CFunktionStandard::kTonic), 9)},
         {CFunktionStandard::kTonic, CFunktionStandard::kTonic},
         {0, 12}},
        // The same chord read in the new key (the dominant of key 7 is the subdominant of key 9): a
        // pivot, whose pair stays.
        {"pivot chord inside a held note",
         {Standard(0, CFunktionStandard::kTonic), Standard(12, CFunktionStandard::kDominant),
          inKey(Standard(24, CFunktionStandard::kSubdominant), 9)},
         {CFunktionStandard::kTonic, CFunktionStandard::kDominant, CFunktionStandard::kSubdominant},
         {0, 12, 12}},
        {"same key inside a held note",
         {Standard(0, CFunktionStandard::kTonic), Standard(12, CFunktionStandard::kDominant),
          Standard(24, CFunktionStandard::kSubdominant)},
         {CFunktionStandard::kTonic, CFunktionStandard::kSubdominant},
         {0, 12}},
        // Two harmonies read from one onset (a symbol pair of two keys) are written back as they were.
        {"a pair of two keys on one onset",
         {Standard(0, CFunktionStandard::kTonic), Standard(12, CFunktionStandard::kDominant),
          inKey(Standard(12, CFunktionStandard::kSubdominant), 9),
          inKey(Standard(36, CFunktionStandard::kTonic), 9)},
         {CFunktionStandard::kTonic, CFunktionStandard::kDominant, CFunktionStandard::kSubdominant},
         {0, 12, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto context = QuarterHalfRest();
        context->harmonien.RemoveAll();
        for (const Harmonie& h : c.harmonies) {
            context->harmonien.Add(h);
        }
        context->RemoveFunktionen(0, 48);
        context->WriteFunktionen(0, 48);
        // A second write-back of what the row holds changes nothing.
        layouter_.LayoutScore(*doc);
        auto reread = Extract(0, 48);
        std::vector<int> types;
        std::vector<int> times;
        for (int j = 0; j < reread->harmonien.GetSize(); ++j) {
            types.push_back(reread->harmonien[j].function_type);
            times.push_back(reread->harmonien[j].zeit);
        }
        EXPECT_EQ(types, c.readBack);
        EXPECT_EQ(times, c.times);
        const int symbols = doc->GetFunktionCount();
        reread->RemoveFunktionen(0, 48);
        reread->WriteFunktionen(0, 48);
        EXPECT_EQ(doc->GetFunktionCount(), symbols);
        layouter_.LayoutScore(*doc);
        auto again = Extract(0, 48);
        std::vector<int> typesAgain;
        for (int j = 0; j < again->harmonien.GetSize(); ++j) {
            typesAgain.push_back(again->harmonien[j].function_type);
        }
        EXPECT_EQ(typesAgain, c.readBack) << "written back again";
    }
}

// Three quarter chords in C major, their row filled by onsets as a layout pass fills it, then harmonies
// written back up to the piece's end (the row filled again between, as after the voices were written,
// and trimmed after): the last column holds what was written there, and no empty symbol after it takes
// the key back for a column that never comes.
TEST_F(HarmonyWriteBackTest, NoEmptySymbolFollowsTheLastColumnWritten) {
    const auto inKey = [](Harmonie h, int key) {
        h.tonartindex = static_cast<int8_t>(key);
        return h;
    };
    struct Case {
        const char* name;
        int to;
        std::vector<Harmonie> harmonies;
        std::vector<int> keys;     ///< of the row's symbols after the write-back
        std::vector<bool> empties; ///< which of them are empty
    };
    const Case cases[] = {
        {"the piece ends in another key",
         36,
         {Standard(0, CFunktionStandard::kTonic), Standard(12, CFunktionStandard::kDominant),
          inKey(Standard(24, CFunktionStandard::kTonic), 8)},
         {7, 7, 7, 8},
         {false, false, true, false}},
        {"the piece ends in its own key",
         36,
         {Standard(0, CFunktionStandard::kTonic), Standard(12, CFunktionStandard::kDominant),
          Standard(24, CFunktionStandard::kTonic)},
         {7, 7, 7},
         {false, false, false}},
        // A key pair the harmonies hold in the last column stays.
        {"the last column holds a key pair",
         36,
         {Standard(0, CFunktionStandard::kTonic), Standard(12, CFunktionStandard::kSubdominant),
          Standard(24, CFunktionStandard::kDominant),
          inKey(Standard(24, CFunktionStandard::kSubdominant), 9)},
         {7, 7, 7, 9},
         {false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
            doc->ClearVoice(v);
            for (int k = 0; k < 3; ++k) {
                AddNote(v, 0, v < 2 ? kUpperC5 : kLowerC3, 12);
            }
        }
        doc->RefreshAccidentalsAndTies();
        while (doc->GetFunktionCount() > 0) {
            doc->DeleteFunktion(0);
        }
        doc->AddFunktionenForOnsets();
        auto context = Extract(0, 36);
        context->harmonien.RemoveAll();
        for (const Harmonie& h : c.harmonies) {
            context->harmonien.Add(h);
        }
        context->RemoveFunktionen(0, c.to);
        doc->AddFunktionenForOnsets();
        context->WriteFunktionen(0, c.to);
        doc->TrimFunktionen(false);

        std::vector<int> keys;
        std::vector<bool> empties;
        for (int n = 0; n < doc->GetFunktionCount(); ++n) {
            keys.push_back(doc->GetFunktionKey(n).GetIndex());
            empties.push_back(std::as_const(*doc).GetFunktion(n).IsEmpty());
        }
        EXPECT_EQ(keys, c.keys);
        EXPECT_EQ(empties, c.empties);
    }
}

// Five quarter chords harmonised as a whole, then the range [12, to) written again with harmonies in
// another key, with a layout pass between the removal and the writing as in every command that sets
// notes. The columns before and after the range read back the harmonies they had, whatever the column
// after the range begins with: the key is handed over by an empty symbol given or taken, never by a
// chord, and no symbol moves into another column.
TEST_F(HarmonyWriteBackTest, ColumnsOutsideARangeWrittenAgainKeepTheirHarmonies) {
    const auto inKey = [](Harmonie h, int key) {
        h.tonartindex = static_cast<int8_t>(key);
        return h;
    };
    using F = CFunktionStandard;
    struct Case {
        const char* name;
        std::vector<Harmonie> whole; ///< the harmonies the row holds first, over the five chords
        int emptied;                 ///< a symbol emptied before the range is written again, -1 none
        int to;
        std::vector<Harmonie> range; ///< the harmonies written again
    };
    const std::vector<Harmonie> twoInG = {inKey(Standard(12, F::kTonic), 8),
                                          inKey(Standard(24, F::kDominant), 8)};
    const Case cases[] = {
        {"a chord of the piece's key follows",
         {Standard(0, F::kTonic), Standard(12, F::kDominant), Standard(24, F::kSubdominant),
          Standard(36, F::kDominant), Standard(48, F::kTonic)},
         -1,
         36,
         twoInG},
        {"two chords on one onset follow, the second in the range's key",
         {Standard(0, F::kTonic), Standard(12, F::kDominant), Standard(24, F::kSubdominant),
          Standard(36, F::kTonic), inKey(Standard(36, F::kDominant), 8), inKey(Standard(48, F::kTonic), 8)},
         -1,
         36,
         twoInG},
        {"an empty key symbol follows, its pair in the range's key",
         {Standard(0, F::kTonic), Standard(12, F::kDominant), Standard(24, F::kSubdominant),
          Standard(36, F::kTonic), inKey(Standard(36, F::kDominant), 8), inKey(Standard(48, F::kTonic), 8)},
         3,
         36,
         twoInG},
        {"an empty key symbol follows, its pair in a third key",
         {Standard(0, F::kTonic), Standard(12, F::kDominant), Standard(24, F::kSubdominant),
          Standard(36, F::kTonic), inKey(Standard(36, F::kDominant), 9), inKey(Standard(48, F::kTonic), 9)},
         3,
         36,
         twoInG},
        // Without the range's symbols the column before it and the one after it stand in two keys.
        {"the range holds a key change",
         {Standard(0, F::kTonic), inKey(Standard(12, F::kDominant), 8), inKey(Standard(24, F::kTonic), 8),
          inKey(Standard(36, F::kDominant), 8), inKey(Standard(48, F::kTonic), 8)},
         -1,
         36,
         {inKey(Standard(12, F::kSubdominant), 8), inKey(Standard(24, F::kTonic), 8)}},
        {"a chord follows a range that ends on a key pair",
         {Standard(0, F::kTonic), Standard(12, F::kDominant), Standard(24, F::kSubdominant),
          Standard(36, F::kDominant), Standard(48, F::kTonic)},
         -1,
         24,
         {inKey(Standard(12, F::kDominant), 8)}},
        {"two chords on one onset follow a range that ends on a key pair",
         {Standard(0, F::kTonic), Standard(12, F::kDominant), Standard(24, F::kTonic),
          inKey(Standard(24, F::kSubdominant), 9), inKey(Standard(36, F::kDominant), 9),
          inKey(Standard(48, F::kTonic), 9)},
         -1,
         24,
         {inKey(Standard(12, F::kDominant), 8)}},
    };
    // The harmonies read back from the row by time, key and function.
    const auto readBack = [this](int from, int to) {
        layouter_.LayoutScore(*doc);
        auto context = Extract(0, 60);
        std::vector<std::array<int, 3>> harmonies;
        for (int j = 0; j < context->harmonien.GetSize(); ++j) {
            const Harmonie& h = context->harmonien[j];
            if (h.zeit < from || h.zeit >= to) {
                harmonies.push_back({h.zeit, h.tonartindex, h.function_type});
            }
        }
        return harmonies;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        while (doc->GetFunktionCount() > 0) {
            doc->DeleteFunktion(0);
        }
        for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
            doc->ClearVoice(v);
            for (int k = 0; k < 5; ++k) {
                AddNote(v, 0, v < 2 ? kUpperC5 : kLowerC3, 12);
            }
        }
        doc->RefreshAccidentalsAndTies();
        auto whole = Extract(0, 60);
        whole->harmonien.RemoveAll();
        for (const Harmonie& h : c.whole) {
            whole->harmonien.Add(h);
        }
        whole->RemoveFunktionen(0, 60);
        whole->WriteFunktionen(0, 60);
        if (c.emptied >= 0) {
            const Tonart key = doc->GetFunktionKey(c.emptied);
            doc->SetFunktionStandard(c.emptied, key, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        }
        const auto before = readBack(12, c.to);

        auto range = Extract(12, c.to);
        range->harmonien.RemoveAll();
        for (const Harmonie& h : c.range) {
            range->harmonien.Add(h);
        }
        range->RemoveFunktionen(12, c.to);
        layouter_.LayoutScore(*doc);
        range->WriteFunktionen(12, c.to);
        doc->TrimFunktionen(false);

        EXPECT_EQ(readBack(12, c.to), before);
    }
}

TEST_F(HarmonyWriteBackTest, ChordTonesFillEveryVoiceButTheMelody) {
    Harmonie noBassNote = Standard(0, 0);
    noBassNote.bass_isakkord = 1;
    noBassNote.bezifferung = {"6"};
    noBassNote.bass_stufe = -1;
    const struct {
        Harmonie harmonie;
        bool sounds;
    } cases[] = {
        {Standard(0, CFunktionStandard::kTonic), true},
        // A figured-bass chord without its bass note under a sounding melody leaves the other voices resting.
        {noBassNote, false},
    };
    for (const auto& c : cases) {
        auto context = Extract(0, 48);
        context->harmonien.RemoveAll();
        context->harmonien.Add(c.harmonie);
        context->BuildParameters(0);
        ASSERT_GE(context->parameter.GetCount(), 1);
        Note tone;
        tone.degree = 5;
        tone.octave = 3;
        context->parameter[0].Choralton[3] = tone;
        const Note melody = context->stimmen[0][0];
        context->WriteChordTones(0, 36);
        EXPECT_EQ(context->stimmen[0][0], melody);
        EXPECT_EQ(context->stimmen[3][0].held, 0);
        EXPECT_EQ(context->stimmen[3][35].held, 1);
        if (c.sounds) {
            EXPECT_EQ(context->stimmen[3][0], tone);
            EXPECT_EQ(context->stimmen[3][35], tone);
        } else {
            for (int v = 1; v < CVarnelDoc::kVoiceCount; ++v) {
                EXPECT_TRUE(context->stimmen[v][0].IsRest()) << v;
                EXPECT_TRUE(context->stimmen[v][35].IsRest()) << v;
            }
        }
    }
}

} // namespace

namespace {

/// The times at which the elements of voice v with a fermata end (`fermata`), or with a volta begin.
std::vector<int> MarkTimes(const CVarnelDoc& doc, int v, bool fermata) {
    std::vector<int> times;
    int time = 0;
    for (int i = 0; i < doc.GetNotePauseCount(v); ++i) {
        const CNotePause& e = doc.GetNotePause(v, i);
        if (e.length > 0 && (fermata ? e.fermata != 0 : e.volta != 0)) {
            times.push_back(fermata ? time + e.length : time);
        }
        time += std::max(e.length, 0);
    }
    return times;
}

/// The write-back over seeded scores of three bars of 3/4 or 4/4 whose every voice holds notes and rests,
/// a fermata on some of either (on more rests), a volta on a few: written back as the grids read the
/// score, over a random range with and without a kept melody, every voice keeps its fermatas where they
/// ended and its voltas where they began, cut elements at the range's ends and merged rests included.
/// With one voice's grid set to another's over a part of the range, the kept melody keeps its fermatas,
/// every voice keeps those outside the range and has no fermata where none ended before, and every
/// voice keeps its voltas outside the range.
TEST_F(WriteBackTest, WritingBackKeepsTheFermatasAndVoltasOfRestsAndNotes) {
    constexpr unsigned kSeeds = 150;
    for (unsigned seed = 0; seed < kSeeds && !HasFailure(); ++seed) {
        std::mt19937 random(seed);
        const auto pick = [&random](int low, int high) {
            return std::uniform_int_distribution<int>(low, high)(random);
        };
        const int numerator = pick(3, 4);
        doc->DeleteAllTaktstriche();
        doc->SetTimeSignature(numerator, 4);
        const int total = 3 * 12 * numerator;
        for (int t = 12 * numerator; t <= total; t += 12 * numerator) {
            doc->InsertTaktstrich(static_cast<unsigned int>(t), CTaktstrich::kPlain, false);
        }
        std::array<std::vector<int>, CVarnelDoc::kVoiceCount> fermatas;
        std::array<std::vector<int>, CVarnelDoc::kVoiceCount> voltas;
        for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
            doc->ClearVoice(v);
            for (int t = 0; t < total;) {
                const int length = std::min(6 * pick(1, 6), total - t);
                const bool rest = pick(0, 9) < 4;
                doc->AppendNotePause(v, CNotePause(rest ? CNotePause::kRest : 0, 0,
                                                   rest ? 0 : (v < 2 ? pick(8, 16) : pick(6, 14)), length,
                                                   pick(0, 9) < (rest ? 4 : 2),
                                                   pick(0, 9) == 0 ? pick(1, 2) : 0));
                t += length;
            }
        }
        doc->RefreshAccidentalsAndTies();
        for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
            fermatas[static_cast<std::size_t>(v)] = MarkTimes(*doc, v, true);
            voltas[static_cast<std::size_t>(v)] = MarkTimes(*doc, v, false);
        }
        const int from = 3 * pick(0, total / 3 - 1);
        const int to = from + 3 * pick(1, (total - from) / 3);
        const signed char keep = pick(0, 1) == 0 ? 0 : -1;
        const std::string run = "seed " + std::to_string(seed) + ", range " + std::to_string(from) + "-" +
                                std::to_string(to) + ", kept " + std::to_string(keep);
        const auto outside = [from, to](const std::vector<int>& times, bool ends) {
            std::vector<int> kept;
            std::copy_if(times.begin(), times.end(), std::back_inserter(kept),
                         [&](int t) { return ends ? t <= from || t > to : t < from || t >= to; });
            return kept;
        };

        auto context = Extract(0, total);
        context->WriteVoicesToDocument(from, to, keep, context->tonleiter);
        for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
            EXPECT_EQ(MarkTimes(*doc, v, true), fermatas[static_cast<std::size_t>(v)])
                << run << ": voice " << v;
            EXPECT_EQ(MarkTimes(*doc, v, false), voltas[static_cast<std::size_t>(v)])
                << run << ": voice " << v;
        }

        const GridChange change{pick(0, 3), pick(0, 3), pick(-1, 1), pick(-2, 2), from, to};
        context = Extract(0, total);
        ChangeGrid(*context, change);
        context->WriteChangedVoices(from, to, keep);
        for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
            const std::vector<int> ends = MarkTimes(*doc, v, true);
            const std::vector<int>& was = fermatas[static_cast<std::size_t>(v)];
            if (v == keep) {
                EXPECT_EQ(ends, was) << run << ", changed: the kept voice " << v;
            }
            EXPECT_EQ(outside(ends, true), outside(was, true)) << run << ", changed: voice " << v;
            EXPECT_TRUE(std::includes(was.begin(), was.end(), ends.begin(), ends.end()))
                << run << ", changed: voice " << v << " has a fermata where none ended";
            EXPECT_EQ(outside(MarkTimes(*doc, v, false), false),
                      outside(voltas[static_cast<std::size_t>(v)], false))
                << run << ", changed: the voltas of voice " << v;
        }
    }
}

} // namespace
