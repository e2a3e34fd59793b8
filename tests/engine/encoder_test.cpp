// Tests of the network pattern encoder: vector widths per net, schema and melody voice, the block
// codes, the decoders on hand-made outputs and the refusal of nets whose widths do not fit.
#include "engine/encoder/Musterkodierer.h"
#include "engine/harmonie/Harmoniefolge.h"
#include "engine/harmonie/NoteRelations.h"
#include "engine/harmonie/Parameter.h"
#include "engine/motifs/Motiv.h"
#include "engine/motifs/Motivliste.h"
#include "engine/netz/Netz.h"
#include "engine/rules/SuccessionChecks.h"
#include "harmony/schemas/Akkordschema.h"
#include "model/lists/Notenliste.h"
#include "model/lists/UIntArray.h"
#include "model/ranges/Ambitus.h"
#include "model/values/Taktart.h"
#include "model/values/Tonleiter.h"
#include "platform/Random.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using Rolle = Musterkodierer::Rolle;

const Tonleiter kCMajor{0, 0, 0};

Akkordschema Schema(int number) {
    Akkordschema schema;
    schema.SetSchema(number);
    schema.Build(0);
    return schema;
}

Note MakeNote(int degree, int octave) {
    Note n;
    n.degree = static_cast<int8_t>(degree);
    n.octave = static_cast<int8_t>(octave);
    return n;
}

// A record with a C major voicing (E5 C5 G4 C3) over entry `entry` in root position.
Parameter Record(int entry) {
    Parameter p;
    p.Harmonie.schemaeintrag = static_cast<int8_t>(entry);
    p.Harmonie.zusatzton = Harmonie::kNoAddedTone;
    p.Choralton = {MakeNote(3, 5), MakeNote(1, 5), MakeNote(5, 4), MakeNote(1, 3)};
    return p;
}

Parameterliste List(const std::vector<int>& entries) {
    Parameterliste list;
    for (const int e : entries) {
        list.Add(Record(e));
    }
    return list;
}

// The values of block `block` of the last vector.
std::vector<float> Block(const Musterkodierer& enc, int block) {
    const int from = enc.GetSegment(block);
    const int to = enc.GetSegment(block + 1);
    return {enc.Values() + from, enc.Values() + to};
}

std::vector<float> OneHot(int v, int n) {
    std::vector<float> out(static_cast<std::size_t>(n), 0.0f);
    if (v >= 0 && v < n) {
        out[static_cast<std::size_t>(v)] = 1.0f;
    }
    return out;
}

void SetOutputs(Musterkodierer& enc, const std::vector<float>& values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        enc.Values()[i] = values[i];
    }
}

// ---- Widths ----

// The widths each vector must have, written out per schema (E entries) and melody voice.
struct WidthCase {
    Rolle rolle;
    int (*expected)(int schema, int e, bool noMelody);
};

const WidthCase kWidthCases[] = {
    {Rolle::kEingabeHF, [](int s, int e, bool) { return s == 3 ? 5 * e + 25 : 6 * e + 30; }},
    {Rolle::kEingabeHU, [](int s, int e, bool) { return s == 3 ? 6 * e + 20 : 7 * e + 25; }},
    {Rolle::kEingabeHD, [](int, int e, bool) { return 5 * e + 25; }},
    {Rolle::kEingabeU, [](int s, int, bool none) { return none ? (s == 1 ? 50 : 42) : (s == 1 ? 40 : 34); }},
    {Rolle::kAusgabeHF, [](int, int e, bool) { return e; }},
    {Rolle::kAusgabeHU, [](int, int, bool) { return 5; }},
    {Rolle::kAusgabeHD, [](int, int, bool) { return 5; }},
    {Rolle::kAusgabeU, [](int s, int, bool none) { return none ? (s == 1 ? 36 : 20) : (s == 1 ? 27 : 15); }},
};

bool Build(Musterkodierer& enc, Rolle rolle, const Parameterliste& p, int a, const Akkordschema& schema) {
    switch (rolle) {
    case Rolle::kEingabeHF:
        return enc.BuildEingabemusterHF(p, a, kCMajor, schema);
    case Rolle::kEingabeHU:
        return enc.BuildEingabemusterHU(p, a, kCMajor, schema);
    case Rolle::kEingabeHD:
        return enc.BuildEingabemusterHD(p, a, kCMajor, schema);
    case Rolle::kEingabeU:
        return enc.BuildEingabemusterU(p, a, schema);
    case Rolle::kAusgabeHF:
        return enc.BuildAusgabemusterHF(p, a, kCMajor, schema);
    case Rolle::kAusgabeHU:
        return enc.BuildAusgabemusterHU(p, a);
    case Rolle::kAusgabeHD:
        return enc.BuildAusgabemusterHD(p, a);
    case Rolle::kAusgabeU:
        return enc.BuildAusgabemusterU(p, a, schema);
    }
    return false;
}

// Inputs layout 1 appends to the function and inversion vectors (the melody's course).
constexpr int kCourseWidth = 47;

int LayoutExtra(Rolle rolle, int layout) {
    return layout >= 1 && (rolle == Rolle::kEingabeHF || rolle == Rolle::kEingabeHU) ? kCourseWidth : 0;
}

TEST(MusterkodiererTest, EveryBuilderHasTheWidthOfItsRoleForEverySchemaAndMelodyVoice) {
    const Parameterliste p = List({0, 1, 2, 3, 4});
    for (int s = 0; s <= 3; ++s) {
        const Akkordschema schema = Schema(s);
        const int e = schema.GetCount();
        ASSERT_GT(e, 0) << "schema " << s;
        for (const int melody : {0, 2, 4}) {
            for (const int layout : {0, 1}) {
                for (const WidthCase& c : kWidthCases) {
                    SCOPED_TRACE(testing::Message() << "schema " << s << " melody " << melody << " layout "
                                                    << layout << " role " << static_cast<int>(c.rolle));
                    const int width = c.expected(s, e, melody == 4) + LayoutExtra(c.rolle, layout);
                    EXPECT_EQ(Musterkodierer::GetBreite(c.rolle, s, e, melody, layout), width);
                    Musterkodierer enc;
                    enc.SetMelodyVoice(melody);
                    enc.SetInputLayout(layout);
                    ASSERT_TRUE(Build(enc, c.rolle, p, 2, schema));
                    EXPECT_EQ(enc.GetAnzahl(), width);
                    EXPECT_EQ(enc.GetSegment(enc.GetAnzahlSegmente()), width);
                    EXPECT_LE(width, Musterkodierer::kMaxValues);
                }
            }
        }
    }
}

TEST(MusterkodiererTest, WidestVectorFitsAFullTable) {
    EXPECT_EQ(Musterkodierer::GetBreite(Rolle::kEingabeHU, 0, Akkordschema::kRowCount, 0, 0), 445);
    EXPECT_EQ(Musterkodierer::GetBreite(Rolle::kEingabeHU, 0, Akkordschema::kRowCount, 0),
              445 + kCourseWidth);
    EXPECT_EQ(Musterkodierer::kInputLayout, 1);
}

// Without a layout the encoder builds the newest; out-of-range layouts are taken as the nearest.
TEST(MusterkodiererTest, InputLayoutIsClampedToTheKnownLayouts) {
    Musterkodierer enc;
    EXPECT_EQ(enc.GetInputLayout(), Musterkodierer::kInputLayout);
    enc.SetInputLayout(-3);
    EXPECT_EQ(enc.GetInputLayout(), 0);
    enc.SetInputLayout(Musterkodierer::kInputLayout + 5);
    EXPECT_EQ(enc.GetInputLayout(), Musterkodierer::kInputLayout);
}

TEST(MusterkodiererTest, EmptyListBuildsNothing) {
    Musterkodierer enc;
    enc.SetMelodyVoice(0);
    const Parameterliste empty;
    const Akkordschema schema = Schema(0);
    for (const WidthCase& c : kWidthCases) {
        EXPECT_FALSE(Build(enc, c.rolle, empty, 0, schema));
        EXPECT_EQ(enc.GetAnzahl(), 0);
    }
}

// ---- Blocks ----

TEST(MusterkodiererTest, FirstParameterReadsItsOwnHarmonyForEveryEarlierPlace) {
    const Akkordschema schema = Schema(0);
    const Parameterliste p = List({2, 5, 7});
    Musterkodierer enc;
    enc.SetMelodyVoice(0);
    ASSERT_TRUE(enc.BuildEingabemusterHF(p, 0, kCMajor, schema));
    // Blocks: Melodie x3, then Funktion(-3), Funktion(-2), Funktion(-1).
    for (int block = 3; block <= 5; ++block) {
        EXPECT_EQ(Block(enc, block), OneHot(2, schema.GetCount())) << "block " << block;
    }
    // Past the end the last parameter stands in: the hf target of place 5 is entry 7.
    ASSERT_TRUE(enc.BuildAusgabemusterHF(p, 5, kCMajor, schema));
    EXPECT_EQ(Block(enc, 0), OneHot(7, schema.GetCount()));
}

TEST(MusterkodiererTest, MelodieMarksEveryEntryHoldingTheMelodyNote) {
    const Akkordschema schema = Schema(2);
    const Parameterliste p = List({0});
    Musterkodierer enc;
    enc.SetMelodyVoice(0);
    ASSERT_TRUE(enc.BuildEingabemusterHD(p, 0, kCMajor, schema));
    const std::vector<float> melody = Block(enc, 1);
    ASSERT_EQ(static_cast<int>(melody.size()), schema.GetCount());
    for (int e = 0; e < schema.GetCount(); ++e) {
        const bool tone = FindInSchemaEntry(MakeNote(3, 5), schema.GetEntry(e), 0) != -1;
        EXPECT_EQ(melody[static_cast<std::size_t>(e)], tone ? 1.0f : 0.0f) << "entry " << e;
    }
    // Without a melody voice there is no melody note.
    enc.SetMelodyVoice(4);
    ASSERT_TRUE(enc.BuildEingabemusterHD(p, 0, kCMajor, schema));
    EXPECT_EQ(Block(enc, 1), std::vector<float>(static_cast<std::size_t>(schema.GetCount()), 0.0f));
}

struct PhraseCase {
    int choral;
    int phrase;
    std::vector<float> values;
};

TEST(MusterkodiererTest, PhraseBlockCodesThePlaceInThePhrase) {
    const PhraseCase cases[] = {
        {0, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0}},  {-1, -1, {1, 1, 0, 1, 0, 0, 0, 0, 0}},
        {1, -2, {1, 1, 0, 0, 1, 0, 0, 0, 0}}, {0, 4, {0, 1, 0, 0, 0, 1, 0, 0, 0}},
        {0, 3, {0, 1, 0, 0, 0, 0, 1, 0, 0}},  {0, 1, {0, 1, 0, 0, 0, 0, 0, 0, 1}},
    };
    const Akkordschema schema = Schema(0);
    for (const PhraseCase& c : cases) {
        Parameterliste p = List({0});
        p[0].Choralposition = static_cast<int8_t>(c.choral);
        p[0].Phrasenposition = static_cast<int8_t>(c.phrase);
        Musterkodierer enc;
        enc.SetMelodyVoice(0);
        ASSERT_TRUE(enc.BuildEingabemusterU(p, 0, schema));
        // Blocks: three per voice for voices 1-3, then Phrase and Betonung.
        EXPECT_EQ(Block(enc, 9), c.values) << "phrase position " << c.phrase;
    }
}

// The melody's course: C5 before the onset, D5 struck at it, then E5 struck and G5 held on. The block
// is the last of the vector in layout 1, for both the function and the inversion input.
TEST(MusterkodiererTest, MelodyCourseCodesNotesMovesAndOnsets) {
    const Akkordschema schema = Schema(0);
    Parameterliste p = List({0, 1, 2, 3});
    Note before = MakeNote(1, 5);
    p[1].melodyBefore = before;
    p[1].melodyAt = MakeNote(2, 5);
    p[2].melodyAt = MakeNote(3, 5);
    p[3].melodyAt = MakeNote(5, 5);
    p[3].melodyAt.alteration = 1;
    p[3].melodyAt.held = 1;
    std::vector<float> expected;
    for (const auto& [degree, alteration] : {std::pair{1, 0}, {2, 0}, {3, 0}, {5, 1}}) {
        const std::vector<float> d = OneHot(degree - 1, 7);
        expected.insert(expected.end(), d.begin(), d.end());
        expected.push_back(alteration != 0 ? 1.0f : 0.0f);
        expected.push_back(alteration > 0 ? 1.0f : 0.0f);
    }
    // Up a step, up a step, up a leap (E to G sharp: four semitones).
    for (const float step : {1.0f, 1.0f, 0.0f}) {
        expected.insert(expected.end(), {1.0f, 1.0f, step});
    }
    expected.insert(expected.end(), {1.0f, 1.0f});
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(kCourseWidth));
    for (const Rolle rolle : {Rolle::kEingabeHF, Rolle::kEingabeHU}) {
        Musterkodierer enc;
        enc.SetMelodyVoice(0);
        ASSERT_TRUE(Build(enc, rolle, p, 1, schema));
        EXPECT_EQ(Block(enc, enc.GetAnzahlSegmente() - 1), expected) << static_cast<int>(rolle);
    }

    // At the last harmony the later places read the last record again: no move, no next onset. A rest
    // before the onset gives no codes and no move into it.
    p[3].melodyBefore = Note{};
    Musterkodierer enc;
    enc.SetMelodyVoice(0);
    ASSERT_TRUE(enc.BuildEingabemusterHF(p, 3, kCMajor, schema));
    const std::vector<float> last = Block(enc, enc.GetAnzahlSegmente() - 1);
    EXPECT_EQ(std::vector<float>(last.begin(), last.begin() + 9), std::vector<float>(9, 0.0f));
    EXPECT_EQ(std::vector<float>(last.begin() + 36, last.end()),
              (std::vector<float>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(MusterkodiererTest, FigurationBlocksCodeMotionIntervalAndStress) {
    Parameterliste p = List({0, 0, 0});
    p[0].Bewegung = {0, -3, 0, 0};
    p[1].Intervalltyp = {0, 5, 2, 0};
    p[2].Bewegung = {0, 2, 0, 0};
    p[1].BetonungMotiv = -1;
    Musterkodierer enc;
    enc.SetMelodyVoice(0);
    ASSERT_TRUE(enc.BuildEingabemusterU(p, 1, Schema(1)));
    EXPECT_EQ(Block(enc, 0), (std::vector<float>{1, 0}));
    EXPECT_EQ(Block(enc, 1), OneHot(5, 6));
    EXPECT_EQ(Block(enc, 2), (std::vector<float>{1, 1}));
    // With four-wide interval codes a type of 5 gives no code.
    ASSERT_TRUE(enc.BuildEingabemusterU(p, 1, Schema(0)));
    EXPECT_EQ(Block(enc, 1), OneHot(-1, 4));
    // The stress is read as an unsigned byte.
    EXPECT_EQ(Block(enc, 10), (std::vector<float>{255}));
}

TEST(MusterkodiererTest, LogAndPatternLine) {
    const Parameterliste p = List({1});
    Musterkodierer enc;
    enc.SetMelodyVoice(0);
    std::ostringstream log;
    enc.SetProtokoll(&log);
    ASSERT_TRUE(enc.BuildAusgabemusterHU(p, 3));
    EXPECT_EQ(log.str(), "3. Harmonieausgabemuster(hu):\n"
                         "Harmonische Umkehrung [ 0]:          0           1.000 0.000 0.000 0.000 0.000 \n");
    std::ostringstream line;
    enc.WritePattern(line);
    EXPECT_EQ(line.str(), "1 0 0 0 0 \n");
    std::ostringstream patternFileLine;
    enc.WritePattern(patternFileLine, "\r\n");
    EXPECT_EQ(patternFileLine.str(), "1 0 0 0 0 \r\n");
    std::ostringstream segments;
    enc.DumpSegmente(segments);
    EXPECT_EQ(segments.str(), "0 5 \n");
    enc.Clear();
    EXPECT_EQ(enc.GetAnzahl(), 0);
    EXPECT_EQ(enc.GetAnzahlSegmente(), 0);
}

// ---- Decoders ----

TEST(MusterkodiererTest, ArgMaxTakesTheFirstOfEqualValues) {
    Musterkodierer enc;
    SetOutputs(enc, {0.2f, 0.7f, 0.7f, -3.0f});
    EXPECT_EQ(enc.ArgMax(4), 1);
    int result = -1;
    enc.DecodeMotivklasse(4, result);
    EXPECT_EQ(result, 1);
    SetOutputs(enc, {-2.0f, -3.0f});
    EXPECT_EQ(enc.ArgMax(2), 0);
}

// Index of the first entry of `schema` with the given tone count; -1 when none.
int EntryWithTones(const Akkordschema& schema, int tones) {
    for (int e = 0; e < schema.GetCount(); ++e) {
        if (schema.GetEntry(e).tone_count == tones) {
            return e;
        }
    }
    return -1;
}

TEST(MusterkodiererTest, DecodeHDGivesATriadNoAddedTone) {
    const Akkordschema schema = Schema(0);
    const int triad = EntryWithTones(schema, 3);
    const int seventh = EntryWithTones(schema, 4);
    ASSERT_GE(triad, 0);
    ASSERT_GE(seventh, 0);
    Parameterliste p = List({triad, seventh});
    Musterkodierer enc;
    SetOutputs(enc, {0.1f, 0.2f, 0.1f, 0.9f, 0.3f});
    std::ostringstream log;
    enc.SetProtokoll(&log);
    EXPECT_EQ(enc.DecodeHD(schema, p, 0), 4);
    EXPECT_EQ(log.str(), "Harmonische Dissonanzen:      0.100 0.200 0.100 0.900 0.300 hd = 4\n");
    EXPECT_EQ(p[0].Harmonie.zusatzton, 4);
    EXPECT_EQ(enc.DecodeHD(schema, p, 1), 3);
    EXPECT_EQ(p[1].Harmonie.zusatzton, 3);
    EXPECT_EQ(enc.DecodeHD(schema, p, 2), -1);
}

TEST(MusterkodiererTest, DecodeHUKeepsToTheEntrysTones) {
    const Akkordschema schema = Schema(0);
    const int triad = EntryWithTones(schema, 3);
    ASSERT_GE(triad, 0);
    Parameterliste p = List({triad});
    Musterkodierer enc;
    enc.SetMelodyVoice(0);
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(CheckSuccessionParallels(p[0], p[0], i, kCMajor, schema), 0) << "inversion " << i;
    }
    // The net prefers inversion 4, which a triad does not have; the best of 0-2 wins.
    SetOutputs(enc, {0.1f, 0.6f, 0.6f, 0.2f, 0.95f});
    EXPECT_EQ(enc.DecodeHU(p, 0, kCMajor, schema), 1);
    EXPECT_EQ(p[0].Harmonie.umkehrung, 1);
    // When no inversion of the triad is taken, the fallback stays among the triad's own three, not at
    // the net's favourite inversion 3, which would put a tone outside the chord in the bass.
    SetOutputs(enc, {-2.0f, -2.0f, -2.0f, -0.5f, -3.0f});
    EXPECT_EQ(enc.DecodeHU(p, 0, kCMajor, schema), 0);
    EXPECT_EQ(p[0].Harmonie.umkehrung, 0);
}

struct DecodeUCase {
    int schema;
    int melody;
    std::vector<int> maxima; // per voice taking part, in voice order
};

TEST(MusterkodiererTest, DecodeUReadsOneBlockPerVoice) {
    const DecodeUCase cases[] = {
        {0, 0, {3, 0, 4}}, {1, 0, {8, 2, 5}}, {2, 4, {1, 4, 0, 2}}, {1, 2, {6, 7, 0}}};
    for (const DecodeUCase& c : cases) {
        const Akkordschema schema = Schema(c.schema);
        const int width = c.schema == 1 ? 9 : 5;
        std::vector<float> outputs;
        for (const int m : c.maxima) {
            const std::vector<float> block = OneHot(m, width);
            outputs.insert(outputs.end(), block.begin(), block.end());
        }
        Parameterliste p = List({0});
        p[0].Umspielungstyp = {-1, -1, -1, -1};
        Musterkodierer enc;
        enc.SetMelodyVoice(c.melody);
        SetOutputs(enc, outputs);
        ASSERT_TRUE(enc.DecodeU(p, 0, schema));
        std::size_t k = 0;
        for (int v = 0; v < 4; ++v) {
            const int expected = v == c.melody ? -1 : c.maxima[k++];
            EXPECT_EQ(p[0].Umspielungstyp[static_cast<std::size_t>(v)], expected)
                << "schema " << c.schema << " voice " << v;
        }
    }
}

class DecodeHFTest : public testing::Test {
protected:
    void SetUp() override {
        schema = Schema(0);
        enc.SetMelodyVoice(0);
        // An entry holding the melody note E and one that does not.
        for (int e = 0; e < schema.GetCount(); ++e) {
            const bool tone = FindInSchemaEntry(MakeNote(3, 5), schema.GetEntry(e), 0) != -1;
            if (tone && with < 0 && Clean(e)) {
                with = e;
            }
            if (!tone && without < 0 && Clean(e)) {
                without = e;
            }
        }
        ASSERT_GE(with, 0);
        ASSERT_GE(without, 0);
    }
    // No succession test objects to entry e in the one-record list.
    bool Clean(int e) {
        return CheckSuccessionResolution(p[0], p[0], e, kCMajor, schema) == 0 &&
               CheckSuccessionCrossRelation(p[0], p[0], p[0], e, kCMajor, schema) == 0;
    }
    std::vector<float> Outputs(float value) {
        return std::vector<float>(static_cast<std::size_t>(schema.GetCount()), value);
    }

    Akkordschema schema;
    Parameterliste p = List({0});
    Musterkodierer enc;
    int with = -1;
    int without = -1;
};

TEST_F(DecodeHFTest, AnEntryMissingTheMelodyNoteLosesHalf) {
    std::vector<float> outputs = Outputs(0.0f);
    outputs[static_cast<std::size_t>(without)] = 0.9f;
    outputs[static_cast<std::size_t>(with)] = 0.6f;
    SetOutputs(enc, outputs);
    EXPECT_EQ(enc.DecodeHF(p, kCMajor, 0, 96, schema, 0, nullptr, nullptr), with);
    EXPECT_EQ(p[0].Harmonie.schemaeintrag, with);
    EXPECT_EQ(p[0].Harmonie.zeit, 96);
    // A clear enough lead survives the loss.
    outputs[static_cast<std::size_t>(without)] = 1.5f;
    SetOutputs(enc, outputs);
    EXPECT_EQ(enc.DecodeHF(p, kCMajor, 0, 96, schema, 0, nullptr, nullptr), without);
}

TEST_F(DecodeHFTest, DrawingPicksByScore) {
    std::vector<float> outputs = Outputs(0.0f);
    outputs[static_cast<std::size_t>(with)] = 1.0f;
    SetOutputs(enc, outputs);
    platform::RandomGenerator random(7);
    // The only entry with a score is drawn whatever the number.
    EXPECT_EQ(enc.DecodeHF(p, kCMajor, 0, 0, schema, 1, nullptr, &random), with);
}

TEST_F(DecodeHFTest, AllScoresZeroFallsBackToARowInForce) {
    SetOutputs(enc, Outputs(-1.0f));
    EXPECT_EQ(enc.DecodeHF(p, kCMajor, 0, 0, schema, 0, nullptr, nullptr), 0);
    EXPECT_EQ(enc.DecodeHF(p, kCMajor, 5, 0, schema, 0, nullptr, nullptr), -1);
}

TEST_F(DecodeHFTest, WithoutAFittingMotifTheFirstRowHoldingTheMelodyNoteIsTaken) {
    // Three leaps over C, C sharp and D: no chord carries all three, so the motif fits no row.
    Motiv motif(3);
    std::string line = "0 13 26";
    motif.ReadText(line, 0);
    int first = -1;
    for (int e = 0; e < schema.GetCount(); ++e) {
        ASSERT_FALSE(motif.IsValidOverSchemaEntry(schema.GetEntry(e), 0)) << "entry " << e;
        if (first < 0 && FindInSchemaEntry(MakeNote(3, 5), schema.GetEntry(e), 0) != -1) {
            first = e;
        }
    }
    ASSERT_GE(first, 0);
    SetOutputs(enc, Outputs(0.0f));
    EXPECT_EQ(enc.DecodeHF(p, kCMajor, 0, 0, schema, 0, &motif, nullptr), first);
    // Without a melody voice nothing is left to choose by: row 0.
    enc.SetMelodyVoice(4);
    EXPECT_EQ(enc.DecodeHF(p, kCMajor, 0, 0, schema, 0, &motif, nullptr), 0);
}

// ---- Variation vectors ----

Notenliste Notes(const std::vector<Note>& notes) {
    Notenliste list;
    for (const Note& n : notes) {
        list.Add(n);
    }
    return list;
}

struct RelativCase {
    Note x; // the note of the reference grid at place 1
    std::vector<float> direction;
    float leap;
    int interval;
};

TEST(MusterkodiererVariationTest, NoteRelativCodesDirectionLeapAndIntervalClass) {
    const RelativCase cases[] = {
        {MakeNote(3, 4), {0, 0, 1}, 0, 2}, // a third up
        {MakeNote(6, 3), {1, 0, 0}, 0, 5}, // a third down is a sixth up
        {MakeNote(1, 4), {0, 1, 0}, 0, 0}, // the same note
        {MakeNote(2, 5), {0, 0, 1}, 1, 1}, // a ninth up
        {MakeNote(5, 2), {1, 0, 0}, 1, 4}, // a twelfth down
    };
    const Harmoniefolge harmonies;
    for (const RelativCase& c : cases) {
        const Notenliste l1 = Notes({MakeNote(1, 4), c.x});
        const Notenliste l2 = Notes({MakeNote(1, 4), MakeNote(1, 4)});
        Musterkodierer enc;
        enc.BuildEingabemusterReftone(l1, l2, harmonies, kCMajor, 1, 0, 1);
        ASSERT_EQ(enc.GetAnzahl(), Musterkodierer::GetBreiteReftone());
        std::vector<float> expected = c.direction;
        expected.push_back(c.leap);
        const std::vector<float> interval = OneHot(c.interval, 7);
        expected.insert(expected.end(), interval.begin(), interval.end());
        expected.push_back(0.0f);
        EXPECT_EQ(Block(enc, 0), expected) << "degree " << int{c.x.degree} << " octave " << int{c.x.octave};
        // No harmony anywhere: no chord tones.
        EXPECT_EQ(Block(enc, 1), std::vector<float>(7, 0.0f));
    }
}

TEST(MusterkodiererVariationTest, OutOfRangeNotesGiveNoDirection) {
    const Notenliste l1 = Notes({MakeNote(1, 4)});
    const Notenliste l2 = Notes({MakeNote(5, 4)});
    Musterkodierer enc;
    enc.BuildEingabemusterReftone(l1, l2, Harmoniefolge(), kCMajor, 4, 0, 3);
    const std::vector<float> forward = Block(enc, 0);
    EXPECT_EQ(std::vector<float>(forward.begin(), forward.begin() + 3), std::vector<float>(3, 0.0f));
    EXPECT_EQ(forward[4], 1.0f); // interval class 0
    // Backward out of range compares the first notes of both grids: G4 against C4 rises.
    enc.BuildAusgabemusterReftone(l1, l2, kCMajor, 4, 3);
    const std::vector<float> backward = Block(enc, 0);
    EXPECT_EQ(std::vector<float>(backward.begin(), backward.begin() + 3), (std::vector<float>{0, 0, 1}));
    EXPECT_EQ(backward[4], 1.0f);
}

TEST(MusterkodiererVariationTest, VariationWidthsAndMotifClasses) {
    const Notenliste grid = Notes(std::vector<Note>(16, MakeNote(1, 4)));
    Harmoniefolge harmonies;
    Motivliste motifs;
    for (int k = 0; k < 4; ++k) {
        Motiv m(4);
        m.classNumber = k + 1;
        motifs.Add(m);
    }
    Phrasenliste phrases;
    phrases.Add(0);
    phrases.Add(16);
    Zeitpunktliste times;
    for (int t = 0; t <= 16; t += 4) {
        times.Add(static_cast<uint32_t>(t));
    }
    Taktart metre;
    Musterkodierer enc;
    for (const int classes : {3, 6}) {
        enc.BuildEingabemusterMotivseq(grid, grid, phrases, times, metre, kCMajor, 4, 0, motifs, classes, 4,
                                       0, 1);
        EXPECT_EQ(enc.GetAnzahl(), Musterkodierer::GetBreiteMotivseq(4, classes));
        enc.BuildEingabemusterTone(grid, grid, kCMajor, 2, 0, harmonies, motifs, classes, 4, 0, 6);
        EXPECT_EQ(enc.GetAnzahl(), Musterkodierer::GetBreiteTone(2, classes));
        // Inside a motif the class of the motif in force is the target; at its start there is none.
        enc.BuildAusgabemusterMotivseq(4, motifs, classes, 9);
        EXPECT_EQ(Block(enc, 0), OneHot(3, classes));
        enc.BuildAusgabemusterMotivseq(4, motifs, classes, 8);
        EXPECT_EQ(Block(enc, 0), OneHot(-1, classes));
    }
}

struct NoteDecodeCase {
    int direction; // index 0 down, 1 same, 2 up
    bool leap;
    int step; // index among outputs 4-10
    Note expected;
};

TEST(MusterkodiererVariationTest, DecodeNoteRelativ) {
    const NoteDecodeCase cases[] = {
        {2, false, 2, MakeNote(3, 4)}, // a third up from C4
        {0, false, 2, MakeNote(3, 3)}, // step 2 - 7 = -5: a sixth down
        {1, true, 4, MakeNote(1, 4)},  // no direction: the same step
        {2, true, 1, MakeNote(2, 5)},  // a ninth up
        {0, false, 0, MakeNote(1, 4)}, // down by nothing
    };
    Harmonie tonic;
    tonic.tonartindex = kCMajor.GetIndex();
    tonic.function_type = 1;
    const VariationsAmbitus range;
    for (const NoteDecodeCase& c : cases) {
        std::vector<float> outputs(12, 0.0f);
        outputs[static_cast<std::size_t>(c.direction)] = 1.0f;
        outputs[3] = c.leap ? 1.0f : 0.0f;
        outputs[static_cast<std::size_t>(4 + c.step)] = 1.0f;
        outputs[11] = 1.0f;
        Musterkodierer enc;
        SetOutputs(enc, outputs);
        Note result;
        enc.DecodeNoteRelativ(MakeNote(1, 4), tonic, range, kCMajor, 4, result);
        EXPECT_EQ(int{result.degree}, int{c.expected.degree}) << c.direction << " " << c.step;
        EXPECT_EQ(int{result.octave}, int{c.expected.octave}) << c.direction << " " << c.step;
        EXPECT_EQ(result.held, 1);
    }
    // A note far below the soprano's range is lifted into it.
    std::vector<float> outputs(12, 0.0f);
    outputs[1] = 1.0f;
    Musterkodierer enc;
    SetOutputs(enc, outputs);
    Note result;
    enc.DecodeNoteRelativ(MakeNote(1, 0), tonic, range, kCMajor, 0, result);
    EXPECT_EQ(CompareWithAmbitus(result, range, kCMajor, 0), 0);
}

// ---- Nets ----

Netz MakeNet(int inputs, int outputs) {
    Netz net;
    const int sizes[] = {inputs, 4, outputs};
    net.create_layers(sizes);
    return net;
}

TEST(MusterkodiererTest, ANetOfOtherWidthsIsRefused) {
    using Art = Musterkodierer::Netzart;
    using Check = Musterkodierer::NetzPruefung;
    const Akkordschema schema = Schema(2);
    const int e = schema.GetCount();
    EXPECT_EQ(Musterkodierer::CheckNetz(MakeNet(6 * e + 30, e), Art::kHF, 2, e, 0), Check::kOk);
    EXPECT_EQ(Musterkodierer::CheckNetz(MakeNet(6 * e + 31, e), Art::kHF, 2, e, 0), Check::kWrongInputWidth);
    EXPECT_EQ(Musterkodierer::CheckNetz(MakeNet(6 * e + 30, e + 1), Art::kHF, 2, e, 0),
              Check::kWrongOutputWidth);
    // A figuration net trained with a melody voice does not fit a piece without one.
    EXPECT_EQ(Musterkodierer::CheckNetz(MakeNet(34, 15), Art::kU, 2, e, 1), Check::kOk);
    EXPECT_EQ(Musterkodierer::CheckNetz(MakeNet(34, 15), Art::kU, 2, e, 4), Check::kWrongInputWidth);
    EXPECT_EQ(Musterkodierer::CheckNetz(MakeNet(42, 15), Art::kU, 2, e, 4), Check::kWrongOutputWidth);
    EXPECT_EQ(Musterkodierer::CheckNetz(Netz(), Art::kHD, 2, e, 0), Check::kNoNet);
}

TEST(MusterkodiererTest, RunUsesOnlyANetThatFitsTheVectorHeld) {
    using Art = Musterkodierer::Netzart;
    using Check = Musterkodierer::NetzPruefung;
    const Akkordschema schema = Schema(2);
    const int e = schema.GetCount();
    const Parameterliste p = List({0, 1});
    Musterkodierer enc;
    enc.SetMelodyVoice(0);
    ASSERT_TRUE(enc.BuildEingabemusterHD(p, 1, kCMajor, schema));
    const std::vector<float> input(enc.Values(), enc.Values() + enc.GetAnzahl());
    // A net one output too wide would write past what the decoder reads: refused, vector kept.
    Netz wide = MakeNet(5 * e + 25, 6);
    EXPECT_EQ(enc.Run(wide, Art::kHD, 2, e), Check::kWrongOutputWidth);
    EXPECT_EQ(std::vector<float>(enc.Values(), enc.Values() + enc.GetAnzahl()), input);
    // The vector held is the hd input, not the hf input.
    Netz hf = MakeNet(6 * e + 30, e);
    EXPECT_EQ(enc.Run(hf, Art::kHF, 2, e), Check::kNotBuilt);
    Netz hd = MakeNet(5 * e + 25, 5);
    ASSERT_TRUE(hd.connect_layers());
    EXPECT_EQ(enc.Run(hd, Art::kHD, 2, e), Check::kOk);
    // With every weight 0 the outputs are those of the activation at 0, the same for all five.
    for (int i = 1; i < 5; ++i) {
        EXPECT_EQ(enc.Values()[i], enc.Values()[0]);
    }
}

// Nets trained before layouts were numbered read the start of a newer vector: the same inputs, so the
// same outputs as on the vector of their own layout. A net of a newer layout needs its whole vector.
TEST(MusterkodiererTest, ANetOfAnEarlierLayoutRunsOnTheStartOfTheVector) {
    using Art = Musterkodierer::Netzart;
    using Check = Musterkodierer::NetzPruefung;
    const Akkordschema schema = Schema(0);
    const int e = schema.GetCount();
    Parameterliste p = List({0, 1, 2, 3});
    p[1].melodyBefore = MakeNote(7, 4);
    p[1].melodyAt = MakeNote(1, 5);
    p[2].melodyAt = MakeNote(2, 5);
    const auto outputs = [&](Netz& net, Art art, int layout, Check expected) {
        Musterkodierer enc;
        enc.SetMelodyVoice(0);
        enc.SetInputLayout(layout);
        if (art == Art::kHF) {
            enc.BuildEingabemusterHF(p, 1, kCMajor, schema);
        } else {
            enc.BuildEingabemusterHU(p, 1, kCMajor, schema);
        }
        EXPECT_EQ(enc.Run(net, art, 0, e), expected) << "layout " << layout;
        return std::vector<float>(enc.Values(), enc.Values() + net.GetOutputCount());
    };
    for (const Art art : {Art::kHF, Art::kHU}) {
        const Rolle in = Musterkodierer::GetEingabeRolle(art);
        const Rolle out = Musterkodierer::GetAusgabeRolle(art);
        Netz old =
            MakeNet(Musterkodierer::GetBreite(in, 0, e, 0, 0), Musterkodierer::GetBreite(out, 0, e, 0));
        ASSERT_TRUE(old.connect_layers());
        platform::RandomGenerator random(7);
        old.init_weights(0, 1.0f, random);
        const std::vector<float> own = outputs(old, art, 0, Check::kOk);
        EXPECT_EQ(outputs(old, art, 1, Check::kOk), own);

        Netz newer =
            MakeNet(Musterkodierer::GetBreite(in, 0, e, 0, 1), Musterkodierer::GetBreite(out, 0, e, 0));
        newer.SetInputLayout(1);
        outputs(newer, art, 0, Check::kNotBuilt);
        outputs(newer, art, 1, Check::kOk);
        // The width must be that of the layout the file names; a layout this encoder does not know is
        // refused whatever the width.
        EXPECT_EQ(Musterkodierer::CheckNetz(old, art, 0, e, 0), Check::kOk);
        old.SetInputLayout(1);
        EXPECT_EQ(Musterkodierer::CheckNetz(old, art, 0, e, 0), Check::kWrongInputWidth);
        newer.SetInputLayout(Musterkodierer::kInputLayout + 1);
        EXPECT_EQ(Musterkodierer::CheckNetz(newer, art, 0, e, 0), Check::kUnknownLayout);
    }
}

} // namespace
