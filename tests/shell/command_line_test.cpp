// Tests for the command line: the batch switch, the request file, test mode and the other arguments.
#include "shell/startup/RunModes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

RunModes Parse(const std::vector<std::string>& arguments) {
    std::vector<const char*> argv{"varnel"};
    for (const std::string& argument : arguments) {
        argv.push_back(argument.c_str());
    }
    return ParseCommandLine(static_cast<int>(argv.size()), argv.data());
}

std::string InStart(const std::string& name) {
    return (fs::current_path() / name).string();
}

TEST(CommandLineTest, SwitchTable) {
    struct Case {
        std::vector<std::string> arguments;
        bool batch;
        std::string request; // relative to the current directory; empty for none
        bool testMode;
        std::vector<std::string> kept; // relative to the current directory unless a switch
    };
    const Case cases[] = {
        {{"-batch", "r.xml"}, true, "r.xml", false, {}},
        {{"/batch", "r.xml"}, true, "r.xml", false, {}},
        // Case-sensitive: an interactive run that keeps both arguments for the standard command line.
        {{"-Batch", "r.xml"}, false, "", false, {"-Batch", "r.xml"}},
        // The last argument is never a switch.
        {{"-batch"}, false, "", false, {"-batch"}},
        // A document before the switch is not opened in a batch run.
        {{"x.vrn", "-batch", "r.xml"}, true, "r.xml", false, {}},
        {{"--batch", "r.xml"}, false, "", false, {"--batch", "r.xml"}},
        {{"-batchx", "r.xml"}, false, "", false, {"-batchx", "r.xml"}},
        {{"-testmode"}, false, "", true, {}},
        {{"-batch", "r.xml", "-testmode"}, true, "r.xml", true, {}},
        // The first batch switch wins; the test switch is found inside any argument.
        {{"-batch", "a.xml", "-batch", "b.xml"}, true, "a.xml", false, {}},
        {{"my-testmode.vrn"}, false, "", true, {"my-testmode.vrn"}},
        {{}, false, "", false, {}},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.arguments) {
            shown += " " + a;
        }
        SCOPED_TRACE("varnel" + shown);
        const RunModes modes = Parse(c.arguments);
        EXPECT_EQ(modes.batch, c.batch);
        EXPECT_EQ(modes.requestPath, c.request.empty() ? "" : InStart(c.request));
        EXPECT_EQ(modes.testMode, c.testMode);
        std::vector<std::string> kept;
        for (const std::string& a : c.kept) {
            kept.push_back(a.front() == '-' ? a : InStart(a));
        }
        EXPECT_EQ(modes.arguments, kept);
        EXPECT_EQ(modes.startDirectory, fs::current_path());
    }
}

TEST(CommandLineTest, RequestPathIsMadeAbsoluteAtOnce) {
    // Even a request whose name starts with '-' is a file, taken from where the program started.
    EXPECT_EQ(Parse({"-batch", "-odd.xml"}).requestPath, InStart("-odd.xml"));
    EXPECT_EQ(Parse({"-batch", "sub/r.xml"}).requestPath, InStart("sub/r.xml"));
    EXPECT_EQ(Parse({"-batch", "/abs/r.xml"}).requestPath, "/abs/r.xml");
}

} // namespace
