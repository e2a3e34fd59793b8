// Test fixture for the batch requests: an application in batch and test mode, a "Pop style" catalogue
// over the test statistics, the test cadences, the real layout pass and a request folder.
#pragma once

#include "engine/cadences/Kadenzliste.h"
#include "engine/styleprep/PrepareStil.h"
#include "exchange/requests/NotationRequestFiles.h"
#include "exchange/requests/ScoreRequestProcessor.h"
#include "model/options/StyleNames.h"
#include "model/xml/XMLConverter.h"
#include "styles/Stilliste.h"
#include "tests/document/DocumentFixture.h"
#include "tests/view/ComposeFixture.h"
#include "view/compose/ComposeServices.h"
#include "view/layout/DrawScore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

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

/// The folder of the fixtures that the view's compose tests use (statistics and cadences).
inline fs::path ComposeData() {
    return fs::path(VARNEL_TEST_DATA_DIR) / ".." / "view" / "compose_data";
}

/// A request folder in the test's temporary root, the catalogue with "Pop style" (chord schema 3)
/// over the fixture statistics, the fixture cadences, and the program's layout pass registered.
class RequestTest : public DocumentTest {
protected:
    RequestTest() : layout_(&layouter_) {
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
        std::unique_ptr<XMLNode> root = XMLConverter::Parse(requestText);
        if (!root) {
            ADD_FAILURE() << "the test's request is not XML";
            return {};
        }
        processor_ = std::make_unique<ScoreRequestProcessor>(path, services_, files_);
        XMLNode* request = nullptr;
        for (int i = 0; i < root->GetChildCount() && request == nullptr; ++i) {
            request = root->GetChild(i)->AsElement();
        }
        processor_->Process(request);
        if (!processor_->WriteResult(*root)) {
            return {};
        }
        return ReadText(processor_->GetReplyPath());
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
