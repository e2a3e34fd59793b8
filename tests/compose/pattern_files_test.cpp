// Tests of the pattern files' bytes: names, the header and its patching, the comment line, the widest
// pattern line, and accepting or rejecting the temporary files.
#include "compose/training/PatternFiles.h"
#include "engine/encoder/Musterkodierer.h"
#include "engine/harmonie/Parameter.h"
#include "engine/netz/PatternSet.h"
#include "harmony/schemas/Akkordschema.h"
#include "model/values/Tonleiter.h"
#include "tests/compose/TrainingFixture.h"

#include <gtest/gtest.h>

#include <ctime>
#include <sstream>

namespace trainingtest {
namespace {

using namespace patternfiles;

class UtcZone {
public:
    // The member tz_ is initialised before this body runs, so tzset already reads TZ as UTC;
    // without the call the C library could go on using the zone it read earlier.
    UtcZone() { ::tzset(); }
    ~UtcZone() { ::tzset(); }

private:
    testenv::ScopedEnv tz_{"TZ", "UTC"};
};

// A name is put together from a stem for the kind (0 hf, 1 hu, 2 hd, 3 u), d for major or m for
// minor, the style's name after an underscore, and _test for the test set. Kind 3 in minor with
// test set gives um_S_test.pat.
TEST(PatternFileNames, KindModeAndList) {
    const struct {
        int kind;
        bool minor, test;
        const char* name;
    } cases[] = {{0, false, false, "hfd_S.pat"},
                 {1, false, true, "hud_S_test.pat"},
                 {2, true, false, "hdm_S.pat"},
                 {3, true, true, "um_S_test.pat"},
                 {3, false, false, "ud_S.pat"}};
    for (const auto& c : cases) {
        EXPECT_EQ(PatternFileName(c.kind, c.minor, "S", c.test), c.name);
    }
}

TEST(PatternFileHeaderTest, DateAndFieldOffsets) {
    const UtcZone utc;
    // The dates cover a one-digit day, which is padded with a blank ("Jan  1"), a two-digit day,
    // and the leap day of a century year. The expected text has no line end, which the C function
    // ctime would append.
    const struct {
        std::time_t when;
        const char* text;
    } dates[] = {{0, "Thu Jan  1 00:00:00 1970"},
                 {1700000000, "Tue Nov 14 22:13:20 2023"},
                 {951782400, "Tue Feb 29 00:00:00 2000"}};
    for (const auto& d : dates) {
        EXPECT_EQ(CtimeText(d.when), d.text);
    }
    const std::string header = PatternFileHeader(0);
    // The count field is ten characters, a 0 and nine blanks; each width field is five blanks
    // after ": ". These blanks reserve the room PatchHeader later writes into, so the file need
    // not be shifted.
    EXPECT_EQ(header, "SNNS pattern definition file V1.4\r\n"
                      "generated at Thu Jan  1 00:00:00 1970\r\n"
                      "\r\n"
                      "No. of patterns     : 0         \r\n"
                      "No. of input units  :      \r\n"
                      "No. of output units :      \r\n"
                      "\r\n");
    EXPECT_EQ(header.substr(kCountOffset, kCountField), "0         ");
    // Each width offset must point at the first character after ": ". This ties the constants to
    // the header's text, so a reworded header line with an old offset fails here.
    EXPECT_EQ(header.substr(kInputWidthOffset - 2, 2), ": ");
    EXPECT_EQ(header.substr(kOutputWidthOffset - 2, 2), ": ");
}

class PatchTest : public TrainingSandbox {
protected:
    fs::path File() { return NetworksPath("p.pat.tmp"); }
    // Cuts the three fields out with their padding, so that digits left over from a longer number
    // or a write past a field's end show up in the comparison.
    std::string Fields() {
        const std::string bytes = Read(File());
        return bytes.substr(kCountOffset, kCountField) + "|" + bytes.substr(kInputWidthOffset, kWidthField) +
               "|" + bytes.substr(kOutputWidthOffset, kWidthField);
    }
};

// The patterns of each score are added to the count in the file: 245 + 100 = 345, and 345 +
// 9999999000 = 9999999345, which fills all ten places. The count is a long long because that sum
// exceeds 32 bits. Widths of 0 leave 150 and 25 as they were.
TEST_F(PatchTest, CountsAddUpAndWidthsStay) {
    Write(File(), PatternFileHeader(0));
    const struct {
        const char* what;
        long long patterns;
        int in, out;
        const char* fields;
    } steps[] = {
        {"first score", 245, 150, 25, "245       |150  |25   "},
        {"second score", 100, 150, 25, "345       |150  |25   "},
        {"a score without patterns of this kind keeps the widths", 0, 0, 0, "345       |150  |25   "},
        {"a wider count still fits its field", 9999999000LL, 150, 25, "9999999345|150  |25   "},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        ASSERT_TRUE(PatchHeader(File(), s.patterns, s.in, s.out));
        EXPECT_EQ(Fields(), s.fields);
    }
    // The file loads with the widths and count patched into it.
    Write(NetworksPath("q.pat"), PatternFileHeader(0) + "\r\n# Patterns aus Choral <x>\r\n1 0 \r\n1 \r\n");
    // The header starts at count 0, so adding 1 matches the single pattern written after it, with
    // two inputs and one output. The reader needs these numbers to agree with the lines that
    // follow.
    ASSERT_TRUE(PatchHeader(NetworksPath("q.pat"), 1, 2, 1));
    PatternSet set;
    ASSERT_EQ(set.Load(NetworksPath("q.pat")), 0);
    EXPECT_EQ(set.GetCount(), 1);
    EXPECT_EQ(set.GetInputWidth(), 2);
    EXPECT_EQ(set.GetOutputWidth(), 1);
}

// A width of 0 is written where the field is still blank, but does not replace a number, as the
// test above shows with 150 and 25. A real width does replace a 0: 45 becomes "45   ".
TEST_F(PatchTest, ZeroGoesOnlyIntoABlankField) {
    Write(File(), PatternFileHeader(0));
    ASSERT_TRUE(PatchHeader(File(), 0, 0, 0));
    EXPECT_EQ(Fields(), "0         |0    |0    ");
    ASSERT_TRUE(PatchHeader(File(), 3, 45, 5));
    EXPECT_EQ(Fields(), "3         |45   |5    ");
    EXPECT_FALSE(PatchHeader(NetworksPath("missing.pat"), 1, 1, 1));
    // This file ends before the count field begins, so there is nothing to patch; the call must
    // report failure, as it does for a missing file.
    Write(NetworksPath("short.pat"), "SNNS pattern definition file V1.4\r\n");
    EXPECT_FALSE(PatchHeader(NetworksPath("short.pat"), 1, 1, 1));
}

// Each control character becomes one blank, so CR LF turns into two, and a title cannot break out
// of its comment line. A title of 5000 characters is cut to kMaxTitleLength; the other numbers are
// the leading line end (2), the 23 characters up to and including "<", then ">" and the closing
// line end.
TEST(PatternComment, TitleStaysOneCommentLine) {
    EXPECT_EQ(ScoreCommentLines("Aus meines Herzens Grunde"),
              "\r\n# Patterns aus Choral <Aus meines Herzens Grunde>\r\n");
    EXPECT_EQ(ScoreCommentLines("two\r\nlines\tand\x01"), "\r\n# Patterns aus Choral <two  lines and >\r\n");
    EXPECT_EQ(ScoreCommentLines(std::string(5000, 'x')).size(), 2 + 23 + kMaxTitleLength + 1 + 2);
}

// The widest vectors the encoder builds, with the widest numbers they hold, stay within the pattern
// reader's line length and load back.
TEST(PatternLines, WidestVectorsLoadBack) {
    Parameterliste list;
    Parameter record;
    record.BetonungMotiv = 255;
    record.Choralposition = -1;
    record.Phrasenposition = 4;
    list.Add(record);
    std::size_t widest = 0;
    for (int schema = 0; schema < 4; ++schema) {
        for (int minor = 0; minor < 2; ++minor) {
            Akkordschema table;
            table.SetSchema(schema).Build(minor);
            Tonleiter key;
            key.minor = minor;
            Musterkodierer encoder;
            encoder.SetMelodyVoice(0);
            std::ostringstream lines;
            ASSERT_TRUE(encoder.BuildEingabemusterHU(list, 0, key, table));
            // The width has to be taken before the output vector is built, because the same
            // encoder holds both vectors in turn.
            const int width = encoder.GetAnzahl();
            encoder.WritePattern(lines, "\r\n");
            ASSERT_TRUE(encoder.BuildAusgabemusterHU(list, 0));
            encoder.WritePattern(lines, "\r\n");
            const std::string text = lines.str();
            // The first line of the text is the input vector, so this measures the input line with
            // its two line end characters.
            widest = std::max(widest, text.find("\r\n") + 2);
            // The header lines end in a bare line feed and the pattern lines in CR LF, so the
            // reader has to take both in one stream.
            std::istringstream in("No. of patterns : 1\nNo. of input units : " + std::to_string(width) +
                                  "\nNo. of output units : 5\n" + text);
            PatternSet set;
            ASSERT_EQ(set.LoadStream(in), 0) << "schema " << schema << " minor " << minor;
            // The stress value, the widest number, ends the inputs of layout 0; later layouts append.
            const int stress =
                Musterkodierer::GetBreite(Musterkodierer::Rolle::kEingabeHU, schema, table.GetCount(), 0, 0) -
                1;
            ASSERT_EQ(set.GetInput(0).size(), static_cast<std::size_t>(width));
            EXPECT_EQ(set.GetInput(0)[static_cast<std::size_t>(stress)], 255.0f);
        }
    }
    EXPECT_LT(widest, 998u);
    // The lower bound guards the test itself: if the vectors became short, the upper bound would
    // hold without a long line having been tried.
    EXPECT_GT(widest, 600u) << "the bass net's input of the largest chord schema";
}

class AcceptTest : public TrainingSandbox {
protected:
    // Slots: 0 old file and twin, 1 old file only, 2 twin only, 3 neither, 9 old file only (minor).
    StilEintrag Prepared() {
        StilEintrag entry;
        entry.name = "S";
        const std::pair<int, const char*> slots[] = {
            {0, "hfd_S.pat"}, {1, "hud_S.pat"}, {2, "hdd_S.pat"}, {3, "ud_S.pat"}, {9, "hum_S.pat"}};
        // All five slots get a name, whether or not a file is written for it, so the tests can
        // tell a cleared slot from a kept one.
        for (const auto& [slot, name] : slots) {
            entry.files[static_cast<std::size_t>(slot)] = name;
        }
        for (const char* name : {"hfd_S.pat", "hud_S.pat", "hum_S.pat"}) {
            Write(NetworksPath(name), "old");
        }
        // The contents "old" and "new" show afterwards which of two files with the same final name
        // survived.
        for (const char* name : {"hfd_S.pat.tmp", "hdd_S.pat.tmp"}) {
            Write(NetworksPath(name), "new");
        }
        return entry;
    }
};

TEST_F(AcceptTest, AcceptPutsTwinsInPlaceAndDropsStaleSlots) {
    StilEintrag entry = Prepared();
    // The entry is changed along with the folder: a slot whose old file is deleted must lose its
    // name too, or the style would go on naming a file that is gone.
    AcceptPatterns(entry, Networks());
    EXPECT_EQ(NetworkFiles(), (std::vector<std::string>{"hdd_S.pat", "hfd_S.pat"}));
    EXPECT_EQ(Read(NetworksPath("hfd_S.pat")), "new");
    EXPECT_EQ(entry.files[0], "hfd_S.pat");
    EXPECT_EQ(entry.files[1], "") << "old file without twin: deleted and cleared";
    EXPECT_EQ(entry.files[2], "hdd_S.pat");
    EXPECT_EQ(entry.files[3], "ud_S.pat") << "nothing on disk: kept";
    EXPECT_EQ(entry.files[9], "") << "a stale minor file goes";
}

TEST_F(AcceptTest, RejectDeletesOnlyTwins) {
    const StilEintrag entry = Prepared();
    // The entry is const here: rejecting removes the .tmp files and leaves the names alone. Slot 2
    // therefore still names hdd_S.pat, though no such file exists.
    RejectPatterns(entry, Networks());
    EXPECT_EQ(NetworkFiles(), (std::vector<std::string>{"hfd_S.pat", "hud_S.pat", "hum_S.pat"}));
    EXPECT_EQ(Read(NetworksPath("hfd_S.pat")), "old");
}

} // namespace
} // namespace trainingtest
