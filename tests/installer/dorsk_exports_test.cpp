// The support library's installer exports, loaded from the built library as the installer loads it.
#include "installer/InstallerTexts.h"
#include "installer/SupportLibrary.h"
#include "platform/Version.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

class DorskExportsTest : public ::testing::Test {
protected:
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

    char expected[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    std::strftime(expected, sizeof expected, "varnel-Backup-%Y%m%d", &local);
    EXPECT_EQ(library_->GetBackupDirName(), expected);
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
