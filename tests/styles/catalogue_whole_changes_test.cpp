// Tests that a rename or a removal of a style is whole: the style list and the style's files change
// together or not at all, when the list cannot be written, when a file step fails and when the process
// dies at any step.
#include "compose/training/PatternFiles.h"
#include "platform/FileSteps.h"
#include "platform/Random.h"
#include "styles/CatalogueChange.h"
#include "styles/StyleFileNames.h"
#include "styles/StyleNameHold.h"
#include "tests/compose/TrainingFixture.h"
#include "tests/styles/ChildProcesses.h"
#include "tests/styles/FolderSnapshot.h"
#include "tests/styles/ImportInterruptFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace trainingtest {
namespace {

constexpr std::size_t Slot(int slot) {
    return static_cast<std::size_t>(slot);
}

/// Fails the creation of the catalogue file's temporary file, as a full disk would.
int FailCatalogueSave(platform::FileStep step, const fs::path& path) {
    return step == platform::FileStep::kCreate && path.filename().string().starts_with("Stilliste.txt")
               ? ENOSPC
               : 0;
}

/// Fails the step the plan says with "No space left on device" instead of an input/output error.
int NoSpaceStep(platform::FileStep step, const fs::path& path) {
    const int code = FaultyStep(step, path);
    return code == EIO ? ENOSPC : code;
}

/// A sandbox whose catalogue holds the style "A" with two pattern files and two nets, and "Other" with a
/// net, each file holding "<style> <file>"; the catalogue saved.
class WholeChangeTest : public TrainingSandbox {
protected:
    static void SetUpTestSuite() { s_memoryTemp = TemporaryFoldersInMemory(); }
    static void TearDownTestSuite() { s_memoryTemp.reset(); }

    void SetUp() override {
        TrainingSandbox::SetUp();
        AddStyle("A", {StilEintrag::PatternSlot(0, 0, 0), StilEintrag::PatternSlot(0, 1, 0),
                       StilEintrag::NetzSlot(0, 0), StilEintrag::NetzSlot(1, 0)});
        AddStyle("Other", {StilEintrag::NetzSlot(0, 0)});
        ASSERT_TRUE(catalogue_.Save());
    }
    static std::string FileOf(const std::string& style, int slot) {
        if (slot >= StilEintrag::kPatternSlots) {
            const int net = slot - StilEintrag::kPatternSlots;
            return NetFileName(net % kStyleNetKinds, net / kStyleNetKinds == 1, style);
        }
        return PatternFileName(slot % kStyleNetKinds, slot >= 8, style, (slot / kStyleNetKinds) % 2 == 1);
    }
    void AddStyle(const std::string& name, const std::vector<int>& slots) {
        StilEintrag style;
        style.name = name;
        style.trainingScores.Add("/scores/" + name + ".vrn");
        for (const int slot : slots) {
            style.files[Slot(slot)] = FileOf(name, slot);
            Write(NetworksPath(style.files[Slot(slot)]), name + " " + style.files[Slot(slot)]);
        }
        catalogue_.AddStil(style);
    }
    CatalogueChangeResult Rename(const std::string& from, const std::string& to) {
        const StilEintrag old = catalogue_[catalogue_.FindStil(from)];
        StilEintrag renamed = old;
        renamed.name = to;
        return catalogue_.Change(ReplacingStyle(from, renamed, old));
    }
    Snapshot Take() const { return TakeSnapshot(Networks()); }

    /// The changes of the invariant: "rename" (to "C"), "onto" (a rename to "A_test", whose training
    /// pattern file takes the place of its test pattern file, which moves on) and "remove".
    static CatalogueChangeResult RunChange(Stilliste& copy, const std::string& change) {
        if (change == "remove") {
            return copy.Change(RemovingStyle("A"));
        }
        const StilEintrag old = copy[copy.FindStil("A")];
        StilEintrag renamed = old;
        renamed.name = change == "rename" ? "C" : "A_test";
        return copy.Change(ReplacingStyle("A", renamed, old));
    }
    /// The networks folder `folder` made to hold `snapshot` exactly.
    static void PutBack(const fs::path& folder, const Snapshot& snapshot) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (const auto& [name, bytes] : snapshot) {
            std::ofstream(folder / name, std::ios::binary) << bytes;
        }
    }
    /// In a child: the change a command line "<change> <step> <folder>" asks for, in a copy of the program
    /// working in that folder, killed right before the given step.
    static std::string KilledChange(const std::string& command) {
        std::istringstream words(command);
        std::string change;
        std::string folder;
        g_plan = {Fault::kKill, 0, false};
        words >> change >> g_plan.at >> folder;
        g_steps = 0;
        Stilliste copy;
        copy.SetNetworksFolder(folder + "/");
        copy.LoadFromFile(folder + "/" + Stilliste::kCatalogueFileName);
        platform::SetFileStepHook(FaultyStep);
        const CatalogueChangeResult result = RunChange(copy, change);
        platform::SetFileStepHook(nullptr);
        return result.Made() ? "made" : "not made";
    }

    inline static std::unique_ptr<testenv::ScopedEnv> s_memoryTemp;
};

// The reproduction: a rename while the style list could not be written said "Style list file could not
// be saved", yet the networks had been renamed, so that after a restart the style had none. Now the
// files are as before, the list in memory too, and the message says that nothing was changed; the same
// for a removal.
TEST_F(WholeChangeTest, AChangeWhoseListCannotBeWrittenChangesNothing) {
    const Snapshot before = Take();
    for (const bool removal : {false, true}) {
        SCOPED_TRACE(removal ? "removal" : "rename");
        platform::SetFileStepHook(FailCatalogueSave);
        const CatalogueChangeResult result =
            removal ? catalogue_.Change(RemovingStyle("A")) : Rename("A", "C");
        platform::SetFileStepHook(nullptr);
        EXPECT_FALSE(result.InMemory());
        const std::string message = result.Message().value_or("");
        EXPECT_TRUE(message.starts_with("Style list file could not be saved: ")) << message;
        EXPECT_NE(message.find("No space left on device"), std::string::npos) << message;
        EXPECT_NE(message.find("nothing was changed"), std::string::npos) << message;
        EXPECT_EQ(Take(), before) << Differences(Take(), before);
        EXPECT_EQ(catalogue_.FindStil("A"), 0);
        EXPECT_LT(catalogue_.FindStil("C"), 0);
    }
}

// A file that cannot be moved (a folder stands at its new name) leaves the list as it was and the files
// already moved are moved back: the style keeps its name and every file.
TEST_F(WholeChangeTest, ARenameWhoseFileCannotBeMovedChangesNothing) {
    fs::create_directories(NetworksPath("hfm_C.net"));
    Write(NetworksPath("hfm_C.net") / "note.txt", "the user's note");
    const Snapshot before = Take();
    const CatalogueChangeResult result = Rename("A", "C");
    EXPECT_FALSE(result.InMemory());
    EXPECT_NE(result.Message().value_or("").find("hfm_C.net"), std::string::npos)
        << result.Message().value_or("");
    EXPECT_EQ(Take(), before) << Differences(Take(), before);
    EXPECT_EQ(catalogue_.FindStil("A"), 0);
}

// A record of a rename or removal that cannot be read (damaged, or of another version) is not acted on:
// while it is there no style is renamed or removed, the refusal and the start name it, other changes are
// made, and once it is gone the rename goes through.
TEST_F(WholeChangeTest, ADamagedRecordOfAChangeHoldsRenamesAndRemovalsAndIsNamed) {
    const fs::path record = NetworksPath(".files.4194303.7.change");
    Write(record, "varnel file set 1\nprocess x\nreplace /etc/passwd");
    const Snapshot before = Take();
    for (const bool removal : {false, true}) {
        const CatalogueChangeResult result =
            removal ? catalogue_.Change(RemovingStyle("A")) : Rename("A", "C");
        EXPECT_EQ(result.outcome, CatalogueChangeResult::Outcome::kNotMade);
        EXPECT_NE(result.Message().value_or("").find("the record \"" + record.string() + "\""),
                  std::string::npos)
            << result.Message().value_or("");
        EXPECT_EQ(Take(), before) << Differences(Take(), before);
    }
    std::string unsettled;
    Stilliste().LoadCatalogue(&unsettled);
    EXPECT_NE(unsettled.find(record.string()), std::string::npos) << unsettled;
    StilEintrag added;
    added.name = "Added";
    EXPECT_TRUE(catalogue_.Change(AddingStyle(added)).Made());
    fs::remove(record);
    EXPECT_TRUE(Rename("A", "C").Made());
    EXPECT_EQ(Read(NetworksPath("hfd_C.net")), "A hfd_A.net");
}

// An analysis behind a rename of "A" to "C" that was killed once it had put the new catalogue in place and
// before it was done (the catalogue file lists "C", the record says put back): the claim of the name "A"
// for a new style, and the OK of a new analysis of "A" that keeps its name, first settle the rename, as
// every change of the list does. So the claim is refused, "A" being listed again, and the OK puts its
// patterns in place of A's own, leaving nothing the next start cannot put back. (Without the settling
// the claim went through, and the OK wrote the patterns where the rename was to put A's back: the start
// then kept both and said the rename could not be put back.)
TEST_F(WholeChangeTest, AnAnalysisSettlesARenameKilledPartWayFirst) {
    const Snapshot before = Take();
    g_plan = {Fault::kNone, 0, false};
    g_steps = 0;
    g_stepLog.clear();
    platform::SetFileStepHook(FaultyStep);
    ASSERT_TRUE(RunChange(catalogue_, "rename").Made());
    platform::SetFileStepHook(nullptr);
    const auto placed =
        std::find(g_stepLog.begin(), g_stepLog.end(), "rename " + NetworksPath("Stilliste.txt").string());
    ASSERT_NE(placed, g_stepLog.end());
    const std::string killed = "rename " + std::to_string(placed - g_stepLog.begin() + 2) + " " +
                               fs::path(Networks()).parent_path().string();
    ChildMaker children(KilledChange);
    const std::vector<int> patternSlots = {StilEintrag::PatternSlot(0, 0, 0),
                                           StilEintrag::PatternSlot(0, 1, 0)};
    for (const bool claim : {true, false}) {
        SCOPED_TRACE(claim ? "the claim of \"A\" for a new style" : "the OK of an analysis of \"A\"");
        PutBack(Networks(), before);
        ASSERT_TRUE(children.Run(killed).first);
        ASSERT_FALSE(RecordIn(Networks()).empty());
        ASSERT_FALSE(CatalogueFileLists(Networks(), "A"));
        Snapshot expected = before;
        if (claim) {
            const std::optional<std::string> refusal = ClaimPatternTwins(Networks(), "A", true);
            EXPECT_EQ(refusal, TakenStyleNameText("A"));
            if (!refusal) {
                ReleasePatternTwins(Networks(), "A");
            }
        } else {
            Stilliste listed;
            listed.LoadFromBytes(before.at(Stilliste::kCatalogueFileName));
            StilEintrag analysed = listed[listed.FindStil("A")];
            for (const int slot : patternSlots) {
                const std::string& file = analysed.files[Slot(slot)];
                Write(NetworksPath(file + kTwinSuffix), "analysed " + file);
                expected[file] = "analysed " + file;
            }
            StyleNameHold keepsItsName;
            EXPECT_EQ(patternfiles::TakePatterns(analysed, Networks(), keepsItsName), std::nullopt);
        }
        std::string unsettled;
        Stilliste().LoadCatalogue(&unsettled);
        EXPECT_EQ(unsettled, "");
        EXPECT_EQ(WithoutLeftovers(Take()), expected) << Differences(WithoutLeftovers(Take()), expected);
    }
}

// The rule a rename or a removal keeps whatever happens to it: after a failure (an input/output error, or
// a full disk at every other step) at any step k of the change (every create, link, rename, unlink and
// sync it makes, counted by the step hook), the style list and the files in the networks folder are all
// as before or all as after, and the change says which; after every step failing from k on (as a process
// that dies at k leaves them; a sample of the steps where folders allow no second name) and a process
// really killed at k (a sample of the steps, in child processes run side by side), the next start or the
// next change of another copy settles them so. Three changes: a rename, a rename onto a file of the
// style that moves on, a removal; each also with folders that allow no second name for a file. A file no
// style names stays as it is throughout.
TEST_F(WholeChangeTest, AFailureAtEveryFileStepLeavesTheListAndTheFilesInAgreement) {
    constexpr std::uint32_t kSeed = 20261217;
    constexpr int kKilledPerChange = 4;
    constexpr int kFrozenWithoutLinks = 8;
    platform::RandomGenerator random(kSeed);
    ChildMaker children(KilledChange);
    Write(NetworksPath("hfd_D.net"), "a file no style names");
    ASSERT_TRUE(catalogue_.Save());
    const Snapshot before = Take();
    std::vector<std::string> killCommands;
    std::vector<std::pair<std::string, Snapshot>> killed; ///< the change and its state after, by command
    for (const char* change : {"rename", "onto", "remove"}) {
        for (const bool noLinks : {false, true}) {
            SCOPED_TRACE(std::string(change) + (noLinks ? ", no second names" : ""));
            PutBack(Networks(), before);
            catalogue_.RemoveAll();
            catalogue_.LoadFromFile(NetworksPath("Stilliste.txt"));
            g_plan = {Fault::kNone, 0, noLinks};
            g_steps = 0;
            platform::SetFileStepHook(FaultyStep);
            ASSERT_TRUE(RunChange(catalogue_, change).Made());
            platform::SetFileStepHook(nullptr);
            const int steps = g_steps;
            const Snapshot after = Take();
            ASSERT_NE(after, before);
            const std::vector<int> frozen =
                noLinks ? SampledSteps(random, steps, kFrozenWithoutLinks) : AllSteps(steps);
            for (int k = 1; k <= steps; ++k) {
                for (const Fault fault : {Fault::kFailOnce, Fault::kFailFromThere}) {
                    if (fault == Fault::kFailFromThere &&
                        std::find(frozen.begin(), frozen.end(), k) == frozen.end()) {
                        continue;
                    }
                    // Every other step fails as on a full disk: the changes treat every error alike.
                    const bool noSpace = k % 2 == 0;
                    {
                        SCOPED_TRACE((fault == Fault::kFailOnce ? "fail once" : "fail from there") +
                                     std::string(noSpace ? " (full disk)" : "") + " at step " +
                                     std::to_string(k) + " of " + std::to_string(steps));
                        PutBack(Networks(), before);
                        catalogue_.RemoveAll();
                        catalogue_.LoadFromFile(NetworksPath("Stilliste.txt"));
                        g_plan = {fault, k, noLinks};
                        g_steps = 0;
                        g_stepLog.clear();
                        platform::SetFileStepHook(noSpace ? NoSpaceStep : FaultyStep);
                        const CatalogueChangeResult result = RunChange(catalogue_, change);
                        platform::SetFileStepHook(nullptr);
                        const Snapshot said = result.Made() ? after : before;
                        if (!result.Made()) {
                            EXPECT_NE(result.Message().value_or("").find("nothing was changed"),
                                      std::string::npos)
                                << result.Message().value_or("");
                        }
                        if (fault == Fault::kFailOnce) {
                            EXPECT_EQ(WithoutLeftovers(Take()), WithoutLeftovers(said))
                                << Differences(WithoutLeftovers(Take()), said) << "\n"
                                << result.Message().value_or("made");
                        }
                        // The next start settles it, or the next change of another copy.
                        if ((k / 2) % 2 == 0) {
                            Stilliste().LoadCatalogue();
                        } else {
                            Stilliste other;
                            other.LoadFromFile(NetworksPath("Stilliste.txt"));
                            EXPECT_TRUE(other.Change(RemovingStyle("Absent")).Made());
                        }
                        const Snapshot now = WithoutLeftovers(Take());
                        EXPECT_EQ(now, WithoutLeftovers(said)) << Differences(now, said) << "\n"
                                                               << result.Message().value_or("made");
                        EXPECT_EQ(RecordIn(Networks()), fs::path());
                        EXPECT_EQ(catalogue_.FindStil("A") < 0, result.Made());
                    }
                }
            }
            if (!noLinks) {
                for (const int k : SampledSteps(random, steps, kKilledPerChange)) {
                    const fs::path copy = temp_.Path() / "copies" / std::to_string(killCommands.size());
                    PutBack(copy, before);
                    killCommands.push_back(std::string(change) + " " + std::to_string(k) + " " +
                                           copy.string());
                    killed.emplace_back(killCommands.back(), after);
                }
            }
        }
    }
    // The kills, all at once: each copy is then started in its folder, which settles what it left.
    const std::vector<std::pair<bool, std::string>> ends = children.RunTogether(killCommands);
    for (std::size_t i = 0; i < ends.size(); ++i) {
        SCOPED_TRACE("killed: " + killCommands[i]);
        EXPECT_TRUE(ends[i].first) << ends[i].second;
        const fs::path copy = temp_.Path() / "copies" / std::to_string(i);
        Stilliste next;
        next.SetNetworksFolder(copy.string() + "/");
        next.LoadCatalogue();
        const Snapshot now = TakeSnapshot(copy);
        EXPECT_TRUE(now == before || now == killed[i].second)
            << "against all before:" << Differences(now, before)
            << "\nagainst all after:" << Differences(now, killed[i].second);
    }
}

} // namespace
} // namespace trainingtest
