// The file-backed key store: round trip, enumeration, deletion and hostile key names and files.
#include "platform/KeyStore.h"
#include "platform/WholeFile.h"
#include "tests/platform/TestEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// Exercises a store of nested keys and named values kept in one text file. Each test gets its own
// store on a file that does not exist yet, so the first successful change creates it. Most tests
// write through the store and ask it, or a second store on the same file, what is there. The
// damage test instead writes the file by hand and checks that the store leaves it alone.
class KeyStoreTest : public ::testing::Test {
protected:
    // Members are built in this order and each needs the one before it: the file path comes from
    // the folder, the store from the path.
    testenv::ScopedTempFolder folder_;
    std::filesystem::path file_ = folder_.Path() / "registry.ini";
    platform::KeyStore store_{file_};
};

TEST_F(KeyStoreTest, RoundTripThroughTheFile) {
    // Holds characters that the file's own syntax uses, a line break and blanks at both ends.
    // "%41" must come back as these three characters and not decoded to "A".
    const std::string awkward = "  a=b [c] %41 ;x\r\nsecond line\t";
    ASSERT_TRUE(store_.SetValue("Software\\Maker\\Product", "Path", "/opt/varnel"));
    ASSERT_TRUE(store_.SetValue("Software/Maker/Product/Settings", "Odd=Name", awkward));
    ASSERT_TRUE(store_.SetValue("Software\\Maker\\Product", "", "default value"));
    ASSERT_TRUE(store_.CreateKey("Software\\Empty"));

    // A second object on the same file sees everything, in any letter case and with either separator.
    const platform::KeyStore other(file_);
    EXPECT_EQ(other.GetValue("software/maker/product", "PATH"), "/opt/varnel");
    EXPECT_EQ(other.GetValue("Software\\Maker\\Product\\Settings", "odd=name"), awkward);
    EXPECT_EQ(other.GetValue("Software\\Maker\\Product", ""), "default value");
    EXPECT_FALSE(other.GetValue("Software\\Maker\\Product", "Missing").has_value());
    // Leading, doubled and trailing separators add no empty levels to a path.
    EXPECT_TRUE(other.KeyExists("\\Software\\\\Empty\\"));
    // Maker was never created by itself; it exists because deeper paths pass through it.
    EXPECT_EQ(other.EnumerateSubkeys("Software"), (Names{"Maker", "Empty"}));
    EXPECT_EQ(other.EnumerateValues("Software\\Maker\\Product"), (Names{"Path", ""}));

    ASSERT_TRUE(store_.SetValue("SOFTWARE\\maker\\product", "path", "/usr"));
    // The second store was built before this write and still sees it, so it does not answer from a
    // copy made at construction.
    EXPECT_EQ(other.GetValue("Software\\Maker\\Product", "Path"), "/usr");
    // Writing under another letter case replaces the value but keeps the first spelling and
    // position.
    EXPECT_EQ(other.EnumerateValues("Software\\Maker\\Product"), (Names{"Path", ""}));
}

TEST_F(KeyStoreTest, DeletesKeysWithSubkeysAndValues) {
    ASSERT_TRUE(store_.SetValue("A\\B\\C", "v", "1"));
    ASSERT_TRUE(store_.SetValue("A\\B", "w", "2"));
    ASSERT_TRUE(store_.SetValue("A\\D", "x", "3"));
    ASSERT_TRUE(store_.DeleteKey("a\\b"));
    EXPECT_FALSE(store_.KeyExists("A\\B"));
    EXPECT_FALSE(store_.KeyExists("A\\B\\C"));
    EXPECT_EQ(store_.GetValue("A\\D", "x"), "3");
    EXPECT_EQ(store_.EnumerateSubkeys("A"), (Names{"D"}));

    // A key already gone is reported as a failure, as is an attempt to delete the root.
    EXPECT_FALSE(store_.DeleteKey("A\\B"));
    EXPECT_FALSE(store_.DeleteKey(""));
    EXPECT_FALSE(store_.DeleteValue("A\\D", "nothing"));
    ASSERT_TRUE(store_.DeleteValue("A\\D", "X"));
    EXPECT_TRUE(store_.EnumerateValues("A\\D").empty());
    // A key stays after its last value is deleted.
    EXPECT_TRUE(store_.KeyExists("A\\D"));
}

TEST_F(KeyStoreTest, KeyNamesNeverBecomePaths) {
    ASSERT_TRUE(store_.SetValue("..\\..\\escape", "v", "1"));
    ASSERT_TRUE(store_.SetValue("../../../etc/x", "v", "2"));
    EXPECT_EQ(store_.GetValue("..\\..\\escape", "v"), "1");
    // Both paths start with "..", which is an ordinary key name here, so the root lists it once.
    EXPECT_EQ(store_.EnumerateSubkeys(""), (Names{".."}));
    EXPECT_EQ(store_.EnumerateSubkeys("..\\.."), (Names{"escape", ".."}));
    // Nothing but the store file (and no temporary file) was written anywhere.
    std::vector<std::filesystem::path> written;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.Path())) {
        written.push_back(entry.path());
    }
    EXPECT_EQ(written, std::vector<std::filesystem::path>{file_});
    EXPECT_FALSE(std::filesystem::exists(folder_.Path().parent_path() / "escape"));
}

TEST_F(KeyStoreTest, RejectsBadPaths) {
    EXPECT_FALSE(store_.SetValue("", "v", "1"));
    EXPECT_FALSE(store_.SetValue(std::string(300, 'k'), "v", "1"));
    std::string deep;
    // 600 one-letter levels: a path can be refused although each name in it is short.
    for (int i = 0; i < 600; ++i) {
        deep += "k\\";
    }
    EXPECT_FALSE(store_.CreateKey(deep));
    // The refusals come before anything is written, so the file was never created.
    EXPECT_FALSE(std::filesystem::exists(file_));
}

TEST_F(KeyStoreTest, DamagedFileIsReportedAndKept) {
    const char* const damaged[] = {
        "v=1\n",                 // a value before any key
        "[A]\nno equals sign\n", // neither key nor value
        "[A]\nv=%4\n",           // a cut escape
        "[A\\%2F]\nv=1\n",       // a separator hidden in an escape
        "[]\nv=1\n",             // a value on the root
    };
    for (const char* text : damaged) {
        ASSERT_TRUE(platform::WriteFileAtomically(file_, text));
        EXPECT_FALSE(store_.GetValue("A", "v").has_value()) << text;
        // A write must fail too: saving what could be understood of the file would drop the rest.
        EXPECT_FALSE(store_.SetValue("A", "w", "2")) << text;
        EXPECT_NE(store_.LastError().find("line"), std::string::npos) << text;
        EXPECT_EQ(platform::ReadWholeFile(file_).bytes, text);
    }
}

} // namespace
