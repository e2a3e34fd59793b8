// End-to-end tests of "Score" with the shipped "Pop style" on real melodies: chorale melodies of the
// example material and a folk-like tune, each set in four voices and examined for voice-leading errors.
#include "compose/ComposeDriver.h"
#include "engine/rules/Stimmfuehrungsfehler.h"
#include "tests/compose/ComposeCorpus.h"
#include "tests/document/DocumentFixture.h"
#include "tools/chorales/ChoraleDocument.h"
#include "tools/chorales/ChoraleJson.h"
#include "view/layout/DrawScore.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;

/// The chord schema of "Pop style".
constexpr int kPopSchema = 3;
constexpr int kBar = 48;
/// The name of the hand-made tune among the cases.
constexpr const char* kFolkTune = "folk tune";

/// A folk-like tune in C major, 4/4, eight bars in two phrases: the first ends on the dominant's D,
/// the second on the tonic, with a pair of eighths before the close.
ChoraleRecord FolkTune() {
    struct Tone {
        int key;
        int length;
        bool fermata = false;
    };
    // clang-format off
    const Tone tones[] = {
        {72, 12}, {76, 12}, {79, 12}, {76, 12},           // C E G E
        {77, 12}, {74, 12}, {76, 24},                     // F D E
        {74, 12}, {72, 12}, {71, 12}, {74, 12},           // D C B D
        {76, 12}, {74, 12}, {74, 24, true},               // E D D.
        {72, 12}, {76, 12}, {79, 12}, {76, 12},           // C E G E
        {77, 12}, {81, 12}, {79, 24},                     // F A G
        {76, 12}, {77, 6}, {76, 6}, {74, 12}, {71, 12},   // E F-E D B
        {72, 48, true},                                   // C.
    };
    // clang-format on
    ChoraleRecord record;
    record.title = kFolkTune;
    int t = 0;
    for (const Tone& tone : tones) {
        record.voices[0].push_back(ChoraleNote{t, tone.length, tone.key, tone.fermata});
        t += tone.length;
    }
    for (int bar = kBar; bar <= t; bar += kBar) {
        record.bars.push_back(bar);
    }
    return record;
}

/// One melody to score: a chorale of the corpus by file name, or the folk tune, and what it covers.
struct Melody {
    const char* name;
    const char* covers;
};

void PrintTo(const Melody& melody, std::ostream* out) {
    *out << melody.name << " (" << melody.covers << ")";
}

const Melody kMelodies[] = {
    {"chor001", "G major, 3/4, upbeat"},
    {"chor003", "G major, 4/4, upbeat"},
    {"chor006", "F major, 4/4, upbeat, a rest in the melody"},
    {"chor012", "A minor, 3/4, upbeat"},
    {"chor017", "E minor, 3/4, no upbeat"},
    {"chor028", "B minor, 4/4, no upbeat"},
    {kFolkTune, "C major, 4/4, eighths, hand-made"},
};

/// Each melody is scored under the deterministic test layouter and under the program's layout pass
/// (the second parameter), which the symbol write-back and the examination read positions from.
using CorpusCase = std::tuple<Melody, bool>;

/// The application in test mode over temporary folders and the shipped "Score" set-up.
class ComposeCorpusTest : public DocumentTest, public ::testing::WithParamInterface<CorpusCase> {
protected:
    ComposeCorpusTest() : compose_(std::get<1>(GetParam()) ? &pass_ : nullptr) { app_.SetTestMode(true); }
    ~ComposeCorpusTest() override { ForgetPreparedStil(); }

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(compose_.Load(VARNEL_SOURCE_DATA_DIR, error)) << error;
    }

    static ChoraleRecord Load(const std::string& name) {
        if (name == kFolkTune) {
            return FolkTune();
        }
        ChoraleRecord record;
        std::string error;
        EXPECT_TRUE(LoadChorale(fs::path(VARNEL_CORPUS_DIR) / "chorales" / (name + ".json"), record, error))
            << error;
        return record;
    }

    WindowlessScoreLayouter pass_;
    composecorpus::ShippedCompose compose_;
};

TEST_P(ComposeCorpusTest, ScoreKeepsTheMelodyAndWritesNoForbiddenError) {
    const ChoraleRecord record = Load(std::get<0>(GetParam()).name);
    ASSERT_FALSE(record.voices[0].empty());
    std::string error;
    ASSERT_TRUE(FillDocument(record, *doc, ChoraleVoices::kMelody, error)) << error;
    compose_.active->LayoutScore(*doc);

    ASSERT_EQ(compose_.Score(*doc), kComposeDone);
    compose_.ui.UpdateAfterEdit(*doc);

    const std::vector<composecorpus::SoundingUnit> melody = composecorpus::Sounding(record.voices[0]);
    const std::vector<composecorpus::SoundingUnit> written = composecorpus::Sounding(*doc, 0);
    const std::size_t u = composecorpus::FirstDifference(written, melody);
    EXPECT_TRUE(written == melody) << "the melody differs from unit " << u << ": key "
                                   << (u < written.size() ? written[u].key : -2) << " instead of "
                                   << (u < melody.size() ? melody[u].key : -2);
    for (int v = 1; v < CVarnelDoc::kVoiceCount; ++v) {
        EXPECT_EQ(doc->GetVoiceLength(v), record.GetLength())
            << "voice " << v << " is set over the whole piece";
    }
    for (const composecorpus::OutOfRange& note : composecorpus::NotesOutOfRange(*doc)) {
        ADD_FAILURE() << "voice " << note.voice << " element " << note.index << " pitch " << note.pitch
                      << " lies outside its range";
    }
    EXPECT_GT(doc->GetFunktionCount(), 0);

    const auto violations = composecorpus::Examine(*doc, kPopSchema);
    ASSERT_TRUE(violations.has_value());
    for (const composecorpus::Violation& v : *violations) {
        const bool forbidden = v.regel == Regel::kStimmabstand || v.regel == Regel::kDissonanzen ||
                               v.regel == Regel::kAkkordtoene || v.regel == Regel::kSpruenge;
        EXPECT_FALSE(forbidden && v.warnung == Stimmfuehrungsfehler::kError)
            << "time " << v.time << ": " << v.text;
    }
}

/// A test name from the melody's name (letters, digits and underscores only) and the layouter.
std::string MelodyTestName(const ::testing::TestParamInfo<CorpusCase>& param) {
    std::string name = std::get<0>(param.param).name;
    for (char& c : name) {
        c = c == ' ' ? '_' : c;
    }
    return name + (std::get<1>(param.param) ? "_layout_pass" : "_test_layouter");
}

INSTANTIATE_TEST_SUITE_P(Melodies, ComposeCorpusTest,
                         ::testing::Combine(::testing::ValuesIn(kMelodies), ::testing::Bool()),
                         MelodyTestName);

} // namespace
