// Tests for a batch run: requests that get no reply, what the run prints, and a relative request path
// given from another directory.
#include "exchange/requests/NotationRequestFiles.h"
#include "shell/startup/BatchRun.h"
#include "tests/shell/ShellFixture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <sstream>

namespace {

using namespace shelltest;

/// RunBatchFile with the shipped catalogue's one style and what it printed.
class BatchRunTest : public ::testing::Test {
protected:
    // By the time this body runs the members already exist, so the style is added after services_
    // was made from styles_. The name matters: tests that get a reply look for it there.
    BatchRunTest() {
        StilEintrag pop;
        pop.name = "Pop style";
        styles_.AddStil(pop);
    }

    // Both streams keep what earlier calls wrote, so a test that calls this in a loop has to empty
    // the ones it compares before each round.
    int Run(const fs::path& request) { return RunBatchFile(request, services_, files_, out_, err_); }

    testenv::ScopedTempFolder root_;
    Stilliste styles_;
    Kadenzliste cadences_;
    // Members are built in the order they are declared, so this has to stay below styles_ and
    // cadences_, which it is made from.
    ComposeServices services_{styles_, cadences_};
    NotationRequestFiles files_;
    std::ostringstream out_;
    std::ostringstream err_;
};

// Each case makes its own r.xml and then expects the same four things: the no-reply code, no
// r_result.xml beside the request, nothing on the output stream, and a single line on the error
// stream that gives the cause.
TEST_F(BatchRunTest, RequestsWithoutReply) {
    struct Case {
        // Also the name of the folder the case works in, so it has to be unique in the table and
        // usable as a file name.
        const char* name;
        // Gets the path of r.xml, whose folder already exists; doing nothing leaves the request
        // missing.
        std::function<void(const fs::path&)> make;
        // What the line says directly after "varnel: ".
        std::string why;
        std::string detail = {}; // what the line says further on
    };
    // The pipe has no writer, so a plain blocking open for reading would hang the test instead of
    // failing it. The line numbers in the details count from 1 in the text each case writes.
    const Case cases[] = {
        {"missing", [](const fs::path&) {}, "request unreadable"},
        {"a folder", [](const fs::path& p) { fs::create_directories(p); }, "request unreadable"},
        {"a pipe", [](const fs::path& p) { ::mkfifo(p.c_str(), 0600); }, "request unreadable",
         "it is a pipe (FIFO), not a regular file"},
        {"too large",
         [](const fs::path& p) {
             // The file starts as well-formed XML and is then stretched to one byte over the
             // limit, the smallest size that has to be refused. The expected cause is
             // "unreadable", not "not XML", so the size is what decides.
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
        // Emptied for each case, as otherwise the line count below would include the lines of
        // earlier cases.
        out_.str("");
        err_.str("");
        EXPECT_EQ(Run(request), kBatchNoReply);
        EXPECT_FALSE(fs::exists(request.parent_path() / "r_result.xml"));
        EXPECT_EQ(out_.str(), "");
        const std::string err = err_.str();
        // Searching backwards from position 0 can match only at the very start, so this checks a
        // prefix. The rest of the line, such as the path, is left open.
        EXPECT_EQ(err.rfind("varnel: " + c.why, 0), 0u) << err;
        // An empty detail is found at position 0, so cases without one pass here.
        EXPECT_NE(err.find(c.detail), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "one line: " << err;
    }
}

// A folder already has the reply's name, so the file cannot be created whatever the user's
// permissions are. The request itself is valid, yet the run counts as one without a reply.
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
        // An empty text is found in any reply, so the first case checks only the style list.
        const char* keptText; ///< written back in the reply
    };
    const Case cases[] = {
        {"<?xml version=\"1.0\"?>\n<job><!-- list them -->\n<get-harmonization-styles/></job>", ""},
        {"<job>please <get-harmonization-styles/></job>", "please"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        const fs::path request = root_.Path() / "r.xml";
        // Both cases use the same request and reply paths. The second looks for "please", which
        // the first request does not contain, so a reply left over from the first round would
        // fail.
        WriteText(request, c.request);
        // The error stream is not emptied, because it has to stay empty through both rounds.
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

// Only the last extension gives way to the suffix: job.request.xml is answered in
// job.request_result.xml. The exit code tells whether a reply was written, while the error code 1
// and its text appear in the printed line.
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
    // The current directory belongs to the whole process. It is the start folder only while the
    // command line is parsed, and then moves on, so a path resolved any later would be looked for
    // in the wrong place.
    fs::current_path(start);
    const char* const argv[] = {"varnel", "-batch", "jobs/list.xml", "-testmode"};
    RunModes modes = ParseCommandLine(4, argv);
    fs::current_path(root_.Path());

    std::ostringstream out;
    // The options hold a pointer to the stream, so the stream is declared before the application
    // and outlives it.
    StartupOptions options = Options();
    options.outputStream = &out;
    NoApplicationWindows windows;
    // The modes are moved into the application and must not be used here afterwards.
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

/// How the user folder is kept from being used: the folder the program works in instead (empty: the user
/// folder itself), the batch reply's code and text, and the reason the user folder cannot be used.
struct UserFolderCase {
    const char* what;
    // Runs on a fresh home whose documents folder exists. The four paths come in a fixed order and
    // share one type, so the compiler would not notice a swap.
    std::function<void(const fs::path& home, const fs::path& documents, const fs::path& user,
                       const fs::path& program)>
        make;
    // The user folder that the messages name, even when the program works in another folder. With
    // HOME a file there is no documents folder, so that case expects it directly under home.
    std::string wanted; ///< relative to the temporary root
    std::string reason; ///< why it cannot be used
    int code;           ///< of the reply to a composition request
    std::string replyText;
};

class UserFolderTest : public ShellTest {
protected:
    const std::vector<UserFolderCase>& Cases() const { return cases_; }

    /// The composition request of the shipped example with its melody, in a folder of its own.
    fs::path ExampleRequest(const std::string& folder) const {
        // Copying fails if the target file exists, so each call in a test needs a folder name not
        // used before.
        const fs::path jobs = root_.Path() / "work" / folder;
        fs::create_directories(jobs);
        fs::copy_file(SourceData() / "requests" / "chorale-001.brvx", jobs / "chorale-001.brvx");
        fs::copy_file(SourceData() / "requests" / "compose-chorale-001.xml", jobs / "compose.xml");
        return jobs / "compose.xml";
    }

    /// A fresh home with its documents folder, then made as the case says.
    void Prepare(const UserFolderCase& c) {
        // The previous case may have left folders read-only, which would stop the removal below.
        // The program folder is not made anew, so this is also what makes it writable again.
        Mend();
        fs::remove_all(home_);
        fs::create_directories(documents_);
        c.make(home_, documents_, userFolder_, program_);
    }

    /// Puts back what a case made unusable, so that the temporary folder can be removed.
    void Mend() const {
        // Outer folders come before the ones inside them, so that each can be reached when its
        // turn comes. Paths that are missing, or a home that is a file, are skipped, and the error
        // code overloads keep this from throwing.
        for (const fs::path& folder : {home_, documents_, userFolder_, program_}) {
            std::error_code ec;
            if (fs::is_directory(folder, ec)) {
                fs::permissions(folder, fs::perms(0755), ec);
            }
        }
    }

private:
    // The texts contain the temporary root's path, so the table is built with each fixture, after
    // the base class that provides the root. The codes differ by how far the request gets: in the
    // first case the melody is unpacked and the style network is missing (5), in the other two the
    // unpacking already fails (3).
    std::vector<UserFolderCase> cases_ = {
        {"HOME is a file",
         [](const fs::path& home, const fs::path&, const fs::path&, const fs::path&) {
             fs::remove_all(home);
             WriteText(home, "a file");
         },
         "home/varnel lumo 12", "\"" + (root_.Path() / "home").string() + "\" is no folder", 5,
         "missing style network: \"Popstil_d.mm\" of style \"Pop style\": it cannot be read; the user folder "
         "\"" +
             (root_.Path() / "home" / "varnel lumo 12").string() + "\" cannot be used: \"" +
             (root_.Path() / "home").string() + "\" is no folder"},
        {"the documents folder cannot be written, nor the program folder",
         [](const fs::path&, const fs::path& documents, const fs::path&, const fs::path& program) {
             // Mode 0555 still lets the folder be entered and listed, but nothing can be made in
             // it. The program folder is closed too, because it stands in for the user folder and
             // the melody would otherwise be unpacked there.
             fs::permissions(documents, fs::perms(0555));
             fs::permissions(program, fs::perms(0555));
         },
         "home/Documents/varnel lumo 12", "it cannot be made (Permission denied)", 3,
         "brvx file cannot be read: no temporary file could be made in \"" +
             (root_.Path() / "program").string() + "\" to unpack it (Permission denied): the user folder \"" +
             (root_.Path() / "home" / "Documents" / "varnel lumo 12").string() +
             "\" cannot be used: it cannot be made (Permission denied)"},
        {"the user folder cannot be written",
         [](const fs::path&, const fs::path&, const fs::path& user, const fs::path&) {
             // Here the user folder exists, so the program works in it and the failed unpacking
             // names this folder, not the program folder.
             fs::create_directories(user);
             fs::permissions(user, fs::perms(0555));
         },
         "home/Documents/varnel lumo 12", "it cannot be written (Permission denied)", 3,
         "brvx file cannot be read: no temporary file could be made in \"" +
             (root_.Path() / "home" / "Documents" / "varnel lumo 12").string() +
             "\" to unpack it (Permission denied): the user folder \"" +
             (root_.Path() / "home" / "Documents" / "varnel lumo 12").string() +
             "\" cannot be used: it cannot be written (Permission denied)"},
    };
};

// A user folder that cannot be used keeps the codes of a batch reply, and their texts name the user
// folder and why it cannot be used (also when the program folder that stands in for it cannot be
// written either).
TEST_F(UserFolderTest, BatchReplyNamesTheUserFolderAndWhy) {
    ShipCadencesAndCatalogue();
    for (const UserFolderCase& c : Cases()) {
        SCOPED_TRACE(c.what);
        Prepare(c);
        // The position in the table, 0 to 2, names the job folder. This works only because c is a
        // reference into the vector; a copy would have an unrelated address.
        const fs::path request = ExampleRequest(std::to_string(&c - Cases().data()));
        const char* const argv[] = {"varnel", "-batch", "x", "-testmode"};
        RunModes modes = ParseCommandLine(4, argv);
        // The "x" only fills the place after the switch; the real request path is set here.
        modes.requestPath = request.string();
        std::ostringstream out;
        StartupOptions options = Options();
        options.outputStream = &out;
        NoApplicationWindows windows;
        {
            // The inner block ends the application first and this object after it, both before the
            // folders are mended.
            const testenv::ScopedPermissionChecks checks;
            VarnelApplication application(std::move(modes), windows, options);
            application.InitInstance();
            application.ExitInstance(application.GetBatchExitCode());
        }
        Mend();
        const std::string reply = ReadText(request.parent_path() / "compose_result.xml");
        // The closing tag is part of the search, so the whole error text has to match, not just
        // its beginning.
        EXPECT_NE(
            reply.find("<error error-code=\"" + std::to_string(c.code) + "\">" + c.replyText + "</error>"),
            std::string::npos)
            << reply;
    }
}

// In a window run the start says once that the user folder cannot be used, and why.
TEST_F(UserFolderTest, WindowRunSaysSoOnceAtStart) {
    ShipCadencesAndCatalogue();
    for (const UserFolderCase& c : Cases()) {
        SCOPED_TRACE(c.what);
        Prepare(c);
        RecordingWindows windows;
        {
            const testenv::ScopedPermissionChecks checks;
            VarnelApplication application(Modes(false), windows, Options());
            application.InitInstance();
            application.ExitInstance(0);
        }
        Mend();
        // The full stop after the reason is compared too, so the reason has to end the sentence; a
        // box may say more after it.
        const std::string said = "The user folder \"" + (root_.Path() / c.wanted).string() +
                                 "\" cannot be used: " + c.reason + ".";
        std::vector<std::string> texts;
        for (const RecordingWindows::Box& box : windows.boxes) {
            texts.push_back(box.text);
        }
        EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                                [&said](const std::string& text) { return text.rfind(said, 0) == 0; }),
                  1)
            << testing::PrintToString(texts);
        // The first count finds the exact sentence once; this one finds any mention of the user
        // folder. Both being 1 means that no other box repeats it in different words.
        EXPECT_EQ(std::count_if(
                      texts.begin(), texts.end(),
                      [](const std::string& text) { return text.find("user folder") != std::string::npos; }),
                  1)
            << testing::PrintToString(texts);
    }
}

} // namespace
