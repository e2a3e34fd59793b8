// The diagnostic log: exact file bytes, switching, questions, the deferred queue and several writers.
#include "model/log/Log.h"
#include "model/log/LogFormat.h"
#include "platform/ProcessLock.h"
#include "platform/SystemInfo.h"
#include "platform/Version.h"
#include "platform/WholeFile.h"
#include "tests/platform/LockHolder.h"
#include "tests/platform/TestEnvironment.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

LogTime g_time{2024, 3, 5, 14, 7, 9, 45};
LogTime FixedTime() {
    return g_time;
}
// Appears as 0000BEEF in the thread column, which makes whole lines comparable.
unsigned FixedThreadId() {
    return 0xBEEF;
}

/// What the question handler was asked, and what it answers.
struct Question {
    int id;
    std::string text;
    unsigned style;
};
// The handler is a plain function without a context argument, so its record, its script and its
// hook are globals that SetUp clears.
std::vector<Question> g_questions;
std::vector<int> g_answers;
std::function<void()> g_whileAsking;

// Stands in for the message box. The question is recorded first, then the hook runs while the log
// still waits for the answer, and after that the next scripted answer is used up. With none left
// it answers OK, which suits plain notices.
int ScriptedAnswer(int id, const char* text, unsigned style) {
    g_questions.push_back({id, text, style});
    if (g_whileAsking) {
        g_whileAsking();
    }
    if (g_answers.empty()) {
        return kLogAnswerOk;
    }
    const int answer = g_answers.front();
    g_answers.erase(g_answers.begin());
    return answer;
}

// Converts each 16-bit unit on its own into one to three UTF-8 bytes, which is enough for
// characters up to U+FFFF. The bytes E9 00 form 0x00E9 and become C3 A9. A single byte left at the
// end is ignored.
std::string Utf8FromUtf16Le(std::string_view bytes) {
    std::string out;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        // The casts matter: a plain char of 0x80 or more may be negative and would fill the upper
        // bits of the unit.
        const unsigned unit = static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1])
                                                                         << 8;
        if (unit < 0x80) {
            out.push_back(static_cast<char>(unit));
        } else if (unit < 0x800) {
            out.push_back(static_cast<char>(0xC0 | unit >> 6));
            out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | unit >> 12));
            out.push_back(static_cast<char>(0x80 | ((unit >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
        }
    }
    return out;
}

// For ASCII text only, since the upper byte of each unit is written as zero.
std::string Utf16LeFromAscii(std::string_view text) {
    std::string bytes;
    for (char c : text) {
        bytes.push_back(c);
        bytes.push_back('\0');
    }
    return bytes;
}

// Splits at CR LF pairs alone, so a single CR or LF stays inside its line and can be checked.
// Empty lines in the middle are kept, but the final line end adds none: "a\r\n\r\nb\r\n" gives a,
// an empty line and b.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = text.find("\r\n", pos);
        lines.push_back(text.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
        pos = end == std::string::npos ? text.size() : end + 2;
    }
    return lines;
}

// What follows the tag in an entry of level 1 without a source, at the fixed time and thread.
const std::string kPrefix = " | 0000BEEF | 01 |  5 14:07:09.045 |                 |       | ";
// Starts the second and later lines of one message. It covers the tag column too, so nothing is
// put before it.
const std::string kContinuation = "    |          |    |                 |                 |       | ";

class LogTest : public ::testing::Test {
protected:
    // Also called directly by a test that loops, so it must restore the full starting state and
    // not count on a new fixture.
    void SetUp() override {
        std::error_code ec;
        // The form with an error code does not throw when there is no log yet.
        fs::remove(documents_.Path() / "logtest.log", ec);
        ConfigureLog({documents_.Path(), runtime_.Path(), "logtest", &FixedTime, &FixedThreadId});
        SetLogQuestionHandler(nullptr);
        g_time = LogTime{2024, 3, 5, 14, 7, 9, 45};
        g_questions.clear();
        g_answers.clear();
        g_whileAsking = nullptr;
    }

    std::string RawLog() const { return platform::ReadWholeFile(documents_.Path() / "logtest.log").bytes; }
    /// The log as UTF-8 text without its byte-order mark.
    std::string LogText() const {
        const std::string raw = RawLog();
        // The mark is cut off if present and not demanded, so tests that care about it have to
        // look at the raw bytes.
        return Utf8FromUtf16Le(raw.substr(0, 2) == "\xFF\xFE" ? raw.substr(2) : raw);
    }
    std::vector<std::string> LogLines() const { return SplitLines(LogText()); }
    bool LogExists() const { return fs::exists(documents_.Path() / "logtest.log"); }
    // The marker is an empty file: its presence alone carries the meaning.
    void MakeMarker() const { std::ofstream(documents_.Path() / "logtest.on") << ""; }
    bool MarkerExists() const { return fs::exists(documents_.Path() / "logtest.on"); }

    testenv::ScopedTempFolder documents_;
    // Holds the lock and the switch file, apart from the folder of the log and its marker.
    testenv::ScopedTempFolder runtime_;
};

TEST(LogFormatTest, SourceColumn) {
    struct Case {
        std::u16string path;
        std::u16string column;
    };
    const Case cases[] = {
        {u"src\\model\\CVarnelDoc.cpp", u"odel\\CVarnelDoc"}, // extension cut, then the last 15 characters
        {u"/work/main/model/log/LogWrite.cpp", u"el/log/LogWrite"},
        {u"dir\\AVeryLongFileName16.cpp", u"AVeryLongFileName16"}, // 16 or more: the whole name
        {u"dir/Exactly16CharsXX.C", u"Exactly16CharsXX"},
        {u"src/notes.txt", u"src/notes.txt"}, // other extensions stay
        {u"a.b/noext", u"a.b/noext"},         // a dot in the folder is no extension
        {u"plain.cpp", u"plain.cpp"},         // no folder: unchanged
        {u"x/file.", u"x/file."},
        {u"", u""},
    };
    // Both slashes separate folders. Without its extension, src\model\CVarnelDoc is longer than
    // the column, so its last 15 characters odel\CVarnelDoc remain.
    for (const Case& c : cases) {
        EXPECT_EQ(LogSourceColumn(c.path), c.column);
    }
}

TEST_F(LogTest, ExactBytesOfANewLog) {
    SetLoggingActive(true, true);
    // Both kinds of line break split the message, and the continuation lines leave all columns
    // blank.
    LogWrite("VNL", 2, "src\\model\\CVarnelDoc.cpp", 42, "first\r\nsecond\nthird", false);
    // Line number 0 blanks the source column as well, although a path is given. The lone CR stays
    // in the text, and the closing LF produces one empty continuation line.
    LogWrite("VNL", 1, "src\\model\\CVarnelDoc.cpp", 0, "tail\rkept\n", false);
    // A long tag is written in full and pushes the columns to the right. Without a source the line
    // number 7 is not shown either.
    LogWrite("LONGTAG", 3, nullptr, 7, "", false);

    // Asked at run time because the text depends on the machine.
    const std::string os = platform::OperatingSystemDescription();
    const std::string expected =
        "### logtest start Log 05.03.2024 (LogModule version 1.1.2)###\r\n"
        "   " +
        kPrefix + "Version: <unknown>\r\n" + "   " + kPrefix + "Operating System: " + os + "\r\n" +
        "VNL | 0000BEEF | 02 |  5 14:07:09.045 | odel\\CVarnelDoc |    42 | first\r\n" + kContinuation +
        "second\r\n" + kContinuation + "third\r\n" + "VNL" + kPrefix + "tail\rkept\r\n" + kContinuation +
        "\r\n" + "LONGTAG | 0000BEEF | 03 |  5 14:07:09.045 |                 |       | \r\n";
    // The two leading bytes mark the file as little-endian UTF-16 and must occur once, at the very
    // start.
    EXPECT_EQ(RawLog(), "\xFF\xFE" + Utf16LeFromAscii(expected));
}

TEST_F(LogTest, StartingAgainAppendsAHeaderWithoutSecondMark) {
    g_time.day = 17;
    StartLog(false); // no file yet: made with the mark
    StartLog(false);
    const std::string header = "### logtest start Log 17.03.2024 (LogModule version 1.1.2)###\r\n";
    EXPECT_EQ(RawLog(), "\xFF\xFE" + Utf16LeFromAscii(header + header));
    // With true the file is started over, so one header remains instead of three.
    StartLog(true);
    EXPECT_EQ(RawLog(), "\xFF\xFE" + Utf16LeFromAscii(header));
}

TEST_F(LogTest, LoggingOffWritesNothing) {
    SetLogQuestionHandler(&ScriptedAnswer);
    MakeMarker();
    LogWrite("VNL", 1, nullptr, 0, "not written", false);
    // The different ways to write are each tried, since one that opened the file before looking at
    // the switch would leave a log behind.
    LogPrintf("VNL", 1, __FILE__, __LINE__, "%s", "not written");
    LogPrintfNonBlocking("VNL", 1, nullptr, 0, "not written");
    LogTrace("VNL", 1, true, "Function", "text");
    LogShutdown();
    EXPECT_FALSE(IsLoggingActive());
    EXPECT_FALSE(LogExists());

    SetLoggingActive(false, false); // already off: nothing shown, but the marker goes
    EXPECT_TRUE(g_questions.empty());
    EXPECT_FALSE(MarkerExists());
    EXPECT_FALSE(LogExists());
}

TEST_F(LogTest, SwitchingOnAndOff) {
    SetLogQuestionHandler(&ScriptedAnswer);
    SetLoggingActive(true, false);
    EXPECT_TRUE(IsLoggingActive());
    ASSERT_EQ(g_questions.size(), 1u);
    EXPECT_EQ(g_questions[0].id, kIdsLogActive);
    EXPECT_EQ(g_questions[0].text, "Logging active:\r\n" + GetLogFilePath());
    EXPECT_EQ(g_questions[0].style, kLogBoxInformation);
    SetLoggingActive(true, false); // already on: nothing new
    EXPECT_EQ(g_questions.size(), 1u);

    MakeMarker();
    SetLoggingActive(false, false);
    EXPECT_FALSE(IsLoggingActive());
    EXPECT_FALSE(MarkerExists());
    ASSERT_EQ(g_questions.size(), 2u);
    EXPECT_EQ(g_questions[1].id, kIdsLogDeactivated);
    EXPECT_EQ(g_questions[1].text, "Logging deactivated:\r\n" + GetLogFilePath());
    // The notice has to be written while the log is still on, which makes it the last line; the
    // later write must not follow it.
    EXPECT_EQ(LogLines().back(), "LOG" + kPrefix + "Logging deactivated");
    LogWrite("VNL", 1, nullptr, 0, "after", false);
    EXPECT_EQ(LogLines().back(), "LOG" + kPrefix + "Logging deactivated");
}

TEST_F(LogTest, StartUpWithMarkerAsksAndNoSwitchesOff) {
    SetLogQuestionHandler(&ScriptedAnswer);
    MakeMarker();
    // Answers the first question. The notice that follows finds the script empty and gets OK.
    g_answers = {kLogAnswerNo};
    // While the question waits, another process must be able to take the log's lock.
    int childStatus = -1;
    g_whileAsking = [&] {
        g_whileAsking = nullptr;
        const pid_t child = ::fork();
        if (child == 0) {
            // Tries the lock without waiting and reports the result as exit code 0 or 1. If the
            // log kept its lock while the user thinks, other processes writing to the same log
            // would be stuck.
            platform::ProcessLock lock(GetLogMutexName(), runtime_.Path());
            ::_exit(lock.TryLock() ? 0 : 1);
        }
        ::waitpid(child, &childStatus, 0);
    };
    InitLogging(false);
    // Starts as -1 and is checked for a normal exit, so a child that crashed does not pass for one
    // that got the lock.
    EXPECT_TRUE(WIFEXITED(childStatus) && WEXITSTATUS(childStatus) == 0);
    ASSERT_EQ(g_questions.size(), 2u);
    EXPECT_EQ(g_questions[0].id, kIdsLogContinue);
    EXPECT_EQ(g_questions[0].text, "Logging active:\r\n" + GetLogFilePath() + "\r\n\r\nContinue Logging?");
    EXPECT_EQ(g_questions[0].style, kLogBoxQuestion);
    EXPECT_EQ(g_questions[1].id, kIdsLogDeactivated);
    EXPECT_FALSE(IsLoggingActive());
    EXPECT_FALSE(MarkerExists());
    EXPECT_EQ(RawLog().substr(0, 2), "\xFF\xFE");
    const std::vector<std::string> lines = LogLines();
    // Two version lines and the closing notice. There is no start header, because the user
    // declined before a new log was begun, yet the file still opens with its byte-order mark.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "   " + kPrefix + "Version: logtest  " + platform::VarnelVersion());
    EXPECT_EQ(lines[2], "LOG" + kPrefix + "Logging deactivated");
}

TEST_F(LogTest, StartUpWithMarkerContinues) {
    // Without a handler nobody can be asked, and the log then continues as if the answer were yes.
    for (const bool withHandler : {true, false}) {
        // Gives each turn a new log file. It also removes the handler, so the handler has to be
        // set after this call.
        SetUp();
        SetLogQuestionHandler(withHandler ? &ScriptedAnswer : nullptr);
        g_answers = {kLogAnswerYes};
        MakeMarker();
        InitLogging(false);
        EXPECT_TRUE(IsLoggingActive());
        EXPECT_TRUE(MarkerExists());
        LogWrite("VNL", 1, nullptr, 0, "Starting up...", false);
        const std::vector<std::string> lines = LogLines();
        // Header, two version lines and the entry.
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[0], "### logtest start Log 05.03.2024 (LogModule version 1.1.2)###");
        EXPECT_EQ(lines[1], "   " + kPrefix + "Version: logtest  " + platform::VarnelVersion());
        EXPECT_EQ(lines[3], "VNL" + kPrefix + "Starting up...");
        EXPECT_EQ(g_questions.size(), withHandler ? 1u : 0u);
        // Leaves the log switched off for the next turn, which expects InitLogging to switch it
        // on.
        SetLoggingActive(false, true);
    }
}

TEST_F(LogTest, VersionLinesFollowANewVersionModule) {
    ForceLogging(true);
    LogWrite("VNL", 1, nullptr, 0, "one", false);
    // The version lines are due again before the next entry, not at once. That makes seven lines:
    // header, two version lines, one, two version lines, two.
    SetLogVersionModule("libbrvtune", "");
    LogWrite("VNL", 1, nullptr, 0, "two", false);
    const std::vector<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[1], "   " + kPrefix + "Version: <unknown>");
    EXPECT_EQ(lines[4], "   " + kPrefix + "Version: libbrvtune  0.0.0.0");
    EXPECT_EQ(lines[6], "VNL" + kPrefix + "two");
    // Switches off without a closing notice, so the count of lines stays at seven.
    ForceLogging(false);
    LogWrite("VNL", 1, nullptr, 0, "three", false);
    EXPECT_EQ(LogLines().size(), 7u);
}

TEST_F(LogTest, TraceAndPrintfForms) {
    ForceLogging(true);
    // Gets the header and version lines out of the way, so the text after this point holds nothing
    // but the entries under test.
    LogWrite("VNL", 1, nullptr, 0, "version lines come first", false);
    const std::string before = LogText();
    // Entering is drawn as ==> and leaving as <==. Without a text the colon is left out too.
    LogTrace("VNL", 2, true, "CVarnelDoc::Load", nullptr);
    LogTrace("VNL", 2, false, "CVarnelDoc::Load", "done");
    LogTraceW(L"VNL", 2, true, L"Wide", L"text");
    // The arguments are pairs of name and value. A null name drops its pair but does not end the
    // list, so d is still written, and a null value is shown as <NULL>.
    LogTraceValues("VNL", 1, true, "F", "a", "1", nullptr, "skipped", "c", nullptr, "d", "4");
    LogTraceFourInts("VNL", 1, false, "G", "w", 1, "x", -2, "y", 3, "z", 4);
    LogTraceIntAndValue("VNL", 1, true, "H", "n", 5, "s", "five");
    LogTracePrintf("VNL", 1, true, "I", "%d%%", 50);
    LogPrintfW(L"VNL", 1, nullptr, 0, L"%ls %d \u00e9", L"wide", 7);
    // Longer than an entry may be: 5000 of the 6000 characters are kept and the rest is cut off.
    LogPrintf("VNL", 1, nullptr, 0, "%s", std::string(6000, 'x').c_str());
    const char* const noFormat = nullptr;
    // A null format still gives an entry, with an empty text.
    LogPrintf("VNL", 1, nullptr, 0, noFormat);
    const std::vector<std::string> lines = SplitLines(LogText().substr(before.size()));
    const std::string p = "VNL | 0000BEEF | 02 |  5 14:07:09.045 |                 |       | ";
    const std::string q = "VNL" + kPrefix;
    const std::vector<std::string> expected = {
        p + "==>CVarnelDoc::Load",
        p + "<==CVarnelDoc::Load: done",
        p + "==>Wide:text",
        q + "==>F: a=1, c=<NULL>, d=4",
        q + "<==G: w=1, x=-2, y=3, z=4",
        q + "==>H: n=5, s=five",
        q + "==>I: 50%",
        q + "wide 7 \u00e9",
        q + std::string(5000, 'x'),
        q,
    };
    EXPECT_EQ(lines, expected);
}

// The parameter tells who holds the lock: true for another process, false for another thread of
// this one. Both cases must defer the write.
class DeferredWriteTest : public LogTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DeferredWriteTest, WriteUnderAHeldLockAppearsLaterMarked) {
    ForceLogging(true);
    LogWrite("VNL", 1, nullptr, 0, "before", false);
    {
        testenv::LockHolder holder(GetParam() ? testenv::LockHolder::Where::kOtherProcess
                                              : testenv::LockHolder::Where::kOtherThread,
                                   GetLogMutexName(), runtime_.Path());
        // Without this the test could pass an undisturbed write off as a deferred one.
        ASSERT_TRUE(holder.Holds());
        // The clock moves on between the two writes, so the line shows whether a deferred entry
        // keeps the time at which it was queued.
        g_time.second = 10;
        LogPrintfNonBlocking("VNL", 1, nullptr, 0, "deferred %d", 1);
        // The call has returned, but the file still ends with the old entry.
        EXPECT_EQ(LogLines().back(), "VNL" + kPrefix + "before");
    }
    g_time.second = 11;
    // The next ordinary write first empties the queue and then adds its own line, which keeps the
    // entries in the order of their calls.
    LogWrite("VNL", 1, nullptr, 0, "direct", false);
    const std::vector<std::string> lines = LogLines();
    ASSERT_GE(lines.size(), 2u);
    // The M in front of the day marks an entry that was written later than it was made, and the
    // second is 10, not 11.
    EXPECT_EQ(lines[lines.size() - 2],
              "VNL | 0000BEEF | 01 |M 5 14:07:10.045 |                 |       | deferred 1");
    EXPECT_EQ(lines.back(), "VNL | 0000BEEF | 01 |  5 14:07:11.045 |                 |       | direct");
}

INSTANTIATE_TEST_SUITE_P(HeldBy, DeferredWriteTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& holder) {
                             return holder.param ? "OtherProcess" : "OtherThread";
                         });

TEST_F(LogTest, DeferredEntriesAreWrittenAtShutdownAndAtExit) {
    ForceLogging(true);
    {
        testenv::LockHolder holder(testenv::LockHolder::Where::kOtherThread, GetLogMutexName(),
                                   runtime_.Path());
        LogPrintfNonBlocking("VNL", 1, nullptr, 0, "queued");
    }
    // No further write follows, so the shutdown itself has to empty the queue.
    LogShutdown();
    EXPECT_EQ(LogLines().back(), "VNL | 0000BEEF | 01 |M 5 14:07:09.045 |                 |       | queued");

    // A child queues an entry while this process holds the lock, then ends: its exit writes the entry.
    platform::ProcessLock lock(GetLogMutexName(), runtime_.Path());
    // Taken before the fork, so the child cannot write its entry directly.
    lock.Lock();
    int toParent[2];
    // The child sends a byte once its entry is queued. Without that signal the check below could
    // run too early and prove nothing.
    ASSERT_EQ(::pipe(toParent), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        LogPrintfNonBlocking("VNL", 1, nullptr, 0, "queued at exit");
        char byte = 'Q';
        // Must be exit and not _exit, because the queue is emptied by the handlers that run at a
        // normal exit.
        std::exit(::write(toParent[1], &byte, 1) == 1 ? 0 : 1);
    }
    char byte = 0;
    ASSERT_EQ(::read(toParent[0], &byte, 1), 1);
    // The child's entry exists by now but must not have reached the file while the lock is held.
    EXPECT_EQ(LogLines().back(), "VNL | 0000BEEF | 01 |M 5 14:07:09.045 |                 |       | queued");
    // Has to come before the wait: the child needs the lock to write its entry on the way out.
    lock.Unlock();
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(LogLines().back(),
              "VNL | 0000BEEF | 01 |M 5 14:07:09.045 |                 |       | queued at exit");
    ::close(toParent[0]);
    ::close(toParent[1]);
}

TEST_F(LogTest, TwoProcessesLeaveEveryLineIntact) {
    SetLoggingActive(true, true);
    // Written before the fork, so the header and version lines are in the file and neither child
    // adds its own.
    LogWrite("VNL", 1, nullptr, 0, "parent", false);
    constexpr int kLines = 1000;
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        children[c] = ::fork();
        ASSERT_GE(children[c], 0);
        if (children[c] == 0) {
            for (int i = 0; i < kLines; ++i) {
                LogPrintf("VNL", 1, nullptr, 0, "child %d line %d", c, i);
            }
            ::_exit(0);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const std::vector<std::string> lines = LogLines();
    // Header, two version lines and the parent's entry, then 1000 lines from each child: 2004 in
    // all.
    ASSERT_EQ(lines.size(), 4u + 2 * kLines);
    EXPECT_EQ(lines[3], "VNL" + kPrefix + "parent");
    // The order in which the two children take turns is not fixed, so lines are counted by their
    // text instead of compared by position.
    std::map<std::string, int> seen;
    for (std::size_t i = 4; i < lines.size(); ++i) {
        ++seen[lines[i]];
    }
    for (int c = 0; c < 2; ++c) {
        for (int i = 0; i < kLines; ++i) {
            // A lost line counts 0 and a doubled one 2, while a torn or mixed line matches no
            // expected text and leaves its own at 0.
            EXPECT_EQ(seen["VNL" + kPrefix + "child " + std::to_string(c) + " line " + std::to_string(i)], 1);
        }
    }
}

TEST_F(LogTest, NamesAndPaths) {
    EXPECT_EQ(GetLogProgramName(), "logtest");
    EXPECT_EQ(GetLogFilePath(), (documents_.Path() / "logtest.log").string());
    EXPECT_EQ(GetLogMarkerFilePath(), (documents_.Path() / "logtest.on").string());
    EXPECT_EQ(GetDocumentsFolder(), documents_.Path().string());
    EXPECT_EQ(GetLogAtomName(), "brevant_log_active_logtest");
    EXPECT_EQ(GetLogMutexName(), "brevant_logmutex_logtest");
    // The title is the file name without folder and extension, for both kinds of slash. A bare
    // name without a folder falls back to brevant_program.
    EXPECT_EQ(GetModuleTitle("/usr/bin/varnel"), "varnel");
    EXPECT_EQ(GetModuleTitle("C:\\Program Files\\varnel.exe"), "varnel");
    EXPECT_EQ(GetModuleTitle("varnel"), "brevant_program");
    int major = 0, minor = 0, patch = 0;
    GetLogModuleVersion(major, minor, patch);
    // 1 * 100 + 1 * 10 + 2, the 1.1.2 that the start header shows.
    EXPECT_EQ(major * 100 + minor * 10 + patch, 112);

    // The switch is a file beside the lock, shared with every process of the program name.
    EXPECT_TRUE(AddLogAtom());
    // The second call finds the switch already set and answers false.
    EXPECT_FALSE(AddLogAtom());
    EXPECT_TRUE(fs::exists(runtime_.Path() / "brevant_log_active_logtest"));
}

} // namespace
