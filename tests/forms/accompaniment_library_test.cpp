// The accompaniment pattern library: reading "pattern-library.xml" (numbers, parts, events, hostile
// files), loading once with its message, and finding patterns by id and by time signature.
#include "forms/accompaniment/Begleitpatternliste.h"
#include "model/app/CVarnelApp.h"
#include "model/app/MessageBox.h"
#include "model/app/StringTable.h"
#include "model/xml/XMLConverter.h"
#include "model/xml/XMLNode.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

/// Records every message box and answers OK.
class RecordingPresenter : public MessagePresenter {
public:
    int Show(const std::string& text, unsigned style, int helpId) override {
        shown.push_back({text, style, helpId});
        return kIdOk;
    }
    // The text is held as a string of its own, so it can still be compared after the call that
    // showed it has returned.
    struct Box {
        std::string text;
        unsigned style;
        int helpId;
    };
    std::vector<Box> shown;
};

/// The list read from a library text.
Begleitpatternliste Read(const std::string& xml, int* dropped = nullptr) {
    // A text that cannot be parsed is noted as a failure, but the function goes on and returns an
    // empty list. An ASSERT is not possible here because it needs a function returning void, so
    // the callers check the list's size before they use an index.
    Begleitpatternliste list;
    const std::unique_ptr<XMLNode> root = XMLConverter::Parse(xml);
    EXPECT_NE(root, nullptr);
    if (root != nullptr) {
        // The return value counts the patterns that were left out of the list. It is passed on
        // just when the caller gave a pointer, and after a failed parse the caller's number stays
        // as it was.
        const int left = list.ReadXML(*root);
        if (dropped != nullptr) {
            *dropped = left;
        }
    }
    return list;
}

// Both arguments go in as raw XML without escaping: `attributes` needs its own quotes, and `body`
// must be complete elements such as kOneBar.
std::string PatternXml(const std::string& attributes, const std::string& body) {
    return "<accompaniment-pattern " + attributes + ">" + body + "</accompaniment-pattern>";
}

/// A repeat part of one line holding one whole-bar chord tone.
const std::string kOneBar =
    "<repeat-pattern><event-list><chord-tone duration=\"48\"/></event-list></repeat-pattern>";

// Library order decides, not the closest match. The list holds "four" at 0, "three" at 1 and "six"
// at 2. Numerator 6 has its exact pattern at 2 but expects 0, since the four-beat pattern suits it
// too and stands earlier. 9 passes over "four" and lands on 1, while 5 and 7 suit none of the
// three and give -1.
TEST(PatternLibrary, FindForBeatsTakesTheFirstPatternThatSuitsTheMetre) {
    const Begleitpatternliste list = Read("<library>" + PatternXml("id=\"four\" beats=\"4\"", kOneBar) +
                                          PatternXml("id=\"three\" beats=\"3\"", kOneBar) +
                                          PatternXml("id=\"six\" beats=\"6\"", kOneBar) + "</library>");
    ASSERT_EQ(list.GetSize(), 3);
    const int cases[][2] = {{3, 1},  {6, 0},  {4, 0},  {9, 1},  {-1, 0},
                            {-2, 0}, {5, -1}, {7, -1}, {-3, 0}, {12, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(list.FindForBeats(c[0]), c[1]) << "numerator " << c[0];
    }
    // With a three-beat pattern alone, 4 and -1 find nothing: the search does not fall back on the
    // first entry. 6 gives 0, so a three-beat pattern suits it as well, which the longer list
    // above could not show because "four" came first.
    const Begleitpatternliste onlyThree = Read("<l>" + PatternXml("beats=\"3\"", kOneBar) + "</l>");
    EXPECT_EQ(onlyThree.FindForBeats(4), -1);
    EXPECT_EQ(onlyThree.FindForBeats(-1), -1);
    EXPECT_EQ(onlyThree.FindForBeats(6), 0);
    EXPECT_EQ(Begleitpatternliste{}.FindForBeats(4), -1);
}

// Two patterns share the id "waltz", at 1 and 2, and the earlier one is found. A different case, a
// shortened id or a trailing blank each miss, so ids are compared without trimming or case
// folding.
TEST(PatternLibrary, FindByIdIsExact) {
    const Begleitpatternliste list =
        Read("<l>" + PatternXml("id=\"Alberti\"", kOneBar) + PatternXml("id=\"waltz\"", kOneBar) +
             PatternXml("id=\"waltz\"", kOneBar) + "</l>");
    const std::pair<const char*, int> cases[] = {{"Alberti", 0}, {"waltz", 1},     {"alberti", -1},
                                                 {"Albert", -1}, {"Alberti ", -1}, {"", -1}};
    for (const auto& [id, index] : cases) {
        EXPECT_EQ(list.FindById(id), index) << '"' << id << '"';
    }
}

// Numbers follow the atoi rules: leading blanks are skipped, a sign is accepted, and reading stops
// at the first character that is no digit. So " 3 beats" gives 3, "+24" gives 24 and "-5x" gives
// -5, while "many" has no digits and gives 0. Trailing text does not cause a pattern to be left
// out.
TEST(PatternLibrary, AttributesAreReadAsAtoiReadsThem) {
    const Begleitpatternliste list =
        Read("<l>" +
             PatternXml("id=\"a\" name=\"Name with blanks\" beats=\" 3 beats\" harmonization-rhythm=\"+24\" "
                        "tempo=\"120 bpm\" instrument=\"-5x\"",
                        kOneBar) +
             PatternXml("beats=\"many\" tempo=\"\" instrument=\"0x10\"", kOneBar) + "</l>");
    ASSERT_EQ(list.GetSize(), 2);
    const Begleitpattern& read = *list.GetAt(0);
    EXPECT_EQ(read.id, "a");
    EXPECT_EQ(read.name, "Name with blanks");
    EXPECT_EQ(read.beats, 3);
    EXPECT_EQ(read.harmonizationRhythm, 24);
    EXPECT_EQ(read.tempo, 120);
    EXPECT_EQ(read.instrument, -5);
    const Begleitpattern& bare = *list.GetAt(1);
    EXPECT_EQ(bare.id, "") << "a missing attribute keeps the constructor's value";
    EXPECT_EQ(bare.name, "");
    EXPECT_EQ(bare.beats, 0);
    EXPECT_EQ(bare.harmonizationRhythm, 0);
    EXPECT_EQ(bare.tempo, 0);
    EXPECT_EQ(bare.instrument, 0) << "0x10 reads as 0";
    // An index outside the list gives null at both ends. The -1 with which the Find methods report
    // a miss therefore yields null when handed to GetAt.
    EXPECT_EQ(list.GetAt(2), nullptr);
    EXPECT_EQ(list.GetAt(-1), nullptr);
}

// The root's name does not matter, and unknown elements or text between the patterns are skipped.
// Within a pattern the first repeat part and the first final part count, and later ones are
// ignored.
TEST(PatternLibrary, PartsAndEventsAreReadInOrder) {
    const Begleitpatternliste list =
        Read("<any-root><other/>text<accompaniment-pattern id=\"p\">"
             "<ignored/>"
             "<repeat-pattern>"
             "<event-list><melodic-interval duration=\"12\" interval=\"-2\" degree=\"4\"/>"
             "<harmonic-interval duration=\"6\" interval=\"3\"/>"
             "<chord-degree duration=\"6\" degree=\"3\" interval=\"5\"/><chord-tone duration=\"12\"/>"
             "<rest duration=\"12\"/></event-list>"
             "<event-list><chord-tone duration=\"96\"/></event-list>"
             "</repeat-pattern>"
             "<repeat-pattern><event-list><rest duration=\"4\"/></event-list></repeat-pattern>"
             "<final-pattern><event-list/></final-pattern>"
             "<final-pattern><event-list><rest duration=\"48\"/></event-list></final-pattern>"
             "</accompaniment-pattern>"
             "<accompaniment-pattern id=\"no-final\">" +
             kOneBar + "</accompaniment-pattern></any-root>");
    ASSERT_EQ(list.GetSize(), 2);
    const Begleitpattern& p = *list.GetAt(0);
    // The first repeat part has two lines and the second has one, so 2 shows that the later part
    // neither replaced the first (1) nor was added to it (3).
    ASSERT_EQ(p.repeatPattern.count, 2) << "the first repeat part";
    const Patternereignisliste& line = p.repeatPattern.lists[0];
    // This must stop the test on a mismatch: the loop below runs to the list's size and indexes
    // `expected`, which has five rows.
    ASSERT_EQ(line.GetSize(), 5);
    struct Expected {
        int duration;
        int kind;
        int interval;
        int degree;
    };
    // An event takes just the attribute that belongs to its kind. The melodic interval carries
    // degree="4" in the XML but keeps degree 1, and the chord degree carries interval="5" but
    // keeps interval 0.
    const Expected expected[] = {{12, Patternereignis::kMelodicInterval, -2, 1},
                                 {6, Patternereignis::kHarmonicInterval, 3, 1},
                                 {6, Patternereignis::kChordDegree, 0, 3},
                                 {12, Patternereignis::kChordTone, 0, 1},
                                 {12, Patternereignis::kRest, 0, 1}};
    for (int i = 0; i < line.GetSize(); ++i) {
        const Expected& e = expected[i];
        EXPECT_EQ(line[i].duration, e.duration) << i;
        EXPECT_EQ(line[i].kind, e.kind) << i;
        EXPECT_EQ(line[i].interval, e.interval) << i;
        EXPECT_EQ(line[i].degree, e.degree) << i;
    }
    // The events of a line add up: 12 + 6 + 6 + 12 + 12 = 48. The lines of a part sound together,
    // so the part's length is the larger of 48 and 96, not their sum.
    EXPECT_EQ(p.repeatPattern.lists[0].GetLength(), 48);
    EXPECT_EQ(p.repeatPattern.GetLength(), 96) << "the longest line";
    // Both final parts in the XML have one line, so the count alone cannot tell them apart. The
    // empty line and the length 0 can, as the second final part would give 48.
    EXPECT_EQ(p.finalPattern.count, 1) << "the first final part";
    EXPECT_TRUE(p.finalPattern.lists[0].IsEmpty());
    EXPECT_EQ(p.finalPattern.GetLength(), 0) << "an empty line";
    const Begleitpattern& bare = *list.GetAt(1);
    EXPECT_EQ(bare.finalPattern.count, 0);
    EXPECT_EQ(bare.finalPattern.GetLength(), 0);
    EXPECT_EQ(Patternstimmen{}.GetLength(), 0);
}

// Damage is handled in two ways. Surplus lines, extreme intervals, low degrees and unknown events
// are bounded and the pattern stays; a duration outside 1 to 768, in either part, or a repeat part
// that is missing or has no events costs the whole pattern, even when its other events are sound.
TEST(PatternLibrary, DamagedPatternsAreBoundedOrLeftOut) {
    int dropped = 0;
    const Begleitpatternliste list =
        Read("<l>"
             // Kept, bounded:
             "<accompaniment-pattern id=\"five-lines\"><repeat-pattern>"
             "<event-list><rest duration=\"1\"/></event-list><event-list><rest duration=\"2\"/></event-list>"
             "<event-list><rest duration=\"3\"/></event-list><event-list><rest duration=\"4\"/></event-list>"
             "<event-list><rest duration=\"768\"/></event-list></repeat-pattern></accompaniment-pattern>"
             "<accompaniment-pattern id=\"wild\"><repeat-pattern><event-list>"
             "<harmonic-interval duration=\"768\" interval=\"1000000000\"/>"
             "<melodic-interval duration=\"6\" interval=\"-1000000000\"/>"
             "<chord-degree duration=\"6\" degree=\"0\"/><chord-degree duration=\"6\" degree=\"-7\"/>"
             "<arpeggio duration=\"12\" interval=\"3\"/>"
             "</event-list></repeat-pattern></accompaniment-pattern>"
             // Left out:
             "<accompaniment-pattern id=\"zero\"><repeat-pattern><event-list><rest duration=\"0\"/>"
             "</event-list></repeat-pattern></accompaniment-pattern>"
             "<accompaniment-pattern id=\"negative\"><repeat-pattern><event-list><rest duration=\"12\"/>"
             "<chord-tone duration=\"-12\"/></event-list></repeat-pattern></accompaniment-pattern>"
             "<accompaniment-pattern id=\"too-long\"><repeat-pattern><event-list><rest duration=\"769\"/>"
             "</event-list></repeat-pattern></accompaniment-pattern>"
             "<accompaniment-pattern id=\"no-duration\"><repeat-pattern><event-list><chord-tone/>"
             "</event-list></repeat-pattern></accompaniment-pattern>"
             "<accompaniment-pattern id=\"bad-final\">" +
                 kOneBar +
                 "<final-pattern><event-list><rest "
                 "duration=\"0\"/></event-list></final-pattern></accompaniment-pattern>"
                 "<accompaniment-pattern id=\"no-repeat\"><final-pattern><event-list><rest duration=\"48\"/>"
                 "</event-list></final-pattern></accompaniment-pattern>"
                 "<accompaniment-pattern id=\"empty-repeat\"><repeat-pattern><event-list/></repeat-pattern>"
                 "</accompaniment-pattern>"
                 "</l>",
             &dropped);
    // The seven are "zero", "negative", "too-long", "no-duration", "bad-final", "no-repeat" and
    // "empty-repeat". An empty line is a reason to drop a pattern in the repeat part, whereas the
    // test above accepts one in the final part.
    EXPECT_EQ(dropped, 7);
    ASSERT_EQ(list.GetSize(), 2);
    const Begleitpattern& lines = *list.GetAt(0);
    EXPECT_EQ(lines.id, "five-lines");
    EXPECT_EQ(lines.repeatPattern.count, 4) << "the first four lines";
    EXPECT_EQ(lines.repeatPattern.GetLength(), 4);
    const Begleitpattern& wild = *list.GetAt(1);
    const Patternereignisliste& events = wild.repeatPattern.lists[0];
    // The durations add up to 768 + 6 + 6 + 6 + 12 = 798 and the pattern is still kept, so the
    // limit of 768 applies to one event and not to the line.
    ASSERT_EQ(events.GetSize(), 5);
    // Intervals are clamped to the range -28 to 28 with their sign kept, and degrees below 1 are
    // raised to 1.
    EXPECT_EQ(events[0].interval, 28);
    EXPECT_EQ(events[1].interval, -28);
    EXPECT_EQ(events[2].degree, 1);
    EXPECT_EQ(events[3].degree, 1);
    EXPECT_EQ(events[4].kind, Patternereignis::kRest) << "an unknown event sounds nothing";
    EXPECT_EQ(events[4].duration, 12) << "but keeps its time";
}

/// An application over a temporary folder with a recording presenter.
class PatternLoadTest : public ::testing::Test {
protected:
    PatternLoadTest() {
        // The process id and the test's name keep tests that run at the same time in separate
        // folders. The folder is cleared first, in case an earlier process with the same id left
        // one behind.
        root_ = fs::temp_directory_path() / ("varnel-patterns-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_);
        app_.SetProgramFolder(root_.string());
        app_.SetUserFolder(root_.string());
        app_.SetProgramDataFolder(root_.string());
        app_.SetMessagePresenter(&presenter_);
    }
    ~PatternLoadTest() override {
        // `presenter_` is declared after `app_` and so is destroyed before it. Taking the pointer
        // back here keeps the application from holding a presenter that no longer exists.
        app_.SetMessagePresenter(nullptr);
        // The overload with an error code does not report a failed removal by an exception, which
        // must not leave a destructor.
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    // The stream is a temporary that closes at the end of the statement, so the text is in the
    // file before the next load. Opening it truncates, so a second call replaces the library.
    void Write(const std::string& text) { std::ofstream(root_ / Begleitpatternliste::kFileName) << text; }

    fs::path root_;
    CVarnelApp app_;
    RecordingPresenter presenter_;
};

TEST_F(PatternLoadTest, TheLibraryIsReadOnceFromTheProgramDataFolder) {
    EXPECT_EQ(GetPatternLibraryPath(), root_ / "pattern-library.xml");
    Write("<l>" + PatternXml("id=\"first\"", kOneBar) + "</l>");
    Begleitpatternliste list;
    ASSERT_TRUE(list.LoadIfEmpty());
    ASSERT_EQ(list.GetSize(), 1);
    // The new file differs in both the number of patterns and the first id, so a second reading
    // would show in either check below.
    Write("<l>" + PatternXml("id=\"changed\"", kOneBar) + PatternXml("id=\"more\"", kOneBar) + "</l>");
    EXPECT_TRUE(list.LoadIfEmpty());
    EXPECT_EQ(list.GetSize(), 1) << "a filled list does not read the file again";
    EXPECT_EQ(list.GetAt(0)->id, "first");
    EXPECT_TRUE(presenter_.shown.empty());
}

TEST_F(PatternLoadTest, AnUnreadableLibraryIsReportedEachTime) {
    struct Case {
        const char* what;
        bool write;
        std::string text;
    };
    // The "too big" text is well-formed XML: kMaxFileBytes blanks plus the 7 characters of its
    // tags. It exceeds the limit by 7 bytes, so size is the reason it is refused.
    const Case cases[] = {
        {"missing", false, ""},
        {"no element", true, "just text"},
        {"empty file", true, ""},
        {"too big", true, "<l>" + std::string(Begleitpatternliste::kMaxFileBytes, ' ') + "</l>"},
    };
    for (const Case& c : cases) {
        // Removes the file of the previous row, so that a row with `write` false finds none
        // wherever it stands in the table. Removing a file that is not there is no error.
        fs::remove(root_ / Begleitpatternliste::kFileName);
        if (c.write) {
            Write(c.text);
        }
        presenter_.shown.clear();
        Begleitpatternliste list;
        EXPECT_FALSE(list.LoadIfEmpty()) << c.what;
        // The failed first try leaves the list empty, so this call reads the file again and
        // reports again, which makes the two boxes expected below.
        EXPECT_FALSE(list.LoadIfEmpty()) << c.what;
        EXPECT_TRUE(list.IsEmpty()) << c.what;
        ASSERT_EQ(presenter_.shown.size(), 2u) << c.what << ": the message comes on every try";
        EXPECT_EQ(presenter_.shown[0].text, "Begleitmuster konnten nicht geladen werden.");
        // The literal above fixes the wording, and this line ties it to the string table entry, so
        // changing either one alone fails the test.
        EXPECT_EQ(presenter_.shown[0].text, LoadStringText(Begleitpatternliste::kLoadFailedMessageId));
        EXPECT_EQ(presenter_.shown[0].style, kMbIconExclamation | kMbOk);
        EXPECT_EQ(presenter_.shown[0].helpId, 0);
    }
}

// A readable file without patterns counts as success, so a true result does not promise that the
// list has entries. Being empty is what triggers a reading: the second call picks up the new file,
// unlike the call on a filled list.
TEST_F(PatternLoadTest, ALibraryWithoutPatternsLoadsEmptyAndIsReadAgain) {
    Write("<l><something-else/></l>");
    Begleitpatternliste list;
    EXPECT_TRUE(list.LoadIfEmpty());
    EXPECT_TRUE(list.IsEmpty());
    Write("<l>" + PatternXml("id=\"now\"", kOneBar) + "</l>");
    EXPECT_TRUE(list.LoadIfEmpty());
    EXPECT_EQ(list.GetSize(), 1);
    EXPECT_TRUE(presenter_.shown.empty());
}

} // namespace
