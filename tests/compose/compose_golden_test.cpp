// Golden settings of "Score": twenty chorale melodies of the example material set in four voices with
// "Bach I" and with "Pop style" in test mode, each compared with a text dump kept in compose_golden_data/.
// Work that changes no note (speed, restructuring) keeps them equal; a change of the music on purpose
// rewrites them with VARNEL_UPDATE_GOLDEN=1 in a commit of its own.
#include "document/CVarnelDoc.h"
#include "model/score/CNotePause.h"
#include "model/xml/XmlWriter.h"
#include "tests/compose/ComposeCorpus.h"
#include "tests/compose/SymbolReading.h"
#include "tests/document/DocumentFixture.h"
#include "tools/chorales/ChoraleDocument.h"
#include "tools/chorales/ChoraleJson.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>

namespace {

namespace fs = std::filesystem;

const fs::path kGoldenDir = fs::path(VARNEL_TEST_DATA_DIR) / "compose_golden_data";

/// Every sixteenth chorale of the corpus in file order: keys, metres, upbeats and lengths of all kinds.
const char* const kChorales[] = {
    "chor001", "chor019", "chor037", "chor055", "chor073", "chor091", "chor109",
    "chor127", "chor145", "chor164", "chor182", "chor200", "chor218", "chor236",
    "chor254", "chor272", "chor290", "chor308", "chor326", "chor344",
};

/// The networks of "Bach I" and the statistics of "Pop style": the two kinds of style the engine knows.
const char* const kStyles[] = {"Bach I", "Pop style"};

/// One element as "pitch@line", then "#accidental" when one is written, "/length", and the marks
/// "~" tie, "=" beam, "^" fermata, "v<n>" volta and "3<state>" triplet.
std::string ElementText(const CNotePause& element) {
    std::ostringstream text;
    text << element.pitch << '@' << element.line;
    if (element.accidental != 0) {
        text << '#' << element.accidental;
    }
    text << '/' << element.length;
    if (element.tie != 0) {
        text << '~';
    }
    if (element.beam != 0) {
        text << '=';
    }
    if (element.fermata != 0) {
        text << '^';
    }
    if (element.volta != 0) {
        text << 'v' << element.volta;
    }
    if (element.triplet != CNotePause::kNoTriplet) {
        text << '3' << element.triplet;
    }
    return text.str();
}

/// A symbol's saved fields as the document file holds them, on one line.
std::string SymbolText(const CAbstractFunktion& symbol) {
    XmlWriter writer;
    writer.Tree(*symbol.WriteXML());
    std::string text;
    for (const char c : writer.Take()) {
        if (c == '\r' || c == '\n') {
            continue;
        }
        if (c == ' ' && !text.empty() && (text.back() == ' ' || text.back() == '>')) {
            continue;
        }
        text += c;
    }
    return text;
}

/// The score as text: the command's result, the key, each voice's elements and bar lines, and every
/// symbol with its onset.
std::string Dump(const CVarnelDoc& doc, int result) {
    std::ostringstream text;
    text << "result " << result << "\n";
    text << "key " << doc.GetKey().GetIndex() << "\n";
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        text << "voice " << v << ":";
        for (int i = 0; i < doc.GetNotePauseCount(v); ++i) {
            text << (i % 16 == 0 ? "\n " : " ") << ElementText(doc.GetNotePause(v, i));
        }
        text << "\n";
    }
    text << "bar lines:";
    for (int i = 0; i < doc.GetTaktstrichCount(); ++i) {
        text << " " << doc.GetTaktstrichTime(i) << ":" << doc.GetTaktstrichType(i);
    }
    text << "\n";
    for (int n = 0; n < doc.GetFunktionCount(); ++n) {
        text << "symbol " << n << " at " << SymbolOnsetOf(doc, n) << ": " << SymbolText(doc.GetFunktion(n))
             << "\n";
    }
    return text.str();
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using GoldenCase = std::tuple<const char*, const char*>;

/// The application in test and batch mode over temporary folders and the shipped "Score" set-up
/// under the deterministic test layouter.
class ComposeGoldenTest : public DocumentTest, public ::testing::WithParamInterface<GoldenCase> {
protected:
    ComposeGoldenTest() {
        app_.SetTestMode(true);
        app_.SetBatchMode(true);
    }
    ~ComposeGoldenTest() override { ForgetPreparedStil(); }

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(compose_.Load(VARNEL_SOURCE_DATA_DIR, error)) << error;
    }

    composecorpus::ShippedCompose compose_;
};

TEST_P(ComposeGoldenTest, ScoreSetsTheMelodyAsBefore) {
    const auto [chorale, styleName] = GetParam();
    ChoraleRecord record;
    std::string error;
    ASSERT_TRUE(LoadChorale(fs::path(VARNEL_CORPUS_DIR) / "chorales" / (std::string(chorale) + ".json"),
                            record, error))
        << error;
    ASSERT_TRUE(FillDocument(record, *doc, ChoraleVoices::kMelody, error)) << error;
    ASSERT_TRUE(compose_.UseStyle(*doc, styleName)) << styleName;

    const int result = compose_.Score(*doc);
    compose_.ui.UpdateAfterEdit(*doc);
    const std::string text = Dump(*doc, result);

    std::string file = std::string(styleName) + "_" + chorale + ".txt";
    for (char& c : file) {
        c = c == ' ' ? '_' : c;
    }
    const fs::path golden = kGoldenDir / file;
    if (std::getenv("VARNEL_UPDATE_GOLDEN") != nullptr) {
        fs::create_directories(kGoldenDir);
        std::ofstream(golden, std::ios::binary) << text;
    }
    EXPECT_EQ(text, ReadFile(golden)) << "the setting differs from " << golden.string()
                                      << " (VARNEL_UPDATE_GOLDEN=1 rewrites it when the change is meant)";
}

std::string GoldenTestName(const ::testing::TestParamInfo<GoldenCase>& param) {
    std::string name = std::string(std::get<1>(param.param)) + "_" + std::get<0>(param.param);
    for (char& c : name) {
        c = c == ' ' ? '_' : c;
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Chorales, ComposeGoldenTest,
                         ::testing::Combine(::testing::ValuesIn(kChorales), ::testing::ValuesIn(kStyles)),
                         GoldenTestName);

} // namespace
