// Tests of the [MusikIO] preferences: their defaults and their round trip through "varnel.ini".
#include "model/app/CVarnelApp.h"
#include "model/app/MusikIOSettings.h"
#include "platform/IniFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// The fixture gives each test its own application object over an empty user folder, so a test sees
// only the keys it wrote itself.
class MusikIOSettingsTest : public ::testing::Test {
protected:
    MusikIOSettingsTest() {
        // The process number keeps test programs running at the same time apart. Tests in one
        // process share the path, so leftovers are removed before the folder is made again.
        folder_ = fs::temp_directory_path() / ("varnel-musikio-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        app_.SetUserFolder(folder_.string());
    }
    ~MusikIOSettingsTest() override {
        // The overload with an error code reports a failed removal instead of throwing, because an
        // exception leaving a destructor ends the program.
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    std::string Stored(const char* key) const { return app_.GetMyProfileString("MusikIO", key, "(missing)"); }

    fs::path folder_;
    CVarnelApp app_;
};

TEST_F(MusikIOSettingsTest, MissingKeysGiveTheDefaults) {
    MusikIOSettings settings;
    // Two fields start away from their defaults, so the checks show that Read overwrites them when
    // the key is absent.
    settings.shortestRest = 4;
    settings.spelling[1] = -1;
    settings.Read(app_);
    for (int pc = 0; pc < 12; ++pc) {
        // Counted from C as 0, these are the five black keys. They default to 1, a sharp, and the
        // white keys to 0.
        const bool black = pc == 1 || pc == 3 || pc == 6 || pc == 8 || pc == 10;
        EXPECT_EQ(settings.spelling[static_cast<std::size_t>(pc)], black ? 1 : 0) << pc;
    }
    EXPECT_EQ(settings.shortestRest, 0);
    EXPECT_EQ(settings.shortestDotted, 0);
    EXPECT_TRUE(settings.playInput);
    EXPECT_TRUE(settings.jumpBack);
    EXPECT_FALSE(settings.midiThrough);
    EXPECT_FALSE(settings.smooth);
    EXPECT_EQ(settings.reverberation, 500);
}

TEST_F(MusikIOSettingsTest, WrittenValuesReadBack) {
    MusikIOSettings settings;
    settings.spelling[1] = -1;
    settings.spelling[6] = 5; // any value but 1 is a flat, stored as -1
    settings.shortestRest = 3;
    settings.shortestDotted = 5;
    settings.playInput = false;
    settings.jumpBack = false;
    settings.midiThrough = true;
    settings.smooth = true;
    settings.reverberation = 1200;
    settings.swapYZ = false;
    settings.Write(app_);
    EXPECT_EQ(Stored("Alter1"), "-1");
    EXPECT_EQ(Stored("Alter3"), "1");
    EXPECT_EQ(Stored("Alter6"), "-1");
    EXPECT_EQ(Stored("Midi_Through"), "1");
    EXPECT_EQ(Stored("Reverberation"), "1200");

    // A second object starts without the written values, so what it holds after Read came through
    // the application's profile.
    MusikIOSettings read;
    read.Read(app_);
    EXPECT_EQ(read.spelling[1], -1);
    EXPECT_EQ(read.spelling[3], 1);
    EXPECT_EQ(read.spelling[6], -1);
    EXPECT_EQ(read.shortestRest, 3);
    EXPECT_EQ(read.shortestDotted, 5);
    EXPECT_FALSE(read.playInput);
    EXPECT_FALSE(read.jumpBack);
    EXPECT_TRUE(read.midiThrough);
    EXPECT_TRUE(read.smooth);
    EXPECT_EQ(read.reverberation, 1200);
    EXPECT_TRUE(read.swapYZ); // not stored
}

} // namespace
