// The application's start-up and shutdown: first-run copy, the order of the steps in interactive and
// batch runs, cadences and catalogue with their messages, the recent-file list, arguments, libraries.
#include "document/NoteClipboard.h"
#include "platform/Assert.h"
#include "platform/Folders.h"
#include "platform/IniFile.h"
#include "platform/KeyStore.h"
#include "platform/WholeFile.h"
#include "shell/startup/FirstRunCopy.h"
#include "tests/platform/TestEnvironment.h"
#include "tests/shell/ShellFixture.h"
#include "view/layout/DrawScore.h"

#include <algorithm>

namespace {

using namespace shelltest;

/// A shipped data folder: Example with a subfolder, networks, fugue templates; no Demo.
void ShipExamples(const fs::path& data) {
    // Four files in three folders, seven entries in all;
    // FirstRunCopyFlushesToDiskOnceForAllItsFiles counts on these numbers. Example has a second
    // level so that a copy that does not go into subfolders is noticed.
    WriteText(data / "Example" / "one.vrn", "score one");
    WriteText(data / "Example" / "more" / "two.vrn", "score two");
    WriteText(data / "networks" / "net.net", "network");
    WriteText(data / "fugenschemata.xml", "<templates new/>");
}

// Lists folders as well as files, relative to the given folder, so an unexpected empty folder
// shows up too. A folder that does not exist gives an empty list, because the error_code
// constructor then yields the end iterator instead of throwing. The list is sorted because
// directory iteration has no fixed order; names with a leading dot come before letters.
std::vector<std::string> FilesBelow(const fs::path& folder) {
    std::vector<std::string> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        files.push_back(fs::relative(it->path(), folder).string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Tests that look only at what a run leaves behind (files, log, window calls) go through Run.
// Tests that look at the application between start-up and shutdown build their own and call
// InitInstance and ExitInstance themselves.
class StartupTest : public ShellTest {
protected:
    /// One whole run: start-up and shutdown.
    bool Run(bool batch, RecordingWindows& windows) {
        // The application is local, so its destructor has also run by the time the caller looks at
        // the files.
        VarnelApplication application(Modes(batch), windows, Options());
        // A batch run returns false here even when nothing went wrong, as the table in
        // WindowStepsRunOnlyInAnInteractiveRun shows. Callers must not read the result of a batch
        // run as a failure; the shutdown is run in either case.
        const bool started = application.InitInstance();
        application.ExitInstance(0);
        return started;
    }
};

TEST_F(StartupTest, FirstRunMakesTheUserFolderAndCopiesTheShippedData) {
    ShipExamples(data_);
    RecordingWindows windows;
    // A batch run is enough here, since the copying of the shipped data does not depend on any
    // window. The result is ignored because it is false in batch mode.
    Run(true, windows);

    // Beside the copies, the settings: the main frame wrote its working folder, the user folder where
    // the start-up left the current directory.
    // And the lock file that the start's reading of the style catalogue takes.
    EXPECT_EQ(FilesBelow(userFolder_),
              (std::vector<std::string>{"Example", "Example/more", "Example/more/two.vrn", "Example/one.vrn",
                                        "fugenschemata.xml", "networks", "networks/.Stilliste.lock",
                                        "networks/net.net", "varnel.ini"}));
    EXPECT_EQ(platform::GetProfileString(userFolder_ / "varnel.ini", "Files", "Working Dir", ""),
              userFolder_.string());
    EXPECT_EQ(ReadText(userFolder_ / "Example" / "more" / "two.vrn"), "score two");
    EXPECT_FALSE(fs::exists(userFolder_ / "Demo")) << "no Demo is shipped, and that is no error";
    EXPECT_FALSE(LogHas("Copy failed"));
    EXPECT_TRUE(LogHas("Copy " + (data_ / "Example").string() + " to " + (userFolder_ / "Example").string()));
}

TEST_F(StartupTest, LaterRunRecopiesOnlyEmptyFoldersAndNeverOverwritesTemplates) {
    ShipExamples(data_);
    RecordingWindows first;
    Run(true, first);
    // The user emptied Example, changed networks and kept an older template file.
    fs::remove_all(userFolder_ / "Example");
    // The folder has to be there and empty: this is the case of a user who cleared it, which the
    // start answers by copying the shipped files again.
    fs::create_directory(userFolder_ / "Example");
    // The shipped net goes and an own one comes, so networks is changed but not empty. The next
    // start must then leave it alone and not bring net.net back.
    fs::remove(userFolder_ / "networks" / "net.net");
    WriteText(userFolder_ / "networks" / "own.net", "own");
    WriteText(userFolder_ / "fugenschemata.xml", "<templates old/>");

    RecordingWindows second;
    Run(true, second);

    EXPECT_EQ(ReadText(userFolder_ / "Example" / "one.vrn"), "score one");
    EXPECT_TRUE(fs::exists(userFolder_ / "Example" / "more" / "two.vrn"));
    // net.net stays away because own.net keeps the folder from counting as empty. The decision is
    // made for the folder as a whole, not for each missing file.
    EXPECT_EQ(FilesBelow(userFolder_ / "networks"), (std::vector<std::string>{".Stilliste.lock", "own.net"}));
    EXPECT_EQ(ReadText(userFolder_ / "fugenschemata.xml"), "<templates old/>");

    // A networks folder the user emptied of everything but the lock file of the style catalogue, which
    // the program made and left, counts as empty: it gets the shipped styles again.
    fs::remove(userFolder_ / "networks" / "own.net");
    RecordingWindows third;
    Run(true, third);
    EXPECT_EQ(FilesBelow(userFolder_ / "networks"), (std::vector<std::string>{".Stilliste.lock", "net.net"}));
}

TEST_F(StartupTest, FirstRunCopyFlushesToDiskOnceForAllItsFiles) {
    ShipExamples(data_);
    // This test calls the copy functions directly and starts no application, so neither varnel.ini
    // nor the lock file of the style catalogue appears in the count below.
    const fs::path user = root_.Path() / "user";
    // The checks use the difference from this value, so flushes made earlier in the same process
    // do not matter.
    const unsigned long before = platform::DiskSyncCount();
    // The result tells whether something was copied and a flush is therefore due. Without the
    // ASSERT the flush count below would be checked for a copy that never happened.
    ASSERT_TRUE(CopyFirstRunData(data_, user));
    EXPECT_EQ(platform::DiskSyncCount(), before) << "the copies themselves flush nothing";
    FlushFirstRunCopies(user);
    EXPECT_EQ(platform::DiskSyncCount() - before, 1u) << "four files, one flush";
    // Four files and the folders Example, Example/more and networks: 4 + 3 = 7 entries.
    EXPECT_EQ(FilesBelow(user).size(), 7u);

    // The second call finds the folders filled and the template file in place, so it has nothing
    // to do and says so with false.
    EXPECT_FALSE(CopyFirstRunData(data_, user)) << "nothing copied, nothing to flush";
}

TEST_F(StartupTest, FailedCopyLeavesNoPartialFileAndIsLogged) {
    WriteText(data_ / "score.vrn", "content");
    const fs::path target = root_.Path() / "target";
    // A folder in the way: the finished copy cannot be renamed over it.
    WriteText(target / "score.vrn" / "inside", "x");

    EXPECT_FALSE(CopyFileContents(data_ / "score.vrn", target / "score.vrn"));
    // The second way to fail: the source is missing. Its target other.vrn must not be created, not
    // even as an empty file.
    EXPECT_FALSE(CopyFileContents(data_ / "missing.vrn", target / "other.vrn"));

    // Just the folder in the way and the file in it. A temporary file left from the first copy, or
    // an other.vrn from the second, would show up in this list.
    EXPECT_EQ(FilesBelow(target), (std::vector<std::string>{"score.vrn", "score.vrn/inside"}));
    // The expected text stops right after the path, so the reason that follows in the log line is
    // left open. The two failures differ in their wording: the first could not save the target,
    // the second could not open the source.
    EXPECT_TRUE(LogHas("Copy failed: cannot save \"" + (target / "score.vrn").string()));
    EXPECT_TRUE(LogHas("Copy failed: cannot open \"" + (data_ / "missing.vrn").string()));
}

TEST_F(StartupTest, LinksAreNotFollowed) {
    WriteText(data_ / "Example" / "one.vrn", "score one");
    // This link points back to the folder it lies in. A copy that followed it would go down into
    // loop/loop/loop without coming to an end.
    fs::create_directory_symlink(data_ / "Example", data_ / "Example" / "loop");
    fs::create_symlink(data_ / "Example" / "one.vrn", data_ / "Example" / "link.vrn");

    CopyFolder(data_ / "Example", root_.Path() / "copy");

    // The links are left out altogether: they are neither copied as links nor replaced by the
    // content they point to.
    EXPECT_EQ(FilesBelow(root_.Path() / "copy"), std::vector<std::string>{"one.vrn"});
    // A missing folder counts as empty, just like one that exists without content.
    EXPECT_TRUE(IsFolderEmpty(root_.Path() / "missing"));
    EXPECT_FALSE(IsFolderEmpty(root_.Path() / "copy"));
}

TEST_F(StartupTest, WindowStepsRunOnlyInAnInteractiveRun) {
    ShipCadencesAndCatalogue();
    struct Case {
        const char* name;
        bool batch;
        int askAssociation; ///< stored "AskAssocFile", -1 none
        bool mainWindowOk;
        bool started;
        std::vector<std::string> calls;
    };
    // The second case differs from the first in the stored 0 alone, which drops AskFileAssociation
    // and nothing else. A main window that fails ends the start after its first step.
    // CloseHelpWindows is in all four lists because it belongs to ExitInstance, which the loop
    // calls even when InitInstance returned false.
    const Case cases[] = {
        {"interactive",
         false,
         -1,
         true,
         true,
         {"CreateMainWindow", "CreateStyleWindows", "ShowPicture", "ClosePicture", "AskFileAssociation",
          "CheckForUpdate", "CloseHelpWindows"}},
        {"never ask again",
         false,
         0,
         true,
         true,
         {"CreateMainWindow", "CreateStyleWindows", "ShowPicture", "ClosePicture", "CheckForUpdate",
          "CloseHelpWindows"}},
        {"main window fails", false, -1, false, false, {"CreateMainWindow", "CloseHelpWindows"}},
        {"batch", true, -1, true, false, {"CloseHelpWindows"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one user folder. Without this the AskAssocFile=0 of the second case
        // would still be in varnel.ini for the later ones.
        fs::remove_all(userFolder_);
        if (c.askAssociation >= 0) {
            WriteText(userFolder_ / "varnel.ini",
                      "[Display]\nAskAssocFile=" + std::to_string(c.askAssociation) + "\n");
        }
        RecordingWindows windows;
        windows.mainWindowOk = c.mainWindowOk;
        VarnelApplication application(Modes(c.batch), windows, Options());

        EXPECT_EQ(application.InitInstance(), c.started);
        EXPECT_EQ(application.App().IsBatchMode(), c.batch);
        // The core main frame exists in every mode while the window is made; a batch run and a
        // failed window leave none behind.
        EXPECT_EQ(application.GetMainFrame() != nullptr, c.started);
        // Both must name the same frame, and both must be null after a batch run or a failed
        // window; a pointer left in only one of them would be caught here.
        EXPECT_EQ(application.App().GetMainFrame(), application.GetMainFrame());
        if (!c.batch) {
            // The fake noted the frame at the moment CreateMainWindow was called. This holds in
            // the failing case too, where the frame is gone again by now.
            EXPECT_NE(windows.frameAtMainWindow, nullptr);
        }
        // The exit code is handed through unchanged. A 7 shows this, where a 0 could also be a
        // fixed result.
        EXPECT_EQ(application.ExitInstance(7), 7);
        EXPECT_EQ(windows.calls, c.calls);
        EXPECT_TRUE(windows.boxes.empty());
    }
}

TEST_F(StartupTest, LogTellsTheStartUpAndTheShutdownInOrder) {
    ShipCadencesAndCatalogue();
    RecordingWindows windows;
    Run(false, windows);

    const std::string log = ReadLog();
    const char* lines[] = {
        "| Starting up...\r\n",      "| Current working directory: ", "| Failed to load libdorsk.so",
        "| ...starting up done\r\n", "| Brvtune closed\r\n",          "| Application ended\r\n"};
    std::size_t at = 0;
    // Each search starts where the last text was found, so a text that occurs only before its
    // predecessor is not found and the order is checked along with the presence.
    for (const char* line : lines) {
        const std::size_t found = log.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << log;
        // Two searches go back from the text: one for the last line break, one for the last line
        // break followed by the tag. They meet at the same position only if this very line begins
        // with the tag; a tag on an earlier line gives a smaller position.
        EXPECT_EQ(log.rfind("\nVNL | ", found), log.rfind('\n', found)) << line << " carries the tag VNL";
        at = found;
    }
}

TEST_F(StartupTest, StartUpSendsFailedChecksToTheLog) {
    // A debug build stops at a failed check before any hook runs; the hook the start-up installs is
    // what a release build calls, so it is called here directly.
    SetVarnelAssertHook(nullptr);
    ShipCadencesAndCatalogue();
    RecordingWindows windows;
    VarnelApplication application(Modes(false), windows, Options());
    ASSERT_TRUE(application.InitInstance());
    const VarnelAssertHook hook = GetVarnelAssertHook();
    ASSERT_NE(hook, nullptr);
    hook("count > 0", "engine/Example.cpp", 42);
    application.ExitInstance(0);

    const std::string log = ReadLog();
    const std::size_t found = log.find("| Check failed: count > 0\r\n");
    ASSERT_NE(found, std::string::npos) << log;
    // Cuts out the line from its start up to and including the bar where the message begins. With
    // the line break at 100 and the bar at 140, it takes 40 characters from 101, thus 101 to 140.
    const std::string line = log.substr(log.rfind('\n', found) + 1, found - log.rfind('\n', found));
    // Searching backwards from position 0 can match at the very start only, so this tests that the
    // line begins with the tag.
    EXPECT_EQ(line.rfind("VNL | ", 0), 0U) << line;
    // The log column shows the source path without its .cpp and the line number padded with blanks
    // on the left. A change of the column layout has to be followed here.
    EXPECT_NE(line.find("engine/Example |    42 "), std::string::npos) << line;
}

TEST_F(StartupTest, CadencesBesideTheDataInTheParentOrNowhere) {
    struct Case {
        const char* name;
        const char* cadenceFolder; ///< relative to the root; null: no cadence file anywhere
        bool batch;
        bool loaded;
        const char* dataFolderEnd;
        bool box;
        bool errorLine;
    };
    // The start looks in the given folder data/inner first and then in its parent. Once it has
    // gone to the parent it stays there, even if nothing is found, so the last two cases end in
    // data/inner/../ as well. The message goes to a box in an interactive run and to the error
    // stream in a batch run.
    const Case cases[] = {
        {"beside", "data/inner/cadences", false, true, "data/inner/", false, false},
        {"parent", "data/cadences", false, true, "data/inner/../", false, false},
        {"nowhere", nullptr, false, false, "data/inner/../", true, false},
        {"nowhere in batch", nullptr, true, false, "data/inner/../", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the cadence file of the case before; otherwise the "nowhere" cases would still
        // find the one in the parent.
        fs::remove_all(data_);
        fs::create_directories(data_ / "inner");
        if (c.cadenceFolder != nullptr) {
            fs::create_directories(root_.Path() / c.cadenceFolder);
            fs::copy_file(SourceData() / "cadences" / "Kadenz.txt",
                          root_.Path() / c.cadenceFolder / "Kadenz.txt");
        }
        // The error stream is shared by the cases, so a message from one would count for the next.
        errors_.str("");
        RecordingWindows windows;
        StartupOptions options = Options();
        options.programDataFolder = data_ / "inner";
        VarnelApplication application(Modes(c.batch), windows, options);
        application.InitInstance();

        EXPECT_EQ(application.GetKadenzliste().geladen, c.loaded ? 1 : 0);
        // Compared as text, not as a path: the folder keeps its trailing slash and the unresolved
        // "..", and other code that appends a file name to it gets exactly this form.
        EXPECT_EQ(application.App().GetProgramDataFolder(), (root_.Path() / c.dataFolderEnd).string());
        // Looks for the one message among the boxes instead of counting them, because no style
        // catalogue is shipped here and an interactive start reports that in a box of its own.
        const bool boxShown = std::any_of(windows.boxes.begin(), windows.boxes.end(), [](const auto& box) {
            return box.text == "Cadences could not be read!" && box.style == 48;
        });
        EXPECT_EQ(boxShown, c.box);
        EXPECT_EQ(errors_.str().find("varnel: Cadences could not be read!\n") != std::string::npos,
                  c.errorLine);
        if (c.box) {
            // A box is logged as well, with its style number in the tag: style 48 gives MsgBox48.
            EXPECT_TRUE(LogHas("| MsgBox48: Cadences could not be read!\r\n"));
        }
        application.ExitInstance(0);
    }
}

TEST_F(StartupTest, MissingCatalogueGivesTheMessageAndTheTwoFallbackStyles) {
    fs::create_directories(data_ / "cadences");
    // With the cadences in place their message does not come, so the single box expected below can
    // only be the one about the style list.
    fs::copy_file(SourceData() / "cadences" / "Kadenz.txt", data_ / "cadences" / "Kadenz.txt");
    RecordingWindows windows;
    VarnelApplication application(Modes(false), windows, Options());
    application.InitInstance();

    ASSERT_EQ(windows.boxes.size(), 1u);
    EXPECT_EQ(windows.boxes[0].text,
              "Style list file could not be loaded! Only the standard files are used.");
    EXPECT_EQ(windows.boxes[0].style, 48u);
    const Stilliste& styles = application.GetStilliste();
    ASSERT_EQ(styles.GetCount(), 2);
    EXPECT_EQ(styles.GetAt(0).name, "Jazz style");
    EXPECT_EQ(styles.GetAt(1).name, "Pop style");
    application.ExitInstance(0);
}

TEST_F(StartupTest, ShippedCatalogueIsLoadedFromTheUserFolder) {
    ShipCadencesAndCatalogue();
    RecordingWindows windows;
    VarnelApplication application(Modes(false), windows, Options());
    application.InitInstance();

    EXPECT_TRUE(windows.boxes.empty());
    EXPECT_GE(application.GetStilliste().FindStil("Pop style"), 0);
    // The folder carries a trailing slash, which a plain path comparison would not show.
    EXPECT_EQ(application.GetStilliste().GetNetworksFolder(), (userFolder_ / "networks").string() + "/");
    EXPECT_TRUE(fs::exists(userFolder_ / "networks" / "Stilliste.txt"));
    // Addresses are compared, not contents: the composing services must refer to the application's
    // own lists, so that a change to a list is seen on both sides.
    EXPECT_EQ(&application.GetComposeServices().stilliste, &application.GetStilliste());
    EXPECT_EQ(&application.GetComposeServices().kadenzliste, &application.GetKadenzliste());
    application.ExitInstance(0);
}

// A style import that was killed while it replaced a net is put back at the start; where a net cannot go
// back (a folder stands in its place now), the start says which net and where its original is, and
// what the user can do, and leaves that original alone.
TEST_F(StartupTest, ImportThatCannotBePutBackIsNamedAtTheStart) {
    ShipCadencesAndCatalogue();
    const fs::path networks = userFolder_ / "networks";
    // The id of a process that has already ended. A record with this id belongs to an import that
    // can no longer be running, which is what lets the start take it up.
    const std::string pid = std::to_string(testenv::EndedProcessId());
    const fs::path target = networks / "hfd_A.net";
    const fs::path kept = networks / ("hfd_A.net.import-kept.tmp." + pid + ".0");
    // An empty catalogue that exists brings no message of its own, so the one box expected below
    // is about the import.
    WriteText(networks / "Stilliste.txt", "");
    WriteText(kept, "the user's net");
    // Writing a file below hfd_A.net makes a folder of that name, and a folder cannot be replaced
    // by the kept file.
    WriteText(target / "inside.txt", "in the way");
    // The record names paths with their blanks written "%20".
    const auto word = [](const fs::path& path) {
        std::string text = path.string();
        // Each search goes on from the place just replaced. This ends because "%20" holds no blank
        // itself; "a b c" becomes "a%20b c" and then "a%20b%20c".
        for (std::size_t at = text.find(' '); at != std::string::npos; at = text.find(' ', at)) {
            text.replace(at, 1, "%20");
        }
        return text;
    };
    // The record of one replacement: the net, the temporary file it was to be replaced from, which
    // does not exist here, and the kept original. Header, process id and the closing "end" must be
    // there, or the record counts as cut short, as in the next test.
    WriteText(networks / (".files." + pid + ".1.import"),
              "varnel file set 1\nprocess - " + pid + " -\nfolder " + word(networks) + "\nreplace " +
                  word(target) + " " + word(target) + ".import.tmp." + pid + ".2 0 0 " + word(kept) +
                  "\nend\n");
    RecordingWindows windows;
    Run(false, windows);
    ASSERT_EQ(windows.boxes.size(), 1u);
    EXPECT_EQ(windows.boxes[0].text,
              "A style import that ended part-way could not be put back: \"" + target.string() +
                  "\" (a folder stands there now; its original is now \"" + kept.string() +
                  "\"); where something else stands in an original's place, both are "
                  "kept: keep what you need of the two and remove the other; the next "
                  "start tries again.");
    EXPECT_EQ(windows.boxes[0].style, 48u);
    EXPECT_EQ(ReadText(kept), "the user's net");

    // The user clears the way as the message asked. The next start then finishes the job from the
    // same record, without a box, and moves the original back rather than copying it, so the kept
    // file is gone afterwards.
    fs::remove_all(target);
    RecordingWindows next;
    Run(false, next);
    EXPECT_TRUE(next.boxes.empty());
    EXPECT_EQ(ReadText(target), "the user's net");
    EXPECT_FALSE(fs::exists(kept));
}

// A record of an import that cannot be read (here cut short) is named once at the start, with what the
// user can do; the original it may keep stays, also at the next start.
TEST_F(StartupTest, RecordThatCannotBeReadIsNamedAtTheStart) {
    ShipCadencesAndCatalogue();
    const fs::path networks = userFolder_ / "networks";
    const std::string pid = std::to_string(testenv::EndedProcessId());
    const fs::path kept = networks / ("hfd_A.net.import-kept.tmp." + pid + ".0");
    const fs::path record = networks / (".files." + pid + ".1.import");
    WriteText(networks / "Stilliste.txt", "");
    WriteText(kept, "the user's net");
    // Ends after the process line: no folder, no replacement, no "end". The record therefore says
    // nothing about which files the import had touched.
    WriteText(record, "varnel file set 1\nprocess - " + pid + " -\n");
    // The second round starts from what the first one left. It gets the same message because the
    // start removes neither the record nor the kept file.
    for (int run = 0; run < 2; ++run) {
        RecordingWindows windows;
        Run(false, windows);
        ASSERT_EQ(windows.boxes.size(), 1u);
        // A result of 0 means the box begins with this text; the middle part, up to the passage
        // checked next, is left open.
        EXPECT_EQ(
            windows.boxes[0].text.find("A style import that ended part-way is left as it was: the record \"" +
                                       record.string() + "\" cannot be read: it is cut short; "),
            0u)
            << windows.boxes[0].text;
        // The record names no file, so both names in this passage must come from the folder: the
        // kept file is recognised by the process id in its name, and the net is what stands before
        // ".import-kept".
        EXPECT_NE(windows.boxes[0].text.find("the originals its process kept are \"" + kept.string() +
                                             "\" (the original of \"" + (networks / "hfd_A.net").string() +
                                             "\"): put back by hand what you need of them, then remove the "
                                             "record \"" +
                                             record.string() + "\"."),
                  std::string::npos)
            << windows.boxes[0].text;
        EXPECT_EQ(ReadText(kept), "the user's net");
    }
}

TEST_F(StartupTest, RecentFilesKeepTheFourNewestAcrossTwoRuns) {
    {
        RecordingWindows windows;
        VarnelApplication application(Modes(true), windows, Options());
        application.InitInstance();
        // After e.vrn the list is e, d, c, b, as a.vrn has dropped out. Adding b.vrn again moves
        // it to the front instead of listing it twice, which gives b, e, d, c.
        for (const char* path : {"/s/a.vrn", "/s/b.vrn", "/s/c.vrn", "/s/d.vrn", "/s/e.vrn", "/s/b.vrn"}) {
            application.App().AddToRecentFileList(path);
        }
        application.ExitInstance(0);
    }
    RecordingWindows windows;
    // A new application, made after the first one was destroyed, so the list can only have come
    // back from storage.
    VarnelApplication application(Modes(true), windows, Options());
    application.InitInstance();
    ASSERT_NE(application.GetRecentFiles(), nullptr);
    EXPECT_EQ(application.GetRecentFiles()->Paths(),
              (std::vector<std::string>{"/s/b.vrn", "/s/e.vrn", "/s/d.vrn", "/s/c.vrn"}));
    EXPECT_TRUE(fs::exists(platform::RegistryFile()));
    // The registry file lies below the test's own root, so the made-up paths do not end up in the
    // settings of whoever runs the tests.
    EXPECT_EQ(platform::RegistryFile(), root_.Path() / "config" / "varnel" / "registry.ini");
    application.ExitInstance(0);
}

TEST_F(StartupTest, RelativeArgumentsAreTakenFromTheStartDirectory) {
    RecordingWindows windows;
    RunModes modes = Modes(false);
    modes.startDirectory = root_.Path() / "start";
    // One of each kind: plain name, option, absolute path, path with a subfolder, and empty. The
    // relative ones get the start directory in front; the option, the absolute path and the empty
    // argument must come through unchanged.
    modes.arguments = {"score.vrn", "-x", "/abs/a.vrn", "sub/b.vrn", ""};
    modes.requestPath = "request.xml";
    VarnelApplication application(modes, windows, Options());
    application.InitInstance();

    const fs::path start = root_.Path() / "start";
    EXPECT_EQ(application.Modes().arguments,
              (std::vector<std::string>{(start / "score.vrn").string(), "-x", "/abs/a.vrn",
                                        (start / "sub/b.vrn").string(), ""}));
    EXPECT_EQ(application.Modes().requestPath, (start / "request.xml").string());
    // The start changes the current directory to the user folder. A relative argument resolved
    // after that would point there and not to where the user typed it, which is why the start
    // directory is carried in the run modes.
    EXPECT_EQ(fs::current_path(), userFolder_);
    EXPECT_EQ(application.App().GetIniPath(), (userFolder_ / "varnel.ini").string());
    application.ExitInstance(0);
}

TEST_F(StartupTest, WithoutDocumentsFolderEverythingStaysInTheProgramFolder) {
    // A file where the user folder would be: the platform answers with the program folder.
    WriteText(userFolder_, "in the way");
    fs::remove(program_ / "libbrvtune.so"); // the fixture's own; a batch run only reports it missing
    ShipExamples(data_);
    RecordingWindows windows;
    VarnelApplication application(Modes(true), windows, Options());
    application.InitInstance();

    // The user folder and the program folder are now the same, so a first-run copy would put the
    // examples next to the program.
    EXPECT_EQ(application.App().GetUserFolder(), program_.string());
    EXPECT_EQ(FilesBelow(program_), std::vector<std::string>{"varnel.ini"})
        << "nothing is copied into the program folder; only the settings live there";
    application.ExitInstance(0);
}

TEST_F(StartupTest, SupportLibraryIsLoadedByAbsolutePathFromTheProgramFolder) {
    const fs::path library = program_ / "libdorsk.so";
    struct Case {
        const char* name;
        bool present;
        const char* logged;
    };
    // The order matters: the library copied in for the second case stays in the program folder, so
    // "missing" has to run first.
    const Case cases[] = {
        {"missing", false, "| Failed to load libdorsk.so. Path was: "},
        {"present", true, "| libdorsk.so loaded from "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.present) {
            // Any loadable library stands in for it here.
            fs::copy_file(VARNEL_SHARED_FIXTURE, library, fs::copy_options::overwrite_existing);
        }
        RecordingWindows windows;
        VarnelApplication application(Modes(true), windows, Options());
        application.InitInstance();
        // The path is set in both cases, also when loading failed, and it is absolute, so the
        // search order of the system's loader plays no part.
        EXPECT_EQ(application.GetSupportLibraryPath(), library.string());
        EXPECT_TRUE(LogHas(c.logged + library.string() + "\r\n"));
        application.ExitInstance(0);
        EXPECT_FALSE(application.GetSupportLibrary().IsOpen());
    }
}

TEST_F(StartupTest, ShutdownEmptiesTheNoteClipboardAndClearsTheLoadedFlag) {
    RecordingWindows windows;
    VarnelApplication application(Modes(true), windows, Options());
    application.InitInstance();
    // The clipboard is shared by the whole process and outlives the application, so it is filled
    // here to make the emptying at shutdown visible.
    GetNoteClipboard().span = 48;
    GetNoteClipboard().slots[0].voice = 0;
    GetNoteClipboard().slots[0].notes.emplace_back(3, 0, 10, 12, false, 0);
    // Set by hand, so that the false after ExitInstance is a real change and not the value it had
    // all along.
    application.SetTuneLibraryLoaded(true);

    application.ExitInstance(0);

    EXPECT_FALSE(application.IsTuneLibraryLoaded());
    EXPECT_EQ(GetNoteClipboard().span, 0);
    EXPECT_EQ(GetNoteClipboard().slots[0].voice, NoteClipboard::kEmpty);
    EXPECT_TRUE(GetNoteClipboard().slots[0].notes.empty());
}

TEST_F(StartupTest, StartUpRegistersTheLayoutPassAndRecordsTheInstallation) {
    RecordingWindows windows;
    // Remembered for the comparison at the end: once the application in the inner block is
    // destroyed, the layouter must be this one again.
    ScoreLayouter* before = GetScoreLayouter();
    {
        VarnelApplication application(Modes(true), windows, Options());
        application.InitInstance();
        EXPECT_NE(dynamic_cast<WindowlessScoreLayouter*>(GetScoreLayouter()), nullptr);
        // Opened from the file while the application still runs, which shows that the installation
        // folder is written at start-up and not only at shutdown.
        const platform::KeyStore registry(platform::RegistryFile());
        EXPECT_EQ(registry.GetValue("Software\\varnel", "InstallDir"), program_.string());
        application.ExitInstance(0);
    }
    EXPECT_EQ(GetScoreLayouter(), before) << "the layout pass is unregistered with the application";
}

TEST_F(StartupTest, ThePatternLibraryIsRegisteredFromStartUpToShutdown) {
    RecordingWindows windows;
    // Nothing may be registered by an earlier test, or the null checks further down would prove
    // nothing about this application.
    ASSERT_EQ(GetBegleitpatternliste(), nullptr);
    {
        VarnelApplication application(Modes(true), windows, Options());
        application.InitInstance();
        EXPECT_EQ(GetBegleitpatternliste(), &application.GetPatternLibrary());
        EXPECT_TRUE(application.GetPatternLibrary().IsEmpty()) << "loaded by the command, not at start-up";
        Begleitpattern pattern;
        pattern.id = "loaded";
        // The library is empty after a start, so a pattern has to go in before the shutdown can be
        // seen to empty it.
        application.GetPatternLibrary().Add(pattern);
        application.ExitInstance(0);
        EXPECT_EQ(GetBegleitpatternliste(), nullptr);
        EXPECT_TRUE(application.GetPatternLibrary().IsEmpty());
    }
    {
        // An application destroyed without its shutdown leaves nothing registered either.
        VarnelApplication application(Modes(true), windows, Options());
        // No ExitInstance on purpose: the end of the block runs the destructor alone, and that
        // must take the registration back, as the global pointer would otherwise point to a
        // destroyed library.
        application.InitInstance();
    }
    EXPECT_EQ(GetBegleitpatternliste(), nullptr);
}

TEST_F(StartupTest, StartUpResetsTheComposingStateAndTakesTheTestSwitch) {
    RecordingWindows windows;
    RunModes modes = Modes(false);
    modes.testMode = true;
    VarnelApplication application(modes, windows, Options());
    // This and the next three settings are made before InitInstance, each with a value other than
    // the one expected afterwards, so that the checks show a reset and not mere starting values.
    application.SetTrainingRunning(1);
    application.SetTrainingStyle("Old");
    application.GetComposeServices().fermataWarningOff = true;
    application.App().SetMelodyVoice(3);

    application.InitInstance();

    EXPECT_TRUE(application.App().IsTestMode());
    EXPECT_EQ(application.GetTrainingRunning(), 0);
    EXPECT_EQ(application.GetTrainingStyle(), "");
    EXPECT_FALSE(application.GetComposeServices().fermataWarningOff);
    EXPECT_EQ(application.App().GetMelodyVoice(), 0);
    application.ExitInstance(0);
}

TEST_F(StartupTest, HelpIndexAndLoggingCommands) {
    ForceLogging(false);
    RecordingWindows windows;
    VarnelApplication application(Modes(false), windows, Options());
    application.InitInstance();

    application.OnHelpIndex();
    application.OnHelp();
    // The two help commands together leave a single page, the index in the data folder.
    EXPECT_EQ(windows.pages, std::vector<std::string>{(data_ / "help" / "index.html").string()});
    EXPECT_EQ(application.App().GetHelpFolder(), (data_ / "help").string());

    // Compared with the state found here instead of a fixed value. The second toggle also puts
    // logging back as it was.
    const bool before = IsLoggingActive();
    application.OnToggleLogging();
    EXPECT_EQ(IsLoggingActive(), !before);
    application.OnToggleLogging();
    EXPECT_EQ(IsLoggingActive(), before);
    application.ExitInstance(0);
}

} // namespace
