// Private-profile files: lookup rules, section listing, creation and in-place edits.
#include "platform/IniFile.h"
#include "platform/SaveTarget.h"
#include "platform/WholeFile.h"
#include "tests/platform/TestEnvironment.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using platform::DeleteProfileKey;
using platform::GetProfileInt;
using platform::GetProfileSection;
using platform::GetProfileString;
using platform::WriteProfileInt;
using platform::WriteProfileString;

// Runs the profile readers and writers on files in a temporary folder and compares the results
// with values worked out by hand. The read cases share this sample, which a fixture writes afresh
// before each test and once per line-end style, so one set of expectations must hold for all of
// them. The write cases start from small files of their own, or from none, and mostly compare the
// bytes left on disk, so order, blank lines and line ends count as well as values.
const char* const kSample = "; settings\n"
                            "[Files]\n"
                            "  Working Dir = /home/u/My Scores  \n"
                            "Export Dir=\n"
                            "import dir=/x\n"
                            "\n"
                            "[files]\n"
                            "Working Dir=/second\n"
                            "[ Display ]\n"
                            "AskAssocFile=0\n"
                            "Neg=-12\n"
                            "Junk=abc\n"
                            "Partial=42abc\n"
                            "Plus=+7\n"
                            "Wrap=4294967295\n"
                            "Quoted=\"  spaced  \"\n"
                            "EmptyQuoted=\"\"\n"
                            "EmptySingle=''\n"
                            "LoneQuote=\"\n"
                            "Unmatched=\"x'\n"
                            "NoEquals\n"
                            "; Commented=1\n"
                            "[Empty]\n";

// The text must have plain LF ends: "a\nb" with CR LF gives "a\r\nb", but a CR LF already present
// would come out as CR CR LF.
std::string WithLineEnds(std::string text, const std::string& eol) {
    std::string out;
    for (char c : text) {
        if (c == '\n') {
            out += eol;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string ReadBack(const std::filesystem::path& file) {
    return platform::ReadWholeFile(file).bytes;
}

/// Every case runs on the sample with LF and with CR LF line ends.
class IniReadTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        file_ = folder_.Path() / "varnel.ini";
        // A fatal failure here makes the framework skip the test body, so no case runs on a
        // missing sample. GetParam() is the line end of this run.
        ASSERT_TRUE(platform::WriteFileAtomically(file_, WithLineEnds(kSample, GetParam())));
    }
    // The framework builds a new fixture for each test, so what one test edits is not seen by the
    // next.
    testenv::ScopedTempFolder folder_;
    std::filesystem::path file_;
};

TEST_P(IniReadTest, StringLookup) {
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    };
    // NoEquals gives an empty string and not the default, because a line without an equals sign
    // still counts as a key that is present. A line starting with a semicolon is no key, even when
    // asked for by its full text. Blanks inside the brackets of "[ Display ]" do not matter, nor
    // do those around a section name passed in.
    const Case cases[] = {
        {"Files", "Working Dir", "/home/u/My Scores"},   // blanks around key and value trimmed
        {"FILES", "WORKING DIR", "/home/u/My Scores"},   // case does not matter
        {" files ", "working dir", "/home/u/My Scores"}, // the first of two matching sections wins
        {"Files", "Export Dir", ""},                     // present but empty: not the default
        {"Files", "Missing", "default"},
        {"Nowhere", "Working Dir", "default"},
        {"Display", "Quoted", "  spaced  "}, // one pair of quotes is removed
        {"Display", "EmptyQuoted", ""},      // two quote characters are an empty value
        {"Display", "EmptySingle", ""},
        {"Display", "LoneQuote", "\""}, // one quote character is no pair
        {"Display", "Unmatched", "\"x'"},
        {"Display", "NoEquals", ""},
        {"Display", "; Commented", "default"},
        {"Empty", "x", "default"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetProfileString(file_, c.section, c.key, "default"), c.expected)
            << c.section << "/" << c.key;
    }
}

TEST_P(IniReadTest, IntegerLookup) {
    struct Case {
        const char* key;
        int defaultValue;
        int expected;
    };
    // Text without a leading number gives 0, not the default: Junk=abc yields 0 although 5 was
    // offered. Digits are read up to the first other character, so 42abc is 42. Too large a value
    // wraps at 32 bits: 4294967295 - 4294967296 = -1.
    const Case cases[] = {
        {"AskAssocFile", 1, 0}, {"Neg", 0, -12}, {"Junk", 5, 0},    {"Partial", 0, 42},
        {"Plus", 0, 7},         {"Wrap", 0, -1}, {"Missing", 9, 9}, {"NoEquals", 3, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetProfileInt(file_, "Display", c.key, c.defaultValue), c.expected) << c.key;
    }
    // An empty value counts as absent for numbers, while the string lookup of the same key returns
    // the empty string.
    EXPECT_EQ(GetProfileInt(file_, "Files", "Export Dir", 4), 4);
}

TEST_P(IniReadTest, SectionAsLines) {
    // Lines come back as key=value with the blanks trimmed. The second [files] section is not
    // merged in, so "/second" does not appear.
    EXPECT_EQ(GetProfileSection(file_, "files"),
              (std::vector<std::string>{"Working Dir=/home/u/My Scores", "Export Dir=", "import dir=/x"}));
    // The comment line that follows NoEquals in the section is left out, and a line without an
    // equals sign comes back bare.
    EXPECT_EQ(GetProfileSection(file_, "Display").back(), "NoEquals");
    EXPECT_TRUE(GetProfileSection(file_, "Empty").empty());
    EXPECT_TRUE(GetProfileSection(file_, "Nowhere").empty());
    // A missing file, a missing section and an empty section all give the same empty list, so a
    // caller cannot tell them apart by it.
    EXPECT_TRUE(GetProfileSection(folder_.Path() / "missing.ini", "Files").empty());
}

TEST_P(IniReadTest, EditsKeepOtherLinesAndLineEnds) {
    const std::string eol = GetParam();
    // The asked-for names are in another letter case; the line must keep the spelling "Working
    // Dir" that the file already has and lose its extra blanks.
    ASSERT_TRUE(WriteProfileString(file_, "FILES", "working dir", "/new place"));
    ASSERT_TRUE(WriteProfileInt(file_, "Files", "Count", -3));
    ASSERT_TRUE(WriteProfileString(file_, "Empty", "First", "1"));
    ASSERT_TRUE(DeleteProfileKey(file_, "display", "junk"));
    // Deleting a key that is not there succeeds and leaves the text as it was.
    ASSERT_TRUE(DeleteProfileKey(file_, "display", "not there"));
    // The expected text is built with LF ends, where the searches below work, and converted to the
    // line end of the run only for the comparison.
    std::string expected = kSample;
    // 35 is the length of the whole old line with its blanks: 2 + 11 for the key, 3 for " = ", 17
    // for the value and 2 at the end.
    expected.replace(expected.find("  Working Dir = /home/u/My Scores  "), 35, "Working Dir=/new place");
    // The + 1 steps past the end of the "import dir" line, so the new key lands before the blank
    // line that closes the section, not after it.
    expected.insert(expected.find("\n\n[files]") + 1, "Count=-3\n");
    expected.erase(expected.find("Junk=abc\n"), 9);
    // [Empty] is the last section, so its first key goes at the very end of the file.
    expected += "First=1\n";
    EXPECT_EQ(ReadBack(file_), WithLineEnds(expected, eol));
    EXPECT_EQ(GetProfileString(file_, "Files", "Working Dir", ""), "/new place");
    EXPECT_EQ(GetProfileInt(file_, "Files", "Count", 0), -3);
}

TEST_P(IniReadTest, ASnapshotAnswersAsTheReadersDidWhenItWasTaken) {
    const platform::ProfileSnapshot snapshot(file_);
    const std::pair<const char*, const char*> keys[] = {
        {"Files", "Working Dir"}, {"files", "import dir"}, {"Files", "Export Dir"},
        {"Files", "Missing"},     {"Display", "Quoted"},   {"Display", "Neg"},
        {"Display", "Wrap"},      {"Display", "NoEquals"}, {"Nowhere", "x"},
    };
    for (const auto& [section, key] : keys) {
        // Only agreement is checked here; the values themselves are pinned by the lookup tests
        // above.
        EXPECT_EQ(snapshot.GetString(section, key, "default"),
                  GetProfileString(file_, section, key, "default"))
            << section << "/" << key;
        EXPECT_EQ(snapshot.GetInt(section, key, 5), GetProfileInt(file_, section, key, 5))
            << section << "/" << key;
    }
    // What is written after it was taken is not in it.
    ASSERT_TRUE(WriteProfileString(file_, "Files", "Working Dir", "/later"));
    EXPECT_EQ(snapshot.GetString("Files", "Working Dir", ""), "/home/u/My Scores");
    // A snapshot of a missing file can be built and answers with the defaults.
    EXPECT_EQ(platform::ProfileSnapshot(folder_.Path() / "missing.ini").GetString("Files", "x", "d"), "d");
}

// A file written with CR alone (old Mac editors) is read and edited by the same line rule.
INSTANTIATE_TEST_SUITE_P(LineEnds, IniReadTest, ::testing::Values("\n", "\r\n", "\r"));

TEST(IniWriteTest, CreatesFileAndSections) {
    testenv::ScopedTempFolder folder;
    const auto file = folder.Path() / "new.ini";
    ASSERT_TRUE(WriteProfileString(file, "Files", "Working Dir", "/home/u/My Scores"));
    ASSERT_TRUE(WriteProfileInt(file, "Geometry", "Left", 120));
    // [Geometry] already follows, so this key has to be inserted into the earlier section, ahead
    // of the blank line that separates the two.
    ASSERT_TRUE(WriteProfileString(file, "Files", "Export Dir", "/e"));
    EXPECT_EQ(ReadBack(file),
              "[Files]\nWorking Dir=/home/u/My Scores\nExport Dir=/e\n\n[Geometry]\nLeft=120\n");
    EXPECT_EQ(GetProfileString(file, "files", "working dir", ""), "/home/u/My Scores");
}

TEST(IniWriteTest, LongValuesAreKeptWhole) {
    testenv::ScopedTempFolder folder;
    const auto file = folder.Path() / "long.ini";
    std::string value;
    // The letters repeat every 26 characters, so a value cut short or with a piece lost from its
    // middle would differ from the original.
    for (int i = 0; i < 5000; ++i) {
        value.push_back(static_cast<char>('a' + i % 26));
    }
    ASSERT_TRUE(WriteProfileString(file, "Files", "Working Dir", value));
    EXPECT_EQ(GetProfileString(file, "Files", "Working Dir", ""), value);
}

TEST(IniWriteTest, FileWithoutFinalLineBreak) {
    testenv::ScopedTempFolder folder;
    const auto file = folder.Path() / "tail.ini";
    // The last line has no end. The next write must close it before adding y=2, or the two would
    // run together as "x=1y=2", and must use the CR LF found in the file.
    ASSERT_TRUE(platform::WriteFileAtomically(file, "[A]\r\nx=1"));
    ASSERT_TRUE(WriteProfileString(file, "A", "y", "2"));
    ASSERT_TRUE(WriteProfileString(file, "B", "z", "3"));
    EXPECT_EQ(ReadBack(file), "[A]\r\nx=1\r\ny=2\r\n\r\n[B]\r\nz=3\r\n");
}

TEST(IniWriteTest, WhatIsWrittenReadsBackWhateverTheLineEnds) {
    testenv::ScopedTempFolder folder;
    const auto file = folder.Path() / "ends.ini";
    // The texts cover a lone CR as line end, a last line without an end, mixed ends with a blank
    // line, and a target section that comes last and is empty.
    for (const char* text : {"[A]\rx=1\r", "[A]\rx=1", "[A]\r\rx=1\r\n", "[B]\ry=0\r\r[A]\r"}) {
        ASSERT_TRUE(platform::WriteFileAtomically(file, text));
        ASSERT_TRUE(WriteProfileString(file, "A", "k", "v")) << text;
        EXPECT_EQ(GetProfileString(file, "A", "k", "default"), "v") << text;
        // The first write had to add the key; this one has to find that line again and change its
        // value.
        ASSERT_TRUE(WriteProfileString(file, "A", "k", "w")) << text;
        EXPECT_EQ(GetProfileString(file, "A", "k", "default"), "w") << text;
        EXPECT_EQ(GetProfileSection(file, "A").back(), "k=w") << text;
    }
}

TEST(IniWriteTest, RefusesWhatCannotBeReadBack) {
    testenv::ScopedTempFolder folder;
    const auto file = folder.Path() / "refuse.ini";
    ASSERT_TRUE(WriteProfileString(file, "A", "x", "1"));
    // Each refused text would change the file's structure: an equals sign or "[" in a key, "]" in
    // a section name, or a line break in a value would make the line read as something else.
    EXPECT_FALSE(WriteProfileString(file, "A", "a=b", "1"));
    EXPECT_FALSE(WriteProfileString(file, "A", "", "1"));
    EXPECT_FALSE(WriteProfileString(file, "A", "[x", "1"));
    EXPECT_FALSE(WriteProfileString(file, "A]", "x", "1"));
    EXPECT_FALSE(WriteProfileString(file, "A", "x", "two\nlines"));
    EXPECT_EQ(ReadBack(file), "[A]\nx=1\n");
}

TEST(IniWriteTest, SeveralKeysChangeInOneSaveOrNotAtAll) {
    testenv::ScopedTempFolder folder;
    const auto file = folder.Path() / "record.ini";
    ASSERT_TRUE(platform::WriteFileAtomically(file, "[Backup]\nFile001=/a\nName001=a~001\nFileNum=1\n"));
    // The cost of one save is measured rather than assumed: a single-key write sets the measure,
    // and the four changes after it must cost the same, hence twice that in total.
    const unsigned long syncsBefore = platform::DiskSyncCount();
    ASSERT_TRUE(WriteProfileString(file, "Other", "x", "1"));
    const unsigned long syncsOfOneSave = platform::DiskSyncCount() - syncsBefore;
    // Name001 is removed, FileNum changes in its place, File002 is added after the section's last
    // line, and removing the absent Gone is no failure.
    ASSERT_TRUE(platform::WriteProfileEntries(
        file, "backup",
        {{"Name001", std::nullopt}, {"File002", "/b"}, {"FileNum", "2"}, {"Gone", std::nullopt}}));
    EXPECT_EQ(platform::DiskSyncCount() - syncsBefore, 2 * syncsOfOneSave);
    EXPECT_EQ(ReadBack(file), "[Backup]\nFile001=/a\nFileNum=2\nFile002=/b\n\n[Other]\nx=1\n");
    // One change that cannot be stored, and none is made.
    EXPECT_FALSE(
        platform::WriteProfileEntries(file, "Backup", {{"FileNum", "3"}, {"File003", "two\nlines"}}));
    // An empty key is refused even for a removal, and the valid FileNum change ahead of it in the
    // list is dropped too.
    EXPECT_FALSE(platform::WriteProfileEntries(file, "Backup", {{"FileNum", "3"}, {"", std::nullopt}}));
    EXPECT_EQ(GetProfileInt(file, "Backup", "FileNum", 0), 2);
}

TEST(IniWriteTest, UnreadableFileIsNotReplaced) {
    testenv::ScopedTempFolder folder;
    // A folder where the file should be: it exists but cannot be read as a file.
    const auto file = folder.Path() / "varnel.ini";
    std::filesystem::create_directory(file);
    // For a reader, an unreadable file is like a missing one: the default comes back.
    EXPECT_EQ(GetProfileString(file, "Files", "Working Dir", "d"), "d");
    // A missing file would be created by this call, but one that exists and cannot be read must
    // make it fail, since its content would be lost.
    EXPECT_FALSE(WriteProfileString(file, "Files", "Working Dir", "/x"));
    EXPECT_TRUE(std::filesystem::is_directory(file));
}

} // namespace
