// Test fixture for the batch requests: an application in batch and test mode, a "Pop style" catalogue
// over the test statistics, the test cadences, the real layout pass and a request folder.
#pragma once

#include "compose/ComposeServices.h"
#include "engine/cadences/Kadenzliste.h"
#include "engine/styleprep/PrepareStil.h"
#include "exchange/notation/NotationReader.h"
#include "exchange/notation/NotationWriter.h"
#include "exchange/requests/NotationRequestFiles.h"
#include "exchange/requests/RequestTree.h"
#include "exchange/requests/ScoreRequestProcessor.h"
#include "harmony/chordnames/ChordNameTables.h"
#include "model/options/StyleNames.h"
#include "model/score/CTaktstrich.h"
#include "model/xml/XMLConverter.h"
#include "model/zip/ZipHelpers.h"
#include "styles/Stilliste.h"
#include "tests/compose/ComposeFixture.h"
#include "tests/document/DocumentFixture.h"
#include "view/layout/DrawScore.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace requesttest {

namespace fs = std::filesystem;

inline std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteText(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

/// The folder of the fixtures that the compose tests use (statistics and cadences).
inline fs::path ComposeData() {
    return fs::path(VARNEL_TEST_DATA_DIR) / ".." / "compose" / "compose_data";
}

/// The "score.xml" inside a notation file; empty when it cannot be read.
inline std::string ScoreXmlOf(const fs::path& brvx, const fs::path& scratch) {
    ZipReadHandle zip = OpenZipForReading(brvx);
    const fs::path copy = scratch / "unpacked-score.xml";
    if (!zip || !LocateZipEntry(zip.get(), "score.xml") || ExtractZipEntry(zip.get(), copy) != 1) {
        return {};
    }
    return ReadText(copy);
}

/// The contents of the text objects written below the notes (the harmony symbols) of a `score` tree,
/// in document order: titles, labels and fermatas stand above the staff, symbols below it.
inline void CollectSymbolTexts(const XMLNode& node, std::vector<std::string>& texts) {
    if (node.GetName() == "text") {
        const std::string* y = node.GetAttribute("y");
        const XMLNode* content = node.FindChild("content");
        if (y != nullptr && content != nullptr && std::stod(*y) > 5.0) {
            texts.push_back(content->GetText());
        }
    }
    for (int i = 0; i < node.GetChildCount(); ++i) {
        if (const XMLNode* child = node.GetChild(i)->AsElement()) {
            CollectSymbolTexts(*child, texts);
        }
    }
}

/// A result score: the sounding pitch of every unit of each voice (-1 a rest), as the notation reader
/// reads the file back, and the harmony symbols' texts in the file.
struct ResultScore {
    bool read = false;
    std::array<std::vector<int>, 4> units;
    std::vector<std::string> symbolTexts;
};

/// The sounding pitch of every unit of voice v (-1 a rest); ties and splits do not change it.
inline std::vector<int> SoundingUnits(const CVarnelDoc& doc, int v) {
    std::vector<int> units;
    for (int i = 0; i < doc.GetNotePauseCount(v); ++i) {
        const CNotePause& element = doc.GetNotePause(v, i);
        units.insert(units.end(), static_cast<std::size_t>(element.length),
                     element.IsRest() ? -1 : doc.ToAbsolutePitch(element.pitch));
    }
    return units;
}

/// A request folder in the test's temporary root, the catalogue with "Pop style" (chord schema 3)
/// over the fixture statistics, the fixture cadences, the program's layout pass registered and the
/// chord-name tables built, as the program has them before it runs a request.
class RequestTest : public DocumentTest {
protected:
    RequestTest() : layout_(&layouter_) {
        // Built once per process; without them no harmony could be written in another form than the
        // one it was made in, which the program never sees.
        BuildChordNameTables();
        app_.SetTestMode(true);
        app_.SetBatchMode(true);
        folder_ = root_ / "requests";
        fs::create_directories(folder_);
        AddFixturePopStyle(stilliste_, ComposeData().string() + "/");
        cadencesLoaded_ = kadenzliste_.Load((ComposeData() / "Kadenz.txt").string());
        // The prepared style is process-wide: every test loads its own files.
        ForgetPreparedStil();
    }
    ~RequestTest() override { ForgetPreparedStil(); }

    /// Processes a request file's text as the batch run does (the root's first element child) and
    /// returns the reply file's text; empty when none was written.
    std::string Run(const std::string& requestText, const std::string& name = "request.xml") {
        const fs::path path = folder_ / name;
        WriteText(path, requestText);
        std::unique_ptr<XMLNode> root = ParseRequestFile(requestText);
        if (!root) {
            ADD_FAILURE() << "the test's request is not XML";
            return {};
        }
        processor_ = std::make_unique<ScoreRequestProcessor>(path, services_, files_);
        processor_->Process(FindRequestElement(*root));
        if (!processor_->WriteResult(*root)) {
            return {};
        }
        return ReadText(processor_->GetReplyPath());
    }

    /// The two-phrase melody of the compose tests (C major, 4/4: C D E C | E F G. | G A G F | E D C.)
    /// in voice `v` of the fixture document, written as a notation file at `path`.
    void WriteMelody(const fs::path& path, int v = 0) {
        const int lines[] = {15, 16, 17, 15, 17, 18, 19, 19, 20, 19, 18, 17, 16, 15};
        const int lengths[] = {12, 12, 12, 12, 12, 12, 24, 12, 12, 12, 12, 12, 12, 24};
        doc->SetBusy(true);
        for (std::size_t i = 0; i < std::size(lines); ++i) {
            doc->InsertNote(v, doc->GetNotePauseCount(v), 0, 0, lines[i], lengths[i], i == 6 || i == 13, 0);
        }
        for (unsigned t = 48; t < 192; t += 48) {
            doc->InsertTaktstrich(t, CTaktstrich::kPlain, false);
        }
        doc->InsertTaktstrich(192, CTaktstrich::kFinal, false);
        doc->SetBusy(false);
        doc->ApplyAccidentals(0);
        fs::create_directories(path.parent_path());
        ASSERT_TRUE(ExportNotationFile(*doc, path, false, false));
    }

    /// Four voices in C major, quarters: I IV V I | I IV V I, written as a notation file at `path`.
    void WriteCadences(const fs::path& path) {
        const int chords[][CVarnelDoc::kVoiceCount] = {
            {17, 15, 24, 13}, {15, 13, 23, 16}, {16, 14, 24, 10}, {17, 15, 24, 13}};
        doc->SetBusy(true);
        for (int repeat = 0; repeat < 2; ++repeat) {
            for (const auto& chord : chords) {
                for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
                    AddNote(v, 0, chord[v], 12);
                }
            }
        }
        doc->InsertTaktstrich(48, CTaktstrich::kPlain, false);
        doc->InsertTaktstrich(96, CTaktstrich::kFinal, false);
        doc->SetBusy(false);
        doc->RefreshAccidentalsAndTies();
        ASSERT_TRUE(ExportNotationFile(*doc, path, false, false));
    }

    /// The result score at `path`: its voices read back and its symbol texts.
    ResultScore ReadResult(const fs::path& path) {
        ResultScore result;
        CVarnelDoc score;
        score.SetBusy(true);
        result.read = ImportNotationFile(score, path, nullptr) == kNotationImported;
        for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
            result.units[static_cast<std::size_t>(v)] = SoundingUnits(score, v);
        }
        if (const std::unique_ptr<XMLNode> tree = XMLConverter::Parse(ScoreXmlOf(path, root_))) {
            CollectSymbolTexts(*tree, result.symbolTexts);
        }
        return result;
    }

    /// The reply's request element (the root's first element child) parsed from a reply text.
    static std::unique_ptr<XMLNode> ParseReply(const std::string& reply) {
        return XMLConverter::Parse(reply);
    }

    WindowlessScoreLayouter layouter_;
    ScopedScoreLayouter layout_;
    fs::path folder_;
    Stilliste stilliste_;
    Kadenzliste kadenzliste_;
    bool cadencesLoaded_ = false;
    ComposeServices services_{stilliste_, kadenzliste_};
    NotationRequestFiles files_;
    std::unique_ptr<ScoreRequestProcessor> processor_;
};

/// Compares a text with its golden file in tests/exchange/requests_data/ (written instead when
/// VARNEL_UPDATE_GOLDEN=1 is set).
inline void ExpectGolden(const std::string& name, const std::string& text) {
    const fs::path path = fs::path(VARNEL_TEST_DATA_DIR) / "requests_data" / name;
    const char* update = std::getenv("VARNEL_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1") {
        WriteText(path, text);
        return;
    }
    ASSERT_TRUE(fs::exists(path)) << "no golden file " << path
                                  << " (run with VARNEL_UPDATE_GOLDEN=1 to write it)";
    EXPECT_EQ(text, ReadText(path)) << "differs from " << path;
}

} // namespace requesttest
