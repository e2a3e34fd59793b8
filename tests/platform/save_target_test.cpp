// Where a save lands: links followed under the protected-link rule, and temporary files of killed saves.
#include "platform/FileSteps.h"
#include "platform/SaveTarget.h"
#include "platform/TemporaryFile.h"
#include "platform/WholeFile.h"
#include "tests/platform/TestEnvironment.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr uid_t kOtherUser = 4242;

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(SaveTargetTest, LinkRuleOfProtectedLinks) {
    struct Case {
        uid_t linkOwner;
        mode_t folderMode;
        uid_t folderOwner;
        bool follow;
    };
    const uid_t me = 1000;
    const Case cases[] = {
        {kOtherUser, S_IFDIR | 01777, 0, false},         // another user's link in /tmp
        {kOtherUser, S_IFDIR | 01773, 0, false},         // others may write: still shared
        {me, S_IFDIR | 01777, 0, true},                  // my own link there
        {kOtherUser, S_IFDIR | 00777, 0, true},          // not sticky
        {kOtherUser, S_IFDIR | 01775, 0, true},          // sticky, but only the group may write
        {kOtherUser, S_IFDIR | 01777, kOtherUser, true}, // the folder's owner made the link
        {kOtherUser, S_IFDIR | 00755, kOtherUser, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::MayFollowLink(c.linkOwner, c.folderMode, c.folderOwner, me), c.follow)
            << c.linkOwner << " " << std::oct << c.folderMode << " " << std::dec << c.folderOwner;
    }
}

/// A victim's file outside, and a folder where a link to it lies.
class PlantedLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0) {
            GTEST_SKIP() << "planting a link of another user needs root (the rule itself is tested above)";
        }
        victim_ = folder_.Path() / "victim.brvx";
        ASSERT_TRUE(platform::WriteFileAtomically(victim_, "the victim's score"));
        shared_ = folder_.Path() / "shared";
        fs::create_directory(shared_);
        link_ = shared_ / "result.brvx";
        fs::create_symlink(victim_, link_);
    }
    void Plant(mode_t folderMode, uid_t folderOwner, uid_t linkOwner) {
        ASSERT_EQ(::chmod(shared_.c_str(), folderMode), 0);
        ASSERT_EQ(::chown(shared_.c_str(), folderOwner, folderOwner), 0);
        ASSERT_EQ(::lchown(link_.c_str(), linkOwner, linkOwner), 0);
    }
    testenv::ScopedTempFolder folder_;
    fs::path victim_;
    fs::path shared_;
    fs::path link_;
};

TEST_F(PlantedLinkTest, AnotherUsersLinkInASharedFolderIsNotFollowed) {
    Plant(01777, 0, kOtherUser);
    std::string error;
    EXPECT_FALSE(platform::WriteFileAtomically(link_, "overwritten", &error));
    EXPECT_NE(error.find("symbolic link"), std::string::npos) << error;
    EXPECT_NE(error.find(link_.string()), std::string::npos) << error;
    EXPECT_EQ(platform::ReadWholeFile(victim_).bytes, "the victim's score");
    EXPECT_TRUE(fs::is_symlink(link_));
    EXPECT_EQ(Names(shared_), std::vector<std::string>{"result.brvx"});
}

TEST_F(PlantedLinkTest, OtherLinksAreFollowedAsBefore) {
    struct Case {
        mode_t folderMode;
        uid_t folderOwner;
        uid_t linkOwner;
    };
    const Case cases[] = {{01777, 0, 0}, {00777, 0, kOtherUser}, {01777, kOtherUser, kOtherUser}};
    for (const Case& c : cases) {
        Plant(c.folderMode, c.folderOwner, c.linkOwner);
        const std::string text = "saved under " + std::to_string(c.linkOwner);
        EXPECT_TRUE(platform::WriteFileAtomically(link_, text)) << std::oct << c.folderMode;
        EXPECT_EQ(platform::ReadWholeFile(victim_).bytes, text);
        EXPECT_TRUE(fs::is_symlink(link_));
    }
}

// What another process that may write the folder puts in the place of a temporary file just made.
enum class Swap { kLink, kFile };
Swap g_swap = Swap::kLink;
fs::path g_elsewhere;

void SwapTemporary(const fs::path& temporary) {
    fs::remove(temporary);
    if (g_swap == Swap::kLink) {
        fs::create_symlink(g_elsewhere, temporary);
    } else {
        std::ofstream(temporary) << "planted";
    }
}

// A save whose temporary file is swapped right after it was made writes nothing through the swapped
// name and never moves what lies there over the target: the save fails and the old file stays.
TEST(SaveTargetTest, ASwappedTemporaryFileIsNeverMovedOverTheTarget) {
    testenv::ScopedTempFolder folder;
    const fs::path target = folder.Path() / "score.vrn";
    g_elsewhere = folder.Path() / "elsewhere.txt";
    for (const Swap swap : {Swap::kLink, Swap::kFile}) {
        SCOPED_TRACE(swap == Swap::kLink ? "a link" : "a file");
        ASSERT_TRUE(platform::WriteFileAtomically(target, "old score"));
        ASSERT_TRUE(platform::WriteFileAtomically(g_elsewhere, "elsewhere"));
        g_swap = swap;
        const platform::TemporaryCreatedHook before = platform::SetTemporaryCreatedHook(SwapTemporary);
        std::string error;
        const bool saved = platform::WriteFileAtomically(target, "new score", &error);
        platform::SetTemporaryCreatedHook(before);
        EXPECT_FALSE(saved);
        EXPECT_NE(error.find("replaced"), std::string::npos) << error;
        EXPECT_EQ(platform::ReadWholeFile(target).bytes, "old score");
        EXPECT_FALSE(fs::is_symlink(target));
        EXPECT_EQ(platform::ReadWholeFile(g_elsewhere).bytes, "elsewhere");
        EXPECT_EQ(Names(folder.Path()), (std::vector<std::string>{"elsewhere.txt", "score.vrn"}));
    }
}

TEST(SaveTargetTest, TemporaryFilesOfKilledSavesGoWhenTheTargetIsSavedAgain) {
    testenv::ScopedTempFolder folder;
    const fs::path target = folder.Path() / "score.vrn";
    const std::string dead = std::to_string(testenv::EndedProcessId());
    const std::string self = std::to_string(::getpid());
    const std::string parent = std::to_string(::getppid());
    const std::vector<std::string> kept = {
        "score.vrn.tmp." + self + ".99",                   // a save of this process going on
        "score.vrn.tmp." + parent + ".1",                  // of a process that still runs
        "score.vrn.tmp." + dead + ".x",                    // not a name of ours
        "score.vrn.tmp." + dead,                           //
        "other.vrn.tmp." + dead + ".1",                    // another target's
        "score.vrn.tmp." + dead + ".5",                    // a folder
        "score.vrn.tmp." + dead + ".3.tmp." + self + ".7", // made beside a dead one by this process
        "score.vrn.tmp." + dead + ".3.tmp." + dead + ".x", // not a name of ours
        "score.vrn.tmp." + dead + ".3.tmp",                //
    };
    // A temporary file made beside another one, as an earlier reader of packed files made them.
    const std::string nested = "score.vrn.tmp." + dead + ".3.tmp." + dead + ".4";
    for (const std::string& name :
         {"score.vrn.tmp." + dead + ".0", "score.vrn.tmp." + dead + ".12", nested}) {
        ASSERT_TRUE(platform::WriteFileAtomically(folder.Path() / name, std::string(4096, 'x')));
    }
    for (const std::string& name : kept) {
        if (name.ends_with(".5")) {
            fs::create_directory(folder.Path() / name);
        } else {
            ASSERT_TRUE(platform::WriteFileAtomically(folder.Path() / name, "x"));
        }
    }
    ASSERT_TRUE(platform::WriteFileAtomically(target, "saved again"));
    std::vector<std::string> expected = kept;
    expected.push_back("score.vrn");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(folder.Path()), expected);
}

/// Refuses every second name for a file, as a folder of a file system without hard links does.
int NoLinks(platform::FileStep step, const fs::path& /*path*/) {
    return step == platform::FileStep::kLink ? EPERM : 0;
}

// A file gets a second name beside a target, as a set that moves it to a new name makes one: the same
// file where the folder allows a second name, else a copy with its bytes, permissions and last-write time;
// put at the target by MoveFinished, removed when it is dropped, and never made of a missing file or a
// link.
TEST(SaveTargetTest, AFileTakesASecondNameBesideATarget) {
    testenv::ScopedTempFolder folder;
    const fs::path source = folder.Path() / "hfd_A.net";
    const fs::path target = folder.Path() / "hfd_C.net";
    for (const bool links : {true, false}) {
        SCOPED_TRACE(links ? "a second name" : "a copy");
        ASSERT_TRUE(platform::WriteFileAtomically(source, "the net"));
        fs::permissions(source, fs::perms::owner_read | fs::perms::owner_write);
        const auto written = fs::last_write_time(source) - std::chrono::hours(5);
        fs::last_write_time(source, written);
        const platform::FileStepHook before = platform::SetFileStepHook(links ? nullptr : NoLinks);
        {
            const std::unique_ptr<platform::TemporaryFile> dropped =
                platform::TemporaryFile::SecondNameOf(source, target);
            ASSERT_TRUE(dropped->IsFinished()) << dropped->Error();
        }
        EXPECT_EQ(Names(folder.Path()), (std::vector<std::string>{"hfd_A.net"})) << "a dropped one goes";
        std::unique_ptr<platform::TemporaryFile> second =
            platform::TemporaryFile::SecondNameOf(source, target);
        platform::SetFileStepHook(before);
        ASSERT_TRUE(second->IsFinished()) << second->Error();
        EXPECT_TRUE(second->Path().filename().string().starts_with("hfd_C.net.tmp."));
        EXPECT_EQ(fs::equivalent(second->Path(), source), links);
        ASSERT_TRUE(second->MoveFinished(target));
        EXPECT_EQ(platform::ReadWholeFile(target).bytes, "the net");
        EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(fs::last_write_time(target), written);
        fs::remove(target);
    }
    fs::remove(source);
    const std::unique_ptr<platform::TemporaryFile> missing =
        platform::TemporaryFile::SecondNameOf(source, target);
    EXPECT_FALSE(missing->IsFinished()) << "a missing file";
    EXPECT_EQ(missing->Reason(), std::strerror(ENOENT)) << "a missing file says so";
    fs::create_symlink(folder.Path() / "elsewhere", source);
    EXPECT_FALSE(platform::TemporaryFile::SecondNameOf(source, target)->IsFinished()) << "a link";
    EXPECT_EQ(Names(folder.Path()), (std::vector<std::string>{"hfd_A.net"}));
}

} // namespace
