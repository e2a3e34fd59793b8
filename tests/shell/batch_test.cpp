// Tests for a batch run: requests that get no reply, what the run prints, and a relative request path
// given from another directory.
#include "exchange/requests/NotationRequestFiles.h"
#include "shell/startup/BatchRun.h"
#include "tests/shell/ShellFixture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <sstream>

namespace {

using namespace shelltest;

/// RunBatchFile with the shipped catalogue's one style and what it printed.
class BatchRunTest : public ::testing::Test {
protected:
    BatchRunTest() {
        StilEintrag pop;
        pop.name = "Pop style";
        styles_.AddStil(pop);
    }

    int Run(const fs::path& request) { return RunBatchFile(request, services_, files_, out_, err_); }

    testenv::ScopedTempFolder root_;
    Stilliste styles_;
    Kadenzliste cadences_;
    ComposeServices services_{styles_, cadences_};
    NotationRequestFiles files_;
    std::ostringstream out_;
    std::ostringstream err_;
};

TEST_F(BatchRunTest, RequestsWithoutReply) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        std::string why;
        std::string detail = {}; // what the line says further on
    };
    const Case cases[] = {
        {"missing", [](const fs::path&) {}, "request unreadable"},
        {"a folder", [](const fs::path& p) { fs::create_directories(p); }, "request unreadable"},
        {"a pipe", [](const fs::path& p) { ::mkfifo(p.c_str(), 0600); }, "request unreadable",
         "it is a pipe (FIFO), not a regular file"},
        {"too large",
         [](const fs::path& p) {
             WriteText(p, "<r/>");
             fs::resize_file(p, kMaxRequestBytes + 1);
         },
         "request unreadable"},
        {"zero bytes", [](const fs::path& p) { WriteText(p, ""); }, "request is not XML",
         "(line 1: no element found)"},
        {"unparsable", [](const fs::path& p) { WriteText(p, "<request><get-harm"); }, "request is not XML",
         "(line 1: the text ends inside a tag)"},
        {"no root element", [](const fs::path& p) { WriteText(p, "just text"); }, "request is not XML",
         "(line 1: text before the first element)"},
        {"a document type definition",
         [](const fs::path& p) {
             WriteText(p, "<?xml version=\"1.0\"?>\n<!DOCTYPE r [\n<!ENTITY e \"x\">\n]>\n"
                          "<r><get-harmonization-styles/></r>\n");
         },
         "request is not XML", "(line 2: a document type definition (<!DOCTYPE ... [ ]>) is not read)"},
        {"nested too deep",
         [](const fs::path& p) {
             std::string text = "<r>\n";
             for (int i = 0; i < 1001; ++i) {
                 text += "<a>";
             }
             WriteText(p, text);
         },
         "request is not XML", "(line 2: elements are nested more than 1000 deep)"},
        {"invalid UTF-8",
         [](const fs::path& p) {
             WriteText(
                 p, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r>\n<get-harmonization-styles/>\xFF\n</r>");
         },
         "request is not XML",
         "(line 3: the text is declared UTF-8 but byte 0xFF begins no UTF-8 character)"},
        {"a mismatched end tag",
         [](const fs::path& p) { WriteText(p, "<r>\n<get-harmonization-styles>\n</r>"); },
         "request is not XML", "(line 3: the end tag does not match <get-harmonization-styles>)"},
        {"childless root", [](const fs::path& p) { WriteText(p, "<request/>"); }, "request is empty"},
        {"text only", [](const fs::path& p) { WriteText(p, "<request>get-harmonization-styles</request>"); },
         "request is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path request = root_.Path() / c.name / "r.xml";
        fs::create_directories(request.parent_path());
        c.make(request);
        out_.str("");
        err_.str("");
        EXPECT_EQ(Run(request), kBatchNoReply);
        EXPECT_FALSE(fs::exists(request.parent_path() / "r_result.xml"));
        EXPECT_EQ(out_.str(), "");
        const std::string err = err_.str();
        EXPECT_EQ(err.rfind("varnel: " + c.why, 0), 0u) << err;
        EXPECT_NE(err.find(c.detail), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "one line: " << err;
    }
}

TEST_F(BatchRunTest, ReplyThatCannotBeWritten) {
    const fs::path request = root_.Path() / "r.xml";
    WriteText(request, "<request><get-harmonization-styles/></request>");
    fs::create_directories(root_.Path() / "r_result.xml");
    EXPECT_EQ(Run(request), kBatchNoReply);
    EXPECT_EQ(out_.str(), "");
    EXPECT_EQ(err_.str().rfind("varnel: reply not writable: " + (root_.Path() / "r_result.xml").string(), 0),
              0u)
        << err_.str();
}

TEST_F(BatchRunTest, CommentOrStrayTextBeforeTheRequestIsPassedOver) {
    struct Case {
        const char* request;
        const char* keptText; ///< written back in the reply
    };
    const Case cases[] = {
        {"<?xml version=\"1.0\"?>\n<job><!-- list them -->\n<get-harmonization-styles/></job>", ""},
        {"<job>please <get-harmonization-styles/></job>", "please"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        const fs::path request = root_.Path() / "r.xml";
        WriteText(request, c.request);
        out_.str("");
        EXPECT_EQ(Run(request), kBatchReplyWritten);
        const fs::path reply = root_.Path() / "r_result.xml";
        EXPECT_EQ(out_.str(), "reply: " + reply.string() + "\nerror-code: 0\n");
        EXPECT_EQ(err_.str(), "");
        const std::string text = ReadText(reply);
        EXPECT_NE(text.find("<style>Pop style</style>"), std::string::npos) << text;
        EXPECT_NE(text.find(c.keptText), std::string::npos) << text;
    }
}

TEST_F(BatchRunTest, ErrorOfTheRequestIsPrintedWithItsText) {
    const fs::path request = root_.Path() / "job.request.xml";
    WriteText(request, "<request><foo/></request>");
    EXPECT_EQ(Run(request), kBatchReplyWritten) << "the request's own errors are inside the reply";
    EXPECT_EQ(out_.str(), "reply: " + (root_.Path() / "job.request_result.xml").string() +
                              "\nerror-code: 1: unsupported operation: foo\n");
}

class BatchStartupTest : public ShellTest {};

// The start-up moves the current directory to the user folder before the request is read; the request
// given relative to the directory the program was started in is still found and answered beside itself.
TEST_F(BatchStartupTest, RelativeRequestFromAnotherDirectory) {
    ShipCadencesAndCatalogue();
    const fs::path start = root_.Path() / "work";
    WriteText(start / "jobs" / "list.xml", "<request><get-harmonization-styles/></request>");
    fs::current_path(start);
    const char* const argv[] = {"varnel", "-batch", "jobs/list.xml", "-testmode"};
    RunModes modes = ParseCommandLine(4, argv);
    fs::current_path(root_.Path());

    std::ostringstream out;
    StartupOptions options = Options();
    options.outputStream = &out;
    NoApplicationWindows windows;
    VarnelApplication application(std::move(modes), windows, options);
    EXPECT_FALSE(application.InitInstance()) << "a batch run ends after the request";
    EXPECT_EQ(fs::current_path(), userFolder_);
    EXPECT_TRUE(application.App().IsTestMode());
    EXPECT_EQ(application.ExitInstance(application.GetBatchExitCode()), kBatchReplyWritten);

    const fs::path reply = start / "jobs" / "list_result.xml";
    EXPECT_EQ(out.str(), "reply: " + reply.string() + "\nerror-code: 0\n");
    EXPECT_NE(ReadText(reply).find("<style>Pop style</style>"), std::string::npos);
    EXPECT_EQ(errors_.str(), "");
    EXPECT_EQ(application.GetMainFrame(), nullptr);
}

} // namespace
