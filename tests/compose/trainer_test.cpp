// Tests of the network trainer on small synthetic pattern files: topology, links, groups and quality,
// the epochs with their progress, the stop question, repeatability in test mode, and its failures.
#include "compose/training/Netztrainer.h"
#include "engine/encoder/Musterkodierer.h"
#include "engine/netz/Netz.h"
#include "harmony/schemas/Akkordschema.h"
#include "tests/compose/TrainingFixture.h"
#include "tests/engine/NetFileChanges.h"
#include "tests/engine/NetFileCuts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace trainingtest {
namespace {

// Six inputs of which 0, 2 and 3 are ever positive; four outputs of which 1 and 2 are.
const std::vector<Pattern> kSparse = {
    {{1, 0, 0, 0, 0, 0}, {0, 1, 0, 0}},
    {{0, 0, 1, 1, 0, -1}, {0, 0, 1, 0}},
    {{1, 0, 0, 1, 0, 0}, {0, 1, 0, 0}},
};

// Goes through the pattern text and its reader instead of filling a set directly. The load is
// checked with EXPECT because ASSERT cannot be used in a function that returns a value.
PatternSet Set(const std::vector<Pattern>& patterns, int inputs, int outputs) {
    PatternSet set;
    std::istringstream in(PatternFileText(patterns, inputs, outputs));
    EXPECT_EQ(set.LoadStream(in), 0);
    return set;
}

// Offers two ways to a trainer: Trainer() keeps one with patterns in memory, for calling its steps
// singly, while Run() trains from files with a trainer of its own and keeps the two qualities for
// the test to compare.
class TrainerTest : public TrainingSandbox {
protected:
    // Sets patterns and parameters but builds no net, so the caller has to call BuildTopology.
    // Each call replaces trainer_, which makes a reference from an earlier call invalid.
    Netztrainer& Trainer(const std::vector<Pattern>& patterns, int inputs, int outputs, int percent = 0) {
        trainer_ = std::make_unique<Netztrainer>(window_, window_.Record().Control());
        trainer_->SetPatternSets(Set(patterns, inputs, outputs), std::nullopt);
        LearningParameters parameters;
        parameters.hiddenPercent = percent;
        trainer_->SetParameters(parameters, 0);
        return *trainer_;
    }
    std::string WritePatterns(const std::string& name, const std::vector<Pattern>& patterns, int inputs,
                              int outputs) {
        const fs::path path = NetworksPath(name);
        Write(path, PatternFileText(patterns, inputs, outputs));
        return path.string();
    }
    int Run(const std::string& training, const std::string& net, const std::string& test, int epochs) {
        Netztrainer trainer(window_, window_.Record().Control());
        LearningParameters parameters;
        parameters.epochs = epochs;
        // The bounds are half-open: outputs 0 and 1 form the first group, 2 and 3 the second.
        // Patterns run through here with success therefore have four outputs.
        trainer.SetSegmentBounds({0, 2, 4});
        const int result = trainer.Run(training, net, test, parameters, 0, 4);
        // The trainer ends with this function, so its qualities are copied out before the return.
        trainingQuality_ = trainer.GetTrainingQuality();
        testQuality_ = trainer.GetTestQuality();
        return result;
    }

    FakeTrainingWindow window_{catalogue_};
    // Declared after window_, which the trainer is constructed with, so that it is destroyed
    // before the window.
    std::unique_ptr<Netztrainer> trainer_;
    float trainingQuality_ = 0;
    float testQuality_ = 0;
};

// The size is twice the geometric mean g of inputs and outputs, times the percentage, with the
// fraction cut off. For 25 % of 100 x 25, g is 50 and 2 * 50 * 0.25 = 25; for 100 % of 3 x 2,
// 4.899 gives 4, not 5. A percentage of 0 or less, or a side without units, gives no hidden layer.
TEST(NetztrainerSizes, HiddenLayerFollowsThePercentage) {
    const struct {
        int percent, in, out, hidden;
    } cases[] = {
        {0, 3, 2, 0},      {-5, 3, 2, 0},   {10, 3, 2, 0},       // g = 2.449...: 10 % gives 0.49, so no layer
        {50, 3, 2, 2},     {100, 3, 2, 4},  {100, 200, 30, 154}, // sqrt(6000) = 77.46 -> 154.9
        {25, 100, 25, 25}, {100, 0, 25, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Netztrainer::HiddenSize(c.percent, c.in, c.out), c.hidden)
            << c.percent << " % of " << c.in << " x " << c.out;
    }
}

// The layers keep the full widths 6 and 4, while the protocol line counts active units, 3 and 2.
// The hidden layer is sized from the active counts: 100 % gives 4, where the full widths would
// give 9 (2 * sqrt(24) = 9.8).
TEST_F(TrainerTest, TopologyLinksOnlyActiveUnits) {
    const struct {
        int percent;
        std::vector<int> layers;
        const char* line;
    } cases[] = {
        {0, {6, 4}, "Adapted net topology: 3 - 2\r\n"},
        {10, {6, 4}, "Adapted net topology: 3 - 2\r\n"},
        {50, {6, 2, 4}, "Adapted net topology: 3 - 2 - 2\r\n"},
        {100, {6, 4, 4}, "Adapted net topology: 3 - 4 - 2\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.percent);
        // The protocol is compared as a whole below, so each case has to start with an empty one.
        window_.ResetAndShow("");
        Netztrainer& trainer = Trainer(kSparse, 6, 4, c.percent);
        ASSERT_TRUE(trainer.BuildTopology());
        EXPECT_EQ(window_.Log().protocol, c.line);
        std::vector<int> sizes;
        for (const Netz::Layer& layer : trainer.GetLayers()) {
            sizes.push_back(layer.size);
        }
        EXPECT_EQ(sizes, c.layers);
        const int hidden = trainer.GetHiddenSize();
        // Units are numbered through all layers: 0 is the bias, 1 to 6 the inputs, then the hidden
        // units from 7, then the outputs from 7 + hidden.
        const std::vector<Netz::Unit>& units = trainer.GetUnits();
        // Hidden units: the bias and the three active inputs.
        for (int h = 0; h < hidden; ++h) {
            std::vector<int> from;
            for (const Netz::Link& link : units[static_cast<std::size_t>(7 + h)].links) {
                from.push_back(link.from);
            }
            // Active inputs 0, 2 and 3 appear as units 1, 3 and 4, because the bias takes number
            // 0.
            EXPECT_EQ(from, (std::vector<int>{0, 1, 3, 4}));
        }
        // Outputs: only the active ones (1 and 2) have links: bias, every hidden unit, the active inputs.
        for (int j = 0; j < 4; ++j) {
            const Netz::Unit& output = units[static_cast<std::size_t>(7 + hidden + j)];
            const bool active = j == 1 || j == 2;
            // Inputs link straight to the outputs as well as through the hidden layer: at 100 % an
            // active output has 1 + 4 + 3 = 8 links. An inactive output has none, not even the
            // bias.
            EXPECT_EQ(output.links.size(), active ? static_cast<std::size_t>(1 + hidden + 3) : 0u) << j;
            for (const Netz::Link& link : output.links) {
                // Units 2, 5 and 6 are the inputs 1, 4 and 5. Input 5 does carry a value, -1, but
                // an input has to be positive in some pattern to count as active.
                EXPECT_NE(link.from, 2) << "inactive input linked";
                EXPECT_NE(link.from, 5) << "inactive input linked";
                EXPECT_NE(link.from, 6) << "inactive input linked";
                // BuildTopology makes the output links with weight 0; starting values are not its
                // task.
                EXPECT_EQ(link.weight, 0.0f);
            }
        }
    }
}

// The range is half-open and the result is an index into the whole vector, not into the range. Of
// the two 0.7 the first wins, but a search from 2 finds the second. An empty range gives -1, and
// so does one holding nothing but -2e6, which lies below the value the search starts from. An end
// of 9 is cut to the five values present.
TEST(FindMaxIndexTest, FirstOfEqualMaxima) {
    const std::vector<float> values = {0.2f, 0.7f, 0.7f, -2e6f, 0.1f};
    const struct { int from, to, index; } cases[] = {{0, 5, 1}, {2, 5, 2}, {3, 4, -1}, {3, 3, -1}, {4, 9, 4}};
    for (const auto& c : cases) {
        EXPECT_EQ(FindMaxIndex(values, c.from, c.to), c.index) << c.from << ".." << c.to;
    }
}

TEST_F(TrainerTest, PatternIsRightOnlyWhenEveryGroupIsRight) {
    // Four outputs in two groups; no inputs are active, so each output is its bias alone.
    const std::vector<Pattern> outputsOnly = {{{0}, {1, 1, 1, 1}}};
    // All four targets are 1 so that every output is active and gets its bias link; an inactive
    // output would stay unlinked. The single input is 0, which keeps it out of the net.
    Netztrainer& trainer = Trainer(outputsOnly, 1, 4);
    trainer.SetSegmentBounds({0, 2, 4});
    trainer.PrepareSegments();
    ASSERT_TRUE(trainer.BuildTopology());
    const float biases[] = {3.0f, -3.0f, -3.0f, 3.0f}; // outputs about 0.95, 0.05, 0.05, 0.95
    for (int j = 0; j < 4; ++j) {
        // Unit 0 is the bias and unit 1 the input, so the outputs are units 2 to 5. A bias of 3
        // gives 1 / (1 + e^-3), about 0.953.
        trainer.connect_units(2 + j, 0, biases[j]);
    }
    const struct {
        std::vector<float> target;
        float quality;
    } cases[] = {
        {{1, 0, 0, 1}, 100.0f}, // both groups right
        {{1, 0, 1, 0}, 0.0f},   // right in the first, wrong in the second
        {{0, 1, 0, 1}, 0.0f},   // wrong in the first
    };
    // In a group the position of the largest output must match that of the largest target. The
    // outputs peak at 0 and 3; the target {1, 0, 1, 0} peaks at 0 and 2, so its second group fails
    // and the whole pattern counts as wrong.
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(trainer.Quality(Set({{{0}, c.target}}, 1, 4)), c.quality);
    }
    // One pattern of three is right, which gives a third of 100; half-right patterns earn nothing
    // towards it.
    EXPECT_NEAR(
        trainer.Quality(Set({{{0}, cases[0].target}, {{0}, cases[1].target}, {{0}, cases[2].target}}, 1, 4)),
        100.0f / 3, 1e-4);
    // An empty set must give a plain 0, since a share of zero patterns would be a division by
    // zero.
    EXPECT_EQ(trainer.Quality(PatternSet()), 0.0f) << "no patterns";
}

// Hours and minutes are left out when they are 0, but the seconds stay: 3600 reads "1 h 0 s". 3725
// splits into 3600 + 2 * 60 + 5.
TEST(NetztrainerTexts, RemainingTime) {
    const struct {
        std::int64_t seconds;
        const char* text;
    } cases[] = {
        {3725, "Approximate remaining time: 1 h 2 min 5 s"},
        {3600, "Approximate remaining time: 1 h 0 s"},
        {125, "Approximate remaining time: 2 min 5 s"},
        {5, "Approximate remaining time: 5 s"},
        {0, "Approximate remaining time: 0 s"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Netztrainer::RemainingTimeText(c.seconds), c.text);
    }
}

TEST_F(TrainerTest, RunTrainsReportsAndSaves) {
    const std::vector<Pattern> patterns = {
        {{1, 0}, {1, 0, 0, 1}}, {{0, 1}, {0, 1, 1, 0}}, {{1, 1}, {1, 0, 1, 0}}};
    const std::string training = WritePatterns("t.pat", patterns, 2, 4);
    const std::string test = WritePatterns("t_test.pat", patterns, 2, 4);
    const std::string net = NetworksPath("n.net.tmp").string();
    ASSERT_EQ(Run(training, net, test, 3), Netztrainer::kTrained);
    const WindowLog log = window_.Log();
    // One report comes after each epoch, as a whole percentage with the fraction cut off: two of
    // three epochs give 66, not 67.
    EXPECT_EQ(log.progress, (std::vector<int>{33, 66, 100}));
    EXPECT_EQ(log.remaining.size(), 3u);
    EXPECT_EQ(log.progressLine, "Training network " + net + " ...\r\n");
    // The expected text stops before the first quality figure, because that number depends on the
    // training; the later lines are searched for instead.
    const std::string expected = "Training patterns " + training + " loaded.\r\nTest pattern " + test +
                                 " loaded.\r\nTraining network " + net +
                                 " ...\r\nAdapted net topology: 2 - 4\r\nGoodness of fit (Training) = ";
    EXPECT_EQ(log.protocol.substr(0, expected.size()), expected);
    EXPECT_NE(log.protocol.find("\r\nGoodness of fit (Test) = "), std::string::npos);
    EXPECT_NE(log.protocol.find("Network " + net + " saved.\r\n"), std::string::npos);
    // Both files hold the same patterns, so any difference would mean that the two sets are
    // measured in different ways or at different states of the net.
    EXPECT_FLOAT_EQ(testQuality_, trainingQuality_) << "the same patterns";
    Netz loaded;
    ASSERT_EQ(loaded.Load(net), Netz::kOk);
    EXPECT_TRUE(loaded.HasWidths(2, 4));
    EXPECT_EQ(loaded.GetUpdateId(), Netz::kRprop);
}

// A net trained from the function or inversion patterns the encoder writes now names their layout in
// its file, so that the harmoniser gives it the whole vector; patterns of layout 0 and the other nets
// stay on layout 0.
TEST_F(TrainerTest, HarmonyNetsNameTheLayoutOfTheirPatterns) {
    using Art = Musterkodierer::Netzart;
    struct Case {
        int netIndex;
        Art art;
        int patternLayout;
        int expected;
    };
    const Case cases[] = {
        {0, Art::kHF, Musterkodierer::kInputLayout, Musterkodierer::kInputLayout},
        {0, Art::kHF, 0, 0},
        {5, Art::kHU, Musterkodierer::kInputLayout, Musterkodierer::kInputLayout},
        {1, Art::kHU, 0, 0},
        {2, Art::kHD, Musterkodierer::kInputLayout, 0},
    };
    for (const Case& c : cases) {
        // Indices from 4 on are the minor nets: 5 is the same kind of net as 1, in minor. The
        // chord table has to be built in that mode, because its count e enters the vector widths.
        const int minor = c.netIndex >= 4 ? 1 : 0;
        Akkordschema schema;
        schema.SetSchema(0).Build(minor);
        const int e = schema.GetCount();
        // The pattern file is written from the vectors and their two widths alone, so the input
        // width is what tells the trainer one layout from the other.
        const int inputs =
            Musterkodierer::GetBreite(Musterkodierer::GetEingabeRolle(c.art), 0, e, 0, c.patternLayout);
        const int outputs = Musterkodierer::GetBreite(Musterkodierer::GetAusgabeRolle(c.art), 0, e, 0);
        Pattern pattern{std::vector<float>(static_cast<std::size_t>(inputs), 0.0f),
                        std::vector<float>(static_cast<std::size_t>(outputs), 0.0f)};
        // One positive value on each side gives the net an active input and an active output; with
        // zeros alone no unit would be linked.
        pattern.first[0] = 1.0f;
        pattern.second[0] = 1.0f;
        const std::string training = WritePatterns("h.pat", {pattern}, inputs, outputs);
        const std::string net = NetworksPath("h.net").string();
        Netztrainer trainer(window_, window_.Record().Control());
        LearningParameters parameters;
        parameters.epochs = 1;
        ASSERT_EQ(trainer.Run(training, net, "", parameters, c.netIndex, 8), Netztrainer::kTrained)
            << c.netIndex;
        Netz loaded;
        ASSERT_EQ(loaded.Load(net), Netz::kOk);
        EXPECT_EQ(loaded.GetInputLayout(), c.expected) << c.netIndex << " " << c.patternLayout;
        // The encoder has to accept the net whichever layout it names, so a net trained on layout
        // 0 stays usable.
        EXPECT_EQ(Musterkodierer::CheckNetz(loaded, c.art, 0, e, 0), Musterkodierer::NetzPruefung::kOk)
            << c.netIndex << " " << c.patternLayout;
    }
}

TEST_F(TrainerTest, WithoutTestSetTheTestQualityIsTheTrainingQuality) {
    const std::string training = WritePatterns("t.pat", kSparse, 6, 4);
    ASSERT_EQ(Run(training, NetworksPath("n.net.tmp").string(), "", 2), Netztrainer::kTrained);
    // Run hands on the training quality when the test path is empty, whereas Evaluate, tested
    // further down, reports -1 in that case.
    EXPECT_EQ(testQuality_, trainingQuality_);
    EXPECT_EQ(window_.Log().protocol.find("(Test)"), std::string::npos);
}

// A hidden layer is asked for so that drawn starting weights enter the result. The two nets go to
// files of different names, so equal bytes also require that the name is not stored inside.
TEST_F(TrainerTest, TwoRunsInTestModeWriteTheSameBytes) {
    const std::string training = WritePatterns("t.pat", kSparse, 6, 4);
    std::vector<std::string> bytes;
    for (const char* name : {"a.net", "b.net"}) {
        Netztrainer trainer(window_, window_.Record().Control());
        LearningParameters parameters;
        parameters.epochs = 5;
        parameters.hiddenPercent = 100;
        ASSERT_EQ(trainer.Run(training, NetworksPath(name).string(), "", parameters, 1, 4), 0);
        bytes.push_back(Read(NetworksPath(name)));
    }
    EXPECT_EQ(bytes[0], bytes[1]);
    // Another seed gives other first weights.
    Netztrainer trainer(window_, window_.Record().Control());
    // The seed has to be set before Run, which uses it for the first weights. All other settings
    // match the runs above, so a difference in the bytes comes from the seed.
    trainer.SetSeed(7);
    LearningParameters parameters;
    parameters.epochs = 5;
    parameters.hiddenPercent = 100;
    ASSERT_EQ(trainer.Run(training, NetworksPath("c.net").string(), "", parameters, 1, 4), 0);
    EXPECT_NE(Read(NetworksPath("c.net")), bytes[0]);
}

// A net the trainer writes (inputs and outputs training never uses left unlinked) loads, and every
// proper prefix of it, cut after each line and at drawn places inside lines, is refused. Every
// single-token change of its unit and weights lines (a drawn sample over every line) is refused, when no
// sound file holds the changed numbers, or loads to a net that runs exactly as the net built from them:
// a trained net that was damaged never runs as another.
TEST_F(TrainerTest, EveryCutOrTokenChangeOfATrainedNetIsRefusedOrRunsAsBuilt) {
    const std::string training = WritePatterns("t.pat", kSparse, 6, 4);
    Netztrainer trainer(window_, window_.Record().Control());
    LearningParameters parameters;
    parameters.epochs = 5;
    // With a hidden layer the file also has hidden units and their weights to cut and change,
    // beside the inputs and outputs that kSparse leaves unlinked.
    parameters.hiddenPercent = 100;
    ASSERT_EQ(trainer.Run(training, NetworksPath("n.net").string(), "", parameters, 1, 4),
              Netztrainer::kTrained);
    const std::string text = Read(NetworksPath("n.net"));
    ExpectEveryCutRefused(text, "n.net", 512, 3);
    netfilechanges::ExpectEveryTokenChangeRefusedOrRunAsBuilt(text, "n.net", 24, 4);
}

TEST_F(TrainerTest, StopRequestAsksWhetherToAbort) {
    const std::string training = WritePatterns("t.pat", kSparse, 6, 4);
    const struct {
        int answer;
        int result;
        bool saved;
    } cases[] = {{kIdYes, Netztrainer::kStopped, false}, {kIdNo, Netztrainer::kTrained, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        ScriptedBoxes boxes;
        boxes.Answer("Abort network training?", c.answer);
        app_.SetMessagePresenter(&boxes);
        const fs::path net = NetworksPath(std::to_string(c.answer) + ".net.tmp");
        window_.onProgress = [this](int percent) {
            // The first of four epochs reports 25 %, so the request is raised once, with three
            // epochs still to go.
            if (percent == 25) {
                window_.Record().Control().stopRequest.store(1); // pressed during the first epoch
            }
        };
        EXPECT_EQ(Run(training, net.string(), "", 4), c.result);
        EXPECT_EQ(boxes.Count("Abort network training?"), 1);
        EXPECT_EQ(Exists(net), c.saved);
        // After No the trainer must set the request back to 0, or it would ask again at the next
        // check; the count of 1 above confirms this. After Yes the request stays at 1.
        EXPECT_EQ(window_.Record().Control().stopRequest.load(), c.saved ? 0 : 1);
        // Clears the request left by the Yes case, which would otherwise stop the next run as
        // well.
        window_.Record().Control().stopRequest.store(0);
        // The boxes of this case end with the loop body, so the fixture's own presenter is put
        // back before app_ is left with a pointer to a destroyed object.
        app_.SetMessagePresenter(&boxes_);
    }
}

TEST_F(TrainerTest, FailuresAreReportedWithTheirPaths) {
    const std::string training = WritePatterns("t.pat", kSparse, 6, 4);
    // Two inputs do not fit the six of the training patterns. The file is sound in itself, so the
    // refusal comes from comparing the sets.
    const std::string narrow = WritePatterns("narrow.pat", {{{1, 0}, {1, 0, 0, 0}}}, 2, 4);
    const std::string noOutputs = WritePatterns("none.pat", {{{1, 0}, {}}}, 2, 0);
    const std::string missing = NetworksPath("missing.pat").string();
    const std::string net = NetworksPath("n.net.tmp").string();
    // The folder no-folder is not created, so the net file cannot be opened for writing.
    const std::string unwritable = (temp_.Path() / "no-folder" / "n.net.tmp").string();
    const struct {
        const char* what;
        std::string training, net, test;
        int result;
        std::string message;
    } cases[] = {
        {"missing training file", missing, net, "", -1, "Pattern file " + missing + " cannot be loaded."},
        {"missing test file", training, net, missing, -1, "Pattern file " + missing + " cannot be loaded."},
        {"test set of other widths", training, net, narrow, -1,
         "Pattern file " + narrow + " cannot be loaded."},
        {"patterns without targets", noOutputs, net, "", -1,
         "Pattern file " + noOutputs + " cannot be loaded."},
        {"net not writable", training, unwritable, "", -2,
         "Network file " + unwritable + " cannot be loaded."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedBoxes boxes;
        app_.SetMessagePresenter(&boxes);
        EXPECT_EQ(Run(c.training, c.net, c.test, 1), c.result);
        // The whole list is compared, so each failure must show its one message and no other.
        EXPECT_EQ(boxes.Shown(), std::vector<std::string>{c.message});
        // No net file may remain, not even an unfinished one, since a later step could take it for
        // a trained net.
        EXPECT_FALSE(Exists(c.net));
        app_.SetMessagePresenter(&boxes_);
    }
}

TEST_F(TrainerTest, EvaluateMeasuresAStoredNet) {
    const std::string training = WritePatterns("t.pat", kSparse, 6, 4);
    ASSERT_EQ(Run(training, NetworksPath("n.net").string(), "", 20), Netztrainer::kTrained);
    Netztrainer evaluator(window_, window_.Record().Control());
    // The quality counts patterns by groups, so the evaluator needs the same bounds as Run used,
    // or the two figures could not be compared.
    evaluator.SetSegmentBounds({0, 2, 4});
    // Evaluate takes the folder and plain file names, where Run takes full paths.
    ASSERT_EQ(evaluator.Evaluate(Networks(), "t.pat", "n.net", "", 0, 0), 0);
    EXPECT_FLOAT_EQ(evaluator.GetTrainingQuality(), trainingQuality_);
    // -1 lies outside the range from 0 to 100 and so marks a quality that was not measured.
    EXPECT_EQ(evaluator.GetTestQuality(), -1.0f);
    Netztrainer missing(window_, window_.Record().Control());
    // The pattern file is present here, so the result shows the missing net alone and must differ
    // from a pattern file failure.
    EXPECT_EQ(missing.Evaluate(Networks(), "t.pat", "gone.net", "", 0, 0), Netztrainer::kNetworkFileFailed);
}

} // namespace
} // namespace trainingtest
