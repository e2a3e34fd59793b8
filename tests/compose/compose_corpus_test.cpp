// End-to-end tests of "Score" with the shipped "Pop style" on real melodies: chorale melodies of the
// example material and a folk-like tune, each set in four voices and examined for voice-leading errors.
#include "compose/ComposeDriver.h"
#include "engine/rules/Stimmfuehrungsfehler.h"
#include "tests/compose/ComposeCorpus.h"
#include "tests/compose/ComposeFixture.h"
#include "tests/document/DocumentFixture.h"
#include "tools/chorales/ChoraleDocument.h"
#include "tools/chorales/ChoraleJson.h"
#include "view/layout/DrawScore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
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

// ---- commands on a chorale in four voices ----

/// The batch view, with the range "all" and the variation's answer of the case.
class ChoraleCommandUi final : public BatchComposeUi {
public:
    std::optional<KomposAnswer> ShowKompos(int, const KomposAnswer& proposal) override {
        KomposAnswer answer = proposal;
        answer.rangeMode = kRangeAll;
        answer.melodyVoice = 0;
        return answer;
    }
    std::optional<HarmanalyseAnswer> ShowHarmanalyse(const HarmanalyseAnswer& proposal) override {
        HarmanalyseAnswer answer = proposal;
        answer.rangeMode = kRangeAll;
        return answer;
    }
    std::optional<VariationFields> ShowVariation(const VariationFields&, ComposeDialogHost&) override {
        return variation;
    }

    VariationFields variation;
};

class ChoraleCommandTest : public DocumentTest {
protected:
    ChoraleCommandTest() : compose_(&pass_) {
        app_.SetTestMode(true);
        // The variation models are read from the user's networks folder: the shipped ones.
        fs::create_directory_symlink(fs::path(VARNEL_SOURCE_DATA_DIR) / "networks",
                                     root_ / "user" / "networks");
    }
    ~ChoraleCommandTest() override { ForgetPreparedStil(); }

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(compose_.Load(VARNEL_SOURCE_DATA_DIR, error)) << error;
    }

    WindowlessScoreLayouter pass_;
    composecorpus::ShippedCompose compose_;
};

// Chorale 021 in four voices with its harmonies described in "Bach I": a command that sets some voices
// leaves every note of a voice it does not rewrite at its pitch, though a sign of the staff's other voice
// that the note took moves or goes, and one Undo restores the voices.
TEST_F(ChoraleCommandTest, NotesOfTheVoicesACommandLeavesAloneKeepTheirPitch) {
    struct Case {
        const char* name;
        int (*run)(ComposeDriver&, ChoraleCommandUi&);
        int varied; ///< a voice the command rewrites; -1 none for certain
    };
    const Case cases[] = {
        {"passing notes", [](ComposeDriver& driver, ChoraleCommandUi&) { return driver.OnUmspielen(); }, -1},
        {"vary phrase, the tenor",
         [](ComposeDriver& driver, ChoraleCommandUi& ui) {
             ui.variation.rangeMode = kRangeAll;
             ui.variation.melodyVoice = 0;
             ui.variation.fixedVoice = 2;
             return driver.OnVariieren();
         },
         2},
    };
    ChoraleRecord record;
    std::string error;
    ASSERT_TRUE(LoadChorale(fs::path(VARNEL_CORPUS_DIR) / "chorales" / "chor021.json", record, error))
        << error;
    for (const Case& c : cases) {
        doc = std::make_unique<CVarnelDoc>();
        doc->OnNewDocument();
        ASSERT_TRUE(FillDocument(record, *doc, ChoraleVoices::kAllFour, error)) << error;
        compose_.active->LayoutScore(*doc);
        ASSERT_TRUE(compose_.UseStyle(*doc, "Bach I"));
        ChoraleCommandUi ui;
        ComposeDriver driver(*doc, compose_.services, ui);
        ASSERT_EQ(driver.OnHarmonischeAnalyse(), kComposeDone) << c.name;
        compose_.active->LayoutScore(*doc);
        const std::string before = VoicesText(*doc);
        std::array<std::vector<composecorpus::SoundingUnit>, CVarnelDoc::kVoiceCount> sounding;
        std::array<std::vector<std::array<int, 3>>, CVarnelDoc::kVoiceCount> positions;
        for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
            sounding[static_cast<std::size_t>(v)] = composecorpus::Sounding(*doc, v);
            positions[static_cast<std::size_t>(v)] = Positions(*doc, v);
        }

        const int result = c.run(driver, ui);
        ASSERT_TRUE(result == kComposeDone || result == kComposeNothingToDo) << c.name << ": " << result;

        if (c.varied >= 0) {
            EXPECT_NE(Positions(*doc, c.varied), positions[static_cast<std::size_t>(c.varied)]) << c.name;
        }
        for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
            const auto sv = static_cast<std::size_t>(v);
            if (v == 0 || Positions(*doc, v) == positions[sv]) {
                const std::vector<composecorpus::SoundingUnit> after = composecorpus::Sounding(*doc, v);
                const std::size_t u = composecorpus::FirstDifference(after, sounding[sv]);
                EXPECT_TRUE(after == sounding[sv])
                    << c.name << ": voice " << v << " differs from unit " << u << " (bar " << u / 48 + 1
                    << "): key " << (u < after.size() ? after[u].key : -2) << " instead of "
                    << (u < sounding[sv].size() ? sounding[sv][u].key : -2) << " result " << result << "\n"
                    << before << "\n"
                    << VoicesText(*doc);
            }
        }
        if (result == kComposeDone) {
            doc->Undo();
        }
        EXPECT_EQ(VoicesText(*doc), before) << c.name << ": Undo restores the voices";
    }
}

} // namespace
