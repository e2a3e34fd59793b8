// Tests of copies of the program that run at the same time and make or change styles with an analysis of
// their example scores: one name is analysed by one copy at a time, and no copy's patterns end up under a
// style another copy made.
#include "compose/training/PatternFiles.h"
#include "compose/training/StilTraining.h"
#include "platform/AsciiText.h"
#include "platform/Processes.h"
#include "platform/Random.h"
#include "shell/startup/HeadlessScoreHost.h"
#include "styles/StyleChange.h"
#include "styles/StyleNameHold.h"
#include "tests/compose/ChoraleScores.h"
#include "tests/compose/TrainingFixture.h"
#include "tests/platform/LiveChild.h"
#include "tests/styles/ChildProcesses.h"
#include "tests/styles/FolderSnapshot.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <sstream>

namespace trainingtest {
namespace {

/// The protocol of an analysis, kept nowhere.
class NoProtocol final : public AnalysisProtocol {
public:
    void AppendProtocol(const std::string& /*text*/) override {}
};

/// The scores the copies analyse: two major chorales, so that both write the same four pattern files.
const char* const kChorales[] = {"chor001", "chor002"};

/// The pattern files of a style, by name, each as Patterns reads it.
using PatternBytes = std::map<std::string, std::string>;

class AnalysisCopiesTest : public TrainingSandbox {
protected:
    void SetUp() override {
        TrainingSandbox::SetUp();
        fs::create_directories(Scores());
        for (const char* chorale : kChorales) {
            WriteChoraleScore(Scores(), chorale);
        }
        ASSERT_TRUE(catalogue_.Save());
    }
    fs::path Scores() const { return temp_.Path() / "scores"; }
    std::string ScorePath(int chorale) const {
        return (Scores() / (std::string(kChorales[chorale]) + ".vrn")).string();
    }
    std::string CatalogueFile() const { return NetworksPath(Stilliste::kCatalogueFileName).string(); }

    /// A pattern file's bytes after its date line, which differs from run to run.
    static std::string Patterns(const fs::path& path) {
        const std::string bytes = platform::ReadWholeFile(path).bytes;
        const std::size_t date = bytes.find("\r\n") + 2;
        return bytes.size() > date ? bytes.substr(bytes.find("\r\n", date)) : std::string();
    }

    /// The pattern files of a style of the chorale analysed alone, in a folder of its own.
    PatternBytes SoloPatterns(int chorale) {
        const fs::path folder = temp_.Path() / ("solo-" + std::to_string(chorale));
        fs::create_directories(folder);
        StilEintrag style = StyleOf(chorale);
        HeadlessScoreHost host;
        NoProtocol protocol;
        HeadlessAnalysisRunner runner(host, protocol, folder.string() + "/");
        EXPECT_EQ(StilTraining::Analyse(style, runner), 0);
        PatternBytes files;
        for (int slot = 0; slot < StilEintrag::kPatternSlots; ++slot) {
            if (const std::string& name = style.files[static_cast<std::size_t>(slot)]; !name.empty()) {
                files[name] = Patterns(folder / name);
            }
        }
        return files;
    }

    /// The checks of the OK of a copy's style dialog: in `mode` on the copy's style `from` (kChangeStyle;
    /// none else), giving the style the name `name` and the chorale as its one training score. False when
    /// they refuse.
    static bool Checked(const Stilliste& copy, int mode, const std::string& from, const std::string& name,
                        const std::string& score, StilEintrag& source, StilEintrag& edited) {
        const int index = mode == kChangeStyle ? copy.FindStil(from) : -1;
        PrepareStyleChange(copy, mode, index, source, edited);
        return ValidateStyleChange(copy, mode, index, source, name, {{score, true}}, 0, edited) ==
               StyleChangeProblem::kNone;
    }

    /// The analysis of `edited` as the style dialog's OK runs it, under `hold`, its record accepted
    /// unless it refuses; `during` runs while it reads its score. Empty when the patterns were put in
    /// place, else the last message shown.
    std::string Analysed(StilEintrag& edited, StyleNameHold& hold, const std::function<void()>& during = {}) {
        const std::size_t shown = boxes_.Shown().size();
        HeadlessScoreHost host;
        NoProtocol protocol;
        HeadlessAnalysisRunner runner(host, protocol, Networks(),
                                      [&during](const std::string&, const Satzkontext&) {
                                          if (during) {
                                              during();
                                          }
                                          return std::vector<Harmonie>();
                                      });
        if (StilTraining::Analyse(edited, runner, &hold) == 0) {
            return "";
        }
        const std::vector<std::string> texts = boxes_.Shown();
        return texts.size() > shown ? texts.back() : std::string("refused without a word");
    }

    /// The rest of that OK and the style window after it, as the program does them: the analysis under a
    /// hold of the name (to be free unless the style keeps its name), and the catalogue change that adds
    /// the style (or replaces `source`), the hold given up after it. Empty when the change was made, else
    /// what the copy said last.
    std::string AnalyseAndChange(Stilliste& copy, int mode, StilEintrag& edited, const StilEintrag& source) {
        StyleNameHold hold;
        hold.SetNameMustBeFree(MakesStyleName(mode, source, edited.name));
        if (std::string said = Analysed(edited, hold); !said.empty()) {
            return said;
        }
        const CatalogueChangeResult changed = copy.Change(
            mode == kChangeStyle ? ReplacingStyle(source.name, edited, source) : AddingStyle(edited));
        return changed.Made() ? std::string() : changed.Message().value_or("not made");
    }

    /// The style "N" of one chorale, as the style dialog leaves it for its analysis.
    StilEintrag StyleOf(int chorale) const {
        StilEintrag style;
        style.name = "N";
        style.akkordschema = 0;
        style.trainingScores.Add(ScorePath(chorale));
        return style;
    }

    /// Another running copy of the program adds the style "N", without pattern files of its own.
    void OtherCopyAddsN() const {
        Stilliste other;
        ASSERT_TRUE(other.LoadFromFile(CatalogueFile()));
        StilEintrag style;
        style.name = "N";
        ASSERT_TRUE(other.Change(AddingStyle(style)).Made());
    }

    /// In a child: a copy of the program, started (its catalogue read) before the gate, whose style window
    /// gives the style "N" the chorale of the copy's number after it: "new" makes it with the style dialog
    /// and an analysis, "rename" the same by renaming the copy's own style "R<copy>", "plain" makes it
    /// without an analysis, as an import of a style file does, "modify" changes the style "N" there is
    /// under its name. It spins for a head start of some microseconds before the name check and again
    /// before the analysis. What it said: "made", or its message.
    std::string RunCopy(const std::string& command, const ChildGate& gate) {
        std::istringstream words(command);
        int number = 0;
        std::string action;
        int beforeCheck = 0;
        int beforeAnalysis = 0;
        words >> number >> action >> beforeCheck >> beforeAnalysis;
        Stilliste copy;
        copy.LoadFromFile(CatalogueFile());
        gate();
        HeadStart(beforeCheck);
        const bool change = action == "rename" || action == "modify";
        const int mode = change ? kChangeStyle : kNewStyle;
        StilEintrag source;
        StilEintrag edited;
        if (!Checked(copy, mode, action == "rename" ? "R" + std::to_string(number) : "N", "N",
                     ScorePath(number), source, edited)) {
            return "in use";
        }
        HeadStart(beforeAnalysis);
        if (action == "plain") {
            const CatalogueChangeResult added = copy.Change(AddingStyle(edited));
            return added.Made() ? "made" : added.Message().value_or("not made");
        }
        const std::string said = AnalyseAndChange(copy, mode, edited, source);
        return said.empty() ? "made" : said;
    }

    /// Spins, yielding, until `micros` microseconds have passed: where a copy of the program stands when
    /// the other acts.
    static void HeadStart(int micros) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(micros);
        while (std::chrono::steady_clock::now() < until) {
            ::sched_yield();
        }
    }

    /// Why the catalogue file does not list the style `name` once with the pattern files `expected` (a
    /// solo run's), or twins are left in the networks folder; empty when all is well.
    std::string WrongPatterns(const std::string& name, const PatternBytes& expected) const {
        Stilliste listed;
        listed.LoadFromFile(CatalogueFile());
        int found = 0;
        for (const StilEintrag& style : listed) {
            found += style.name == name ? 1 : 0;
        }
        if (found != 1) {
            return "\"" + name + "\" is listed " + std::to_string(found) + " times";
        }
        const StilEintrag& style = listed.GetAt(listed.FindStil(name));
        PatternBytes files;
        for (int slot = 0; slot < StilEintrag::kPatternSlots; ++slot) {
            if (const std::string& file = style.files[static_cast<std::size_t>(slot)]; !file.empty()) {
                files[file] = Patterns(NetworksPath(file));
            }
        }
        std::string wrong = files == expected ? "" : "its pattern files hold another analysis; ";
        for (const std::string& file : NetworkFiles()) {
            if (file.ends_with(".tmp")) {
                wrong += "the twin \"" + file + "\" is left; ";
            }
        }
        return wrong;
    }

    /// The number of the chorale the catalogue file's style `name` is trained on; -1 for none.
    int ListedChorale(const std::string& name) const {
        Stilliste listed;
        listed.LoadFromFile(CatalogueFile());
        const int index = listed.FindStil(name);
        for (int chorale = 0; index >= 0 && chorale < 2; ++chorale) {
            if (listed.GetAt(index).trainingScores.GetSize() == 1 &&
                listed.GetAt(index).trainingScores.GetAt(0) == ScorePath(chorale)) {
                return chorale;
            }
        }
        return -1;
    }
};

// Copy B checked the new name "N" before copy A made its style "N" from an analysis of one chorale; B then
// analyses another chorale for its own "N". A's style keeps the pattern files of its own analysis, and B
// is told that the name was taken meanwhile.
TEST_F(AnalysisCopiesTest, AnalysisAfterAnotherCopyMadeTheNameLeavesItsPatterns) {
    const PatternBytes solo = SoloPatterns(0);
    Stilliste copyA;
    Stilliste copyB;
    ASSERT_TRUE(copyA.LoadFromFile(CatalogueFile()));
    ASSERT_TRUE(copyB.LoadFromFile(CatalogueFile()));
    StilEintrag source;
    StilEintrag byA;
    StilEintrag byB;
    ASSERT_TRUE(Checked(copyB, kNewStyle, "", "N", ScorePath(1), source, byB));
    ASSERT_TRUE(Checked(copyA, kNewStyle, "", "N", ScorePath(0), source, byA));
    ASSERT_EQ(AnalyseAndChange(copyA, kNewStyle, byA, source), "");
    EXPECT_EQ(AnalyseAndChange(copyB, kNewStyle, byB, source), platform::AsSentence(TakenStyleNameText("N")));
    EXPECT_EQ(WrongPatterns("N", solo), "");
}

// An analysis claims the twins of its name's pattern files before it writes anything, and goes on only
// while no other running copy claims one of them and, for a style being made under the name, while the
// catalogue file lists no style of it; it puts its patterns in place only while that still holds. A refused
// analysis says why, and leaves the networks folder as it was (another copy's twin too); the claims of an
// ended copy hold nothing up, and a claim that cannot be written down stops the analysis.
TEST_F(AnalysisCopiesTest, AnAnalysisGoesOnOnlyWhileTheNameIsItsAlone) {
    const testenv::LiveChild other;
    const std::string ownClaimsName = ".training-claims." + std::to_string(platform::CurrentProcessId());
    const std::string ownClaims = NetworksPath(ownClaimsName).string();
    const auto claimedBy = [this](const std::string& pid, const std::string& stamp) {
        Write(NetworksPath(".training-claims." + pid), "process " + stamp + "\nhfm_N_test.pat.tmp\n");
        Write(NetworksPath("hfm_N_test.pat.tmp"), "the twin of process " + pid);
    };
    const std::string ended = std::to_string(testenv::EndedProcessId());
    const std::string taken = platform::AsSentence(TakenStyleNameText("N"));
    const struct {
        const char* what;
        std::function<void()> before;
        std::function<void()> during;
        bool mustBeFree;
        std::string refusal; ///< the message; empty: the patterns are put in place
    } cases[] = {
        {"another copy analyses a style of the name",
         [&] { claimedBy(other.Pid(), other.Stamp()); },
         {},
         true,
         platform::AsSentence(AnalysedElsewhereText("N", true))},
        {"another copy analyses the style, which keeps its name",
         [&] { claimedBy(other.Pid(), other.Stamp()); },
         {},
         false,
         platform::AsSentence(AnalysedElsewhereText("N", false))},
        {"a copy that has ended claimed a twin",
         [&] { claimedBy(ended, "- " + ended + " -"); },
         {},
         true,
         ""},
        {"another copy made the name", [&] { OtherCopyAddsN(); }, {}, true, taken},
        {"the style keeps its name", [&] { OtherCopyAddsN(); }, {}, false, ""},
        {"another copy makes the name meanwhile", {}, [&] { OtherCopyAddsN(); }, true, taken},
        {"the claims cannot be written",
         [&] { fs::create_directories(ownClaims); },
         {},
         true,
         "The pattern file \"" + NetworksPath("hfd_N.pat.tmp").string() +
             "\" cannot be claimed for the analysis (cannot save \"" + ownClaims +
             "\": Is a directory), so "
             "another program's start could remove it: nothing is written."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(Networks());
        fs::create_directories(Networks());
        ASSERT_TRUE(catalogue_.Save());
        if (c.before) {
            c.before();
        }
        // This copy's claims file comes and goes with its claims.
        Snapshot before = TakeSnapshot(Networks(), ownClaimsName);
        StyleNameHold hold;
        hold.SetNameMustBeFree(c.mustBeFree);
        StilEintrag style = StyleOf(0);
        std::function<void()> during = c.during;
        const std::string said = Analysed(style, hold, [&] {
            if (during) {
                during();
                during = {};
                before = TakeSnapshot(Networks(), ownClaimsName);
            }
        });
        EXPECT_EQ(said, c.refusal);
        EXPECT_EQ(Exists(NetworksPath("hfd_N.pat")), c.refusal.empty());
        if (!c.refusal.empty()) {
            const Snapshot after = TakeSnapshot(Networks(), ownClaimsName);
            EXPECT_EQ(after, before) << Differences(after, before);
        }
    }
}

// The style window's hold keeps the name from the analysis until it is given up, also once the analysed
// patterns are in place: another copy's analysis of the name is refused meanwhile and leaves them, and
// goes on once the hold is given up. An analysis without a hold keeps no claim once its patterns are
// rejected, not even of the twins it did not write.
TEST_F(AnalysisCopiesTest, AHeldNameIsAnalysedByNoOtherCopyUntilGivenUp) {
    const PatternBytes solo = SoloPatterns(0);
    ChildMaker children([this](const std::string& /*command*/) {
        StyleNameHold hold;
        StilEintrag style = StyleOf(1);
        const std::string said = Analysed(style, hold);
        return said.empty() ? std::string("put in place") : said;
    });
    const auto patterns = [this, &solo] {
        PatternBytes files;
        for (const auto& [name, bytes] : PatternBytes(solo)) {
            files[name] = Patterns(NetworksPath(name));
        }
        return files;
    };
    {
        StyleNameHold hold;
        hold.SetNameMustBeFree(true);
        StilEintrag style = StyleOf(0);
        ASSERT_EQ(Analysed(style, hold), "");
        EXPECT_EQ(children.Run("").second, platform::AsSentence(AnalysedElsewhereText("N", false)));
        EXPECT_EQ(patterns(), solo) << "the other copy left the patterns in place";
        hold.Release();
        EXPECT_EQ(children.Run("").second, "put in place");
        EXPECT_NE(patterns(), solo);
    }
    StilEintrag style = StyleOf(0);
    HeadlessScoreHost host;
    NoProtocol protocol;
    StilTraining analysis(host, protocol, Networks());
    ASSERT_EQ(analysis.AnalyseScores(style), StilTraining::kAllScores);
    patternfiles::RejectPatterns(style, Networks());
    EXPECT_EQ(children.Run("").second, "put in place");
}

// Invariant: two copies of the program, started together, each give the one name "N" a style of a chorale
// of its own, after random head starts before the name check and before the analysis up to about the
// time an analysis takes. Most rounds both make "N": from an analysis, as a new style or by renaming a
// style of their own, or (the second copy, every fourth round) without one, as an import does. Exactly
// one makes it, the catalogue file lists "N" once with the pattern files of that copy's own analysis
// (none without one), byte for byte as a run of its chorale alone writes them, and the other is refused
// with a message: the name in use, taken meanwhile, or being analysed by the other copy. Every fifth
// round "N" is there and both change it under its name with an analysis of their chorale: each either
// changes it or is told to try again once the other's analysis has finished, and the catalogue file's
// "N" holds the patterns of the chorale it names. No round leaves a twin.
TEST_F(AnalysisCopiesTest, TwoCopiesGivingOneNameAStyleMixNoPatterns) {
    constexpr int kRounds = 20;
    const auto began = std::chrono::steady_clock::now();
    const PatternBytes solo[] = {SoloPatterns(0), SoloPatterns(1)};
    const auto analysis = static_cast<int>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - began)
            .count() /
        2);
    ChildMaker children(
        [this](const std::string& command, const ChildGate& gate) { return RunCopy(command, gate); });
    platform::RandomGenerator random(9302);
    const auto upTo = [&random](int micros) {
        return std::to_string(static_cast<long long>(random.Next() % 1000) * micros / 1000);
    };
    const std::set<std::string> refusals = {"in use", platform::AsSentence(TakenStyleNameText("N")),
                                            platform::AsSentence(AnalysedElsewhereText("N", true))};
    const std::string waitForTheOther = platform::AsSentence(AnalysedElsewhereText("N", false));
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const bool modify = round % 5 == 4;
        fs::remove_all(Networks());
        fs::create_directories(Networks());
        catalogue_.RemoveAll();
        for (const std::string& name : {"R0", "R1", "N"}) {
            StilEintrag style;
            style.name = name;
            style.akkordschema = 0;
            if (name != "N" || modify) {
                catalogue_.AddStil(style);
            }
        }
        ASSERT_TRUE(catalogue_.Save());
        std::vector<std::string> actions;
        std::vector<std::string> commands;
        for (int copy = 0; copy < 2; ++copy) {
            actions.push_back(modify                        ? "modify"
                              : copy == 1 && round % 4 == 3 ? "plain"
                              : random.Next() % 3 == 0      ? "rename"
                                                            : "new");
            commands.push_back(std::to_string(copy) + " " + actions.back() + " " + upTo(analysis * 5 / 4) +
                               " " + upTo(analysis / 2));
        }
        const std::vector<std::pair<bool, std::string>> said = children.RunTogether(commands);
        int made = -1;
        for (int copy = 0; copy < 2; ++copy) {
            ASSERT_FALSE(said[copy].first) << "copy " << copy << " was killed";
            if (said[copy].second == "made") {
                EXPECT_TRUE(made == -1 || modify) << "both copies made \"N\"";
                made = copy;
            } else if (modify) {
                EXPECT_EQ(said[copy].second, waitForTheOther) << "copy " << copy;
            } else {
                EXPECT_TRUE(refusals.contains(said[copy].second))
                    << actions[copy] << ": " << said[copy].second;
            }
        }
        ASSERT_NE(made, -1) << "no copy made \"N\": " << said[0].second << " / " << said[1].second;
        if (modify) {
            made = ListedChorale("N");
            ASSERT_NE(made, -1) << "\"N\" names a chorale of neither copy";
        }
        EXPECT_EQ(WrongPatterns("N", actions[made] == "plain" ? PatternBytes() : solo[made]), "")
            << actions[made] << " by copy " << made;
    }
}

} // namespace
} // namespace trainingtest
