// Every voice of a canon or fugue fills every bar with notes or rests: each shipped fugue template and
// the canon for two to four voices, on the example melodies and a sample of corpus chorales (an upbeat
// and none, three and four beats, a half-note beat), with the phrase the commands propose first and
// with the whole melody, which ends on the score's final bar line.
#include "compose/ComposeDriver.h"
#include "compose/ComposeFrame.h"
#include "forms/fugue/Formschemaliste.h"
#include "tests/compose/ComposeCorpus.h"
#include "tests/compose/FormHoles.h"
#include "tests/compose/ShippedFormsFixture.h"
#include "tools/chorales/ChoraleDocument.h"
#include "tools/chorales/ChoraleJson.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

/// A melody: an example score of the program's data, or a chorale of the corpus (its soprano).
struct Melody {
    const char* name;
    bool example;
};

void PrintTo(const Melody& melody, std::ostream* out) {
    *out << melody.name;
}

const Melody kMelodies[] = {
    {"Chorale 001 - Aus meines Herzens Grunde.vrn", true},
    {"Chorale 020 - Ein feste Burg ist unser Gott.vrn", true},
    {"Chorale 021 - Herzlich tut mich verlangen.vrn", true},
    {"Chorale 059 - Herzliebster Jesu, was hast du verbrochen.vrn", true},
    {"Chorale 096 - Jesu, meine Freude.vrn", true},
    {"Chorale 103 - Nun ruhen alle Waelder.vrn", true},
    {"chor002", false}, // 4/4 with an upbeat
    {"chor008", false}, // 4/4 from the first bar line
    {"chor017", false}, // 3/4 in minor from the first bar line
    {"chor194", false}, // 3/2
};

/// One command run: a fugue after a shipped template, or a canon for a number of voices, on the first
/// phrase or on the whole melody.
struct FormRun {
    std::string name;
    int fugueTemplate = -1; ///< -1: a canon
    int canonVoices = 0;
    int rangeMode = kRangePhrase;
};

class FormHolesTest : public ShippedFormsTest, public ::testing::WithParamInterface<Melody> {
protected:
    /// Every shipped template and the canons on the first phrase; one fugue and one canon on the whole
    /// melody.
    static std::vector<FormRun> Runs() {
        std::vector<FormRun> runs;
        for (int t = 0; t < GetFormschemaliste().GetSize(); ++t) {
            runs.push_back({"fugue after " + GetFormschemaliste().GetAt(t)->Bezeichnung, t});
        }
        for (int voices = 2; voices <= CanonPar::kVoiceCount; ++voices) {
            runs.push_back({"canon for " + std::to_string(voices) + " voices", -1, voices});
        }
        runs.push_back({"fugue on the whole melody", 0, 0, kRangeAll});
        runs.push_back({"canon for 2 voices on the whole melody", -1, 2, kRangeAll});
        return runs;
    }

    /// The melody alone in `d`, laid out.
    void Open(CVarnelDoc& d) {
        const Melody& melody = GetParam();
        if (melody.example) {
            ASSERT_TRUE(
                d.OnOpenDocument((fs::path(VARNEL_SOURCE_DATA_DIR) / "Example" / melody.name).string()));
        } else {
            ChoraleRecord record;
            std::string error;
            ASSERT_TRUE(
                LoadChorale(fs::path(VARNEL_CORPUS_DIR) / "chorales" / (std::string(melody.name) + ".json"),
                            record, error))
                << error;
            ASSERT_TRUE(FillDocument(record, d, ChoraleVoices::kMelody, error)) << error;
        }
        compose_.layouter.LayoutScore(d);
        ASSERT_GT(d.GetNotePauseCount(0), 0);
    }

    /// The command of `run` with the caret on the first note, its dialog confirmed with the score's
    /// options but the range, the template or the entries of the run.
    int Compose(CVarnelDoc& d, const FormRun& run) {
        composecorpus::RangeComposeUi ui;
        ui.rangeMode = run.rangeMode;
        ComposeDriver driver(d, compose_.services, ui);
        if (run.fugueTemplate >= 0) {
            d.GetFugenPar().pattern = run.fugueTemplate;
            return driver.OnFuge();
        }
        CanonPar& canon = d.GetCanonPar();
        canon.nr_of_voices = run.canonVoices;
        canon.voice_cue = {0, 1, 2, 3};
        return driver.OnKanon();
    }
};

TEST_P(FormHolesTest, EveryVoiceFillsEveryBarWithNotesOrRests) {
    for (const FormRun& run : Runs()) {
        SCOPED_TRACE(run.name);
        CVarnelDoc d;
        d.OnNewDocument();
        Open(d);
        ASSERT_EQ(Compose(d, run), kComposeDone);
        const int barLines = d.GetTaktstrichCount();
        ASSERT_GT(barLines, 0);
        EXPECT_EQ(d.GetTaktstrichType(barLines - 1), CTaktstrich::kFinal);
        EXPECT_THAT(FindFormHoles(d), ::testing::IsEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Melodies, FormHolesTest, ::testing::ValuesIn(kMelodies),
                         [](const ::testing::TestParamInfo<Melody>& param) {
                             std::string name;
                             for (const char c : std::string(param.param.name).substr(0, 12)) {
                                 if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
                                     name += c;
                                 }
                             }
                             return name;
                         });

} // namespace
