// Tests of the detached start of another program: its argument vector and folder, and the failures.
#include "platform/ProcessStart.h"
#include "tests/platform/TestEnvironment.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

// Starts small shell scripts detached and judges them by the file they leave behind, since the
// test is not their parent and cannot wait for them. The fixture gives each test a folder of its
// own and removes it afterwards. The success test writes a recording script, starts it, polls for
// its record and compares that line by line. The failure test checks the error texts, and the last
// one the search along PATH, which starts nothing.
class ProcessStartTest : public ::testing::Test {
protected:
    ProcessStartTest() {
        // The process id and the test name keep runs at the same time apart; what an earlier run
        // with the same id left is removed next.
        root_ = fs::temp_directory_path() / ("varnel-start-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "work dir");
    }
    ~ProcessStartTest() override {
        // With an error code, remove_all reports a failure there instead of throwing out of the
        // destructor.
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    /// A script that writes its arguments, folder, parent and session into `record` when it runs.
    fs::path RecordingScript() {
        const fs::path script = root_ / "record.sh";
        // The script writes to a temporary name and renames it when done, so a record that exists
        // is complete. The stream is a temporary, closed at the end of this statement and so
        // before the script can be started.
        std::ofstream(script) << "#!/bin/sh\n"
                                 "out='"
                              << (root_ / "record").string()
                              << "'\n"
                                 "{ printf '%s\\n' \"$0\" \"$@\"; pwd; echo \"parent $PPID\";"
                                 " echo \"session $(cut -d' ' -f6 /proc/$$/stat)\"; } > \"$out.tmp\"\n"
                                 "mv \"$out.tmp\" \"$out\"\n";
        fs::permissions(script, fs::perms::owner_all);
        return script;
    }
    std::string WaitForRecord() {
        const fs::path record = root_ / "record";
        // Waits at most 200 times 50 ms, about ten seconds. If no record appears the result is
        // empty, and the caller's line count fails.
        for (int k = 0; k < 200 && !fs::exists(record); ++k) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        std::ifstream in(record);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path root_;
};

TEST_F(ProcessStartTest, TheProgramGetsItsArgumentsAsTheyAre) {
    const fs::path script = RecordingScript();
    // A shell would expand, split or run parts of this text; it must arrive as one unchanged
    // argument.
    const std::string tricky = "a b; rm -rf / $(id) `id` \"q\" 'p' *";
    std::string error;
    ASSERT_TRUE(platform::StartDetachedProcess({script.string(), tricky, ""}, root_ / "work dir", error))
        << error;
    const std::string record = WaitForRecord();
    std::istringstream lines(record);
    std::string line;
    std::vector<std::string> got;
    while (std::getline(lines, line)) {
        got.push_back(line);
    }
    // Three lines for the script's name and its two arguments, then folder, parent and session.
    // Losing the empty argument would leave five.
    ASSERT_EQ(got.size(), 6u) << record;
    EXPECT_EQ(got[0], script.string());
    EXPECT_EQ(got[1], tricky);
    EXPECT_EQ(got[2], "");
    EXPECT_EQ(got[3], (root_ / "work dir").string());
    EXPECT_NE(got[4], "parent " + std::to_string(::getpid())) << "the program is not our child";
    EXPECT_NE(got[5], "session " + std::to_string(::getsid(0))) << "the program has a session of its own";
}

TEST_F(ProcessStartTest, FailuresAreReportedWithTheirReason) {
    const fs::path plain = root_ / "plain.sh";
    std::ofstream(plain) << "#!/bin/sh\n";
    fs::permissions(plain, fs::perms::owner_read | fs::perms::owner_write);
    const fs::path script = RecordingScript();
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        fs::path folder;
        std::string reason;
    };
    // A missing program and a missing folder give the same text, so the reason alone does not tell
    // which one was absent.
    const Case cases[] = {
        {"not executable", {plain.string()}, root_, "Permission denied"},
        {"no such program", {(root_ / "missing").string()}, root_, "No such file or directory"},
        {"no such folder", {script.string()}, root_ / "missing", "No such file or directory"},
        {"a folder as program", {root_.string()}, root_, "Permission denied"},
        {"nothing to start", {}, root_, "no program given"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(platform::StartDetachedProcess(c.arguments, c.folder, error)) << c.what;
        EXPECT_EQ(error, c.reason) << c.what;
    }
    // Only the missing-folder case names the recording script, so a record would mean it was
    // started in spite of that.
    EXPECT_FALSE(fs::exists(root_ / "record")) << "the script did not run";
}

// A program is found as the shell finds it, but only in absolute folders of PATH: a relative entry
// (".", an empty one) would make the current folder's files programs.
TEST_F(ProcessStartTest, AProgramIsFoundInTheAbsoluteFoldersOfPath) {
    const auto makeFile = [&](const fs::path& file, mode_t mode) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "#!/bin/sh\n";
        // chmod sets the exact mode, which the umask would otherwise limit. A failed assertion
        // leaves only this lambda, not the test.
        ASSERT_EQ(::chmod(file.c_str(), mode), 0);
    };
    makeFile(root_ / "plain" / "tool", 0644);
    makeFile(root_ / "first" / "tool", 0755);
    makeFile(root_ / "second" / "tool", 0755);
    // A folder normally has execute permission, so testing that bit alone would take this one for
    // a program.
    fs::create_directories(root_ / "folder" / "tool");
    const std::string plain = (root_ / "plain").string();
    const std::string first = (root_ / "first").string();
    const std::string second = (root_ / "second").string();
    const std::string folder = (root_ / "folder").string();
    struct Case {
        std::string path;
        fs::path found;
    };
    // An empty path as result means that nothing was found.
    const Case cases[] = {
        {plain + ":" + first + ":" + second, root_ / "first" / "tool"}, // not executable: skipped
        {folder + ":" + second, root_ / "second" / "tool"},             // a folder of that name: skipped
        {"work dir::" + plain, {}},                                     // relative entries are never searched
        {"", {}},
    };
    const fs::path before = fs::current_path();
    fs::current_path(root_);
    // Puts an executable "tool" into the current folder, so the empty entry in "work dir::" would
    // find it if it were searched.
    makeFile(root_ / "tool", 0755);
    for (const Case& c : cases) {
        testenv::ScopedEnv path("PATH", c.path);
        EXPECT_EQ(platform::FindProgramOnPath("tool"), c.found) << c.path;
    }
    // The current folder belongs to the whole process, and the fixture is about to delete this
    // one, so later tests need the old one back.
    fs::current_path(before);
}

} // namespace
