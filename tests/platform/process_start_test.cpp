// Tests of the detached start of another program: its argument vector and folder, and the failures.
#include "platform/ProcessStart.h"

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

class ProcessStartTest : public ::testing::Test {
protected:
    ProcessStartTest() {
        root_ = fs::temp_directory_path() / ("varnel-start-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "work dir");
    }
    ~ProcessStartTest() override {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    /// A script that writes its arguments, folder, parent and session into `record` when it runs.
    fs::path RecordingScript() {
        const fs::path script = root_ / "record.sh";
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
    EXPECT_FALSE(fs::exists(root_ / "record")) << "the script did not run";
}

} // namespace
