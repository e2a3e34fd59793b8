// Styles trained as a user trains them, from example settings of major scores only, minor scores only and
// both, then used by new starts of the built program in batch runs: each mode a style has networks for is
// set with them, and a piece in a mode it has none for is set with the fallback style, as the reply says.
#include "compose/training/StilTraining.h"
#include "compose/training/TrainingThread.h"
#include "exchange/notation/NotationReader.h"
#include "exchange/notation/NotationWriter.h"
#include "model/xml/XMLConverter.h"
#include "model/xml/XMLNode.h"
#include "shell/startup/HeadlessScoreHost.h"
#include "tests/compose/TrainingFixture.h"
#include "tests/exchange/RequestFixture.h"
#include "tests/platform/TestEnvironment.h"
#include "tests/shell/ProgramRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using programrun::FinishProgram;
using programrun::ProgramResult;
using programrun::StartedProgram;
using programrun::StartProgram;
using requesttest::ReadText;
using requesttest::SoundingUnits;
using requesttest::WriteText;

constexpr const char* kMajorSetting = "Chorale 001 - Aus meines Herzens Grunde.vrn";
constexpr const char* kMinorSetting = "Chorale 028 - Nun komm, der Heiden Heiland.vrn";
constexpr const char* kMajorMelody = "Chorale 020 - Ein feste Burg ist unser Gott.vrn";
constexpr const char* kMinorMelody = "Chorale 096 - Jesu, meine Freude.vrn";
constexpr int kBaroque = 0;

class QuietProtocol final : public AnalysisProtocol {
public:
    void AppendProtocol(const std::string& /*text*/) override {}
};

/// What a batch run answered: the reply's code and text, and the result's voices.
struct Answer {
    std::string code;
    std::string text;
    std::array<std::vector<int>, 4> voices;
};

/// A fresh home with a documents folder, as a new user has it, and a work folder for the requests.
class TrainedStylesTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(home_ / "Documents");
        fs::create_directories(work_);
    }

    /// The built program started in the work folder in a batch run, without any display; `name` tells
    /// apart the printed output of programs that run at the same time.
    StartedProgram StartVarnel(const std::vector<std::string>& arguments, const std::string& name) {
        std::vector<std::string> argv{VARNEL_PROGRAM};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return StartProgram(argv,
                            {{"HOME", home_.string()},
                             {"XDG_CONFIG_HOME", std::nullopt},
                             {"XDG_DATA_HOME", std::nullopt},
                             {"DISPLAY", std::nullopt},
                             {"WAYLAND_DISPLAY", std::nullopt},
                             {"QT_QPA_PLATFORM", std::nullopt}},
                            work_, root_.Path(), name);
    }

    fs::path UserFolder() const { return home_ / "Documents" / "varnel lumo 12"; }

    /// A style made in the style window (New, the scores, chord schema Baroque), trained with Train and
    /// adopted with the training record's OK; the catalogue saved after each step, as the window does.
    void Train(Stilliste& catalogue, const std::string& name, const std::vector<std::string>& scores) {
        SCOPED_TRACE(name);
        StilEintrag style;
        style.name = name;
        style.akkordschema = kBaroque;
        style.anzEpochen = 2;
        for (const std::string& score : scores) {
            style.trainingScores.Add((UserFolder() / "Example" / "Four-part settings" / score).string());
        }
        catalogue.AddStil(style);
        ASSERT_TRUE(catalogue.Save());
        HeadlessScoreHost host;
        QuietProtocol protocol;
        HeadlessAnalysisRunner analysis(host, protocol, catalogue.GetNetworksFolder());
        trainingtest::FakeTrainingWindow window(catalogue);
        TrainingWorker worker;
        ASSERT_EQ(StilTraining::Start(style, {catalogue, window, worker, analysis, 0u}), 0);
        ASSERT_TRUE(catalogue.Save());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
        while (worker.IsRunning() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_FALSE(worker.IsRunning()) << "the training did not end in time";
        ASSERT_EQ(worker.Wait(), 0) << window.Log().protocol;
        window.Record().Settle(true);
        ASSERT_TRUE(catalogue.Save());
    }

    /// The example melody `file` of the user folder, written as a notation file `name` in the work folder.
    void WriteMelody(const std::string& file, const std::string& name) {
        HeadlessScoreHost host;
        CVarnelDoc* melody = host.OpenScore((UserFolder() / "Example" / file).string());
        ASSERT_NE(melody, nullptr) << file;
        ASSERT_TRUE(ExportNotationFile(*melody, work_ / name, false, false));
        host.CloseScore(*melody);
    }

    /// The melody being composed in `style` by a new start of the program in a batch run, in test mode;
    /// AnswerOf waits for it. Several may run at once.
    struct Job {
        std::string name;
        fs::path folder;
        StartedProgram program;
    };
    Job StartCompose(const std::string& style, const std::string& melody) {
        Job job;
        job.name = style + " " + melody;
        job.folder = work_ / job.name;
        fs::create_directories(job.folder);
        fs::copy_file(work_ / (melody + ".brvx"), job.folder / "melody.brvx");
        // The symbols in one form, and no cadences (the cadence database takes some by the style's name):
        // a mode set with the fallback style's files gives the fallback style's own setting.
        WriteText(job.folder / "request.xml",
                  "<request><compose-score><input chord-representation=\"jazz\"><brvx-file>melody.brvx"
                  "</brvx-file><compose-options insert-cadences=\"never\" harmonization-style=\"" +
                      style + "\"/></input></compose-score></request>");
        job.program = StartVarnel({"-batch", job.name + "/request.xml", "-testmode"}, job.name);
        return job;
    }

    /// What the program of `job` answered, once it has ended.
    Answer AnswerOf(const Job& job) {
        SCOPED_TRACE(job.name);
        const ProgramResult run = FinishProgram(job.program);
        EXPECT_EQ(run.status, 0) << run.err;
        Answer answer;
        const std::unique_ptr<XMLNode> reply =
            XMLConverter::Parse(ReadText(job.folder / "request_result.xml"));
        const XMLNode* request = reply != nullptr ? reply->FindChild("compose-score") : nullptr;
        const XMLNode* error = request != nullptr ? request->FindChild("error") : nullptr;
        if (error == nullptr) {
            ADD_FAILURE() << "no reply: " << run.err;
            return answer;
        }
        const std::string* code = error->GetAttribute("error-code");
        answer.code = code != nullptr ? *code : "";
        answer.text = error->GetText();
        CVarnelApp reader; // the reader's temporary copy goes into the user folder
        reader.SetBatchMode(true);
        reader.SetUserFolder(root_.Path().string());
        CVarnelDoc result;
        result.SetBusy(true);
        if (ImportNotationFile(result, job.folder / "melody_result.brvx", nullptr) == kNotationImported) {
            for (int v = 0; v < CVarnelDoc::kVoiceCount; ++v) {
                answer.voices[static_cast<std::size_t>(v)] = SoundingUnits(result, v);
            }
        }
        return answer;
    }

    testenv::ScopedTempFolder root_;
    fs::path home_ = root_.Path() / "home";
    fs::path work_ = root_.Path() / "work";
};

TEST_F(TrainedStylesTest, EachModeAStyleHasNetworksForIsSetWithThem) {
    // A first start makes the user folder: the shipped catalogue, networks and examples.
    WriteText(work_ / "styles.xml", "<request><get-harmonization-styles/></request>");
    const ProgramResult first = FinishProgram(StartVarnel({"-batch", "styles.xml"}, "styles"));
    ASSERT_EQ(first.status, 0) << first.err;
    ASSERT_TRUE(fs::is_regular_file(UserFolder() / "networks" / Stilliste::kCatalogueFileName));

    {
        CVarnelApp app;
        app.SetUserFolder(UserFolder().string());
        app.SetProgramDataFolder((fs::path(VARNEL_SOURCE_DIR) / "data").string() + "/");
        app.SetTestMode(true);
        trainingtest::ScriptedBoxes boxes;
        app.SetMessagePresenter(&boxes);
        Stilliste catalogue;
        ASSERT_TRUE(catalogue.LoadCatalogue());
        Train(catalogue, "Major", {kMajorSetting});
        Train(catalogue, "Minor", {kMinorSetting});
        Train(catalogue, "Both", {kMajorSetting, kMinorSetting});
        EXPECT_EQ(boxes.Count("Network training completed successfully"), 3);
        WriteMelody(kMajorMelody, "major.brvx");
        WriteMelody(kMinorMelody, "minor.brvx");
        app.SetMessagePresenter(nullptr);
    }

    // Every run below is a new start: it reads the catalogue from the user folder. They run at the same
    // time and only read it.
    const Job fallbackJobs[] = {StartCompose("Pop style", "major"), StartCompose("Pop style", "minor")};
    const std::string instead = " could not be loaded. Other networks are used instead.";
    const struct {
        const char* style;
        const char* melody;
        std::string notice; ///< empty: set with the style's own networks
    } cases[] = {
        {"Major", "major", ""}, {"Major", "minor", "The minor networks of style Major" + instead},
        {"Minor", "minor", ""}, {"Minor", "major", "The major networks of style Minor" + instead},
        {"Both", "major", ""},  {"Both", "minor", ""},
    };
    std::vector<Job> jobs;
    for (const auto& c : cases) {
        jobs.push_back(StartCompose(c.style, c.melody));
    }
    const std::map<std::string, Answer> fallback = {{"major", AnswerOf(fallbackJobs[0])},
                                                    {"minor", AnswerOf(fallbackJobs[1])}};
    std::vector<Answer> answers;
    for (const Job& job : jobs) {
        answers.push_back(AnswerOf(job));
    }
    for (const auto& [mode, answer] : fallback) {
        ASSERT_EQ(answer.code, "0") << mode << ": " << answer.text;
        ASSERT_FALSE(answer.voices[1].empty()) << mode;
    }
    std::size_t next = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.style) + ", " + c.melody + " melody");
        const Answer& answer = answers[next++];
        EXPECT_EQ(answer.code, "0");
        EXPECT_EQ(answer.text, c.notice);
        const Answer& pop = fallback.at(c.melody);
        EXPECT_EQ(answer.voices[0], pop.voices[0]) << "the melody stays";
        EXPECT_FALSE(answer.voices[1].empty());
        const bool asTheFallback =
            std::equal(answer.voices.begin() + 1, answer.voices.end(), pop.voices.begin() + 1);
        EXPECT_EQ(asTheFallback, !c.notice.empty()) << "the lower voices are the fallback style's setting";
    }
}

} // namespace
