// Tests of the working context's extraction: time points, section, grids, phrases, harmonies and
// feature records.
#include "engine/context/Satzkontext.h"
#include "harmony/symbols/CFunktionStandard.h"
#include "model/options/StyleNames.h"
#include "model/score/CTaktstrich.h"
#include "tests/document/DocumentFixture.h"
#include "tests/document/TestLayouter.h"
#include "tests/support/FunctionSymbols.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// Times and lengths are counted in units of which a quarter has 12, so an eighth is 6, a sixteenth
// 3 and a 4/4 bar 48. The expected numbers in the tests below are sums of these.
constexpr int kQuarter = 12;
constexpr int kEighth = 6;
// Staff lines of the upper staff.
constexpr int kC4 = 8;
constexpr int kD4 = 9;
constexpr int kE4 = 10;
constexpr int kF4 = 11;

// Copying into a vector lets a test compare a whole list at once and has a mismatch printed with
// all its values.
std::vector<uint32_t> Values(const UIntArray& array) {
    return {array.begin(), array.end()};
}

/// The time points `step` apart from `first` below `end`, then `end`.
std::vector<uint32_t> TimePoints(uint32_t first, uint32_t step, uint32_t end) {
    std::vector<uint32_t> points;
    // The step must be above zero or the loop does not end. The last gap may be shorter than a
    // step: TimePoints(6, 12, 168) runs 6, 18, ..., 162 and then 168.
    for (uint32_t t = first; t < end; t += step) {
        points.push_back(t);
    }
    points.push_back(end);
    return points;
}

// Fixture that builds a small score in `doc` and runs the extraction over it. The tests fill the
// voices and bar lines first, since a context shows the score as it stood when Extract was called,
// and then read the context's public fields.
class ContextExtractTest : public DocumentTest {
protected:
    void AddNotes(int v, int count, int length, int line = kC4) {
        for (int k = 0; k < count; ++k) {
            AddNote(v, 0, line, length);
        }
    }
    void AddFermataNote(int v, int length) {
        doc->InsertNote(v, doc->GetNotePauseCount(v), 0, 0, kC4, length, true, 0);
    }
    // `last` is included when the steps reach it: BarLines(6, 48, 198) sets lines at 6, 54, 102,
    // 150 and 198. A step of zero would loop forever.
    void BarLines(unsigned int first, unsigned int step, unsigned int last) {
        for (unsigned int t = first; t <= last; t += step) {
            doc->InsertTaktstrich(t, CTaktstrich::kPlain, false);
        }
    }
    // Constructing the context runs the extraction. The result is checked with EXPECT because
    // ASSERT cannot be used in a function that returns a value, so the context is returned even
    // after a failure.
    std::unique_ptr<Satzkontext> Extract(int from, int to, const KompPar& komp = KompPar{},
                                         const VarPar& var = VarPar{}, int mode = Satzkontext::kModusCompose,
                                         int schema = Akkordschema::kBaroque) {
        // The constructor takes the schema before the mode, the reverse of this helper's
        // parameters. Both are ints, so the compiler would not notice a swap.
        auto context = std::make_unique<Satzkontext>(doc.get(), komp, var, from, to, schema, mode);
        EXPECT_EQ(context->GetExtractResult(), Satzkontext::ExtractResult::kOk);
        return context;
    }
};

TEST_F(ContextExtractTest, UpbeatInCommonTime) {
    // An eighth upbeat, then four bars of quarters; a bar line after the score's end goes away.
    AddNotes(0, 1, kEighth);
    // The 16 quarters run from 6 to 198, which makes 198 the end of the piece and leaves the bar
    // line at 300 beyond it.
    AddNotes(0, 16, kQuarter);
    BarLines(6, 48, 198);
    doc->InsertTaktstrich(300, CTaktstrich::kPlain, false);
    const auto context = Extract(0, 198);

    EXPECT_EQ(doc->GetTaktstrichCount(), 5);
    EXPECT_EQ(context->stuecklaenge, 198);
    EXPECT_EQ(context->schritt, 12);
    // The first bar line at 6 lies 6 units into a step of 12, and the grid takes over that offset.
    EXPECT_EQ(context->rasterphase, 6);
    EXPECT_EQ(context->auftakt, 6);
    EXPECT_EQ(Values(context->zeitpunkte), TimePoints(6, 12, 198)) << "the grid follows the first bar line";
    // The upbeat lies before the first time point and so outside the section.
    EXPECT_EQ(context->start, 6);
    EXPECT_EQ(context->ende, 198);
    EXPECT_EQ(context->laenge, 192);
    // Distance from the section's start to its first bar line: both are at 6 here. The 7/8 test
    // has 42 - 6 = 36.
    EXPECT_EQ(context->taktabstand, 0);
    for (const Notenliste& grid : context->stimmen) {
        // A grid holds one entry per time unit of the section, not one per note or time point.
        EXPECT_EQ(grid.GetSize(), 192);
    }
    // `held` is 0 on the unit where a note is struck and 1 where it sounds on. Grid indices count
    // from the section's start, so index 12 is time 18, where the next quarter begins.
    EXPECT_EQ(context->stimmen[0][0].held, 0);
    EXPECT_EQ(context->stimmen[0][1].held, 1);
    EXPECT_EQ(context->stimmen[0][12].held, 0);
    // Without fermatas a bar of 16 sixteenths makes phrases of two bars, counted from time 0.
    EXPECT_EQ(context->fermatenphrasen, 0);
    // Two bars are 96 units. The 6 units left after 192 form a last, shorter phrase that ends with
    // the piece.
    EXPECT_EQ(Values(context->phrasen), (std::vector<uint32_t>{0, 96, 192, 198}));

    // One record per time point except the closing end: 192 / 12 = 16. The assertion guards the
    // indexing below.
    ASSERT_EQ(context->parameter.GetSize(), 16);
    // Expected fields of one record, whose time is 6 + 12 * index. Choralposition is -1 in the
    // first phrase and 0 in the second. Phrasenposition marks the nearness to a phrase's ends: in
    // the first phrase, -1 and -2 for its first two points, 0 at 30, 2 for the third from last and
    // 1 for the last two. BetonungMotiv is 1 on the bar line and at the half bar, such as 6 and
    // 30.
    struct Expected {
        int index;
        int time;
        int choralposition;
        int phrasenposition;
        int betonung;
    };
    const Expected expected[] = {
        {0, 6, -1, -1, 1}, {1, 18, -1, -2, 0}, {2, 30, -1, 0, 1},  {5, 66, -1, 2, 0},
        {6, 78, -1, 1, 1}, {7, 90, -1, 1, 0},  {8, 102, 0, -1, 1}, {15, 186, 0, 1, 0},
    };
    for (const Expected& e : expected) {
        const Parameter& record = context->parameter[e.index];
        SCOPED_TRACE(e.time);
        EXPECT_EQ(record.Harmonie.zeit, e.time);
        EXPECT_EQ(record.Harmonie.schemaeintrag, -1) << "no symbols";
        EXPECT_EQ(record.Choralposition, e.choralposition);
        EXPECT_EQ(record.Phrasenposition, e.phrasenposition);
        EXPECT_EQ(record.BetonungMotiv, e.betonung);
    }
}

TEST_F(ContextExtractTest, SevenEightMetre) {
    // The grid takes its offset from the first bar line, so one left in the fixture's score would
    // shift the expected numbers.
    ASSERT_EQ(doc->GetTaktstrichCount(), 0);
    doc->SetTimeSignature(7, 8);
    AddNotes(0, 28, kEighth);
    // A 7/8 bar is 7 * 6 = 42 units, so the 28 eighths fill four bars. As 42 = 3 * 12 + 6, the
    // grid starts at 6 again, although this piece has no upbeat.
    BarLines(42, 42, 168);
    const auto context = Extract(0, 168);

    EXPECT_EQ(context->rasterphase, 6);
    EXPECT_EQ(Values(context->zeitpunkte), TimePoints(6, 12, 168));
    EXPECT_EQ(context->start, 6);
    EXPECT_EQ(context->taktabstand, 36);
    // 14 sixteenths a bar: phrases of two bars.
    EXPECT_EQ(Values(context->phrasen), (std::vector<uint32_t>{0, 84, 168}));
    // Only the bar line is strong in a metre of seven.
    const int strong = context->parameter.FindIndexAt(42);
    ASSERT_GE(strong, 0);
    EXPECT_EQ(context->parameter[strong].BetonungMotiv, 1);
    EXPECT_EQ(context->parameter[strong + 1].BetonungMotiv, 0);
    EXPECT_EQ(context->parameter[0].BetonungMotiv, 0);
}

TEST_F(ContextExtractTest, PhrasesEndAtFermatas) {
    struct Element {
        char kind; // 'n' note, 'f' note with fermata, 'r' rest, 'p' placeholder
        int length;
    };
    // A melody and the phrase boundaries it must give. In the first case the fermata ends at 48
    // and the rest after it moves the boundary to 60; the last boundary is the end of the piece at
    // 96. In the third case the note after the fermata starts a new phrase at once, at 12 + 24 =
    // 36.
    struct Case {
        const char* name;
        std::vector<Element> melody;
        std::vector<uint32_t> phrasen;
    };
    const Case cases[] = {
        {"two rests: the first joins the ending phrase",
         {{'n', 12}, {'n', 12}, {'n', 12}, {'f', 12}, {'r', 12}, {'r', 12}, {'n', 12}, {'f', 12}},
         {0, 60, 96}},
        {"one rest", {{'n', 12}, {'f', 12}, {'r', 12}, {'n', 24}, {'f', 12}}, {0, 36, 72}},
        {"a note follows", {{'n', 12}, {'f', 24}, {'n', 12}, {'f', 12}}, {0, 36, 60}},
        {"placeholders take no time", {{'f', 12}, {'p', 0}, {'n', 12}}, {0, 12, 24}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc->ClearVoice(0);
        for (const Element& e : c.melody) {
            // Taken anew for each element, the count is the index behind the last one, so that the
            // elements are appended in order.
            const int i = doc->GetNotePauseCount(0);
            if (e.kind == 'p') {
                doc->InsertPlaceholder(0, i);
            } else if (e.kind == 'r') {
                AddRest(0, e.length);
            } else {
                doc->InsertNote(0, i, 0, 0, kC4, e.length, e.kind == 'f', 0);
            }
        }
        // An end far beyond the piece is clamped, so the cases need not state their lengths.
        const auto context = Extract(0, 1000);
        EXPECT_EQ(context->fermatenphrasen, 1);
        EXPECT_EQ(Values(context->phrasen), c.phrasen);
    }
}

TEST_F(ContextExtractTest, SectionWidenedAndClampedAtTheEnds) {
    // Eight bars of quarters in the soprano; the alto holds a placeholder and one half note.
    AddNotes(0, 32, kQuarter);
    // The placeholder takes no time: the half note behind it still has to start at unit 0 of the
    // alto's grid.
    doc->InsertPlaceholder(1, 0);
    AddNotes(1, 1, 2 * kQuarter);
    // A requested range and the section it must become, with time points every 12 units. For 120
    // to 240, the start is 120 - 36 = 84 and the end 240 + 12 = 252. For 130 to 130, the next time
    // point is 132, which is itself the end, and the start is 132 - 36 = 96.
    struct Case {
        int from;
        int to;
        int start;
        int ende;
    };
    const Case cases[] = {
        {120, 240, 84, 252}, // three time points before, one after
        {0, 384, 0, 384},    // the whole piece
        {12, 372, 0, 384},   // clamped at both ends
        {130, 130, 96, 132}, // inside one step
        {500, 600, 348, 384} // beyond the end: the last time points
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        const auto context = Extract(c.from, c.to);
        EXPECT_EQ(context->start, c.start);
        EXPECT_EQ(context->ende, c.ende);
        EXPECT_EQ(context->laenge, c.ende - c.start);
        // The grids of empty or short voices have the full length too, so the voices can be read
        // at the same index.
        for (const Notenliste& grid : context->stimmen) {
            EXPECT_EQ(grid.GetSize(), context->laenge);
        }
    }
    // The alto's half note fills the first 24 units of the whole piece, then held rests pad it.
    const auto context = Extract(0, 384);
    const Notenliste& alto = context->stimmen[1];
    EXPECT_FALSE(alto[0].IsRest());
    EXPECT_EQ(alto[0].held, 0);
    EXPECT_FALSE(alto[23].IsRest());
    EXPECT_EQ(alto[23].held, 1);
    EXPECT_TRUE(alto[24].IsRest());
    EXPECT_EQ(alto[24].held, 1);
    EXPECT_TRUE(context->stimmen[2][0].IsRest()) << "an empty voice is all held rests";
}

TEST_F(ContextExtractTest, StepOfZeroOrBelowTakesTheDefault) {
    AddNotes(0, 8, kQuarter);
    // The step is three units per `distance`: 2 gives 6 and 8 gives 24. Composing and style
    // analysis take it from KompPar, variation from VarPar. Each row gives the two different
    // values, so reading the wrong one would show.
    struct Case {
        int kompDistance;
        int varDistance;
        int mode;
        int schritt;
    };
    const Case cases[] = {
        {0, 2, Satzkontext::kModusCompose, 3 * Satzkontext::kDefaultDistance},
        {-5, 2, Satzkontext::kModusStyleAnalysis, 3 * Satzkontext::kDefaultDistance},
        {2, 0, Satzkontext::kModusCompose, 6},
        {2, 0, Satzkontext::kModusVariation, 3 * Satzkontext::kDefaultDistance},
        {0, 8, Satzkontext::kModusVariation, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kompDistance * 100 + c.varDistance * 10 + c.mode);
        KompPar komp;
        komp.distance = c.kompDistance;
        VarPar var;
        var.distance = c.varDistance;
        const auto context = Extract(0, 96, komp, var, c.mode);
        EXPECT_EQ(context->schritt, c.schritt);
        // Without bar lines the grid starts at 0, so the second time point equals the step.
        EXPECT_EQ(context->zeitpunkte.GetAt(1), static_cast<uint32_t>(c.schritt));
    }
}

TEST_F(ContextExtractTest, BarOfNoLengthFailsBeforeAnyChange) {
    AddNotes(0, 4, kQuarter);
    // This line lies after the piece's end at 48, where a successful extraction would remove it.
    // It therefore shows whether a failed one has already touched the score.
    doc->InsertTaktstrich(200, CTaktstrich::kPlain, false);
    // Metres without a positive bar length: 0/4 gives 0, 1/64 would be 48 / 64, less than one
    // unit, and -3/4 is negative.
    const struct {
        int numerator;
        int denominator;
    } metres[] = {{0, 4}, {1, 64}, {-3, 4}};
    for (const auto& metre : metres) {
        SCOPED_TRACE(metre.denominator);
        doc->SetTimeSignature(metre.numerator, metre.denominator);
        const int snapshots = doc->GetUndoSnapshotCount();
        // Built directly because the Extract helper expects success.
        Satzkontext context(doc.get(), KompPar{}, VarPar{}, 0, 48, Akkordschema::kBaroque,
                            Satzkontext::kModusCompose);
        EXPECT_EQ(context.GetExtractResult(), Satzkontext::ExtractResult::kBadBarLength);
        EXPECT_EQ(doc->GetTaktstrichCount(), 1) << "the bar line after the end stays";
        EXPECT_EQ(doc->GetUndoSnapshotCount(), snapshots);
        EXPECT_TRUE(context.zeitpunkte.IsEmpty());
        EXPECT_EQ(context.laenge, 0);
    }
    // Common time stands for 4/4.
    doc->SetTimeSignature(-1, 4);
    const auto context = Extract(0, 48);
    EXPECT_EQ(context->taktart, (Taktart{4, 4}));

    // A context made without a document must report that from Extract rather than read a score.
    Satzkontext detached;
    EXPECT_EQ(detached.Extract(KompPar{}, VarPar{}, 0, 48, 0, 0), Satzkontext::ExtractResult::kNoDocument);
}

TEST_F(ContextExtractTest, RestingMelodyAtTheFirstHarmony) {
    AddRest(0, kQuarter);
    AddNotes(0, 1, kQuarter, kE4);
    AddRest(0, kQuarter);
    const auto context = Extract(0, 36);
    ASSERT_EQ(context->parameter.GetSize(), 3);
    // At the first harmony there is no earlier melody tone to hold, so the rest is given a degree
    // while its octave still marks it as a rest. The third record, also over a rest, takes the E
    // of the second instead.
    const Note& first = context->parameter[0].Choralton[0];
    EXPECT_EQ(first.degree, 1) << "a rest standing on step 1";
    EXPECT_EQ(first.octave, Note::kRestOctave);
    EXPECT_EQ(context->parameter[1].Choralton[0].degree, 3);
    EXPECT_EQ(context->parameter[2].Choralton[0], context->parameter[1].Choralton[0])
        << "the melody tone held";
    EXPECT_TRUE(context->parameter[2].Choralton[1].IsRest()) << "other voices keep their rests";
}

TEST_F(ContextExtractTest, SymbolsBecomeHarmoniesOfTheSection) {
    TestLayouter layouter;
    AddNotes(0, 8, kQuarter);
    // The four symbols stand on the first four quarters, at 0, 12, 24 and 36. The one at 12 has no
    // function and must give no harmony.
    StoreFunction(*doc, 0, std::nullopt, {.function_type = CFunktionStandard::kTonic});
    StoreFunction(*doc, 1, std::nullopt, {});
    StoreFunction(*doc, 2, std::nullopt, {.function_type = CFunktionStandard::kDominant});
    doc->SetFunktionJazz(3, std::nullopt, 4, 0, "", "", 0, 0);
    // The layout pass comes after all symbols are set and before the first extraction, which reads
    // them with their times.
    layouter.LayoutScore(*doc);

    const auto whole = Extract(0, 96);
    ASSERT_EQ(whole->harmonien.GetSize(), 3) << "the empty symbol adds nothing";
    EXPECT_EQ(whole->harmonien[0].zeit, 0);
    EXPECT_EQ(whole->harmonien[0].function_type, CFunktionStandard::kTonic);
    EXPECT_GE(whole->harmonien[0].schemaeintrag, 0);
    EXPECT_EQ(whole->harmonien[1].zeit, 24);
    EXPECT_EQ(whole->harmonien[2].zeit, 36);
    EXPECT_EQ(whole->harmonien[2].ist_jazz, 1);
    // The harmony in force at each time point, its time the time point's.
    EXPECT_EQ(whole->parameter[1].Harmonie.function_type, CFunktionStandard::kTonic);
    EXPECT_EQ(whole->parameter[1].Harmonie.zeit, 12);
    EXPECT_EQ(whole->parameter[4].Harmonie.ist_jazz, 1);

    // Three time points before 60 is 24, so the harmonies at 24 and 36 remain and the tonic at 0
    // drops out.
    const auto late = Extract(60, 96);
    EXPECT_EQ(late->start, 24);
    ASSERT_EQ(late->harmonien.GetSize(), 2) << "symbols before the section are left out";
    EXPECT_EQ(late->harmonien[0].zeit, 24);
}

TEST_F(ContextExtractTest, MotionFeaturesAndTheComposerStyle) {
    // C D F E D: a whole tone up, a third up, a semitone down, a whole tone down, then held.
    for (const int line : {kC4, kD4, kF4, kE4, kD4}) {
        AddNote(0, 0, line, kQuarter);
    }
    // One expected type per tone, for the motion to the next one. In the composer style a whole
    // tone up is 4 and a whole tone down 5; in the chorale style both are 0. The third up (1), the
    // semitone down (0) and the held end (3) are the same in both.
    struct Case {
        std::string style;
        std::vector<int> intervalltyp;
    };
    const Case cases[] = {
        {std::string(ComposerStyleName), {4, 1, 0, 5, 3}},
        {std::string(ChoraleStyleName), {0, 1, 0, 0, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        KompPar komp;
        komp.style = c.style;
        const auto context = Extract(0, 60, komp);
        // The score has no symbols, so the harmonies are added by hand, one per quarter at 0, 12,
        // 24, 36 and 48, which gives each melody tone its own record.
        for (int k = 0; k < 5; ++k) {
            Harmonie harmonie;
            harmonie.zeit = k * kQuarter;
            context->harmonien.Add(harmonie);
        }
        // The records must be rebuilt from the added harmonies before the motion features are
        // computed, since those are written into the records.
        context->BuildParameters(0);
        ASSERT_EQ(context->ComputeMotionFeatures(0), 5);
        ASSERT_EQ(context->parameter.GetSize(), 5);
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(context->parameter[k].Intervalltyp[0], c.intervalltyp[static_cast<std::size_t>(k)])
                << k;
        }
        // Bewegung counts signed scale steps, not semitones: D to F is 2, F to E is -1.
        EXPECT_EQ(context->parameter[1].Bewegung[0], 2) << "D to F";
        EXPECT_EQ(context->parameter[2].Bewegung[0], -1) << "F to E";
    }
}

TEST_F(ContextExtractTest, RomanticFigurationTypes) {
    struct Tone {
        int line;
        int accidental;
    };
    // Three melody tones over two harmonies and the type expected for the first harmony. The type
    // depends on both moves: C D E rises and steps up (1), while C E D rises and steps back down
    // (3). In the fifth case D is not in the triad 1 3 5 and resolves down to C.
    struct Case {
        const char* name;
        Tone begin;  // the harmony's first tone, a quarter
        Tone middle; // a quarter in the middle of the harmony
        Tone next;   // the next harmony's tone
        int umspielungstyp;
    };
    const Case cases[] = {
        {"rise, step up", {kC4, 0}, {kD4, 0}, {kE4, 0}, 1},
        {"fall, step down", {kE4, 0}, {kD4, 0}, {kC4, 0}, 2},
        {"rise, step down", {kC4, 0}, {kE4, 0}, {kD4, 0}, 3},
        {"fall, step up", {kE4, 0}, {kC4, 0}, {kD4, 0}, 4},
        {"foreign tone a step above", {kD4, 0}, {kC4, 0}, {kC4, 0}, 5},
        {"chromatic rise", {kC4, 0}, {kC4, 1}, {kD4, 0}, 6},
        {"chromatic fall", {kE4, 0}, {kE4, -1}, {kD4, 0}, 7},
        {"changed and held", {kC4, 0}, {kD4, 0}, {kD4, 0}, 8},
        {"repeated", {kC4, 0}, {kC4, 0}, {kC4, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc->ClearVoice(0);
        AddNote(0, 0, c.begin.line, kQuarter, c.begin.accidental);
        AddNote(0, 0, c.middle.line, kQuarter, c.middle.accidental);
        // The half note fills the second harmony from 24 to 48, so nothing moves within it.
        AddNote(0, 0, c.next.line, 2 * kQuarter, c.next.accidental);
        const auto context =
            Extract(0, 48, KompPar{}, VarPar{}, Satzkontext::kModusCompose, Akkordschema::kRomantic);
        // Both harmonies are the same triad, so the cases differ in their melody alone. The second
        // one is needed to supply the next tone for the first record.
        for (const int time : {0, 24}) {
            Harmonie tonic; // entry 0: scale degrees 1 3 5
            tonic.zeit = time;
            context->harmonien.Add(tonic);
        }
        context->BuildParameters(0);
        context->ComputeMotionFeatures(0);
        EXPECT_EQ(context->parameter[0].Umspielungstyp[0], c.umspielungstyp);
    }
}

TEST(ContextNotenwerte, WritableLengthsAscending) {
    Satzkontext context;
    context.BuildNotenwerte();
    EXPECT_EQ(Values(context.notenwerte),
              (std::vector<uint32_t>{2, 3, 4, 6, 8, 9, 12, 16, 18, 24, 32, 36, 48, 72}));
}

} // namespace
