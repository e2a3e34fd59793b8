// Tests for the command line: the batch switch, the request file, test mode, the print switches and the
// other arguments.
#include "shell/startup/RunModes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

/// A print request as its fields, for the failure messages.
static void PrintTo(const CommandLinePrint& print, std::ostream* out) {
    *out << "{kind " << static_cast<int>(print.kind) << ", file \"" << print.file << "\", printer \""
         << print.printer << "\"}";
}

namespace {

namespace fs = std::filesystem;

RunModes Parse(const std::vector<std::string>& arguments) {
    std::vector<const char*> argv{"varnel"};
    for (const std::string& argument : arguments) {
        argv.push_back(argument.c_str());
    }
    return ParseCommandLine(static_cast<int>(argv.size()), argv.data());
}

/// The arguments as a shell would show them.
std::string CommandLine(const std::vector<std::string>& arguments) {
    std::string shown = "varnel";
    for (const std::string& a : arguments) {
        shown += " " + a;
    }
    return shown;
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
        // The first batch switch wins.
        {{"-batch", "a.xml", "-batch", "b.xml"}, true, "a.xml", false, {}},
        // The test switch is a whole argument: a name that holds it is a name, not a switch.
        {{"my-testmode.vrn"}, false, "", false, {"my-testmode.vrn"}},
        {{"scores-testmode/x.vrn"}, false, "", false, {"scores-testmode/x.vrn"}},
        {{"-testmodes"}, false, "", false, {"-testmodes"}},
        {{"--testmode"}, false, "", false, {"--testmode"}},
        {{"-TESTMODE"}, false, "", false, {"-TESTMODE"}},
        {{"x.vrn -testmode"}, false, "", false, {"x.vrn -testmode"}},
        {{"-batch", "run-testmode.xml"}, true, "run-testmode.xml", false, {}},
        // The request is a file, whatever its name.
        {{"-batch", "-testmode"}, true, "-testmode", false, {}},
        {{"x.vrn", "-testmode"}, false, "", true, {"x.vrn"}},
        {{}, false, "", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CommandLine(c.arguments));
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

TEST(CommandLineTest, PrintSwitchTable) {
    using Kind = CommandLinePrint::Kind;
    struct Case {
        std::vector<std::string> arguments;
        Kind kind;
        std::string file; // relative to the current directory unless absolute; empty for none
        std::string printer;
        std::vector<std::string> kept; // relative to the current directory unless a switch
    };
    const Case cases[] = {
        {{"/p", "x.vrn"}, Kind::kPrint, "x.vrn", "", {"x.vrn"}},
        {{"-p", "x.vrn"}, Kind::kPrint, "x.vrn", "", {"x.vrn"}},
        // The switch letters are matched without regard to case, and the switch may follow the score.
        {{"x.vrn", "-P"}, Kind::kPrint, "x.vrn", "", {"x.vrn"}},
        // The Windows form's driver and port after the printer are dropped, never opened.
        {{"/pt", "x.vrn", "Office Laser", "drv", "lp0"}, Kind::kPrintTo, "x.vrn", "Office Laser", {"x.vrn"}},
        {{"/pt", "x.vrn", "Laser", "drv", "lp0", "y.vrn"},
         Kind::kPrintTo,
         "x.vrn",
         "Laser",
         {"x.vrn", "y.vrn"}},
        {{"-PT", "x.vrn", "Office Laser"}, Kind::kPrintTo, "x.vrn", "Office Laser", {"x.vrn"}},
        // The printer's name is no file: it is not made absolute and not opened.
        {{"/pt", "x.vrn", "sub/queue"}, Kind::kPrintTo, "x.vrn", "sub/queue", {"x.vrn"}},
        {{"/pt", "x.vrn"}, Kind::kPrintTo, "x.vrn", "", {"x.vrn"}},
        // Other switches stay; a print switch with no score names none.
        {{"-testmode", "/p"}, Kind::kPrint, "", "", {}},
        {{"-someswitch", "/p", "x.vrn"}, Kind::kPrint, "x.vrn", "", {"-someswitch", "x.vrn"}},
        // Any other argument that starts with '/' is a path, however short.
        {{"/pages/x.vrn"}, Kind::kNone, "", "", {"/pages/x.vrn"}},
        {{"/p/x.vrn"}, Kind::kNone, "", "", {"/p/x.vrn"}},
        {{"/p", "/abs/x.vrn"}, Kind::kPrint, "/abs/x.vrn", "", {"/abs/x.vrn"}},
        // A batch run prints nothing.
        {{"/p", "x.vrn", "-batch", "r.xml"}, Kind::kNone, "", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CommandLine(c.arguments));
        const RunModes modes = Parse(c.arguments);
        EXPECT_EQ(modes.print.kind, c.kind);
        EXPECT_EQ(modes.print.file, c.file.empty() || c.file.front() == '/' ? c.file : InStart(c.file));
        EXPECT_EQ(modes.print.printer, c.printer);
        std::vector<std::string> kept;
        for (const std::string& a : c.kept) {
            kept.push_back(a.front() == '-' || a.front() == '/' ? a : InStart(a));
        }
        EXPECT_EQ(modes.arguments, kept);
    }
}

TEST(CommandLineTest, DriverAndPortOfThePrintToFormChangeNothing) {
    // The Windows form names the printer's driver and port after its name; a printer here is named by
    // its queue alone, so the two are taken off the arguments and ask for nothing else.
    const RunModes full = Parse({"/pt", "x.vrn", "Office Laser", "winspool", "Ne00:"});
    const RunModes bare = Parse({"/pt", "x.vrn", "Office Laser"});
    EXPECT_EQ(full.print, bare.print);
    EXPECT_EQ(full.arguments, bare.arguments);
}

TEST(CommandLineTest, RequestPathIsMadeAbsoluteAtOnce) {
    // Even a request whose name starts with '-' is a file, taken from where the program started.
    EXPECT_EQ(Parse({"-batch", "-odd.xml"}).requestPath, InStart("-odd.xml"));
    EXPECT_EQ(Parse({"-batch", "sub/r.xml"}).requestPath, InStart("sub/r.xml"));
    EXPECT_EQ(Parse({"-batch", "/abs/r.xml"}).requestPath, "/abs/r.xml");
}

} // namespace
