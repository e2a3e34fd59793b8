// The built program in a batch run, as a script would start it: no display, a fresh home, its exit
// status and printed lines, the reply and the result score.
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
using programrun::ProgramResult;
using programrun::RunProgram;

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteText(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

/// A fresh home without any display, and a work folder to start the program in.
class BatchProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(home_);
        fs::create_directories(work_);
    }

    ProgramResult Varnel(const std::vector<std::string>& arguments) {
        std::vector<std::string> argv{VARNEL_PROGRAM};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return RunProgram(argv, Environment(), work_, root_.Path());
    }

    std::vector<EnvChange> Environment() const {
        return {{"HOME", home_.string()},         {"XDG_CONFIG_HOME", std::nullopt},
                {"XDG_DATA_HOME", std::nullopt},  {"XDG_RUNTIME_DIR", std::nullopt},
                {"DISPLAY", std::nullopt},        {"WAYLAND_DISPLAY", std::nullopt},
                {"QT_QPA_PLATFORM", std::nullopt}};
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

} // namespace
