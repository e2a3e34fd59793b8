// The exports that keep every triplet group on one system, with the program's layout pass, which lays
// the score out in parts: the file is that of laying the whole score out after every placeholder, and
// the exported score, laid out on a copy, is left as it was with its view untouched.
#include "document/ScoreLayouter.h"
#include "exchange/musicxml/MusicXmlExport.h"
#include "exchange/notation/NotationWriter.h"
#include "model/xml/XMLConverter.h"
#include "model/xml/XMLNode.h"
#include "tests/document/CountingView.h"
#include "tests/document/DocumentFixture.h"
#include "tests/view/CheckedLayouter.h"
#include "tests/view/TripletScores.h"
#include "view/layout/LaidOutState.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

/// What an export gives: its text, and the score it leaves behind laid out.
struct Exported {
    std::string text;
    std::vector<std::string> score;
    bool scoreKept = false;
    int viewUpdates = 0;
};

class TripletExportTest : public DocumentTest {
protected:
    ~TripletExportTest() override { CVarnelDoc::SetTripletPassWindowForTest(CVarnelDoc::kTripletPassWindow); }

    /// A score made by `fill` and exported by `write` with `layouter` registered and a view opened.
    Exported Export(ScoreLayouter& layouter, const std::function<void(CVarnelDoc&, ScoreLayouter&)>& fill,
                    const std::function<std::string(CVarnelDoc&)>& write) {
        const ScopedScoreLayouter scope(&layouter);
        CVarnelDoc score;
        score.OnNewDocument();
        fill(score, layouter);
        const std::vector<std::string> before = LaidOutState(score);
        CountingView view;
        score.AddView(&view);
        Exported exported;
        exported.text = write(score);
        score.RemoveView(&view);
        exported.score = LaidOutState(score);
        exported.scoreKept = exported.score == before;
        exported.viewUpdates = view.updates;
        return exported;
    }

    std::string MusicXml(CVarnelDoc& score) {
        const std::filesystem::path path = root_ / "score.xml";
        EXPECT_TRUE(ExportMusicXML(score, path, true, true));
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        // The only line that may differ from one run to the next.
        std::string all = text.str();
        const std::size_t date = all.find("<encoding-date>");
        return date == std::string::npos ? all : all.erase(date, all.find('<', date + 1) - date);
    }

    static std::string Notation(const CVarnelDoc& score, bool threeOnOne) {
        const std::unique_ptr<XMLNode> tree = BuildNotationTree(score, threeOnOne, true);
        return tree != nullptr ? XMLConverter::Write(tree.get(), true) : std::string("no tree");
    }
};

TEST_F(TripletExportTest, TheExportsWriteWhatWholePassesGive) {
    struct Writer {
        const char* name;
        std::function<std::string(CVarnelDoc&)> write;
    };
    const std::vector<Writer> writers = {
        {"MusicXML", [this](CVarnelDoc& score) { return MusicXml(score); }},
        {"two staves", [](CVarnelDoc& score) { return Notation(score, false); }},
        {"three on one", [](CVarnelDoc& score) { return Notation(score, true); }},
    };
    std::vector<std::function<void(CVarnelDoc&, ScoreLayouter&)>> scores = {
        [](CVarnelDoc& score, ScoreLayouter& layouter) {
            FillTriplets(score, 120);
            layouter.LayoutScore(score);
        },
    };
    for (unsigned seed = 1; seed <= 12; ++seed) {
        scores.push_back(
            [seed](CVarnelDoc& score, ScoreLayouter& layouter) { TripletScore(seed).Fill(score, layouter); });
    }
    for (const Writer& writer : writers) {
        for (std::size_t s = 0; s < scores.size(); ++s) {
            WholeLayouter whole;
            const Exported want = Export(whole, scores[s], writer.write);
            // The generated scores are short: a window of a few elements makes the pass set the ends of
            // their voices aside.
            if (s > 0) {
                CVarnelDoc::SetTripletPassWindowForTest(static_cast<int>(s % 5 + 1));
            }
            WindowlessScoreLayouter program;
            const Exported got = Export(program, scores[s], writer.write);
            CVarnelDoc::SetTripletPassWindowForTest(CVarnelDoc::kTripletPassWindow);
            EXPECT_TRUE(got.text == want.text) << writer.name << ", score " << s;
            EXPECT_TRUE(got.score == want.score)
                << writer.name << ", score " << s << ": " << FirstDifference(got.score, want.score);
            // The regular score moves many groups, each by placeholders: all of them go into the copy.
            EXPECT_TRUE(got.scoreKept) << writer.name << ", score " << s;
            EXPECT_EQ(want.viewUpdates, 0) << writer.name << ", score " << s;
            EXPECT_EQ(got.viewUpdates, 0) << writer.name << ", score " << s << ": the view is not touched";
        }
    }
}

} // namespace
