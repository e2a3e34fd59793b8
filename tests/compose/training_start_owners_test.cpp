// Tests that the Train command's start writes no net another listed style names: a list that names the
// style twice, or another style naming one of its default nets, refuses the start before anything is
// analysed, written or shown, saying which file and what to do.
#include "compose/training/StilTraining.h"
#include "compose/training/TrainingThread.h"
#include "styles/StyleFileNames.h"
#include "styles/StyleNameHold.h"
#include "tests/compose/TrainingFixture.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace trainingtest {
namespace {

/// An analysis that must not run.
class NoAnalysis final : public AnalysisRunner {
public:
    bool Run(StilEintrag& /*working*/, StyleNameHold& /*hold*/) override {
        ++runs;
        return false;
    }
    int runs = 0;
};

class TrainingStartOwnersTest : public TrainingSandbox {
protected:
    /// The style "S": with its major training pattern file and net, or with no file at all (its scores are
    /// analysed at the start).
    StilEintrag S(bool analysed) const {
        StilEintrag style;
        style.name = "S";
        style.akkordschema = 0;
        style.trainingScores.Add("/scores/s.vrn");
        if (analysed) {
            style.files[static_cast<std::size_t>(StilEintrag::PatternSlot(0, 0, 0))] = "hfd_S.pat";
            style.files[static_cast<std::size_t>(StilEintrag::NetzSlot(0, 0))] = "hfd_S.net";
            Write(NetworksPath("hfd_S.pat"), "patterns");
            Write(NetworksPath("hfd_S.net"), "the net both name");
        }
        return style;
    }

    FakeTrainingWindow window_{catalogue_};
};

// The start is refused, before the analysis and before the record is reset, when the style's nets are
// files another entry names: the same style listed again, or another style naming one of them. Nothing
// is written; the message names the file and the other entry.
TEST_F(TrainingStartOwnersTest, ANetAnotherEntryNamesRefusesTheStart) {
    const struct {
        const char* what;
        bool analysed;
        std::string otherName;
        int otherSlot;
        std::string otherNet;
        std::string said;
    } cases[] = {
        {"the style listed twice", true, "S", StilEintrag::NetzSlot(0, 0), "hfd_S.net",
         "The training of the style \"S\" would write \"hfd_S.net\", a file that another style listed as "
         "\"S\" "
         "names as well: give the style another name, or remove the other style \"S\" first."},
        {"another style naming a net to be trained", false, "X", StilEintrag::NetzSlot(1, 1), "hum_S.net",
         "The training of the style \"S\" would write \"hum_S.net\", a file the style \"X\" names as well: "
         "give "
         "the style another name, or remove the other style \"X\" first."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        catalogue_.RemoveAll();
        StilEintrag first = S(c.analysed);
        catalogue_.AddStil(first);
        StilEintrag other;
        other.name = c.otherName;
        other.files[static_cast<std::size_t>(c.otherSlot)] = c.otherNet;
        Write(NetworksPath(c.otherNet), "the net both name");
        catalogue_.AddStil(other);
        ASSERT_TRUE(catalogue_.Save());
        const std::vector<std::string> before = NetworkFiles();
        const std::size_t shown = boxes_.Shown().size();
        NoAnalysis analysis;
        TrainingWorker worker;
        EXPECT_EQ(StilTraining::Start(first, {catalogue_, window_, worker, analysis, std::nullopt}), -1);
        EXPECT_FALSE(worker.IsRunning());
        EXPECT_EQ(analysis.runs, 0);
        EXPECT_FALSE(window_.IsShown());
        ASSERT_EQ(boxes_.Shown().size(), shown + 1);
        EXPECT_EQ(boxes_.Shown().back(), c.said);
        EXPECT_EQ(NetworkFiles(), before);
        EXPECT_EQ(Read(NetworksPath(c.otherNet)), "the net both name");
    }
}

/// An analysis that puts the major training patterns of "S" in place through the hold, as the analysis
/// record's OK does (`put` writes them), while another running copy lists a style "X" naming a net the
/// training would write.
class AnalysisOvertaken final : public AnalysisRunner {
public:
    AnalysisOvertaken(std::string folder, std::function<void()> put, std::function<void()> otherCopy)
        : folder_(std::move(folder)), put_(std::move(put)), otherCopy_(std::move(otherCopy)) {}
    bool Run(StilEintrag& working, StyleNameHold& hold) override {
        if (hold.Claim(folder_, working.name)) {
            return false;
        }
        put_();
        hold.NotePlaced({"hfd_S.pat"});
        working.files[static_cast<std::size_t>(StilEintrag::PatternSlot(0, 0, 0))] = "hfd_S.pat";
        otherCopy_();
        return true;
    }

private:
    std::string folder_;
    std::function<void()> put_;
    std::function<void()> otherCopy_;
};

// The analysis at the start put the style's patterns in place, and another running copy listed a style
// naming one of the nets to be trained meanwhile: the start is refused, and by the time its message shows
// the patterns are gone (a crash while it is up would leave them for good).
TEST_F(TrainingStartOwnersTest, ARefusedStartLeavesNoPatternsWhileItsMessageShows) {
    StilEintrag s = S(false);
    catalogue_.AddStil(s);
    ASSERT_TRUE(catalogue_.Save());
    const auto put = [this] { Write(NetworksPath("hfd_S.pat"), "patterns"); };
    AnalysisOvertaken analysis(NetworksPath("").string(), put, [this] {
        Stilliste other;
        ASSERT_TRUE(other.LoadFromFile(NetworksPath("Stilliste.txt").string()));
        StilEintrag x;
        x.name = "X";
        x.files[static_cast<std::size_t>(StilEintrag::NetzSlot(0, 0))] = "hfd_S.net";
        other.AddStil(x);
        ASSERT_TRUE(other.Save());
    });
    bool leftWhileShown = false;
    boxes_.WhenShown(
        [&](const std::string&) { leftWhileShown = leftWhileShown || Exists(NetworksPath("hfd_S.pat")); });
    TrainingWorker worker;
    EXPECT_EQ(StilTraining::Start(s, {catalogue_, window_, worker, analysis, std::nullopt}), -1);
    boxes_.WhenShown({});
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_EQ(boxes_.Count("hfd_S.net"), 1);
    EXPECT_FALSE(leftWhileShown) << "the patterns while the message was up";
    EXPECT_FALSE(Exists(NetworksPath("hfd_S.pat")));
}

} // namespace
} // namespace trainingtest
