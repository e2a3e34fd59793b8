// Tests of the hand-over to the notation program: the version search in fake key stores, the file
// name, the messages to a running program, and the command with a script standing in for the program.
#include "exchange/handover/NotationHandOver.h"
#include "platform/KeyStore.h"
#include "tests/exchange/ExportFixture.h"
#include "tests/exchange/NotationFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// Binary mode keeps the bytes as stored, so two readings can be compared for equality. A file that
// cannot be opened gives an empty string, not an error.
std::string Contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// Records what the hand-over asks of a running program's windows; window 7 runs when `running`.
class FakeWindows : public NotationProgramWindows {
public:
    // Logs the class name before answering, so a search that finds nothing still shows in `calls`.
    // The answer 0 means no window, on which SendToNotationProgram returns false and sends
    // nothing.
    NotationWindow FindTopLevelWindow(const std::string& windowClass) override {
        calls.push_back("find " + windowClass);
        return running ? 7 : 0;
    }
    // Prints the code as eight hex digits, so both halves can be read off: 0x4256000A becomes
    // "4256000A". The data are copied by length, which keeps a zero byte inside the logged text.
    // The same `closeAnswer` is returned whatever the code, not for the close message alone.
    std::intptr_t SendCopyData(NotationWindow window, std::uint32_t code, std::string_view data) override {
        char text[16];
        std::snprintf(text, sizeof text, "%08X", code);
        calls.push_back("send " + std::to_string(window) + " " + text + " '" + std::string(data) + "'");
        return closeAnswer;
    }
    // Children are numbered from 101 in list order, and the walk stops as soon as the visitor
    // returns false. For the titles Other, Choral, Choral the first match is therefore 102, and a
    // visitor that stops there does not see 103.
    void
    EnumerateChildWindows(NotationWindow,
                          const std::function<bool(NotationWindow, const std::string&)>& visit) override {
        NotationWindow child = 100;
        for (const std::string& title : children) {
            if (!visit(++child, title)) {
                break;
            }
        }
    }
    void CloseAndWait(NotationWindow child) override { calls.push_back("close " + std::to_string(child)); }
    void BringToForeground(NotationWindow window) override {
        calls.push_back("front " + std::to_string(window));
    }

    // True by default, so the command tests send messages to a window; a test that wants the
    // script started sets it to false first.
    bool running = true;
    // After an answer of 0 version 8.0 gets the extra 0x0007 message; with 1 that message is left
    // out.
    std::intptr_t closeAnswer = 0;
    Strings children;
    Strings calls;
};

// Gives a test two key stores kept in files under its root folder, and a program file for the
// version keys to point at. A store is emptied by deleting its file, which the tests do between
// cases.
class HandOverTest : public NotationTest {
protected:
    HandOverTest() : user_(root_ / "user.ini"), system_(root_ / "system.ini") {
        exe_ = root_ / "brevant";
        // The search turns down a path whose file cannot be opened, so this file has to exist even
        // though these tests do not start it.
        std::ofstream(exe_) << "#!/bin/sh\n";
        fs::permissions(exe_, fs::perms::owner_all);
    }

    std::string VersionKey(const std::string& version) const {
        return std::string(kNotationProgramKey) + "\\" + version;
    }
    /// A version subkey with an ExePath (none when null) and a window class.
    void Install(platform::KeyStore& store, const std::string& version, const char* exePath,
                 const char* windowClass = nullptr) {
        // A failed ASSERT leaves this helper, not the calling test, which runs on with the failure
        // recorded. The key is created before any value, so a version without ExePath is still
        // there to be met by the search.
        ASSERT_TRUE(store.CreateKey(VersionKey(version)));
        if (exePath != nullptr) {
            ASSERT_TRUE(store.SetValue(VersionKey(version), "ExePath", exePath));
        }
        if (windowClass != nullptr) {
            ASSERT_TRUE(store.SetValue(VersionKey(version), "WndClass", windowClass));
        }
    }
    // The outputs start as "unset" and -1, so a test can tell a window class that was set to empty
    // from one that was not touched. Callers pass pointers just for the outputs they check.
    std::string Find(std::string* windowClass = nullptr, double* version = nullptr) {
        std::string foundClass = "unset";
        double foundVersion = -1;
        const std::string path = FindNotationProgram(Roots(), foundClass, foundVersion);
        if (windowClass != nullptr) {
            *windowClass = foundClass;
        }
        if (version != nullptr) {
            *version = foundVersion;
        }
        return path;
    }
    // The user's store stands first, and this order decides between equal versions and between
    // problems of one kind. The pointers lead to members of the fixture, so the result must not
    // outlive it.
    NotationProgramRoots Roots() const { return {&user_, &system_}; }
    std::string Exe() const { return exe_.string(); }

    platform::KeyStore user_;
    platform::KeyStore system_;
    fs::path exe_;
};

// A name qualifies as a number of at least 1, standing alone or followed by a hyphen and any text:
// "1-2-3" gives 1 and "12-" gives 12. A letter or blank right after the number disqualifies it, as
// in "9a" and "8.0 ". A second dot just ends the reading, so "1.2.3" gives 1.2.
TEST(NotationProgramVersionTest, QualifyingNames) {
    struct Case {
        const char* name;
        double version; ///< -1: does not qualify
    };
    const Case cases[] = {{"7.5", 7.5}, {"8.0-beta", 8.0}, {"x9", -1}, {"10", 10},  {"0.9", -1},
                          {"-1", -1},   {"1.2.3", 1.2},    {"9a", -1}, {"12-", 12}, {"", -1},
                          {"8.0 ", -1}, {"1-2-3", 1},      {"9.", 9}};
    for (const Case& c : cases) {
        const std::optional<double> version = ParseNotationProgramVersion(c.name);
        if (c.version < 0) {
            EXPECT_FALSE(version.has_value()) << c.name;
        } else {
            ASSERT_TRUE(version.has_value()) << c.name;
            // Compared with the tolerance of a float, so the result does not hang on the last
            // digits of the parsed double.
            EXPECT_FLOAT_EQ(static_cast<float>(*version), static_cast<float>(c.version)) << c.name;
        }
    }
}

// Versions compare as numbers: 10 beats 8.0 and 7.5, although as text "10" would sort before both.
// The subkey x9 is passed over despite its working program. As long as some version is usable, the
// problem of another one is not shown.
TEST_F(HandOverTest, TheHighestUsableVersionWins) {
    Install(user_, "7.5", Exe().c_str(), "Old");
    Install(user_, "8.0-beta", Exe().c_str(), "Beta");
    Install(user_, "x9", Exe().c_str(), "X");
    // A second program file lets the returned path tell 10 from the others. Versions 7.5 and 8.0
    // share one file, so between those two the window class and the number decide.
    const fs::path newest = root_ / "brevant10";
    std::ofstream(newest) << "ten";
    Install(user_, "10", newest.c_str(), "Ten");
    std::string windowClass;
    double version = 0;
    EXPECT_EQ(Find(&windowClass, &version), newest.string());
    EXPECT_EQ(windowClass, "Ten");
    EXPECT_DOUBLE_EQ(version, 10);
    EXPECT_TRUE(presenter_.shown.empty());
    // Just the value goes; the subkey 10 stays and is still met by the search, which must then
    // fall back to the next lower usable version.
    ASSERT_TRUE(user_.DeleteValue(VersionKey("10"), "ExePath"));
    EXPECT_EQ(Find(&windowClass, &version), Exe()) << "10 lacks its program: 8.0 it is";
    EXPECT_EQ(windowClass, "Beta");
    EXPECT_DOUBLE_EQ(version, 8.0);
    EXPECT_TRUE(presenter_.shown.empty());
}

// A later version replaces the best so far only when it is strictly higher. With 8.0 in both
// stores the user's stays, because that store is searched first; 8.1 in the system's store then
// wins despite coming later.
TEST_F(HandOverTest, BothStoresAreSearchedAndTheFirstOfEqualVersionsStays) {
    const fs::path other = root_ / "other";
    std::ofstream(other) << "x";
    Install(system_, "8.0", other.c_str(), "System");
    std::string windowClass;
    EXPECT_EQ(Find(&windowClass), other.string()) << "the system's store alone";
    EXPECT_EQ(windowClass, "System");
    // Installed without a window class: the expected result is an empty class, neither the "unset"
    // that Find starts with nor the class of the system's 8.0.
    Install(user_, "8.0", Exe().c_str());
    EXPECT_EQ(Find(&windowClass), Exe()) << "the user's store comes first";
    EXPECT_EQ(windowClass, "") << "no WndClass";
    Install(system_, "8.1", other.c_str(), "System");
    EXPECT_EQ(Find(), other.string()) << "a higher version in the system's store";
}

// The problems have a rank, and the one message shown is the worst met over both stores. A problem
// replaces an earlier one only if it ranks higher, so on a tie the first stays.
TEST_F(HandOverTest, WithoutAProgramTheWorstProblemIsTold) {
    const std::string prefix = "Cannot start brevant\r\n\r\n";
    struct Case {
        const char* what;
        std::function<void()> setUp;
        std::string text;
    };
    // The first six cases run from the mildest problem to the worst: no key, no program key, no
    // valid version, no ExePath, a blank ExePath, a file that cannot be opened. The last two
    // settle ties.
    const Case cases[] = {
        {"no key stores at all", [] {}, prefix + "Cannot open registry key: Software"},
        {"the maker's key without the program's", [this] { user_.CreateKey("Software\\brevant-software"); },
         prefix + "brevant is either not installed or\r\nnot listed in the registry"},
        {"no version that qualifies",
         [this] { user_.CreateKey(std::string(kNotationProgramKey) + "\\beta"); },
         prefix + "Cannot find a valid version of brevant"},
        {"a version without ExePath", [this] { Install(user_, "8.0", nullptr); },
         prefix + "Cannot read registry value: ExePath"},
        {"a blank ExePath is worse",
         [this] {
             // The user's store, searched first, has the milder problem and the system's the worse
             // one. The text expected is the system's, so rank goes before the order of the
             // stores.
             Install(user_, "8.0", nullptr);
             Install(system_, "9.0", "");
         },
         prefix + "Exe-path for brevant is blank"},
        {"a file that is not there is worst",
         [this] {
             Install(user_, "9.0", "/nonexistent/brevant");
             Install(user_, "8.0", "");
         },
         prefix + "Program file cannot be opened: \r\n/nonexistent/brevant"},
        {"a folder is no program file", [this] { Install(user_, "9.0", root_.c_str()); },
         prefix + "Program file cannot be opened: \r\n" + root_.string()},
        {"of two problems of one kind in one store the first met is told",
         [this] {
             // The lower version is installed first and its path is the one told, so between equal
             // problems the version number plays no part.
             Install(user_, "8.0", "/nonexistent/first");
             Install(user_, "9.0", "/nonexistent/second");
         },
         prefix + "Program file cannot be opened: \r\n/nonexistent/first"},
        {"of two problems of one kind in both stores the user's is told",
         [this] {
             Install(user_, "8.0", "/nonexistent/user");
             Install(system_, "9.0", "/nonexistent/system");
         },
         prefix + "Program file cannot be opened: \r\n/nonexistent/user"},
    };
    for (const Case& c : cases) {
        // Both stores must be empty before `setUp` runs, or versions of the case before would
        // still be found. Removing a file that is not there is no error, which the first case
        // relies on.
        fs::remove(root_ / "user.ini");
        fs::remove(root_ / "system.ini");
        presenter_.shown.clear();
        c.setUp();
        EXPECT_EQ(Find(), "") << c.what;
        // One message even though the search goes through two stores: the problems are gathered
        // and shown once at the end.
        ASSERT_EQ(presenter_.shown.size(), 1u) << c.what;
        EXPECT_EQ(presenter_.shown[0], c.text) << c.what;
    }
}

TEST_F(HandOverTest, AStoreWrittenByHandAsTheReadmeShows) {
    // The section names the whole path, and the keys above 8.0 have no sections of their own. The
    // search opens the path key by key, so those keys must count as present because a deeper one
    // is.
    std::ofstream(root_ / "system.ini")
        << "[Software\\brevant-software\\brevant\\8.0]\nExePath=" << Exe() << "\n";
    EXPECT_EQ(Find(), Exe());
}

// The error names the first key that is missing, not the whole path: of Software\a\b\c the store
// has Software\a, so it says b and not c. A null store fails at the first key like a store that
// holds nothing.
TEST_F(HandOverTest, OpeningAPathGoesKeyByKey) {
    user_.CreateKey("Software\\a");
    RegistryKey key;
    std::string error;
    EXPECT_EQ(OpenRegistryPath(&user_, "Software\\a", key, error), 0);
    EXPECT_EQ(key.path, "Software\\a");
    EXPECT_NE(OpenRegistryPath(&user_, "Software\\a\\b\\c", key, error), 0);
    EXPECT_EQ(error, "Cannot open registry key: b");
    EXPECT_NE(OpenRegistryPath(nullptr, "Software", key, error), 0);
    EXPECT_EQ(error, "Cannot open registry key: Software");
}

TEST(HandOverFileNameTest, TitleWithoutItsExtension) {
    struct Case {
        const char* title;
        const char* name;
    };
    // One extension is taken off, in capitals or not, so "a.vrn.vrn" keeps its inner one. A title
    // with nothing left becomes Temp. In "../x" the second dot and the slash turn into
    // underscores, giving ".__x", so a title cannot lead out of the hand-over's folder.
    const Case cases[] = {{"Choral.vrn", "Choral.brvx"}, {"CHORAL.VRN", "CHORAL.brvx"},
                          {"Choral", "Choral.brvx"},     {"", "Temp.brvx"},
                          {".vrn", "Temp.brvx"},         {"a.vrn.vrn", "a.vrn.brvx"},
                          {"My Song", "My Song.brvx"},   {"../x", ".__x.brvx"},
                          {"a/b.vrn", "a_b.brvx"}};
    for (const Case& c : cases) {
        EXPECT_EQ(MakeHandOverFileName(c.title), c.name) << c.title;
    }
}

TEST(HandOverMessagesTest, ChildTitlesMatchExactly) {
    EXPECT_TRUE(FindChildByTitleProc("Choral.brvx", "Choral.brvx"));
    EXPECT_FALSE(FindChildByTitleProc("choral.brvx", "Choral.brvx"));
    EXPECT_FALSE(FindChildByTitleProc("Choral.brvx - 1", "Choral.brvx"));
    // A title of 120 letters matches a wanted name of 99, so 99 characters are what remains of a
    // long title when the two are compared.
    const std::string longTitle(120, 'a');
    EXPECT_TRUE(FindChildByTitleProc(longTitle, std::string(99, 'a')))
        << "titles are read up to 100 characters";
}

// Pins the two ways of closing a file already open before the new one is sent. Version 8.0 is
// asked by message to close it by name; with 7.9 the child windows are searched and the matching
// one is closed. The open message with the full path comes after the close in both, since it is to
// load the new contents.
TEST(HandOverMessagesTest, CodesSentToARunningProgram) {
    const fs::path file = "/home/anna/varnel/_brevant/Choral.brvx";
    // The upper half of the message codes as hex digits; the lower half picks the command, such as
    // 000A for the close by name and 0001 for the open.
    const std::string family = "4256";
    struct Case {
        const char* what;
        double version;
        bool running;
        std::intptr_t closeAnswer;
        Strings children;
        bool handed;
        Strings calls;
    };
    const Case cases[] = {
        {"no program runs", 8.0, false, 0, {}, false, {"find Cls"}},
        {"8.0: close by name, then 0x0007 after an answer of 0, then open",
         8.0,
         true,
         0,
         {},
         true,
         {"find Cls", "send 7 " + family + "000A 'Choral.brvx'", "send 7 " + family + "0007 ''",
          "send 7 " + family + "0001 '" + file.string() + "'"}},
        {"8.0 answering the close: no 0x0007",
         8.0,
         true,
         1,
         {},
         true,
         {"find Cls", "send 7 " + family + "000A 'Choral.brvx'",
          "send 7 " + family + "0001 '" + file.string() + "'"}},
        {"7.9: the child titled with the file name is closed, the window comes to the front",
         7.9,
         true,
         0,
         {"Other.brvx", "Choral.brvx", "Choral.brvx"},
         true,
         {"find Cls", "close 102", "send 7 " + family + "0001 '" + file.string() + "'", "front 7"}},
        {"7.9 without such a child",
         7.9,
         true,
         0,
         {"Other.brvx"},
         true,
         {"find Cls", "send 7 " + family + "0001 '" + file.string() + "'", "front 7"}},
    };
    for (const Case& c : cases) {
        // A fresh fake for each case, so `calls` starts empty and the whole list can be compared,
        // order included.
        FakeWindows windows;
        windows.running = c.running;
        windows.closeAnswer = c.closeAnswer;
        windows.children = c.children;
        EXPECT_EQ(SendToNotationProgram(windows, "Cls", file, c.version), c.handed) << c.what;
        // The data carry their terminating zero; shown here without it.
        for (std::string& call : windows.calls) {
            // The zero stands just before the closing quote, so data of a lone zero end up as ''.
            // One zero is removed per call; a second would stay and fail the comparison.
            const std::size_t zero = call.find('\0');
            if (zero != std::string::npos) {
                call.erase(zero, 1);
            }
        }
        EXPECT_EQ(windows.calls, c.calls) << c.what;
    }
}

/// The command with a script registered as the program.
class HandOverCommandTest : public HandOverTest {
protected:
    HandOverCommandTest() {
        // Four voices with one whole note each, 48 units long and so exactly one bar. Voices 0 and
        // 1 share one line and voices 2 and 3 another, which suits the usual layout of two staves.
        for (int v = 0; v < 4; ++v) {
            Note(v, 0, v < 2 ? 8 : 20, 48);
        }
        Bars(48, 48);
        // The hand-over's file name comes from the title, which is the file's name in capitals
        // without its extension. This is why `Written` expects CHORAL.brvx for Choral.vrn.
        doc->SetPathName((root_ / "Choral.vrn").string(), false);
        script_ = root_ / "program.sh";
        // The script writes its own path, its arguments and its working folder, one per line, to
        // record.tmp and then renames it. WaitForRecord looks for the final name, so it cannot
        // read a record that is half written.
        std::ofstream(script_) << "#!/bin/sh\n{ printf '%s\\n' \"$0\" \"$@\"; pwd; } > '"
                               << (root_ / "record.tmp").string() << "'\nmv '"
                               << (root_ / "record.tmp").string() << "' '" << (root_ / "record").string()
                               << "'\n";
        fs::permissions(script_, fs::perms::owner_all);
        Install(user_, "8.0", script_.c_str(), "BrevantMain");
    }

    NotationHandOverContext Context() { return {Roots(), &windows_, root_ / "user"}; }
    fs::path Written() const { return root_ / "user" / "_brevant" / "CHORAL.brvx"; }
    // Polls up to 200 times at 50 ms, so for about ten seconds. If no record turns up, the stream
    // does not open and the list is empty, which fails the caller's comparison instead of hanging
    // the test.
    Strings WaitForRecord() {
        const fs::path record = root_ / "record";
        for (int k = 0; k < 200 && !fs::exists(record); ++k) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        std::ifstream in(record);
        Strings lines;
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }
    // Needs the unzip command on the machine; -p sends the member to standard output, so nothing
    // is unpacked to disk.
    static std::string ScoreXml(const fs::path& file) {
        return RunCommand("unzip -p '" + file.string() + "' score.xml");
    }

    FakeWindows windows_;
    fs::path script_;
};

TEST_F(HandOverCommandTest, TheProgramIsStartedOnTheFileInTheUserFolder) {
    windows_.running = false;
    OnToBrevant(*doc, Context());
    // Three lines: the script, the file as its single argument, and the user folder as working
    // folder. Waiting here also makes sure that the program was started before the file is
    // examined.
    EXPECT_EQ(WaitForRecord(), (Strings{script_.string(), Written().string(), (root_ / "user").string()}));
    // The name of the two-voice staff is also the beginning of the three-voice one, so finding it
    // proves little alone; the second check rules out the other layout.
    EXPECT_NE(ScoreXml(Written()).find("Sopran / Alt"), std::string::npos);
    EXPECT_EQ(ScoreXml(Written()).find("Sopran / Alt / Tenor"), std::string::npos) << "two staves";
    EXPECT_TRUE(presenter_.shown.empty());
}

TEST_F(HandOverCommandTest, ARunningProgramGetsTheFileInstead) {
    OnToBrevant(*doc, Context());
    // Four calls because the fake answers 0 to the close: find, close by name, 0x0007, open.
    ASSERT_EQ(windows_.calls.size(), 4u);
    EXPECT_EQ(windows_.calls[0], "find BrevantMain");
    EXPECT_TRUE(fs::exists(Written()));
    // A script started by mistake would need a moment to leave its record, so its absence means
    // something only after a pause.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(fs::exists(root_ / "record")) << "nothing was started";
}

TEST_F(HandOverCommandTest, FiguredBassAsksForTheLayout) {
    windows_.running = false;
    doc->SetFunktionDisplayMode(CVarnelDoc::kFiguredBass);
    presenter_.answers = {kIdCancel};
    OnToBrevant(*doc, Context());
    ASSERT_EQ(presenter_.shown.size(), 1u);
    EXPECT_EQ(presenter_.shown[0],
              "Figured bass is active.\nDo you want to export Soprano, Alto and Tenor into one "
              "line?\n(on No: export to SA TB as usual)");
    // The layout is asked before anything is written, so Cancel leaves no file behind. The second
    // run therefore finds no file to replace and needs a single answer.
    EXPECT_FALSE(fs::exists(Written())) << "Cancel writes nothing";
    presenter_.answers = {kIdYes};
    OnToBrevant(*doc, Context());
    EXPECT_EQ(WaitForRecord().size(), 3u);
    EXPECT_NE(ScoreXml(Written()).find("Sopran / Alt / Tenor"), std::string::npos) << "three on one";
}

TEST_F(HandOverCommandTest, AProgramThatCannotStartIsReported) {
    windows_.running = false;
    // The script stays readable, so the search still accepts it, but without the right to execute
    // it the start fails and the system's own text is shown.
    fs::permissions(script_, fs::perms::owner_read | fs::perms::owner_write);
    OnToBrevant(*doc, Context());
    ASSERT_EQ(presenter_.shown.size(), 1u);
    EXPECT_EQ(presenter_.shown[0], "Cannot start brevant\r\n\r\nPermission denied");
    EXPECT_TRUE(fs::exists(Written())) << "the file was written before the start";
}

// A score that is not written is not handed over: the notation program would open whatever an earlier
// hand-over of the same title left there, as if it were this score.
TEST_F(HandOverCommandTest, AScoreThatIsNotWrittenIsNotHandedOver) {
    const struct {
        const char* what;
        bool refusedScore; ///< a score the three-on-one layout refuses; else the file's place is a folder
    } cases[] = {{"the file cannot be written", false}, {"refused on one staff", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears whatever the case before put there, which may be a folder in the file's place,
        // together with any record of an earlier hand-over.
        fs::remove_all(root_ / "user" / "_brevant");
        windows_.calls.clear();
        presenter_.shown.clear();
        if (c.refusedScore) {
            // Triplet eighths over sixteenths: columns of a unit, which no written value holds.
            doc = std::make_unique<CVarnelDoc>();
            doc->OnNewDocument();
            doc->SetPathName((root_ / "Choral.vrn").string(), false);
            // The triplets start at 0, 4 and 8 and the sixteenths at 0, 3, 6 and 9. Put on one
            // staff they give a column from 3 to 4, one unit or 1/48 long. All voices add up to
            // the same 12 units.
            for (int k = 0; k < 3; ++k) {
                Note(0, 0, 8, 4);
            }
            doc->SetTriplet(0, 0, 2, true);
            for (int k = 0; k < 4; ++k) {
                Note(1, 0, 6, 3);
                Note(2, 0, 14, 3);
            }
            Note(3, 0, 20, 12);
            Bars(12, 12);
            doc->SetFunktionDisplayMode(CVarnelDoc::kFiguredBass);
            // Yes to the layout question, and to replacing the file there (not the hand-over's own).
            presenter_.answers = {kIdYes, kIdYes};
            fs::create_directories(Written().parent_path());
            std::ofstream(Written()) << "an earlier hand-over";
        } else {
            presenter_.answers = {kIdYes}; // to replacing what is there
            fs::create_directories(Written());
        }
        OnToBrevant(*doc, Context());
        // The refused score brings the layout question, the replace question and the writer's
        // message; the folder brings the last two.
        ASSERT_EQ(presenter_.shown.size(), c.refusedScore ? 3u : 2u) << "the writer says why";
        EXPECT_NE(presenter_.shown.back().find("CHORAL.brvx"), std::string::npos) << presenter_.shown.back();
        EXPECT_TRUE(windows_.calls.empty()) << "the program is not told";
        // Yes to replacing the file is not enough to lose it: when the score is refused, the
        // earlier contents are still there.
        if (c.refusedScore) {
            std::ifstream in(Written());
            std::string text;
            std::getline(in, text);
            EXPECT_EQ(text, "an earlier hand-over");
        }
    }
}

// The hand-over's file is the program's own while it is as the hand-over left it: a later hand-over of
// the same title replaces it without a question. A file of that name that it did not write, or that
// changed since (saved from the notation program), is replaced only after Yes; after No nothing is
// written and the program is not told.
TEST_F(HandOverCommandTest, AFileOfItsNameIsReplacedUnaskedOnlyWhenTheHandOverLeftIt) {
    const std::string question = Written().string() + "\nexists already. Would you like to replace the file?";
    OnToBrevant(*doc, Context());
    OnToBrevant(*doc, Context());
    EXPECT_TRUE(presenter_.shown.empty()) << "its own file, twice";
    ASSERT_TRUE(fs::exists(Written()));

    // Clears messages and calls first, so the checks after it see this one hand-over. The answer
    // is set even where no question is expected; a No then makes an unexpected question harmless
    // to the file but visible in `shown`.
    const auto handOverAnswering = [&](int answer) {
        presenter_.shown.clear();
        presenter_.answers = {answer};
        windows_.calls.clear();
        OnToBrevant(*doc, Context());
    };
    const auto usersFile = [&] {
        std::ofstream(Written(), std::ios::trunc) << "saved from the notation program";
    };
    usersFile();
    handOverAnswering(kIdNo);
    EXPECT_EQ(presenter_.shown, Strings{question});
    EXPECT_EQ(Contents(Written()), "saved from the notation program");
    EXPECT_TRUE(windows_.calls.empty()) << "the program is not told";
    handOverAnswering(kIdYes);
    EXPECT_EQ(presenter_.shown, Strings{question});
    EXPECT_NE(Contents(Written()), "saved from the notation program");
    EXPECT_FALSE(windows_.calls.empty());
    // Replacing after Yes makes the file the hand-over's own again, so the next run asks nothing
    // although No is waiting.
    handOverAnswering(kIdNo);
    EXPECT_TRUE(presenter_.shown.empty()) << "its own file again";

    // The file as the hand-over left it, but a record that is damaged, too big or not a file, or that
    // names another state of the file, or a link in the file's place (to the file the hand-over wrote):
    // nothing vouches for the file, and it is not replaced unasked.
    const fs::path record = Written().parent_path() / ".handed-over";
    const fs::path elsewhere = root_ / "elsewhere.brvx";
    // The damaged record begins with a zero byte, so its length is given; without it the string
    // would be empty.
    const struct {
        const char* what;
        std::function<void()> spoil;
    } spoilt[] = {
        {"damaged record",
         [&] { std::ofstream(record, std::ios::trunc) << std::string("\0\xff\t\n\t\t", 6); }},
        {"huge record", [&] { std::ofstream(record, std::ios::trunc) << std::string(300 * 1024, 'x'); }},
        {"record is a folder",
         [&] {
             // A folder cannot be created while a file has that name, so the record goes first.
             fs::remove(record);
             fs::create_directories(record);
         }},
        {"another state", [&] { std::ofstream(record, std::ios::trunc) << "CHORAL.brvx\t31\t0\n"; }},
        {"a link in its place",
         [&] {
             // The contents read through the link are exactly those the hand-over wrote, so what
             // must be noticed is the link itself.
             fs::rename(Written(), elsewhere);
             fs::create_symlink(elsewhere, Written());
         }},
    };
    for (const auto& c : spoilt) {
        SCOPED_TRACE(c.what);
        // The record may be a folder after the case before, hence remove_all. Removing the file
        // when it is a link takes away the link alone; its target is removed separately.
        fs::remove_all(record);
        fs::remove(elsewhere);
        fs::remove(Written());
        handOverAnswering(kIdNo); // writes the file and its record afresh
        ASSERT_TRUE(presenter_.shown.empty());
        c.spoil();
        // Read after the spoiling, so the comparison covers the last run alone.
        const std::string before = Contents(Written());
        handOverAnswering(kIdNo);
        EXPECT_EQ(presenter_.shown, Strings{question});
        EXPECT_EQ(Contents(Written()), before);
        EXPECT_TRUE(windows_.calls.empty());
    }
}

TEST_F(HandOverCommandTest, NoProgramWritesNothing) {
    // The one registered version goes with this file. The program is looked up before anything is
    // written, so not even the folder is created.
    fs::remove(root_ / "user.ini");
    OnToBrevant(*doc, Context());
    ASSERT_EQ(presenter_.shown.size(), 1u);
    EXPECT_FALSE(fs::exists(root_ / "user" / "_brevant"));
}

} // namespace
