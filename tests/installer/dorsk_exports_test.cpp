// The support library's installer exports, loaded from the built library as the installer loads it.
#include "installer/InstallerTexts.h"
#include "installer/SupportLibrary.h"
#include "platform/Version.h"
#include "tests/platform/TestEnvironment.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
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

/// "varnel-Backup-" and today's date, as the library names the day's first backup folder.
std::string TodaysFirstName() {
    char name[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    std::strftime(name, sizeof name, "varnel-Backup-%Y%m%d", &local);
    return name;
}

TEST_F(DorskExportsTest, EachRunGetsABackupFolderOfItsOwn) {
    testenv::ScopedTempFolder temp;
    const fs::path base = temp.Path();
    const std::string first = TodaysFirstName();
    // The day's first name, then numbered ones that sort after it; each folder is made by the call.
    EXPECT_EQ(library_->GetBackupDirName(base), first);
    EXPECT_EQ(library_->GetBackupDirName(base), first + "-002");
    // A file or a link of the next name takes it as well.
    std::ofstream(base / (first + "-003")) << "not a folder";
    fs::create_symlink(base / "nowhere", base / (first + "-004"));
    EXPECT_EQ(library_->GetBackupDirName(base), first + "-005");
    for (const std::string& name : {first, first + "-002", first + "-005"}) {
        EXPECT_TRUE(fs::is_directory(fs::symlink_status(base / name))) << name;
        EXPECT_TRUE(fs::is_empty(base / name)) << name;
    }
    EXPECT_LT(first, first + "-002");
    EXPECT_LT(first + "-009", first + "-010");

    // A later run comes after every folder of the day, also when an earlier one is gone.
    fs::remove(base / first);
    EXPECT_EQ(library_->GetBackupDirName(base), first + "-006");
    fs::create_directory(base / (first + "-xyz"));
    fs::create_directory(base / (first + "-0070"));
    EXPECT_EQ(library_->GetBackupDirName(base), first + "-007");

    // No folder to make it in: no name.
    const std::string tooLong = "/" + std::string(300, 'x');
    for (const fs::path& where : {fs::path(), fs::path("relative"), base / "missing", fs::path(tooLong)}) {
        EXPECT_EQ(library_->GetBackupDirName(where), "") << where;
    }
    // A day's names run out after 999 runs.
    fs::create_directory(base / (first + "-999"));
    EXPECT_EQ(library_->GetBackupDirName(base), "");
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
                names[static_cast<std::size_t>(i)].push_back(library_->GetBackupDirName(temp.Path()));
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
