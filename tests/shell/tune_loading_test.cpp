// Loading the playback library at start-up: its two places beside the program, the message and the log
// when it is missing, never by its bare name, and its end at shutdown.
#include "model/app/CVarnelApp.h"
#include "shell/startup/TuneLibraryLoading.h"
#include "tests/shell/ShellFixture.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

// Runs the loading on its own with a CVarnelApp, and then as part of a whole VarnelApplication
// from InitInstance to ExitInstance. A recording library stands in for the playback library, and
// its calls are read back as texts such as "C112 10". That record outlives a single load, so the
// tests clear it just before the step they look at. One test starts itself again as a child
// process, which is why the environment is needed here.
extern char** environ;

namespace {

using namespace shelltest;

class TuneLoadingTest : public ShellTest {
protected:
    // Each test begins without a library beside the program and puts one where it needs it.
    void SetUp() override {
        ShellTest::SetUp();
        fs::remove(program_ / "libbrvtune.so");
    }
    /// The recording library as a file of its own at `file`.
    static void Plant(const fs::path& file) {
        // The fallback's folder does not exist yet, and copy_file does not create folders.
        fs::create_directories(file.parent_path());
        fs::copy_file(RecordingTuneLibraryPath(), file, fs::copy_options::overwrite_existing);
    }
    /// Loads into `app`, collecting the messages shown.
    bool Load(CVarnelApp& app) {
        // The messages go into messages_ instead of a box, so a test can check their number and
        // their text.
        return LoadTuneLibrary(app, program_, data_ / "help",
                               [this](const std::string& text) { messages_.push_back(text); });
    }
    std::vector<std::string> messages_;
};

TEST_F(TuneLoadingTest, TheFileBesideTheProgramThenTheFallback) {
    const fs::path primary = program_ / "libbrvtune.so";
    const fs::path fallback = root_.Path() / "brvtune" / "libbrvtune.so";
    struct Case {
        const char* label;
        bool primary;
        bool fallback;
        fs::path found;
    };
    // With neither file there, the answer is still the first place and not an empty path, so the
    // failed load has a path to name in the log.
    const Case cases[] = {
        {"both", true, true, primary},
        {"only the fallback", false, true, fallback},
        {"neither: the first place, whose load fails", false, false, primary},
    };
    for (const Case& c : cases) {
        // Both places are emptied, since the files of the case before would decide this one.
        fs::remove(primary);
        fs::remove(fallback);
        if (c.primary) {
            // The search looks only for the file and does not load it, so one letter is content
            // enough.
            WriteText(primary, "x");
        }
        if (c.fallback) {
            WriteText(fallback, "x");
        }
        EXPECT_EQ(FindLibraryFile(program_, kTuneLibraryName, kTuneLibraryFallback), c.found) << c.label;
    }
}

TEST_F(TuneLoadingTest, LoadedFromTheFallbackIsStartedAndToldItsHelp) {
    const fs::path fallback = root_.Path() / "brvtune" / "libbrvtune.so";
    Plant(fallback);
    CVarnelApp app;
    // Only the calls of the load below may be in the record, as it is compared as a whole and in
    // order.
    ClearRecordedTuneCalls();
    ASSERT_TRUE(Load(app));
    EXPECT_TRUE(messages_.empty());
    EXPECT_TRUE(app.GetBrvtune().IsLoaded());
    EXPECT_EQ(TakeRecordedTuneCalls(),
              (std::vector<std::string>{"C112 10", "C105", "C00",
                                        "C116 " + (data_ / "help").string() + " varnel-en.html"}));
    EXPECT_TRUE(LogHas("| Brvtune loaded from " + fallback.string() + "\r\n")) << ReadLog();
}

TEST_F(TuneLoadingTest, NeitherFileGivesTheMessageAndEveryEntryAnswersMinusOne) {
    CVarnelApp app;
    EXPECT_FALSE(Load(app));
    ASSERT_EQ(messages_.size(), 1u);
    const std::string prefix = "Error on loading \"libbrvtune.so\"\nError-Nr.: ";
    EXPECT_EQ(messages_[0].substr(0, prefix.size()), prefix);
    EXPECT_NE(messages_[0].find("No such file"), std::string::npos)
        << "the loader's reason: " << messages_[0];
    // The log continues the message's second line on a line of its own.
    EXPECT_TRUE(LogHas("| Brvtune load failed: Error on loading \"libbrvtune.so\"\r\n")) << ReadLog();
    // The message is split at its line break: the part before it stands in the "load failed" line
    // checked above, the part after it in this one.
    EXPECT_TRUE(LogHas("| " + messages_[0].substr(messages_[0].find('\n') + 1) + "\r\n"));
    EXPECT_TRUE(LogHas("| Path was: " + (program_ / "libbrvtune.so").string() + "\r\n"));

    const Brvtune& brvtune = app.GetBrvtune();
    EXPECT_FALSE(brvtune.IsLoaded());
    // No entry may stay bound after a failed load; the calls below then answer without a library
    // behind them.
    for (int i = 0; i < Brvtune::kEntryCount; ++i) {
        EXPECT_FALSE(brvtune.IsEntryBound(i)) << i;
    }
    // Starts at 7, a value the call would not leave by chance, to show that a failed GetVersion
    // does not write to its output.
    std::int32_t version = 7;
    std::int32_t build = 7;
    EXPECT_EQ(brvtune.GetVersion(&version, &build), -1);
    EXPECT_EQ(version, 7);
    EXPECT_EQ(brvtune.OpenMidiIn(nullptr, nullptr, 0x30000), -1);
    EXPECT_EQ(brvtune.GetOpenStatus(), -1);
}

TEST_F(TuneLoadingTest, NeverLoadedByItsBareName) {
    // The variable tells the two runs of this test apart: the parent does not have it and starts
    // the child with it set.
    if (std::getenv("VARNEL_BARE_NAME_CHILD") == nullptr) {
        // The loader reads its search path when a program starts: a child of this test runs the test
        // again with a library of that name on LD_LIBRARY_PATH.
        const fs::path search = root_.Path() / "search";
        Plant(search / "libbrvtune.so");
        std::vector<std::string> environment = {"LD_LIBRARY_PATH=" + search.string(),
                                                "VARNEL_BARE_NAME_CHILD=1"};
        // Copies the parent's environment except its own LD_LIBRARY_PATH, which would otherwise
        // stand in the list twice.
        for (char** variable = environ; *variable != nullptr; ++variable) {
            const std::string text = *variable;
            if (text.rfind("LD_LIBRARY_PATH=", 0) != 0) {
                environment.push_back(text);
            }
        }
        // The pointers lead into the strings of `environment`, so they are taken only once that
        // list is complete; adding to it later could move the strings. The null at the end closes
        // the list, as execve requires.
        std::vector<char*> envp;
        for (std::string& text : environment) {
            envp.push_back(text.data());
        }
        envp.push_back(nullptr);
        // Has to spell this test's own name, so that the child runs this test and no other.
        std::string filter = "--gtest_filter=TuneLoadingTest.NeverLoadedByItsBareName";
        char* argv[] = {const_cast<char*>("tune_loading_test"), filter.data(), nullptr};
        // The argument lists are ready before the fork, so the child has nothing to do but execve.
        // If that fails, _exit ends it with 127 without running the parent's exit handlers a
        // second time.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::execve("/proc/self/exe", argv, envp.data());
            ::_exit(127);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A child ended by a signal has no exit status to read, so this is checked first.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the child's run of this test failed";
        // The parent is done here; what follows runs only in the child.
        return;
    }
    // In the child: the planted library is found by its name...
    void* byName = ::dlopen(kTuneLibraryName, RTLD_NOW | RTLD_LOCAL);
    // Without this the failing load below would prove nothing, as the library might not be
    // reachable by name at all.
    ASSERT_NE(byName, nullptr) << "LD_LIBRARY_PATH holds a library of that name";
    ::dlclose(byName);
    // ...but the start-up loads only from the program's own folders, where there is none.
    CVarnelApp app;
    EXPECT_FALSE(Load(app));
    EXPECT_FALSE(app.GetBrvtune().IsLoaded());
    EXPECT_EQ(messages_.size(), 1u);
}

TEST_F(TuneLoadingTest, StartUpSetsTheFlagAndTheShutdownEndsTheLibrary) {
    ShipCadencesAndCatalogue();
    struct Case {
        const char* label;
        bool library;
        bool batch;
    };
    // Covers both choices, library there or missing and batch run or not, in their four
    // combinations.
    for (const Case& c : {Case{"loaded", true, false}, Case{"loaded in a batch run", true, true},
                          Case{"missing in a batch run", false, true}, Case{"missing", false, false}}) {
        SCOPED_TRACE(c.label);
        // Removes the link itself; the recording library it points to stays.
        fs::remove(program_ / "libbrvtune.so");
        if (c.library) {
            fs::create_symlink(RecordingTuneLibraryPath(), program_ / "libbrvtune.so");
        }
        // The error output is collected across the cases, so a message of the batch case would
        // still be found in the next one.
        errors_.str("");
        RecordingWindows windows;
        VarnelApplication application(Modes(c.batch), windows, Options());
        ClearRecordedTuneCalls();
        application.InitInstance();
        EXPECT_EQ(application.IsTuneLibraryLoaded(), c.library);
        // The sound is made ready in the background once the window shows; a batch run plays nothing.
        const std::vector<std::string> started = TakeRecordedTuneCalls();
        // Counted rather than just searched for, so a second C113 would fail too. The condition
        // covers both parts: 1 is expected only with the library there and no batch run.
        EXPECT_EQ(std::count(started.begin(), started.end(), "C113"), c.library && !c.batch ? 1 : 0);
        const bool boxShown = std::any_of(windows.boxes.begin(), windows.boxes.end(), [](const auto& box) {
            return box.text.rfind("Error on loading \"libbrvtune.so\"", 0) == 0 && box.style == 0;
        });
        // A missing library is reported in one of two ways: in a box when there are windows, or on
        // the error output, after the program's name, in a batch run.
        EXPECT_EQ(boxShown, !c.library && !c.batch);
        EXPECT_EQ(errors_.str().find("varnel: Error on loading \"libbrvtune.so\"") != std::string::npos,
                  !c.library && c.batch);

        ClearRecordedTuneCalls();
        application.ExitInstance(0);
        EXPECT_FALSE(application.IsTuneLibraryLoaded());
        EXPECT_FALSE(application.App().GetBrvtune().IsLoaded());
        std::vector<std::string> ends;
        // Other calls made during shutdown are left out; what counts is that C04 comes before
        // C106, each once, and that neither comes without the library.
        for (const std::string& call : TakeRecordedTuneCalls()) {
            if (call == "C04" || call == "C106") {
                ends.push_back(call);
            }
        }
        EXPECT_EQ(ends, c.library ? (std::vector<std::string>{"C04", "C106"}) : std::vector<std::string>{});
    }
}

} // namespace
