// Sets of files replaced together: what tells a process that made a record or a claim from others (its
// stamp), claims of files a process is at work on, the originals a sweep must leave, and the sets a
// replacement refuses before it changes anything.
#include "platform/FileClaims.h"
#include "platform/FileSetReplacement.h"
#include "platform/Processes.h"
#include "platform/SaveTarget.h"
#include "platform/TemporaryFile.h"
#include "platform/WholeFile.h"
#include "tests/platform/LiveChild.h"
#include "tests/platform/TestEnvironment.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
    return platform::ReadWholeFile(path).bytes;
}

void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

/// The names in a folder, sorted.
std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

/// The three words of a stamp.
std::vector<std::string> Words(const std::string& stamp) {
    std::istringstream in(stamp);
    std::vector<std::string> words;
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

// A stamp names its process as long as that very process runs: not after it ended, not for another
// process that got its id after the system restarted, nor for one that started at another time.
TEST(ProcessStampTest, StampNamesItsProcessOnlyWhileThatProcessRuns) {
    const std::vector<std::string> own = Words(platform::ProcessStamp());
    ASSERT_EQ(own.size(), 3u) << platform::ProcessStamp();
    ASSERT_NE(own[0], "-") << "the boot id is readable here";
    const std::string pid = std::to_string(platform::CurrentProcessId());
    const std::string ended = std::to_string(testenv::EndedProcessId());
    const struct {
        const char* what;
        std::string stamp;
        bool ended;
    } cases[] = {
        {"this process", platform::ProcessStamp(), false},
        {"this process, parts that could not be read", "- " + pid + " -", false},
        {"a process that ended", own[0] + " " + ended + " " + own[2], true},
        {"this id before the system restarted", "another-boot " + pid + " " + own[2], true},
        {"this id started at another time", own[0] + " " + pid + " 1" + own[2], true},
        {"no stamp", "", true},
        {"a damaged stamp", "x y", true},
        {"an id out of range", own[0] + " 99999999999 1", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::StampedProcessEnded(c.stamp), c.ended) << c.what << ": " << c.stamp;
    }
    // A child takes a stamp of its own.
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const pid_t stamping = ::fork();
    if (stamping == 0) {
        const std::string stamp = platform::ProcessStamp();
        const bool written =
            ::write(ends[1], stamp.data(), stamp.size()) == static_cast<ssize_t>(stamp.size());
        ::_exit(written ? 0 : 1);
    }
    ::close(ends[1]);
    char buffer[256] = {};
    const ssize_t got = ::read(ends[0], buffer, sizeof buffer - 1);
    ::close(ends[0]);
    int status = 0;
    ::waitpid(stamping, &status, 0);
    ASSERT_GT(got, 0);
    EXPECT_NE(std::string(buffer), platform::ProcessStamp());
    EXPECT_TRUE(platform::StampedProcessEnded(buffer)) << "the child has ended";
}

// Claims of a running process stay and protect their names, another process's told apart from this one's;
// the names a process that has ended claimed are told apart, and its claims file goes once they are
// settled; the last release removes this process's file. Only the claims files themselves are read: a
// file that merely begins like one stays.
TEST(FileClaimsTest, ClaimsLastAsLongAsTheirProcess) {
    const testenv::ScopedTempFolder folder;
    const testenv::LiveChild other;
    const std::string ended = std::to_string(testenv::EndedProcessId());
    const fs::path endedFile = folder.Path() / (".training-claims." + ended);
    const fs::path damagedEnded =
        folder.Path() / (".training-claims." + std::to_string(testenv::EndedProcessId()));
    WriteText(endedFile, "process - " + ended + " -\nold.net.tmp\n");
    WriteText(damagedEnded, "no process line\n");
    WriteText(folder.Path() / (".training-claims." + other.Pid()),
              "process " + other.Stamp() + "\nhis.net.tmp\n");
    WriteText(folder.Path() / ".training-claims.notes", "the user's\n");
    ASSERT_TRUE(platform::ClaimFile(folder.Path(), "training", "mine.net.tmp"));
    ASSERT_TRUE(platform::ClaimFile(folder.Path(), "other", "other.net.tmp"));
    const fs::path own = folder.Path() / (".training-claims." + std::to_string(platform::CurrentProcessId()));
    EXPECT_NE(ReadText(own).find("\nmine.net.tmp\n"), std::string::npos);

    const platform::FolderClaims claims = platform::ReadClaims(folder.Path(), "training");
    EXPECT_EQ(claims.running, (std::set<std::string>{"his.net.tmp", "mine.net.tmp"}));
    EXPECT_EQ(claims.elsewhere, std::set<std::string>{"his.net.tmp"}) << "work another process has under way";
    EXPECT_EQ(claims.ended, std::set<std::string>{"old.net.tmp"});
    EXPECT_FALSE(claims.unknown);
    platform::RemoveEndedClaims(claims);
    EXPECT_FALSE(fs::exists(endedFile));
    EXPECT_FALSE(fs::exists(damagedEnded));
    EXPECT_TRUE(fs::exists(folder.Path() / ".training-claims.notes"));
    EXPECT_EQ(platform::ReadClaims(folder.Path(), "other").running, std::set<std::string>{"other.net.tmp"});

    platform::ReleaseFile(folder.Path(), "training", "mine.net.tmp");
    platform::ReleaseFile(folder.Path(), "other", "other.net.tmp");
    EXPECT_FALSE(fs::exists(own));
    EXPECT_EQ(platform::ReadClaims(folder.Path(), "training").running, std::set<std::string>{"his.net.tmp"});
}

// The claims file another running copy is writing (under the temporary name it renames into place) is
// not taken for a dead one: the look at the claims leaves it, and that copy's rename finds it. One whose
// writer has ended goes. A claims file of a running process that cannot be read leaves its claims
// unknown, and stays.
TEST(FileClaimsTest, HalfWrittenClaimsOfARunningProcessStay) {
    const testenv::ScopedTempFolder folder;
    const testenv::LiveChild other;
    const std::string ended = std::to_string(testenv::EndedProcessId());
    const fs::path writing =
        folder.Path() / (".training-claims." + other.Pid() + ".tmp." + other.Pid() + ".0");
    const fs::path left = folder.Path() / (".training-claims." + ended + ".tmp." + ended + ".3");
    WriteText(writing, "proc");
    WriteText(left, "proc");
    platform::FolderClaims claims = platform::ReadClaims(folder.Path(), "training");
    EXPECT_FALSE(claims.unknown);
    platform::RemoveEndedClaims(claims);
    EXPECT_TRUE(fs::exists(writing));
    EXPECT_FALSE(fs::exists(left));

    const fs::path unreadable = folder.Path() / (".training-claims." + other.Pid());
    WriteText(unreadable, "");
    claims = platform::ReadClaims(folder.Path(), "training");
    EXPECT_TRUE(claims.unknown);
    platform::RemoveEndedClaims(claims);
    EXPECT_TRUE(fs::exists(unreadable));
}

// Before the sweep removes a claims file it found of an ended process, it reads the file again: a process
// that took that id meanwhile (after a restart of the system) and wrote its claims there keeps them, also
// though its file can be read and so does not leave its claims unknown. A file that still names an
// ended process goes, and so does one that is gone already.
TEST(FileClaimsTest, ClaimsFileTakenOverMeanwhileIsLookedAtAgain) {
    const testenv::LiveChild taker;
    const std::vector<std::string> stamp = Words(taker.Stamp());
    ASSERT_EQ(stamp.size(), 3u) << taker.Stamp();
    const std::string before = "process another-boot " + taker.Pid() + " " + stamp[2] + "\nold.net.tmp\n";
    const struct {
        const char* what;
        std::string meanwhile; ///< what the file holds when it is removed; empty: it is gone
        bool stays;
    } cases[] = {
        {"taken by a running process", "process " + taker.Stamp() + "\nhis.net.tmp\n", true},
        {"taken by a running process and damaged", "proc", true},
        {"still of an ended process", "process another-boot " + taker.Pid() + " 1\nnew.net.tmp\n", false},
        {"gone", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const testenv::ScopedTempFolder folder;
        const fs::path file = folder.Path() / (".training-claims." + taker.Pid());
        WriteText(file, before);
        const platform::FolderClaims claims = platform::ReadClaims(folder.Path(), "training");
        ASSERT_EQ(claims.ended, std::set<std::string>{"old.net.tmp"});
        ASSERT_EQ(claims.endedFiles, std::vector<fs::path>{file});
        if (c.meanwhile.empty()) {
            fs::remove(file);
        } else {
            WriteText(file, c.meanwhile);
        }
        platform::RemoveEndedClaims(claims);
        EXPECT_EQ(fs::exists(file), c.stays);
        if (c.stays) {
            EXPECT_EQ(ReadText(file), c.meanwhile);
        }
    }
}

// A claim that cannot be written down says why, and is no claim.
TEST(FileClaimsTest, AClaimThatCannotBeWrittenIsRefused) {
    const testenv::ScopedTempFolder folder;
    fs::create_directories(folder.Path() /
                           (".training-claims." + std::to_string(platform::CurrentProcessId())));
    std::string error;
    EXPECT_FALSE(platform::ClaimFile(folder.Path(), "training", "a.net.tmp", &error));
    EXPECT_NE(error.find("Is a directory"), std::string::npos) << error;
    EXPECT_EQ(platform::ReadClaims(folder.Path(), "training").running, std::set<std::string>{});
    EXPECT_FALSE(platform::ClaimFile(folder.Path() / "none", "training", "a.net.tmp", &error));
    EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
}

// A finished temporary file is put in place by MoveFinished only: ReplaceTarget, which would rename it
// without the flush its caller asks for, refuses it.
TEST(TemporaryFileTest, ReplaceTargetRefusesAFinishedFile) {
    const testenv::ScopedTempFolder folder;
    const fs::path target = folder.Path() / "a.txt";
    WriteText(target, "old");
    platform::TemporaryFile file(target);
    ASSERT_TRUE(file.Write("new"));
    ASSERT_TRUE(file.Finish(target));
    EXPECT_FALSE(file.ReplaceTarget(target));
    EXPECT_EQ(ReadText(target), "old");
}

// A set that cannot be put in place as asked is refused before any file changes, and leaves no record.
TEST(FileSetReplacementTest, SetsRefusedBeforeAnythingChanges) {
    const struct {
        const char* what;
        bool twice;       ///< the same target twice
        bool folder;      ///< a folder where the file goes
        bool notFinished; ///< a file that was not finished
        const char* reason;
        bool link = false; ///< a symbolic link where the file goes, to a file beside it
    } cases[] = {
        {"a target named twice", true, false, false,
         "\"a.net\" could not be put in place (it is named twice)"},
        {"a folder in the way", false, true, false, "is a folder"},
        {"a file not written", false, false, true,
         "\"a.net\" could not be put in place (it was not written)"},
        {"a link in the way", false, false, false,
         "\"a.net\" could not be put in place (it is a symbolic link to \"real.net\", which a set does not "
         "replace)",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const testenv::ScopedTempFolder folder;
        const fs::path target = folder.Path() / "a.net";
        if (c.folder) {
            fs::create_directories(target / "inside");
        } else if (c.link) {
            WriteText(folder.Path() / "real.net", "original");
            fs::create_symlink("real.net", target);
        } else {
            WriteText(target, "original");
        }
        platform::TemporaryFile first(fs::path(target) += ".import");
        ASSERT_TRUE(first.Write("new"));
        if (!c.notFinished) {
            ASSERT_TRUE(first.Finish(target));
        }
        std::vector<platform::FileSetReplacement::Step> steps = {{&first, target}};
        if (c.twice) {
            steps.push_back({&first, folder.Path() / "." / "a.net"});
        }
        std::string why;
        {
            platform::FileSetReplacement set(folder.Path(), ".import");
            EXPECT_FALSE(set.Run(steps, why));
        }
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder.Path())) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == "a.net" || entry.path() == first.Path() || (c.link && name == "real.net"))
                << name << " is left";
        }
        if (!c.folder) {
            EXPECT_EQ(ReadText(target), "original");
        }
        EXPECT_EQ(fs::is_symlink(target), c.link);
    }
}

/// An entry a sweep finds in a folder, and whether it is to go.
struct SweptEntry {
    std::string name;
    bool removed;
    bool old = false; ///< last written long before the system started
    bool folder = false;
};

/// Makes each entry in `folder` (directly: a save would sweep the temporary files of its own target) and
/// adds the names of those that are to stay to `kept`.
template <std::size_t N>
void MakeSweptEntries(const fs::path& folder, const SweptEntry (&entries)[N],
                      std::vector<std::string>& kept) {
    for (const SweptEntry& entry : entries) {
        const fs::path path = folder / entry.name;
        if (entry.folder) {
            fs::create_directory(path);
        } else {
            WriteText(path, "x");
        }
        if (entry.old) {
            const timespec longAgo[2] = {{946684800, 0}, {946684800, 0}}; // 2000-01-01
            ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), longAgo, AT_SYMLINK_NOFOLLOW), 0);
        }
        if (!entry.removed) {
            kept.push_back(entry.name);
        }
    }
}

// A set that stages files under a mark of its own ("<name>.import.tmp.<pid>.<n>") and keeps originals
// ("<name>.import-kept.tmp.<pid>.<n>"), and whose process is killed, leaves them for any target; the
// settling takes exactly those of ended processes, in each folder it is given and in no other.
TEST(FileSetSweepTest, SweepTakesExactlyWhatEndedProcessesLeft) {
    testenv::ScopedTempFolder root;
    const fs::path folder = root.Path() / "networks";
    const fs::path scores = root.Path() / "scores";
    const fs::path other = root.Path() / "other";
    for (const fs::path& made : {folder, scores, other}) {
        fs::create_directories(made);
    }
    const std::string dead = std::to_string(testenv::EndedProcessId());
    const std::string self = std::to_string(::getpid());
    const std::string parent = std::to_string(::getppid());
    const SweptEntry cases[] = {
        {"hfd_A.net.import.tmp." + dead + ".0", true},
        {"s1.vrn.import.tmp." + dead + ".12", true},
        {"hud_A.net.import.tmp." + dead + ".3.tmp." + dead + ".4", true},
        {"hfd_A.net.import-kept.tmp." + dead + ".7", true},
        {".files." + dead + ".0.import.tmp." + dead + ".1", true},   // a record being written
        {"hfd_A.net.import-kept.tmp." + parent + ".7", false},       // of a process that still runs
        {"hfd_A.net.import-kept.tmp." + dead, false},                // not a name of ours
        {"hfd_B.net.import.tmp." + parent + ".1", false},            // of a process that still runs
        {"hfd_C.net.import.tmp." + self + ".1", false},              // of this process
        {"hfd_D.net.import.tmp." + dead + ".5", false, false, true}, // a folder
        {"hfd_A.net.tmp." + dead + ".0", false},                     // a save's, left to its target's sweep
        {"hfd_A.net.import.tmp." + dead + ".x", false},              // not a name of ours
        {"hfd_A.net.import.tmp." + dead, false},                     //
        {".import.tmp." + dead + ".0", false},                       //
        {".import.tmp", false, true},                                //
        {"hdd_A.net.import.tmp", false, true},                       // an older writer's: not a set's
        {"hud_A.net.import.tmp.tmp." + dead + ".2", false},          //
        {"hfd_A.net", false, true},                                  //
        {"hfd_A.net.import", false, true},                           //
    };
    std::vector<std::string> kept;
    ASSERT_NO_FATAL_FAILURE(MakeSweptEntries(folder, cases, kept));
    const std::string inScores = "s1.vrn.import.tmp." + dead + ".0";
    const std::string inOther = "s2.vrn.import.tmp." + dead + ".0";
    WriteText(scores / inScores, "x");
    WriteText(other / inOther, "x");
    const platform::FileSetRecovery recovery = platform::SettleFileSets(folder, ".import", {scores});
    EXPECT_EQ(recovery.problem, "");
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(Names(folder), kept);
    EXPECT_EQ(Names(scores), std::vector<std::string>{});
    EXPECT_EQ(Names(other), std::vector<std::string>{inOther}) << "a folder not given";
}

// Older writers staged under "<name>.import.tmp", with no process id, and made that beside them as
// "<name>.import.tmp.tmp.<pid>.<n>". Those go only for the names the program knows as its own, the first
// only when written before the system started (a writer running now may be at work on one), the second
// when its process has ended; the same shapes for any other name are the user's files.
TEST(FileSetSweepTest, OlderStagedFilesGoOnlyForTheProgramsOwnNames) {
    testenv::ScopedTempFolder root;
    const fs::path folder = root.Path();
    const std::string dead = std::to_string(testenv::EndedProcessId());
    const std::string parent = std::to_string(::getppid());
    const SweptEntry cases[] = {
        {"hdd_A.net.import.tmp", true, true},
        {"hud_A.net.import.tmp.tmp." + dead + ".2", true},
        {"hdd_B.net.import.tmp", false},                      // may be a running writer's
        {"hud_B.net.import.tmp.tmp." + parent + ".2", false}, // of a process that still runs
        {"mynotes.import.tmp", false, true},                  // the user's: no name of the program's
        {"mynotes.import.tmp.tmp." + dead + ".2", false},     //
        {"hfd_A.net.import.tmp", false, true, true},          // a folder
        {"hfd_A.net.import.tmpx", false, true},               //
        {"hfd_A.net.import.tmp.tmp." + dead, false},          // not a name of ours
        {"hdd_A.net", false, true},                           //
    };
    std::vector<std::string> kept;
    ASSERT_NO_FATAL_FAILURE(MakeSweptEntries(folder, cases, kept));
    const std::set<std::string> names = {"hdd_A.net", "hud_A.net", "hdd_B.net", "hud_B.net", "hfd_A.net"};
    EXPECT_EQ(platform::RemoveOlderStagedFiles(folder, ".import.tmp", names), 2);
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(Names(folder), kept);
}

/// Every entry below a folder: a file by its bytes and owner, a link by where it points, a folder as such.
std::map<std::string, std::string> Tree(const fs::path& root) {
    std::map<std::string, std::string> all;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        struct stat info {};
        ::lstat(it->path().c_str(), &info);
        const std::string name = it->path().lexically_relative(root).string();
        all[name] = it->is_symlink()     ? "link to " + fs::read_symlink(it->path()).string()
                    : it->is_directory() ? "folder"
                                         : ReadText(it->path()) + " of " + std::to_string(info.st_uid);
    }
    return all;
}

/// A record that names something it may not act on: what it names and why not.
struct ForeignRecord {
    const char* what;
    std::string lines; ///< the record's lines between its process and its end
    std::string named; ///< what the problem says the record names
    std::string why;
};

/// A tree of folders as the import works in: the networks folder (where records lie) and the score
/// folder, and around them the user's other files.
class FileSetRecoveryTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const fs::path& folder : {Networks(), Scores(), Around(), Networks() / "sub"}) {
            fs::create_directories(folder);
        }
        fs::create_symlink(Around(), Networks() / "link");
        WriteText(Around() / "letter.txt", "the user's letter");
        WriteText(Networks() / "a.net", "net a");
        WriteText(Networks() / "sub" / "b.net", "net b");
        WriteText(Scores() / "s.vrn", "score");
    }
    fs::path Networks() const { return root_.Path() / "user" / "networks"; }
    fs::path Scores() const { return root_.Path() / "scores"; }
    fs::path Around() const { return root_.Path() / "around"; }
    platform::FileSetRecovery Settle() const {
        return platform::SettleFileSets(Networks(), ".import", {Scores()});
    }
    /// Writes the record ".files.<dead>.<n>.import" with `lines` between its process and its end.
    fs::path Record(const std::string& lines, int n = 0) const {
        const fs::path path = Networks() / (".files." + dead_ + "." + std::to_string(n) + ".import");
        WriteText(path, "varnel file set 1\nprocess - " + dead_ + " -\n" + lines + "end\n");
        return path;
    }
    /// A kept original's or a staged file's name for `target`, of an ended process.
    std::string Kept(const fs::path& target, int n = 0) const {
        return target.string() + ".import-kept.tmp." + dead_ + "." + std::to_string(n);
    }
    std::string Staged(const fs::path& target, int n = 0) const {
        return target.string() + ".import.tmp." + dead_ + "." + std::to_string(n);
    }

    /// Each record of `cases` alone: it is named with what it names and why, nothing below the tree
    /// changes, and a leftover that the sweep would take stays; with no record left, it goes.
    void ExpectNotActedOn(const std::vector<ForeignRecord>& cases) const;

    testenv::ScopedTempFolder root_;
    const std::string dead_ = std::to_string(testenv::EndedProcessId());
};

// The kept originals of a set whose process still runs are held from the sweep, even where their names
// give a process that has ended: that set may still put them back. The sweep itself runs, and a set of
// a running process that works in another folder is not named.
TEST_F(FileSetRecoveryTest, KeptOriginalsOfARunningSetAreHeld) {
    const testenv::LiveChild owner;
    const fs::path target = Networks() / "a.net";
    WriteText(Kept(target), "original a");
    WriteText(Staged(target), "new a");
    const fs::path record = Networks() / (".files." + owner.Pid() + ".0.import");
    WriteText(record, "varnel file set 1\nprocess " + owner.Stamp() + "\nreplace " + target.string() + " " +
                          Staged(target) + " 1 2 " + Kept(target) + "\nend\n");
    // Another running set, importing into a score folder of its own, is left alone too.
    const fs::path elsewhere = Networks() / (".files." + owner.Pid() + ".1.import");
    WriteText(elsewhere,
              "varnel file set 1\nprocess " + owner.Stamp() + "\nfolder " + Around().string() + "\nend\n");
    const fs::path unheld = Networks() / ("c.net.import-kept.tmp." + dead_ + ".4");
    WriteText(unheld, "a leftover");
    const platform::FileSetRecovery recovery = Settle();
    EXPECT_EQ(recovery.problem, "");
    EXPECT_EQ(ReadText(Kept(target)), "original a");
    EXPECT_EQ(ReadText(target), "net a");
    EXPECT_TRUE(fs::exists(record));
    EXPECT_TRUE(fs::exists(elsewhere));
    EXPECT_FALSE(fs::exists(unheld)) << "the sweep ran";
}

// A record that names anything but the files of a set right in the folders given is not acted on: it is
// named with what it names, nothing anywhere changes, and nothing is swept while it is there.
TEST_F(FileSetRecoveryTest, RecordsNamingOtherFilesAreNotActedOn) {
    const fs::path a = Networks() / "a.net";
    const fs::path letter = Around() / "letter.txt";
    const fs::path throughLink = Networks() / "link" / "letter.txt";
    const fs::path inSub = Networks() / "sub" / "b.net";
    WriteText(Kept(letter), "kept-looking letter");
    WriteText(Kept(throughLink), "kept-looking letter, through the link");
    WriteText(Kept(inSub), "kept-looking b");
    WriteText(Kept(Scores() / "a.net"), "kept-looking a in the scores");
    WriteText(Staged(a), "staged-looking a");
    fs::create_directories(Kept(a, 1));
    fs::create_symlink(letter, Kept(a, 2));
    ExpectNotActedOn({
        {"a file outside", "remove " + letter.string() + " " + Kept(letter) + "\n", letter.string(),
         "which lies outside the folders where the sets put their files"},
        {"a path with \"..\"", "remove " + (Networks() / ".." / "a.net").string() + " " + Kept(a) + "\n",
         (Networks() / ".." / "a.net").string(), "which goes up a folder"},
        {"a relative path", "remove a.net a.net.import-kept.tmp." + dead_ + ".0\n", "a.net",
         "which is no absolute path"},
        {"a link along the way", "remove " + throughLink.string() + " " + Kept(throughLink) + "\n",
         throughLink.string(),
         "which is reached through the symbolic link \"" + (Networks() / "link").string()},
        {"a folder below", "remove " + inSub.string() + " " + Kept(inSub) + "\n", inSub.string(),
         "which lies in a folder below"},
        {"a kept original elsewhere", "remove " + a.string() + " " + Kept(Scores() / "a.net") + "\n",
         Kept(Scores() / "a.net"), "which is no file a set keeps for"},
        {"another kind of file", "remove " + a.string() + " " + Staged(a) + "\n", Staged(a),
         "which is no file a set keeps for"},
        {"replace b % 0 0 a", "replace " + (Networks() / "b").string() + " % 0 0 " + a.string() + "\n",
         (Networks() / "b").string(), "for which it names no staged file"},
        {"a kept original that is a folder", "remove " + a.string() + " " + Kept(a, 1) + "\n", Kept(a, 1),
         "which is a folder"},
        {"a kept original that is a link", "remove " + a.string() + " " + Kept(a, 2) + "\n", Kept(a, 2),
         "which is a symbolic link"},
        {"a folder line elsewhere", "folder " + Around().string() + "\n", Around().string(),
         "where no set of this program puts its files"},
    });
}

/// The identity of the file at `path` as a record writes it, "<device> <inode>".
std::string IdentityWords(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return std::to_string(info.st_dev) + " " + std::to_string(info.st_ino);
}

// A record is not acted on when a path it names holds a control character (written "%XX" in it), which
// the system would take for the end of the name or which no file of a set has, or when it names a work
// file of the program as the place of a file: a record, a list of claims, a file a set keeps or stages.
// Each would act on a file that is no file of the set's: the name before a NUL, or the work file,
// which, named with its own identity as the set's new file, a put-back would remove.
TEST_F(FileSetRecoveryTest, RecordsNamingControlCharactersOrWorkFilesAreNotActedOn) {
    const fs::path a = Networks() / "a.net";
    const std::string nul = a.string() + "%00x";
    const std::string line = a.string() + "%0Ax";
    const fs::path otherRecord = Networks() / (".files." + dead_ + ".3.training");
    const fs::path claims = Networks() / (".training-claims." + dead_);
    const fs::path keptA = Kept(a, 5);
    const fs::path stagedA = Staged(a, 6);
    WriteText(otherRecord, "varnel file set 1\nprocess - " + dead_ + " -\nend\n");
    WriteText(claims, "process - " + dead_ + " -\nb.net.tmp\n");
    WriteText(keptA, "original a");
    WriteText(stagedA, "new a");
    /// A record line that names `target` as the place of the set's new file, with the target's identity.
    const auto asNewFile = [this](const fs::path& target) {
        return "replace " + target.string() + " " + Staged(target) + " " + IdentityWords(target) + " %\n";
    };
    const std::string workFile = "which is a work file of the program (";
    ExpectNotActedOn({
        {"a NUL after a name",
         "replace " + nul + " " + nul + ".import.tmp." + dead_ + ".1 0 0 " + nul + ".import-kept.tmp." +
             dead_ + ".0\n",
         nul, "which holds a control character"},
        {"a NUL in a kept original", "remove " + a.string() + " " + Kept(a) + "%00\n", Kept(a) + "%00",
         "which holds a control character"},
        {"a line end in a name", "remove " + line + " " + line + ".import-kept.tmp." + dead_ + ".0\n", line,
         "which holds a control character"},
        {"a NUL in a folder", "folder " + Scores().string() + "%00\n", Scores().string() + "%00",
         "which holds a control character"},
        {"another record", asNewFile(otherRecord), otherRecord.string(), workFile + "the record of a set"},
        {"a claims file", asNewFile(claims), claims.string(), workFile + "the list of files"},
        {"a kept original", asNewFile(keptA), keptA.string(), workFile + "a temporary file"},
        {"a staged file", asNewFile(stagedA), stagedA.string(), workFile + "a temporary file"},
    });
}

void FileSetRecoveryTest::ExpectNotActedOn(const std::vector<ForeignRecord>& cases) const {
    const fs::path leftover = Networks() / ("c.net.import-kept.tmp." + dead_ + ".9");
    WriteText(leftover, "swept only when no record is in doubt");
    for (const ForeignRecord& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path record = Record(c.lines);
        const auto before = Tree(root_.Path());
        const platform::FileSetRecovery recovery = Settle();
        EXPECT_TRUE(recovery.inDoubt);
        EXPECT_EQ(recovery.problem.find("the record \"" + record.string() + "\" is not acted on: it names "),
                  0u)
            << recovery.problem;
        EXPECT_NE(recovery.problem.find("\"" + c.named + "\", " + c.why), std::string::npos)
            << recovery.problem;
        EXPECT_EQ(Tree(root_.Path()), before);
        fs::remove(record);
    }
    EXPECT_EQ(Settle().problem, "");
    EXPECT_FALSE(fs::exists(leftover));
}

// The same for files of another user: a kept original, and a place.
TEST_F(FileSetRecoveryTest, RecordsNamingAnotherUsersFilesAreNotActedOn) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "a file of another user can be made here by root only";
    }
    const fs::path a = Networks() / "a.net";
    const fs::path foreign = Networks() / "foreign.net";
    WriteText(Kept(a, 3), "another user's");
    WriteText(foreign, "another user's net");
    WriteText(Kept(foreign), "kept-looking foreign net");
    ASSERT_EQ(::chown(Kept(a, 3).c_str(), 4242, 4242), 0);
    ASSERT_EQ(::chown(foreign.c_str(), 4242, 4242), 0);
    ExpectNotActedOn({
        {"another user's kept original", "remove " + a.string() + " " + Kept(a, 3) + "\n", Kept(a, 3),
         "which belongs to another user"},
        {"another user's place", "remove " + foreign.string() + " " + Kept(foreign) + "\n", foreign.string(),
         "which belongs to another user"},
    });
}

// A record that cannot be read is named with why; the sets it may stand for keep everything: nothing is
// swept while it is there.
TEST_F(FileSetRecoveryTest, RecordsThatCannotBeReadAreNamedAndKeepEverything) {
    const fs::path a = Networks() / "a.net";
    const std::string whole = "varnel file set 1\nprocess - " + dead_ + " -\nreplace " + a.string() + " " +
                              Staged(a) + " 1 2 " + Kept(a) + "\nend\n";
    const struct {
        const char* what;
        std::string text;
        std::string why;
    } cases[] = {
        {"empty", "", "it is empty"},
        {"cut at the last line", whole.substr(0, whole.size() - 4), "it is cut short"},
        {"cut in the middle of a line", whole.substr(0, whole.size() - 20), "it is cut short"},
        {"without its last line end", whole.substr(0, whole.size() - 1), "it is cut short"},
        {"of a newer version", "varnel file set 2" + whole.substr(whole.find('\n')),
         "it was written by another version of the program"},
        {"garbage", "\x01\x02garbage\xff\n", "it does not begin as a record does"},
        {"a line not understood", "varnel file set 1\nprocess x\nrename a b\nend\n",
         "its line 3 cannot be read"},
        {"more after its end", whole + "remove " + a.string() + " " + Kept(a) + "\n",
         "it goes on after its end"},
    };
    WriteText(Kept(a), "original a");
    WriteText(Staged(a), "new a");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path record = Networks() / (".files." + dead_ + ".0.import");
        WriteText(record, c.text);
        const auto before = Tree(root_.Path());
        const platform::FileSetRecovery recovery = Settle();
        EXPECT_TRUE(recovery.inDoubt);
        EXPECT_EQ(recovery.problem, "the record \"" + record.string() + "\" cannot be read: " + c.why);
        EXPECT_EQ(Tree(root_.Path()), before);
    }
    fs::remove(Networks() / (".files." + dead_ + ".0.import"));
    fs::create_directories(Networks() / (".files." + dead_ + ".1.import.done"));
    EXPECT_EQ(Settle().problem, "the record \"" +
                                    (Networks() / (".files." + dead_ + ".1.import.done")).string() +
                                    "\" cannot be read: it is a folder");
    EXPECT_EQ(ReadText(Kept(a)), "original a");
}

// A put-back moves a kept original home only where its place is free or still holds the set's own new
// file; a file written there after the set ended is kept, and so is the original, and the problem says
// so until one of them is gone.
TEST_F(FileSetRecoveryTest, PutBackReplacesOnlyTheSetsOwnFile) {
    const fs::path a = Networks() / "a.net";
    const fs::path s = Scores() / "s.vrn";
    WriteText(Kept(a), "original a");
    WriteText(Kept(s), "original s");
    struct stat info {};
    ASSERT_EQ(::lstat(a.c_str(), &info), 0);
    const std::string identity = std::to_string(info.st_dev) + " " + std::to_string(info.st_ino);
    // The score's new file is replaced after the set ended by another copy of the program.
    ASSERT_EQ(::lstat(s.c_str(), &info), 0);
    const std::string scoreIdentity = std::to_string(info.st_dev) + " " + std::to_string(info.st_ino);
    WriteText(Scores() / "written", "written after");
    fs::rename(Scores() / "written", s);
    const fs::path record = Record("folder " + Scores().string() + "\nreplace " + a.string() + " " +
                                   Staged(a) + " " + identity + " " + Kept(a) + "\nreplace " + s.string() +
                                   " " + Staged(s) + " " + scoreIdentity + " " + Kept(s) + "\n");
    platform::FileSetRecovery recovery = Settle();
    EXPECT_FALSE(recovery.inDoubt);
    EXPECT_TRUE(recovery.keptBoth);
    EXPECT_EQ(recovery.problem, "\"" + s.string() +
                                    "\" (another file stands there now, written after the set ended, and is "
                                    "kept; its original is now \"" +
                                    Kept(s) + "\")");
    EXPECT_EQ(ReadText(a), "original a");
    EXPECT_EQ(ReadText(s), "written after");
    EXPECT_EQ(ReadText(Kept(s)), "original s");
    EXPECT_TRUE(fs::exists(record));
    fs::remove(Kept(s));
    recovery = Settle();
    EXPECT_EQ(recovery.problem, "");
    EXPECT_FALSE(fs::exists(record));
    EXPECT_EQ(ReadText(s), "written after");
}

// What another program did at a place after the set ended decides a put-back only by what the set did
// there. Never put in place (the staged file still waits): a file written over the original stays and
// the original's second name goes, without a word; an original moved aside whose place is empty goes
// home. Put in place, then written over: the caller's put-back (SettleRules::putBackOver) is asked with
// the place, the original and the set's places, and the original's second name goes when it did the
// work; without one, or when it did not, both are kept and named.
TEST_F(FileSetRecoveryTest, WhatWasWrittenAfterTheSetEndedCountsOnlyWhereTheSetActed) {
    const fs::path a = Networks() / "a.net";
    const struct {
        const char* what;
        bool placed;      ///< the set's file was put in place before another file was written there
        bool empty;       ///< the original was moved aside and its place is empty (nothing written)
        int overByHand;   ///< 0 no caller's put-back, 1 one that does the work, 2 one that does not
        std::string left; ///< what stands at the place afterwards
        bool originalKept;
        bool named;
    } cases[] = {
        {"never placed, written over", false, false, 0, "written after", false, false},
        {"never placed, moved aside", false, true, 0, "original a", false, false},
        {"placed, written over, no put-back of the caller's", true, false, 0, "written after", true, true},
        {"placed, written over, put back by the caller", true, false, 1, "put back by the caller", false,
         false},
        {"placed, written over, the caller could not", true, false, 2, "written after", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(Networks());
        fs::create_directories(Networks());
        WriteText(Kept(a), "original a");
        WriteText(Staged(a), "the set's a");
        struct stat info {};
        ASSERT_EQ(::lstat(Staged(a).c_str(), &info), 0);
        const std::string identity = std::to_string(info.st_dev) + " " + std::to_string(info.st_ino);
        if (c.placed) {
            fs::rename(Staged(a), a);
        }
        if (!c.empty) {
            WriteText(Networks() / "written", "written after");
            fs::rename(Networks() / "written", a);
        }
        const fs::path record =
            Record("replace " + a.string() + " " + Staged(a) + " " + identity + " " + Kept(a) + "\n");
        std::vector<fs::path> asked;
        platform::SettleRules rules;
        if (c.overByHand != 0) {
            rules.putBackOver = [&](const fs::path& target, const fs::path& kept,
                                    const std::vector<fs::path>& setFiles) {
                asked = setFiles;
                EXPECT_EQ(target, a);
                EXPECT_EQ(kept, fs::path(Kept(a)));
                if (c.overByHand == 2) {
                    return false;
                }
                WriteText(target, "put back by the caller");
                return true;
            };
        }
        const platform::FileSetRecovery recovery = platform::SettleFileSets(Networks(), ".import", {}, rules);
        EXPECT_EQ(ReadText(a), c.left);
        EXPECT_EQ(fs::exists(Kept(a)), c.originalKept);
        EXPECT_EQ(fs::exists(record), c.named);
        EXPECT_EQ(!recovery.problem.empty(), c.named) << recovery.problem;
        EXPECT_FALSE(fs::exists(Staged(a)));
        EXPECT_EQ(asked, c.overByHand != 0 ? std::vector<fs::path>{a} : std::vector<fs::path>{});
    }
}

} // namespace
