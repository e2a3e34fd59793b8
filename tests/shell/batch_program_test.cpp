// The built program in a batch run, as a script would start it: no display, a fresh home, its exit
// status and printed lines, the reply and the result score.
#include "tests/exchange/RequestFixture.h"
#include "tests/platform/TestEnvironment.h"
#include "tests/shell/ProgramRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using programrun::EnvChange;
using programrun::FinishProgram;
using programrun::ProgramResult;
using programrun::RunProgram;
using programrun::StartedProgram;
using programrun::StartProgram;

using requesttest::CollectSymbolTexts;
using requesttest::ReadText;
using requesttest::ScoreXmlOf;
using requesttest::SoundingUnits;
using requesttest::WriteText;

const fs::path kShippedRequests = fs::path(VARNEL_SOURCE_DIR) / "data" / "requests";

/// The voices of a notation file as the reader reads them, without a mapping.
std::array<std::vector<int>, 4> VoicesOf(const fs::path& brvx) {
    CVarnelDoc score;
    score.SetBusy(true);
    EXPECT_EQ(ImportNotationFile(score, brvx, nullptr), kNotationImported) << brvx;
    std::array<std::vector<int>, 4> voices;
    for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
        voices[static_cast<std::size_t>(v)] = SoundingUnits(score, v);
    }
    return voices;
}

/// A fresh home without any display, and a work folder to start the program in.
class BatchProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(home_);
        fs::create_directories(work_);
    }

    /// The program run in the work folder; `home` is the value of HOME (the fresh home when empty).
    ProgramResult Varnel(const std::vector<std::string>& arguments, const std::string& home = {}) {
        return FinishProgram(StartVarnel(arguments, home, "program"));
    }

    /// The program started in the work folder, as Varnel runs it, without waiting for it; `name` tells
    /// apart the printed output of programs that run at the same time.
    StartedProgram StartVarnel(const std::vector<std::string>& arguments, const std::string& home,
                               const std::string& name) {
        std::vector<std::string> argv{VARNEL_PROGRAM};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return StartProgram(argv, Environment(home), work_, root_.Path(), name);
    }

    std::vector<EnvChange> Environment(const std::string& home = {}) const {
        const std::string value = home.empty() ? home_.string() : home;
        return {{"HOME", value},
                {"XDG_CONFIG_HOME", std::nullopt},
                {"XDG_DATA_HOME", std::nullopt},
                {"XDG_RUNTIME_DIR", std::nullopt},
                {"DISPLAY", std::nullopt},
                {"WAYLAND_DISPLAY", std::nullopt},
                {"QT_QPA_PLATFORM", std::nullopt}};
    }

    /// The shipped example request and melody copied into a folder of the work folder.
    fs::path CopyExample(const std::string& folder) {
        const fs::path target = work_ / folder;
        fs::create_directories(target);
        fs::copy_file(kShippedRequests / "chorale-001.brvx", target / "chorale-001.brvx");
        fs::copy_file(kShippedRequests / "compose-chorale-001.xml", target / "compose-chorale-001.xml");
        return target;
    }

    testenv::ScopedTempFolder root_;
    fs::path home_ = root_.Path() / "home";
    fs::path work_ = root_.Path() / "work";
};

TEST_F(BatchProgramTest, StyleListWithoutDisplayInAFreshHome) {
    WriteText(work_ / "jobs" / "styles.xml", "<request><get-harmonization-styles/></request>");
    const ProgramResult run = Varnel({"-batch", "jobs/styles.xml"});
    const fs::path reply = work_ / "jobs" / "styles_result.xml";
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "reply: " + reply.string() + "\nerror-code: 0\n");
    EXPECT_NE(ReadText(reply).find("<style>Pop style</style>"), std::string::npos)
        << "the shipped catalogue, copied into the new user folder";
}

TEST_F(BatchProgramTest, NoReplyGivesStatusOneAndOneLine) {
    const ProgramResult run = Varnel({"-batch", "missing.xml"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "varnel: request unreadable: " + (work_ / "missing.xml").string() + " (no such file)\n");
}

TEST_F(BatchProgramTest, ShippedExampleTwiceInTestMode) {
    std::string replies[2];
    std::string scores[2];
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        const fs::path folder = CopyExample("run" + std::to_string(run));
        const ProgramResult result =
            Varnel({"-batch", "run" + std::to_string(run) + "/compose-chorale-001.xml", "-testmode"});
        const fs::path score = folder / "chorale-001_result.brvx";
        const fs::path reply = folder / "compose-chorale-001_result.xml";
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out,
                  "result: " + score.string() + "\nreply: " + reply.string() + "\nerror-code: 0\n");
        replies[run] = ReadText(reply);
        scores[run] = ScoreXmlOf(score, root_.Path());
        ASSERT_FALSE(scores[run].empty());

        // Four filled voices, the melody as it was, symbols under it.
        CVarnelApp app; // the reader's temporary copy goes into the user folder
        app.SetBatchMode(true);
        app.SetUserFolder(root_.Path().string());
        const std::array<std::vector<int>, 4> voices = VoicesOf(score);
        EXPECT_EQ(voices[0], VoicesOf(folder / "chorale-001.brvx")[0]);
        for (std::size_t v = 1; v < voices.size(); ++v) {
            EXPECT_EQ(voices[v].size(), voices[0].size()) << "voice " << v;
            EXPECT_NE(std::count(voices[v].begin(), voices[v].end(), -1), static_cast<long>(voices[v].size()))
                << "voice " << v;
        }
        std::vector<std::string> symbols;
        CollectSymbolTexts(*XMLConverter::Parse(scores[run]), symbols);
        EXPECT_GT(symbols.size(), 10u);
        EXPECT_EQ(symbols.front(), "G:") << "the key of the chorale opens the symbols";
    }
    EXPECT_EQ(replies[0], replies[1]);
    EXPECT_EQ(scores[0], scores[1]);
}

// A home folder named relative to the folder the program starts in is that folder's, before and after the
// program moves into its user folder: the reader unpacks the melody in the user folder, and nothing of
// the home is made a second time inside it.
TEST_F(BatchProgramTest, ARelativeHomeIsTheStartFoldersThroughoutTheRun) {
    struct Case {
        std::string home;       ///< HOME as the user set it, relative to the work folder
        std::string documents;  ///< a folder made beforehand, relative to the work folder (may be empty)
        std::string userFolder; ///< where the user folder must be, relative to the work folder
    };
    const Case cases[] = {
        {"plain", "", "plain/varnel lumo 12"},
        {"./dotted", "", "dotted/varnel lumo 12"},
        {"slashed/", "", "slashed/varnel lumo 12"},
        {"nested/deeper", "", "nested/deeper/varnel lumo 12"},
        {"withdocs", "withdocs/Documents", "withdocs/Documents/varnel lumo 12"},
    };
    // Every home's run at the same time.
    std::vector<StartedProgram> started;
    for (const Case& c : cases) {
        fs::create_directories(work_ / c.home);
        if (!c.documents.empty()) {
            fs::create_directories(work_ / c.documents);
        }
        const std::string name = "job" + std::to_string(started.size());
        CopyExample(name);
        started.push_back(
            StartVarnel({"-batch", name + "/compose-chorale-001.xml", "-testmode"}, c.home, name));
    }
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("HOME=" + c.home);
        const fs::path folder = work_ / ("job" + std::to_string(run));
        const ProgramResult result = FinishProgram(started[static_cast<std::size_t>(run++)]);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_NE(ReadText(folder / "compose-chorale-001_result.xml").find("<error error-code=\"0\">"),
                  std::string::npos)
            << ReadText(folder / "compose-chorale-001_result.xml");
        EXPECT_TRUE(fs::exists(folder / "chorale-001_result.brvx"));
        const fs::path user = work_ / c.userFolder;
        EXPECT_TRUE(fs::is_directory(user)) << user;
        // Everything the run made lies where the start folder names it, nothing inside the user folder.
        const fs::path first = *fs::path(c.home).lexically_normal().begin();
        EXPECT_FALSE(fs::exists(user / first)) << "a second home in the user folder: " << (user / first);
    }
}

// The README's first command ends with tools/run-example; here it runs on this build's program.
TEST_F(BatchProgramTest, RunExampleScriptShowsTheLinesAndTheReply) {
    const fs::path build = fs::path(VARNEL_PROGRAM).parent_path().parent_path();
    const ProgramResult run = RunProgram(
        {"/bin/sh", (fs::path(VARNEL_SOURCE_DIR) / "tools" / "run-example").string(), build.string()},
        Environment(), work_, root_.Path());
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    const fs::path example = build / "example";
    const std::string expectedStart = "result: " + (example / "chorale-001_result.brvx").string() +
                                      "\nreply: " + (example / "compose-chorale-001_result.xml").string() +
                                      "\nerror-code: 0\n";
    EXPECT_EQ(run.out.substr(0, expectedStart.size()), expectedStart);
    EXPECT_NE(run.out.find("<error error-code=\"0\"></error>"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("File > Import"), std::string::npos) << run.out;
}

} // namespace
