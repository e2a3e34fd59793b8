// Tests of the training of a style's networks with a recorded training window: the protocol and its
// headings, failures and stops, the start with its questions, the worker thread and the program's end
// while it trains, and accepting or rejecting the results.
#include "compose/training/Netztrainer.h"
#include "compose/training/PatternFiles.h"
#include "compose/training/StilTraining.h"
#include "compose/training/TrainingThread.h"
#include "model/lists/Objektliste.h"
#include "platform/SaveTarget.h"
#include "tests/compose/TrainingFixture.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <regex>
#include <thread>

namespace trainingtest {
namespace {

// Trains the networks of a style "S" inside a sandbox directory and checks what a run leaves
// behind: protocol text, message boxes, ".tmp" twins of the net files, qualities in the catalogue
// and the training mark. Style writes the pattern files and enters the style. Train then runs it
// on the test's own thread, while other tests use TrainingWorker or StilTraining::Start. A
// finished run leaves its nets as twins until the window's record accepts or rejects them, so most
// checks turn on which twins exist. The RecordTest cases skip the training and write nets and
// twins by hand. Each pattern pairs 3 values with 4, matching the 3 and 4 passed to
// PatternFileText.
const std::vector<Pattern> kPatterns = {
    {{1, 0, 1}, {1, 0, 0, 1}}, {{0, 1, 1}, {0, 1, 1, 0}}, {{1, 1, 0}, {1, 0, 1, 0}}};

class ThreadTest : public TrainingSandbox {
protected:
    /// A style "S" with pattern files for the modes asked, test patterns for the first net of a mode.
    StilEintrag Style(bool major, bool minor, int epochs = 2) {
        // The entry is added to the catalogue and also returned as a copy. A test that changes the
        // copy afterwards changes only what it hands to the training, not the stored style.
        StilEintrag entry;
        entry.name = "S";
        entry.akkordschema = 0;
        entry.anzEpochen = epochs;
        // Mode 0 is major and mode 1 minor. Slots of a mode that was not asked for stay empty,
        // which is how the training knows to leave that mode out.
        for (int mode = 0; mode < 2; ++mode) {
            if ((mode == 0 && !major) || (mode == 1 && !minor)) {
                continue;
            }
            for (int net = 0; net < 4; ++net) {
                const std::string name = patternfiles::PatternFileName(net, mode == 1, "S", false);
                Write(NetworksPath(name), PatternFileText(kPatterns, 3, 4));
                entry.files[static_cast<std::size_t>(StilEintrag::PatternSlot(mode, 0, net))] = name;
                // Builds the net's file name from its part and its mode: net 2 in minor gives "hd"
                // + "m_" + "S.net" = "hdm_S.net", net 3 in major "ud_S.net". The tests compare
                // twins and record entries with these literal names.
                entry.files[static_cast<std::size_t>(StilEintrag::NetzSlot(mode, net))] =
                    std::string(net == 3   ? "u"
                                : net == 0 ? "hf"
                                : net == 1 ? "hu"
                                           : "hd") +
                    (mode ? "m_" : "d_") + "S.net";
            }
            // Only net 0 gets test patterns, so a run yields a test quality for that net alone and
            // the others keep -1.
            const std::string test = patternfiles::PatternFileName(0, mode == 1, "S", true);
            Write(NetworksPath(test), PatternFileText(kPatterns, 3, 4));
            entry.files[static_cast<std::size_t>(StilEintrag::PatternSlot(mode, 1, 0))] = test;
        }
        catalogue_.AddStil(entry);
        return entry;
    }
    // Runs the whole training before it returns, without a worker thread, and gives back its
    // result code, 0 for success. The window is reset first, so the record and protocol hold this
    // run only.
    int Train(const StilEintrag& entry) {
        window_.ResetAndShow("");
        return RunTraining(entry, window_, window_.Record().Control(),
                           TrainingOptions{Networks(), std::nullopt});
    }
    // Matches only names that end in ".tmp", the finished twins. A half-written
    // "hud_S.net.tmp.tmp.<pid>.<n>" is not listed. The order is that of NetworkFiles, and callers
    // compare it with alphabetical lists.
    std::vector<std::string> Temporaries() const {
        std::vector<std::string> names;
        for (const std::string& name : NetworkFiles()) {
            if (name.ends_with(".tmp")) {
                names.push_back(name);
            }
        }
        return names;
    }

    // The window is built on the inherited catalogue_, which as a base class member is constructed
    // before it and destroyed after it.
    FakeTrainingWindow window_{catalogue_};
};

// The number counts within the run, not within the style: minor alone starts at 1 of 4, while
// after major the first minor net is 4 + 1 = 5 of 8.
TEST_F(ThreadTest, HeadingsNumberTheNetsOfTheRun) {
    const struct {
        bool major, minor;
        std::vector<std::string> headings;
    } cases[] = {
        {true,
         false,
         {"Learning degree of scale (major) [1. of 4 nets]",
          "Learning passing notes (major) [4. of 4 nets]"}},
        {false,
         true,
         {"Learning degrees of the scale (minor) [1. of 4 nets]",
          "Learning passing notes (minor) [4. of 4 nets]"}},
        {true,
         true,
         {"Learning chord inversions (major) [2. of 8 nets]",
          "Learning degrees of the scale (minor) [5. of 8 nets]",
          "Learning upper voice harmonies (minor) [7. of 8 nets]"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.major) + std::to_string(c.minor));
        // Each case starts from an empty catalogue and directory. Twins left by the major case
        // could otherwise be counted again in the minor case, giving 8 where 4 are expected.
        catalogue_.RemoveAll();
        fs::remove_all(Networks());
        fs::create_directories(Networks());
        ASSERT_EQ(Train(Style(c.major, c.minor)), 0);
        const std::string protocol = window_.Log().protocol;
        for (const std::string& heading : c.headings) {
            // Searching for the line breaks and the following "Training patterns " as well makes
            // sure the heading stands on a line of its own, directly above its net's report.
            EXPECT_NE(protocol.find("\r\n" + heading + "\r\nTraining patterns "), std::string::npos)
                << heading;
        }
        EXPECT_EQ(Temporaries().size(), c.major && c.minor ? 8u : 4u);
    }
}

TEST_F(ThreadTest, SuccessShowsResultsAndStatistics) {
    const StilEintrag entry = Style(true, false);
    // Set beforehand so that the 0 checked at the end proves the run cleared the mark, not that it
    // was never set.
    app_.SetTrainingMark(1);
    ASSERT_EQ(Train(entry), 0);
    const WindowLog log = window_.Log();
    EXPECT_TRUE(
        log.protocol.starts_with("Style: S\r\n\r\nLearning parameter:\r\nNumber of iterations = 2\r\n"
                                 "Variable net size (in percent) = 0\r\nStyle complexity = 0.10\r\n\r\n"
                                 "Start net training...\r\n\r\nLearning degree of scale (major) [1. of 4 "))
        << log.protocol;
    EXPECT_TRUE(log.resultsShown);
    EXPECT_EQ(log.progressLine, "\r\nNetwork training successfully completed.\r\n");
    EXPECT_EQ(boxes_.Shown(), std::vector<std::string>{"Network training completed successfully"});
    EXPECT_EQ(window_.Record().GetStyleName(), "S");
    // The record has one slot for each net, major in 0 to 3 and minor from 4 on. Slot 4 is
    // therefore empty after a run in major only.
    EXPECT_EQ(window_.Record().GetNetName(0), "hfd_S.net");
    EXPECT_EQ(window_.Record().GetNetName(3), "ud_S.net");
    EXPECT_EQ(window_.Record().GetNetName(4), "");
    // Statistics: the test value only for the net with test patterns.
    const std::regex statistics("\r\nStatistics:\r\nGoodness of fit \\(in %\\)\t\tTraining\tTest\r\n-{89}"
                                "\r\nHarmonization function \\(major\\)\t\t\\d+\\.\\d\\d\t\\d+\\.\\d\\d"
                                "\r\nHarmonization - bass \\(major\\)\t\t\\d+\\.\\d\\d"
                                "\r\nHarmonization - upper voices \\(major\\)\t\\d+\\.\\d\\d"
                                "\r\nPassing notes \\(major\\)\t\t\t\\d+\\.\\d\\d\r\n$");
    EXPECT_TRUE(std::regex_search(log.protocol, statistics)) << log.protocol;
    // The end: qualities handed over into the catalogue, the mark cleared (no style window exists).
    ASSERT_EQ(log.ended.size(), 1u);
    EXPECT_EQ(log.ended[0].result, 0);
    // Looked up by name after the run, since the qualities go into the catalogue's entry and not
    // into the local copy. A value of -1 means that none was measured, so 0 or more shows a real
    // result.
    const StilEintrag& stored = catalogue_[catalogue_.FindStil("S")];
    EXPECT_GE(stored.trainingQuality[0], 0.0f);
    EXPECT_GE(stored.testQuality[0], 0.0f);
    EXPECT_EQ(stored.testQuality[1], -1.0f);
    EXPECT_EQ(stored.trainingQuality[4], -1.0f);
    EXPECT_EQ(app_.GetTrainingMark(), 0);
}

TEST_F(ThreadTest, FailingMajorNetLeavesMinorUntrained) {
    StilEintrag entry = Style(true, true);
    // Takes away the patterns of the second net only. The first net is trained and saved before
    // the run fails, which lets the test see that an already finished twin is removed too.
    fs::remove(NetworksPath("hud_S.pat"));
    app_.SetTrainingMark(1);
    // With a style window open, a successful end would leave the mark at 1 for that window.
    // Finding 0 here therefore means the failure cleared it.
    window_.styleWindowExists = true;
    EXPECT_EQ(Train(entry), Netztrainer::kPatternFileFailed);
    const WindowLog log = window_.Log();
    EXPECT_EQ(log.protocol.find("(minor)"), std::string::npos);
    // The order matters: first the cause with the full path, then the general message that the run
    // failed.
    EXPECT_EQ(boxes_.Shown(), (std::vector<std::string>{"Pattern file " + NetworksPath("hud_S.pat").string() +
                                                            " cannot be loaded.",
                                                        "Network training failed."}));
    EXPECT_EQ(log.failedRuns, 1);
    EXPECT_FALSE(window_.IsShown());
    EXPECT_EQ(app_.GetTrainingMark(), 0) << "cleared by the failed run itself";
    EXPECT_TRUE(Temporaries().empty()) << "the net trained before the failure is rejected";
    EXPECT_FALSE(log.resultsShown);
}

TEST_F(ThreadTest, StopConfirmedEndsAsAborted) {
    const StilEintrag entry = Style(true, false, 3);
    boxes_.Answer("Abort network training?", kIdYes);
    // The request is raised from inside the run, at its progress report, because Train does not
    // return until the training is over. The run then asks the question answered with Yes above,
    // and only that answer aborts it.
    window_.onProgress = [this](int) { window_.Record().Control().stopRequest.store(1); };
    EXPECT_EQ(Train(entry), Netztrainer::kStopped);
    EXPECT_EQ(boxes_.Count("Network training aborted."), 1);
    EXPECT_TRUE(Temporaries().empty());
}

TEST_F(ThreadTest, UnsafeNamesAreRefused) {
    StilEintrag entry = Style(true, false);
    // Joined to the networks directory, this name leads to its parent, so the twin would appear
    // beside the directory. The check after the run looks for it there.
    entry.files[static_cast<std::size_t>(StilEintrag::NetzSlot(0, 0))] = "../escape.net";
    EXPECT_EQ(Train(entry), Netztrainer::kNetworkFileFailed);
    EXPECT_FALSE(Exists(temp_.Path() / "user" / "escape.net.tmp"));
    entry = Style(true, false);
    // An absolute path is a separate case from "..": std::filesystem drops the directory in front
    // when an absolute path is joined to it. The refusal carries the pattern file code, not the
    // network file code.
    entry.files[static_cast<std::size_t>(StilEintrag::PatternSlot(0, 0, 0))] = "/etc/passwd";
    EXPECT_EQ(Train(entry), Netztrainer::kPatternFileFailed);
}

/// An analysis that gives the style its pattern names, or is rejected.
class ScriptedAnalysis final : public AnalysisRunner {
public:
    explicit ScriptedAnalysis(bool accept, StilEintrag patterns)
        : accept_(accept), patterns_(std::move(patterns)) {}
    // Copies the pattern names only. The net names stay as they were, so a test using it can see
    // that StilTraining::Start fills them in itself.
    bool Run(StilEintrag& working, StyleNameHold& /*hold*/) override {
        ++runs;
        if (accept_) {
            for (int slot = 0; slot < StilEintrag::kPatternSlots; ++slot) {
                working.files[static_cast<std::size_t>(slot)] =
                    patterns_.files[static_cast<std::size_t>(slot)];
            }
        }
        return accept_;
    }
    // Counts calls whether accepted or rejected, so a test can tell that the analysis ran exactly
    // once.
    int runs = 0;

private:
    bool accept_;
    StilEintrag patterns_;
};

TEST_F(ThreadTest, StartNamesTheNetsAndTrainsOnTheWorker) {
    const StilEintrag prepared = Style(true, false);
    // Has neither pattern nor net names. The missing patterns make Start call the analysis, and
    // the missing net names must be supplied before the worker trains.
    StilEintrag bare;
    bare.name = "S";
    bare.anzEpochen = 2;
    ScriptedAnalysis analysis(true, prepared);
    TrainingWorker worker;
    app_.SetTrainingMark(1);
    window_.styleWindowExists = true;
    // The 0 only says that the run was started. Its outcome comes from Wait, which also has to
    // return before the test reads the files and the catalogue the worker changes.
    ASSERT_EQ(StilTraining::Start(bare, {catalogue_, window_, worker, analysis, std::nullopt}), 0);
    EXPECT_EQ(worker.Wait(), 0);
    EXPECT_EQ(analysis.runs, 1) << "no pattern files: analysed first";
    EXPECT_EQ(window_.Caption(), "Training protocol S");
    const StilEintrag& stored = catalogue_[catalogue_.FindStil("S")];
    EXPECT_EQ(stored.NetzFile(0, 0), "hfd_S.net");
    EXPECT_EQ(stored.NetzFile(0, 3), "ud_S.net");
    // Net names are given only for modes that have patterns. Naming the minor nets here would
    // announce files that no run produces.
    EXPECT_EQ(stored.NetzFile(1, 0), "") << "no minor patterns";
    EXPECT_EQ(Temporaries(),
              (std::vector<std::string>{"hdd_S.net.tmp", "hfd_S.net.tmp", "hud_S.net.tmp", "ud_S.net.tmp"}));
    EXPECT_EQ(app_.GetTrainingMark(), 1) << "results pending while a style window exists";

    ScriptedAnalysis rejected(false, prepared);
    // A rejected analysis gives -1, which is distinct from the -2 for cancelling the question
    // about earlier results.
    EXPECT_EQ(StilTraining::Start(bare, {catalogue_, window_, worker, rejected, std::nullopt}), -1);
}

TEST_F(ThreadTest, PendingResultsAreSettledByTheQuestion) {
    // Yes moves the twin over the old net, No deletes the twin, and both go on to start the new
    // run. Cancel starts nothing and leaves the twin waiting, so the question can be put again.
    const struct {
        int answer;
        int result;
        bool oldNetReplaced;
        bool twinLeft;
    } cases[] = {{kIdYes, 0, true, false}, {kIdNo, 0, false, false}, {kIdCancel, -2, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        catalogue_.RemoveAll();
        const StilEintrag entry = Style(true, false);
        Write(NetworksPath("hfd_S.net"), "old");
        Write(NetworksPath("hfd_S.net.tmp"), "pending");
        // Rebuilds the state after an earlier training: a caption of its own and a record naming
        // the style and the net whose twin is pending.
        window_.ResetAndShow("earlier");
        window_.Record().SetStyleName("S");
        window_.Record().SetNetName(0, "hfd_S.net");
        // A fresh presenter for each case keeps the count of questions at one per case. It lives
        // only for this pass of the loop, so the fixture's presenter must be put back before the
        // pass ends.
        ScriptedBoxes boxes;
        boxes.Answer("adopt the results", c.answer);
        app_.SetMessagePresenter(&boxes);
        // This analysis would reject, making Start return -1. The expected 0 therefore also shows
        // that a style with pattern names is not analysed again.
        ScriptedAnalysis analysis(false, entry);
        TrainingWorker worker;
        // A run to start would write new twins; these cases look only at the earlier ones.
        fs::remove(NetworksPath("hfd_S.pat"));
        EXPECT_EQ(StilTraining::Start(entry, {catalogue_, window_, worker, analysis, std::nullopt}),
                  c.result);
        // The started run fails on the missing pattern file, but only on the worker, so Start
        // still returned 0. Waiting here keeps the worker from using boxes after it is gone, and
        // it must return as well when Cancel started nothing.
        worker.Wait();
        EXPECT_EQ(boxes.Count("Do you want to adopt the results of the previous network training?"), 1);
        EXPECT_EQ(Read(NetworksPath("hfd_S.net")), c.oldNetReplaced ? "pending" : "old");
        EXPECT_EQ(Exists(NetworksPath("hfd_S.net.tmp")), c.twinLeft);
        if (c.result == -2) {
            EXPECT_EQ(window_.Caption(), "earlier") << "nothing started";
            EXPECT_EQ(window_.Record().GetNetName(0), "hfd_S.net");
        }
        app_.SetMessagePresenter(&boxes_);
        fs::remove(NetworksPath("hfd_S.net.tmp"));
    }
}

TEST_F(ThreadTest, LeavingTheProgramStopsTheWorkerAndLeavesNoTemporaries) {
    StilEintrag entry = Style(true, false, 4000);
    // The first net learns one pattern and ends soon; the second has many and is still learning.
    Write(NetworksPath("hfd_S.pat"), PatternFileText({kPatterns[0]}, 3, 4));
    // 3000 patterns over 4000 iterations keep the second net busy long enough for the stop to
    // arrive while it is learning.
    std::vector<Pattern> many(3000, kPatterns[1]);
    Write(NetworksPath("hud_S.pat"), PatternFileText(many, 3, 4));
    TrainingWorker worker;
    window_.ResetAndShow("");
    ASSERT_TRUE(worker.Start(entry, window_, TrainingOptions{Networks(), std::nullopt}));
    // The worker refuses a second run while the first goes on, rather than queueing it.
    EXPECT_FALSE(worker.Start(entry, window_, TrainingOptions{Networks(), std::nullopt}))
        << "one run at a time";
    // Waits for the second heading, which appears once the first net has been saved. The limit of
    // 120 seconds only keeps a stuck run from blocking the test forever.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (window_.Log().protocol.find("[2. of 4 nets]") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(Temporaries(), std::vector<std::string>{"hfd_S.net.tmp"});
    int served = 0;
    // The callback is served while the exit waits for the worker, so the caller can keep handling
    // its own work. At least one call is required, however quickly the worker ends.
    worker.StopForExit([&served] { ++served; });
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_GE(served, 1);
    // Removing the finished twin is left to the record, as the stopped run makes no closing call
    // into the window that could settle it.
    window_.Record().RejectNets();
    EXPECT_TRUE(Temporaries().empty());
    const WindowLog log = window_.Log();
    EXPECT_TRUE(log.ended.empty()) << "no call into the window after the quit flag";
    EXPECT_EQ(log.failedRuns, 0);
    EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(ThreadTest, AnErrorInsideARunEndsItAsFailedWithItsReason) {
    const StilEintrag entry = Style(true, false);
    // The second net's first progress report meets a fault of the program.
    window_.onProgress = [this](int) {
        // Throws only once the second net has begun, so one twin already exists. The exception
        // starts on the worker thread, where leaving the thread function uncaught would end the
        // whole process through std::terminate.
        if (window_.Log().protocol.find("[2. of 4 nets]") != std::string::npos) {
            throw InvalidArgumentError("element index 999 outside the voice");
        }
    };
    TrainingWorker worker;
    window_.ResetAndShow("");
    ASSERT_TRUE(worker.Start(entry, window_, TrainingOptions{Networks(), std::nullopt}));
    EXPECT_EQ(worker.Wait(), Netztrainer::kFailedWithError);
    const WindowLog log = window_.Log();
    // The reason goes into the protocol, while the message box shows only the general sentence.
    EXPECT_NE(log.protocol.find("Network training failed: element index 999 outside the voice"),
              std::string::npos)
        << log.protocol;
    EXPECT_EQ(log.failedRuns, 1);
    ASSERT_EQ(log.ended.size(), 1u);
    EXPECT_EQ(log.ended[0].result, Netztrainer::kFailedWithError);
    EXPECT_EQ(boxes_.Count("Network training failed."), 1);
    EXPECT_TRUE(Temporaries().empty()) << "the first net's result is rejected with the run";
    EXPECT_FALSE(worker.IsRunning());

    // The program goes on: the next run trains.
    window_.onProgress = nullptr;
    window_.ResetAndShow("");
    ASSERT_TRUE(worker.Start(entry, window_, TrainingOptions{Networks(), std::nullopt}));
    EXPECT_EQ(worker.Wait(), 0);
}

/// Kills a forked training when it begins to write the second net's twin.
void KillAtSecondTwin(const fs::path& temporary) {
    // The twin "hud_S.net.tmp" is itself written through a temporary file, hence the doubled
    // ".tmp.tmp.". SIGKILL cannot be caught, so no cleanup of the process runs.
    if (temporary.filename().string().starts_with("hud_S.net.tmp.tmp.")) {
        std::raise(SIGKILL);
    }
}

// A training killed while it saves its second net leaves the first as a temporary twin; the next start
// removes it. The twins of a training whose results wait in a running program stay until it settles them.
TEST_F(ThreadTest, NetsOfAKilledTrainingGoAtTheNextStart) {
    const StilEintrag entry = Style(true, false);
    // The child trains in a process of its own and sets the hook only there. Should the hook never
    // fire, the child leaves through _exit, which skips the exit handlers copied from the parent,
    // and the check for SIGKILL fails.
    const pid_t child = ::fork();
    if (child == 0) {
        platform::SetTemporaryCreatedHook(KillAtSecondTwin);
        Train(entry);
        ::_exit(0);
    }
    int status = 0;
    // Besides giving the status, this reaps the child. Until then its process id still exists, and
    // the program could not be seen as ended when the catalogue is loaded.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the training was killed";
    ASSERT_EQ(Temporaries(), std::vector<std::string>{"hfd_S.net.tmp"});
    // Broader than Temporaries: it also finds the half-written "hud_S.net.tmp.tmp." file, which
    // must go as well.
    const auto leftovers = [this] {
        std::vector<std::string> names = NetworkFiles();
        std::erase_if(names,
                      [](const std::string& name) { return name.find(".net.tmp") == std::string::npos; });
        return names;
    };
    Stilliste().LoadCatalogue(); // as the next start does
    EXPECT_EQ(leftovers(), std::vector<std::string>{});

    // This time the twins belong to the test's own process, which is still running. The same load
    // that removed the child's twins must therefore keep all four.
    ASSERT_EQ(Train(entry), 0);
    Stilliste().LoadCatalogue(); // another program starts while the results wait
    EXPECT_EQ(leftovers().size(), 4u) << "the pending results stay";
    window_.Record().RejectNets();
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
}

// The start removes only the twins the program makes: those of the nets and pattern files the catalogue
// names, and those a program that has ended claimed. A file of the user's that merely ends like a twin
// stays.
TEST_F(ThreadTest, OnlyTheProgramsOwnTwinsGoAtTheStart) {
    Style(true, false);
    // The catalogue has to be on disk, because the load takes from it the names whose twins may be
    // removed.
    ASSERT_TRUE(catalogue_.Save());
    const std::string ended = std::to_string(testenv::EndedProcessId());
    // The flag tells whether the file stays. "mynotes.net" is not in the catalogue, so even its
    // temporary with the id of an ended process is kept, while the same form for "hfd_S.net" goes.
    const std::vector<std::pair<std::string, bool>> files = {
        {"mynotes.net.tmp", true}, {"notes.pat.tmp", true},  {"mynotes.net.tmp.tmp." + ended + ".0", true},
        {"hfd_S.net.tmp", false},  {"hfd_S.pat.tmp", false}, {"hfd_S.net.tmp.tmp." + ended + ".0", false},
    };
    for (const auto& [name, stays] : files) {
        Write(NetworksPath(name), "bytes");
    }
    Stilliste().LoadCatalogue();
    for (const auto& [name, stays] : files) {
        EXPECT_EQ(Exists(NetworksPath(name)), stays) << name;
    }
}

// A training whose claim of a net's twin cannot be written would leave that twin to the next start of
// another program: it says so and trains no net unclaimed.
TEST_F(ThreadTest, AClaimThatCannotBeWrittenIsReported) {
    const StilEintrag entry = Style(true, false);
    // A directory under the name of this process's claims file makes writing that file fail, as a
    // directory cannot be opened for writing.
    fs::create_directories(NetworksPath(".training-claims." + std::to_string(::getpid())));
    EXPECT_NE(Train(entry), 0);
    EXPECT_EQ(boxes_.Count("cannot be claimed"), 1) << ::testing::PrintToString(boxes_.Shown());
    EXPECT_TRUE(Temporaries().empty());
}

// Needs no window or worker: the tests build a TrainingRecord directly on the catalogue and write
// the nets and twins themselves.
class RecordTest : public TrainingSandbox {};

TEST_F(RecordTest, AcceptPutsNetsInPlaceAndMarksTheStyle) {
    // The style names its nets, as the training's start named them.
    StilEintrag style;
    style.name = "S";
    style.files[static_cast<std::size_t>(StilEintrag::NetzSlot(0, 0))] = "hfd_S.net";
    style.files[static_cast<std::size_t>(StilEintrag::NetzSlot(0, 1))] = "hud_S.net";
    catalogue_.AddStil(style);
    Write(NetworksPath("hfd_S.net"), "old");
    Write(NetworksPath("hfd_S.net.tmp"), "new");
    // This net is named in the record but gets no twin. Accepting must pass over it, not delete or
    // empty its file.
    Write(NetworksPath("hud_S.net"), "old bass");
    TrainingRecord record(catalogue_);
    record.SetStyleName("S");
    record.SetNetName(0, "hfd_S.net");
    record.SetNetName(1, "hud_S.net");
    app_.SetTrainingMark(1);
    record.Settle(true);
    EXPECT_EQ(Read(NetworksPath("hfd_S.net")), "new");
    EXPECT_EQ(Read(NetworksPath("hud_S.net")), "old bass") << "a net without twin keeps its old file";
    EXPECT_EQ(NetworkFiles(), (std::vector<std::string>{"hfd_S.net", "hud_S.net"}));
    EXPECT_TRUE(catalogue_[0].networksChanged);
    EXPECT_EQ(app_.GetTrainingMark(), 0);

    // The record still names its nets after being settled, so the second call finds this new twin
    // and, being a rejection, removes it. Only Reset empties the names.
    Write(NetworksPath("hfd_S.net.tmp"), "newer");
    record.Settle(false);
    EXPECT_EQ(NetworkFiles(), (std::vector<std::string>{"hfd_S.net", "hud_S.net"}));
    record.Reset();
    EXPECT_EQ(record.GetNetName(0), "");
    EXPECT_EQ(record.GetStyleName(), "");
}

// Another running copy of the program changed the catalogue while the training ran: OK puts in place only
// the nets the style still names in the catalogue file, and removes the twins of the others (the style
// removed, or renamed, or naming other nets); a catalogue file that cannot be read leaves the choice to
// this copy's catalogue.
TEST_F(RecordTest, AcceptPutsInPlaceOnlyNetsTheCatalogueFileStillNames) {
    const struct {
        const char* what;
        std::function<void(Stilliste&)> otherCopy; ///< what another copy did to the catalogue file
        bool functionNetTaken;
        bool bassNetTaken;
    } cases[] = {
        {"unchanged", [](Stilliste&) {}, true, true},
        {"style removed", [](Stilliste& other) { other.RemoveAt(other.FindStil("S")); }, false, false},
        {"style renamed", [](Stilliste& other) { other.ElementAt(0).name = "T"; }, false, false},
        {"bass net no longer named",
         [](Stilliste& other) {
             // The style is still there but names another bass net, so the decision falls net by
             // net: "hfd_S.net" is taken and the twin of "hud_S.net" is dropped.
             other.ElementAt(0).files[static_cast<std::size_t>(StilEintrag::NetzSlot(0, 1))] = "hud_T.net";
         },
         true, false},
        {"file unreadable",
         [this](Stilliste&) {
             // Puts a directory where the file was, so that reading it fails. This copy's
             // catalogue still names both nets, and both are taken.
             fs::remove(NetworksPath("Stilliste.txt"));
             fs::create_directories(NetworksPath("Stilliste.txt"));
         },
         true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(Networks());
        fs::create_directories(Networks());
        catalogue_.RemoveAll();
        StilEintrag style;
        style.name = "S";
        style.files[static_cast<std::size_t>(StilEintrag::NetzSlot(0, 0))] = "hfd_S.net";
        style.files[static_cast<std::size_t>(StilEintrag::NetzSlot(0, 1))] = "hud_S.net";
        catalogue_.AddStil(style);
        ASSERT_TRUE(catalogue_.Save());
        // Stands for the other running copy: it loads the saved file, changes its own list and
        // writes it back. catalogue_ in memory keeps naming both nets, so any difference can come
        // only from the file.
        Stilliste other;
        ASSERT_TRUE(other.LoadFromFile(NetworksPath("Stilliste.txt").string()));
        c.otherCopy(other);
        // The result is not checked, since in the last case a directory stands in the place of the
        // file.
        other.Save();
        for (const char* net : {"hfd_S.net", "hud_S.net"}) {
            Write(NetworksPath(net), "old");
            Write(NetworksPath(std::string(net) + ".tmp"), "trained");
        }
        TrainingRecord record(catalogue_);
        record.SetStyleName("S");
        record.SetNetName(0, "hfd_S.net");
        record.SetNetName(1, "hud_S.net");
        record.AcceptNets();
        EXPECT_EQ(Read(NetworksPath("hfd_S.net")), c.functionNetTaken ? "trained" : "old");
        EXPECT_EQ(Read(NetworksPath("hud_S.net")), c.bassNetTaken ? "trained" : "old");
        // Both twins are gone in every case, whether moved over the old net or removed, so none
        // waits for a later question.
        EXPECT_FALSE(Exists(NetworksPath("hfd_S.net.tmp")));
        EXPECT_FALSE(Exists(NetworksPath("hud_S.net.tmp")));
    }
}

TEST_F(RecordTest, EndOfRunHandsQualitiesToTheStyleOfThatName) {
    StilEintrag style;
    style.name = "S";
    catalogue_.AddStil(style);
    TrainingOutcome outcome;
    outcome.styleName = "S";
    outcome.trainingQuality.fill(50.0f);
    outcome.testQuality.fill(-1.0f);
    const struct {
        const char* name;
        bool styleWindow;
        int mark;
        float quality;
    } cases[] = {{"S", true, 1, 50.0f}, {"gone", false, 0, -1.0f}};
    for (const auto& c : cases) {
        // Undoes the 50 stored by the first case, which would otherwise still be there when the
        // second expects -1.
        catalogue_.ElementAt(0).trainingQuality.fill(-1.0f);
        outcome.styleName = c.name;
        app_.SetTrainingMark(1);
        SettleTrainingEnd(outcome, catalogue_, c.styleWindow);
        EXPECT_EQ(catalogue_[0].trainingQuality[3], c.quality) << c.name;
        EXPECT_EQ(app_.GetTrainingMark(), c.mark) << c.name;
    }
}

} // namespace
} // namespace trainingtest
