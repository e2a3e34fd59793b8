// Tests of the voice doubling: interval and direction, harmony fitting, ties, ranges and the first unit.
#include "document/ScoreLayouter.h"
#include "engine/context/Satzkontext.h"
#include "engine/doubling/Stimmverdopplung.h"
#include "engine/harmonie/Harmonie.h"
#include "harmony/symbols/CFunktionStandard.h"
#include "model/ranges/Ambitus.h"
#include "tests/document/DocumentFixture.h"
#include "tests/document/TestLayouter.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace {

constexpr int kSoprano = 0;
constexpr int kAlto = 1;
constexpr int kTenor = 2;
constexpr int kBass = 3;
constexpr int kThird = 2;
constexpr int kOctave = 7;
constexpr int kCMajorIndex = 7;

Note MakeNote(int degree, int octave, int alteration = 0, int held = 0) {
    return Note{static_cast<int8_t>(degree), static_cast<int8_t>(octave), static_cast<int8_t>(alteration),
                held};
}

Note Rest() {
    return Note{};
}

// A function-theory harmony in C major: 1 tonic, 2 subdominant, 3 dominant.
Harmonie Funktion(int functionType, int time) {
    Harmonie h;
    h.tonartindex = kCMajorIndex;
    h.function_type = static_cast<uint8_t>(functionType);
    h.alt1 = 1;
    h.alt2 = 1;
    h.zeit = time;
    return h;
}

/// One note of the melody grid lasting `length` units (held after its first unit).
struct Held {
    Note note;
    int length;
};

class DoublingTest : public DocumentTest {
protected:
    DoublingTest() { app_.SetMelodyVoice(kSoprano); }

    /// Fills the melody grid from held notes and every other grid with as many onset rests.
    void SetMelody(const std::vector<Held>& notes) {
        for (auto& grid : context_.stimmen) {
            grid.RemoveAll();
        }
        int length = 0;
        for (const Held& h : notes) {
            for (int u = 0; u < h.length; ++u) {
                Note n = h.note;
                n.held = u == 0 ? 0 : 1;
                context_.stimmen[kSoprano].Add(n);
            }
            length += h.length;
        }
        for (int v = 1; v < Satzkontext::kVoiceCount; ++v) {
            for (int u = 0; u < length; ++u) {
                context_.stimmen[static_cast<std::size_t>(v)].Add(Rest());
            }
        }
        context_.laenge = length;
        context_.ende = context_.start + length;
    }

    /// The notes of voice v at the given grid indexes.
    std::vector<Note> At(int v, const std::vector<int>& units) const {
        std::vector<Note> notes;
        for (int g : units) {
            notes.push_back(context_.stimmen[static_cast<std::size_t>(v)][g]);
        }
        return notes;
    }

    Satzkontext context_;
    VariationsAmbitus ranges_;
};

TEST_F(DoublingTest, DistanceFollowsTheRangeMiddles) {
    struct Case {
        int melody;
        int doubled;
        int steps;
        int expected;
    };
    // Variation ranges: soprano 48-81, alto 45-69, tenor 33-57, bass 21-50.
    const Case cases[] = {
        {kSoprano, kTenor, kThird, -9}, // middles 64.5 and 45: one octave apart, a tenth below
        {kSoprano, kAlto, kThird, -2},  // 7.5 apart: no octave
        {kSoprano, kBass, kThird, -16}, // 29 apart: two octaves
        {kBass, kSoprano, kOctave, 21}, // above: positive
        {kTenor, kAlto, 4, 11},         // exactly 12 apart: one octave
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Stimmverdopplung::DoublingDistance(c.steps, ranges_, c.melody, c.doubled), c.expected)
            << c.melody << " into " << c.doubled;
    }
}

TEST_F(DoublingTest, SopranoIntoTenorAThirdApartGivesATenthBelow) {
    SetMelody({{MakeNote(1, 5), 12}, {MakeNote(3, 5), 12}});
    Stimmverdopplung(&context_, &ranges_, kTenor, kThird, 0, 24);
    // C5 and E5 a tenth lower: A3 and C4, each an onset followed by held units.
    EXPECT_EQ(At(kTenor, {0, 1, 12, 13}), (std::vector<Note>{MakeNote(6, 3), MakeNote(6, 3, 0, 1),
                                                             MakeNote(1, 4), MakeNote(1, 4, 0, 1)}));
    EXPECT_EQ(context_.stimmen[kTenor][0].held, 0);
    EXPECT_EQ(context_.stimmen[kTenor][1].held, 1);
    EXPECT_EQ(context_.stimmen[kTenor][12].held, 0);
    // The other voices are untouched.
    EXPECT_TRUE(context_.stimmen[kAlto][0].IsRest());
    EXPECT_TRUE(context_.stimmen[kBass][12].IsRest());
}

TEST_F(DoublingTest, HarmonyChangesFitTheDoubledNote) {
    struct Case {
        const char* what;
        int secondFunction;
        Note atChange;
        int heldAtChange;
    };
    // C5 held over two harmonies, doubled a tenth below (A3). A3 is no tone of the tonic: the step
    // below (G3) is tried first, since (-9 + 42) mod 7 = 5.
    const Case cases[] = {
        {"same harmony again: tied over", 1, MakeNote(5, 3), 1},
        {"subdominant: A3 fits and starts anew", 2, MakeNote(6, 3), 0},
        {"dominant: G3 fits, tied over", 3, MakeNote(5, 3), 1},
    };
    for (const Case& c : cases) {
        context_.harmonien.RemoveAll();
        SetMelody({{MakeNote(1, 5), 24}});
        context_.harmonien.Add(Funktion(1, 0));
        context_.harmonien.Add(Funktion(c.secondFunction, 12));
        Stimmverdopplung(&context_, &ranges_, kTenor, kThird, 0, 24);
        EXPECT_EQ(context_.stimmen[kTenor][0], MakeNote(5, 3)) << c.what;
        EXPECT_EQ(context_.stimmen[kTenor][11], MakeNote(5, 3)) << c.what;
        EXPECT_EQ(context_.stimmen[kTenor][12], c.atChange) << c.what;
        EXPECT_EQ(context_.stimmen[kTenor][12].held, c.heldAtChange) << c.what;
        EXPECT_EQ(context_.stimmen[kTenor][13].held, 1) << c.what;
    }
}

TEST_F(DoublingTest, FitChordToneTakesTheChordsAlteration) {
    context_.tonleiter.tonic = 9;
    context_.tonleiter.minor = 1;
    context_.tonleiter.ComputeSignature();
    Harmonie dominant = Funktion(3, 0);
    dominant.tonartindex = 22; // A minor
    Stimmverdopplung none(&context_, nullptr, kTenor, kThird, 0, 0);

    Note leadingTone = MakeNote(7, 4);
    EXPECT_TRUE(none.FitChordTone(leadingTone, dominant));
    EXPECT_EQ(leadingTone.alteration, 1) << "G sharp in A minor";

    Note fourth = MakeNote(4, 4);
    EXPECT_FALSE(none.FitChordTone(fourth, dominant));
    EXPECT_EQ(fourth, MakeNote(4, 4));
}

TEST_F(DoublingTest, HeldNoteAtTheFirstUnitStartsANewNote) {
    struct Case {
        const char* what;
        int start;
    };
    // The melody's C5 began before the doubled range: at the first unit it is doubled as an onset,
    // never read from the unit before the range (outside the grid, or not a doubling).
    const Case cases[] = {{"range at the grid's start", 0}, {"range inside the grid", 12}};
    for (const Case& c : cases) {
        SetMelody({{MakeNote(1, 5), 24}});
        if (c.start == 0) {
            context_.stimmen[kSoprano][0].held = 1;
        }
        Stimmverdopplung(&context_, &ranges_, kTenor, kThird, c.start, 24);
        EXPECT_EQ(context_.stimmen[kTenor][c.start], MakeNote(6, 3)) << c.what;
        EXPECT_EQ(context_.stimmen[kTenor][c.start].held, 0) << c.what;
        EXPECT_EQ(context_.stimmen[kTenor][c.start + 1].held, 1) << c.what;
        if (c.start > 0) {
            EXPECT_TRUE(context_.stimmen[kTenor][c.start - 1].IsRest()) << "before the range: untouched";
        }
    }
}

TEST_F(DoublingTest, RestsAreCopiedAndNotesMovedIntoRange) {
    // A6 a tenth lower is F5 (65), above the tenor's 57: one octave down. The rest stays a rest.
    SetMelody({{MakeNote(6, 6), 12}, {Rest(), 12}});
    Stimmverdopplung(&context_, &ranges_, kTenor, kThird, 0, 24);
    EXPECT_EQ(context_.stimmen[kTenor][0], MakeNote(4, 4));
    EXPECT_TRUE(context_.stimmen[kTenor][12].IsRest());
    EXPECT_EQ(context_.stimmen[kTenor][13].held, 1);
}

TEST_F(DoublingTest, OctaveKeepsTheMelodysAlteration) {
    struct Case {
        const char* what;
        int doubled;
        Note expected;
    };
    // F sharp 5 doubled at the octave: into the alto one octave below (s = -7), into the tenor two
    // octaves below (the range middles add an octave: s = -14).
    const Case cases[] = {
        {"alto, one octave", kAlto, MakeNote(4, 4, 1)},
        {"tenor, two octaves", kTenor, MakeNote(4, 3, 1)},
    };
    for (const Case& c : cases) {
        SetMelody({{MakeNote(4, 5, 1), 12}});
        Stimmverdopplung(&context_, &ranges_, static_cast<signed char>(c.doubled), kOctave, 0, 12);
        EXPECT_EQ(context_.stimmen[static_cast<std::size_t>(c.doubled)][0], c.expected) << c.what;
    }
}

TEST_F(DoublingTest, NothingHappensWithoutAUsableVoiceOrRange) {
    struct Case {
        const char* what;
        int melody;
        int doubled;
        bool range;
    };
    const Case cases[] = {
        {"doubled voice is the melody", kSoprano, kSoprano, true},
        {"no melody voice", CVarnelApp::kNoMelodyVoice, kTenor, true},
        {"doubled voice outside 0-3", kSoprano, 4, true},
        {"no range", kSoprano, kTenor, false},
    };
    for (const Case& c : cases) {
        SetMelody({{MakeNote(1, 5), 12}});
        app_.SetMelodyVoice(static_cast<std::uint8_t>(c.melody));
        Stimmverdopplung(&context_, c.range ? &ranges_ : nullptr, static_cast<signed char>(c.doubled), kThird,
                         0, 12);
        for (int v = 1; v < Satzkontext::kVoiceCount; ++v) {
            EXPECT_TRUE(context_.stimmen[static_cast<std::size_t>(v)][0].IsRest()) << c.what;
        }
        EXPECT_EQ(context_.stimmen[kSoprano][0], MakeNote(1, 5)) << c.what;
    }
}

TEST_F(DoublingTest, DamagedRangesDoNotOverflow) {
    struct Case {
        const char* what;
        int lowest;
        int highest;
    };
    // Pitches a damaged file may leave in the tenor's range.
    const Case cases[] = {
        {"near the top of int", std::numeric_limits<int>::max() - 1, std::numeric_limits<int>::max()},
        {"near the bottom of int", std::numeric_limits<int>::min(), std::numeric_limits<int>::min() + 1},
    };
    for (const Case& c : cases) {
        SetMelody({{MakeNote(1, 5), 12}});
        VariationsAmbitus damaged;
        damaged.min_pitch[kTenor] = c.lowest;
        damaged.max_pitch[kTenor] = c.highest;
        Stimmverdopplung(&context_, &damaged, kTenor, kThird, 0, 12);
        EXPECT_FALSE(context_.stimmen[kTenor][0].IsRest()) << c.what;
        EXPECT_EQ(context_.stimmen[kTenor][1].held, 1) << c.what;
    }
}

TEST_F(DoublingTest, RangeBeyondTheGridStopsAtItsEnd) {
    SetMelody({{MakeNote(1, 5), 12}});
    Stimmverdopplung(&context_, &ranges_, kTenor, kThird, -5, 100);
    EXPECT_EQ(context_.stimmen[kTenor].GetSize(), 12);
    EXPECT_EQ(context_.stimmen[kTenor][0], MakeNote(6, 3));
}

// The "Double voice" command's order of calls over a melody with harmony symbols: the doubled voice
// reaches the score, the melody stays, and the whole command is one undo step.
TEST_F(DoublingTest, DoubledVoiceIsWrittenIntoTheScore) {
    TestLayouter layouter;
    ScopedScoreLayouter scope(&layouter);
    doc->SetBusy(true);
    // Soprano C5 E5 D5 C5 (upper staff lines 15 17 16 15) under T T D T.
    const int lines[] = {15, 17, 16, 15};
    const int pitches[] = {60, 64, 62, 60};
    const int functions[] = {1, 1, 3, 1};
    for (int k = 0; k < 4; ++k) {
        AddNote(kSoprano, pitches[k], lines[k], 12);
        auto symbol = std::make_unique<CFunktionStandard>();
        symbol->function_type = static_cast<uint8_t>(functions[k]);
        symbol->alt1 = 1;
        symbol->alt2 = 1;
        symbol->key.SetIndex(kCMajorIndex);
        doc->AppendFunktion(std::move(symbol));
    }
    doc->InsertTaktstrich(48, CTaktstrich::kFinal, false);
    doc->SetBusy(false);
    doc->ApplyAccidentals(0);
    layouter.LayoutScore(*doc);
    const int snapshots = doc->GetUndoSnapshotCount();

    doc->PushUndo(CVarnelDoc::kUndoDuplicateVoice);
    doc->SetBusy(true);
    Satzkontext context(doc.get(), doc->GetKompPar(), doc->GetVarPar(), 0, 48, 0, Satzkontext::kModusCompose);
    ASSERT_EQ(context.GetExtractResult(), Satzkontext::ExtractResult::kOk);
    Stimmverdopplung(&context, &doc->GetVariationsAmbitus(), kTenor, kThird, 0, 48);
    context.RemoveFunktionen(0, 48);
    context.WriteVoicesToDocument(0, 48, kSoprano, context.tonleiter);
    doc->ApplyAccidentals(0);
    layouter.LayoutScore(*doc);
    context.WriteFunktionen(0, 48);
    layouter.LayoutScore(*doc);
    doc->TrimFunktionen(false);
    doc->SetBusy(false);

    // A tenth below, fitted at each harmony: G3 (A3 is no tone of T), C4, B3, G3.
    const int tenor[] = {43, 48, 47, 43};
    ASSERT_EQ(doc->GetNotePauseCount(kTenor), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(doc->ToAbsolutePitch(doc->GetNotePause(kTenor, i).pitch), tenor[i]) << "tenor " << i;
        EXPECT_EQ(doc->GetNotePause(kTenor, i).length, 12);
        EXPECT_EQ(doc->ToAbsolutePitch(doc->GetNotePause(kSoprano, i).pitch), pitches[i]) << "melody " << i;
    }
    EXPECT_EQ(doc->GetFunktionCount(), 4);
    EXPECT_EQ(doc->GetUndoSnapshotCount(), snapshots + 1);
    doc->Undo();
    EXPECT_EQ(doc->GetNotePauseCount(kTenor), 0);
}

} // namespace
