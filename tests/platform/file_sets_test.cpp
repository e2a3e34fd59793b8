// Sets of files replaced together: what tells a process that made a record or a claim from others (its
// stamp), claims of files a process is at work on, the originals a sweep must leave, and the sets a
// replacement refuses before it changes anything.
#include "platform/FileClaims.h"
#include "platform/FileSetReplacement.h"
#include "platform/Processes.h"
#include "platform/SaveTarget.h"
#include "platform/TemporaryFile.h"
#include "platform/WholeFile.h"
#include "tests/platform/TestEnvironment.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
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

// Claims of a running process stay and protect their names; a claims file of an ended process is
// removed by the next look; the last release removes this process's file.
TEST(FileClaimsTest, ClaimsLastAsLongAsTheirProcess) {
    const testenv::ScopedTempFolder folder;
    const std::string ended = std::to_string(testenv::EndedProcessId());
    WriteText(folder.Path() / (".training-claims." + ended), "process - " + ended + " -\nold.net.tmp\n");
    WriteText(folder.Path() / ".training-claims.damaged", "no process line\n");
    platform::ClaimFile(folder.Path(), "training", "mine.net.tmp");
    platform::ClaimFile(folder.Path(), "other", "other.net.tmp");
    const fs::path own = folder.Path() / (".training-claims." + std::to_string(platform::CurrentProcessId()));
    EXPECT_NE(ReadText(own).find("\nmine.net.tmp\n"), std::string::npos);

    EXPECT_EQ(platform::ClaimedFiles(folder.Path(), "training"), std::set<std::string>{"mine.net.tmp"});
    EXPECT_FALSE(fs::exists(folder.Path() / (".training-claims." + ended)));
    EXPECT_FALSE(fs::exists(folder.Path() / ".training-claims.damaged"));
    EXPECT_EQ(platform::ClaimedFiles(folder.Path(), "other"), std::set<std::string>{"other.net.tmp"});

    platform::ReleaseFile(folder.Path(), "training", "mine.net.tmp");
    platform::ReleaseFile(folder.Path(), "other", "other.net.tmp");
    EXPECT_FALSE(fs::exists(own));
    EXPECT_EQ(platform::ClaimedFiles(folder.Path(), "training"), std::set<std::string>{});
}

// The sweep of a killed writer's files leaves those it is told to keep (the originals of a set that is
// not settled), whatever their names.
TEST(FileClaimsTest, SweepLeavesTheFilesItIsToldToKeep) {
    const testenv::ScopedTempFolder folder;
    const std::string ended = std::to_string(testenv::EndedProcessId());
    const fs::path kept = folder.Path() / ("a.net.import-kept.tmp." + ended + ".1");
    const fs::path gone = folder.Path() / ("b.net.import-kept.tmp." + ended + ".2");
    WriteText(kept, "original a");
    WriteText(gone, "original b");
    struct stat info {};
    ASSERT_EQ(::lstat(kept.c_str(), &info), 0);
    EXPECT_EQ(platform::RemoveStaleMarkedTemporaries(folder.Path(), ".import-kept", false,
                                                     {{info.st_dev, info.st_ino}}),
              1);
    EXPECT_EQ(ReadText(kept), "original a");
    EXPECT_FALSE(fs::exists(gone));
}

// A set that cannot be put in place as asked is refused before any file changes, and leaves no record.
TEST(FileSetReplacementTest, SetsRefusedBeforeAnythingChanges) {
    const struct {
        const char* what;
        bool twice;       ///< the same target twice
        bool folder;      ///< a folder where the file goes
        bool notFinished; ///< a file that was not finished
        const char* reason;
    } cases[] = {
        {"a target named twice", true, false, false,
         "\"a.net\" could not be put in place (it is named twice)"},
        {"a folder in the way", false, true, false, "is a folder"},
        {"a file not written", false, false, true,
         "\"a.net\" could not be put in place (it was not written)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const testenv::ScopedTempFolder folder;
        const fs::path target = folder.Path() / "a.net";
        if (c.folder) {
            fs::create_directories(target / "inside");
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
            EXPECT_TRUE(name == "a.net" || entry.path() == first.Path()) << name << " is left";
        }
        if (!c.folder) {
            EXPECT_EQ(ReadText(target), "original");
        }
    }
}

} // namespace
