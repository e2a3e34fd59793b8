// The support library's installer exports, loaded from the built library as the installer loads it.
#include "installer/InstallerTexts.h"
#include "installer/SupportLibrary.h"
#include "platform/Version.h"
#include "tests/installer/InstallerFixture.h"
#include "tests/platform/TestEnvironment.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

class DorskExportsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_memoryTemp = testenv::TemporaryFoldersInMemory(); }
    static void TearDownTestSuite() { s_memoryTemp.reset(); }
    static inline std::unique_ptr<testenv::ScopedEnv> s_memoryTemp;

    void SetUp() override {
        std::string error;
        library_ = vandre::DorskLibrary::Load(VARNEL_DORSK_LIBRARY, error);
        ASSERT_NE(library_, nullptr) << error;
    }
    /// The library's answer for a backup folder in base.
    std::string NameIn(const fs::path& base) {
        std::string problem;
        return library_->GetBackupDirName(base, problem);
    }
    std::unique_ptr<vandre::DorskLibrary> library_;
};

TEST_F(DorskExportsTest, AnswersTheInstaller) {
    struct IndexCase {
        int index;
        bool accepted;
    };
    for (const IndexCase& c : {IndexCase{0, true}, IndexCase{7, true}, IndexCase{-1, false}}) {
        EXPECT_EQ(library_->SetProgIndex(c.index), c.accepted) << c.index;
    }
    EXPECT_EQ(library_->GetProgramName(), "varnel");
    EXPECT_TRUE(library_->GetBackup("Software\\varnel"));
    EXPECT_TRUE(library_->SetProgramUninstallVersion(8, 0));
}

TEST_F(DorskExportsTest, EachRunGetsABackupFolderOfItsOwn) {
    testenv::ScopedTempFolder temp;
    const fs::path base = temp.Path();
    const std::string first = installertest::TodaysFirstBackupName();
    // The day's first name, then numbered ones that sort after it; each folder is made by the call.
    EXPECT_EQ(NameIn(base), first);
    EXPECT_EQ(NameIn(base), first + "-002");
    // A file or a link of the next name takes it as well.
    std::ofstream(base / (first + "-003")) << "not a folder";
    fs::create_symlink(base / "nowhere", base / (first + "-004"));
    EXPECT_EQ(NameIn(base), first + "-005");
    for (const std::string& name : {first, first + "-002", first + "-005"}) {
        EXPECT_TRUE(fs::is_directory(fs::symlink_status(base / name))) << name;
        EXPECT_TRUE(fs::is_empty(base / name)) << name;
    }
    EXPECT_LT(first, first + "-002");
    EXPECT_LT(first + "-009", first + "-010");

    // A later run comes after every folder of the day, also when an earlier one is gone.
    fs::remove(base / first);
    EXPECT_EQ(NameIn(base), first + "-006");
    fs::create_directory(base / (first + "-xyz"));
    fs::create_directory(base / (first + "-0070"));
    EXPECT_EQ(NameIn(base), first + "-007");

    // No folder to make it in: no name, and why.
    const std::string missing = "/" + std::string(300, 'x');
    for (const fs::path& where : {fs::path(), fs::path("relative"), base / "missing", fs::path(missing)}) {
        std::string problem;
        EXPECT_EQ(library_->GetBackupDirName(where, problem), "") << where;
        EXPECT_NE(problem, "") << where;
    }
    // After a folder of the day's last name, the first free name of the day.
    fs::create_directory(base / (first + "-999"));
    EXPECT_EQ(NameIn(base), first);
    EXPECT_EQ(NameIn(base), first + "-008");
}

TEST_F(DorskExportsTest, ADeepFolderGetsABackupFolderToo) {
    testenv::ScopedTempFolder temp;
    const std::string first = installertest::TodaysFirstBackupName();
    // Folders longer than the buffer the name comes back in, up to the longest path the system takes
    // with the new folder's name in it.
    for (const std::size_t length : {std::size_t{258}, std::size_t{259}, std::size_t{260}, std::size_t{261},
                                     std::size_t{1000}, std::size_t{PATH_MAX} - 40}) {
        const fs::path base = installertest::DeepPath(temp.Path() / std::to_string(length), length);
        fs::create_directories(base);
        EXPECT_EQ(NameIn(base), first) << base.native().size() << " bytes";
        EXPECT_TRUE(fs::is_directory(base / first)) << base.native().size() << " bytes";
    }
}

/// The kinds of entry that can take a name in a folder.
enum class Stray { kFile, kFolder, kLink, kFifo };
constexpr Stray kStrays[] = {Stray::kFile, Stray::kFolder, Stray::kLink, Stray::kFifo};

void MakeStray(const fs::path& at, Stray kind) {
    switch (kind) {
    case Stray::kFile:
        std::ofstream(at) << "";
        break;
    case Stray::kFolder:
        fs::create_directory(at);
        break;
    case Stray::kLink:
        fs::create_symlink(at.parent_path(), at);
        break;
    case Stray::kFifo:
        ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0);
        break;
    }
}

/// The name of the day's `run`-th backup folder.
std::string RunName(int run) {
    char number[8];
    std::snprintf(number, sizeof number, "-%03d", run);
    return installertest::TodaysFirstBackupName() + (run > 1 ? number : "");
}

TEST_F(DorskExportsTest, StrayEntriesTakeOnlyTheirOwnNames) {
    testenv::ScopedTempFolder temp;
    // An entry of the day's last name, of any kind, even an empty file, leaves every other name free.
    for (const Stray kind : kStrays) {
        const fs::path base = temp.Path() / std::to_string(static_cast<int>(kind));
        fs::create_directory(base);
        MakeStray(base / RunName(999), kind);
        EXPECT_EQ(NameIn(base), RunName(1)) << static_cast<int>(kind);
        EXPECT_EQ(NameIn(base), RunName(2)) << static_cast<int>(kind);
    }
    // Entries of every kind on all but a seeded draw of the names: every free name is given once, and
    // then none.
    const fs::path base = temp.Path() / "drawn";
    fs::create_directory(base);
    std::mt19937 random(105);
    std::set<std::string> strays;
    for (int run = 1; run <= 999; ++run) {
        if (random() % 40 != 0) {
            MakeStray(base / RunName(run), kStrays[random() % std::size(kStrays)]);
            strays.insert(RunName(run));
        }
    }
    std::set<std::string> given;
    for (std::string name = NameIn(base); !name.empty() && given.size() < 1000; name = NameIn(base)) {
        EXPECT_EQ(strays.count(name), 0u) << name;
        EXPECT_TRUE(given.insert(name).second) << name;
        EXPECT_TRUE(fs::is_directory(fs::symlink_status(base / name))) << name;
    }
    EXPECT_EQ(given.size() + strays.size(), 999u);
    // Then none, and the library says so.
    std::string problem;
    EXPECT_EQ(library_->GetBackupDirName(base, problem), "");
    EXPECT_NE(problem.find("\"" + RunName(1) + "\" bis \"" + RunName(999) + "\", sind alle vergeben"),
              std::string::npos)
        << problem;
}

// A later run of the day follows the day's last backup folder: an entry of a later name that is no
// folder (an empty file, a link, a FIFO) is no backup and takes only its own name. Then seeded draws of
// folders and such entries over the day's first names: the name given is the first free one after the
// last folder.
TEST_F(DorskExportsTest, TheNextNameFollowsTheDaysLastFolderAlone) {
    testenv::ScopedTempFolder temp;
    constexpr Stray kNoFolders[] = {Stray::kFile, Stray::kLink, Stray::kFifo};
    for (const Stray kind : kNoFolders) {
        const fs::path base = temp.Path() / ("after" + std::to_string(static_cast<int>(kind)));
        fs::create_directory(base);
        fs::create_directory(base / RunName(1));
        MakeStray(base / RunName(3), kind);
        EXPECT_EQ(NameIn(base), RunName(2)) << static_cast<int>(kind);
        EXPECT_EQ(NameIn(base), RunName(4)) << static_cast<int>(kind);
    }
    std::mt19937 random(109);
    for (int draw = 0; draw < 60; ++draw) {
        const fs::path base = temp.Path() / ("draw" + std::to_string(draw));
        fs::create_directory(base);
        int lastFolder = 0;
        std::set<int> taken;
        std::string made;
        for (int run = 1; run <= 12; ++run) {
            const unsigned what = random() % 4;
            if (what == 0) {
                fs::create_directory(base / RunName(run));
                lastFolder = run;
            } else if (what == 1) {
                const Stray kind = kNoFolders[random() % std::size(kNoFolders)];
                MakeStray(base / RunName(run), kind);
                made += " " + std::to_string(run) + ":" + std::to_string(static_cast<int>(kind));
            } else {
                continue;
            }
            taken.insert(run);
        }
        int next = lastFolder + 1;
        while (taken.count(next) != 0) {
            ++next;
        }
        EXPECT_EQ(NameIn(base), RunName(next)) << "last folder " << lastFolder << ", others" << made;
    }
}

TEST_F(DorskExportsTest, InstallersAskingAtOnceGetDifferentFolders) {
    testenv::ScopedTempFolder temp;
    constexpr int kInstallers = 8;
    constexpr int kRunsEach = 4;
    std::vector<std::vector<std::string>> names(kInstallers);
    std::vector<std::thread> installers;
    for (int i = 0; i < kInstallers; ++i) {
        installers.emplace_back([&, i] {
            for (int run = 0; run < kRunsEach; ++run) {
                names[static_cast<std::size_t>(i)].push_back(NameIn(temp.Path()));
            }
        });
    }
    for (std::thread& installer : installers) {
        installer.join();
    }
    std::set<std::string> distinct;
    for (const std::vector<std::string>& given : names) {
        for (const std::string& name : given) {
            EXPECT_FALSE(name.empty());
            distinct.insert(name);
        }
    }
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kInstallers * kRunsEach));
}

TEST_F(DorskExportsTest, SuppliesOnlyTheTextsTheOwnTableLacks) {
    for (int id : {526, 527, 542, 543, 544, 547, 548, 549, 550, 552, 553}) {
        const std::optional<std::string> text = library_->GetDllString(id);
        ASSERT_TRUE(text.has_value()) << id;
        EXPECT_FALSE(text->empty()) << id;
        EXPECT_TRUE(vandre::OwnText(id).empty()) << id;
    }
    // Texts with a name in them carry one placeholder.
    for (int id : {526, 527, 542, 549}) {
        EXPECT_NE(library_->GetDllString(id)->find("%s"), std::string::npos) << id;
    }
    for (int id : {104, 500, 501, 0, -1, 9999}) {
        EXPECT_FALSE(library_->GetDllString(id).has_value()) << id;
    }
}

TEST(DorskFileTest, CarriesTheVersionMarker) {
    EXPECT_EQ(platform::ReadFileVersion(VARNEL_DORSK_LIBRARY), platform::VarnelFileVersion());
}

} // namespace
